// The first-generation transfer host against the first-generation virtual unit on loopback ports: preset and bank
// jobs into and out of the unit's cache databases, refusals, damaged dumps, cabinets, auditions and port changes.

#include "AssetManager/database/AssetDBFixtures.h"
#include "core/QorFxFilter.h"
#include "framework/Clock.h"
#include "midi/Protocol1Frame.h"
#include "midi/QorFxMIDIProtocol.h"
#include "midi/QorFxMidiProtocolHost.h"
#include "presets/PresetManager.h"

#include "support/MessageLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/VirtualUnit1.h"

#include <gtest/gtest.h>

#include <random>

#include <sys/stat.h>

using namespace Protocol1Frame;

namespace
{
const juce::String portName = "Qor-Fx USB MIDI";

// The same seed gives the same sequence, so a test can rebuild the expected data later by
// repeating the seed instead of keeping a copy. The mask keeps each value in 0 to 15.
std::vector<uint8_t> randomNibbles (unsigned seed)
{
    std::mt19937 random (seed);
    std::vector<uint8_t> nibbles ((size_t) patchNibbles);
    for (auto& n : nibbles)
        n = (uint8_t) (random() & 0x0F);
    return nibbles;
}

// Cuts the patch data out of a full image, without the header and the tail. An image that is too
// short gives an empty vector, so a comparison with real data fails instead of reading past the
// end.
std::vector<uint8_t> nibblesOf (const std::vector<uint8_t>& image)
{
    if (image.size() < (size_t) patchImageBytes)
        return {};
    return { image.begin() + patchDataStart, image.begin() + patchDataStart + patchNibbles };
}

// The function byte alone does not decide it: the effect number is put together from the two
// nibbles at 6 and 7, and byte 12 must be zero for the request to count as a query.
bool isParameterQuery (const std::vector<uint8_t>& request, int effect)
{
    return request.size() == 14 && request[5] == paramSet && getNibblePair (&request[6]) == effect && request[12] == 0;
}

// Joins host and virtual unit in one process: the host's protocol sends through the device manager
// to a loopback device, the unit listens there and records what arrives, and its replies come back
// the same way. The members are declared in order of dependence, so the unit and the device
// manager are destroyed before the backend they use.
struct HostSteps : AssetDBFixtures::Workspace
{
    ManualClock clock;
    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& device = backend.addDevice (portName);
    VirtualUnit1 unit { device };
    MidiDeviceManager devices { backend };
    // Created in SetUp() once the settings and ports are in place, and destroyed in TearDown()
    // while the objects it uses still exist.
    std::unique_ptr<QorFxMidiProtocolHost> host;

    void SetUp() override
    {
        Workspace::SetUp();
        // Installed before the host is built and taken away after the host is gone, so the host
        // does not see the clock change during its life.
        Clock::install (&clock);
        // These globals outlive a single test. Setting them here gives every test the same start,
        // and it has to happen before the host is constructed.
        gQOR_FX_MIDI_BUFFER_DELAY = 90;
        gQOR_FX_MIDI_BUFFER_SIZE = 256;
        gQOR_FX_MIDI_RESPONSE_TIMEOUT = 20;
        gQOR_FX_MIDI_REQUEST_TIMEOUT = 50;
        gQOR_FX_QOR_FX_DEVICE_UID = 1;
        gQOR_FX_SYSEX_ID = 0x7D0000;
        gQOR_FX_MIDI_CHANNEL = 1;
        devices.setMidiInputEnabled (portName, true, 1);
        devices.setMidiOutputEnabled (portName, true, 1);
        host = std::make_unique<QorFxMidiProtocolHost> (1, devices, nullptr);
        // The bank databases fill while the message loop runs, and the tests address slots
        // directly, so all three banks must hold their 128 items first. If this fails, the test
        // body is skipped but TearDown() still runs, which is why the host is created before the
        // wait.
        ASSERT_TRUE (MessageLoop::runUntil (
            []
            {
                for (int bank = 0; bank < 3; ++bank)
                    if (bank1 (bank).getNumItems() != 128)
                        return false;
                return true;
            }));
    }

    void TearDown() override
    {
        // The order matters: the host is shut down and destroyed first, then messages it left in
        // the queue are run while the workspace still exists, and the workspace goes last.
        host->shutDown();
        host.reset();
        MessageLoop::runPosted();
        Clock::install (nullptr);
        Workspace::TearDown();
    }

    static AssetDB& bank1 (int bank) { return *AssetManager::getInstance()->getQorFxBankDB (bank); }

    static std::vector<uint8_t> slotBytes (int bank, int slot)
    {
        return bank1 (bank).getAsset (slot, AssetTypes::ANY)->getSysexData();
    }

    // Idle needs several signs at once, because downloads, uploads and the protocol lock are
    // tracked separately. The upload index is compared with -1, as 0 is a valid slot.
    bool isIdle() const
    {
        return host->getDownloadTotal() == 0 && ! host->isDownloadingPreset() && ! host->isDownloadingBank()
               && host->getCurrentPresetUploadIndex() == -1 && host->getMidi()->getCallbackLockOwner() == nullptr;
    }

    // Waits for the end of a job and then for what trails behind it, so that a late message does
    // not fall into the next case of the same test. The result tells whether the host became idle
    // within the limit; the later waits do not change it.
    bool waitUntilIdle (int timeoutMs = MessageLoop::generousLimitMs)
    {
        const bool idle = MessageLoop::runUntil ([this] { return isIdle(); }, timeoutMs);
        backend.waitUntilDelivered();
        // The late change messages of the last exchange: timers end the exchange and the transfer, and post them.
        if (auto* protocol = dynamic_cast<QorFxMIDIProtocol*> (host->getMidi()))
            MessageLoop::runUntil (
                [protocol]
                {
                    return ! protocol->isTimerRunning (QorFxMIDIProtocol::exchangeEndTimer)
                           && ! protocol->isTimerRunning (QorFxMIDIProtocol::changeMessageTimer);
                });
        // The timers have stopped by now but may have posted messages as they did; this runs them
        // before the caller looks at the results.
        MessageLoop::runPosted();
        return idle;
    }

    /** Puts a preset image holding nibbles into a slot of the unit's cache of a bank. */
    static void putInCache (int bank, int slot, const std::vector<uint8_t>& nibbles, const VirtualUnit1& unit)
    {
        // Presets are numbered through the banks, so bank 1, slot 5 becomes 1 * 128 + 5 = 133.
        const auto image = unit.patchImage (0, bank * 128 + slot, nibbles);
        ASSERT_TRUE (bank1 (bank)
                         .getAsset (slot, AssetTypes::ANY)
                         ->setSysexData (image.data(), (int) image.size(), true, false));
    }

    int countRequests (const std::function<bool (const std::vector<uint8_t>&)>& matches) const
    {
        int count = 0;
        for (const auto& request : unit.getRequests())
            if (matches (request))
                ++count;
        return count;
    }

    // A request for one preset has the same length and function byte, but carries 0 in byte 6. A
    // bank request has the bank plus 2 there: 2 for A, 3 for B and 4 for C.
    int bankRequests (int bank) const
    {
        return countRequests ([bank] (const std::vector<uint8_t>& r)
                              { return r.size() == 10 && r[5] == patchDump && r[6] == bank + 2; });
    }

    // Looks in the folder itself and not in its subfolders.
    juce::Array<juce::File> filesIn (int place, const juce::String& pattern) const
    {
        return workspace.place (place).findChildFiles (juce::File::findFiles, false, pattern);
    }
};
} // namespace

TEST_F (HostSteps, PresetGoesFromTheUnitIntoTheCacheAndBackByteForByte)
{
    const auto nibbles = randomNibbles (5);
    unit.setPatch (133, nibbles); // bank B, slot 5
    // The job takes its slots from the selection in the bank database, not from an argument.
    bank1 (1).setSelected (5, true);

    host->downloadSelectedPresetsFromHardware (1, nullptr);
    ASSERT_TRUE (waitUntilIdle());

    const auto requests = unit.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    // The preset number travels as two nibbles, the low one first: 133 is 0x85, so 5 comes before
    // 8. The first five bytes are the message header and are left out.
    EXPECT_EQ (std::vector<uint8_t> (requests[0].begin() + 5, requests[0].end()),
               (std::vector<uint8_t> { patchDump, 0, 5, 8, 0xF7 })); // preset 134 asked as 133
    const auto cached = slotBytes (1, 5);
    EXPECT_EQ (nibblesOf (cached), nibbles);
    const auto* info = bank1 (1).getAssetInfo (5, AssetTypes::ANY);
    EXPECT_TRUE (info->isSyncd);
    EXPECT_FALSE (info->isChanged);
    // The cache lives in memory and in a file. Both must hold the same bytes, or the preset would
    // change when the file is read again.
    juce::MemoryBlock onDisk;
    ASSERT_TRUE (juce::File (info->path).loadFileAsData (onDisk));
    EXPECT_EQ (
        std::vector<uint8_t> ((const uint8_t*) onDisk.getData(), (const uint8_t*) onDisk.getData() + onDisk.getSize()),
        cached);
    EXPECT_TRUE (host->getLastTransferError().isEmpty());

    // Empties the unit's slot, so the match after the upload can only come from the bytes that
    // were sent.
    unit.setPatch (133, {});
    unit.clearRequests();
    bank1 (1).setSelected (5, true);
    host->uploadSelectedPresetsToHardware (1, nullptr);
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_EQ (unit.getPatch (133), nibbles);
    const auto uploads = unit.getRequests();
    ASSERT_EQ (uploads.size(), 1u);
    ASSERT_EQ (uploads[0].size(), (size_t) patchImageBytes);
    EXPECT_EQ (std::vector<uint8_t> (uploads[0].begin() + 5, uploads[0].begin() + 9),
               (std::vector<uint8_t> { patchReceive, 0, 5, 8 }));
    // Compared from the patch data to the end, which takes in the tail; the header is left out, as
    // it may differ between a dump and an upload.
    EXPECT_TRUE (std::equal (cached.begin() + patchDataStart, cached.end(), uploads[0].begin() + patchDataStart));
    EXPECT_TRUE (bank1 (1).getAssetInfo (5, AssetTypes::ANY)->isSyncd);
}

TEST_F (HostSteps, APresetThatCannotBeCachedStaysUnsyncedAndIsReported)
{
    unit.setPatch (133, randomNibbles (7));
    // The path is copied into slotFile at once, so the later checks do not depend on this entry
    // staying as it is during the job.
    auto* info = bank1 (1).getAssetInfo (5, AssetTypes::ANY);
    const juce::File slotFile (info->path);
    ASSERT_TRUE (slotFile.existsAsFile());
    juce::MemoryBlock before;
    ASSERT_TRUE (slotFile.loadFileAsData (before));
    // Takes away write permission, so the dump arrives whole and the failure comes from storing
    // it.
    ASSERT_EQ (::chmod (slotFile.getFullPathName().toRawUTF8(), 0444), 0);

    ScriptedDialogsScope scope;
    // The failed write brings up a dialog; the answer is lined up beforehand because nobody is
    // there to click.
    scope.dialogs.answer (0);
    bank1 (1).setSelected (5, true);
    host->downloadSelectedPresetsFromHardware (1, nullptr);
    // The result is kept and asserted only after the permission is restored. An assertion here
    // would leave the test early, with the file still read-only.
    const bool idle = waitUntilIdle();
    ::chmod (slotFile.getFullPathName().toRawUTF8(), 0644);
    ASSERT_TRUE (idle);

    juce::MemoryBlock after;
    ASSERT_TRUE (slotFile.loadFileAsData (after));
    // A failed write must leave the old preset in the file, not an empty or half-written one.
    EXPECT_EQ (after, before);
    EXPECT_FALSE (bank1 (1).getAssetInfo (5, AssetTypes::ANY)->isSyncd);
    EXPECT_TRUE (host->getLastTransferError().contains ("the file is write-protected")) << host->getLastTransferError();
    ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
    EXPECT_EQ (scope.dialogs.getShown()[0].title, AssetDB::cacheWriteFailedTitle);
}

TEST_F (HostSteps, BankJobOverAAndCSkipsBAndUploadsItBackWhole)
{
    for (int i = 0; i < 128; ++i)
    {
        // The seeds run from 100 to 227 for bank A and from 900 to 1027 for bank C. They do not
        // overlap, so a patch that lands in the wrong slot or bank shows up as a mismatch.
        unit.setPatch (i, randomNibbles ((unsigned) (100 + i)));
        unit.setPatch (256 + i, randomNibbles ((unsigned) (900 + i)));
    }
    const auto bankBBefore = slotBytes (1, 17);

    // One entry per bank in the order A, B, C; a zero leaves the bank out.
    host->downloadSelectedBanksFromHardware ({ 1, 0, 1 });
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_EQ (bankRequests (0), 1);
    EXPECT_EQ (bankRequests (1), 0);
    EXPECT_EQ (bankRequests (2), 1);
    for (const int bank : { 0, 2 })
        for (int slot = 0; slot < 128; ++slot)
        {
            SCOPED_TRACE (bank * 128 + slot);
            EXPECT_EQ (nibblesOf (slotBytes (bank, slot)), unit.getPatch (bank * 128 + slot));
            const auto* info = bank1 (bank).getAssetInfo (slot, AssetTypes::ANY);
            EXPECT_TRUE (info->isSyncd);
            EXPECT_FALSE (info->isChanged);
            EXPECT_EQ (info->presetNumber, bank * 128 + slot);
        }
    // Slot 17 serves as a sample: the bank that was skipped must keep its old bytes.
    EXPECT_EQ (slotBytes (1, 17), bankBBefore);
    // A download into the cache also leaves one backup file for each bank received, here A and C.
    EXPECT_EQ (filesIn (WorkspaceFolders::UTILITIES_BACKUPS, "SYNC_AND_BACKUP_A_*.syx").size(), 1);
    EXPECT_EQ (filesIn (WorkspaceFolders::UTILITIES_BACKUPS, "SYNC_AND_BACKUP_C_*.syx").size(), 1);
    EXPECT_EQ (host->getModelNum(), 1);

    // The unit loses bank C; the cache sends it back.
    for (int i = 0; i < 128; ++i)
        unit.setPatch (256 + i, {});
    unit.clearRequests();
    host->uploadSelectedBanksToHardware ({ 0, 0, 1 });
    ASSERT_TRUE (waitUntilIdle());

    // One message carries the whole bank. This differs from a bank with unread slots, which goes
    // out preset by preset.
    EXPECT_EQ (unit.getNumUploads(), 1);
    // Compared with the seeds and not with the cache, so an error in either direction of the
    // transfer would show.
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (unit.getPatch (256 + i), randomNibbles ((unsigned) (900 + i))) << i;
    EXPECT_TRUE (filesIn (WorkspaceFolders::TEMP, "bankTemp*").isEmpty());
    EXPECT_TRUE (host->getLastTransferError().isEmpty());
}

TEST_F (HostSteps, RefusedPresetIsSentOnceMoreAndASecondRefusalEndsTheJob)
{
    const std::tuple<const char*, int, int, bool> cases[] = {
        // name, refusals, refusal code, stored at last
        { "refused once", 1, 0, true },
        { "refused twice", 2, 0, false },
        { "refused twice with another code", 2, 2, false },
    };
    for (const auto& [name, refusals, code, stored] : cases)
    {
        SCOPED_TRACE (name);
        // The cases get the seeds 10, 20 and 22, so data left by one case cannot pass for that of
        // the next.
        const auto nibbles = randomNibbles ((unsigned) refusals * 10 + (unsigned) code);
        putInCache (0, 3, nibbles, unit);
        // The first case ends with the slot synced. Clearing the flag makes sure that a set flag
        // later on comes from this job.
        bank1 (0).setAssetIsSyncd (3, false, false);
        bank1 (0).setSelected (3, true);
        unit.setPatch (3, {});
        unit.clearRequests();
        unit.setRefusalCode (code);
        // The refusal applies to the next replies, as many as given. With one, the second send
        // gets through; with two, the retry is refused as well.
        unit.setNextReplyFault (VirtualUnit1::Fault::refuse, refusals);

        host->uploadSelectedPresetsToHardware (0, nullptr);
        ASSERT_TRUE (waitUntilIdle());

        EXPECT_EQ (unit.getNumRequests(), 2); // the first send and the one retry
        EXPECT_EQ (unit.getPatch (3) == nibbles, stored);
        EXPECT_EQ (bank1 (0).getAssetInfo (3, AssetTypes::ANY)->isSyncd, stored);
        EXPECT_EQ (host->getLastTransferError().isEmpty(), stored);
        // Clears the fault, so that no unused refusal is carried into the next case.
        unit.setNextReplyFault (VirtualUnit1::Fault::none);
    }
}

TEST_F (HostSteps, DamagedPresetDumpIsAskedForAgainAndNeverStored)
{
    const std::tuple<const char*, int, bool> cases[] = {
        // name, damaged dumps in a row, stored at last
        { "damaged once", 1, true },
        { "damaged every time", 5, false },
        { "whole after a failed job", 0, true },
    };
    // The cases share one host on purpose. The last row follows a job that used up its retries,
    // and it passes only if that leaves no mark on the next job.
    for (const auto& [name, damaged, stored] : cases)
    {
        SCOPED_TRACE (name);
        const auto nibbles = randomNibbles ((unsigned) damaged);
        unit.setPatch (9, nibbles);
        const auto before = slotBytes (0, 9);
        bank1 (0).setAssetIsSyncd (9, false, false);
        bank1 (0).setSelected (9, true);
        unit.clearRequests();
        unit.setNextReplyFault (VirtualUnit1::Fault::corruptData, damaged);

        host->downloadSelectedPresetsFromHardware (0, nullptr);
        ASSERT_TRUE (waitUntilIdle());

        // A slot that is stored costs one request more than there were damaged dumps: 2 for one
        // damaged dump and 1 for none. With five damaged dumps the job gives up after the fifth
        // request.
        EXPECT_EQ (unit.getNumRequests(), stored ? damaged + 1 : damaged);
        EXPECT_EQ (bank1 (0).getAssetInfo (9, AssetTypes::ANY)->isSyncd, stored);
        // Even after several damaged dumps the cache must hold either the whole new preset or
        // exactly the old bytes.
        if (stored)
            EXPECT_EQ (nibblesOf (slotBytes (0, 9)), nibbles);
        else
            EXPECT_EQ (slotBytes (0, 9), before);
        EXPECT_EQ (host->getLastTransferError().isEmpty(), stored);
        // The retry counter is a global, so it has to be back at zero or the next job would start
        // with fewer tries.
        EXPECT_EQ (gQOR_FX_DUMP_RETRY_COUNT, 0);
    }
}

TEST_F (HostSteps, DamagedBankIsAskedForAgainALimitedNumberOfTimes)
{
    for (int i = 0; i < 128; ++i)
        unit.setPatch (i, randomNibbles ((unsigned) i));
    const auto before = slotBytes (0, 40);
    // Far more damaged replies than the host will ask for, so the host's own limit ends the job
    // and not the end of the fault.
    unit.setNextReplyFault (VirtualUnit1::Fault::corruptData, 1000);

    host->downloadAllBanks();
    // Several full bank dumps have to pass before the job gives up, hence the longer limit.
    ASSERT_TRUE (waitUntilIdle (60000));

    EXPECT_EQ (bankRequests (0), 4); // the first request and three more
    EXPECT_EQ (bankRequests (1), 0); // the job ended there
    EXPECT_EQ (slotBytes (0, 40), before);
    EXPECT_FALSE (bank1 (0).getAssetInfo (40, AssetTypes::ANY)->isSyncd);
    // The backup is written from a bank that was received whole, so a failed job must leave none.
    EXPECT_TRUE (filesIn (WorkspaceFolders::UTILITIES_BACKUPS, "*.syx").isEmpty());
    EXPECT_TRUE (host->getLastTransferError().contains ("Bank A"));
    EXPECT_EQ (host->getLastBankTransferReport().title, QorFxMidiProtocolHost::bankNotReceivedTitle);
    EXPECT_TRUE (host->getLastBankTransferReport().text.contains ("Bank A was not received"))
        << host->getLastBankTransferReport().text;
    EXPECT_TRUE (host->getLastBankTransferReport().text.contains ("the editor's copy of bank A is as it was"));

    // The next job starts with a fresh allowance and a good bank goes through.
    unit.setNextReplyFault (VirtualUnit1::Fault::corruptData, 3);
    unit.clearRequests();
    host->downloadSelectedBanksFromHardware ({ 1, 0, 0 });
    ASSERT_TRUE (waitUntilIdle (60000));
    // Three damaged dumps and then the good one use the allowance to the last request. Had
    // anything been carried over from the failed job, this bank would not get through.
    EXPECT_EQ (bankRequests (0), 4);
    EXPECT_EQ (nibblesOf (slotBytes (0, 40)), unit.getPatch (40));
    EXPECT_TRUE (host->getLastTransferError().isEmpty());
}

TEST_F (HostSteps, RefusedBankStopsAtOnceAndLeavesTheCacheUnsynced)
{
    // Fills every slot of both banks. With unread slots left, the upload would go preset by preset
    // and this test would not see a bank message.
    for (int bank : { 0, 1 })
        for (int slot = 0; slot < 128; ++slot)
            putInCache (bank, slot, randomNibbles ((unsigned) (bank * 128 + slot)), unit); // read from the unit
    // Just one refusal: a second try would be accepted and would show up as a second upload. A
    // refused preset is sent again, a refused bank is not.
    unit.setNextReplyFault (VirtualUnit1::Fault::refuse, 1);
    host->uploadSelectedBanksToHardware ({ 1, 1, 0 });
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_EQ (unit.getNumUploads(), 1); // bank B is never sent
    // The cache and the unit no longer agree for certain after a refusal, so the slot must not be
    // shown as synced.
    EXPECT_FALSE (bank1 (0).getAssetInfo (0, AssetTypes::ANY)->isSyncd);
    EXPECT_FALSE (host->getLastTransferError().isEmpty());
    EXPECT_TRUE (filesIn (WorkspaceFolders::TEMP, "bankTemp*").isEmpty());
    // Told in words: which bank, and that the unit did not take it.
    EXPECT_EQ (host->getLastBankTransferReport().title, QorFxMidiProtocolHost::bankNotSentTitle);
    EXPECT_TRUE (host->getLastBankTransferReport().text.contains ("Bank A was not sent: the unit did not take it"))
        << host->getLastBankTransferReport().text;
}

TEST_F (HostSteps, ABankUploadLeavesOutTheSlotsTheCacheNeverReadAndSendsTheOthersOneByOne)
{
    for (int i = 0; i < 128; ++i)
        unit.setPatch (128 + i, randomNibbles ((unsigned) (400 + i)));
    ASSERT_TRUE (bank1 (1).isUnreadUnitSlot (0)) << "a fresh cache holds stand-ins";
    putInCache (1, 3, randomNibbles (33), unit);
    putInCache (1, 7, randomNibbles (77), unit);

    host->uploadQorFxBankToHardware (1, nullptr);
    ASSERT_TRUE (waitUntilIdle (60000));

    // One upload for each slot that was read, 3 and 7, in place of a single bank message.
    EXPECT_EQ (unit.getNumUploads(), 2);
    for (int i = 0; i < 128; ++i)
    {
        SCOPED_TRACE (i);
        // Slots 3 and 7 must hold the cache's patches and the other slots what the unit had
        // before, so slot 4 is expected to match seed 404.
        const auto expected = i == 3   ? randomNibbles (33)
                              : i == 7 ? randomNibbles (77)
                                       : randomNibbles (400u + (unsigned) i);
        EXPECT_EQ (unit.getPatch (128 + i), expected);
    }
    EXPECT_TRUE (host->getLastTransferError().isEmpty()) << host->getLastTransferError();
}

TEST_F (HostSteps, BankThatCannotBeWrittenWholeIsNeverSent)
{
    // A bank database that is not a whole bank: its image cannot be written, so nothing goes to the unit.
    AssetDB::Ptr partial = new AssetDB();
    // The database passed in replaces the cache as the source, so the job works with an empty one.
    host->uploadQorFxBankToHardware (1, partial.get());
    ASSERT_TRUE (waitUntilIdle());

    // The image is prepared before the first byte goes out. A failure there must reach the unit as
    // no request at all, and it must leave no temporary file behind.
    EXPECT_EQ (unit.getNumRequests(), 0);
    EXPECT_FALSE (host->getLastTransferError().isEmpty());
    EXPECT_TRUE (filesIn (WorkspaceFolders::TEMP, "bankTemp*").isEmpty());
}

TEST_F (HostSteps, FirstUserCabinetGoesAsNumberOneAndOnlyARefusalIsRetried)
{
    auto cabs = AssetManager::getInstance()->getQorFxCabDB();
    // The cabinet database also fills while the message loop runs; the selection below needs its
    // entries.
    ASSERT_TRUE (MessageLoop::runUntil ([&cabs] { return cabs->getNumItems() == 10; }));

    // Code 0 is answered with a second send, which the unit takes. Code 2 ends the job after the
    // first. Presets behave differently: there, code 2 is retried too.
    const std::tuple<const char*, int, int, bool> cases[] = {
        // name, status code of the first answer, cabinets sent, stored at last
        { "refused, then taken", 0, 2, true },
        { "failed otherwise", 2, 1, false },
    };
    for (const auto& [name, code, sent, stored] : cases)
    {
        SCOPED_TRACE (name);
        cabs->setAssetIsSyncd (0, false, false);
        cabs->setSelected (0, true);
        unit.clearRequests();
        unit.setRefusalCode (code);
        unit.setNextReplyFault (VirtualUnit1::Fault::refuse, 1);
        // Stored cabinets add up over the cases, since clearRequests() empties the request log and
        // not this list. The checks therefore look at the growth.
        const auto cabsBefore = unit.getCabUploads().size();

        host->uploadSelectedCabsToHardware();
        ASSERT_TRUE (waitUntilIdle());

        EXPECT_EQ (unit.getNumRequests(), sent);
        const auto uploads = unit.getCabUploads();
        ASSERT_EQ (uploads.size(), cabsBefore + (stored ? 1 : 0)); // a refused cabinet is not kept
        if (stored)
        {
            // The cabinet at index 0 goes out as number 1, because number 0 is the place that
            // auditions use.
            EXPECT_EQ (uploads.back().slot, 1);
        }
        EXPECT_EQ (cabs->getAssetInfo (0, AssetTypes::ANY)->isSyncd, stored);
        EXPECT_EQ (host->getLastTransferError().isEmpty(), stored);
    }
}

TEST_F (HostSteps, PresetAuditionPlaysInTheEditBufferWithoutTakingTheProtocol)
{
    const auto nibbles = randomNibbles (77);
    auto image = unit.patchImage (0, 12, nibbles);
    host->auditionPreset (image.data());
    // Checked right after the call: an audition must not hold the lock, or a transfer could not
    // start while a preset is being tried out.
    EXPECT_EQ (host->getMidi()->getCallbackLockOwner(), nullptr);
    // The virtual unit files its edit buffer under patch number -1.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return unit.getPatch (-1) == nibbles; }));
    // The image was built with number 12, so this shows that the audition did not write to that
    // slot.
    EXPECT_EQ (unit.getPatch (12), std::vector<uint8_t> ((size_t) patchNibbles, 0));
}

TEST_F (HostSteps, CabinetAuditionSetsTheCabinetBlocksOnlyWhenNeither)
{
    auto cabs = AssetManager::getInstance()->getQorFxCabDB();
    ASSERT_TRUE (MessageLoop::runUntil ([&cabs] { return cabs->getNumItems() == 10; }));
    const auto image = cabs->getAsset (4, AssetTypes::ANY)->getSysexData();
    ASSERT_EQ (image.size(), (size_t) cabImageBytes);

    // The host asks the first block and goes on to the second only if the first does not play the
    // audition cabinet. Here 40 and 45 count as playing it and are left alone. With 0 and 38
    // neither does, and both blocks are set to 39.
    const std::tuple<const char*, int, int, bool, int, int> cases[] = {
        // name, first block, second block, second block asked, first and second block afterwards
        { "first block plays it already", 40, 0, false, 40, 0 },
        { "second block plays it already", 0, 45, true, 0, 45 },
        { "neither plays it", 0, 38, true, 39, 39 },
    };
    for (const auto& [name, first, second, secondAsked, firstAfter, secondAfter] : cases)
    {
        SCOPED_TRACE (name);
        unit.setParameterValue (108, 0, first);
        unit.setParameterValue (109, 0, second);
        unit.clearRequests();
        const auto cabsBefore = unit.getCabUploads().size();
        host->getMidi()->resetParameter();

        host->auditionCab (image.data(), 4, false, -1);
        // Waits for the upload before waiting for idle, since idle alone would not prove that a
        // cabinet was sent.
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return unit.getCabUploads().size() == cabsBefore + 1; }));
        ASSERT_TRUE (waitUntilIdle());

        EXPECT_EQ (unit.getCabUploads().back().slot, 0);
        // The first seven and the last three bytes are left out, as an audition goes to slot 0 and
        // those parts may differ from the cached image.
        EXPECT_TRUE (std::equal (image.begin() + 7, image.end() - 3, unit.getCabUploads().back().image.begin() + 7));
        EXPECT_EQ (countRequests ([] (const auto& r) { return isParameterQuery (r, 108); }), 1);
        EXPECT_EQ (countRequests ([] (const auto& r) { return isParameterQuery (r, 109); }), secondAsked ? 1 : 0);
        EXPECT_EQ (unit.getParameter (108, 0), firstAfter);
        EXPECT_EQ (unit.getParameter (109, 0), secondAfter);
        EXPECT_FALSE (cabs->getAssetInfo (0, AssetTypes::ANY)->isSyncd); // an audition stores no user cabinet
    }
}

TEST_F (HostSteps, VersionReplyTakesOverModelAndIdentifierOnlyWhenItNamesAUnit)
{
    const std::tuple<const char*, bool, int, int> cases[] = {
        // name, reply dropped, model and identifier afterwards
        { "no reply", true, 0, 0x123456 },
        { "reply", false, 1, 0x7D0000 },
    };
    for (const auto& [name, dropped, model, identifier] : cases)
    {
        SCOPED_TRACE (name);
        // Both start values differ from what the unit reports, so a takeover can be told from a
        // value that was simply left in place.
        host->setModelNum (0);
        host->setSourceSysexID (0x123456);
        if (dropped)
            unit.setNextReplyFault (VirtualUnit1::Fault::drop);
        host->getMidi()->getVersion (-1, -1);
        // After a dropped reply the version info holds -1 as its model number. That must not reach
        // the host's own model number, which stays 0 in the first case.
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return host->getLastVersionInfo().modelNum == (dropped ? -1 : 1); }));
        MessageLoop::runPosted();
        EXPECT_EQ (host->getModelNum(), model);
        EXPECT_EQ (host->getSourceSysexID(), identifier);
    }
}

// The unit's messages come in on the input thread while the message thread is busy, and are handled in one turn.
TEST_F (HostSteps, RepliesOfOneTurnAreEachHandledAndAChannelMessageHidesNone)
{
    // A hand-made version reply. The four zeros behind 0xF0 leave room for the identifier written
    // on the next line, and the 7 comes back below as the minor version.
    std::vector<uint8_t> versionReply { 0xF0, 0, 0, 0, 1, queryVersion, 3, 7, 0xF7 };
    putSysexId (versionReply.data() + 1, 0x7D0000);
    const std::vector<uint8_t> programChangeBytes { 0xC0, 9 }, controllerBytes { 0xB0, 7, 100 };
    enum class Reply
    {
        version,
        dump,
        programChange,
        controller
    };
    const std::tuple<const char*, std::vector<Reply>> cases[] = {
        { "version, then the dump", { Reply::version, Reply::dump } },
        { "the dump, then version", { Reply::dump, Reply::version } },
        { "the dump, then a program change", { Reply::dump, Reply::programChange } },
        { "version, a controller, then the dump", { Reply::version, Reply::controller, Reply::dump } },
    };
    // Also the expected number of requests: each case sends one and the log is not cleared, so in
    // the third case slot 3 goes with three requests.
    int slot = 0;
    for (const auto& [name, sequence] : cases)
    {
        SCOPED_TRACE (name);
        ++slot;
        const auto nibbles = randomNibbles ((unsigned) (300 + slot));
        host->setModelNum (0);
        host->setSourceSysexID (0x123456);

        // The unit's own answer to the request is dropped: the test sends the answer itself.
        unit.setNextReplyFault (VirtualUnit1::Fault::drop);
        host->downloadPresetFromHardware (slot, nullptr);
        // The request must have reached the unit, and used up the dropped reply, before the test
        // sends its own answer.
        ASSERT_TRUE (backend.waitUntilDelivered());
        ASSERT_EQ (unit.getNumRequests(), slot);
        for (const auto part : sequence)
            switch (part)
            {
                case Reply::version:
                    device.send (versionReply);
                    break;
                case Reply::dump:
                    device.send (unit.patchImage (0, slot, nibbles));
                    break;
                case Reply::programChange:
                    device.send (programChangeBytes);
                    break;
                case Reply::controller:
                    device.send (controllerBytes);
                    break;
            }
        // Delivery is awaited without running the message loop, so the whole sequence is queued
        // before the host sees the first message. The loop runs again in the wait below.
        ASSERT_TRUE (backend.waitUntilDelivered());

        ASSERT_TRUE (waitUntilIdle (3000)); // well within the watchdog's interval
        EXPECT_EQ (nibblesOf (slotBytes (0, slot)), nibbles);
        EXPECT_TRUE (bank1 (0).getAssetInfo (slot, AssetTypes::ANY)->isSyncd);
        // Model and identifier may change only if a version reply was part of the sequence;
        // otherwise the start values must still stand.
        const bool versionSent = std::find (sequence.begin(), sequence.end(), Reply::version) != sequence.end();
        EXPECT_EQ (host->getModelNum(), versionSent ? 1 : 0);
        EXPECT_EQ (host->getSourceSysexID(), versionSent ? 0x7D0000 : 0x123456);
        if (versionSent)
        {
            EXPECT_EQ (host->getLastVersionInfo().versionMinor, 7);
        }
        EXPECT_TRUE (host->getLastTransferError().isEmpty()) << host->getLastTransferError();
    }
}

TEST_F (HostSteps, UnitPortsGoingAwayUnbindTheProtocol)
{
    auto* protocol = host->getMidi();
    EXPECT_EQ (protocol->getInputDeviceName(), portName);
    EXPECT_EQ (protocol->getOutputDeviceName(), portName);

    // The port has to vanish from the backend and be switched off in the device manager, for input
    // and output alike, before the protocol is expected to let go of both.
    backend.setDevicePresent (portName, false);
    devices.setMidiInputEnabled (portName, false, 1);
    devices.setMidiOutputEnabled (portName, false, 1);
    ASSERT_TRUE (MessageLoop::runUntil (
        [&] { return protocol->getInputDeviceName().isEmpty() && protocol->getOutputDeviceName().isEmpty(); }));
    protocol->getVersion (-1, -1);
    // There is no event to wait for when nothing should happen, so the loop runs for a short while
    // to let a stray request come through.
    MessageLoop::runFor (50);
    EXPECT_EQ (unit.getNumRequests(), 0);

    backend.setDevicePresent (portName, true);
    devices.setMidiInputEnabled (portName, true, 1);
    devices.setMidiOutputEnabled (portName, true, 1);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return protocol->getInputDeviceName() == portName; }));
    protocol->getVersion (-1, -1);
    // An answer from the unit proves that both directions work again, which the input name alone
    // would not show.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return host->getLastVersionInfo().versionMajor == 2; }));
}

TEST_F (HostSteps, EditorModeFollowsThePresetManager)
{
    auto* presets = PresetManager::getInstance();
    // The preset manager is shared with other tests, so its filter is kept and put back at the
    // end. The checks in between are EXPECTs, which do not leave the test early and so cannot skip
    // that step.
    auto* savedFilter = presets->getFilter();
    presets->setFilter (nullptr);
    EXPECT_FALSE (host->getMidi()->editorMode());

    QorFxFilter filter;
    presets->setFilter (&filter);
    EXPECT_TRUE (host->getMidi()->editorMode());
    // Must happen before the local filter is destroyed, or the manager would be left pointing at a
    // dead object.
    presets->setFilter (savedFilter);
}

TEST_F (HostSteps, JobDatabaseIsReadAndFilledInPlaceOfTheCache)
{
    // An opened bank file stands in for the cache, first as the source of an upload and then as
    // the target of a download.
    auto file = openBank ("mine.syx", AssetDBFixtures::bankNames ("F"));
    file->setSelected (2, true);
    host->uploadSelectedPresetsToHardware (1, file.get());
    ASSERT_TRUE (waitUntilIdle());

    const auto sent = file->getAsset (2, AssetTypes::ANY)->getSysexData();
    EXPECT_EQ (unit.getPatch (130), nibblesOf (sent)); // slot 2 of bank B
    // The cache takes over what was sent, although the preset came from the file: the slot now
    // mirrors the unit and is marked as synced.
    EXPECT_EQ (AssetDBFixtures::nameOf (slotBytes (1, 2)), "F 2");
    EXPECT_TRUE (bank1 (1).getAssetInfo (2, AssetTypes::ANY)->isSyncd);

    for (int i = 0; i < 128; ++i)
        unit.setPatch (i, randomNibbles ((unsigned) (300 + i)));
    const auto cacheBefore = slotBytes (0, 64);
    host->downloadBankFromHardware (0, file.get());
    ASSERT_TRUE (waitUntilIdle());

    for (int slot = 0; slot < 128; ++slot)
        ASSERT_EQ (nibblesOf (file->getAsset (slot, AssetTypes::ANY)->getSysexData()), unit.getPatch (slot)) << slot;
    // In the other direction the cache is left out: the patches go into the file, the sampled slot
    // keeps its bytes, and no backup is written.
    EXPECT_EQ (slotBytes (0, 64), cacheBefore);
    EXPECT_TRUE (filesIn (WorkspaceFolders::UTILITIES_BACKUPS, "*.syx").isEmpty());
}

TEST_F (HostSteps, BankFileGoesOutWithTheConfiguredHeaderAndAFreshChecksum)
{
    auto image = AssetDBFixtures::bank1Image (AssetDBFixtures::bankNames ("Z"), 0);
    // Two bytes outside the patch data are made wrong. The upload must replace them itself, and
    // the patches must arrive unchanged.
    image[1] = 0x01;                            // another maker
    image[(size_t) bankImageBytes - 3] ^= 0x01; // a stale checksum

    host->uploadBankFileToHardware (2, image.data());
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return unit.getNumUploads() == 1; }));
    const auto sent = unit.getRequests().back();
    // The identifier 0x7D0000 appears as the bytes 0x7D, 0, 0 in place of the altered one, and
    // bank C is sent as 2 + 2 = 4.
    EXPECT_EQ (std::vector<uint8_t> (sent.begin(), sent.begin() + 9),
               (std::vector<uint8_t> { 0xF0, 0x7D, 0, 0, 1, patchReceive, 4, 0, 0 }));
    for (int i = 0; i < 128; ++i)
    {
        // The patches lie one after another without gaps, so patch i starts i * patchNibbles
        // behind the start of the data.
        const auto first = image.begin() + patchDataStart + i * patchNibbles;
        ASSERT_EQ (unit.getPatch (256 + i), std::vector<uint8_t> (first, first + patchNibbles)) << i;
    }

    image[100] = 0x80; // would end the message inside the data
    unit.clearRequests();
    host->uploadBankFileToHardware (0, image.data());
    // An image with such a byte must be turned down before sending. As no event marks that, the
    // loop runs for a fixed time and the request count must stay at zero.
    MessageLoop::runFor (100);
    EXPECT_EQ (unit.getNumRequests(), 0);
}

TEST_F (HostSteps, CancelInTheProtocolFreesTheHost)
{
    bank1 (0).setSelected (1, true);
    // With the reply dropped the job stays waiting, which gives the test a moment in which the
    // host holds the lock.
    unit.setNextReplyFault (VirtualUnit1::Fault::drop);
    host->downloadSelectedPresetsFromHardware (0, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return unit.getNumRequests() == 1; }));
    EXPECT_EQ (host->getMidi()->getCallbackLockOwner(), host.get());

    // The stop is given to the protocol and not to the host, so the host has to learn of it and
    // end its own job, or it would go on waiting for a dump.
    host->getMidi()->stopAllTransfers();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! host->isDownloadingPreset(); }));
    EXPECT_EQ (host->getMidi()->getCallbackLockOwner(), nullptr);
    EXPECT_FALSE (bank1 (0).getAssetInfo (1, AssetTypes::ANY)->isSyncd);
}

TEST_F (HostSteps, AnUploadToASilentUnitIsEndedByTheWatchdogAndNotMarkedSynced)
{
    putInCache (0, 3, randomNibbles (77), unit);
    bank1 (0).setAssetIsSyncd (3, false, false);
    bank1 (0).setSelected (3, true);
    unit.clearRequests();
    // Makes the unit take in the request without answering, so the upload waits until something
    // else ends it.
    unit.setStepLimit (0);

    host->uploadSelectedPresetsToHardware (0, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return unit.getNumRequests() >= 1; }));
    backend.waitUntilDelivered();
    MessageLoop::runPosted();
    // The job must still be waiting on slot 3 here, or the watchdog calls below would have nothing
    // to end.
    ASSERT_EQ (host->getCurrentPresetUploadIndex(), 3);

    // The timer is called by hand to avoid waiting for its interval. It compares the job with its
    // state at the call before, so it takes two calls without progress in between to end the job.
    host->timerCallback (QorFxMidiProtocolHost::watchdogTimer); // the job moved since it started
    EXPECT_EQ (host->getCurrentPresetUploadIndex(), 3);
    host->timerCallback (QorFxMidiProtocolHost::watchdogTimer); // nothing moved since
    EXPECT_TRUE (isIdle());
    EXPECT_FALSE (bank1 (0).getAssetInfo (3, AssetTypes::ANY)->isSyncd);
    // The message counts presets from one, so slot 3 of bank A is named preset 4.
    EXPECT_EQ (host->getLastTransferError(), "Preset 4 was not sent: the unit stopped answering");
}
