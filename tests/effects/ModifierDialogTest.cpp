// The first-generation parameter-modifier dialog against the first-generation unit model (no unit connected: the
// dialog edits the model and sends nothing).

#include "effects/ModifierDialog.h"
#include "ModifierDialogTestSupport.h"
#include "core/SettingsKeys.h"
#include "support/MessageLoop.h"
#include "unitmodel1/core/Modifiers.h"
#include "widgets/QorFxGraph.h"

using namespace ModifierDialogTestSupport;

namespace
{
constexpr int block = 106;
constexpr int address = 210;

struct ModifierDialogFixture : testing::Test
{
    // The model number is set before loadConfig, so the configuration is loaded for the first
    // generation. The table is cleared before the target is made, so every test begins with all
    // records free.
    void SetUp() override
    {
        gQOR_FX_MODEL_NUM = 1;
        auto config = ModelFixtures::makeFirstGenConfig();
        addModifierList (*config, false);
        models.writeConfig ("Brio", config->toString());
        models.writeProfile ("Brio", "default.profile", ModelFixtures::makeFirstGenProfile()->toString());
        ASSERT_TRUE (ConfigManager::getInstance()->loadConfig (false));
        PROTOCOL1::modifier_init();
        target = makeTarget (block, 3, address);
    }

    // The modifier table is global, so records attached by one test would otherwise still be taken
    // in the next.
    void TearDown() override { PROTOCOL1::modifier_init(); }

    // Each call replaces the dialog held by the fixture, which ends the life of references into
    // the previous one.
    ModifierDialog& open() { return openDialog (dialog, *target, filter); }
    QorFxKnob& knob (const char* name) { return knobOf (*dialog, name); }

    ModelFixtures::Folder models;
    QorFxFilter filter;
    // The target is declared before the dialog and is therefore destroyed after it; the dialog
    // works on it through a plain pointer.
    std::unique_ptr<QorFxKnob> target;
    std::unique_ptr<ModifierDialog> dialog;
};
} // namespace

TEST_F (ModifierDialogFixture, WithoutAModifierShowsTheFirstEntriesAndTheKnobsStartingValues)
{
    auto& shown = open();
    EXPECT_EQ (shown.getBounds(), juce::Rectangle<int> (0, 0, 500, 260));
    EXPECT_EQ (listTexts (shown), (std::vector<juce::String> { "none", "Off", "Off" }));
    const std::pair<const char*, const char*> readouts[] = {
        { "MOD_STARTPT", "0.0" }, { "MOD_MIDPT", "50.0" },  { "MOD_ENDPT", "100.0" },  { "MOD_OFFVAL", "5.0" },
        { "MOD_SLOPE", "50.0" },  { "MOD_SCALE", "100.0" }, { "MOD_OFFSET", "50.0" }, { "MOD_DAMPING", "0" },
    };
    // Only the start of each readout is compared, so a unit after the number does not matter.
    for (const auto& [name, text] : readouts)
        EXPECT_TRUE (knob (name).getReadout().getText().startsWith (text))
            << name << ": " << knob (name).getReadout().getText();
    EXPECT_EQ (target->getModifier(), -1);
    for (int slot = 0; slot < PROTOCOL1::modifierSlots; ++slot)
        EXPECT_EQ (PROTOCOL1::modifiers[slot].source, 0) << "nothing attached";
    EXPECT_EQ (shown.getGraph().getBounds(), juce::Rectangle<int> (340, 10, 150, 150));
    EXPECT_EQ (shown.getOkButton().getBounds(), juce::Rectangle<int> (400, 220, 80, 24));
}

TEST_F (ModifierDialogFixture, ChoosingASourceAttachesTheFirstFreeRecordAndNoneDetachesIt)
{
    auto& shown = open();
    shown.getSourceList().setSelectedItemIndex (1, juce::sendNotificationSync); // "LFO 1A"

    ASSERT_EQ (target->getModifier(), 0);
    // The model keeps two views of a modifier: patch.modifiers holds the stored setting values,
    // and modifiers holds the working record with its block and address. Attaching must fill both.
    EXPECT_EQ (PROTOCOL1::patch.modifiers[0][PROTOCOL1::modSource], 1);
    EXPECT_EQ (PROTOCOL1::modifiers[0].blockId, block);
    // The record is tied to the modifier address, 210, and not to the knob's parameter id, which
    // is 3.
    EXPECT_EQ (PROTOCOL1::modifiers[0].param, address);
    EXPECT_EQ (shown.getSourceList().getText(), "LFO 1A");

    // The same source again changes nothing stored.
    PROTOCOL1::patch.modifiers[0][PROTOCOL1::modMid] = 99;
    // Choosing the selected entry again would not notify the dialog, so its handler is called by
    // hand.
    shown.comboBoxChanged (&shown.getSourceList());
    EXPECT_EQ (PROTOCOL1::patch.modifiers[0][PROTOCOL1::modSource], 1);

    shown.getSourceList().setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (target->getModifier(), -1);
    EXPECT_EQ (PROTOCOL1::modifiers[0].source, 0) << "the record is free again";
}

TEST_F (ModifierDialogFixture, AKnobWritesItsRealValueIntoTheModel)
{
    auto& shown = open();
    shown.getSourceList().setSelectedItemIndex (2, juce::sendNotificationSync);
    ASSERT_EQ (target->getModifier(), 0);

    auto& damping = knob ("MOD_DAMPING");
    // The knob position 127 is stored unchanged in the patch, while the working record gets the
    // real value in seconds: 500 ms becomes 0.5, within a tolerance of 0.01.
    damping.setValue (127.0, false); // 500 ms
    shown.changeListenerCallback (&damping);
    EXPECT_NEAR (PROTOCOL1::modifiers[0].damping, 0.5f, 0.01f);
    EXPECT_EQ (PROTOCOL1::patch.modifiers[0][PROTOCOL1::modDamping], 127);

    // Auto-engage and reset go straight into their settings.
    shown.getAutoEngageList().setSelectedItemIndex (3, juce::sendNotificationSync);
    shown.getResetList().setSelectedItemIndex (1, juce::sendNotificationSync);
    // These two lists store the index of the chosen entry as it is, so entry 3 becomes 3, without
    // the conversion that the damping knob needs.
    EXPECT_EQ (PROTOCOL1::patch.modifiers[0][PROTOCOL1::modAutoEngage], 3);
    EXPECT_EQ (PROTOCOL1::patch.modifiers[0][PROTOCOL1::modPcReset], 1);
}

TEST_F (ModifierDialogFixture, AnAttachedModifierOpensWithItsStoredSettings)
{
    const int slot = PROTOCOL1::connectModifier (block, address);
    ASSERT_GE (slot, 0);
    PROTOCOL1::modifier_set (slot, PROTOCOL1::modSource, 23, 7.0f);
    PROTOCOL1::modifier_set (slot, PROTOCOL1::modAutoEngage, 23, 2.0f);
    PROTOCOL1::modifier_set (slot, PROTOCOL1::modSlope, 23, 0.25f);
    // The target must know its record before the dialog is opened, because the dialog finds the
    // stored settings through it. With -1 here it would show the first entries instead.
    target->setModifier (slot);

    auto& shown = open();
    // The stored numbers are list indexes: source 7 shows as "Sequencer" and auto-engage 2 as
    // "Medium". Reset was not set and stays at its first entry.
    EXPECT_EQ (listTexts (shown), (std::vector<juce::String> { "Sequencer", "Medium", "Off" }));
    EXPECT_EQ (knob ("MOD_SLOPE").getNormalValue(), PROTOCOL1::patch.modifiers[slot][PROTOCOL1::modSlope]);
    EXPECT_EQ (PROTOCOL1::patch.modifiers[slot][PROTOCOL1::modSource], 7) << "opening rewrites nothing";
}

TEST_F (ModifierDialogFixture, WhenEveryRecordIsInUseTheParameterStaysWithoutAModifier)
{
    // The inner call runs first and returns the record for a new address, 200 plus the slot.
    // Giving that record a source is what marks it as used, since a source of 0 means free;
    // without it the table would not fill up.
    for (int slot = 0; slot < PROTOCOL1::modifierSlots; ++slot)
        PROTOCOL1::modifier_set (PROTOCOL1::connectModifier (110, 200 + slot), PROTOCOL1::modSource, 23, 1.0f);
    auto& shown = open();
    shown.getSourceList().setSelectedItemIndex (4, juce::sendNotificationSync);
    EXPECT_EQ (target->getModifier(), -1);
    // With no record to attach, the list must not keep showing entry 4, so it falls back to "none"
    // and agrees with the target's -1.
    EXPECT_EQ (shown.getSourceList().getSelectedItemIndex(), 0);
}

TEST_F (ModifierDialogFixture, TheGraphFollowsTheModifiersLiveInputAndOutput)
{
    auto& shown = open();
    shown.getSourceList().setSelectedItemIndex (1, juce::sendNotificationSync);
    ASSERT_EQ (target->getModifier(), 0);
    PROTOCOL1::modifiers[0].input = 0.5f;
    PROTOCOL1::modifiers[0].output = 0.25f;
    // The timer's handler is called directly, so the test does not depend on when the timer fires.
    // An input of 0.5 on the 150 pixel wide graph puts the marker at 75, and the output is taken
    // over as the marker's value.
    shown.timerCallback();
    EXPECT_EQ (PROTOCOL1::ModifierGraph.markerX, 75);
    EXPECT_FLOAT_EQ (PROTOCOL1::ModifierGraph.markerValue, 0.25f);

    // Without a modifier the marker stays where it is.
    shown.getSourceList().setSelectedItemIndex (0, juce::sendNotificationSync);
    // The input is changed after detaching so that a dialog still following record 0 would move
    // the marker away from 75.
    PROTOCOL1::modifiers[0].input = 1.0f;
    shown.timerCallback();
    EXPECT_EQ (PROTOCOL1::ModifierGraph.markerX, 75);
}

TEST_F (ModifierDialogFixture, AWidgetInsideTheDialogWorksOnTheDialogsFilter)
{
    auto& shown = open();
    // The knob alone is passed, so the lookup has to reach the filter that the dialog was built
    // with.
    EXPECT_EQ (iQorFxWidget::findFilterFor (knob ("MOD_SLOPE")), &filter);
    EXPECT_EQ (shown.getFilter(), &filter);
}
