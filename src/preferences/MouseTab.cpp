/*
 * Fills a set of controls from global settings variables, lays them out at fixed positions and
 * sends each user change back to its variable through the listener callbacks. The constructor sets
 * the controls without notification, so building the tab runs none of these callbacks. The
 * circular/linear and horizontal/vertical switches work as pairs over one setting each:
 * buttonClicked stores the value, then showTracking or showOrientation redraws both switches from
 * it. The test knob has to exist before the constructor sets the size, because resized positions
 * it.
 */
#include "MouseTab.h"

#include "PreferenceStyle.h"
#include "core/SettingsKeys.h"
#include "widgets/QorFxKnob.h"

MouseTab::MouseTab()
{
    setName ("MouseTab");

    knobGroup.setText ("Knob Mouse Control");
    testGroup.setText ("Test");
    tooltipGroup.setText ("Tooltips");
    presetSelectGroup.setText ("Preset Select Menu");
    dragGroup.setText ("Drag And Drop");

    circularToggle.setName ("CircularTracking");
    wheelToggle.setName ("PSMMouseWheel");
    numberFieldToggle.setName ("PSMNumberField");
    warnTreesToggle.setName ("QMDnDWarnTrees");
    warnViewsToggle.setName ("QMDnDWarnViews");
    banksAsVolumesToggle.setName ("banksAsVolumes");

    addAndMakeVisible (knobGroup);
    for (auto* toggle :
         { &circularToggle, &wrapToggle, &linearToggle, &horizontalToggle, &verticalToggle, &reverseToggle })
    {
        toggle->addListener (this);
        addAndMakeVisible (toggle);
    }
    circularToggle.setToggleState (gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE == 1, juce::dontSendNotification);
    linearToggle.setToggleState (gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE == 0, juce::dontSendNotification);
    wrapToggle.setToggleState (gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE_WRAP != 0, juce::dontSendNotification);
    reverseToggle.setToggleState (gQOR_FX_WIDGET_MOUSE_REVERSE != 0, juce::dontSendNotification);

    accelerationSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    accelerationSlider.setRange (1.0, 10.0, 1.0);
    accelerationSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 80, 20);
    accelerationSlider.setPopupDisplayEnabled (true, true, this);
    // The slider limits the value to the range set above, so the range comes first. A stored 0
    // would show as 1, while the setting stays 0 until the user moves the slider, since nothing is
    // notified.
    accelerationSlider.setValue (gQOR_FX_WIDGET_MOUSE_ACCELERATION, juce::dontSendNotification);
    accelerationSlider.addListener (this);
    addAndMakeVisible (accelerationSlider);

    addAndMakeVisible (testGroup);
    addAndMakeVisible (tooltipGroup);
    for (auto* toggle : { &tooltipsToggle, &widgetTooltipsToggle })
    {
        toggle->addListener (this);
        addAndMakeVisible (toggle);
    }
    tooltipsToggle.setToggleState (gQOR_FX_SHOW_ALL_TOOLTIPS != 0, juce::dontSendNotification);
    widgetTooltipsToggle.setToggleState (gQOR_FX_SHOW_WIDGET_TOOLTIPS == 1, juce::dontSendNotification);

    PreferenceStyle::caption (accelerationLabel, "Mouse Acceleration:");
    addAndMakeVisible (accelerationLabel);

    // A knob bound to nothing, in the skin's common look: every knob reads the mouse settings while it is dragged,
    // so this one tries out what was just chosen.
    testKnob = std::make_unique<QorFxKnob> ("TEST", "Test Knob", "_widget_light.stf", 0xff333333, 12.0f, 12,
                                            juce::Rectangle<int> (-5, 48, 63, 30), "common_knob_grip.png", 26, 26,
                                            "common_knob_silver2_bg.png", "common_knob_readout.png", 5, -16,
                                            "_lcd_display.stf", 0xffffffff, 12.0f, 12,
                                            juce::Rectangle<int> (0, 0, 45, 18), "", 0xff777777, 12.0f, -1, -1, "", "");
    testKnob->setRange (0.0, 100.0, 0.1, -0.5, 0.5, 1.0);
    testKnob->setUnitType ("%");
    testKnob->setParameterType ("LIN");
    testKnob->setParameterID (1);
    testKnob->setValue (50.0, false);
    addAndMakeVisible (testKnob.get());

    addAndMakeVisible (presetSelectGroup);
    for (auto* toggle : { &wheelToggle, &numberFieldToggle })
    {
        toggle->addListener (this);
        addAndMakeVisible (toggle);
    }
    wheelToggle.setToggleState (gQOR_FX_PSM_MOUSEWHEEL_OPTION > 0, juce::dontSendNotification);
    numberFieldToggle.setToggleState (gQOR_FX_PSM_MOUSEWHEEL_OPTION == 2, juce::dontSendNotification);
    numberFieldToggle.setEnabled (gQOR_FX_PSM_MOUSEWHEEL_OPTION > 0);

    addAndMakeVisible (dragGroup);
    for (auto* toggle : { &warnTreesToggle, &warnViewsToggle, &banksAsVolumesToggle })
    {
        toggle->addListener (this);
        addAndMakeVisible (toggle);
    }
    warnTreesToggle.setToggleState (gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES != 0, juce::dontSendNotification);
    warnViewsToggle.setToggleState (gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_VIEWS != 0, juce::dontSendNotification);
    banksAsVolumesToggle.setToggleState (gQOR_FX_DRAG_AND_DROP_TREAT_BANK_AS_VOLUME != 0, juce::dontSendNotification);

    withinBankBox.addItem ("move", 1);
    withinBankBox.addItem ("copy", 2);
    withinBankBox.addItem ("swap", 3);
    // The item ids are the stored values, so 3 selects "swap". A stored value without an item
    // leaves the box blank.
    withinBankBox.setSelectedId (gQOR_FX_DRAG_AND_DROP_WITHIN_BANK_DEFAULT, juce::dontSendNotification);
    withinBankBox.setTextWhenNothingSelected ({});
    withinBankBox.setTextWhenNoChoicesAvailable ("(no choices)");
    withinBankBox.addListener (this);
    addAndMakeVisible (withinBankBox);
    withinBankLabel.setText (TRANS ("Default operation WITHIN banks = "), juce::dontSendNotification);
    withinBankLabel.setJustificationType (juce::Justification::centredRight);
    // The attached label follows the box on its left side, which is why resized gives it no
    // bounds.
    withinBankLabel.attachToComponent (&withinBankBox, true);

    showOrientation();
    showTracking();
    setSize (600, 400);
}

// Defined here, where QorFxKnob is a complete type: the header only forward-declares it, and the
// unique_ptr needs the full type to delete the knob.
MouseTab::~MouseTab() = default;

// All positions are absolute and independent of the tab's size. The left column starts at x = 8
// and the right one runs from 380 to 720 (380 + 340); a switch indented from 24 to 40 belongs to
// the mode above it.
void MouseTab::resized()
{
    knobGroup.setBounds (8, 8, 368, 224);
    circularToggle.setBounds (24, 32, 150, 24);
    wrapToggle.setBounds (40, 56, 184, 24);
    linearToggle.setBounds (24, 96, 184, 24);
    horizontalToggle.setBounds (40, 120, 184, 24);
    verticalToggle.setBounds (40, 144, 184, 24);
    reverseToggle.setBounds (40, 168, 184, 24);
    // The caption shares the slider's row, so that the slider is named where it is seen; wide enough for its text
    // at full size.
    accelerationLabel.setBounds (40, 192, 146, 24);
    accelerationSlider.setBounds (188, 192, 152, 24);
    testGroup.setBounds (224, 24, 136, 136);
    tooltipGroup.setBounds (8, 240, 368, 88);
    tooltipsToggle.setBounds (24, 264, 200, 24);
    widgetTooltipsToggle.setBounds (24, 288, 200, 24); // its caption unsqueezed
    testKnob->setBounds (260, 60, 120, 120);
    presetSelectGroup.setBounds (380, 8, 340, 88);
    wheelToggle.setBounds (396, 32, 300, 24);
    numberFieldToggle.setBounds (396, 56, 300, 24);
    dragGroup.setBounds (380, 102, 340, 168);
    warnTreesToggle.setBounds (396, 126, 300, 24);
    warnViewsToggle.setBounds (396, 158, 300, 24);
    // Two rows high, because the caption contains a line break.
    banksAsVolumesToggle.setBounds (396, 182, 300, 48);
    withinBankBox.setBounds (626, 230, 70, 24);
}

// Derives both switches from the one mode setting, so exactly one of them is ticked whatever
// number is stored: any mode but 1 shows as linear. The silent update keeps buttonClicked from
// running again.
void MouseTab::showTracking()
{
    const bool circular = gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE == 1;
    circularToggle.setToggleState (circular, juce::dontSendNotification);
    linearToggle.setToggleState (! circular, juce::dontSendNotification);
    wrapToggle.setEnabled (circular);
    // These controls are greyed out rather than reset, so their ticks and settings survive a spell
    // in circular mode.
    for (juce::Component* linearOnly : std::initializer_list<juce::Component*> {
             &horizontalToggle, &verticalToggle, &reverseToggle, &accelerationSlider, &accelerationLabel })
        linearOnly->setEnabled (! circular);
}

// Ticks exactly one of the pair; a stored value other than 1 shows as vertical. Whether the pair
// can be clicked is left to showTracking.
void MouseTab::showOrientation()
{
    const bool horizontal = gQOR_FX_WIDGET_MOUSE_ORIENTATATION == 1;
    horizontalToggle.setToggleState (horizontal, juce::dontSendNotification);
    verticalToggle.setToggleState (! horizontal, juce::dontSendNotification);
}

// A toggle button has already flipped its own tick when this runs, so the branches read the new
// state.
void MouseTab::buttonClicked (juce::Button* button)
{
    using PreferenceStyle::asSetting;
    if (button == &circularToggle)
    {
        gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE = asSetting (circularToggle);
        showTracking();
    }
    else if (button == &linearToggle)
    {
        // Stored as a constant, not from the tick: a second click on the ticked linear switch has
        // just unticked it, and showTracking ticks it again. The vertical switch below works the
        // same way.
        gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE = 0;
        showTracking();
    }
    else if (button == &horizontalToggle)
    {
        gQOR_FX_WIDGET_MOUSE_ORIENTATATION = asSetting (horizontalToggle);
        showOrientation();
    }
    else if (button == &verticalToggle)
    {
        gQOR_FX_WIDGET_MOUSE_ORIENTATATION = 0;
        showOrientation();
    }
    else if (button == &wrapToggle)
        gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE_WRAP = asSetting (wrapToggle);
    else if (button == &reverseToggle)
        gQOR_FX_WIDGET_MOUSE_REVERSE = asSetting (reverseToggle);
    else if (button == &tooltipsToggle)
        gQOR_FX_SHOW_ALL_TOOLTIPS = asSetting (tooltipsToggle);
    else if (button == &widgetTooltipsToggle)
        gQOR_FX_SHOW_WIDGET_TOOLTIPS = asSetting (widgetTooltipsToggle);
    else if (button == &banksAsVolumesToggle)
        gQOR_FX_DRAG_AND_DROP_TREAT_BANK_AS_VOLUME = asSetting (banksAsVolumesToggle);
    else if (button == &warnTreesToggle || button == &warnViewsToggle)
    {
        // Both warnings are stored whichever of the two was clicked; the untouched one just stores
        // what its tick shows.
        gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES = asSetting (warnTreesToggle);
        gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_VIEWS = asSetting (warnViewsToggle);
    }
    else if (button == &wheelToggle || button == &numberFieldToggle)
    {
        // Two ticks become one option: 0 is off, 1 is on, 2 is on over the number field only. With
        // the finer switch ticked, turning the wheel off stores 0 but keeps that tick, so turning
        // it on again stores 2, not 1.
        gQOR_FX_PSM_MOUSEWHEEL_OPTION = ! wheelToggle.getToggleState() ? 0 : numberFieldToggle.getToggleState() ? 2 : 1;
        numberFieldToggle.setEnabled (gQOR_FX_PSM_MOUSEWHEEL_OPTION > 0);
    }
}

void MouseTab::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &accelerationSlider)
        gQOR_FX_WIDGET_MOUSE_ACCELERATION = (int) accelerationSlider.getValue();
}

void MouseTab::comboBoxChanged (juce::ComboBox* box)
{
    // An id of 0 means that no item is selected; skipping it keeps the last valid default.
    if (box == &withinBankBox && withinBankBox.getSelectedId() > 0)
        gQOR_FX_DRAG_AND_DROP_WITHIN_BANK_DEFAULT = withinBankBox.getSelectedId();
}
