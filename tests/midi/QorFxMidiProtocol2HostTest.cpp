/*
 * Runs the transfer jobs of the second-generation host against a virtual unit: presets, banks,
 * cabinets, names, global blocks and auditions. A test puts seeded images into the unit or the
 * cache database, starts a job and pumps the message loop until the job's total is back to 0 or an
 * expected request was seen. Then it compares the unit's images, the cache files, the isSyncd
 * flags and the last transfer error. Faults make the unit drop, hold, damage or refuse; where it
 * falls silent, the test fires the watchdog by hand, twice, because the first call only takes note
 * of the progress so far.
 */
#include "midi/QorFxMidiProtocol2Host.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/PresetFixtures.h"
#include "AssetManager/database/TestWorkspace.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiDeviceManager.h"
#include "midi/Protocol2Frame.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "midi/SecondGenerationHost.h"
#include "support/MessageLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/VirtualUnit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <limits>
#include <map>

using namespace Protocol2Frame;

namespace
{
using SecondGenerationHost::portName;

// Seed and number fix the bytes completely, so a test can build the expected image a second time
// instead of keeping it. The number is part of the image and counts from 0 across the banks, 133
// for slot 5 of bank B.
std::vector<uint8_t> presetImage (unsigned seed, int number)
{
    std::mt19937 random (seed);
    const auto words = PresetFixtures::presetWords2 (random, 1, PresetFixtures::shortEffectList(), false);
    return AssetUtilities::getInstance()->createSysex2FromPresetData (words, number, false);
}

// Multiplying by a large odd constant spreads the words, and the mask keeps them within 20 bits
// and not negative. The seed shifts the sequence by that many places, so images of different seeds
// differ.
std::vector<uint8_t> cabImage (unsigned seed, int number)
{
    std::vector<int> words (AssetUtilities::cabWords2);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = (int) ((i + seed) * 2654435761u) & 0xFFFFF;
    return AssetUtilities::getInstance()->createSysex2FromCabData (words, number, false);
}

// A missing file gives an empty vector, since nothing is loaded into the block. Comparing it with
// an image then fails in the test instead of crashing.
std::vector<uint8_t> fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

/** Counts the host's own change messages. */
struct HostListener : juce::ChangeListener
{
    // Counts deliveries, not causes: changes announced before the message loop gets to deliver
    // them arrive as one call.
    int changes = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
};

/** The second-generation host with a listener counting its change messages. */
struct Host2Fixture : SecondGenerationHost::Fixture
{
    HostListener listener;

    void hostMade() override { host->addChangeListener (&listener); }

    // The host is missing if setting up failed, hence the test for null. The listener is removed
    // before the base class takes the host down, because it is a member of this fixture.
    void TearDown() override
    {
        if (host != nullptr)
            host->removeChangeListener (&listener);
        Fixture::TearDown();
    }

    // The database fills while the message loop runs, so this waits until all 128 slots are
    // listed. Tests call it before they read a slot or select one, some of them only for this
    // wait.
    AssetDB& bankCache (int bank)
    {
        auto db = AssetManager::getInstance()->getQorFxBankDB (bank);
        EXPECT_NE (db, nullptr);
        EXPECT_TRUE (
            MessageLoop::runUntil ([&db] { return db->getNumItems() == 128; }, MessageLoop::unitCachesLimitMs));
        return *db;
    }

    // Gives an empty File when the slot is not listed, which fileBytes() turns into an empty
    // vector.
    juce::File cacheFile (int bank, int slot)
    {
        auto* info = bankCache (bank).getAssetInfo (slot, AssetTypes::ANY);
        return info != nullptr ? juce::File (info->path) : juce::File();
    }

    /** Bank A of the unit: 128 different presets. */
    /** Four user cabinets: the cache database lists them and the unit holds an image of each. Null when the
        cache did not list them in time. */
    AssetDB::Ptr fourUserCabinetsOnTheUnit()
    {
        // The number must be set before the reload, as the database takes its size from it. The
        // caller has to check the result for null before using it.
        gQOR_FX_TAVO_NUM_CABS_USER = 4;
        AssetManager::getInstance()->reloadDefaultDBs (true);
        auto cabs = AssetManager::getInstance()->getQorFxCabDB();
        if (! MessageLoop::runUntil ([&cabs] { return cabs->getNumItems() == 4; }, MessageLoop::unitCachesLimitMs))
            return nullptr;
        for (int c = 0; c < 4; ++c)
            unit.setCabImage (c, cabImage ((unsigned) c, c));
        return cabs;
    }

    // Gives each slot its own seed, so that a preset stored in the wrong slot shows up in the
    // comparison. The images are returned by slot.
    std::vector<std::vector<uint8_t>> fillUnitBankA()
    {
        std::vector<std::vector<uint8_t>> images;
        for (int slot = 0; slot < 128; ++slot)
        {
            images.push_back (presetImage ((unsigned) slot + 1, slot));
            unit.setPresetImage (slot, images.back());
        }
        return images;
    }

    // A download has ended only when both hold: the total is back to 0 and no preset is still
    // being received. Returns false when the time runs out.
    bool jobEnded (int timeoutMs = 20000)
    {
        return MessageLoop::runUntil ([this] { return host->getDownloadTotal() == 0 && ! host->isDownloadingPreset(); },
                                      timeoutMs);
    }

    /** The dump requests the unit saw, as preset numbers. */
    std::vector<int> presetRequests() const
    {
        std::vector<int> numbers;
        // Byte 5 is the function, bytes 6 and 7 are the preset number in steps of 128: 1 and 5
        // give 133. Shorter messages are skipped so that both bytes can be read. The result keeps
        // the order of the requests, repeats included.
        for (const auto& request : unit.getRequests())
            if (request.size() > 7 && request[5] == patchDump)
                numbers.push_back (request[6] * 128 + request[7]);
        return numbers;
    }

    /** Starts a cabinet send and, with the message thread standing still, waits for the unit's status that ends
        it; that status is then reported while the protocol's own send has not yet been reported as ended. */
    void reportCabinetStatusBeforeTheEndOfTheSend (const std::function<void()>& startSend)
    {
        auto* protocol = dynamic_cast<QorFxMIDIProtocol2*> (host->getMidi());
        ASSERT_NE (protocol, nullptr);
        // Read before the send starts, so that a status which comes in quickly is not missed by
        // the wait below.
        const auto statusesBefore = protocol->getStatusReplyCount();

        startSend();
        // The cabinet goes out on the protocol's sending thread and the status comes in on the input thread.
        MessageLoop::waitWithoutMessages ([&] { return protocol->getStatusReplyCount() != statusesBefore; });
        iQorFxMidiProtocol::STATUSINFO status {};
        protocol->getStatusInfo (status);
        ASSERT_EQ (status.command, cabEnd);
        ASSERT_EQ (status.result, 0);
        ASSERT_TRUE (protocol->isUploading()); // the end of the send is still to be reported

        // Calls the timer by hand and delivers the change at once, so the host sees the status
        // while isUploading() is still true. The real timers could also run the other way round.
        // The assertions above only leave this function, so the caller has to check
        // HasFatalFailure().
        protocol->timerCallback (QorFxMIDIProtocol2::exchangeEndTimer);
        protocol->dispatchPendingMessages();
    }

    // Copies the requests with the given function in byte 5, in the order in which the unit
    // received them.
    std::vector<std::vector<uint8_t>> requestsOf (int function) const
    {
        std::vector<std::vector<uint8_t>> found;
        for (const auto& request : unit.getRequests())
            if (request.size() > 5 && request[5] == function)
                found.push_back (request);
        return found;
    }
};
} // namespace

TEST_F (Host2Fixture, ABankDownloadFillsTheUnitCacheByteExact)
{
    const auto images = fillUnitBankA();
    auto& cache = bankCache (0);

    host->downloadBankFromHardware (0, nullptr);
    ASSERT_TRUE (jobEnded());

    // Exactly one request per slot: a repeated request would make the number larger even if the
    // result were right.
    EXPECT_EQ ((int) presetRequests().size(), 128);
    for (int slot = 0; slot < 128; ++slot)
    {
        SCOPED_TRACE (slot);
        // The result is checked in three places: the file on disk, the image held by the database
        // and the flag that says cache and unit agree. Each could go wrong while the others are
        // right.
        EXPECT_EQ (fileBytes (cacheFile (0, slot)), images[(size_t) slot]);
        EXPECT_EQ (cache.getAsset (slot, AssetTypes::ANY)->getSysexData(), images[(size_t) slot]);
        EXPECT_TRUE (cache.getAssetInfo (slot, AssetTypes::ANY)->isSyncd);
    }
    EXPECT_TRUE (host->getLastTransferError().isEmpty());
}

TEST_F (Host2Fixture, ASlotOfBankBIsAskedForByItsNumberInTheBank)
{
    unit.setPresetImage (128 + 5, presetImage (9, 128 + 5));
    auto& cache = bankCache (1);
    cache.setSelected (5, true);

    host->downloadSelectedPresetsFromHardware (1, nullptr);
    ASSERT_TRUE (jobEnded());

    // Slot 5 of bank B is asked for as 128 + 5 = 133, while the cache of bank B still knows it as
    // slot 5.
    ASSERT_EQ (presetRequests(), std::vector<int> { 133 }); // preset 134 counted from 1
    EXPECT_EQ (fileBytes (cacheFile (1, 5)), presetImage (9, 133));
}

TEST_F (Host2Fixture, ADroppedReplyIsAskedForAgain)
{
    fillUnitBankA();
    auto& cache = bankCache (0);
    for (int slot : { 2, 3, 4 })
        cache.setSelected (slot, true);

    // Only the next reply is lost. The request for preset 2 therefore appears twice, and presets 3
    // and 4 follow with one request each.
    unit.setNextReplyFault (VirtualUnit::Fault::drop);
    host->downloadSelectedPresetsFromHardware (0, nullptr);
    ASSERT_TRUE (jobEnded());

    EXPECT_EQ (presetRequests(), (std::vector<int> { 2, 2, 3, 4 }));
    for (int slot : { 2, 3, 4 })
        EXPECT_TRUE (cache.getAssetInfo (slot, AssetTypes::ANY)->isSyncd) << slot;
    // The retry count is a global setting; a value left over would shorten the number of attempts
    // for the next transfer.
    EXPECT_EQ (gQOR_FX_DUMP_RETRY_COUNT, 0);
}

// Five failures in a row are the limit for one preset. With two, preset 3 takes three requests and
// preset 4 one, 4 in all. With five, the job ends after the fifth request and preset 4 is never
// asked for.
TEST_F (Host2Fixture, APresetThatFailsFiveTimesEndsTheJobAndTwoFailuresDoNot)
{
    const struct
    {
        int failures;
        int expectedRequests;
        bool stored;
    } cases[] = { { 2, 3 + 1, true }, { 5, 5, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.failures);
        unit.clearRequests();
        // Puts known, different content into slot 3, so that both outcomes can be seen: the file
        // changes to the unit's image, or it stays as it was.
        const auto before = presetImage (77, 3);
        unit.setPresetImage (3, presetImage (40 + (unsigned) c.failures, 3));
        unit.setPresetImage (4, presetImage (50 + (unsigned) c.failures, 4));
        auto& cache = bankCache (0);
        cache.getAsset (3, AssetTypes::ANY)->setSysexData (before.data(), (int) before.size(), true, false);
        cache.selectAll (false);
        // Cleared for each round, because the first one ends with the slot synced and the second
        // expects it not to be.
        cache.getAssetInfo (3, AssetTypes::ANY)->isSyncd = false;
        cache.setSelected (3, true);
        cache.setSelected (4, true);
        const auto fileBefore = fileBytes (cacheFile (0, 3));

        unit.setNextReplyFault (VirtualUnit::Fault::corruptData, 9, c.failures);
        host->downloadSelectedPresetsFromHardware (0, nullptr);
        ASSERT_TRUE (jobEnded());

        EXPECT_EQ ((int) presetRequests().size(), c.expectedRequests);
        if (c.stored)
        {
            EXPECT_EQ (fileBytes (cacheFile (0, 3)), presetImage (40 + (unsigned) c.failures, 3));
            EXPECT_TRUE (host->getLastTransferError().isEmpty());
        }
        else
        {
            EXPECT_EQ (fileBytes (cacheFile (0, 3)), fileBefore);
            EXPECT_FALSE (cache.getAssetInfo (3, AssetTypes::ANY)->isSyncd);
            EXPECT_TRUE (host->getLastTransferError().isNotEmpty());
        }
        EXPECT_EQ (gQOR_FX_DUMP_RETRY_COUNT, 0);
        // Takes back what is left of the fault, so that the next round starts with a unit that
        // answers properly.
        unit.setNextReplyFault (VirtualUnit::Fault::none);
    }
}

TEST_F (Host2Fixture, ADeadUnitIsEndedByTheWatchdogAndLeavesTheBankAsItWas)
{
    fillUnitBankA();
    std::vector<std::vector<uint8_t>> before;
    // Kept before the job starts. cacheFile() also waits for the bank to be listed, so the later
    // comparison is not made against files that did not exist yet.
    for (int slot = 0; slot < 128; ++slot)
        before.push_back (fileBytes (cacheFile (0, slot)));

    gQOR_FX_MIDI_RESPONSE_TIMEOUT = 60000; // the protocol waits: only the watchdog can end the job
    // The unit answers ten requests and ignores the rest. The eleventh request is the one the job
    // hangs on, which is why the error below names preset 11.
    unit.setStepLimit (10);
    host->downloadBankFromHardware (0, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return unit.getNumRequests() > 10; }));
    MessageLoop::runPosted();
    ASSERT_TRUE (host->isDownloadingBank());

    host->timerCallback (QorFxMidiProtocolHost::watchdogTimer); // sees the progress of the last slot
    host->timerCallback (QorFxMidiProtocolHost::watchdogTimer); // nothing moved since
    EXPECT_FALSE (host->isDownloadingBank());
    EXPECT_EQ (host->getDownloadTotal(), 0);
    EXPECT_EQ (requestsOf (queryVersion).size(), 1u); // and the unit is asked whether it is still there
    EXPECT_EQ (host->getLastTransferError(), "Preset 11 was not received: the unit stopped answering");

    // A bank that did not arrive whole writes nothing: not even the presets that came before the unit fell silent.
    for (int slot = 0; slot < 128; ++slot)
    {
        SCOPED_TRACE (slot);
        EXPECT_EQ (fileBytes (cacheFile (0, slot)), before[(size_t) slot]);
    }
}

// Three jobs that read one item after another hang on their first request, because the unit
// answers nothing at all. Each must survive the first watchdog call, end on the second, name the
// item that was missing and not ask again.
TEST_F (Host2Fixture, ANameOrGlobalBlockReadThatStallsIsEndedByTheWatchdog)
{
    gQOR_FX_MIDI_RESPONSE_TIMEOUT = 60000; // the protocol waits: only the watchdog can end the job
    gQOR_FX_TAVO_NUM_CABS_FACTORY = 70;
    gQOR_FX_TAVO_NUM_CABS_TOTAL = 120;
    unit.setStepLimit (0);

    // One row per job: how to start it, how to tell that it runs, the function of its request and
    // the error expected. The numbers in the errors count from 1 for presets and cabinets: -3 asks
    // for the names of bank B, whose first preset is index 128 and so 129.
    const struct
    {
        const char* name;
        std::function<void()> start;
        std::function<bool()> underWay;
        int function;
        juce::String error;
    } cases[] = {
        { "preset names of bank B", [this] { host->getPresetNamesFromHardware (-3); },
          [this] { return host->updatingPresetNames; }, queryNameByNumber,
          "The name of preset 129 was not received: the unit stopped answering" },
        { "cabinet names", [this] { host->getCabNamesFromHardware (-1); },
          [this] { return host->updatingCabNames || host->isUpdatingCabNamesFromHardware(); }, cabName,
          "The name of cabinet 1 was not received: the unit stopped answering" },
        { "global blocks", [this] { host->updateGlobalBlocksUsedFromHardware (120); },
          [this] { return host->updatingGlobalBlocks || host->isUpdatingGlobalBlockUsedFromHardware(); },
          globalBlockUsed, "The use of global block 120 slot 0 was not received: the unit stopped answering" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        unit.clearRequests();
        c.start();
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return requestsOf (c.function).size() == 1; }));
        ASSERT_TRUE (c.underWay());

        host->timerCallback (QorFxMidiProtocolHost::watchdogTimer); // the job moved since it started
        EXPECT_TRUE (c.underWay());
        host->timerCallback (QorFxMidiProtocolHost::watchdogTimer); // nothing moved since
        EXPECT_FALSE (c.underWay());
        EXPECT_EQ (host->getLastTransferError(), c.error);
        EXPECT_EQ (requestsOf (c.function).size(), 1u);
    }
    // A job that was cut short must not look finished, or its incomplete names would be taken for
    // the full set.
    EXPECT_FALSE (host->presetNamesUpdated);
    EXPECT_FALSE (host->cabNamesUpdated);
    EXPECT_FALSE (host->globalBlocksUpdated);
}

TEST_F (Host2Fixture, CancellingMidJobStopsAtOnceAndStoresNothingMore)
{
    fillUnitBankA();
    // The unit keeps its first answer back, so the job stands still with one request open and can
    // be cancelled at a known point.
    unit.setNextReplyFault (VirtualUnit::Fault::hold);
    bankCache (0);
    host->downloadBankFromHardware (0, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return unit.getNumRequests() == 1; }));
    const auto before = fileBytes (cacheFile (0, 0));

    host->stopAllMidiTransfers();
    EXPECT_EQ (host->getDownloadTotal(), 0);
    EXPECT_EQ (host->getCurrentPresetUploadIndex(), -1);
    // Claiming the callback lock succeeds only when nobody else holds it, so this proves that the
    // cancelled job let go of it.
    EXPECT_TRUE (host->getMidi()->getCallbackLock (host.get())); // the claim was freed

    // Gives back the claim the check above has just made; otherwise the late reply would meet a
    // lock held by this test.
    host->getMidi()->getCallbackLock (nullptr);
    unit.releaseHeldReplies(); // the answer to the cancelled request arrives late
    // The late reply has to get its chance to do harm, so the loop runs for a fixed time before
    // the checks that nothing was asked or stored.
    MessageLoop::runFor (300);
    EXPECT_EQ (unit.getNumRequests(), 1);
    EXPECT_EQ (fileBytes (cacheFile (0, 0)), before);
}

TEST_F (Host2Fixture, AReplyOfAnotherModelIsNeverStoredAndEndsTheJob)
{
    fillUnitBankA();
    auto& cache = bankCache (0);
    cache.setSelected (1, true);
    cache.setSelected (2, true);
    const auto before = fileBytes (cacheFile (0, 1));

    unit.setNextReplyFault (VirtualUnit::Fault::wrongModel);
    host->downloadSelectedPresetsFromHardware (0, nullptr);
    ASSERT_TRUE (jobEnded());

    // One request only: unlike a damaged reply, one from another model is not asked for again, and
    // the second selected preset is not tried.
    EXPECT_EQ (presetRequests(), std::vector<int> { 1 });
    EXPECT_EQ (fileBytes (cacheFile (0, 1)), before);
    EXPECT_FALSE (cache.getAssetInfo (1, AssetTypes::ANY)->isSyncd);
    EXPECT_EQ (host->getLastTransferError(), QorFxMidiProtocol2Host::wrongModelText);
}

TEST_F (Host2Fixture, AnUploadOfAnotherModelWarnsSendsNothingAndEndsTheJob)
{
    gQOR_FX_EDIT_WARN_ON_ASSET_AUDITION_UNSUPPORTED = 1;
    auto& cache = bankCache (0);
    auto image = presetImage (3, 0);
    // Byte 4 of an image is the model. Changing it alone makes an image that is sound otherwise
    // but belongs to another unit.
    image[4] = 1; // a first-generation model byte
    cache.getAsset (0, AssetTypes::ANY)->setSysexData (image.data(), (int) image.size(), true, false);
    dialogs.dialogs.answer (1 | 2); // OK, and silence the warning

    host->uploadAllBanks();
    // Nothing is expected to go out, so there is no event to wait for; the loop runs for a while
    // in which a wrong send would show.
    MessageLoop::runFor (100);

    EXPECT_TRUE (requestsOf (patchStart).empty());
    EXPECT_EQ (host->getDownloadTotal(), 0);
    EXPECT_EQ (host->getLastTransferError(), QorFxMidiProtocol2Host::wrongModelText);
    ASSERT_EQ (dialogs.dialogs.getShown().size(), 1u);
    EXPECT_EQ (dialogs.dialogs.getShown()[0].title, "MIDI Protocol Error...");
    EXPECT_EQ (gQOR_FX_EDIT_WARN_ON_ASSET_AUDITION_UNSUPPORTED, 0);
}

// A preset counts as synced only after the unit has accepted it. An upload is tried twice at most,
// so two refusals end the job with an error and one refusal is followed by a second, accepted
// attempt. Both rounds show two patchStart requests; the flag and the unit's image make the
// difference.
TEST_F (Host2Fixture, AnUploadedPresetIsMarkedSyncedOnlyWhenTheUnitAcceptsIt)
{
    auto& cache = bankCache (0);
    const auto image = presetImage (21, 6);
    cache.getAsset (6, AssetTypes::ANY)->setSysexData (image.data(), (int) image.size(), true, false);
    cache.getAssetInfo (6, AssetTypes::ANY)->isSyncd = false;
    cache.setSelected (6, true);

    // Refused twice: the one retry is spent and nothing counts as sent.
    unit.setNextReplyFault (VirtualUnit::Fault::refuse, 0, 2);
    host->uploadSelectedPresetsToHardware (0, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return host->getDownloadTotal() == 0; }));
    EXPECT_EQ (requestsOf (patchStart).size(), 2u);
    EXPECT_FALSE (cache.getAssetInfo (6, AssetTypes::ANY)->isSyncd);
    // The unit never held an image under number 6, so an empty one shows that a refused upload
    // left nothing behind.
    EXPECT_TRUE (unit.getPresetImage (6).empty());
    EXPECT_TRUE (host->getLastTransferError().isNotEmpty());

    // Refused once: sent again and accepted.
    unit.clearRequests();
    cache.setSelected (6, true);
    unit.setNextReplyFault (VirtualUnit::Fault::refuse);
    host->uploadSelectedPresetsToHardware (0, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return host->getDownloadTotal() == 0; }));
    EXPECT_EQ (requestsOf (patchStart).size(), 2u);
    EXPECT_TRUE (cache.getAssetInfo (6, AssetTypes::ANY)->isSyncd);
    EXPECT_EQ (unit.getPresetImage (6), image);
}

TEST_F (Host2Fixture, PresetNamesAreReadByBankOrOneByOne)
{
    for (int i = 128; i < 256; ++i)
        unit.setPresetImage (i, presetImage ((unsigned) i, i));

    // -3 asks for the names of bank B. The requests must run from 128 to 255 without a gap or a
    // repeat, each number split into steps of 128.
    host->getPresetNamesFromHardware (-3);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return host->presetNamesUpdated; }));
    const auto asked = requestsOf (queryNameByNumber);
    ASSERT_EQ (asked.size(), 128u);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (asked[(size_t) i][6] * 128 + asked[(size_t) i][7], 128 + i);
    const auto expected = AssetUtilities::getInstance()->getAssetNameFromSysex (presetImage (200, 200));
    EXPECT_EQ (host->getCachedPresetName (200).trimEnd(), expected.trimEnd());
    // Preset 5 belongs to bank A, which was not asked for, so its name stays empty.
    EXPECT_EQ (host->getCachedPresetName (5), juce::String());
    EXPECT_FALSE (host->updatingPresetNames);
    // The finished flag is set before its change message is delivered. Running the posted messages
    // makes the count below final: one notice for 128 names.
    MessageLoop::runPosted();
    EXPECT_EQ (listener.changes, 1);

    unit.clearRequests();
    host->getPresetNamesFromHardware (130);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return listener.changes == 2; }));
    EXPECT_EQ (requestsOf (queryNameByNumber).size(), 1u);
    // The three banks hold presets 0 to 383, so -1 and 384 are the first numbers outside. They
    // give an empty name and must not read beyond the table.
    EXPECT_EQ (host->getCachedPresetName (-1), juce::String());
    EXPECT_EQ (host->getCachedPresetName (384), juce::String());
}

// Replies that come in while the message thread is busy share one change notice: each one is still handled, with
// its own record, even when a later reply of the same kind replaced the protocol's copy.
TEST_F (Host2Fixture, RepliesThatArriveWithinOneTurnOfTheMessageLoopAreEachHandled)
{
    auto* protocol = dynamic_cast<QorFxMIDIProtocol2*> (host->getMidi());
    ASSERT_NE (protocol, nullptr);

    // Places the text in the last 32 bytes and leaves the rest zero. A preset name has two number
    // bytes before it, 34 in all, and a cabinet name one, 33 in all.
    const auto textPayload = [] (std::vector<uint8_t> head, const char* text, size_t size)
    {
        head.resize (size, 0);
        std::memcpy (head.data() + (size - 32), text, std::strlen (text));
        return head;
    };
    // The head bytes are the number in steps of 128: 0, 5 is preset 5 and 1, 7 is preset 135. The
    // two preset names would overwrite each other if the host read only the protocol's latest
    // record.
    unit.sendRaw (unit.frame (queryNameByNumber, textPayload ({ 0, 5 }, "First", 34)));
    unit.sendRaw (unit.frame (cabName, textPayload ({ 3 }, "Cabinet", 33)));
    unit.sendRaw (unit.frame (queryNameByNumber, textPayload ({ 1, 7 }, "Second", 34)));

    // The replies arrive on the input thread; the message loop runs only once the last one is in.
    iQorFxMidiProtocol::PATCHNAMEINFO last {};
    // Waits with the message loop standing still, so that all three replies fall into one turn.
    // The record holds only the second number byte, 7 for the last reply and 5 for the first,
    // which is enough to tell that the last one is in.
    MessageLoop::waitWithoutMessages (
        [&]
        {
            protocol->getPresetNameInfo (last);
            return last.patchNum == 7;
        });
    ASSERT_EQ (last.patchNum, 7);

    ASSERT_TRUE (MessageLoop::runUntil ([this] { return host->getCachedPresetName (135) == "Second"; }));
    MessageLoop::runPosted();
    EXPECT_EQ (host->getCachedPresetName (5), "First");
    EXPECT_EQ (host->getCachedCabName (3), "Cabinet");
}

// A channel message (a pedal, a note) right after a reply does not take the reply's notice away.
TEST_F (Host2Fixture, AChannelMessageRightAfterAReplyDoesNotHideTheReply)
{
    auto* protocol = dynamic_cast<QorFxMIDIProtocol2*> (host->getMidi());
    ASSERT_NE (protocol, nullptr);

    std::vector<uint8_t> payload (34, 0);
    payload[1] = 9;
    std::memcpy (payload.data() + 2, "Pedal", 5);
    unit.sendRaw (unit.frame (queryNameByNumber, payload));
    // A note on the unit's own channel. The setting counts channels from 1, the status byte from
    // 0, hence the subtraction.
    unit.sendRaw ({ (uint8_t) (0x90 | ((gQOR_FX_MIDI_CHANNEL - 1) & 0x0F)), 60, 100 });
    // A tempo beat ends no exchange: once it is in, so is everything sent before it.
    unit.sendTempoBeat();
    // Starts below zero, so that any beat time the protocol fills in can be told from no beat at
    // all.
    iQorFxMidiProtocol::TEMPOINFO tempo { -1.0, -1.0 };
    MessageLoop::waitWithoutMessages (
        [&]
        {
            protocol->getTempoInfo (tempo);
            return tempo.lastBeatTime >= 0.0;
        });
    ASSERT_GE (tempo.lastBeatTime, 0.0);

    EXPECT_TRUE (MessageLoop::runUntil ([this] { return host->getCachedPresetName (9) == "Pedal"; }));
}

TEST_F (Host2Fixture, UserCabinetNamesAreReadWithoutMarkingTheNameJobDone)
{
    // Total less factory leaves the user cabinets: 120 - 70 = 50, with the numbers 70 to 119. The
    // first and the last request below check both ends.
    gQOR_FX_TAVO_NUM_CABS_FACTORY = 70;
    gQOR_FX_TAVO_NUM_CABS_TOTAL = 120;
    unit.setCabName (75, "Big Box");

    host->updateUserCabNamesFromHardware();
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return listener.changes == 1; }));
    const auto asked = requestsOf (cabName);
    ASSERT_EQ (asked.size(), 50u);
    EXPECT_EQ (asked.front()[6], 70);
    EXPECT_EQ (asked.back()[6], 119);
    EXPECT_EQ (host->getCachedCabName (75), "Big Box");
    // The flag stands for the whole list of names. Reading only the user part must not set it, or
    // the factory names would never be fetched.
    EXPECT_FALSE (host->cabNamesUpdated);

    unit.setNextReplyFault (VirtualUnit::Fault::drop); // a lost answer skips that name instead of stalling
    host->getCabNamesFromHardware (-1);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return host->cabNamesUpdated; }));
    EXPECT_FALSE (host->isUpdatingCabNamesFromHardware());
}

TEST_F (Host2Fixture, TheGlobalBlockTableFollowsTheUnitsAnswers)
{
    unit.setGlobalBlockUsed (120, 3, true);
    unit.setGlobalBlockUsed (120, 1, false);

    host->updateGlobalBlocksUsedFromHardware (120);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return host->globalBlocksUpdated; }));
    const auto asked = requestsOf (globalBlockUsed);
    ASSERT_EQ (asked.size(), 10u);
    for (int slot = 0; slot < 10; ++slot)
    {
        EXPECT_EQ (get14 (asked[(size_t) slot].data() + 6), 120);
        EXPECT_EQ (asked[(size_t) slot][8], slot);
    }
    // The unit reports odd slots as used unless told otherwise. Slot 1 was switched off above, so
    // 3, 5, 7 and 9 remain.
    const std::vector<int> used = { 0, 0, 0, 1, 0, 1, 0, 1, 0, 1 };
    for (int slot = 0; slot < 10; ++slot)
    {
        EXPECT_EQ (host->isGlobalBlockUsed (120, slot), used[(size_t) slot] != 0) << slot;
        EXPECT_EQ (host->isGlobalBlockinUse (120, slot), used[(size_t) slot] != 0) << slot;
    }

    // An effect outside the range clears its row, asks nothing and ends at once.
    unit.clearRequests();
    host->updateGlobalBlocksUsedFromHardware (99);
    EXPECT_FALSE (host->isUpdatingGlobalBlockUsedFromHardware());
    EXPECT_EQ (unit.getNumRequests(), 0);

    host->clearGlobalBlocksUsed();
    EXPECT_FALSE (host->isGlobalBlockUsed (120, 3));

    // Each pair is just outside one edge: effect 171 after the last one, 170, effect -1, slot 10
    // after the last slot, 9, and slot -1. Both queries must answer false and not read outside the
    // table.
    for (const auto& [effect, slot] : { std::pair { 171, 0 }, { -1, 0 }, { 0, 10 }, { 0, -1 } })
    {
        EXPECT_FALSE (host->isGlobalBlockUsed (effect, slot)) << effect << "/" << slot;
        EXPECT_FALSE (host->isGlobalBlockinUse (effect, slot)) << effect << "/" << slot;
    }
}

// Effects 100 to 170 are 71 rows of 10 slots, 710 requests one after the other. This is why the
// wait gets a whole minute instead of the usual limit.
TEST_F (Host2Fixture, TheWholeGlobalTableIsAskedPairByPairInOrder)
{
    host->updateGlobalBlocksUsedFromHardware (-1);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return host->globalBlocksUpdated; }, 60000));
    const auto asked = requestsOf (globalBlockUsed);
    ASSERT_EQ (asked.size(), 710u);
    EXPECT_EQ (get14 (asked.front().data() + 6), 100);
    EXPECT_EQ (get14 (asked.back().data() + 6), 170);
    EXPECT_EQ (asked.back()[8], 9);
    EXPECT_TRUE (host->isGlobalBlockUsed (170, 9));
    EXPECT_FALSE (host->isGlobalBlockUsed (170, 8));
}

TEST_F (Host2Fixture, CabinetsDownloadIntoTheCabinetCacheAndAFailedOneIsRetriedOnce)
{
    auto cabs = fourUserCabinetsOnTheUnit();
    ASSERT_NE (cabs, nullptr);

    // Damages one reply only, which hits the first cabinet. It is asked for twice and the other
    // three once, 5 requests in all.
    unit.setNextReplyFault (VirtualUnit::Fault::corruptData, 20);
    host->downloadCabBankFromHardware (nullptr);
    // The job ends with a refresh of the names, so a name request together with a total of 0 marks
    // the true end. The total alone would also be 0 before the first cabinet is counted.
    ASSERT_TRUE (
        MessageLoop::runUntil ([this] { return requestsOf (cabName).size() > 0 && host->getDownloadTotal() == 0; }));

    const auto asked = requestsOf (cabDump);
    ASSERT_EQ (asked.size(), 5u);
    EXPECT_EQ (asked[0][6], 0);
    EXPECT_EQ (asked[1][6], 0);
    for (int c = 0; c < 4; ++c)
    {
        SCOPED_TRACE (c);
        EXPECT_EQ (cabs->getAsset (c, AssetTypes::ANY)->getSysexData(), cabImage ((unsigned) c, c));
        EXPECT_EQ (fileBytes (juce::File (cabs->getAssetInfo (c, AssetTypes::ANY)->path)), cabImage ((unsigned) c, c));
        EXPECT_TRUE (cabs->getAssetInfo (c, AssetTypes::ANY)->isSyncd);
    }
}

// A file that cannot be written must not stop the other cabinets. The image does arrive from the
// unit, but the slot stays unsynced, the file keeps its old bytes and the user gets one message,
// not one for each attempt.
TEST_F (Host2Fixture, AReceivedCabinetThatCannotBeCachedStaysUnsyncedAndIsReportedOnce)
{
    auto cabs = fourUserCabinetsOnTheUnit();
    ASSERT_NE (cabs, nullptr);

    const juce::File locked (cabs->getAssetInfo (2, AssetTypes::ANY)->path);
    const auto before = fileBytes (locked);
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0444), 0);

    ScriptedDialogsScope scope;
    scope.dialogs.answer (0);
    host->downloadCabBankFromHardware (nullptr);
    const bool done = MessageLoop::runUntil (
        [this] { return requestsOf (cabName).size() > 0 && host->getDownloadTotal() == 0; }, 20000);
    ::chmod (locked.getFullPathName().toRawUTF8(), 0644);
    // Asserted only after the file was made writable again. A failure must not leave a locked file
    // behind for the clean-up of the workspace.
    ASSERT_TRUE (done);

    EXPECT_EQ (fileBytes (locked), before);
    EXPECT_FALSE (cabs->getAssetInfo (2, AssetTypes::ANY)->isSyncd);
    for (const int c : { 0, 1, 3 })
        EXPECT_TRUE (cabs->getAssetInfo (c, AssetTypes::ANY)->isSyncd) << c;
    ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
    EXPECT_TRUE (scope.dialogs.getShown()[0].message.contains ("the file is write-protected"));
}

// Both cabinet blocks, 108 and 109, stand on factory cabinets, 3 and 5, which are below 70. The
// audition needs a user cabinet, so it has to ask before it switches the blocks and overwrites
// one. The test runs it twice, first declined and then agreed.
TEST_F (Host2Fixture, ACabinetAuditionAsksBeforeReplacingTheFirstUserCabinet)
{
    gQOR_FX_TAVO_NUM_CABS_FACTORY = 70;
    unit.setParameter (108, 0, 3);
    unit.setParameter (109, 0, 5);
    const auto cab = cabImage (5, 0);
    unit.setCabImage (0, cabImage (9, 0));

    // Declined: nothing on the unit changes.
    dialogs.dialogs.answer (0);
    host->auditionCab (cab.data(), 12, false, -1);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return dialogs.dialogs.getShown().size() == 1; }));
    // Time in which a send despite the refusal would reach the unit and show in the checks below.
    MessageLoop::runFor (100);
    EXPECT_EQ (unit.getParameter (108, 0), 3);
    EXPECT_EQ (unit.getParameter (109, 0), 5);
    EXPECT_EQ (unit.getCabImage (0), cabImage (9, 0));
    EXPECT_TRUE (requestsOf (cabStart).empty());

    // Agreed: both blocks switch to the first user cabinet, which takes the image.
    dialogs.dialogs.answer (1);
    host->auditionCab (cab.data(), 12, false, -1);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return unit.getCabImage (0) == cabImage (5, 0); }));
    // 70 is the first number after the factory cabinets and so the first user cabinet, which the
    // unit stores as image 0.
    EXPECT_EQ (unit.getParameter (108, 0), 70);
    EXPECT_EQ (unit.getParameter (109, 0), 70);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return requestsOf (cabName).size() == 1; }));
    // Once the cabinet is in, the name is asked for under the number handed to auditionCab, 12.
    EXPECT_EQ (requestsOf (cabName)[0][6], 12);
}

// Block 108 already stands on 72, a user cabinet, since user cabinets begin at 70. Nothing has to
// be switched, so there is no question, and block 109 is not even asked.
TEST_F (Host2Fixture, ACabinetAuditionOnAUserCabinetSendsAtOnceWithoutAsking)
{
    gQOR_FX_TAVO_NUM_CABS_FACTORY = 70;
    unit.setParameter (108, 0, 72);
    const auto cab = cabImage (6, 0);

    host->auditionCab (cab.data(), 12, false, -1);
    // Here the image goes to the unit under number 127 and not over one of the stored user
    // cabinets.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! unit.getCabImage (127).empty(); }));
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return requestsOf (cabName).size() == 1; }));
    // The name asked for is that of the cabinet the block stands on, 72, and not the 12 handed to
    // the call.
    EXPECT_EQ (requestsOf (cabName)[0][6], 72);
    EXPECT_TRUE (dialogs.dialogs.getShown().empty());
    for (const auto& request : requestsOf (paramSet))
        EXPECT_NE (get14 (request.data() + 6), 109); // block 109 was never asked
}

TEST_F (Host2Fixture, ABankUploadSendsEveryPresetAndMarksTheBankSynced)
{
    // Bank 2 holds presets 256 to 383, so slot 0 must arrive at the unit as 256. Images and checks
    // below add this offset.
    auto& cache = bankCache (2);
    std::vector<std::vector<uint8_t>> images;
    for (int slot = 0; slot < 128; ++slot)
    {
        images.push_back (presetImage ((unsigned) slot + 300, 256 + slot));
        cache.getAsset (slot, AssetTypes::ANY)
            ->setSysexData (images.back().data(), (int) images.back().size(), true, false);
    }

    host->uploadQorFxBankToHardware (2, nullptr);
    // A whole bank takes half a minute on a quiet machine, several times that beside a build and more again under
    // ThreadSanitizer: the wait goes on while the unit keeps getting packets, and ends when the upload ends or none
    // came within the usual bound.
    while (host->getDownloadTotal() != 0)
    {
        // Takes the number of packets as a mark. Each round waits until more have come or the job
        // is over, so a slow machine gets as long as it needs and only a standstill fails the
        // test.
        const auto heard = unit.getNumRequests();
        ASSERT_TRUE (MessageLoop::runUntil ([this, heard]
                                            { return host->getDownloadTotal() == 0 || unit.getNumRequests() > heard; }))
            << "the upload stalled after " << heard << " packets";
    }

    // One start per preset shows that none was refused and sent again.
    EXPECT_EQ (requestsOf (patchStart).size(), 128u);
    for (int slot = 0; slot < 128; ++slot)
    {
        SCOPED_TRACE (slot);
        EXPECT_EQ (unit.getPresetImage (256 + slot), images[(size_t) slot]);
        EXPECT_TRUE (cache.getAssetInfo (slot, AssetTypes::ANY)->isSyncd);
        EXPECT_EQ (fileBytes (cacheFile (2, slot)), images[(size_t) slot]);
    }
}

// The cache files are written while the next preset goes out: a file that cannot be written must still leave its
// slot unsynced and be reported, and the unit must still get every preset in order.
TEST_F (Host2Fixture, APresetWhoseCacheFileCannotBeWrittenIsReportedAndTheUploadGoesOn)
{
    auto& cache = bankCache (2);
    cache.selectAll (false);
    std::vector<std::vector<uint8_t>> images;
    // Three slots in a row with the locked one in the middle, so that the preset after the failure
    // shows whether the upload went on. They reach the unit as 259, 260 and 261.
    for (int slot = 3; slot <= 5; ++slot)
    {
        images.push_back (presetImage ((unsigned) slot + 500, 256 + slot));
        cache.getAsset (slot, AssetTypes::ANY)
            ->setSysexData (images.back().data(), (int) images.back().size(), true, false);
        cache.setSelected (slot, true);
    }
    const auto locked = cacheFile (2, 4);
    // chmod needs an existing file, and a file created later would not be locked.
    ASSERT_TRUE (locked.existsAsFile());
    const auto before = fileBytes (locked);
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0444), 0);
    dialogs.dialogs.answer (0);

    host->uploadSelectedPresetsToHardware (2, nullptr);
    const bool ended = MessageLoop::runUntil ([this] { return host->getDownloadTotal() == 0; });
    MessageLoop::runPosted();
    ::chmod (locked.getFullPathName().toRawUTF8(), 0644);
    // Comes after the file is writable again, so that a failed wait does not leave a locked file
    // in the workspace.
    ASSERT_TRUE (ended);

    EXPECT_EQ (requestsOf (patchStart).size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (unit.getPresetImage (259 + k), images[(size_t) k]) << k;
    EXPECT_EQ (fileBytes (locked), before);
    EXPECT_FALSE (cache.getAssetInfo (4, AssetTypes::ANY)->isSyncd);
    // The unit has all three presets, yet the job still has to report the error: the cache no
    // longer matches what was sent. The user sees it in a single dialog.
    EXPECT_TRUE (host->getLastTransferError().contains ("write-protected")) << host->getLastTransferError();
    ASSERT_EQ (dialogs.dialogs.getShown().size(), 1u);
    EXPECT_EQ (dialogs.dialogs.getShown()[0].title, AssetDB::cacheWriteFailedTitle);
    for (const int slot : { 3, 5 })
    {
        EXPECT_TRUE (cache.getAssetInfo (slot, AssetTypes::ANY)->isSyncd) << slot;
        EXPECT_EQ (fileBytes (cacheFile (2, slot)), images[(size_t) (slot - 3)]) << slot;
    }
}

TEST_F (Host2Fixture, ChangedCabinetsAreUploadedUnderTheirOwnNumbers)
{
    gQOR_FX_TAVO_NUM_CABS_USER = 4;
    AssetManager::getInstance()->reloadDefaultDBs (true);
    auto cabs = AssetManager::getInstance()->getQorFxCabDB();
    ASSERT_TRUE (MessageLoop::runUntil ([&cabs] { return cabs->getNumItems() == 4; }, MessageLoop::unitCachesLimitMs));
    const auto image = cabImage (3, 2);
    cabs->getAsset (2, AssetTypes::ANY)->setSysexData (image.data(), (int) image.size(), true, false);
    // Sets the flag on all four cabinets, not only on number 2, so that exactly one upload can be
    // expected whatever the reload left behind.
    for (int c = 0; c < 4; ++c)
        cabs->getAssetInfo (c, AssetTypes::ANY)->isChanged = c == 2;

    host->uploadChangedCabsToHardware();
    // A generous bound: on a machine of two busy cores the cabinet's paced messages take many times their pauses.
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! requestsOf (cabName).empty(); }, 60000));

    ASSERT_EQ (requestsOf (cabStart).size(), 1u);
    EXPECT_EQ (unit.getCabImage (2), image);
    EXPECT_TRUE (cabs->getAssetInfo (2, AssetTypes::ANY)->isSyncd);
    // Accepted by the unit and equal to the cache: the cabinet must not be sent again with the
    // next upload of changes.
    EXPECT_FALSE (cabs->getAssetInfo (2, AssetTypes::ANY)->isChanged);
}

// The unit's status for the end of the cabinet and the end of the cabinet's own send are reported by two timers of
// the same length, started on different threads: the status may come first, while the protocol still sends, and
// the end of the send then repeats it. Here the message thread stands still until the status is in, so the status
// is reported first for certain; the job must still end with the refresh of the names, and act on the status once
// (taken again, it would also ask for the name of the cabinet auditioned before).
TEST_F (Host2Fixture, ACabinetWhoseStatusIsReportedBeforeTheEndOfItsSendStillEndsWithTheNames)
{
    // Leaves behind an auditioned cabinet, number 72. Taking the upload's status twice would ask
    // for its name again, which the count of name requests at the end would show.
    const auto auditioned = cabImage (7, 0);
    host->auditionCab (auditioned.data(), 72, true, -1);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return requestsOf (cabName).size() == 1; }));
    MessageLoop::runPosted();
    // Drops the audition's own requests, so that the cabinet and name requests counted below
    // belong to the upload alone.
    unit.clearRequests();

    gQOR_FX_TAVO_NUM_CABS_USER = 4;
    AssetManager::getInstance()->reloadDefaultDBs (true);
    auto cabs = AssetManager::getInstance()->getQorFxCabDB();
    ASSERT_TRUE (MessageLoop::runUntil ([&cabs] { return cabs->getNumItems() == 4; }, MessageLoop::unitCachesLimitMs));
    const auto image = cabImage (5, 1);
    cabs->getAsset (1, AssetTypes::ANY)->setSysexData (image.data(), (int) image.size(), true, false);
    for (int c = 0; c < 4; ++c)
        cabs->getAssetInfo (c, AssetTypes::ANY)->isChanged = c == 1;

    reportCabinetStatusBeforeTheEndOfTheSend ([this] { host->uploadChangedCabsToHardware(); });
    // An assertion that fails in the helper returns only from the helper. Without this check the
    // test would go on with a job in an unknown state.
    if (HasFatalFailure())
        return;
    EXPECT_TRUE (cabs->getAssetInfo (1, AssetTypes::ANY)->isSyncd);

    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! requestsOf (cabName).empty(); }));
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! host->isUpdatingCabNamesFromHardware(); }));
    MessageLoop::runPosted();
    EXPECT_EQ (requestsOf (cabStart).size(), 1u);
    EXPECT_EQ (unit.getCabImage (1), image);
    // One request per user cabinet name: the repeated status neither restarts nor skips the refresh.
    const auto names = requestsOf (cabName);
    ASSERT_EQ ((int) names.size(), gQOR_FX_TAVO_NUM_CABS_TOTAL - gQOR_FX_TAVO_NUM_CABS_FACTORY);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ (names[i][6], gQOR_FX_TAVO_NUM_CABS_FACTORY + (int) i) << i;
}

// The image carries number 40, but an audition must ignore it: the preset goes to the edit buffer,
// -1, and stored preset 40 stays empty. An image of another model is not sent at all and only
// brings up the warning.
TEST_F (Host2Fixture, APresetAuditionGoesToTheEditBufferOnly)
{
    gQOR_FX_EDIT_WARN_ON_ASSET_AUDITION_UNSUPPORTED = 1;
    const auto image = presetImage (8, 40);
    host->auditionPreset (image.data());
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! unit.getPresetImage (-1).empty(); }));
    EXPECT_TRUE (unit.getPresetImage (40).empty());

    auto other = image;
    other[4] = 0;
    unit.clearRequests();
    dialogs.dialogs.answer (1);
    host->auditionPreset (other.data());
    MessageLoop::runPosted();
    EXPECT_EQ (unit.getNumRequests(), 0);
    ASSERT_EQ (dialogs.dialogs.getShown().size(), 1u);
    EXPECT_EQ (dialogs.dialogs.getShown()[0].message, QorFxMidiProtocol2Host::wrongModelText);
    // Answer 1 confirms without silencing, so the warning stays on. The upload test above answers
    // 1 | 2 and finds it off.
    EXPECT_EQ (gQOR_FX_EDIT_WARN_ON_ASSET_AUDITION_UNSUPPORTED, 1);
}

TEST_F (Host2Fixture, AnUploadToADeadUnitIsEndedByTheWatchdogAndNotMarkedSynced)
{
    auto& cache = bankCache (0);
    const auto image = presetImage (31, 7);
    cache.getAsset (7, AssetTypes::ANY)->setSysexData (image.data(), (int) image.size(), true, false);
    cache.getAssetInfo (7, AssetTypes::ANY)->isSyncd = false;
    cache.setSelected (7, true);

    gQOR_FX_MIDI_RESPONSE_TIMEOUT = 60000; // the protocol waits: only the watchdog can end the job
    unit.setStepLimit (0);
    host->uploadSelectedPresetsToHardware (0, nullptr);
    // A preset goes out in 34 messages. Only when all are through does the job wait for nothing
    // but the unit's answer, which is the state the watchdog has to resolve.
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return unit.getNumRequests() >= 34; })); // the whole image
    MessageLoop::runPosted();
    ASSERT_EQ (host->getCurrentPresetUploadIndex(), 7);

    host->timerCallback (QorFxMidiProtocolHost::watchdogTimer);
    EXPECT_EQ (host->getCurrentPresetUploadIndex(), 7); // the send moved since the job started
    host->timerCallback (QorFxMidiProtocolHost::watchdogTimer);
    EXPECT_EQ (host->getCurrentPresetUploadIndex(), -1);
    EXPECT_EQ (host->getDownloadTotal(), 0);
    EXPECT_FALSE (cache.getAssetInfo (7, AssetTypes::ANY)->isSyncd);
    EXPECT_EQ (requestsOf (queryVersion).size(), 1u);
    // Messages count presets from 1, so index 7 is reported as preset 8.
    EXPECT_EQ (host->getLastTransferError(), "Preset 8 was not sent: the unit stopped answering");
}

namespace
{
/** Puts the preset images of the given slots into the unit's cache of bank; the other slots keep the stand-ins the
    cache wrote for slots never read from the unit. Returns the images by slot. */
std::map<int, std::vector<uint8_t>> readSlotsOnly (AssetDB& cache, int bank, std::initializer_list<int> slots)
{
    std::map<int, std::vector<uint8_t>> images;
    for (auto slot : slots)
    {
        // These seeds differ from those of fillUnitBankA(), so a slot that was sent can be told
        // from one the unit already had.
        images[slot] = presetImage ((unsigned) slot + 700, bank * 128 + slot);
        cache.getAsset (slot, AssetTypes::ANY)
            ->setSysexData (images[slot].data(), (int) images[slot].size(), true, false);
    }
    return images;
}

/** Installs a reporter that keeps what it is given, for the scope. */
struct KeptReports
{
    std::vector<QorFxMidiProtocolHost::BankTransferReport> reports;
    KeptReports()
    {
        // The reporter keeps the address of this object. The destructor therefore has to remove
        // it, or a later job would write into a list that is gone.
        QorFxMidiProtocolHost::setBankTransferReporter ([this] (const auto& report) { reports.push_back (report); });
    }
    ~KeptReports() { QorFxMidiProtocolHost::setBankTransferReporter (nullptr); }
};
} // namespace

TEST_F (Host2Fixture, AUnitBankUploadLeavesOutTheSlotsItNeverReadFromTheUnit)
{
    fillUnitBankA();
    auto& cache = bankCache (0);
    ASSERT_TRUE (cache.isUnreadUnitSlot (0)) << "a fresh cache holds stand-ins";
    const auto images = readSlotsOnly (cache, 0, { 2, 5, 9 });
    // Taken before the upload: the slots that were never read must still hold exactly these images
    // afterwards.
    std::vector<std::vector<uint8_t>> onTheUnit;
    for (int slot = 0; slot < 128; ++slot)
        onTheUnit.push_back (unit.getPresetImage (slot));

    host->uploadQorFxBankToHardware (0, nullptr);
    ASSERT_TRUE (
        MessageLoop::runUntil ([this] { return host->getDownloadTotal() == 0; }, MessageLoop::unitCachesLimitMs));

    EXPECT_EQ (requestsOf (patchStart).size(), 3u);
    for (int slot = 0; slot < 128; ++slot)
    {
        SCOPED_TRACE (slot);
        const auto read = images.find (slot);
        EXPECT_EQ (unit.getPresetImage (slot), read != images.end() ? read->second : onTheUnit[(size_t) slot]);
    }
    EXPECT_TRUE (host->getLastTransferError().isEmpty());
    EXPECT_TRUE (host->getLastBankTransferReport().isEmpty());
}

namespace
{
// One bank job that stops part of the way and what the user must be told: the report's title,
// pieces its text has to contain, and the status line without its leading "Status : ".
struct StoppedBank
{
    bool upload;
    int answered; // requests the unit answers before it falls silent
    const char* title;
    juce::StringArray words;
    const char* status;
};

/** Starts a bank job of bank A that the unit stops answering part of the way, lets the watchdog end it and checks
    what the user is told. */
void checkStoppedBank (Host2Fixture& f, const StoppedBank& c)
{
    f.fillUnitBankA();
    gQOR_FX_MIDI_RESPONSE_TIMEOUT = 60000; // the protocol waits: only the watchdog can end the job
    auto* protocol = dynamic_cast<QorFxMIDIProtocol2*> (f.host->getMidi());
    ASSERT_NE (protocol, nullptr);
    KeptReports kept;
    f.unit.clearRequests();
    // The limit counts on from the requests the unit has already seen, so that the number in the
    // case means requests of this job.
    f.unit.setStepLimit (f.unit.getNumRequests() + c.answered);
    if (c.upload)
    {
        readSlotsOnly (f.bankCache (0), 0, { 2, 5, 9 });
        f.host->uploadQorFxBankToHardware (0, nullptr);
        // Index 5 is the second of the slots 2, 5 and 9, so slot 2 has been taken by now. Waiting
        // for 2 * 34 messages then makes sure the second preset is out completely and only its
        // answer is missing.
        ASSERT_TRUE (MessageLoop::runUntil ([&f] { return f.host->getCurrentPresetUploadIndex() == 5; }));
        ASSERT_TRUE (MessageLoop::runUntil ([&f] { return f.unit.getNumRequests() >= 2 * 34; }));
    }
    else
    {
        f.host->downloadBankFromHardware (0, nullptr);
        // One request more than the unit answers: with 10 answered, the job now hangs on the
        // eleventh preset.
        ASSERT_TRUE (MessageLoop::runUntil ([&f, &c] { return f.unit.getNumRequests() > c.answered; }));
    }
    MessageLoop::runPosted();

    f.host->timerCallback (QorFxMidiProtocolHost::watchdogTimer); // sees the last step
    f.host->timerCallback (QorFxMidiProtocolHost::watchdogTimer); // nothing moved since
    ASSERT_EQ (f.host->getDownloadTotal(), 0);

    const auto& report = f.host->getLastBankTransferReport();
    EXPECT_EQ (report.title, c.title);
    for (const auto& word : c.words)
        EXPECT_TRUE (report.text.contains (word)) << report.text << "\nlacks: " << word;
    // The host keeps the last report for itself and also hands it to the installed reporter. Both
    // must be the same text, and it must be handed over once only.
    ASSERT_EQ (kept.reports.size(), 1u) << "the editor is told once";
    EXPECT_EQ (kept.reports[0].text, report.text);

    // The status line says it in words, not in the protocol's status names.
    protocol->timerCallback (QorFxMIDIProtocol2::statusLineTimer);
    EXPECT_EQ (protocol->getStatusMessage(), juce::String ("Status : ") + c.status);
}
} // namespace

TEST_F (Host2Fixture, ABankDownloadThatStopsPartWayIsToldInWordsWithHowFarItGot)
{
    // With ten answers, ten presets have arrived and preset 11 is missing. A download that is not
    // complete writes nothing, so the text must also say that the bank is unchanged.
    checkStoppedBank (*this, { false,
                               10,
                               QorFxMidiProtocolHost::bankNotReceivedTitle,
                               { "Bank A was not received", "10 of 128 presets had arrived",
                                 "Preset 11 was not received: the unit stopped answering", "bank A is as it was" },
                               "Bank A not received (10 of 128 presets arrived)" });
}

TEST_F (Host2Fixture, ABankUploadThatStopsPartWayIsToldInWordsWithHowFarItGot)
{
    // 34 messages are one whole preset, so the unit takes slot 2 and is silent for slot 5. That
    // makes 1 of 3 taken, and the missing one is named preset 6, counted from 1.
    checkStoppedBank (*this, { true,
                               34,
                               QorFxMidiProtocolHost::bankNotSentTitle,
                               { "Bank A was sent only in part", "the unit took 1 of 3 presets",
                                 "Preset 6 was not sent: the unit stopped answering" },
                               "Bank A not sent (1 of 3 presets taken)" });
}
