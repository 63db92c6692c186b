// The transfer commands: which job of the unit's transfer host each command starts, with which banks and database,
// as the connection manager hands the host out (a recording host on loopback ports); restores that send just the
// item, and bank items that cannot be opened sending nothing.

#include "AssetManager/views/XMLFunctionMapper.h"
#include "AssetManager/views/XMLFunctions.h"

#include "AssetManager/database/AssetDBFixtures.h"
#include "AssetManager/views/AssetListFixtures.h"
#include "core/ProfileManager.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiDeviceManager.h"
#include "midi/MidiManager.h"
#include "midi/QorFxMidiProtocol2Host.h"
#include "midi/QorFxMidiProtocolHost.h"
#include "presets/SyncBanksDialog.h"
#include "support/NullProtocol.h"
#include "support/ScriptedDialogs.h"
#include "support/StubProtocolHost.h"

#include <gtest/gtest.h>

namespace
{
// Keeps the length of each multi-part transfer and drops its bytes. The number of entries tells
// how many transfers were started.
struct RecordingProtocol final : NullProtocol
{
    std::vector<int> multiPartLengths;
    void sendMultiPartSysEx (const uint8_t*, int length, int) override { multiPartLengths.push_back (length); }
};

// Turns a flag array into text by position, so 1,0,1 means the first and third bank.
juce::String flagsText (const juce::Array<int>& flags)
{
    juce::StringArray parts;
    for (auto f : flags)
        parts.add (juce::String (f));
    return parts.joinIntoString (",");
}

// A null database is written as "cache", any other by its file name. That lets the expected
// strings tell a transfer of the unit's own cache from one of an opened file.
juce::String dbText (AssetDB* db)
{
    return db == nullptr ? "cache" : juce::File (db->dbPath).getFileName();
}

// Notes each transfer request as a line of text and moves no data. The log belongs to the fixture
// and is held by reference, so hosts created one after another write to the same list, and none of
// them may outlive it.
struct RecordingHost final : StubProtocolHost
{
    RecordingHost (iQorFxMidiProtocol* handedOut, juce::StringArray& log)
      : StubProtocolHost (handedOut),
        calls (log)
    {
    }
    juce::StringArray& calls;

    void downloadAllBanks() override { calls.add ("downloadAllBanks"); }
    void downloadSelectedBanksFromHardware (const juce::Array<int>& f) override
    {
        calls.add ("downloadBanks " + flagsText (f));
    }
    void uploadSelectedBanksToHardware (const juce::Array<int>& f) override
    {
        calls.add ("uploadBanks " + flagsText (f));
    }
    void uploadQorFxBankToHardware (int bank, AssetDB* db) override
    {
        calls.add ("uploadBank " + juce::String (bank) + " " + dbText (db));
    }
    void uploadSelectedPresetsToHardware (int bank, AssetDB* db) override
    {
        calls.add ("uploadPresets " + juce::String (bank) + " " + dbText (db));
    }
    void downloadSelectedPresetsFromHardware (int bank, AssetDB* db) override
    {
        calls.add ("downloadPresets " + juce::String (bank) + " " + dbText (db));
    }
    void downloadBankFromHardware (int bank, AssetDB* db) override
    {
        calls.add ("downloadBank " + juce::String (bank) + " " + dbText (db));
    }
    void uploadSelectedCabsToHardware() override { calls.add ("uploadCabs"); }
    void uploadCabBankToHardware() override { calls.add ("uploadCabBank"); }
    void auditionCab (const uint8_t*, int index, bool, int) override
    {
        // Notes the index alone; the image and the other parameters are left out of the record.
        calls.add ("auditionCab " + juce::String (index));
    }
    void stopAllMidiTransfers() override { calls.add ("stop"); }
};

// Connects the MIDI manager to loopback ports and has it create recording hosts, so a command
// travels the usual way up to the host and stops there. The manager and the mapper are singletons
// that outlive the fixture, while ports, protocol and calls die with it; TearDown therefore has to
// cut the connections first. The backend is declared before ports, which refers to it, and so is
// destroyed after it.
struct AssetTransferCommand : AssetDBFixtures::Workspace
{
    ScriptedDialogsScope scripted;
    ScriptedDialogs& dialogs = scripted.dialogs;
    XMLFunctionMapper& commands = *XMLFunctionMapper::getInstance();
    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& device = backend.addDevice ("Unit");
    MidiDeviceManager ports { backend };
    MidiManager* midi = MidiManager::getInstance();
    RecordingProtocol protocol;
    juce::StringArray calls;
    // Read when the fixture is constructed, before SetUp overwrites the global.
    int savedAutoConnect = gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT;

    void SetUp() override
    {
        ProfileManager::getInstance();
        AssetDBFixtures::Workspace::SetUp();
        // Automatic connection and polling are switched off before the manager gets its ports,
        // leaving the connection to the calls below.
        gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT = 0;
        midi->pollingEnabled = false;
        ports.setMidiInputEnabled ("Unit", true, 1);
        ports.setMidiOutputEnabled ("Unit", true, 1);
        // Installed before setDevices, so that the hosts created for these ports are already
        // recording ones. The lambda captures the fixture, and each host gets the same protocol
        // and the same log.
        midi->setHostFactory (
            [this] (int generation, MidiDeviceManager&, MidiLogger*)
            {
                auto host = std::make_unique<RecordingHost> (&protocol, calls);
                // The host takes the generation it was asked for, so one factory serves the tests
                // of both.
                host->model = generation;
                return std::unique_ptr<iQorFxMidiProtocolHost> (std::move (host));
            });
        // Comes last: the ports are enabled and the factory is in place by the time the manager
        // sees them.
        midi->setDevices (&ports);
    }

    // Undoes SetUp while the fixture's members still exist: the transfers end, the manager lets go
    // of ports, and the factory that captured this is replaced. Messages still in the queue are
    // then run, so none of them arrives after the fixture is gone.
    void TearDown() override
    {
        midi->shutDown();
        midi->setDevices (nullptr);
        midi->setHostFactory ({}); // the hosts of the model's generation
        MessageLoop::runPosted();
        gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT = savedAutoConnect;
        AssetDBFixtures::Workspace::TearDown();
    }

    /** Runs a command the way the dispatcher does; returns the calls it made on the host. */
    juce::StringArray run (int id, const juce::String& arguments, iDBHost* host)
    {
        // Emptied first, so the returned list holds this command's calls alone.
        calls.clear();
        juce::String result;
        bool silent = false;
        EXPECT_TRUE (commands.runAssetCommand (id, arguments, host, nullptr, result, silent));
        // A command that the user cancels or that sends nothing also reports OK. The tests
        // therefore judge it by the recorded calls and the dialogs shown, not by this result.
        EXPECT_EQ (result, "OK");
        return calls;
    }

    // Expects the write to succeed, so a missing file shows up here and not as an empty folder
    // later.
    juce::File writeFile (const juce::File& file, const std::vector<uint8_t>& bytes)
    {
        EXPECT_TRUE (SafeFileWriter::write (file, bytes.data(), bytes.size()).wasOk());
        return file;
    }
};
} // namespace

TEST_F (AssetTransferCommand, BankMasksChooseTheBanks)
{
    auto bankC = AssetManager::getInstance()->getQorFxBankDB (2);
    // The mask is read bit by bit with bank A lowest: 5 is binary 101 and gives 1,0,1. With -1 all
    // bits are set, 0 still makes the call but with no bank chosen, and blanks around the number
    // do not matter.
    const std::pair<const char*, const char*> cases[] = { { "5", "downloadBanks 1,0,1" },
                                                          { "-1", "downloadBanks 1,1,1" },
                                                          { "0", "downloadBanks 0,0,0" },
                                                          { " 2 ", "downloadBanks 0,1,0" } };
    for (const auto& [mask, expected] : cases)
        EXPECT_EQ (run (20, mask, bankC.get()).joinIntoString ("|"), expected) << mask;
    // Uploads read the mask the same way: 6 is binary 110, which leaves out bank A.
    EXPECT_EQ (run (27, "6", bankC.get()).joinIntoString ("|"), "uploadBanks 0,1,1");

    // No mask: the selected nodes of the unit's banks say which.
    auto tree =
        juce::parseXML ("<NODE name='QorFx'><NODE name='A' function='QORFX_BANKA'/>"
                        "<NODE name='B' function='QORFX_BANKB'/><NODE name='C' function='QORFX_BANKC'/></NODE>");
    auto nodes = AssetManager::getInstance()->getDatabaseForXML (tree.get());
    ASSERT_EQ (nodes->getNumItems(), 3);
    // Clears the selection first, so that exactly nodes 1 and 2, banks B and C, are chosen.
    nodes->selectAll (false);
    nodes->setSelected (1, true);
    nodes->setSelected (2, true);
    EXPECT_EQ (run (27, "", nodes.get()).joinIntoString ("|"), "uploadBanks 0,1,1");
    EXPECT_EQ (run (23, "", nodes.get()).joinIntoString ("|"), "downloadBanks 0,1,1");
    // With a unit bank as the host the bank number comes from the database itself, 2 for C, and
    // the job is given a null database, written as "cache".
    EXPECT_EQ (run (22, "", bankC.get()).joinIntoString ("|"), "downloadBank 2 cache");
    EXPECT_EQ (run (72, "", bankC.get()).joinIntoString ("|"), "stop");
    nodes->forgetRootNode();
}

TEST_F (AssetTransferCommand, SyncMasksFollowTheArgumentOrTheBank)
{
    // Bit values 1, 2 and 4 stand for banks A, B and C, and 8 for the backups. Bank C without an
    // argument gives 4 + 8 = 12, and the argument 3 gives 1 + 2 + 8 = 11 whatever the bank. The
    // mask -1 already has the backup bit and stays as it is. A bank file belongs to no unit bank
    // and gets the same 1 + 8 = 9 as bank A.
    auto bankC = AssetManager::getInstance()->getQorFxBankDB (2);
    auto bankFile = openBank ("Set.syx", AssetDBFixtures::bankNames ("S"));
    EXPECT_EQ (XMLFunctionMapper::syncMaskFor ("", bankC.get()), 12);
    EXPECT_EQ (XMLFunctionMapper::syncMaskFor ("3", bankC.get()), 11);
    EXPECT_EQ (XMLFunctionMapper::syncMaskFor ("-1", bankC.get()), -1);
    EXPECT_EQ (XMLFunctionMapper::syncMaskFor ("", bankFile.get()), 9);
    EXPECT_EQ (XMLFunctionMapper::syncMaskFor ("", AssetManager::getInstance()->getQorFxBankDB (0).get()), 9);
}

TEST_F (AssetTransferCommand, ASyncRequestIsRecordedWithTheMaskItStartsWith)
{
    auto bankC = AssetManager::getInstance()->getQorFxBankDB (2);

    // Asked: the bank choice shows C and the backups preselected; cancelled, nothing is sent.
    int preselected = -1;
    // Stands in for the user: reads the selection from the open dialog, then returns 0, the result
    // of a cancelled one. Any other dialog would leave preselected at -1 and fail the check.
    dialogs.answerModal (
        [&preselected] (juce::Component& content)
        {
            if (auto* choice = dynamic_cast<SyncBanksDialog*> (&content))
                preselected = choice->getSelection();
            return 0;
        });
    AssetListFixtures::TestView view;
    calls.clear();
    commands.launchSyncAndBackup (bankC.get(), {}, false, &view);
    EXPECT_EQ (preselected, 12);
    EXPECT_TRUE (calls.isEmpty());
    // The request is on record although the choice was cancelled, with the mask that was offered.
    const auto& request = commands.getLastSyncRequest();
    EXPECT_EQ (request.command, XMLFunctions::LAUNCH_SYNC_AND_BACKUP);
    EXPECT_EQ (request.databasePath, bankC->dbPath);
    EXPECT_EQ (request.editMode, (int) AssetDB::UNIT_BANK_CACHE);
    EXPECT_EQ (request.bankIndex, 2);
    EXPECT_EQ (request.arguments, "");
    EXPECT_EQ (request.mask, 12);
    EXPECT_EQ (request.view.getComponent(), &view);

    // Silent, with banks A and B: it runs at once with them and the backups; the run is aborted at its progress
    // window. The next request replaces the record.
    bool asked = true;
    // Since asked starts as true, the test passes only if a modal component appears and is not the
    // bank choice; no window at all would fail too.
    dialogs.answerModal (
        [&asked] (juce::Component& content)
        {
            asked = dynamic_cast<SyncBanksDialog*> (&content) != nullptr;
            return 0;
        });
    dialogs.answer (1); // "Sync And Backup Canceled!"
    auto bankFile = openBank ("Set.syx", AssetDBFixtures::bankNames ("S"));
    juce::String result;
    bool silent = false;
    // Called directly and not through run(), which also expects the result to be OK.
    EXPECT_TRUE (commands.runAssetCommand (XMLFunctions::LAUNCH_SYNC_AND_BACKUP_SILENT, "3", bankFile.get(), nullptr,
                                           result, silent));
    EXPECT_FALSE (asked) << "a silent sync goes straight to its progress window";
    const auto& ran = commands.getLastSyncRequest();
    EXPECT_EQ (ran.command, XMLFunctions::LAUNCH_SYNC_AND_BACKUP_SILENT);
    EXPECT_EQ (ran.databasePath, bankFile->dbPath);
    EXPECT_EQ (ran.editMode, (int) AssetDB::BANK_FILE);
    // A bank file has no bank number in the unit, which is recorded as -1.
    EXPECT_EQ (ran.bankIndex, -1);
    EXPECT_EQ (ran.arguments, "3");
    EXPECT_EQ (ran.mask, 11);
    // The command was given no view, so the record must not keep the view of the request before.
    EXPECT_EQ (ran.view.getComponent(), nullptr);
}

TEST_F (AssetTransferCommand, ABankItemThatCannotBeOpenedSendsNothingAndSaysSo)
{
    const auto folder = workspace.place (3);
    const auto bankFile = writeBankFile ("Gone.syx", AssetDBFixtures::bankNames ("G"));
    auto db = openFolder (folder);
    // Both assertions guard the test's premise: the folder holds a single item, and it was
    // recognised as a bank.
    ASSERT_EQ (db->getNumItems(), 1);
    ASSERT_EQ (db->getAssetInfo (0, AssetTypes::ANY)->assetType, AssetTypes::BANK);
    db->setSelected (0, true);
    // Deleted after the folder was read, so the item is still listed and selected while its file
    // is gone.
    ASSERT_TRUE (bankFile.deleteFile());

    // Acknowledges the message that nothing was sent.
    dialogs.answer (1);
    EXPECT_TRUE (run (32, "", db.get()).isEmpty()) << "no upload of the unit's cache in its place";
    ASSERT_FALSE (dialogs.getShown().empty());
    EXPECT_EQ (dialogs.getShown().back().title, "Nothing was sent");

    // An item that can be opened goes as itself.
    writeBankFile ("Gone.syx", AssetDBFixtures::bankNames ("G"));
    // The same database is used without reading the folder again, so the file is opened when the
    // command runs. It has no bank number in the unit, hence the -1, and the file name shows that
    // the item itself was passed on.
    EXPECT_EQ (run (32, "", db.get()).joinIntoString ("|"), "uploadPresets -1 Gone.syx");
    EXPECT_EQ (run (24, "", db.get()).joinIntoString ("|"), "downloadPresets -1 Gone.syx");
}

TEST_F (AssetTransferCommand, ARestoreSendsTheBackupsOwnBytesAndOnlyToItsGeneration)
{
    // Set before the folder is read and the items are checked: the restore compares a backup's
    // product with the unit's generation.
    gQOR_FX_MODEL_NUM = 3;
    const auto folder = workspace.place (9);
    writeFile (folder.getChildFile ("SYSTEM_BACKUP_short.syx"),
               AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::PRESET2, 0, "Sys"));
    auto db = openFolder (folder);
    ASSERT_EQ (db->getNumItems(), 1);
    auto* info = db->getAssetInfo (0, AssetTypes::ANY);
    // The file holds a single blank preset; changing the type in the listing makes the command
    // treat it as a system backup that is too short.
    info->assetType = AssetTypes::SYSTEM; // a damaged backup: shorter than a system bank
    info->product = 3;
    db->setSelected (0, true);

    dialogs.answer (1); // "Restore System Backup..." OK
    run (29, "", db.get());
    // Checked first, because the next line reads element 0.
    ASSERT_EQ (protocol.multiPartLengths.size(), 1u);
    EXPECT_EQ (protocol.multiPartLengths[0], 6487) << "never more than the item holds";

    info->product = 1; // a first-generation backup never reaches a second-generation unit
    // Two answers, for the question whether to restore and for the message that nothing was sent.
    dialogs.answer (1);
    dialogs.answer (1);
    run (29, "", db.get());
    // Still the one transfer from the first restore, as the protocol's list is not cleared between
    // runs.
    EXPECT_EQ (protocol.multiPartLengths.size(), 1u);
    EXPECT_EQ (dialogs.getShown().back().title, "Nothing was sent");

    dialogs.answer (0); // cancelled: nothing
    // Restores the matching product, so that the cancelled question is the one thing left that can
    // stop the transfer.
    info->product = 3;
    run (29, "", db.get());
    EXPECT_EQ (protocol.multiPartLengths.size(), 1u);
}

TEST_F (AssetTransferCommand, SendCabToSlotSendsTheSlotItFilledInBothGenerations)
{
    for (const auto model : { 1, 3 })
    {
        SCOPED_TRACE (model);
        gQOR_FX_MODEL_NUM = model;
        // The caches are loaded anew after the change of generation. Loading finishes later
        // through the message loop, so the test has to wait before it touches the cab database.
        AssetManager::getInstance()->reloadDefaultDBs (true);
        ASSERT_TRUE (MessageLoop::runUntil ([] { return AssetManager::getInstance()->areCacheDBsLoaded(); },
                                            MessageLoop::unitCachesLimitMs));
        // A folder for each generation keeps the other one's file out of the listing, which must
        // hold exactly one item.
        const auto folder = workspace.place (6).getChildFile ("gen" + juce::String (model));
        folder.createDirectory();
        const auto kind = model == 3 ? SysexTypes::CAB2 : SysexTypes::CAB;
        auto image = AssetUtilities::getInstance()->createEmptyAsset (kind, 0, "MyCab");
        // The remainder by 100 keeps each byte below 128, as SysEx data bytes must be: byte 40
        // becomes 40 and byte 399 becomes 99.
        for (size_t i = 40; i < 400; ++i)
            image[i] = (uint8_t) (i % 100); // content that no blank slot has
        if (model == 3)
            image = AssetUtilities::getInstance()->createEmptyAsset (kind, 0, "MyCab");
        writeFile (folder.getChildFile ("MyCab.syx"), image);
        auto db = openFolder (folder);
        ASSERT_EQ (db->getNumItems(), 1);
        db->setSelected (0, true);

        auto cabs = AssetManager::getInstance()->getQorFxCabDB();
        EXPECT_EQ (run (97, "5", db.get()).joinIntoString ("|"), "uploadCabs");
        // The command leaves the slot it filled selected, and the upload sends the selected cabs.
        // Comparing that slot with the file shows that the right one would be sent.
        const auto* selection = cabs->getCurrentlySelectedIndexes();
        ASSERT_EQ (selection->size(), 1);
        const auto* sent = cabs->getAsset (selection->getFirst(), AssetTypes::ANY);
        auto sentBytes = sent->getSysexData();
        auto original = image;
        // The slot's image carries its own asset number, which differs from the file's. Setting
        // both to 0 leaves the content to be compared.
        AssetUtilities::getInstance()->setAssetNumberInSysex (0, sentBytes, false);
        AssetUtilities::getInstance()->setAssetNumberInSysex (0, original, false);
        EXPECT_EQ (sentBytes, original) << "the selected slot is the one the copy filled";

        juce::String result;
        bool silent = false;
        // Calls the command without run(), which does not hand back the silent flag, so the log
        // has to be cleared here.
        calls.clear();
        commands.runAssetCommand (97, "0", db.get(), nullptr, result, silent);
        EXPECT_TRUE (silent) << "slot 0 auditions and writes no log line";
        EXPECT_EQ (calls.joinIntoString ("|"), "auditionCab -1");
    }
}

TEST_F (AssetTransferCommand, UploadingAUnitBankAsksFirstAndSaysHowManySlotsAreLeftOut)
{
    auto bankC = AssetManager::getInstance()->getQorFxBankDB (2);
    // The bank's slots arrive through the message loop; the slot checks below need all 128 of
    // them.
    ASSERT_TRUE (
        MessageLoop::runUntil ([&bankC] { return bankC->getNumItems() == 128; }, MessageLoop::unitCachesLimitMs));
    ASSERT_TRUE (bankC->isUnreadUnitSlot (0));

    // Never read from the unit: nothing to send, and the user is told.
    dialogs.answer (1);
    EXPECT_TRUE (run (29, "", bankC.get()).isEmpty());
    // One dialog means that the message came without an upload question before it.
    ASSERT_EQ (dialogs.getShown().size(), 1u);
    EXPECT_EQ (dialogs.getShown()[0].title, "Nothing was sent");
    EXPECT_TRUE (dialogs.getShown()[0].message.contains ("Bank C was never read")) << dialogs.getShown()[0].message;

    for (int slot : { 3, 4 })
    {
        // Slot numbers run on across the banks at 128 each, so bank C begins at 2 * 128 = 256 and
        // slot 3 is number 259. Giving two slots data makes them count as read and leaves 128 - 2
        // = 126 for the message below.
        const auto preset = AssetDBFixtures::preset1 (256 + slot, "Read " + juce::String (slot));
        bankC->getAsset (slot, AssetTypes::ANY)->setSysexData (preset.data(), (int) preset.size(), true, false);
    }
    ASSERT_FALSE (bankC->isUnreadUnitSlot (3));

    // (answer, command) -> what the host is asked
    const std::tuple<int, int, const char*> cases[] = {
        { 0, 29, "" },                   // Upload This Bank, cancelled
        { 1, 29, "uploadBank 2 cache" }, // Upload This Bank
        { 1, 2, "uploadBank 2 cache" },  // Save on a unit bank
    };
    for (const auto& [answer, command, expected] : cases)
    {
        SCOPED_TRACE (juce::String (command) + " answered " + juce::String (answer));
        // Dialogs add up over the cases, so the count before the command is needed to prove that
        // it asked exactly once.
        const auto shownBefore = dialogs.getShown().size();
        dialogs.answer (answer);
        EXPECT_EQ (run (command, "", bankC.get()).joinIntoString ("|"), expected);
        ASSERT_EQ (dialogs.getShown().size(), shownBefore + 1);
        // The question is checked in the cancelled case as well: the user must learn of the
        // omitted slots before deciding.
        const auto& question = dialogs.getShown().back();
        EXPECT_EQ (question.kind, "okCancel");
        EXPECT_EQ (question.title, XMLFunctionMapper::uploadBankTitle);
        EXPECT_TRUE (question.message.contains ("overwrite bank C")) << question.message;
        EXPECT_TRUE (question.message.contains ("126 slots were never read from the unit and are left out"))
            << question.message;
    }
}
