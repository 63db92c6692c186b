#pragma once

// Nyo_ProgressWidgetComponent: the progress of the current MIDI transfer to or from the unit, in an asset-manager
// view's footer: a bar that reads MidiManager::getProgress on every refresh (so it follows the host the manager
// uses at that moment) and a cancel button that stops every transfer. Message thread.

#include "framework/ProgressBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Nyo_ProgressWidgetComponent : public juce::Component, public juce::Button::Listener
{
public:
    Nyo_ProgressWidgetComponent();
    ~Nyo_ProgressWidgetComponent() override;

    /** Binds the bar to the MIDI layer's progress again and shows it. The bar reads the progress through
        MidiManager::getProgress on each refresh, so p itself is not kept. */
    void setProgressVariable (double* p);

    /** The progress of the current transfer, 0 to 1: the MIDI layer's, or 0 while there is no MIDI layer. */
    static double* currentProgress();

    /** Asks the unit's transfer host to stop every transfer, whether or not one runs. */
    static void stopAllTransfers();

    nyo::ProgressBar& getProgressBar() noexcept { return progressBar; }
    juce::ImageButton& getCancelButton() noexcept { return cancelButton; }

    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    static constexpr const char* cancelImageName = "footer_cancel.png";

private:
    double ownValue = 0.0; // what the bar is built on; it reads the MIDI layer's progress through currentProgress
    nyo::ProgressBar progressBar { ownValue };
    juce::ImageButton cancelButton { "Cancel" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Nyo_ProgressWidgetComponent)
};
