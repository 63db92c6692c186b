#pragma once

// The editor's top-level window "Qor-Edit": shows the editor, keeps its aspect ratio, saves and restores its bounds
// and the central state in the settings, and quits the application when it is closed. Message thread.

#include "FilterStateRecord.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QorFxComponent;

class StandaloneFilterWindow : public juce::DocumentWindow,
                               public juce::DragAndDropContainer,
                               private juce::MultiTimer
{
public:
    /** Builds the window hidden; the application shows it. settings is the user settings store (not owned). */
    StandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour, juce::PropertySet* settings);

    /** Saves the bounds and the central state. */
    ~StandaloneFilterWindow() override;

    /** Resizes the window to the editor's design size. */
    void resetSize (bool zoom);

    void closeButtonPressed() override;

    /** The user settings the window reads and writes. */
    juce::PropertySet* getGlobalSettings() const noexcept { return settings; }

    QorFxComponent* getEditor() const noexcept;
    FilterStateRecord& getFilterState() noexcept { return filterState; }

    /** The period of the status timer: twice the GUI update rate. */
    static int getStatusTimerIntervalMs() noexcept;

    static constexpr int statusTimerId = 999;

private:
    void timerCallback (int timerId) override;
    void updateAspectRatio();

    juce::PropertySet* settings = nullptr;
    FilterStateRecord filterState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterWindow)
};
