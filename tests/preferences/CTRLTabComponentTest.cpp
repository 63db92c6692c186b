// The "CTRL" tab of both generations: its groups and rows, which setting each box writes, and typed numbers.

#include "preferences/CTRLTabComponent.h"

#include "PreferencesTestSupport.h"
#include "core/SettingsKeys.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

// Builds the tab under different model numbers and checks it through the global settings its boxes
// read and write. The model number is assigned before each construction, because the groups and
// boxes present depend on it. Boxes are looked up by name, and a name that has no row for the
// current model gives null. Where a test reads a setting or a box's text, it first runs the posted
// messages, so that late change notifications have had their chance to do harm.
TEST (CTRLTab, ShowsOneLooperOfSevenRowsForTheSecondGenerationAndTwoOfFiveForTheFirst)
{
    LoopbackPorts ports;
    // The last number counts combo boxes: two for tuner and tempo plus seven looper rows make 9,
    // and 2 + 2 * 5 make 12.
    const std::tuple<int, juce::StringArray, int> cases[] = {
        { 3, { "Tuner / Tempo", "Looper 1 CCs" }, 9 },
        { 1, { "Tuner / Tempo", "Looper 1 CCs", "Looper 2 CCs" }, 12 },
        { 0, { "Tuner / Tempo", "Looper 1 CCs", "Looper 2 CCs" }, 12 },
    };
    for (const auto& [model, groups, boxes] : cases)
    {
        SCOPED_TRACE (model);
        gQOR_FX_MODEL_NUM = model;
        CTRLTabComponent tab (ports.deviceManager);
        EXPECT_EQ (tab.getGroupTitles(), groups);
        int count = 0;
        for (auto* child : tab.getChildren())
            if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            {
                ++count;
                // With 127 items starting at "1" the list runs from 1 to 127, so 0 cannot be
                // picked.
                EXPECT_EQ (box->getNumItems(), 127);
                EXPECT_EQ (box->getItemText (0), "1");
                EXPECT_TRUE (box->isTextEditable());
            }
        EXPECT_EQ (count, boxes);
        EXPECT_EQ (tab.getBox ("looper1Half") != nullptr, model == 3);
        EXPECT_EQ (tab.getBox ("looper2Rec") != nullptr, model != 3);
    }
}

TEST (CTRLTab, EachBoxWritesTheSettingOfItsGeneration)
{
    LoopbackPorts ports;
    const std::tuple<int, const char*, int*> cases[] = {
        { 3, "looper1Stack", &gQOR_FX_TAVO_LOOPERDUB_CC_NUM },
        { 1, "looper1Stack", &gQOR_FX_LOOPER1DUB_CC_NUM },
        { 0, "looper2Stack", &gQOR_FX_LOOPER2DUB_CC_NUM },
        { 3, "tempoCC", &gQOR_FX_TEMPO_CC_NUM },
        { 1, "tunerCC", &gQOR_FX_TUNER_CC_NUM },
        { 3, "looper1Half", &gQOR_FX_TAVO_LOOPERHALF_CC_NUM },
        { 3, "looper1Undo", &gQOR_FX_TAVO_LOOPERUNDO_CC_NUM },
        { 1, "looper1Rec", &gQOR_FX_LOOPER1REC_CC_NUM },
        { 3, "looper1Rev", &gQOR_FX_TAVO_LOOPERREV_CC_NUM },
        { 0, "looper2Once", &gQOR_FX_LOOPER2ONCE_CC_NUM },
    };
    for (const auto& [model, name, setting] : cases)
    {
        SCOPED_TRACE (juce::String (name) + " model " + juce::String (model));
        gQOR_FX_MODEL_NUM = model;
        CTRLTabComponent tab (ports.deviceManager);
        MessageLoop::runPosted();
        auto* box = tab.getBox (name);
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getSelectedId(), *setting) << "shows its setting";
        // The item id is the number itself: id 64 must store 64. The synchronous notification
        // makes the setting readable on the next line.
        box->setSelectedId (64, juce::sendNotificationSync);
        EXPECT_EQ (*setting, 64);
    }
}

TEST (CTRLTab, TypedTextSelectsANumberInRangeElseThePreviousOneReturns)
{
    LoopbackPorts ports;
    gQOR_FX_MODEL_NUM = 3;
    gQOR_FX_TEMPO_CC_NUM = 14;
    CTRLTabComponent tab (ports.deviceManager);
    MessageLoop::runPosted();
    auto* box = tab.getBox ("tempoCC");
    // The cases share one tab and build on each other: "0", "128" and "x" fall back to the 20
    // taken first, and the empty text falls back to 127.
    const std::tuple<const char*, int> cases[] = { { "20", 20 }, { "0", 20 },    { "128", 20 },
                                                   { "x", 20 },  { "127", 127 }, { "", 127 } };
    for (const auto& [typed, expected] : cases)
    {
        // The text is set silently and the handler called by hand, so it runs once, at a known
        // point.
        box->setText (typed, juce::dontSendNotification);
        tab.comboBoxChanged (box);
        EXPECT_EQ (gQOR_FX_TEMPO_CC_NUM, expected) << '"' << typed << '"';
        EXPECT_EQ (box->getText(), juce::String (expected)) << '"' << typed << '"';
    }
}

TEST (CTRLTab, AStoredNumberOutOfRangeShowsEmptyAndIsNotReplacedByBankSelect)
{
    LoopbackPorts ports;
    gQOR_FX_MODEL_NUM = 1;
    gQOR_FX_TUNER_CC_NUM = 200;
    CTRLTabComponent tab (ports.deviceManager);
    MessageLoop::runPosted();
    // No item matches 200, so nothing is selected and the selected id is 0. A handler that stored
    // that id would turn 200 into 0.
    EXPECT_EQ (tab.getBox ("tunerCC")->getText(), "");
    EXPECT_EQ (gQOR_FX_TUNER_CC_NUM, 200);
}
