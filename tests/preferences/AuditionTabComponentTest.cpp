// The "Auditions" tab: the edit options move together, the key triggers exclude each other, the hint follows.

#include "preferences/AuditionTabComponent.h"

#include "core/SettingsKeys.h"

#include <gtest/gtest.h>

namespace
{
// The notification is synchronous, so the tab has written its settings when this returns. A radio
// toggle is set on even if it is on already, since a second click does not clear it.
void click (juce::Button& button)
{
    // A click turns a radio toggle on and flips any other toggle.
    button.setToggleState (button.getRadioGroupId() != 0 || ! button.getToggleState(), juce::sendNotificationSync);
}
} // namespace

TEST (AuditionTab, TheEditOptionsMoveTogetherAndTheHintNamesTheOther)
{
    // Each row holds the default option, the expected states of the import and source toggles,
    // whether the source warning can be used, and the text in the hint. Option 3 belongs to
    // neither toggle, so both open off.
    const std::tuple<int, bool, bool, bool, const char*> opening[] = {
        { 1, true, false, false, "Edit From Source" },
        { 2, false, true, true, "Edit Via Import" },
        { 3, false, false, false, "Edit From Source" },
    };
    for (const auto& [option, import, source, warnEnabled, hint] : opening)
    {
        // Set before the tab is made, because the tab takes its opening state from the setting.
        gQOR_FX_EDIT_OPTION_DEFAULT = option;
        AuditionTabComponent tab;
        EXPECT_EQ (tab.importToggle.getToggleState(), import) << option;
        EXPECT_EQ (tab.sourceToggle.getToggleState(), source) << option;
        EXPECT_EQ (tab.warnSourceToggle.isEnabled(), warnEnabled) << option;
        EXPECT_TRUE (tab.commandHintLabel.getText().contains (hint)) << option;
    }

    gQOR_FX_EDIT_OPTION_DEFAULT = 1;
    AuditionTabComponent tab;
    click (tab.sourceToggle);
    // Default, Command and Shift hold three different options. Choosing option 2 as the default
    // moves option 1 to Command and leaves 3 on Shift; choosing 1 again below swaps the first two
    // back.
    EXPECT_EQ (gQOR_FX_EDIT_OPTION_DEFAULT, 2);
    EXPECT_EQ (gQOR_FX_EDIT_OPTION_COMMAND, 1);
    EXPECT_EQ (gQOR_FX_EDIT_OPTION_SHIFT, 3);
    EXPECT_FALSE (tab.importToggle.getToggleState());
    EXPECT_TRUE (tab.warnSourceToggle.isEnabled());
    EXPECT_EQ (tab.commandHintLabel.getText(), "( Command + Double Click = Edit Via Import )");

    click (tab.importToggle);
    EXPECT_EQ (gQOR_FX_EDIT_OPTION_DEFAULT, 1);
    EXPECT_EQ (gQOR_FX_EDIT_OPTION_COMMAND, 2);
    EXPECT_FALSE (tab.warnSourceToggle.isEnabled());
}

TEST (AuditionTab, TheKeyTriggersExcludeEachOtherAndOffLeavesWhatIsShown)
{
    gQOR_FX_AUTO_AUDITION_PRESETS_ON_KEYS = 1;
    gQOR_FX_AUTO_AUDITION_PRESETS_ON_RETURN = 0;
    AuditionTabComponent tab;
    // The tab opens with the arrow keys on, so this click has to switch them off in the setting
    // and in the toggle.
    click (tab.returnToggle);
    EXPECT_EQ (gQOR_FX_AUTO_AUDITION_PRESETS_ON_RETURN, 1);
    EXPECT_EQ (gQOR_FX_AUTO_AUDITION_PRESETS_ON_KEYS, 0);
    EXPECT_FALSE (tab.keysToggle.getToggleState());

    click (tab.returnToggle); // off: the arrow keys stay off as the tab shows them
    EXPECT_EQ (gQOR_FX_AUTO_AUDITION_PRESETS_ON_RETURN, 0);
    EXPECT_EQ (gQOR_FX_AUTO_AUDITION_PRESETS_ON_KEYS, 0);
}

TEST (AuditionTab, EachPlainSwitchWritesOnlyItsOwnSetting)
{
    AuditionTabComponent tab;
    const std::pair<juce::Button*, int*> rows[] = {
        { &tab.clickToggle, &gQOR_FX_AUTO_AUDITION_PRESETS_ON_CLICK },
        { &tab.cabsToggle, &gQOR_FX_AUTO_AUDITION_CABS },
        { &tab.unitSourcesToggle, &gQOR_FX_AUTO_AUDITION_IN_QOR_FX_MODE },
        { &tab.warnSourceToggle, &gQOR_FX_EDIT_WARN_ON_SOURCE_CHANGE },
        { &tab.warnTranslationToggle, &gQOR_FX_EDIT_WARN_ON_ASSET_TRANSLATION },
        { &tab.warnAuditionToggle, &gQOR_FX_EDIT_WARN_ON_ASSET_AUDITION_UNSUPPORTED },
    };
    for (const auto& [button, setting] : rows)
    {
        // The values are recorded anew before each click, because the clicks of earlier rows have
        // already changed some of them.
        std::vector<int> others;
        for (const auto& [_, other] : rows)
            others.push_back (*other);
        click (*button);
        // The starting values are not fixed here, so the expected setting follows the toggle's
        // state after the click, on or off.
        EXPECT_EQ (*setting, button->getToggleState() ? 1 : 0) << button->getButtonText();
        size_t i = 0;
        for (const auto& [otherButton, other] : rows)
        {
            if (otherButton != button)
            {
                EXPECT_EQ (*other, others[i]) << button->getButtonText() << " changed " << otherButton->getButtonText();
            }
            // Counts the clicked row too, although it is not compared, so that the index stays in
            // step with the recorded values.
            ++i;
        }
    }
}
