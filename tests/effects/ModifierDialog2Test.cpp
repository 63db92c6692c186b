// The second-generation parameter-modifier dialog against the second-generation unit model, with the editor's MIDI
// manager connected to a virtual unit that records the modifier messages it gets.

#include "effects/ModifierDialog2.h"
#include "ModifierDialogTestSupport.h"
#include "core/SettingsKeys.h"
#include "effects/ModifierDialog.h"
#include "grid/GridFilterGraph.h"
#include "midi/Protocol2Frame.h"
#include "support/ManagedUnit.h"
#include "support/ScriptedDialogs.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Modifiers.h"
#include "unitmodel2/Protocol2Records.h"
#include "widgets/QorFxGraph.h"

using namespace ModifierDialogTestSupport;

namespace
{
constexpr int wah = 124;
// sent() passes this number to requestsOf, so other traffic that the virtual unit records, such as
// anything exchanged while connecting, never enters the comparisons.
constexpr int modifierSet = 7;

// The four numbers of one modifier message, in the order they lie in the frame. The defaulted
// equality lets a test compare a whole list of messages with one EXPECT_EQ.
struct Sent
{
    int effect, parameter, setting, value;
    bool operator== (const Sent&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and uses it when a comparison
// fails; without it the struct would be printed as raw bytes.
std::ostream& operator<< (std::ostream& out, const Sent& s)
{
    return out << "{" << s.effect << ", " << s.parameter << ", " << s.setting << ", " << s.value << "}";
}

struct ModifierDialog2Fixture : testing::Test
{
    // The order matters: both documents must be on disk before loadConfig reads them, and
    // populateFilterList needs the configuration that loadConfig has parsed. The firmware version
    // is a global that some tests lower, so each test starts again from 7.10.
    void SetUp() override
    {
        auto config = ModelFixtures::makeSecondGenConfig();
        addModifierList (*config, true);
        models.writeConfig ("Tavo", config->toString());
        models.writeProfile ("Tavo", "default.profile", ModelFixtures::makeSecondGenProfile()->toString());
        PROTOCOL2::initEffects();
        ASSERT_TRUE (ConfigManager::getInstance()->loadConfig (false));
        GridFilterGraph::getInstance()->populateFilterList (*ConfigManager::getInstance()->getConfigXml());
        gQOR_FX_FIRMWARE_VERSION_MAJOR = 7;
        gQOR_FX_FIRMWARE_VERSION_MINOR = 10;
        PROTOCOL2::modifier_init();
        target = makeTarget (wah, 3, 203);
    }

    // The dialog goes first, while the target and filter it was given still exist and before the
    // modifier table is cleared under it. The filter graph is a singleton that outlives the
    // fixture, so it is refilled from an empty document to keep this configuration out of later
    // tests.
    void TearDown() override
    {
        dialog.reset();
        PROTOCOL2::modifier_init();
        GridFilterGraph::getInstance()->populateFilterList (juce::XmlElement ("CONFIG"));
    }

    // Each call builds a new dialog and then destroys the previous one, so references from an
    // earlier open() or knob() must not be used after it.
    ModifierDialog2& open() { return openDialog (dialog, *target, filter); }
    QorFxKnob& knob (const char* name) { return knobOf (*dialog, name); }

    /** The modifier messages the unit got, waiting until there are at least `count`. */
    std::vector<Sent> sent (size_t count = 0)
    {
        // With the default count of 0 the condition holds at once and the list is simply what has
        // arrived so far. The outcome of the wait is not checked here; if too few messages come,
        // the caller's comparison shows it.
        MessageLoop::runUntil ([&] { return connection.requestsOf (modifierSet).size() >= count; });
        std::vector<Sent> found;
        // Effect, parameter and setting are 14-bit fields two bytes apart, starting at byte 6. The
        // value at byte 12 is read as 21 bits because it can be as large as 65534, while 14 bits
        // end at 16383.
        for (const auto& request : connection.requestsOf (modifierSet))
            found.push_back ({ Protocol2Frame::get14 (request.data() + 6), Protocol2Frame::get14 (request.data() + 8),
                               Protocol2Frame::get14 (request.data() + 10),
                               Protocol2Frame::get21 (request.data() + 12) });
        return found;
    }

    // Returns the lowest id from 100 to 199 whose block has this type, or -1 when there is none.
    // Ids without a block give null and are skipped.
    int effectOfType (int type) const
    {
        for (int id = 100; id < 200; ++id)
            if (auto* block = PROTOCOL2::findEffect (id); block != nullptr && block->type == type)
                return id;
        return -1;
    }

    // Members are destroyed in reverse order, so the dialog goes before the target and filter it
    // points to, and the connection goes last. Keep the dialog at the end when adding members.
    ManagedUnit connection;
    ModelFixtures::Folder models;
    QorFxFilter filter;
    std::unique_ptr<QorFxKnob> target;
    std::unique_ptr<ModifierDialog2> dialog;
};
} // namespace

TEST_F (ModifierDialog2Fixture, OpeningWithoutAModifierSendsSourceAutoEngageAndResetOff)
{
    auto& shown = open();
    EXPECT_EQ (listTexts (shown), (std::vector<juce::String> { "none", "Off", "Off" }));
    // The three list handlers run once after opening and each sends its setting: 0 for the source,
    // 10 for auto-engage and 11 for reset, the same ids that addModifierList gives them. All carry
    // value 0, the index of the first entry.
    EXPECT_EQ (sent (3), (std::vector<Sent> { { wah, 3, 0, 0 }, { wah, 3, 10, 0 }, { wah, 3, 11, 0 } }));
    EXPECT_EQ (target->getModifier(), -1);
}

TEST_F (ModifierDialog2Fixture, TheTargetParameterFollowsBypassAndTheControllersBlock)
{
    struct Case
    {
        int effect, parameter, address, expected;
    };
    // The parameter id normally passes through, as 3 does for the wah. Modifier address 255
    // overrides it, so the same parameter 3 becomes 255. On block 141, parameters 0 and 6 become
    // 75 and 76, while 5 stays 5.
    const Case cases[] = {
        { wah, 3, 203, 3 }, { wah, 3, 255, 255 }, { 141, 0, 200, 75 }, { 141, 6, 206, 76 }, { 141, 5, 205, 5 },
    };
    for (const auto& c : cases)
    {
        target = makeTarget (c.effect, c.parameter, c.address);
        ModifierDialog2 made (target.get(), &filter);
        EXPECT_EQ (made.getTargetParameterId(), c.expected) << c.effect << "/" << c.parameter;
        // Handlers posted by the constructor run here, while this dialog and its target still
        // exist; the next round replaces the target.
        MessageLoop::runPosted();
    }
}

TEST_F (ModifierDialog2Fixture, ABypassTargetGivesMinAndMaxOffAndOn)
{
    // The address 255 makes this a bypass target, not the parameter number: the knob's own
    // parameter is 12, yet the messages checked below must name 255.
    target = makeTarget (wah, 12, 255);
    open();
    for (const auto& [name, text] : { std::pair { "MOD_MIN", "OFF" }, std::pair { "MOD_MAX", "ON" } })
    {
        EXPECT_EQ (knob (name).getReadout().getText(), text) << name;
        EXPECT_EQ (knob (name).getMinimumValue(), 0.0);
        EXPECT_EQ (knob (name).getMaximumValue(), 1.0);
    }
    for (const auto& message : sent (3))
        EXPECT_EQ (message.parameter, 255);
}

TEST_F (ModifierDialog2Fixture, ScaleAndOffsetComeWithFirmware602)
{
    // Version 6.01 lies just below the limit and 6.02 on it. The two extra knobs widen the dialog
    // by 60 pixels, and the graph keeps its distance from the right edge: its x is 340 at width
    // 540 and 400 at width 600.
    for (const auto& [minor, width] : { std::pair { 1, 540 }, std::pair { 2, 600 } })
    {
        gQOR_FX_FIRMWARE_VERSION_MAJOR = 6;
        gQOR_FX_FIRMWARE_VERSION_MINOR = minor;
        // The version must be set before this call, since it is the newly built dialog whose size
        // and knobs are checked.
        auto& shown = open();
        EXPECT_EQ (shown.getWidth(), width);
        EXPECT_EQ (shown.getHeight(), 300);
        EXPECT_EQ (knob ("MOD_SCALE").isVisible(), minor == 2);
        EXPECT_EQ (knob ("MOD_OFFSET").isVisible(), minor == 2);
        EXPECT_EQ (shown.getGraph().getBounds(), juce::Rectangle<int> (width - 200, 18, 186, 183));
    }
}

TEST_F (ModifierDialog2Fixture, ASourceIsWrittenAndSentOnceAndNoneDetaches)
{
    auto& shown = open();
    // Waiting for the three opening messages first keeps a late one from being taken for the
    // message that the source change sends.
    const auto before = sent (3).size();
    shown.getSourceList().setSelectedItemIndex (25, juce::sendNotificationSync); // "Manual D"
    const int modifier = target->getModifier();
    ASSERT_GE (modifier, 100);
    // Modifier numbers start at 100 in this generation, so number 100 is record 0. Holding a
    // reference lets the check after detaching see the same record's new contents.
    const auto& record = PROTOCOL2::getModifiers()[modifier - 100];
    EXPECT_EQ (record.slot[0], 25);
    EXPECT_EQ (record.effect, wah);
    EXPECT_EQ (sent (before + 1).back(), (Sent { wah, 3, 0, 25 }));

    // The stored source again: nothing written, nothing sent.
    const auto after = sent().size();
    // The handler is called directly because a combo box sends no notification when the selected
    // entry is chosen again.
    shown.comboBoxChanged (&shown.getSourceList());
    // A message that must not come cannot be waited for by count, so the loop runs for a short
    // while to let a wrong one arrive.
    MessageLoop::runFor (30);
    EXPECT_EQ (sent().size(), after);

    shown.getSourceList().setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (target->getModifier(), -1);
    EXPECT_EQ (record.slot[0], 0) << "the record is free again";
    EXPECT_EQ (sent (after + 1).back(), (Sent { wah, 3, 0, 0 }));
}

TEST_F (ModifierDialog2Fixture, KnobEditsNeedAModifierAndAnIntegerMaximumSendsFullScale)
{
    // The block is looked up by type because its id depends on the loaded model.
    const int cabinet = effectOfType (6);
    ASSERT_GT (cabinet, 0);
    target = makeTarget (cabinet, 0, 200);
    target->setParameterType ("INT");
    // The dialog's maximum knob takes over the target's type and range, so it must end at 3 and
    // not at a default.
    target->setRange (0, 3, 1);
    auto& shown = open();
    auto& maximum = knob ("MOD_MAX");
    EXPECT_EQ (maximum.getParameterType(), "INT");
    EXPECT_EQ (maximum.getMaximumValue(), 3.0);

    const auto opened = sent (3).size();
    shown.changeListenerCallback (&maximum);
    MessageLoop::runFor (30);
    EXPECT_EQ (sent().size(), opened) << "no modifier attached: the knob edit is ignored";

    shown.getSourceList().setSelectedItemIndex (1, juce::sendNotificationSync);
    ASSERT_GE (target->getModifier(), 100);
    maximum.setValue (3.0, false);
    shown.changeListenerCallback (&maximum);
    // Two messages follow the opening ones: the source, then the knob edit. The edit is setting 2,
    // MOD_MAX in this generation's list, and 3 on a range of 0 to 3 is full scale, sent as 65534
    // and not as the integer 3.
    EXPECT_EQ (sent (opened + 2).back(), (Sent { cabinet, 0, 2, 65534 }));
}

TEST_F (ModifierDialog2Fixture, APopupClickOnAPageWidgetOpensTheGenerationsDialog)
{
    ScriptedDialogsScope dialogs;
    iQorFxWidget::setModifierDialogFactory (&ModifierDialogBase::create);
    for (const int model : { 3, 1 })
    {
        gQOR_FX_MODEL_NUM = model;
        bool secondGeneration = false, firstGeneration = false;
        // The content's type is examined inside the callback, while the dialog is being shown. The
        // returned 1 is the answer that ends the modal dialog, so the call below can return.
        dialogs.dialogs.answerModal (
            [&] (juce::Component& content)
            {
                secondGeneration = dynamic_cast<ModifierDialog2*> (&content) != nullptr;
                firstGeneration = dynamic_cast<ModifierDialog*> (&content) != nullptr;
                return 1;
            });
        target->showModifierDialogForModel (target.get(), &filter);
        EXPECT_EQ (secondGeneration, model == 3);
        EXPECT_EQ (firstGeneration, model == 1);
        ASSERT_FALSE (dialogs.dialogs.getShown().empty());
        EXPECT_EQ (dialogs.dialogs.getShown().back().title, "Parameter Modifier...");
    }
    // The model number and the factory are shared by the whole test program and are put back for
    // the tests that follow.
    gQOR_FX_MODEL_NUM = 3;
    iQorFxWidget::setModifierDialogFactory (nullptr);
}
