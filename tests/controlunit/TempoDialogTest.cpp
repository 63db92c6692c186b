// The tempo dialog of the control strip: it opens on a popup click on the tempo button at the tempo in use, its menus
// write the model at once, and only OK sets the strip's tempo and sends it to the unit.

#include "controlunit/TempoDialog.h"
#include "ControlTestSupport.h"
#include "core/SettingsKeys.h"
#include "support/LayoutChecks.h"
#include "unitmodel2/Protocol2Controllers.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Records.h"
#include "widgets/QorFxKnob.h"
#include "windows/Nyo_LookAndFeel.h"

#include <gtest/gtest.h>

using namespace ControlTestSupport;

namespace
{
juce::MouseEvent pressOn (juce::Component& component, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             { 4.0f, 4.0f },
             mods,
             juce::MouseInputSource::defaultPressure,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             &component,
             &component,
             now,
             { 4.0f, 4.0f },
             now,
             1,
             false };
}

/** The second-generation model with a preset tempo of 100 and a global tempo of 120, the preset's in use. */
struct TempoDialogTest : StripFixture
{
    void SetUp() override
    {
        StripFixture::SetUp();
        gQOR_FX_MODEL_NUM = 3;
        PROTOCOL2::initEffects();
        auto* controls = PROTOCOL2::getControlInfo();
        ASSERT_NE (controls, nullptr);
        makePanel(); // the strip puts its own tempo into the model
        PROTOCOL2::controllers_set (nullptr, 32, 23, 100.0f);
        PROTOCOL2::getConfig()[215] = 120;
    }

    /** Opens the dialog with a right-click on the tempo button; act works on it and gives the window's result. */
    void openDialog (std::function<int (TempoDialog&)> act)
    {
        dialogs.answerModal ([act] (juce::Component& content) { return act (dynamic_cast<TempoDialog&> (content)); });
        strip().mouseDown (pressOn (*strip().tempoButton, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
        ASSERT_FALSE (dialogs.hasUnusedAnswers()) << "the popup click opened no dialog";
        EXPECT_EQ (dialogs.getShown().back().title, "Tempo...");
    }

    static double knobBpm (TempoDialog& dialog) { return dialog.getTempoKnob().getValue(); }
};
} // namespace

TEST_F (TempoDialogTest, OpensAtTheTempoInUseAndTheMenusSwitchBetweenPresetAndGlobal)
{
    openDialog (
        [] (TempoDialog& dialog)
        {
            EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 320, 150));
            EXPECT_EQ (dialog.getTempoToUseBox().getText(), "Preset");
            EXPECT_NEAR (knobBpm (dialog), 100.0, 0.5) << "the preset's tempo";
            dialog.getTempoToUseBox().setSelectedItemIndex (1, juce::sendNotificationSync);
            EXPECT_EQ (PROTOCOL2::getControlInfo()->d.tempoUse, 1);
            EXPECT_NEAR (knobBpm (dialog), 120.0, 0.5) << "the global tempo";
            return 0;
        });
}

TEST_F (TempoDialogTest, ItsCaptionsAreWholeAndApart)
{
    openDialog (
        [] (TempoDialog& dialog)
        {
            Nyo_LookAndFeel look; // the editor's own
            dialog.setLookAndFeel (&look);
            expectTidyLayout (dialog, "the tempo dialog");
            dialog.setLookAndFeel (nullptr);
            return 0;
        });
}

TEST_F (TempoDialogTest, OkHandsTheKnobsPeriodToTheStripWhichSendsIt)
{
    const std::tuple<double, int, const char*> cases[] = {
        { 120.0, 500, "set 141 32 120" },
        { 250.0, 240, "set 141 32 250" },
        { 30.0, 2000, "set 141 32 30" },
    };
    for (const auto& [bpm, ms, sent] : cases)
    {
        stripUnit.requests.clear();
        openDialog (
            [bpm = bpm] (TempoDialog& dialog)
            {
                dialog.getTempoKnob().setValue (TempoDialog::knobValueForTempo (bpm, true), false);
                dialog.buttonClicked (&dialog.getOkButton());
                return 1;
            });
        EXPECT_EQ (strip().msPerBeat, ms) << bpm;
        EXPECT_EQ (strip().bpm, (int) bpm);
        EXPECT_NE (std::find (stripUnit.requests.begin(), stripUnit.requests.end(), sent), stripUnit.requests.end())
            << sent;
    }
}

TEST_F (TempoDialogTest, EscapeAppliesNoTempoButKeepsAChangedAutoDelay)
{
    const auto before = strip().msPerBeat;
    openDialog (
        [] (TempoDialog& dialog)
        {
            dialog.getTempoKnob().setValue (TempoDialog::knobValueForTempo (200.0, true), false);
            dialog.getAutoDelayBox().setSelectedItemIndex (1, juce::sendNotificationSync);
            return 0; // Escape
        });
    EXPECT_EQ (strip().msPerBeat, before);
    EXPECT_TRUE (stripUnit.requests.empty()) << stripUnit.requests.front();
    EXPECT_EQ (PROTOCOL2::getControlInfo()->d.autoDelay, 1);
}

TEST (TempoDialog, TheKnobTakesTheTempoOnTheGenerationsScale)
{
    EXPECT_DOUBLE_EQ (TempoDialog::knobValueForTempo (140.0, false), 127.0);
    EXPECT_DOUBLE_EQ (TempoDialog::knobValueForTempo (140.0, true), 32767.0);
    EXPECT_DOUBLE_EQ (TempoDialog::knobValueForTempo (30.0, true), 0.0);
}
