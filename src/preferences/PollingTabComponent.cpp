/*
 * Connects ten switches and one slider to the global polling settings. settingOf is the single
 * table that links a switch to its variable: the constructor reads through it to set the ticks and
 * buttonClicked writes through it. updateEnabledStates decides from the settings, not from the
 * ticks, what can be used, so a setting has to be stored before it is called. While the tab is
 * open a dependent switch is only greyed out and keeps its tick; its setting is cleared in the
 * destructor.
 */
#include "PollingTabComponent.h"

#include "PreferenceControls.h"
#include "core/SettingsKeys.h"

PollingTabComponent::PollingTabComponent (NyoAudioFilterStreamingDeviceManager&)
{
    setName ("PollingTabComponent");

    addAndMakeVisible (pollingGroup);
    addAndMakeVisible (enableToggle);
    addAndMakeVisible (usbOnlyToggle);
    addAndMakeVisible (syncGroup);
    for (auto* toggle : { &cpuToggle, &tempoPulseToggle, &tempoIntervalToggle, &cabNamesToggle })
        addAndMakeVisible (*toggle);
    addAndMakeVisible (advancedGroup);
    PreferenceControls::styleLabel (whenLabel);
    addAndMakeVisible (whenLabel);
    for (auto* toggle : { &placeToggle, &selectToggle, &modelToggle, &paramToggle })
        addAndMakeVisible (*toggle);
    PreferenceControls::styleLabel (intervalLabel);
    addAndMakeVisible (intervalLabel);

    // settingOf is dereferenced unchecked, so each toggle in this list needs an entry in its
    // table.
    for (auto* toggle : { &enableToggle, &usbOnlyToggle, &cpuToggle, &tempoPulseToggle, &tempoIntervalToggle,
                          &cabNamesToggle, &placeToggle, &selectToggle, &modelToggle, &paramToggle })
    {
        toggle->setToggleState (*settingOf (toggle) != 0, juce::dontSendNotification);
        toggle->addListener (this);
    }

    intervalSlider.setRange (1.0, 500.0, 1.0);
    intervalSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    intervalSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 96, 20);
    intervalSlider.setPopupDisplayEnabled (true, false, this);
    intervalSlider.setTextValueSuffix (" ms");
    intervalSlider.addListener (this);
    addAndMakeVisible (intervalSlider);
    // The notification runs sliderValueChanged later, which stores the value the slider accepted
    // in both rate settings: a saved 700 becomes 500, the top of the range. A saved 1 equals the
    // value the slider already has, so nothing is sent.
    intervalSlider.setValue (gQOR_FX_MIDI_POLLING_RATE, juce::sendNotificationAsync);

    updateEnabledStates();
    setSize (600, 400);
}

// Clearing on close rather than on the click lets the user untick and retick the parent without
// losing the dependent tick. Closing with place off and select on stores select as 0. Settings
// saved before this runs still hold the uncleared values.
PollingTabComponent::~PollingTabComponent()
{
    // A trigger that depends on another is cleared when the one it depends on is off.
    if (gQOR_FX_MIDI_POLLING_ENABLED_PLACE_EFFECT == 0)
        gQOR_FX_MIDI_POLLING_ENABLED_SELECT_EFFECT = 0;
    if (gQOR_FX_MIDI_POLLING_ENABLED_MODEL_SELECT == 0)
        gQOR_FX_MIDI_POLLING_ENABLED_PARAM_CHANGE = 0;
}

// Returns the address of the global, so that callers can both read and write it, or null for a
// button outside the table. The key is a pointer to const because the method is const and so are
// its members here.
int* PollingTabComponent::settingOf (juce::Button* button) const
{
    const std::pair<const juce::Button*, int*> table[] = {
        { &enableToggle, &gQOR_FX_MIDI_POLLING_ENABLED },
        { &usbOnlyToggle, &gQOR_FX_MIDI_POLLING_ENABLED_USB_ONLY },
        { &cpuToggle, &gQOR_FX_MIDI_POLLING_ENABLED_CPU },
        { &tempoPulseToggle, &gQOR_FX_MIDI_POLLING_ENABLED_TEMPO },
        { &tempoIntervalToggle, &gQOR_FX_MIDI_POLLING_ENABLED_TEMPO_SYNC },
        { &cabNamesToggle, &gQOR_FX_MIDI_POLLING_USER_CAB_NAMES },
        { &placeToggle, &gQOR_FX_MIDI_POLLING_ENABLED_PLACE_EFFECT },
        { &selectToggle, &gQOR_FX_MIDI_POLLING_ENABLED_SELECT_EFFECT },
        { &modelToggle, &gQOR_FX_MIDI_POLLING_ENABLED_MODEL_SELECT },
        { &paramToggle, &gQOR_FX_MIDI_POLLING_ENABLED_PARAM_CHANGE },
    };
    for (const auto& [toggle, setting] : table)
        if (toggle == button)
            return setting;
    return nullptr;
}

void PollingTabComponent::updateEnabledStates()
{
    // The model is tested first, since it overrides the polling switch. The two tempo switches are
    // missing from the list below and stay usable with any model.
    if (gQOR_FX_MODEL_NUM != 3)
    {
        for (juce::Component* c : std::initializer_list<juce::Component*> {
                 &enableToggle, &usbOnlyToggle, &placeToggle, &selectToggle, &modelToggle, &paramToggle,
                 &intervalSlider, &whenLabel, &intervalLabel, &cpuToggle, &cabNamesToggle })
            c->setEnabled (false);
        return;
    }

    if (gQOR_FX_MIDI_POLLING_ENABLED != 0)
    {
        enableToggle.setEnabled (true);
        enableToggle.setToggleState (true, juce::dontSendNotification);
        usbOnlyToggle.setEnabled (true);
        placeToggle.setEnabled (true);
        placeToggle.setToggleState (gQOR_FX_MIDI_POLLING_ENABLED_PLACE_EFFECT != 0, juce::dontSendNotification);
        selectToggle.setEnabled (gQOR_FX_MIDI_POLLING_ENABLED_PLACE_EFFECT != 0);
        modelToggle.setEnabled (true);
        modelToggle.setToggleState (gQOR_FX_MIDI_POLLING_ENABLED_MODEL_SELECT != 0, juce::dontSendNotification);
        paramToggle.setEnabled (gQOR_FX_MIDI_POLLING_ENABLED_MODEL_SELECT != 0);
        for (juce::Component* c :
             std::initializer_list<juce::Component*> { &intervalSlider, &whenLabel, &intervalLabel })
            c->setEnabled (true);
        return;
    }

    // Polling is off: enableToggle is left out of the list, so that it can switch polling on
    // again.
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { &usbOnlyToggle, &placeToggle, &selectToggle, &modelToggle,
                                                   &paramToggle, &intervalSlider, &whenLabel, &intervalLabel })
        c->setEnabled (false);
}

void PollingTabComponent::buttonClicked (juce::Button* button)
{
    auto* setting = settingOf (button);
    if (setting == nullptr)
        return;
    *setting = button->getToggleState() ? 1 : 0;
    const bool affectsEnabling = button == &enableToggle || button == &usbOnlyToggle || button == &placeToggle
                                 || button == &selectToggle || button == &modelToggle || button == &paramToggle;
    if (affectsEnabling)
        updateEnabledStates();
}

void PollingTabComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider != &intervalSlider)
        return;
    gQOR_FX_MIDI_POLLING_RATE = (int) intervalSlider.getValue();
    // The second rate has no control here and follows the first.
    gQOR_FX_MIDI_POLLING_RATE_PARAMS = gQOR_FX_MIDI_POLLING_RATE;
}

void PollingTabComponent::resized()
{
    pollingGroup.setBounds (8, 8, 352, 104);
    enableToggle.setBounds (24, 32, 333, 24);
    usbOnlyToggle.setBounds (36, 72, 333, 24);
    syncGroup.setBounds (8, 122, 352, 194);
    int y = 146;
    for (auto* toggle : { &cpuToggle, &tempoPulseToggle, &tempoIntervalToggle, &cabNamesToggle })
    {
        toggle->setBounds (24, y, 333, 24);
        // The rows start at 146, 186, 226 and 266; the last one ends at 290, inside the group that
        // ends at 122 + 194 = 316.
        y += 40;
    }
    advancedGroup.setBounds (368, 8, 352, 288);
    whenLabel.setBounds (380, 32, 333, 32);
    placeToggle.setBounds (386, 72, 333, 24);
    selectToggle.setBounds (398, 104, 322, 24); // the indented ones end at the group box
    modelToggle.setBounds (386, 136, 333, 24);
    paramToggle.setBounds (398, 164, 322, 24);
    intervalLabel.setBounds (386, 210, 326, 24);
    intervalSlider.setBounds (386, 244, 333, 24);
}
