/*
 * Lays out a fixed 260 by 600 page and ties its toggles and sliders directly to global settings.
 * The constructor loads the controls from those globals silently; from then on the listener
 * callbacks copy each change back. The circular or linear choice also decides which of the other
 * mouse controls can be used, and enableTracking derives that from the stored setting, not from a
 * toggle. No copy of the values is kept here, so nothing has to be saved on closing.
 */
#include "AppSettingsDialog.h"

#include "PreferenceStyle.h"
#include "core/SettingsKeys.h"

namespace
{
// Radio groups work among siblings, and all toggles share this component as parent, so the three
// ids must differ from each other and from 0, which means no group.
constexpr int trackingGroup = 4321, orientationGroup = 1234, offsetGroup = 123;

// The range is set before the value because a new slider spans 0 to 10: a stored 30 would be cut
// to 10 otherwise. A value outside the given range is clamped for display only; with 1 to 100, a
// stored 250 shows as 100 while the setting keeps 250 until the slider is moved.
void prepareSlider (juce::Slider& slider, double minimum, double maximum, int value, const juce::String& suffix = {})
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (minimum, maximum, 1.0);
    slider.setTextValueSuffix (suffix);
    slider.setValue (value, juce::dontSendNotification);
}
} // namespace

AppSettingsDialog::AppSettingsDialog()
{
    setName ("AppSettingsDialog");
    // The frames are added before the controls they surround, which keeps them behind those
    // controls in the stacking order.
    const std::pair<juce::GroupComponent*, const char*> groups[] = { { &knobGroup, "Knob Mouse Control" },
                                                                     { &numberGroup, "Preset Number Display" },
                                                                     { &drawingGroup, "GUI Drawing" },
                                                                     { &tooltipGroup, "Tooltips" },
                                                                     { &gridGroup, "Grid" } };
    for (auto [group, text] : groups)
    {
        group->setText (text);
        addAndMakeVisible (group);
    }
    // Positions are absolute, with 5 pixels between frames: the first ends at 15 + 210 = 225 and
    // the next starts at 230. Making one taller means moving every frame and control below it.
    knobGroup.setBounds (20, 15, 220, 210);
    numberGroup.setBounds (20, 230, 220, 75);
    drawingGroup.setBounds (20, 310, 220, 110);
    tooltipGroup.setBounds (20, 425, 220, 75);
    gridGroup.setBounds (20, 505, 220, 80);

    // Any non-zero value counts as circular, so exactly one toggle of the tracking pair starts
    // switched on.
    const bool circular = gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE != 0;
    // Each row holds the toggle, its radio group (0 for an independent switch), its bounds and its
    // initial state. The orientation rows test for exactly 1 and 0; for another stored value
    // neither matches, and the statement after the sliders falls back to vertical.
    const std::tuple<juce::ToggleButton*, int, juce::Rectangle<int>, bool> toggles[] = {
        { &circularToggle, trackingGroup, { 45, 40, 180, 22 }, circular },
        { &wrapToggle, 0, { 54, 62, 180, 22 }, gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE_WRAP != 0 },
        { &linearToggle, trackingGroup, { 45, 84, 180, 22 }, ! circular },
        { &horizontalToggle, orientationGroup, { 60, 106, 180, 22 }, gQOR_FX_WIDGET_MOUSE_ORIENTATATION == 1 },
        { &verticalToggle, orientationGroup, { 60, 128, 180, 22 }, gQOR_FX_WIDGET_MOUSE_ORIENTATATION == 0 },
        { &reverseToggle, 0, { 60, 150, 180, 22 }, gQOR_FX_WIDGET_MOUSE_REVERSE != 0 },
        { &offsetOneToggle, offsetGroup, { 45, 248, 180, 22 }, gQOR_FX_DISPLAY_OFFSET == 1 },
        { &offsetZeroToggle, offsetGroup, { 45, 268, 180, 22 }, gQOR_FX_DISPLAY_OFFSET == 0 },
        { &tooltipsToggle, 0, { 45, 443, 180, 22 }, gQOR_FX_SHOW_ALL_TOOLTIPS != 0 },
        { &widgetTooltipsToggle, 0, { 45, 463, 180, 22 }, gQOR_FX_SHOW_WIDGET_TOOLTIPS != 0 },
    };
    for (auto [toggle, group, bounds, on] : toggles)
    {
        toggle->setRadioGroupId (group, juce::dontSendNotification);
        // The state is set without notification and before the listener is attached, so filling
        // the page never writes to the settings.
        toggle->setToggleState (on, juce::dontSendNotification);
        toggle->setBounds (bounds);
        toggle->addListener (this);
        addAndMakeVisible (toggle);
    }

    const std::tuple<juce::Label*, const char*, juce::Rectangle<int>> labels[] = {
        { &accelerationLabel, "Mouse Acceleration:", { 60, 172, 170, 22 } },
        { &guiRateLabel, "GUI Refresh Rate:", { 45, 331, 180, 22 } },
        { &meterRateLabel, "Meter Refresh Rate:", { 45, 371, 185, 22 } },
        { &undoLabel, "Grid Levels Of Undo/Redo:", { 45, 529, 180, 22 } },
    };
    for (auto [label, text, bounds] : labels)
    {
        label->setText (text, juce::dontSendNotification);
        label->setBounds (bounds);
        addAndMakeVisible (label);
    }

    prepareSlider (accelerationSlider, 1, 10, gQOR_FX_WIDGET_MOUSE_ACCELERATION);
    accelerationSlider.setBounds (60, 194, 165, 22);
    // The lower limit of 1 means that a refresh period of zero cannot be chosen here.
    prepareSlider (guiRateSlider, 1, 100, gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS, " ms");
    guiRateSlider.setBounds (45, 351, 180, 22);
    prepareSlider (meterRateSlider, 1, 100, gQOR_FX_METER_UPDATE_RATE_MILLISECONDS, " ms");
    meterRateSlider.setBounds (45, 391, 180, 22);
    prepareSlider (undoSlider, 1, 50, gQOR_FX_GRID_LEVELS_OF_UNDO);
    undoSlider.setBounds (45, 549, 180, 22);
    for (auto* slider : { &accelerationSlider, &guiRateSlider, &meterRateSlider, &undoSlider })
    {
        // With no text box, the popup is where the number can be read, both while dragging and
        // while hovering. Passing this as parent draws it inside the page instead of in a desktop
        // window of its own.
        slider->setPopupDisplayEnabled (true, true, this);
        slider->addListener (this);
        addAndMakeVisible (slider);
    }

    (gQOR_FX_WIDGET_MOUSE_ORIENTATATION == 1 ? horizontalToggle : verticalToggle)
        .setToggleState (true, juce::dontSendNotification);
    enableTracking();
    // The size follows from the frames: 20 + 220 + 20 = 260 wide, and the last frame ends at 505 +
    // 80 = 585, leaving a margin of 15 below.
    setSize (260, 600);
}

AppSettingsDialog::~AppSettingsDialog() = default;

// Wrapping applies to circular tracking only; direction, reversal and acceleration apply to linear
// tracking only. Disabled controls keep their state, so switching modes back and forth loses no
// choice. The setting must be written before this call.
void AppSettingsDialog::enableTracking()
{
    const bool circular = gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE != 0;
    wrapToggle.setEnabled (circular);
    for (juce::Component* linearOnly : std::initializer_list<juce::Component*> {
             &horizontalToggle, &verticalToggle, &reverseToggle, &accelerationLabel, &accelerationSlider })
        linearOnly->setEnabled (! circular);
}

// Finds the setting by the address of the button, so a new toggle needs a branch here besides its
// row in the constructor's table. When a radio choice changes, both partners report, and the
// report of the newly chosen one comes last and stores the final state.
void AppSettingsDialog::buttonClicked (juce::Button* button)
{
    using PreferenceStyle::asSetting;
    // A radio button turned off by its partner reports a click too: each pair reads the state of one of its two.
    if (button == &circularToggle || button == &linearToggle)
    {
        gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE = asSetting (circularToggle);
        // This must follow the assignment, since it reads the setting just written; the other way
        // round it would enable the controls of the previous mode.
        enableTracking();
    }
    else if (button == &horizontalToggle || button == &verticalToggle)
        gQOR_FX_WIDGET_MOUSE_ORIENTATATION = asSetting (horizontalToggle);
    else if (button == &offsetOneToggle || button == &offsetZeroToggle)
        gQOR_FX_DISPLAY_OFFSET = asSetting (offsetOneToggle);
    else if (button == &wrapToggle)
        gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE_WRAP = asSetting (wrapToggle);
    else if (button == &reverseToggle)
        gQOR_FX_WIDGET_MOUSE_REVERSE = asSetting (reverseToggle);
    else if (button == &tooltipsToggle)
        gQOR_FX_SHOW_ALL_TOOLTIPS = asSetting (tooltipsToggle);
    else if (button == &widgetTooltipsToggle)
        gQOR_FX_SHOW_WIDGET_TOOLTIPS = asSetting (widgetTooltipsToggle);
}

void AppSettingsDialog::sliderValueChanged (juce::Slider* slider)
{
    // Every change counts, not only the end of a drag: a value stepped by key or typed is kept as well.
    const auto value = (int) slider->getValue();
    // The sliders move in steps of 1, so the cast to int drops no fraction.
    if (slider == &accelerationSlider)
        gQOR_FX_WIDGET_MOUSE_ACCELERATION = value;
    else if (slider == &guiRateSlider)
        gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS = value;
    else if (slider == &meterRateSlider)
        gQOR_FX_METER_UPDATE_RATE_MILLISECONDS = value;
    else if (slider == &undoSlider)
        gQOR_FX_GRID_LEVELS_OF_UNDO = value;
}
