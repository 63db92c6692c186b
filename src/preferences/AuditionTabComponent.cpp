/*
 * Shows the audition and editing settings as toggles in a fixed layout and writes each click back
 * to its global. The constructor copies the globals into the toggles silently; from then on
 * buttonClicked carries every change the other way. Choosing an edit option sets the default,
 * command and shift globals together, so that they hold three different actions, and the hint
 * label is rebuilt from the new default.
 */
#include "AuditionTabComponent.h"

#include "PreferenceControls.h"
#include "core/SettingsKeys.h"

namespace
{
// These numbers go into the three edit option globals as they are, so renumbering them changes
// what a value already held there means.
enum EditOption
{
    editViaImport = 1,
    editFromSource = 2,
    audition = 3
};
} // namespace

// Only 2 gives "Edit Via Import"; 1 and every other value give "Edit From Source". This mirrors
// buttonClicked, which pairs default 2 with command 1 and default 1 with command 2.
juce::String AuditionTabComponent::commandHint (int defaultOption)
{
    return juce::String ("( Command + Double Click = ")
           + (defaultOption == editFromSource ? "Edit Via Import" : "Edit From Source") + " )";
}

AuditionTabComponent::AuditionTabComponent()
{
    setName ("AuditionTabComponent");
    // The values are copies taken now, enough for the first display. The two edit toggles compare
    // one shared global: a default of 2 gives import 0 and source 1, and a default of 3 would
    // light neither.
    const std::pair<juce::ToggleButton*, int> toggles[] = {
        { &clickToggle, gQOR_FX_AUTO_AUDITION_PRESETS_ON_CLICK },
        { &keysToggle, gQOR_FX_AUTO_AUDITION_PRESETS_ON_KEYS },
        { &returnToggle, gQOR_FX_AUTO_AUDITION_PRESETS_ON_RETURN },
        { &cabsToggle, gQOR_FX_AUTO_AUDITION_CABS },
        { &unitSourcesToggle, gQOR_FX_AUTO_AUDITION_IN_QOR_FX_MODE },
        { &importToggle, gQOR_FX_EDIT_OPTION_DEFAULT == editViaImport ? 1 : 0 },
        { &sourceToggle, gQOR_FX_EDIT_OPTION_DEFAULT == editFromSource ? 1 : 0 },
        { &warnSourceToggle, gQOR_FX_EDIT_WARN_ON_SOURCE_CHANGE },
        { &warnTranslationToggle, gQOR_FX_EDIT_WARN_ON_ASSET_TRANSLATION },
        { &warnAuditionToggle, gQOR_FX_EDIT_WARN_ON_ASSET_AUDITION_UNSUPPORTED },
    };

    addAndMakeVisible (auditionGroup);
    addAndMakeVisible (editingGroup);
    PreferenceControls::styleLabel (doubleClickLabel);
    addAndMakeVisible (doubleClickLabel);
    for (const auto& [toggle, value] : toggles)
    {
        toggle->setToggleState (value != 0, juce::dontSendNotification);
        toggle->addListener (this);
        addAndMakeVisible (*toggle);
    }
    importToggle.setRadioGroupId (1);
    sourceToggle.setRadioGroupId (1);

    PreferenceControls::styleLabel (commandHintLabel);
    commandHintLabel.setText (commandHint (gQOR_FX_EDIT_OPTION_DEFAULT), juce::dontSendNotification);
    addAndMakeVisible (commandHintLabel);

    warnSourceToggle.setEnabled (gQOR_FX_EDIT_OPTION_DEFAULT == editFromSource);
    setSize (600, 400);
}

AuditionTabComponent::~AuditionTabComponent() = default;

void AuditionTabComponent::buttonClicked (juce::Button* button)
{
    const auto on = button->getToggleState() ? 1 : 0;
    const std::pair<juce::Button*, int*> plain[] = {
        { &clickToggle, &gQOR_FX_AUTO_AUDITION_PRESETS_ON_CLICK },
        { &cabsToggle, &gQOR_FX_AUTO_AUDITION_CABS },
        { &unitSourcesToggle, &gQOR_FX_AUTO_AUDITION_IN_QOR_FX_MODE },
        { &warnSourceToggle, &gQOR_FX_EDIT_WARN_ON_SOURCE_CHANGE },
        { &warnTranslationToggle, &gQOR_FX_EDIT_WARN_ON_ASSET_TRANSLATION },
        { &warnAuditionToggle, &gQOR_FX_EDIT_WARN_ON_ASSET_AUDITION_UNSUPPORTED },
    };
    for (const auto& [toggle, setting] : plain)
        if (toggle == button)
            *setting = on;

    // The two key triggers exclude each other. Turned off, one leaves the other as it shows (off), so that the lists
    // never audition on a trigger the tab shows off.
    const auto keyTrigger = [on] (juce::ToggleButton& other, int& own, int& otherSetting)
    {
        // With Enter on, a click that turns the arrow keys on stores 1 for the keys, clears the
        // Enter toggle silently and then reads it back as 0. The read must follow the clearing, or
        // both settings would end at 1.
        own = on;
        if (on != 0)
            other.setToggleState (false, juce::dontSendNotification);
        otherSetting = other.getToggleState() ? 1 : 0;
    };
    if (button == &keysToggle)
        keyTrigger (returnToggle, gQOR_FX_AUTO_AUDITION_PRESETS_ON_KEYS, gQOR_FX_AUTO_AUDITION_PRESETS_ON_RETURN);
    else if (button == &returnToggle)
        keyTrigger (keysToggle, gQOR_FX_AUTO_AUDITION_PRESETS_ON_RETURN, gQOR_FX_AUTO_AUDITION_PRESETS_ON_KEYS);

    // A radio button switched off by its partner reports a click too, with on at 0. Testing on
    // lets just the newly chosen button write the three options.
    if (button == &importToggle && on != 0)
    {
        gQOR_FX_EDIT_OPTION_DEFAULT = editViaImport;
        gQOR_FX_EDIT_OPTION_COMMAND = editFromSource;
        gQOR_FX_EDIT_OPTION_SHIFT = audition;
        sourceToggle.setToggleState (false, juce::dontSendNotification);
        warnSourceToggle.setEnabled (false);
    }
    else if (button == &sourceToggle && on != 0)
    {
        gQOR_FX_EDIT_OPTION_DEFAULT = editFromSource;
        gQOR_FX_EDIT_OPTION_COMMAND = editViaImport;
        gQOR_FX_EDIT_OPTION_SHIFT = audition;
        importToggle.setToggleState (false, juce::dontSendNotification);
        // While disabled, the warning toggle keeps its state and its setting, so choosing the
        // source option again brings both back unchanged.
        warnSourceToggle.setEnabled (true);
    }

    // Comes after the branches above, since it reads the default they may just have changed.
    commandHintLabel.setText (commandHint (gQOR_FX_EDIT_OPTION_DEFAULT), juce::dontSendNotification);
}

void AuditionTabComponent::resized()
{
    auditionGroup.setBounds (8, 8, 352, 288);
    // Six rows, 40 apart, start at 32, 72, 112, 152, 192 and 232; the last ends at 256, inside the
    // frame that ends at 296.
    int y = 32;
    for (auto* toggle :
         { &clickToggle, &keysToggle, &returnToggle, &cabsToggle, &unitSourcesToggle, &warnAuditionToggle })
    {
        toggle->setBounds (24, y, 333, 24);
        y += 40;
    }
    editingGroup.setBounds (368, 8, 352, 288);
    doubleClickLabel.setBounds (376, 32, 333, 32);
    // Every caption of the group ends inside its frame.
    importToggle.setBounds (380, 72, 333, 24);
    sourceToggle.setBounds (380, 104, 333, 24);
    warnSourceToggle.setBounds (392, 136, 322, 24); // indented under its parent
    commandHintLabel.setBounds (380, 176, 330, 24);
    warnTranslationToggle.setBounds (380, 230, 333, 24);
}
