#pragma once

// The control-unit panel "ControlUnit": the top strip of the editor that mirrors the unit's front panel. It draws
// the skin's strip background (expanded 128 pixels, collapsed 64), owns the strip (ControlLayoutManager) with its
// preset display, refreshes the LEDs and the amp names on a timer, copies the librarian's current preset into the
// strip when the librarian changes, and is the action broadcaster through which the strip's messages (such as the
// tempo change) reach the effect editor. It is also the drop target for assets dragged out of an asset list and for
// files dragged onto the preset display. Message thread.

#include "framework/DragAndDropContainer.h"
#include "framework/DragAndDropTarget.h"
#include "framework/RestingTick.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ConfigManager;
class ControlLayoutManager;
class PresetManager;
class QorFxFilter;
class SkinManager;

class ControlComponent : public juce::Component,
                         public iSkinableComponent,
                         public juce::ActionBroadcaster,
                         public juce::Button::Listener,
                         public juce::ChangeListener,
                         public juce::Slider::Listener,
                         public juce::ComboBox::Listener,
                         public nyo::DragAndDropContainer,
                         public nyo::DragAndDropTarget
{
public:
    /** Builds the panel and its strip; none of the arguments is owned. filter and presetManager may be null in tests
        that build the panel alone (then the timer and the preset copy skip what they need). */
    ControlComponent (QorFxFilter* filter, PresetManager* presetManager, ConfigManager* configManager,
                      SkinManager* skinManager);
    ~ControlComponent() override;

    /** Reads the two background images of the skin; neither resizes nor repaints. */
    void initSkin();
    void changeSkinCallback() override;

    /** Switches between the collapsed (64 pixels) and the expanded (128 pixels) background and tells the strip. The
        panel's own size is set by the editor. */
    void setCollapsed (bool shouldCollapse);
    bool isCollapsed() const noexcept { return collapsed; }

    /** Copies the librarian's current preset number, name and amp names into the panel, the strip and the display. */
    void updateParametersFromPreset();

    /** The broadcaster whose text messages reach the effect editor. */
    juce::ActionBroadcaster& getActionBroadcaster() noexcept { return *this; }

    ControlLayoutManager* getLayoutManager() const noexcept { return layoutManager.get(); }
    /** The librarian the panel follows: the one it was given, else the singleton (null when none exists). */
    PresetManager* getLibrarian() const;
    const juce::Image& getBackgroundImage() const noexcept { return backgroundImage; }

    void mouseMove (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override {}
    void buttonClicked (juce::Button*) override {}
    void comboBoxChanged (juce::ComboBox*) override {}
    /** The librarian's change and edit-state messages and the connection manager's: each wakes the LED tick and the
        strip's indicator snapshot. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** One tick of the LEDs and the amp names, at the GUI update rate on the tick the strip's indicator snapshot
        shares, so both wake the editor once per period. Returns whether an LED or an amp name changed. */
    bool timerCallback();
    /** Whether the LED tick runs: always while a unit is connected (or the audio monitor runs); without either it
        rests after a tick that changed nothing, until an edit, a new preset or a connection wakes it. */
    bool isTicking() const noexcept { return ledTick.isTicking(); }
    /** Starts the resting LED tick and the strip's indicator snapshot again. */
    void wakeIndicators();
    /** How many wakes reached the LED tick. */
    int getTickWakes() const noexcept { return ledTick.getWakeCount(); }
    /** Whether the LEDs and meters have something to follow on every tick: a connected unit or the audio monitor. */
    static bool hasLiveIndicators();

    // Drop target: assets dragged out of an asset list and files dragged onto the preset display.
    bool isInterestedInDragSource (const juce::String& description, juce::Component* source) override;
    void itemDragEnter (const juce::String& description, juce::Component* source, int x, int y) override;
    void itemDragMove (const juce::String& description, juce::Component* source, int x, int y,
                       const juce::MouseEvent& e) override;
    void itemDragExit (const juce::String& description, juce::Component* source) override;
    void itemDropped (const juce::String& description, juce::Component* source, int x, int y,
                      const juce::MouseEvent& e) override;

    static constexpr int expandedHeight = 128;
    static constexpr int collapsedHeight = 64;
    static constexpr int defaultWidth = 1024;

    int presetNumber = 1;    // 1-based; the panel's copy of the current preset number
    juce::String presetName; // the panel's copy of the current preset name
    QorFxFilter* filter = nullptr;
    PresetManager* presetManager = nullptr;
    ConfigManager* configManager = nullptr; // kept, not used
    SkinManager* skinManager = nullptr;
    std::unique_ptr<ControlLayoutManager> layoutManager;
    int panelWidth = defaultWidth;
    int panelHeight = expandedHeight;
    bool collapsed = false;
    juce::Image backgroundImage, collapsedBackground, expandedBackground;
    bool dropRejected = false; // the asset under the current drag may not be dropped here

private:
    /** The background image that the skin element of this name names, or the skin's missing-image picture. */
    juce::Image readBackground (const char* elementName) const;

    RestingTick ledTick;
    int ledTickPeriodMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlComponent)
};
