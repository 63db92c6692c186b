// The transfer commands against the virtual unit on loopback ports, through the connection manager as the editor
// finds its unit: a bank mask downloads exactly the banks it names, and a bank file sent to bank B lands there.

#include "AssetManager/views/XMLFunctionMapper.h"

#include "../../midi/SecondGenerationHost.h"
#include "core/ProfileManager.h"
#include "framework/SafeFileWriter.h"
#include "midi/Protocol2Frame.h"
#include "support/ManagedUnit.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace
{
// Sets up one unit connection, one set of scripted dialogs and the shared command table for each
// test. A test fills the unit or writes a file, queues the dialog answers, starts a command with
// run() and then pumps the message loop until the unit or the cache shows the outcome.
struct AssetTransferCommandUnit : testing::Test
{
    ManagedUnit connection;
    // Refers into connection, so it has to stay declared after it: members are initialised in
    // order of declaration.
    VirtualUnit& unit = connection.unit;
    ScriptedDialogsScope scripted;
    XMLFunctionMapper& commands = *XMLFunctionMapper::getInstance();

    void SetUp() override
    {
        ProfileManager::getInstance();
        gQOR_FX_MIDI_RESPONSE_TIMEOUT = SecondGenerationHost::replyTimeoutMs;
        // The tests read the bank caches straight away, so loading must be over first. A failed
        // assertion here makes gtest skip the test body.
        ASSERT_TRUE (MessageLoop::runUntil ([] { return AssetManager::getInstance()->areCacheDBsLoaded(); },
                                            MessageLoop::unitCachesLimitMs));
    }

    static std::vector<uint8_t> preset (int number, const juce::String& name)
    {
        return AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::PRESET2, number, name);
    }

    // Trailing white space is cut, so a name compares equal to the short text it was made from
    // even when it is stored padded.
    static juce::String nameOf (const std::vector<uint8_t>& bytes)
    {
        return AssetUtilities::getInstance()->getAssetNameFromSysex (bytes).trimEnd();
    }

    // Gives null when the host found is of another class, so callers check it before use.
    QorFxMidiProtocol2Host* host() const
    {
        return dynamic_cast<QorFxMidiProtocol2Host*> (connection.midi->getQorFxMIDIThreadHostForDevice (-1, -1));
    }

    // Only starts a transfer: true means the command was taken, not that the data has arrived, so
    // each test waits for its own result. The assertion leaves this helper alone, and the calling
    // test runs on after a failure here.
    void run (int id, const juce::String& arguments, iDBHost* on)
    {
        juce::String result;
        bool silent = false;
        ASSERT_TRUE (commands.runAssetCommand (id, arguments, on, nullptr, result, silent));
    }
};
} // namespace

TEST_F (AssetTransferCommandUnit, DownloadBankFiveFillsTheCachesOfBanksAAndCExactly)
{
    // Each preset gets a name of its own, so one stored in the wrong place shows up. Bank 2, slot
    // 5 becomes preset 2 * 128 + 5 = 261, named "C 5".
    for (int bank = 0; bank < 3; ++bank)
        for (int slot = 0; slot < 128; ++slot)
            unit.setPresetImage (bank * 128 + slot,
                                 preset (bank * 128 + slot, juce::String::charToString ((juce::juce_wchar) ('A' + bank))
                                                                + " " + juce::String (slot)));
    auto* manager = AssetManager::getInstance();
    // Taken before the command runs, as the reference for a bank that must stay untouched.
    const auto bankBBefore = manager->getQorFxBankDB (1)->getAsset (7, AssetTypes::ANY)->getSysexData();

    // The argument is a bit mask with one bit per bank: 5 is binary 101, so bits 0 and 2 ask for
    // banks A and C.
    run (20, "5", manager->getQorFxBankDB (0).get());
    auto* unitHost = host();
    ASSERT_NE (unitHost, nullptr);
    // Both conditions are needed: no presets left to count and none still being received.
    // Comparing earlier could meet a half-filled cache.
    ASSERT_TRUE (MessageLoop::runUntil (
        [unitHost] { return unitHost->getDownloadTotal() == 0 && ! unitHost->isDownloadingPreset(); }, 200000));

    for (const auto bank : { 0, 2 })
    {
        auto cache = manager->getQorFxBankDB (bank);
        // Compares the whole image and not just the name, so damaged contents fail as well.
        for (int slot = 0; slot < 128; ++slot)
            EXPECT_EQ (cache->getAsset (slot, AssetTypes::ANY)->getSysexData(), unit.getPresetImage (bank * 128 + slot))
                << bank << " " << slot;
    }
    EXPECT_EQ (manager->getQorFxBankDB (1)->getAsset (7, AssetTypes::ANY)->getSysexData(), bankBBefore)
        << "bank B is not in the mask";
}

TEST_F (AssetTransferCommandUnit, ABankFileSentToBankBLandsThere)
{
    std::vector<uint8_t> image;
    // Joins 128 complete preset messages end to end. They carry the numbers 0 to 127, which are
    // bank A's places, so it is the send that has to move them to bank B.
    for (int slot = 0; slot < 128; ++slot)
    {
        const auto one = preset (slot, "F " + juce::String (slot));
        image.insert (image.end(), one.begin(), one.end());
    }
    const auto file = connection.dataHome.workspace.place (3).getChildFile ("Gig.syx");
    ASSERT_TRUE (SafeFileWriter::write (file, image.data(), image.size()).wasOk());
    AssetDB::Ptr bankFile = new AssetDB (file.getFullPathName());
    // Checked right after construction, without a wait: the file has to be recognised as a bank
    // and split into its presets by then.
    ASSERT_EQ (bankFile->editMode, AssetDB::BANK_FILE);
    ASSERT_EQ (bankFile->getNumItems(), 128);

    // Queued before the command starts, because the command itself opens the dialog that needs the
    // answer.
    scripted.dialogs.answerModal ([] (juce::Component&) { return 2; }); // bank B
    run (29, {}, bankFile.get());
    // Waits for the last place of bank B, 128 + 127 = 255. This counts on the presets going out in
    // slot order, so that the other 127 have landed once this one has.
    ASSERT_TRUE (
        MessageLoop::runUntil ([this] { return nameOf (unit.getPresetImage (128 + 127)) == "F 127"; }, 200000));
    for (int slot = 0; slot < 128; ++slot)
        EXPECT_EQ (nameOf (unit.getPresetImage (128 + slot)), "F " + juce::String (slot)) << slot;
    // A send that ignored the chosen bank would have put "F 0" here, since the file's first preset
    // carries number 0.
    EXPECT_NE (nameOf (unit.getPresetImage (0)), "F 0") << "bank A is left alone";
}

TEST_F (AssetTransferCommandUnit, ARestoreTheUnitRefusesStopsAtTheRefusedPresetAndIsReportedAsFailed)
{
    // A system backup is the unit's system bank: 128 presets, each answered by the unit at its end. The unit
    // refuses the first: nothing more of the backup may reach it, and the editor must not show a complete send.
    const auto backup = AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::BANK2, 3, {});
    ASSERT_EQ (backup.size(), (size_t) AssetUtilities::bankImageSize2);
    const auto folder = connection.dataHome.workspace.place (3).getChildFile ("Backups");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_TRUE (SafeFileWriter::write (folder.getChildFile ("SYSTEM_BACKUP_26-12-17_20-00-00.syx"), backup.data(),
                                        backup.size())
                     .wasOk());
    AssetDB::Ptr backups = new AssetDB (folder.getFullPathName() + "/");
    // A folder is read in the background, unlike the single bank file above, so its items are
    // counted only once loading has ended.
    ASSERT_TRUE (MessageLoop::runUntil ([&backups] { return backups->isLoaded; }));
    ASSERT_EQ (backups->getNumItems(), 1);
    ASSERT_EQ (backups->getAssetInfo (0, AssetTypes::ANY)->assetType, AssetTypes::SYSTEM);
    // The command gets no index in its arguments, so the selection is set first. It also serves
    // the second restore below.
    backups->setSelected (0, true);

    auto* protocol = connection.midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID);
    ASSERT_NE (protocol, nullptr);
    // Empties the record of requests, so that the count further down covers this restore alone.
    unit.clearRequests();
    // Holds for one reply only: the second restore below succeeds without the fault being taken
    // back.
    unit.setNextReplyFault (VirtualUnit::Fault::refuse);
    scripted.dialogs.answer (1); // "Restore System Backup..." OK
    run (29, {}, backups.get());

    // Starts zeroed, and a result of 0 would already pass the test for "not -1". The lambda
    // therefore reads the real status before it looks at the result.
    iQorFxMidiProtocol::STATUSINFO status {};
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        {
            protocol->getStatusInfo (status);
            return status.result != -1 && ! protocol->isUploading();
        },
        200000));
    // The protocol may have stopped while messages are still on their way to the unit. Without
    // this wait a second preset sent by mistake could arrive after the count.
    connection.backend.waitUntilDelivered();
    EXPECT_EQ (connection.requestsOf (Protocol2Frame::patchEnd).size(), 1u) << "the rest of the backup is not sent";
    EXPECT_EQ (status.command, Protocol2Frame::patchEnd);
    EXPECT_EQ (status.result, 14); // the unit's "function failed"
    // One preset of 128 was tried, so the progress must not read as complete.
    EXPECT_LT (*protocol->getProgressVariable(), 1.0);
    // The text may follow later than the status result, so it is waited for and not read once.
    EXPECT_TRUE (MessageLoop::runUntil ([protocol]
                                        { return protocol->getStatusMessage().contains ("MIDI_ERROR_FUNCTION_FAIL"); }))
        << protocol->getStatusMessage();

    // A backup the unit takes goes out whole.
    unit.clearRequests();
    // The restore asks for confirmation each time, so the second run needs an answer of its own.
    scripted.dialogs.answer (1);
    run (29, {}, backups.get());
    ASSERT_TRUE (MessageLoop::runUntil (
        [this] { return connection.requestsOf (Protocol2Frame::patchEnd).size() == 128; }, 200000));
    // The last request reaching the unit does not mean its reply has been handled. The final
    // status is read only after the upload has ended.
    ASSERT_TRUE (MessageLoop::runUntil ([protocol] { return ! protocol->isUploading(); }));
    // Refreshes the struct, which still holds the 14 of the refused restore.
    protocol->getStatusInfo (status);
    EXPECT_EQ (status.command, Protocol2Frame::patchEnd);
    EXPECT_EQ (status.result, 0);
}
