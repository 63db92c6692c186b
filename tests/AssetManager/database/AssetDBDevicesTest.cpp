// Every file command of the asset databases that can lose a preset (move, copy, swap, insert, import, delete, rename,
// restore), run across two devices and onto a full one, each a tmpfs of its own: nothing is lost, and every failure
// is said.

#include "AssetDBFixtures.h"
#include "support/ScopedTmpfs.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <functional>

using namespace AssetDBFixtures;

namespace
{
// The fixture lays three small devices over the plain workspace: one under Limbo, and two inside
// the presets' place, a stick with room and a device that each row fills up. A command between
// them therefore crosses a real file system boundary, where a plain rename of a file cannot work
// and the data has to be copied.
struct AssetDBDevices : Workspace
{
    void SetUp() override
    {
        Workspace::SetUp();
        // A fatal assertion in the base SetUp() returns from that call alone, so without this
        // check the mounts would go on top of a half-made workspace.
        if (HasFatalFailure())
            return;
        limboDevice = std::make_unique<ScopedTmpfs> (limbo(), 256);
        stick = std::make_unique<ScopedTmpfs> (workspace.place (4).getChildFile ("Stick"), 1024);
        full = std::make_unique<ScopedTmpfs> (workspace.place (4).getChildFile ("Full"), 64);
        // GTEST_SKIP returns from SetUp() and keeps the test body from running, but TearDown()
        // still runs, so it has to cope with devices that did not mount.
        if (! limboDevice->isMounted() || ! stick->isMounted() || ! full->isMounted())
            GTEST_SKIP() << "mounting a tmpfs needs the superuser's right";
    }

    void TearDown() override
    {
        // The registry's databases let go of the mounted folders before they go.
        stick.reset();
        // If SetUp() returned early these pointers are still null, and resetting a null pointer
        // does nothing. The mount points of the stick and the full device lie inside the
        // workspace, so they are released before the base class takes its turn.
        full.reset();
        limboDevice.reset();
        Workspace::TearDown();
    }

    // Makes the given rows the whole selection. Clearing first matters because a database keeps
    // its selection between calls, and a row left over from an earlier one would be moved along.
    static void select (AssetDB& db, std::initializer_list<int> indexes)
    {
        db.selectAll (false);
        for (auto i : indexes)
            db.setSelected (i, true);
    }

    // The move, copy and swap commands name their target by uid and not by position, so the tests
    // translate a slot number here. The result is used without a null check: the index must be a
    // valid row.
    static int uidAt (AssetDB& db, int index) { return db.getAssetInfo (index, AssetTypes::ANY)->uid; }

    // Reads the names out of the SysEx data itself, so a check sees the preset that a slot really
    // holds. For a bank the position in the list is the slot number, as in namesOf (bank)[20].
    static juce::StringArray namesOf (AssetDB& db)
    {
        juce::StringArray names;
        for (int i = 0; i < db.getNumItems(); ++i)
            names.add (nameOf (db.getAsset (i, AssetTypes::ANY)->getSysexData()));
        return names;
    }

    // Writes a first-generation preset with number 0 straight to disk, past the databases, so it
    // has to be there before the folder's database is opened.
    void writePreset (const juce::File& file, const juce::String& name)
    {
        const auto bytes = preset1 (0, name);
        EXPECT_TRUE (SafeFileWriter::write (file, bytes.data(), bytes.size()).wasOk()) << file.getFullPathName();
    }

    /** Every preset kept anywhere a command may put one: the banks, Limbo, the trash and the presets' place with the
        two devices in it, by name and bytes (number cleared). */
    std::map<juce::String, int> keptEverywhere (const std::vector<AssetDB*>& banks) const
    {
        auto kept = keptPresets (banks); // the banks, Limbo and the trash's files at their top
        // One recursive walk from the presets' place also reaches the stick and the full device,
        // since both are mounted beneath it.
        for (const auto& folder : { workspace.place (4), trash })
            for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*.syx"))
            {
                if (folder == trash && entry.getFile().getParentDirectory() == trash)
                    continue; // counted already
                juce::MemoryBlock block;
                entry.getFile().loadFileAsData (block);
                const auto* data = static_cast<const uint8_t*> (block.getData());
                auto bytes = std::vector<uint8_t> (data, data + block.getSize());
                const auto name = nameOf (bytes);
                // The number is cleared because a preset may take on a new one with its new place:
                // "A 1" moved out of slot 1 would otherwise have other bytes and look lost.
                AssetUtilities::getInstance()->setAssetNumberInSysex (0, bytes, false);
                // The key joins name and a hash of the bytes, so two presets that share a name but
                // differ in content stay apart. It has to match the keys from keptPresets(), or a
                // preset moved from a bank to a device would seem to vanish.
                ++kept[name + " #"
                       + juce::String::toHexString (
                           juce::MemoryBlock (bytes.data(), bytes.size()).toBase64Encoding().hashCode64())];
            }
        return kept;
    }

    std::unique_ptr<ScopedTmpfs> limboDevice, stick, full;
};

/** What one command did: the title of the message it showed, or the failure it returned. */
struct Said
{
    juce::String title, failure;
};
} // namespace

// Walks a table of commands. Every row gets a fresh scene, a count of the presets kept before, the
// command itself, and then three kinds of check: what was said, what the row's own check looks at,
// and whether each preset counted before can still be found. To add a command, add a row; the
// scene and the loss check come with it.
TEST_F (AssetDBDevices, EveryRiskyFileCommandLosesNothingAndSaysEveryFailure)
{
    // The databases a row may work on. The pointers keep them alive until the row ends, through
    // the reloads that are waited for after the command.
    struct Scene
    {
        AssetDB::Ptr bankA, bankB, presets, onStick, onFull;
    };
    struct Case
    {
        const char* command;
        // Fills Limbo just before the command, after the scene is built and counted, so that a
        // displaced preset has nowhere to go.
        bool limboFull;
        std::function<juce::Result (Scene&, ScriptedDialogs&)> run;
        const char* expectedTitle;          // the message it must show, or nullptr for none
        // Separate from the title because some commands report by a message and others by their
        // result: deleteFile() and renameAsset() are expected to fail without showing anything.
        bool expectedFailure;               // the command itself returns a failure
        std::function<void (Scene&)> check; // what must stand afterwards
    };
    const auto ok = juce::Result::ok();

    const Case cases[] = {
        // Limbo on a full device, the banks on another.
        { "move 3 presets over filled slots", true,
          [ok] (Scene& s, ScriptedDialogs&)
          {
              // Three presets aimed at slot 20 would displace what bank B holds there. With Limbo
              // full the displaced ones cannot be kept, so "B 20" has to stay where it is.
              select (*s.bankA, { 0, 1, 2 });
              s.bankB->moveAssets (s.bankA.get(), s.bankB.get(), uidAt (*s.bankB, 20), false, AssetDB::SELECTION_ORDER);
              return ok;
          },
          AssetDB::limboRefusedTitle, false, [] (Scene& s) { EXPECT_EQ (namesOf (*s.bankB)[20], "B 20"); } },
        { "copy over a filled slot", true,
          [ok] (Scene& s, ScriptedDialogs&)
          {
              select (*s.bankA, { 4 });
              s.bankB->copyAssets (s.bankA.get(), s.bankB.get(), uidAt (*s.bankB, 9), false, AssetDB::SELECTION_ORDER);
              return ok;
          },
          AssetDB::limboRefusedTitle, false, [] (Scene& s) { EXPECT_EQ (namesOf (*s.bankB)[9], "B 9"); } },
        { "insert pushing slot 127 off", true,
          [ok] (Scene& s, ScriptedDialogs&)
          {
              select (*s.bankA, { 4 });
              // The fourth argument asks for an insert: slot 3 and those after it shift down by
              // one, and the preset in slot 127, the last of 128, would fall off the end. A
              // refusal must leave both ends alone, so "B 127" and the source's "A 4" are checked.
              s.bankB->moveAssets (s.bankA.get(), s.bankB.get(), uidAt (*s.bankB, 3), true, AssetDB::SELECTION_ORDER);
              return ok;
          },
          AssetDB::limboRefusedTitle, false,
          [] (Scene& s)
          {
              EXPECT_EQ (namesOf (*s.bankB)[127], "B 127");
              EXPECT_EQ (namesOf (*s.bankA)[4], "A 4");
          } },
        { "import a bank", true,
          [ok] (Scene& s, ScriptedDialogs& dialogs)
          {
              // The chooser is answered with bank A's own file, so the import would replace bank
              // B's presets with another full set.
              dialogs.answerFiles ({ juce::File (s.bankA->bankFilePath) });
              s.bankB->importBank();
              return ok;
          },
          AssetDB::limboRefusedTitle, false, [] (Scene& s) { EXPECT_EQ (namesOf (*s.bankB)[0], "B 0"); } },
        { "delete a slot", true, [] (Scene& s, ScriptedDialogs&) { return s.bankB->deleteFile (5); }, nullptr, true,
          [] (Scene& s) { EXPECT_EQ (namesOf (*s.bankB)[5], "B 5"); } },
        { "restore an earlier state", true,
          [ok] (Scene& s, ScriptedDialogs&)
          {
              // This row depends on the preparation in the loop below, which is picked by
              // comparing the command's text. Change the text in both places or there is nothing
              // to undo.
              s.bankB->undo(); // back before the move of "A 7" into slot 7, made with room in Limbo
              return ok;
          },
          AssetDB::limboRefusedTitle, false, [] (Scene& s) { EXPECT_EQ (namesOf (*s.bankB)[7], "A 7"); } },

        // A second device with room: moves across devices go through the trash's copy.
        { "move a file from the stick", false,
          [ok] (Scene& s, ScriptedDialogs&)
          {
              s.onStick->selectAll (true);
              // A folder has no slots to aim at, so the target uid is -1. The file keeps its name
              // on arrival, and its source must be gone, or the move would have been a copy.
              s.presets->moveAssets (s.onStick.get(), s.presets.get(), -1, false, AssetDB::SELECTION_ORDER);
              return ok;
          },
          nullptr, false,
          [this] (Scene&)
          {
              EXPECT_TRUE (workspace.place (4).getChildFile ("Lead.syx").existsAsFile());
              EXPECT_FALSE (stick->folder.getChildFile ("Lead.syx").exists());
          } },
        { "move bank slots onto the stick", false,
          [ok] (Scene& s, ScriptedDialogs&)
          {
              select (*s.bankA, { 1, 2 });
              s.onStick->moveAssets (s.bankA.get(), s.onStick.get(), -1, false, AssetDB::SELECTION_ORDER);
              return ok;
          },
          nullptr, false,
          [this] (Scene& s)
          {
              // A slot that becomes a file is named after its preset, and the vacated slot then
              // reads "(EMPTY)".
              EXPECT_TRUE (stick->folder.getChildFile ("A 1.syx").existsAsFile());
              EXPECT_EQ (namesOf (*s.bankA)[1], "(EMPTY)");
          } },
        { "swap a file on the stick with a bank slot", false,
          [ok] (Scene& s, ScriptedDialogs&)
          {
              s.onStick->selectAll (true);
              s.bankA->swapAssets (s.onStick.get(), s.bankA.get(), uidAt (*s.bankA, 6), false,
                                   AssetDB::SELECTION_ORDER);
              return ok;
          },
          nullptr, false,
          [this] (Scene& s)
          {
              // Both directions are checked, since a swap that did half its work would still leave
              // one side looking right.
              EXPECT_EQ (namesOf (*s.bankA)[6], "Stick Lead");
              EXPECT_TRUE (stick->folder.getChildFile ("A 6.syx").existsAsFile());
          } },

        // A full destination device.
        { "move a file onto the full device", false,
          [ok] (Scene& s, ScriptedDialogs&)
          {
              s.onStick->selectAll (true);
              s.onFull->moveAssets (s.onStick.get(), s.onFull.get(), -1, false, AssetDB::SELECTION_ORDER);
              return ok;
          },
          AssetDB::notArrivedTitle, false,
          [this] (Scene&) { EXPECT_TRUE (stick->folder.getChildFile ("Lead.syx").existsAsFile()); } },
        { "copy a file onto the full device", false,
          [ok] (Scene& s, ScriptedDialogs&)
          {
              s.onStick->selectAll (true);
              s.onFull->copyAssets (s.onStick.get(), s.onFull.get(), -1, false, AssetDB::SELECTION_ORDER);
              // The source of a copy is not touched, so there is nothing special to check here
              // beyond the message and the general search for lost presets.
              return ok;
          },
          AssetDB::notArrivedTitle, false, [] (Scene&) {} },
        { "move bank slots onto the full device", false,
          [ok] (Scene& s, ScriptedDialogs&)
          {
              select (*s.bankA, { 1, 2 });
              s.onFull->moveAssets (s.bankA.get(), s.onFull.get(), -1, false, AssetDB::SELECTION_ORDER);
              // The slot may be emptied only once its preset has arrived, so "A 1" must still be
              // in the bank.
              return ok;
          },
          AssetDB::notArrivedTitle, false, [] (Scene& s) { EXPECT_EQ (namesOf (*s.bankA)[1], "A 1"); } },
        { "swap a file on the full device with a bank slot", false,
          [ok] (Scene& s, ScriptedDialogs&)
          {
              s.onFull->selectAll (true);
              s.bankA->swapAssets (s.onFull.get(), s.bankA.get(), uidAt (*s.bankA, 6), false, AssetDB::SELECTION_ORDER);
              return ok;
          },
          AssetDB::notArrivedTitle, false, [] (Scene& s) { EXPECT_EQ (namesOf (*s.bankA)[6], "A 6"); } },
        { "rename a preset on the full device", false,
          [] (Scene& s, ScriptedDialogs&) { return s.onFull->renameAsset (0, "Renamed"); }, nullptr, true,
          [this] (Scene&)
          {
              juce::MemoryBlock block;
              // Reads the file from disk and not through the database, which could show a new name
              // although the write had failed.
              full->folder.getChildFile ("Old.syx").loadFileAsData (block);
              const auto* data = static_cast<const uint8_t*> (block.getData());
              EXPECT_EQ (nameOf (std::vector<uint8_t> (data, data + block.getSize())), "Full Old");
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.command);
        // Made anew for each row so that messages of one row are not counted in the next, and
        // declared before the scene so that it outlives the databases.
        ScriptedDialogsScope scripted;

        // A fresh scene: two banks on the main disk, a preset on each device, Limbo and the trash empty.
        limboDevice->makeRoom();
        limboDevice->clear();
        stick->clear();
        full->makeRoom();
        full->clear();
        trash.deleteRecursively();
        // Not recursive on purpose: the mount points of the two devices are folders in this place
        // and have to stay.
        for (const auto& f : workspace.place (4).findChildFiles (juce::File::findFiles, false, "*"))
            f.deleteFile();
        writePreset (stick->folder.getChildFile ("Lead.syx"), "Stick Lead");
        writePreset (full->folder.getChildFile ("Old.syx"), "Full Old");
        // Filled only after "Old.syx" is written, as there would be no room for it otherwise.
        full->fill();

        Scene s { openBank ("dev-a.syx", bankNames ("A")), openBank ("dev-b.syx", bankNames ("B")),
                  openFolder (workspace.place (4)), openFolder (stick->folder), openFolder (full->folder) };
        ASSERT_EQ (s.onStick->getNumItems(), 1);
        ASSERT_EQ (s.onFull->getNumItems(), 1);
        if (juce::String (c.command) == "restore an earlier state")
        {
            select (*s.bankA, { 7 });
            // Limbo still has room at this point, so the move succeeds and leaves bank B a state
            // to go back to.
            s.bankB->moveAssets (s.bankA.get(), s.bankB.get(), uidAt (*s.bankB, 7), false, AssetDB::SELECTION_ORDER);
            ASSERT_EQ (namesOf (*s.bankB)[7], "A 7");
            limboDevice->clear(); // "B 7" lives in the state to restore only
            // Restoring would take "A 7", kept nowhere else, out of the bank, and Limbo cannot take it.
        }
        // Counted before Limbo is filled, so that whatever takes up the space is not part of the
        // comparison.
        const auto before = keptEverywhere ({ s.bankA.get(), s.bankB.get() });
        if (c.limboFull)
            limboDevice->fill();

        if (c.expectedTitle != nullptr)
            scripted.dialogs.answer (0);
        const auto result = c.run (s, scripted.dialogs);
        // Runs what the command left on the message queue, so that a message shown later is also
        // in the list read below.
        MessageLoop::runPosted();

        // Said: the message expected (and no other), or the failure returned.
        juce::StringArray titles;
        // A file chooser is a question the command asks, as in the import row, and not a report of
        // failure, so it is left out.
        for (const auto& shown : scripted.dialogs.getShown())
            if (shown.kind != "chooser")
                titles.add (shown.title);
        if (c.expectedTitle != nullptr)
            EXPECT_EQ (titles, juce::StringArray (c.expectedTitle));
        else
            EXPECT_TRUE (titles.isEmpty()) << titles.joinIntoString (", ");
        EXPECT_EQ (result.failed(), c.expectedFailure) << result.getErrorMessage();
        c.check (s);

        // Nothing lost: every preset kept before is still kept somewhere.
        limboDevice->makeRoom();
        // Lets the folder databases finish reading the changed folders before the files are
        // counted and the next row clears them.
        for (auto* db : { s.presets.get(), s.onStick.get(), s.onFull.get() })
            waitForReload (*db);
        const auto after = keptEverywhere ({ s.bankA.get(), s.bankB.get() });
        int lost = 0;
        for (const auto& [name, count] : before)
            if (after.count (name) == 0)
            {
                ++lost;
                ADD_FAILURE() << name << " lost";
            }
        std::cout << "[ row ] " << c.command << ": "
                  << (titles.isEmpty() ? (result.failed() ? "returned \"" + result.getErrorMessage() + "\""
                                                          : juce::String ("done, nothing to say"))
                                       : "said \"" + titles.joinIntoString (", ") + "\"")
                  << "; " << (int) before.size() << " presets before, " << lost << " lost" << std::endl;
    }
}
