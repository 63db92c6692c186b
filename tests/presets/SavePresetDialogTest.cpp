#include "presets/SavePresetDialog.h"

#include "AssetManager/database/AssetDBFixtures.h"
#include "core/SettingsKeys.h"
#include "framework/PopupMenu.h"
#include "presets/PresetManager.h"
#include "support/FakeKeys.h"
#include "support/MessageLoop.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace
{
/** The save settings the dialog writes, put back afterwards. */
struct SaveSettingsGuard
{
    int remotely = gQOR_FX_SAVE_PRESET_REMOTELY, locally = gQOR_FX_SAVE_PRESET_LOCALLY;
    int openAfter = gQOR_FX_OPEN_AFTER_SAVE_TO_NEW_LOCATION, unlinked = gQOR_FX_SAVE_PRESET_UNLINKED;
    int offset = gQOR_FX_DISPLAY_OFFSET;
    ~SaveSettingsGuard()
    {
        gQOR_FX_SAVE_PRESET_REMOTELY = remotely;
        gQOR_FX_SAVE_PRESET_LOCALLY = locally;
        gQOR_FX_OPEN_AFTER_SAVE_TO_NEW_LOCATION = openAfter;
        gQOR_FX_SAVE_PRESET_UNLINKED = unlinked;
        gQOR_FX_DISPLAY_OFFSET = offset;
    }
};

/** Types text into an editor key by key, as a user does; the editor tells its listeners asynchronously. */
void typeKeys (juce::TextEditor& editor, const juce::String& text)
{
    for (auto c : text)
        editor.keyPressed (juce::KeyPress (c, 0, c));
    MessageLoop::runPosted();
}

/** Types into the number box's own text field and presses Return; the box reports the text asynchronously. The
    dialog must be on the screen, as the field takes the keyboard focus. */
void typeIntoBox (juce::ComboBox& box, const juce::String& text)
{
    box.showEditor();
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // The label deletes its field when the window loses the keyboard focus (another program's window on the same
    // display can take it at any moment); it keeps the typed text then, as Return does.
    juce::Component::SafePointer<juce::TextEditor> editor (label->getCurrentTextEditor());
    ASSERT_NE (editor, nullptr);
    editor->selectAll();
    typeKeys (*editor, text);
    if (editor != nullptr)
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (MessageLoop::runUntil ([label] { return label->getCurrentTextEditor() == nullptr; }));
    MessageLoop::runPosted();
}

struct PresetDialog : AssetDBFixtures::Workspace
{
    SaveSettingsGuard settingsGuard;
    ScriptedDialogsScope scripted;
    PresetManager manager;

    void TearDown() override
    {
        manager.ClearDBs();
        EXPECT_FALSE (scripted.dialogs.hasUnusedAnswers());
        Workspace::TearDown();
    }
};
} // namespace

TEST_F (PresetDialog, TypedUnitNumberCountsFromTheDisplayOffsetAndOutOfRangeIsRefused)
{
    manager.setSourceMode (PresetManager::unitSource);
    manager.setCurrentPresetIndex (5);

    struct Case
    {
        const char* typed;
        int offset;
        int expected; // 0: refused
    };
    const Case cases[] = {
        { "012", 0, 13 },  { "012", 1, 12 }, { "012 (Name)", 0, 13 }, { "383", 0, 384 }, { "384", 0, 0 },
        { "384", 1, 384 }, { "000", 1, 0 },  { "999", 0, 0 },         { "abc", 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typed) + " offset " + juce::String (c.offset));
        gQOR_FX_DISPLAY_OFFSET = c.offset;
        SavePresetDialog dialog (manager, PresetManager::unitSource);
        dialog.addToDesktop (0);
        dialog.setVisible (true);
        ASSERT_FALSE (dialog.isFolderForm());
        EXPECT_EQ (manager.targetPresetNumber, 5);
        typeIntoBox (dialog.getNumberBox(), c.typed);

        if (c.expected != 0)
        {
            EXPECT_EQ (manager.targetPresetNumber, c.expected);
            EXPECT_EQ (dialog.getNumberBox().getSelectedId(), c.expected);
            EXPECT_EQ (dialog.finish (true), 1);
        }
        else
        {
            EXPECT_EQ (dialog.getMessageLabel().getText(), dialog.getOutOfRangeMessage());
            EXPECT_EQ (dialog.finish (true), -1) << "SAVE must not hand an impossible location to the store";
            EXPECT_EQ (dialog.finish (false), 0);
        }
    }
}

TEST_F (PresetDialog, SaveRightAfterTypingAnImpossibleLocationKeepsTheDialogAndWhatWasTyped)
{
    // A press on SAVE ends the typing in the number box: the box tells of the text only later, when SAVE has run.
    // SAVE reads the text itself, refuses it, names the numbers the source has and keeps the dialog as it was.
    manager.setSourceMode (PresetManager::unitSource);
    manager.setCurrentPresetIndex (5);
    gQOR_FX_DISPLAY_OFFSET = 0;

    struct Case
    {
        const char* typed;
        int expected; // 0: refused
    };
    const Case cases[] = { { "999", 0 }, { "A200", 0 }, { "abc", 0 }, { "-1", 0 }, { "", 0 }, { "012", 13 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("typed \"") + c.typed + "\"");
        SavePresetDialog dialog (manager, PresetManager::unitSource);
        dialog.addToDesktop (0);
        dialog.setVisible (true);
        dialog.getNameEditor().setText ("My Lead", true);

        auto& box = dialog.getNumberBox();
        box.showEditor();
        auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
        ASSERT_NE (label, nullptr);
        ASSERT_NE (label->getCurrentTextEditor(), nullptr);
        label->getCurrentTextEditor()->selectAll();
        typeKeys (*label->getCurrentTextEditor(), c.typed);
        if (auto* editor = label->getCurrentTextEditor(); editor != nullptr && juce::String (c.typed).isEmpty())
            editor->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
        label->hideEditor (false); // what the press on SAVE does first, as the field loses the keyboard

        const auto result = dialog.finish (true);
        if (c.expected != 0)
        {
            EXPECT_EQ (result, 1);
            EXPECT_EQ (manager.targetPresetNumber, c.expected);
            continue;
        }
        EXPECT_EQ (result, -1);
        EXPECT_EQ (dialog.getMessageLabel().getText(),
                   juce::String (SavePresetDialog::outOfRangeText) + " Type 000 to 383.");
        MessageLoop::runPosted(); // the box's own late report of the text changes none of it
        EXPECT_EQ (box.getText(), c.typed);
        EXPECT_EQ (dialog.getNameEditor().getText(), "My Lead");
        EXPECT_EQ (dialog.getMessageLabel().getText(), dialog.getOutOfRangeMessage());
        EXPECT_EQ (dialog.finish (true), -1);

        // In the editor's size the reason has its own line: no control covers it and it is not cut short.
        dialog.setSize (360, 300);
        const auto& message = dialog.getMessageLabel();
        for (auto* child : dialog.getChildren())
        {
            if (child != &message && child->isVisible())
            {
                EXPECT_FALSE (child->getBounds().intersects (message.getBounds())) << child->getName();
            }
        }
        const auto textArea = message.getBorderSize().subtractedFrom (message.getLocalBounds());
        EXPECT_LE (message.getFont().getStringWidthFloat (message.getText()), (float) textArea.getWidth());
        EXPECT_GE (textArea.getHeight(), (int) std::ceil (message.getFont().getHeight()));
    }
}

// Presses keys on the X display itself, which goes to whichever window has the focus there: the test runs alone (its
// suite name keeps other tests off the display meanwhile, see tests/CMakeLists.txt).
struct PresetDialogOnTheDisplay : PresetDialog
{
};

TEST_F (PresetDialogOnTheDisplay, ANumberTypedWithReturnAndALocationChosenFromTheListNeverSave)
{
    manager.setSourceMode (PresetManager::unitSource);
    manager.setCurrentPresetIndex (5);

    // In its window, as the editor shows it, with real key events from the display (the key-down and key-up changes
    // that the SAVE button's Return shortcut follows): a number typed into the number box with Return, a location
    // chosen from its list, then the name typed into. Only Return in the name is SAVE.
    SavePresetDialog dialog (manager, PresetManager::unitSource);
    juce::DialogWindow window ("Save Preset...", juce::Colours::grey, true, true);
    window.setUsingNativeTitleBar (false);
    window.setContentNonOwned (&dialog, true);
    window.setVisible (true);
    window.enterModalState (true);
    int saves = 0;
    dialog.getSaveButton().onClick = [&saves] { ++saves; };
    ASSERT_TRUE (FakeKeys::focus (window));
    const auto press = [] (int key) { return FakeKeys::down (key) && FakeKeys::up (key); };

    auto& box = dialog.getNumberBox();
    box.showEditor();
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    ASSERT_NE (label->getCurrentTextEditor(), nullptr);
    label->getCurrentTextEditor()->selectAll();
    for (auto key : { (int) '0', (int) '0', (int) '9', (int) juce::KeyPress::returnKey })
        ASSERT_TRUE (press (key));
    ASSERT_TRUE (MessageLoop::runUntil ([&box] { return box.getSelectedId() == 10; }));
    EXPECT_EQ (saves, 0);

    scripted.dialogs.answer (12);
    juce::ComboBox& plainBox = box;
    plainBox.showPopup();
    EXPECT_EQ (box.getSelectedId(), 12);
    EXPECT_EQ (manager.targetPresetNumber, 12);

    dialog.getNameEditor().grabKeyboardFocus();
    ASSERT_TRUE (press ('a'));
    EXPECT_EQ (saves, 0) << "nothing but SAVE (or Return in the name) stores the preset";
    EXPECT_TRUE (window.isCurrentlyModal());

    ASSERT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_TRUE (MessageLoop::runUntil ([&window] { return ! window.isCurrentlyModal(); }));
    EXPECT_EQ (manager.targetPresetNumber, 12);
}

TEST_F (PresetDialogOnTheDisplay, ReturnOnTheNumberBoxOrAToggleIsTheirsAndNeverAlsoSave)
{
    auto bank = writeBankFile ("Bank.syx", AssetDBFixtures::bankNames ("P"));
    manager.loadPresetsFromDB (bank.getFullPathName());
    manager.setSourceMode (PresetManager::bankFileSource);
    manager.loadPresetsFromDB (bank.getFullPathName());
    manager.setCurrentPresetIndex (5);

    // The list is the framework's own menu, as in the editor, driven by keys on the display.
    NativeDialogService native;
    DialogService::install (&native);
    struct PutBack
    {
        ScriptedDialogs& dialogs;
        ~PutBack() { DialogService::install (&dialogs); }
    } putBack { scripted.dialogs };

    SavePresetDialog dialog (manager, PresetManager::bankFileSource);
    juce::DialogWindow window ("Save Preset...", juce::Colours::grey, true, true);
    window.setUsingNativeTitleBar (false);
    window.setContentNonOwned (&dialog, true);
    window.setVisible (true);
    window.enterModalState (true);
    int saves = 0;
    dialog.getSaveButton().onClick = [&saves] { ++saves; };
    ASSERT_TRUE (FakeKeys::focus (window));
    const auto press = [] (int key) { return FakeKeys::down (key) && FakeKeys::up (key); };

    // A click on the box's arrow leaves the keyboard focus on the box's text (not editing it); the list it opened was
    // closed. Return is pressed there and let go quickly: the box opens its list again. Whether the release comes
    // before the list shows or while it shows, once the list is up the user picks its first location with Down and
    // Return.
    auto& box = dialog.getNumberBox();
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // (A key the window does not use, pressed first, lets the window's own focus events arrive: they put the focus
    // on the window itself.)
    window.grabKeyboardFocus();
    ASSERT_TRUE (press ('z'));
    label->grabKeyboardFocus();
    ASSERT_TRUE (label->hasKeyboardFocus (false));
    ASSERT_EQ (label->getCurrentTextEditor(), nullptr);
    struct ListHand final : juce::Timer
    {
        juce::Component& window;
        std::function<bool (int)> press;
        bool chose = false, pressed = false;
        ListHand (juce::Component& w, std::function<bool (int)> p)
          : window (w),
            press (std::move (p))
        {
            startTimer (20);
        }
        void timerCallback() override
        {
            auto* modal = juce::Component::getCurrentlyModalComponent();
            if (modal == nullptr || modal == &window)
                return;
            stopTimer();
            if (juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::returnKey))
                FakeKeys::up (juce::KeyPress::returnKey);
            pressed = press (juce::KeyPress::downKey) && press (juce::KeyPress::returnKey);
            chose = true;
        }
    } hand (window, press);
    ASSERT_TRUE (FakeKeys::post (juce::KeyPress::returnKey, true));
    ASSERT_TRUE (FakeKeys::post (juce::KeyPress::returnKey, false));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return hand.chose || ! window.isCurrentlyModal (false); }));
    EXPECT_EQ (saves, 0) << "Return on the box opens its list and is not SAVE as well";
    ASSERT_TRUE (
        MessageLoop::runUntil ([&] { return window.isCurrentlyModal() || ! window.isCurrentlyModal (false); }));
    ASSERT_TRUE (window.isCurrentlyModal());
    EXPECT_TRUE (hand.pressed);
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (manager.targetPresetNumber, 1);

    // Return on a toggle that has the focus toggles it and stores nothing either.
    auto& toggle = dialog.getOpenAfterToggle();
    const auto wasOn = toggle.getToggleState();
    toggle.grabKeyboardFocus();
    ASSERT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_NE (toggle.getToggleState(), wasOn);
    EXPECT_EQ (saves, 0);
    ASSERT_TRUE (window.isCurrentlyModal());

    // Typing the name after the choice stores nothing; Return in the name is SAVE.
    dialog.getNameEditor().grabKeyboardFocus();
    ASSERT_TRUE (press ('a'));
    ASSERT_TRUE (press ('b'));
    EXPECT_EQ (saves, 0) << "nothing but SAVE (or Return in the name) stores the preset";
    EXPECT_TRUE (window.isCurrentlyModal());
    ASSERT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_TRUE (MessageLoop::runUntil ([&window] { return ! window.isCurrentlyModal(); }));
    EXPECT_EQ (manager.targetPresetNumber, 1);
}

TEST_F (PresetDialog, NumberFormOffersEveryUnitLocationAndSetsTheSaveSettings)
{
    manager.setSourceMode (PresetManager::unitSource);
    manager.setCurrentPresetIndex (130);
    gQOR_FX_SAVE_PRESET_REMOTELY = 0;
    gQOR_FX_SAVE_PRESET_LOCALLY = 1;

    SavePresetDialog dialog (manager, PresetManager::unitSource);
    EXPECT_EQ (dialog.getNumberBox().getNumItems(), 384);
    EXPECT_EQ (gQOR_FX_SAVE_PRESET_REMOTELY, 1);
    EXPECT_EQ (gQOR_FX_SAVE_PRESET_LOCALLY, 0);

    // The location menu: three banks of 128, ids 1 .. 384; picking one targets it.
    int locations = 0;
    const auto menu = dialog.buildLocationMenu();
    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        locations += items.getItem().itemID > 0 ? 1 : 0;
    EXPECT_EQ (locations, 384);
    scripted.dialogs.answer (300);
    dialog.showLocationMenu();
    ASSERT_EQ (scripted.dialogs.lastMenu.size(), 3u);
    EXPECT_EQ (scripted.dialogs.lastMenu[1].text, "BANK B");
    EXPECT_EQ (manager.targetPresetNumber, 300);
    EXPECT_EQ (dialog.getNumberBox().getSelectedId(), 300);

    dialog.getNameEditor().selectAll();
    typeKeys (dialog.getNameEditor(), "New Name");
    EXPECT_EQ (dialog.finish (false), 0);
    EXPECT_EQ (manager.presetSaveName, "New Name") << "CANCEL hands the choices over as well";
    EXPECT_EQ (manager.targetPresetNumber, 300);
}

TEST_F (PresetDialog, BankFileSourceStartsWithTheBankFileToggleOn)
{
    auto bank = writeBankFile ("Bank.syx", AssetDBFixtures::bankNames ("P"));
    manager.loadPresetsFromDB (bank.getFullPathName());
    manager.setSourceMode (PresetManager::bankFileSource);
    manager.loadPresetsFromDB (bank.getFullPathName());

    SavePresetDialog dialog (manager, PresetManager::bankFileSource);
    EXPECT_TRUE (dialog.getBankFileToggle().isVisible());
    EXPECT_TRUE (dialog.getBankFileToggle().getToggleState());
    EXPECT_FALSE (dialog.getUnitToggle().getToggleState());
    EXPECT_EQ (gQOR_FX_SAVE_PRESET_LOCALLY, 1);
    EXPECT_EQ (gQOR_FX_SAVE_PRESET_REMOTELY, 0);
    EXPECT_EQ (dialog.getNumberOfLocations(), 128);

    dialog.getUnitToggle().setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (gQOR_FX_SAVE_PRESET_REMOTELY, 1);

    scripted.dialogs.answer (0); // menu dismissed
    dialog.showLocationMenu();
    ASSERT_EQ (scripted.dialogs.lastMenu.size(), 128u);
    EXPECT_TRUE (scripted.dialogs.lastMenu[0].text.endsWith (" : P 0"));

    // The edited preset stands out: on dark orange while it has changes.
    manager.getCurrentlyLoadedDatabase()->setPresetIsBeingEdited (2, true, true, false);
    const auto menu = dialog.buildLocationMenu();
    std::vector<const juce::Colour*> backgrounds;
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
        backgrounds.push_back (nyo::PopupMenu::getBackgroundColour (items.getItem()));
    ASSERT_EQ (backgrounds.size(), 128u);
    ASSERT_NE (backgrounds[2], nullptr);
    EXPECT_EQ (*backgrounds[2], juce::Colours::darkorange);
    EXPECT_EQ (backgrounds[1], nullptr);
}

TEST_F (PresetDialog, ABankFileTakesTypedNumbersAndShowsTheNamesItHolds)
{
    auto bank = writeBankFile ("Bank.syx", AssetDBFixtures::bankNames ("P"));
    manager.setSourceMode (PresetManager::bankFileSource);
    manager.loadPresetsFromDB (bank.getFullPathName());
    manager.setCurrentPresetIndex (3);
    for (auto& name : manager.getPresetNames())
        name = "(empty)"; // what the editor's list holds until it has read the source
    gQOR_FX_DISPLAY_OFFSET = 0;

    SavePresetDialog dialog (manager, PresetManager::bankFileSource);
    dialog.addToDesktop (0);
    dialog.setVisible (true);
    ASSERT_FALSE (dialog.isFolderForm());
    auto& box = dialog.getNumberBox();

    // A typed number is taken: "007" is the eighth location when numbers count from 0.
    typeIntoBox (box, "007");
    EXPECT_EQ (manager.targetPresetNumber, 8);
    EXPECT_EQ (box.getSelectedId(), 8);
    EXPECT_EQ (box.getText(), "007 (P 7)") << "the box shows the name the location holds";

    // A number beyond the bank's 128 locations is refused; the typed text stays for the user to mend.
    typeIntoBox (box, "200");
    EXPECT_EQ (box.getText(), "200");
    EXPECT_EQ (dialog.getMessageLabel().getText(),
               juce::String (SavePresetDialog::outOfRangeText) + " Type 000 to 127.");
    EXPECT_EQ (dialog.finish (true), -1);

    // A location picked from the list reads with its own name as well.
    scripted.dialogs.answer (10);
    dialog.showLocationMenu();
    EXPECT_EQ (manager.targetPresetNumber, 10);
    EXPECT_EQ (box.getText(), "009 (P 9)");
    EXPECT_TRUE (dialog.getMessageLabel().getText().isEmpty());
    EXPECT_EQ (dialog.finish (true), 1);
}

TEST_F (PresetDialog, NamesAreLimitedToThirtyOneAllowedCharacters)
{
    manager.setSourceMode (PresetManager::unitSource);
    SavePresetDialog dialog (manager, PresetManager::unitSource);
    dialog.getNameEditor().selectAll();
    typeKeys (dialog.getNameEditor(), juce::String::fromUTF8 ("Tab\tX\xc3\xa9 0123456789012345678901234567890"));
    EXPECT_EQ (dialog.getNameEditor().getText(), "TabX 01234567890123456789012345");
    EXPECT_EQ (SavePresetDialog::getNameCharacters().length(), 1 + 10 + 52 + 32);
    EXPECT_EQ (SavePresetDialog::getFileNameCharacters().length(), 1 + 10 + 52 + 26);
}

struct PresetDialogFolder : PresetDialog
{
    juce::File folder;

    void SetUp() override
    {
        PresetDialog::SetUp();
        folder = workspace.place (4);
        const auto image = AssetDBFixtures::preset1 (0, "Clean");
        ASSERT_TRUE (SafeFileWriter::write (folder.getChildFile ("Clean.syx"), image.data(), image.size()).wasOk());
        manager.setSourceMode (PresetManager::presetFolderSource);
        manager.loadPresetsFromDB (folder.getFullPathName());
        ASSERT_TRUE (
            MessageLoop::runUntil ([this] { return manager.getCurrentlyLoadedDatabase()->getNumItems() == 1; }));
        manager.setCurrentPresetIndex (1);
        manager.setPresetName ("Clean");
    }
};

TEST_F (PresetDialogFolder, LinkedNamesTakeAFreeFileNameOnceThenFollowTheName)
{
    SavePresetDialog dialog (manager, PresetManager::presetFolderSource);
    ASSERT_TRUE (dialog.isFolderForm());
    EXPECT_TRUE (dialog.getLinkToggle().getToggleState());
    EXPECT_EQ (dialog.getFileEditor().getText(), "Clean(2).syx") << "Clean.syx exists already";

    dialog.getNameEditor().selectAll();
    typeKeys (dialog.getNameEditor(), "Clean");
    EXPECT_EQ (dialog.getFileEditor().getText(), "Clean.syx") << "later changes follow the name unnumbered";

    dialog.getFileEditor().selectAll();
    typeKeys (dialog.getFileEditor(), "Other.syx");
    EXPECT_EQ (dialog.getNameEditor().getText(), "Other");

    dialog.getResetButton().triggerClick();
    MessageLoop::runPosted();
    EXPECT_FALSE (dialog.getLinkToggle().getToggleState());
    EXPECT_EQ (dialog.getFileEditor().getText(), "Clean.syx");
    EXPECT_EQ (dialog.getNameEditor().getText(), "Clean");

    EXPECT_EQ (dialog.finish (true), 1);
    EXPECT_EQ (manager.targetPresetNumber, 384);
    EXPECT_EQ (juce::File (manager.presetSavePath), folder.getChildFile ("Clean.syx"));
}

TEST_F (PresetDialogFolder, BrowseThenCancelLeavesNoFile)
{
    SavePresetDialog dialog (manager, PresetManager::presetFolderSource);
    const auto chosen = workspace.root.getChildFile ("Elsewhere/Picked.syx");
    chosen.getParentDirectory().createDirectory();
    DialogService::FileResult answer;
    answer.file = chosen;
    scripted.dialogs.answerFile (answer);

    dialog.getBrowseButton().triggerClick();
    MessageLoop::runPosted();
    ASSERT_EQ (scripted.dialogs.getFileRequests().size(), 1u);
    EXPECT_EQ (scripted.dialogs.getFileRequests()[0].title, "Select Preset File...");
    EXPECT_EQ (dialog.getFileEditor().getText(), "Picked.syx");
    EXPECT_EQ (dialog.getNameEditor().getText(), "Picked");

    EXPECT_EQ (dialog.finish (false), 0);
    EXPECT_FALSE (chosen.exists());
    EXPECT_EQ (juce::File (manager.presetSavePath), chosen);
}
