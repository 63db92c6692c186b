#include "QorFxMidiProtocolHost.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/XMLFunctionMapper.h"
#include "core/SettingsKeys.h"
#include "framework/ProgressValue.h"
#include "midi/Protocol1Buffers.h"
#include "midi/Protocol1Frame.h"
#include "midi/QorFxMIDIProtocol.h"
#include "midi/QorFxMIDIProtocol2.h"

#include <cstring>

// The first-generation reply handling and the steps that the second-generation host replaces by its own.

namespace
{
constexpr int statusAccepted = 1;
constexpr int statusRefused = 0;
constexpr int firstCabBlock = 108; // the two cabinet blocks of a first-generation preset
constexpr int secondCabBlock = 109;
constexpr int auditionCabType = 39; // parameter 0 of a cabinet block: the type that plays the auditioned cabinet
constexpr int auditionCabNumber = 0;
constexpr int acceptedPresetPauseMs = 500;
constexpr int bankPacketBytes = 256;

/** Removes a file when it goes out of scope, so a temporary file never stays behind. */
struct FileRemover
{
    juce::File file;
    ~FileRemover()
    {
        if (file != juce::File())
            file.deleteFile();
    }
};

/** True for a whole first-generation image of numNibbles data nibbles: framed, every byte below 0x80 inside the frame,
    function 4, and (when asked) the checksum after the data matching it. */
bool isWholeImage (const uint8_t* image, size_t size, int numNibbles, bool checksumToo = true)
{
    using namespace Protocol1Frame;
    if (image == nullptr || size != (size_t) (patchDataStart + numNibbles + 3))
        return false;
    if (image[0] != 0xF0 || image[size - 1] != 0xF7 || image[5] != patchReceive)
        return false;
    for (size_t i = 1; i + 1 < size; ++i)
        if (image[i] >= 0x80)
            return false;
    return ! checksumToo || hasValidChecksum (image + patchDataStart, numNibbles / 2);
}

std::vector<uint8_t> copyReceived (const uint8_t* buffer, int size)
{
    const juce::ScopedLock sl (getProtocol1BufferLock());
    return std::vector<uint8_t> (buffer, buffer + size);
}

juce::String workspaceFolder (int place)
{
    auto* helper = QMXMLParserHelper::getInstance();
    return helper != nullptr ? helper->getWorkspaceFolderPath (place) : juce::String();
}
} // namespace

//======================================================================================================================
// The message handler

void QorFxMidiProtocolHost::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (protocol == nullptr || source != protocol.get())
        return;

    // One change message may stand for several replies: each is handled, in the order the unit sent them, with its
    // own records. Replies to another holder's exchange are taken all the same, so that none is handled later.
    const auto isForThisHost = [this]
    {
        auto* holder = protocol->getCallbackLockOwner();
        return holder == nullptr || holder == this;
    };
    auto* protocol1 = dynamic_cast<QorFxMIDIProtocol*> (protocol.get());
    QorFxMIDIProtocol::Reply reply;
    bool tookReply = false;
    while (protocol1 != nullptr && protocol1->takeReply (reply))
    {
        tookReply = true;
        if (isForThisHost())
            handleFirstGenerationReply (reply);
    }

    // A change message without a reply ends a send, a cancel or a version query that got no answer. Replies come only
    // with their records: the message type alone is never taken for one.
    if (tookReply || ! isForThisHost())
        return;
    switch (protocol->getMessageType())
    {
        case Protocol1Frame::patchDump: // the image is out
            releaseLock();
            break;

        case Protocol1Frame::allCancelled:
            downloadingBank = false;
            downloadingPreset = false;
            showProgress (false);
            releaseLock();
            break;

        case Protocol1Frame::queryVersion:
        {
            iQorFxMidiProtocol::QFXVERSIONINFO info { -1, -1, -1, -1 };
            protocol->getVersionInfo (info);
            handleFirstGenerationVersion (info);
            break;
        }

        default:
            break;
    }
}

void QorFxMidiProtocolHost::handleFirstGenerationReply (const QorFxMIDIProtocol::Reply& reply)
{
    switch (reply.type)
    {
        case Protocol1Frame::queryVersion:
            handleFirstGenerationVersion (reply.version);
            break;

        case Protocol1Frame::paramSet:
            releaseLock();
            handleFirstGenerationParameter (reply.param);
            break;

        case Protocol1Frame::status:
            releaseLock();
            handleFirstGenerationStatus (reply.status);
            break;

        case Protocol1Frame::patchReceive:
            // A dump that started after this one overwrites the buffer: its own reply follows and is handled then.
            if (! protocol->isDownloadingDump())
                handleFirstGenerationDump (reply.dumpType, reply.dumpError);
            break;

        default:
            break;
    }
}

void QorFxMidiProtocolHost::handleFirstGenerationVersion (const iQorFxMidiProtocol::QFXVERSIONINFO& info)
{
    versionInfo = info;
    if (info.modelNum != -1 && info.versionMajor > 0)
    {
        modelNum = info.modelNum;
        sourceSysexID = info.sysexID;
    }
}

void QorFxMidiProtocolHost::handleFirstGenerationParameter (const iQorFxMidiProtocol::PARAMETERINFO& info)
{
    if (auditionCabIndex == -1 || (info.effectID != firstCabBlock && info.effectID != secondCabBlock))
        return;
    const bool playsAlready = info.paramID == 0 && info.paramVal > auditionCabType - 1;
    auditionCab (cabBuffer.data(), auditionCabIndex, playsAlready, info.effectID);
}

void QorFxMidiProtocolHost::handleFirstGenerationStatus (const iQorFxMidiProtocol::STATUSINFO& status)
{
    if (status.command == Protocol1Frame::patchReceive)
        handleImageStatus (status.result);
    else if (status.command == Protocol1Frame::cabReceive)
        handleCabStatus (status.result);
}

void QorFxMidiProtocolHost::handleFirstGenerationDump (int dumpType, bool damaged)
{
    switch (dumpType)
    {
        case 0:
            handlePresetDump (damaged);
            break;

        case 1: // the edit buffer: no job asks for it, so the job cannot go on
            if (! downloadingPreset)
                return;
            downloadingBank = false;
            releaseLock();
            jobDatabase = nullptr;
            break;

        case 2:
        case 3:
        case 4:
            handleBankDump (dumpType, damaged);
            break;

        default:
            downloadingBank = false;
            releaseLock();
            jobDatabase = nullptr;
            break;
    }
}

//======================================================================================================================
// Dumps

void QorFxMidiProtocolHost::handlePresetDump (bool damaged)
{
    if (! downloadingPreset)
        return;
    releaseLock();

    // The receive path flags a damaged dump, but the flag is cleared by any message that follows it: the copy is
    // checked here as well, so that a damaged preset never reaches a database.
    const auto image = copyReceived (gPatchBuff, Protocol1Frame::patchImageBytes);
    const bool whole =
        ! damaged && image[6] == 0 && isWholeImage (image.data(), image.size(), Protocol1Frame::patchNibbles);
    const int slot = currentDownloadPreset;

    if (! whole)
    {
        if (gQOR_FX_DUMP_RETRY_COUNT < maxPresetDumpRetries)
        {
            ++gQOR_FX_DUMP_RETRY_COUNT;
            downloadPresetFromHardware (currentBank * 128 + slot, jobDatabase);
        }
        else
        {
            endJobWithError ("Preset " + juce::String (currentBank * 128 + slot + 1) + " arrived damaged "
                             + juce::String (maxPresetDumpRetries + 1) + " times");
        }
        return;
    }

    gQOR_FX_DUMP_RETRY_COUNT = 0;
    lastTransferError = {};
    if (jobDatabase != nullptr)
    {
        if (auto* item = jobDatabase->getAsset (slot, AssetTypes::ANY))
            item->setSysexData (image.data(), (int) image.size(), true, false);
    }
    else if (auto* unitBank = unitBankDatabase (currentBank))
    {
        if (auto* item = unitBank->getAsset (slot, AssetTypes::ANY))
        {
            item->setSysexData (image.data(), (int) image.size(), true, false);
            unitBank->setAssetIsSyncd (slot, true, true);
            presetLoadedOrSaved (slot, true, false, -1);
        }
    }
    downloadNextPresetFromHardware (slot + 1);
}

void QorFxMidiProtocolHost::handleBankDump (int dumpType, bool damaged)
{
    if (! downloadingBank)
        return;
    releaseLock();

    const auto image = copyReceived (gBankBuff, Protocol1Frame::bankImageBytes);
    const bool whole = ! damaged && isWholeImage (image.data(), image.size(), Protocol1Frame::bankNibbles);

    // Only a whole bank is stored: a damaged one would overwrite every preset of the cache and its backup.
    if (whole)
    {
        modelNum = image[4];
        if (jobDatabase != nullptr)
        {
            jobDatabase->loadDBFromBankFile (image.data(), (int) image.size());
        }
        else if (const int bank = dumpType - 2; auto* unitBank = unitBankDatabase (bank))
        {
            unitBank->loadDBFromBankFile (image.data(), (int) image.size());
            // A bank image numbers its presets 0 .. 127; in the unit's cache they are the unit's preset numbers.
            for (int slot = 0; slot < numItemFlags; ++slot)
                if (auto* info = unitBank->getAssetInfo (slot, AssetTypes::ANY))
                    info->uid = bank * 128 + slot;
            XMLFunctionMapper::getInstance()->saveBankToBackups (unitBank, true);
            bankLoadedOrSaved (bank);
        }
    }

    if (currentDownloadBank != -1)
    {
        if (whole)
        {
            bankDumpRetries = 0;
            downloadNextBankFromHardware (currentDownloadBank + 1);
        }
        else if (bankDumpRetries < maxBankDumpRetries)
        {
            ++bankDumpRetries;
            downloadNextBankFromHardware (currentDownloadBank);
        }
        else
        {
            endJobWithError ("Bank " + juce::String::charToString ((juce::juce_wchar) ('A' + currentDownloadBank))
                             + " arrived damaged " + juce::String (maxBankDumpRetries + 1) + " times");
        }
        return;
    }

    downloadingBank = false;
    releaseLock();
    jobDatabase = nullptr;
    if (! whole)
        lastTransferError = "The bank arrived damaged";
}

//======================================================================================================================
// Status replies

void QorFxMidiProtocolHost::handleImageStatus (int result)
{
    // Any answer but "accepted" is a refusal: an unknown code left unanswered would hold the job for ever.
    const bool accepted = result == statusAccepted;

    if (accepted)
    {
        if (downloadingBank && currentUploadBank != -1)
        {
            bankLoadedOrSaved (currentUploadBank);
            uploadNextBankToHardware (currentUploadBank + 1);
            return;
        }
        if (currentUploadPreset == -1)
            return;

        if (jobDatabase != nullptr)
        {
            auto* unitBank = unitBankDatabase (currentBank);
            auto* from = jobDatabase->getAsset (currentUploadPreset, AssetTypes::ANY);
            auto* to = unitBank != nullptr ? unitBank->getAsset (currentUploadPreset, AssetTypes::ANY) : nullptr;
            if (from != nullptr && to != nullptr && from->getSysexLength() == presetBufferBytes)
            {
                const std::vector<uint8_t> bytes (from->getSysexData());
                to->setSysexData (bytes.data(), (int) bytes.size(), true, false);
            }
        }
        presetLoadedOrSaved (currentUploadPreset, true, true, -1);
        waitMs (acceptedPresetPauseMs);
        uploadNextPresetToHardware (currentUploadPreset + 1);
        return;
    }

    if (downloadingBank)
    {
        endJobWithError ("The unit refused the bank");
        return;
    }
    if (currentUploadPreset == -1)
    {
        if (retryUsed)
            stopAllMidiTransfers();
        return;
    }
    if (retryUsed)
    {
        endJobWithError ("The unit refused preset " + juce::String (currentBank * 128 + currentUploadPreset + 1));
        return;
    }
    retryUsed = true;
    uploadNextPresetToHardware (currentUploadPreset);
}

void QorFxMidiProtocolHost::handleCabStatus (int result)
{
    if (result == statusAccepted)
    {
        if (currentUploadCab == -1)
            return;
        cabLoadedOrSaved (currentUploadCab, true);
        uploadNextCabToHardware (currentUploadCab + 1);
        return;
    }

    if (result != statusRefused)
    {
        endJobWithError ("The unit could not take the cabinet");
        return;
    }
    if (retryUsed)
    {
        endJobWithError ("The unit refused the cabinet");
        return;
    }
    // A refused audition has no job behind it: starting the cabinet chain here would send whatever the item flags
    // of another job point at to the unit's user cabinets.
    if (currentUploadCab == -1)
        return;
    retryUsed = true;
    uploadNextCabToHardware (currentUploadCab);
}

//======================================================================================================================
// Steps

void QorFxMidiProtocolHost::uploadPresetToHardware (int slot, AssetDB* database)
{
    showProgress (true);
    if (! takeLock())
        return;
    lastTransferError = {};

    // Only a whole preset is sent: a missing or short one would reach the unit as a preset of zeros. Its checksum is
    // computed afresh below, so a stale one does not stop it.
    auto* source = presetSource (currentBank, database);
    auto* item = source != nullptr && juce::isPositiveAndBelow (slot, numItemFlags)
                     ? source->getAsset (slot, AssetTypes::ANY)
                     : nullptr;
    const auto* image = item != nullptr ? item->getSysexData().data() : nullptr;
    if (item == nullptr || ! isWholeImage (image, (size_t) item->getSysexLength(), Protocol1Frame::patchNibbles, false))
    {
        endJobWithError ("Preset " + juce::String (currentBank * 128 + slot + 1) + " holds no preset to send");
        return;
    }

    using namespace Protocol1Frame;
    std::fill (presetBuffer.begin(), presetBuffer.end(), (uint8_t) 0);
    presetBuffer[0] = 0xF0; // the protocol writes bytes 1 to 8
    std::memcpy (presetBuffer.data() + patchDataStart, image + patchDataStart, (size_t) patchNibbles);
    putNibblePair (presetBuffer.data() + patchDataStart + patchNibbles,
                   nibbleChecksum (presetBuffer.data() + patchDataStart, patchNibbles / 2));
    presetBuffer[(size_t) patchImageBytes - 1] = 0xF7;

    startWatchdog();
    protocol->storePreset (currentBank * 128 + slot + 1, presetBuffer.data(), presetBufferBytes, true);
}

void QorFxMidiProtocolHost::downloadBankFromHardware (int bank, AssetDB* database)
{
    showProgress (true);
    if (! takeLock())
        return;
    if (bank < 0 || bank > 2)
    {
        releaseLock();
        return;
    }
    lastTransferError = {};
    jobDatabase = database;
    downloadingBank = true;
    beginBankJob (bank, false, false);
    startWatchdog();
    protocol->getBank (bank);
}

void QorFxMidiProtocolHost::uploadQorFxBankToHardware (int bank, AssetDB* database)
{
    showProgress (true);
    if (! takeLock())
        return;
    lastTransferError = {};

    if (database != nullptr && bank == -1)
        bank = juce::jlimit (0, 2, database->bankNumber);
    auto* source = database != nullptr ? database : unitBankDatabase (bank);
    if (source == nullptr || bank < 0 || bank > 2)
    {
        endJobWithError ("No bank to send");
        return;
    }
    currentBank = bank;

    // A bank image carries every slot: a cache that never received some of them from the unit sends the others one
    // by one instead, so that no stand-in lands on a preset of the unit.
    setAllItemFlags (1);
    if (leaveOutUnreadSlots (source) > 0)
    {
        releaseLock();
        jobDatabase = database;
        beginBankJob (bank, true, true);
        uploadNextPresetToHardware (0);
        return;
    }
    setAllItemFlags (0);

    if (const auto prepared = prepareBankUpload (*source, bank); prepared.failed())
    {
        endJobWithError (prepared.getErrorMessage());
        return;
    }

    downloadingBank = true; // the watchdog watches the send
    beginBankJob (bank, true, false);
    startTimer (watchdogTimer, juce::jmax (333 * gQOR_FX_MIDI_BUFFER_DELAY, 33333));
    protocol->sendMultiPartSysEx (bankFileBuffer.data(), bankFileBufferBytes, bankPacketBytes);
}

juce::Result QorFxMidiProtocolHost::prepareBankUpload (AssetDB& source, int bank)
{
    const juce::File folder (workspaceFolder (WorkspaceFolders::TEMP));
    if (! folder.isDirectory() && folder.createDirectory().failed())
        return juce::Result::fail ("No temporary folder for the bank");

    FileRemover temporary { folder.getNonexistentChildFile ("bankTemp", ".syx", true) };
    if (const auto created = temporary.file.create(); created.failed())
        return created;
    if (const auto written = source.saveDBToBankFile (temporary.file.getFullPathName(), bank); written.failed())
        return written;

    // Read back and checked before anything is sent: the unit never gets a bank that was not written whole.
    juce::MemoryBlock block;
    if (! temporary.file.loadFileAsData (block) || block.getSize() != (size_t) bankFileBufferBytes
        || ! isWholeImage (static_cast<const uint8_t*> (block.getData()), block.getSize(), Protocol1Frame::bankNibbles))
        return juce::Result::fail ("The bank could not be read back whole from " + temporary.file.getFullPathName());

    std::memcpy (bankFileBuffer.data(), block.getData(), (size_t) bankFileBufferBytes);
    return juce::Result::ok();
}

void QorFxMidiProtocolHost::uploadBankFileToHardware (int bank, const uint8_t* data)
{
    using namespace Protocol1Frame;
    if (protocol == nullptr || data == nullptr || bank < 0 || bank > 2)
        return;
    // A byte of 0x80 or above would end the message inside the data: such an image is not sent.
    for (int i = patchDataStart; i < patchDataStart + bankNibbles; ++i)
        if (data[i] >= 0x80)
            return;

    std::fill (bankFileBuffer.begin(), bankFileBuffer.end(), (uint8_t) 0);
    bankFileBuffer[0] = 0xF0;
    putSysexId (bankFileBuffer.data() + 1, gQOR_FX_SYSEX_ID);
    bankFileBuffer[4] = (uint8_t) (gQOR_FX_MODEL_NUM & 0x7F);
    bankFileBuffer[5] = patchReceive;
    bankFileBuffer[6] = (uint8_t) (bank + 2);
    std::memcpy (bankFileBuffer.data() + patchDataStart, data + patchDataStart, (size_t) bankNibbles);
    putNibblePair (bankFileBuffer.data() + patchDataStart + bankNibbles,
                   nibbleChecksum (bankFileBuffer.data() + patchDataStart, bankNibbles / 2));
    bankFileBuffer[(size_t) bankFileBufferBytes - 1] = 0xF7;
    protocol->sendMultiPartSysEx (bankFileBuffer.data(), bankFileBufferBytes, bankPacketBytes);
}

//======================================================================================================================
// Auditions

void QorFxMidiProtocolHost::auditionPreset (const uint8_t* data)
{
    if (protocol != nullptr && data != nullptr)
        protocol->storePreset (0, data, presetBufferBytes, false);
}

void QorFxMidiProtocolHost::auditionCab (const uint8_t* data, int cabIndex, bool sendNow, int stage)
{
    if (protocol == nullptr || data == nullptr)
        return;
    if (data != cabBuffer.data())
        std::memcpy (cabBuffer.data(), data, (size_t) cabBufferBytes);
    auditionCabIndex = cabIndex;

    if (sendNow)
    {
        auditionCabIndex = -1;
        uploadCabToHardware (cabBuffer.data(), auditionCabNumber);
        return;
    }

    switch (stage)
    {
        case -1:
            protocol->addChangeListener (this); // a listener is only added once
            protocol->getParameter (firstCabBlock, 0, 1);
            break;

        case firstCabBlock:
            protocol->getParameter (secondCabBlock, 0, 1);
            break;

        case secondCabBlock:
            protocol->setParameter (firstCabBlock, 0, auditionCabType, true);
            waitMs (100);
            protocol->setParameter (secondCabBlock, 0, auditionCabType, true);
            waitMs (500);
            auditionCabIndex = -1;
            uploadCabToHardware (cabBuffer.data(), auditionCabNumber);
            break;

        default:
            auditionCabIndex = -1;
            break;
    }
}

//======================================================================================================================

namespace
{
QorFxMidiProtocolHost::BankTransferReporter& bankReporter()
{
    static QorFxMidiProtocolHost::BankTransferReporter reporter; // message thread
    return reporter;
}

juce::String bankLetter (int bank)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 2, bank)));
}
} // namespace

void QorFxMidiProtocolHost::setBankTransferReporter (BankTransferReporter reporter)
{
    bankReporter() = std::move (reporter);
}

bool QorFxMidiProtocolHost::hasBankTransferReporter()
{
    return bankReporter() != nullptr;
}

void QorFxMidiProtocolHost::beginBankJob (int bank, bool upload, bool bySlots)
{
    bankJob = upload ? BankJob::upload : BankJob::download;
    bankJobBank = bank;
    bankJobBySlots = bySlots;
    lastBankReport = {};
}

int QorFxMidiProtocolHost::leaveOutUnreadSlots (const AssetDB* source)
{
    if (source == nullptr)
        return 0;
    int leftOut = 0;
    for (int slot = 0; slot < numItemFlags; ++slot)
        if (itemFlags[(size_t) slot] != 0 && source->isUnreadUnitSlot (slot))
        {
            itemFlags[(size_t) slot] = 0;
            ++leftOut;
        }
    return leftOut;
}

QorFxMidiProtocolHost::BankTransferReport QorFxMidiProtocolHost::describeBankJobEnd (const juce::String& why) const
{
    if (bankJob == BankJob::none || bankJobBank < 0)
        return {};

    const auto letter = bankLetter (bankJobBank);
    const auto reason = why.isNotEmpty() ? why + "." : juce::String ("The transfer stopped.");
    BankTransferReport report;
    if (generation == 2 || bankJobBySlots)
    {
        // One preset per request, in slot order: the flagged slots before the one under way are done.
        const auto current = bankJob == BankJob::upload ? currentUploadPreset.load() : currentDownloadPreset.load();
        int done = 0, total = 0;
        for (int i = 0; i < numItemFlags; ++i)
            if (itemFlags[(size_t) i] != 0)
            {
                ++total;
                if (i < current)
                    ++done;
            }
        const auto counted = juce::String (done) + " of " + juce::String (total) + " presets";
        if (bankJob == BankJob::download)
        {
            report.title = bankNotReceivedTitle;
            // Into the unit's own cache a bank is kept only whole; another target keeps each preset as it came.
            report.text =
                "Bank " + letter + " was not received: " + counted + " had arrived when the transfer stopped.\n"
                + reason
                + (jobDatabase == nullptr
                       ? "\nNothing of it was stored: the editor's copy of bank " + letter + " is as it was."
                       : juce::String ("\nThe presets that arrived were stored; the others are as they were."));
            report.status = "Bank " + letter + " not received (" + counted + " arrived)";
        }
        else
        {
            report.title = bankNotSentTitle;
            report.text = done == 0 ? "Bank " + letter + " was not sent: the unit took none of its presets.\n" + reason
                                    : "Bank " + letter + " was sent only in part: the unit took " + counted
                                          + " before the transfer stopped.\n" + reason
                                          + "\nThe unit's other presets of bank " + letter + " keep what they had.";
            report.status = "Bank " + letter + " not sent (" + counted + " taken)";
        }
        return report;
    }

    // A first-generation bank moves as one image: it is stored, or taken by the unit, whole or not at all.
    if (bankJob == BankJob::download)
    {
        const auto arrived = protocolProgress != nullptr ? ProgressValue::get (*protocolProgress) : 0.0;
        const auto percent = juce::jlimit (0, 99, (int) (arrived * 100.0));
        report.title = bankNotReceivedTitle;
        report.text = "Bank " + letter + " was not received: " + juce::String (percent)
                      + "% of it had arrived when the transfer stopped.\n" + reason
                      + "\nNothing of it was stored: the editor's copy of bank " + letter + " is as it was.";
        report.status = "Bank " + letter + " not received (" + juce::String (percent) + "% arrived)";
    }
    else
    {
        report.title = bankNotSentTitle;
        report.text = "Bank " + letter + " was not sent: the unit did not take it.\n" + reason;
        report.status = "Bank " + letter + " not sent";
    }
    return report;
}

QorFxMidiProtocolHost::BankTransferReport QorFxMidiProtocolHost::stopJobWithError (const juce::String& why)
{
    auto report = describeBankJobEnd (why);
    lastTransferError = why;
    const auto line = "\\\\ END (!" + why + "!)";
    if (auto* protocol1 = dynamic_cast<QorFxMIDIProtocol*> (protocol.get()))
        protocol1->logMIDIMessage ("SYSEX : (TRANSFER)", line, false, protocol1->getOutputDeviceName());
    else if (auto* protocol2 = getProtocol2())
        protocol2->logMIDIMessage ("SYSEX : (TRANSFER)", line, false, protocol2->getOutputDeviceName());
    stopAllMidiTransfers();
    return report;
}

void QorFxMidiProtocolHost::endJobWithError (const juce::String& why)
{
    deliverBankReport (stopJobWithError (why));
}

void QorFxMidiProtocolHost::deliverBankReport (const BankTransferReport& report)
{
    if (report.isEmpty())
        return;
    lastBankReport = report;
    if (protocol != nullptr && ! isShutDown)
        protocol->showTransferStatus ("Status : " + report.status);
    if (auto& reporter = bankReporter())
        reporter (report);
}
