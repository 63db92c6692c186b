/*
 * Drives an effects unit over SysEx: requests become frames that are logged and sent, and the
 * unit's replies are checked, decoded into records and queued for listeners. Requests arm a
 * timeout when they expect a reply; a reply travels from handleIncomingMidiMessage through
 * handleMessage and handleReply to endExchange, whose timer then hands it on and notifies. Preset
 * and cabinet images leave in paced parts, the opening ones on the caller's thread and the rest
 * from run(). The receiving thread, the sending thread and the timers share the records and the
 * transfer state under lock, and the global dump buffers under getDumpBufferLock(). Ports must be
 * bound, which changeListenerCallback does before it sets ready; until then SysEx sends return at
 * once and incoming messages are dropped.
 */
#include "QorFxMIDIProtocol2.h"

#include "AssetManager/database/AssetUtilities.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "framework/Clock.h"
#include "framework/ProgressValue.h"
#include "midi/Protocol2Buffers.h"
#include "midi/iQorFxMidiProtocolHost.h"

#include <algorithm>

using namespace Protocol2Frame;

namespace
{
// Sizes of whole frames, from F0 to F7. Eight bytes of each are framing: six before the payload,
// then the checksum and F7. A preset data message is 8 + 2 bytes of count + 64 values of 3 bytes =
// 202; a cabinet data message is 8 + 2 + 32 words of 5 bytes = 170. The receivers compare against
// these sizes, and the uploads use the data sizes as chunk sizes.
constexpr int presetStartBytes = 12;
constexpr int presetDataBytes = 202;
constexpr int presetEndBytes = 11;
constexpr int cabStartBytes = 11;
constexpr int cabDataBytes = 170;
constexpr int cabEndBytes = 13;
// Bank value that addresses the edit buffer instead of a stored preset. getPatch and getPresetName
// send it with number 0, and a preset start that carries it gives the run the preset number -1.
constexpr int editBufferBank = 127;

// Functions that handleMessage lets through without a checksum test and without opening an
// exchange, so such a message neither counts as the awaited reply nor extends a running request
// timeout.
bool isStreamFunction (int function) noexcept
{
    return function == tuner || function == queryStates || function == tempo || function == cpuLoad;
}

// While this is set, setParameter neither tracks nor holds back values, the CPU poll waits, and
// the end of a download notifies the listeners even when nobody asked for it.
bool isProfiling() noexcept
{
    return gQOR_FX_PROFILING_NOW.load() != 0;
}

/** Text from data up to its first zero byte, never beyond numBytes. */
juce::String textUpToZero (const uint8_t* data, int numBytes)
{
    int length = 0;
    // The length test stands before the read, so a count of zero, or a negative one from a short
    // payload, gives an empty string without touching data.
    while (length < numBytes && data[length] != 0)
        ++length;
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (data), length);
}

/** The preset and cabinet image ends among the frames of a run: each is answered by the unit, or refused. */
int countImageEnds (const std::vector<uint8_t>& run) noexcept
{
    // Data bytes stay below 0x80, so 0xF0 can only be the start of a frame, and the function is
    // found five bytes after it. The rest of one preset image, its data messages and its end,
    // counts 1. The bound is written as start + 5 because size() - 5 would wrap around for a run
    // shorter than five bytes.
    int ends = 0;
    for (size_t start = 0; start + 5 < run.size(); ++start)
        if (run[start] == 0xF0 && (run[start + 5] == patchEnd || run[start + 5] == cabEnd))
            ++ends;
    return ends;
}

/** How long a query waits for its reply: the setting "MIDIResponseTimeout" when set, else the unit's own 3333 ms. */
int requestTimeoutMs() noexcept
{
    return gQOR_FX_MIDI_RESPONSE_TIMEOUT > 0 ? gQOR_FX_MIDI_RESPONSE_TIMEOUT : QorFxMIDIProtocol2::replyTimeoutMs;
}
} // namespace

// The two run buffers have the full image size from the beginning, so the receivers can copy each
// message to its offset without growing anything, and can recognise a complete image by its
// position alone.
QorFxMIDIProtocol2::QorFxMIDIProtocol2 (MidiDeviceManager& devicesToUse, MidiLogger* loggerToUse)
  : QorFxMidiProtocolBase (devicesToUse, loggerToUse),
    juce::Thread ("Nyo MIDI"),
    makerId (gQOR_FX_DEFAULT_SYSEX_ID),
    presetRun ((size_t) gPresetImageBytes2),
    cabRun ((size_t) gCabImageBytes2),
    cabWords (4096)
{
    versionInfo = { makerId, 3, 1, 0 };
    transferChunk = gQOR_FX_MIDI_BUFFER_SIZE;
    {
        // The patch data is a global that other objects can read at the same time, so even this
        // first clearing takes the dump buffer lock.
        const juce::ScopedLock sl (getDumpBufferLock());
        std::fill (std::begin (gPatchData2), std::end (gPatchData2), 0);
    }
    startTimer (statusLineTimer, statusLinePeriodMs);
}

QorFxMIDIProtocol2::~QorFxMIDIProtocol2()
{
    for (int id = 0; id <= uploadNotifyTimer + 1; ++id)
        stopTimer (id);
    signalThreadShouldExit();
    // run() gets up to ten seconds to return. The ports are released only afterwards, because the
    // thread sends through the output that it took from the transfer.
    stopThread (10000);
    unbindPorts();
}

//======================================================================================================================
// Life cycle

void QorFxMIDIProtocol2::shutDown()
{
    // Cleared before the cancelling begins, so that no new SysEx message is sent and no incoming
    // one is handled while the transfers, the thread and the ports are taken down in this order.
    ready = false;
    stopAllTransfers();
    signalThreadShouldExit();
    stopThread (10000);
    unbindPorts();
}

void QorFxMIDIProtocol2::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &devices)
        return;

    // Sends and incoming messages are turned away while the ports change, so none of them meets a
    // half-bound pair. Notices from broadcasters other than the device manager never get here.
    ready = false;
    bindUnitPorts (gQOR_FX_QOR_FX_DEVICE_UID);
    ready = true;
}

juce::String QorFxMIDIProtocol2::getLastInputName()
{
    // The receiving thread writes this string with every message, so the copy is made under the
    // lock.
    const juce::ScopedLock sl (lock);
    return lastInputName;
}

//======================================================================================================================
// Records

void QorFxMIDIProtocol2::getParamInfo (PARAMETERINFO& info)
{
    // This record and the four read below are overwritten by handleReply whenever a matching
    // message arrives, so a caller gets the latest state. Code that must see each reply separately
    // uses takeReply, whose entries carry their own copies.
    copyRecord (info, paramInfo);
}

void QorFxMIDIProtocol2::getLooperState (LOOPERSTATE& state)
{
    copyRecord (state, looperRecord);
}

void QorFxMIDIProtocol2::getGlobalBlockInfo (GLOBALBLOCKINFO& info)
{
    copyRecord (info, globalBlockInfo);
}

void QorFxMIDIProtocol2::getPresetNameInfo (PATCHNAMEINFO& info)
{
    copyRecord (info, patchNameInfo);
}

void QorFxMIDIProtocol2::getCabNameInfo (CABINFO& info)
{
    copyRecord (info, cabInfo);
}

juce::String QorFxMIDIProtocol2::getStatusMessage()
{
    const juce::ScopedLock sl (lock);
    return statusText;
}

// Gives true when the claim changes hands, also when another owner held it, and false when
// newOwner already has it. The claim is dropped by stopAllTransfers and by replyTimeoutTimer,
// which fires once the input has been silent for replyTimeoutMs.
bool QorFxMIDIProtocol2::getCallbackLock (void* newOwner)
{
    if (claimHolder == newOwner)
        return false;
    claimHolder = newOwner;
    return true;
}

//======================================================================================================================
// Building and logging

juce::MidiMessage QorFxMIDIProtocol2::createSysExMessageForCommand (int function, const uint8_t* payload, int length)
{
    // build delivers the complete frame, so it must not be wrapped a second time. getVersion takes
    // the other way for foreign models: juce's createSysExMessage adds F0 and F7 to a bare body.
    const auto frame = build (makerId, function, payload, length);
    return createSysExMessageUnWrapped (frame.data(), (int) frame.size());
}

void QorFxMIDIProtocol2::logMIDIMessage (const juce::String& kind, const juce::String& description, bool received,
                                         const juce::String& port)
{
    if (gQOR_FX_MIDI_LOG_ENABLED == 0)
        return;

    const auto line = port + (received ? " --> " : " <-- ") + kind + " : " + description + "\r\n";
    appendLogLine (line);
    // Lines are collected and written out by the timer, so a burst of messages costs one flush. A
    // running timer is left alone; restarting it with every line would let steady traffic postpone
    // the flush again and again.
    if (! isTimerRunning (logFlushTimer))
        startTimer (logFlushTimer, 10);
}

void QorFxMIDIProtocol2::setStatusMessage (const juce::String& text, int countdown)
{
    // Shown at once, not from the next tick on: until then a reader would take the line of an exchange long over
    // (this object outlives connections) for the answer to the one just started.
    const juce::ScopedLock sl (lock);
    // updateStatusLine counts the countdown down once per tick. With 3, the text is shown for
    // three more ticks and the fourth writes the version line in its place.
    statusMessageText = text;
    statusText = text;
    statusCountdown = countdown;
}

void QorFxMIDIProtocol2::markSent()
{
    sentMidi = true;
    // A running timer is not restarted, so the flag goes out one GUI period after the first
    // message of a burst and the next message sets it again, which lets a long transfer blink.
    if (! isTimerRunning (sentIndicatorTimer))
        startTimer (sentIndicatorTimer, guiUpdateMs());
}

//======================================================================================================================
// Sending

void QorFxMIDIProtocol2::sendSysExMessage (const juce::MidiMessage& message)
{
    if (! ready)
        return;

    const auto* bytes = message.getRawData();
    const int size = message.getRawDataSize();
    // The function is the sixth byte of a frame. A shorter message gets -1, which the log still
    // accepts and which differs from looperState, so it also ends a looper state below.
    const int function = size > 5 ? bytes[5] : -1;

    // A message other than a looper request first returns the unit to looper state 0. This cannot
    // go round in circles: setLooperState stores the 0 before it sends, and the nested call also
    // carries the looperState function.
    if (looperStateSent != 0 && function != looperState)
        setLooperState (0);

    // One tick almost at once brings the status line up to date and wakes its timer if it was
    // resting; timerCallback then puts the normal period back.
    startTimer (statusLineTimer, 1);
    {
        const juce::ScopedLock sl (lock);
        // -1 marks that no status has come yet, so the result of an earlier command cannot be read
        // as the answer to this message.
        statusInfo = { -1, -1 };
    }

    const auto port = getOutputDeviceName();
    logMIDIMessage ("SYSEX : (SEND_DATA)",
                    "// START : " + getSysexCommandName (function) + " : Size=" + juce::String (size), false, port);

    if (auto output = getBoundOutput())
    {
        // Without a bound output nothing is sent, yet the log still gets its start and end lines.
        // While uploading is set, the CPU poll in timerCallback holds back.
        markSent();
        uploading = true;
        output->sendMessageNow (message, true, gQOR_FX_MIDI_BUFFER_DELAY);
    }

    uploading = false;
    logMIDIMessage ("SYSEX : (SEND_DATA)", "\\\\ END", false, port);
}

// Common path of the plain requests. command is what pendingCommand remembers and may differ from
// the function sent: getGlobalPatch sends patchDump but notes globalPatchDump, from which
// handlePresetRun later knows where the image belongs. A command of -1 leaves the pending one as
// it was.
void QorFxMIDIProtocol2::sendRequest (int function, int command, const uint8_t* payload, int length,
                                      const juce::String& description, bool expectsReply)
{
    if (command >= 0)
        pendingCommand = command;

    logMIDIMessage (getSysexCommandName (command >= 0 ? command : function), description, false, getOutputDeviceName());

    // Armed before the frame goes out: the unit may answer on the receiving thread before the send
    // returns, and endExchange then has to find the flag and the timer it is to clear.
    if (expectsReply)
    {
        // Every query ends: with its reply, or with a timeout reported like a status reply.
        awaitingReply = true;
        startTimer (requestTimeoutTimer, requestTimeoutMs());
    }

    sendSysExMessage (createSysExMessageForCommand (function, payload, length));
}

// Checks the arguments that travel as a single data byte, 0 to 127, and gives true when the
// request must not be sent. Callers return at once in that case, because the report to the
// listeners is already on its way. getGlobalPatch (27) passes 127 and is sent, while index 28
// gives 128 and is refused here.
bool QorFxMIDIProtocol2::refuseBadArgument (int function, std::initializer_list<int> oneByteArguments)
{
    for (const auto argument : oneByteArguments)
    {
        if (argument >= 0 && argument < 128)
            continue;

        // A value that does not fit one data byte would put a status byte into the frame: refuse the request and
        // report it like a refusal of the unit.
        logMIDIMessage (getSysexCommandName (function), "MIDI_ERROR_BAD_ARGUMENT " + juce::String (argument), false,
                        getOutputDeviceName());
        {
            const juce::ScopedLock sl (lock);
            statusInfo = { function, badArgument };
        }
        // The refusal takes the same way as a reply of the unit, so a caller that waits for an
        // answer gets one instead of running into a timeout.
        messageError = badArgument;
        endExchange (Protocol2Frame::statusMessage, 1);
        return true;
    }
    return false;
}

// Closes an exchange with a reply of the given type. The order matters: type, error and record
// must be in place before queueReply takes its snapshot. The listeners are not told here but from
// exchangeEndTimer, since this usually runs on the receiving thread while timers run on the
// message thread.
void QorFxMIDIProtocol2::endExchange (int type, int delayMs)
{
    // Raised before the reply is queued, because queueReply copies the count as the reply's serial
    // number; two status replies with equal contents can so be told apart.
    if (type == Protocol2Frame::statusMessage)
        ++statusReplies;
    messageType = type;
    replySeen = true;
    queueReply (false);
    awaitingReply = false;
    stopTimer (requestTimeoutTimer);
    startTimer (exchangeEndTimer, delayMs);
}

// Takes a snapshot of the exchange that just ended. handOnNow is true for the callers that notify
// the listeners themselves right afterwards; with false the reply waits until exchangeEndTimer
// calls handOnPendingReplies.
void QorFxMIDIProtocol2::queueReply (bool handOnNow)
{
    Reply reply;
    {
        const juce::ScopedLock sl (lock);
        reply.type = messageType;
        reply.error = messageError;
        reply.statusSerial = statusReplies;
        reply.status = statusInfo;
        // Only the record that belongs to the type is copied. The shared record may be overwritten
        // by the next message before a listener reads it, but this copy stays. Other types carry
        // just their type, error and status.
        switch (reply.type)
        {
            case paramSet:
                reply.param = paramInfo;
                break;
            case queryVersion:
                reply.version = versionInfo;
                break;
            case globalBlockUsed:
                reply.globalBlock = globalBlockInfo;
                break;
            case queryNameByNumber:
                reply.presetName = patchNameInfo;
                break;
            case cabName:
                reply.cab = cabInfo;
                break;
            default:
                break;
        }
    }
    // Adding may push older replies out of the queue; add returns how many were lost, and only a
    // count above zero is logged.
    logDroppedReplies (replies.add (std::move (reply), handOnNow));
}

// The result tells exchangeEndTimer whether a notice is due, even if a channel message has cleared
// replySeen since the reply was queued.
bool QorFxMIDIProtocol2::handOnPendingReplies()
{
    int dropped = 0;
    const bool any = replies.handOnPending (&dropped);
    logDroppedReplies (dropped);
    return any;
}

void QorFxMIDIProtocol2::logDroppedReplies (int dropped)
{
    if (dropped > 0)
        logMIDIMessage ("SYSEX : (RECEIVE_DATA)", ReplyQueue<Reply>::describeDropped (dropped), true,
                        getInputDeviceName());
}

bool QorFxMIDIProtocol2::takeReply (Reply& reply)
{
    return replies.take (reply);
}

// Starts a run of one or more frames. It copies the data, so the caller's buffer is free after the
// call, writes the configured identifier into the copy, sends the first part on the calling thread
// and leaves the rest to run(). A part ends after an F7 or after chunkSize bytes, whichever comes
// first; -1 takes the size from the settings.
void QorFxMIDIProtocol2::sendMultiPartSysEx (const uint8_t* data, int length, int chunkSize)
{
    if (! ready || data == nullptr || length <= 0)
        return;

    // The unit's answer may start the next transfer before the previous one's end timer ran: that end comes first,
    // so it can never clear the flag of the transfer starting now.
    if (isTimerRunning (uploadEndTimer))
    {
        stopTimer (uploadEndTimer);
        doneUploadingSysex (true);
    }

    // At least one byte per part: with a chunk of zero the run would never advance and never end.
    const int chunk = juce::jmax (1, chunkSize == -1 ? gQOR_FX_MIDI_BUFFER_SIZE : chunkSize);
    const auto port = getOutputDeviceName();
    logMIDIMessage ("SYSEX : (SEND_DATA)",
                    "// START : " + getSysexCommandName (length > 5 ? data[5] : -1)
                        + " : Size=" + juce::String (length),
                    false, port);

    std::vector<uint8_t> first;
    std::shared_ptr<PacedMidiOutput> output;
    {
        const juce::ScopedLock sl (lock);
        // Everything that describes the transfer changes within one lock, so the sending thread
        // and a refusal arriving meanwhile see either the old run or the new one, never a mixture.
        statusInfo = { -1, -1 };
        // The number is the identity of a run. run() compares it after each part to notice that
        // the run was refused or that another has taken its place.
        ++transferNumber;
        transferData.assign (data, data + length);
        transferChunk = chunk;
        imageEndsOut = countImageEnds (transferData);

        // Every whole frame of the run carries the configured identifier, and its checksum is made again after
        // the identifier changed.
        for (size_t start = 0; start + 3 < transferData.size(); ++start)
        {
            if (transferData[start] != 0xF0)
                continue;
            // The setting packs the identifier eight bits per byte, and the mask keeps every sent
            // byte a valid data byte: 0x010203 becomes 01 02 03.
            transferData[start + 1] = (uint8_t) ((gQOR_FX_SYSEX_ID >> 16) & 0x7F);
            transferData[start + 2] = (uint8_t) ((gQOR_FX_SYSEX_ID >> 8) & 0x7F);
            transferData[start + 3] = (uint8_t) (gQOR_FX_SYSEX_ID & 0x7F);
            auto end = start + 4;
            while (end < transferData.size() && transferData[end] != 0xF7)
                ++end;
            // A frame that the data cuts off before its F7 has no checksum position yet, so only
            // complete frames get theirs renewed.
            if (end < transferData.size())
                updateChecksum (transferData.data() + start, (int) (end - start + 1));
        }

        // size ends up just behind the first F7, or at the chunk limit inside a longer message.
        // With a chunk of 202 a preset data message leaves whole; with a chunk of 64 it would
        // leave as 64, 64, 64 and 10 bytes. run() cuts the later parts by the same rule.
        size_t size = 0;
        while (size < (size_t) chunk && size < transferData.size())
            if (transferData[size++] == 0xF7)
                break;
        first.assign (transferData.begin(), transferData.begin() + (long) size);
        // The output is kept with the transfer, so the rest of the run goes to the port where it
        // began even if the ports are bound anew in the meantime.
        transferOutput = getBoundOutput();
        output = transferOutput;
    }

    transferSent = (int) first.size();
    ProgressValue::set (progress, (double) transferSent / (double) length);
    logMIDIMessage ("SYSEX : (SEND_DATA)",
                    "Progress=" + juce::String (ProgressValue::get (progress)) + " Buffer="
                        + juce::String (transferSent.load()) + " Size=" + juce::String ((int) first.size()),
                    false, port);

    if (output != nullptr)
    {
        // This first part goes out on the calling thread and outside the lock, so a refusal that
        // arrives during the send can already be recorded.
        markSent();
        uploading = true;
        output->sendBytesNow (first.data(), (int) first.size(), true, gQOR_FX_MIDI_BUFFER_DELAY);
    }

    // A stop of the sending thread that was due after the previous transfer no longer applies. When it was already
    // asked for, the thread is let go and started again for this transfer.
    stopTimer (threadStopTimer);
    bool stopAsked = false;
    {
        // The same lock guards the decision in stopIdleSendingThread. Either that method comes
        // later, finds a run pending and leaves the thread alone, or it came first and its request
        // to stop shows in stopAsked.
        const juce::ScopedLock sl (lock);
        // The pause before the second part counts from here, after the first has gone out. The
        // flag in the next statement is what lets a thread that is already running go on: as long
        // as lastMessageSent is true, run() only waits, so it cannot overtake the first part.
        lastSendMs = Clock::get().getMillisecondsHiRes();
        lastMessageSent = refusedTransfer == transferNumber; // a first part refused at once ends the run
        stopAsked = threadShouldExit();
    }
    // A thread that was told to leave cannot be used again. It is waited for, and the check below
    // then finds no thread and starts a new one.
    if (stopAsked)
        stopThread (1000);
    if (! isThreadRunning())
        startThread (juce::Thread::Priority::highest);
    else
        transferStarted.signal();
}

bool QorFxMIDIProtocol2::stopIdleSendingThread()
{
    {
        const juce::ScopedLock sl (lock);
        // A run is pending until its last part has been taken and all of its bytes are accounted
        // for; a thread with such a run is not stopped.
        const bool pending = ! lastMessageSent || transferSent < (int) transferData.size();
        // The thread is kept for replyTimeoutMs after the last send, so the items of a longer job
        // follow each other without a new thread for each.
        const bool quiet = Clock::get().getMillisecondsHiRes() - lastSendMs.load() > replyTimeoutMs;
        if (pending || ! quiet)
            return false;
        signalThreadShouldExit(); // under the lock: a transfer starting now sees it and starts the thread again
    }
    // Called after the lock is released, because run() takes the same lock in every round and
    // could otherwise not reach its exit.
    stopThread (1000);
    lastMessageSent = false;
    return true;
}

// Sends what sendMultiPartSysEx left over, one part per round and at least the configured delay
// apart, then idles until the next transfer or until it is stopped. The lock is held only while a
// part is taken and while it is recorded, not during the send, so the receiving thread can report
// a refusal in between.
void QorFxMIDIProtocol2::run()
{
    while (! threadShouldExit())
    {
        const auto now = Clock::get().getMillisecondsHiRes();
        const auto sinceLast = now - lastSendMs.load();
        const int delay = juce::jmax (0, gQOR_FX_MIDI_BUFFER_DELAY);

        if (lastMessageSent || sinceLast < delay)
        {
            // The thread does not end itself after a quiet time; it asks the message thread,
            // through the timer, to check again under the lock. A timer already running is left to
            // fire.
            if (lastMessageSent && sinceLast > replyTimeoutMs && ! isTimerRunning (threadStopTimer))
                startTimer (threadStopTimer, 5);
            // The next message is due exactly delay ms after the last: wait for that moment (not a whole
            // millisecond past it), in steps of at most 10 ms so that a request to stop is seen soon.
            if (lastMessageSent)
                Clock::get().waitForEventMs (transferStarted, 10); // a new transfer wakes it at once
            else
                Clock::get().sleepUntilMs (now + juce::jmin (10.0, delay - sinceLast));
            // Each wait leads back to the head of the loop, where a stop request and the time are
            // looked at anew. With a delay of 25 ms of which 12 have passed, the thread sleeps 10
            // ms and then the remaining 3.
            continue;
        }

        std::vector<uint8_t> message;
        std::shared_ptr<PacedMidiOutput> output;
        int start = 0, total = 0;
        uint64_t number = 0;
        {
            const juce::ScopedLock sl (lock);
            // Taken together with the part: after the send, a different transferNumber or a
            // matching refusedTransfer tells that this part no longer speaks for the current run.
            number = transferNumber;
            total = (int) transferData.size();
            // The limit covers a run that was cleared since the last round: total is then 0, the
            // part comes out empty and counts as the last.
            start = juce::jmin (transferSent.load(), total);
            int size = 0;
            while (size < transferChunk && start + size < total)
                if (transferData[(size_t) (start + size++)] == 0xF7)
                    break;
            // Marked while the part is taken, not after it was sent. The answer to the last part
            // can start the next transfer during the send, and setting the flag afterwards would
            // stop that new run.
            if (start + size >= total)
                lastMessageSent = true;
            message.assign (transferData.begin() + start, transferData.begin() + start + size);
            output = transferOutput;
        }

        if (output != nullptr)
        {
            markSent();
            uploading = true;
            output->sendBytesNow (message.data(), (int) message.size(), true, gQOR_FX_MIDI_BUFFER_DELAY);
        }

        {
            // The unit may have refused this part (or an earlier one) while it went out: the refusal's status and
            // progress stand, and the run is over.
            const juce::ScopedLock sl (lock);
            if (number == refusedTransfer)
                continue;
        }

        // The share counts the part just sent. For a run of 1000 bytes, a part of 202 bytes
        // starting at 404 gives 606 / 1000, shown as 61% in the status below. A cleared run counts
        // as complete, which avoids a division by zero.
        ProgressValue::set (progress,
                            total > 0 ? juce::jlimit (0.0, 1.0, (double) (start + (int) message.size()) / total) : 1.0);
        logMIDIMessage ("SYSEX : (SEND_DATA)",
                        "Progress=" + juce::String (ProgressValue::get (progress))
                            + " Buffer=" + juce::String (start + (int) message.size())
                            + " Size=" + juce::String ((int) message.size()),
                        false, getOutputDeviceName());

        juce::String status = "Status : Sysex Send : ";
        if (owner != nullptr && owner->getDownloadTotal() >= 2)
            status << " (" << owner->getDownloadCount() << " of " << owner->getDownloadTotal() << ")";
        status << " " << juce::roundToInt (ProgressValue::get (progress) * 100.0) << "%";
        setStatusMessage (status, 3);

        // The last part's echo may have started the next transfer already (a unit that answers at once): its
        // progress and its end are then that transfer's own, not this part's.
        bool ended = false;
        {
            const juce::ScopedLock sl (lock);
            if (number != transferNumber)
                continue;
            // The position moves on only after the part went out and the run is known to be the
            // same one; otherwise it would skip bytes of the new transfer.
            transferSent = start + (int) message.size();
            ended = lastMessageSent;
            if (! ended)
                lastSendMs = Clock::get().getMillisecondsHiRes();
        }
        // The end is handled on the message thread by doneUploadingSysex. If the next transfer
        // starts sooner, sendMultiPartSysEx does it early.
        if (ended)
            startTimer (uploadEndTimer, 5);
    }

    // Reached when the thread is asked to leave. The end timer is started here as well, so a run
    // that was stopped halfway still clears the uploading flag and lets the kept parameters out.
    sentMidi = true;
    if (! isTimerRunning (sentIndicatorTimer))
        startTimer (sentIndicatorTimer, guiUpdateMs());
    startTimer (uploadEndTimer, 5);
}

// Sends an image as its start message followed by a paced run of the rest. The callers pass the
// size of a data message as chunkSize, so each part is one whole message, and the shorter end
// message closes its part with its own F7.
void QorFxMIDIProtocol2::sendImageRun (const uint8_t* image, int imageSize, int startBytes, int chunkSize)
{
    {
        const juce::ScopedLock sl (lock);
        // Announced before the start message goes out: handleStatus takes an error for a refusal
        // only while an image end is awaited, and the start itself may be refused.
        imageEndsOut = 1;
    }
    sendSysExMessage (createSysExMessageUnWrapped (image, startBytes));
    {
        // A unit that answers at once may have refused the start already: then nothing more of the image goes out.
        const juce::ScopedLock sl (lock);
        if (imageEndsOut == 0)
            return;
    }
    // The run counts its own ends again, which for one image gives the same 1.
    sendMultiPartSysEx (image + startBytes, imageSize - startBytes, chunkSize);
}

void QorFxMIDIProtocol2::trackedSetSent (const juce::MidiMessage& message)
{
    // Kept as the request last sent for the tracked parameter, so trackedReplyReceived can send it
    // once more when the unit answers with another value.
    const juce::ScopedLock sl (lock);
    trackedSentMessage = message;
}

void QorFxMIDIProtocol2::amplifierRequestSent (const juce::MidiMessage& message)
{
    // F0, the maker and model bytes, the function, then the effect and the parameter as 14-bit numbers.
    const auto* data = message.getSysExData();
    // juce leaves F0 out of the SysEx data, so the function stands at index 4 here and not at 5.
    // Nine bytes are needed to read up to data[8], the high part of the parameter.
    if (! message.isSysEx() || message.getSysExDataSize() < 9 || data[4] != paramSet)
        return;
    // The low seven bits come first. An effect of 106 travels as 106, 0, and a number of 200 as
    // 72, 1, since 72 + 1 * 128 = 200.
    const int effect = data[5] | (data[6] << 7);
    if (effect != 106 && effect != 107)
        return;
    const juce::ScopedLock sl (lock);
    // A parameter without an entry starts at zero. The key is the parameter alone, so requests to
    // effects 106 and 107 share one count.
    ++amplifierRequestsOut[data[7] | (data[8] << 7)];
}

// Gives how many answers for this parameter are still to come. After three quick requests the
// replies give 2, 1 and 0, and only the one with 0 may be compared with the value last set. A
// reply nobody counted also gives 0.
int QorFxMIDIProtocol2::amplifierReplyReceived (int param)
{
    const juce::ScopedLock sl (lock);
    const auto found = amplifierRequestsOut.find (param);
    if (found == amplifierRequestsOut.end())
        return 0;
    if (--found->second > 0)
        return found->second;
    // An entry is removed at zero, so the map holds only parameters with answers still out.
    amplifierRequestsOut.erase (found);
    return 0;
}

void QorFxMIDIProtocol2::trackedReplyReceived (int value)
{
    // Only the answer to the last request of the parameter tells whether the unit took the value: the answers to
    // earlier values of a drag, or to a query sent before the value, show older values, and a value still held back
    // goes out anyway. A value the unit did not take goes out once more, once.
    if (value == trackedValue || trackedResent || hasHeldParameter())
        return;
    {
        const juce::ScopedLock sl (lock);
        if (! trackedSentMessage.has_value())
            return;
        // The request is put back in the queue instead of being sent from here, since this runs on
        // the receiving thread; parameterRateTimer sends it.
        queuedMessage = trackedSentMessage;
    }
    // Limits the repetition to one per value. setParameter clears the flag with the next tracked
    // set, so a unit that keeps answering differently does not cause endless sending.
    trackedResent = true;
    if (! isTimerRunning (parameterRateTimer))
        startTimer (parameterRateTimer, guiUpdateMs());
}

bool QorFxMIDIProtocol2::hasHeldParameter()
{
    const juce::ScopedLock sl (lock);
    return queuedMessage.has_value();
}

void QorFxMIDIProtocol2::sendQueuedMessage()
{
    // The queue holds only what has not gone out: a message sent now must not leave again when the rate timer fires.
    std::optional<juce::MidiMessage> message;
    {
        // Swapping empties the queue and takes the message in one step, so the rate timer cannot
        // find it a second time; the send itself happens outside the lock.
        const juce::ScopedLock sl (lock);
        message.swap (queuedMessage);
    }
    if (message.has_value())
        sendParameterMessage (*message);
}

// The caller must hold the lock, because transferData may be replaced or cleared at any time. A
// refused run counts as over.
bool QorFxMIDIProtocol2::isRunGoingOut() const
{
    return transferSent < (int) transferData.size() && refusedTransfer != transferNumber;
}

// Sends a parameter request, or keeps it while an image is going out, so that it does not break in
// between the messages of the image. Kept requests leave through sendParametersKeptForRun at the
// end of the upload.
void QorFxMIDIProtocol2::sendParameterMessage (const juce::MidiMessage& message)
{
    {
        const juce::ScopedLock sl (lock);
        if (isRunGoingOut())
        {
            // The same request of the same parameter (F0, maker, model, function, effect and parameter, and the set
            // flag before the checksum) keeps only its latest value.
            const auto sameRequest = [&message] (const juce::MidiMessage& kept)
            {
                // The first ten bytes are F0, three of maker, the model, the function and two each
                // for effect and parameter. In the 16-byte request of setParameter the value fills
                // bytes 10 to 12 and is not compared, while byte 13, which is size - 3, is the set
                // flag. A set therefore never replaces a kept query.
                const int size = message.getRawDataSize();
                if (kept.getRawDataSize() != size || size < 12)
                    return false;
                const auto* a = kept.getRawData();
                const auto* b = message.getRawData();
                return std::equal (a, a + 10, b) && a[size - 3] == b[size - 3];
            };
            // The older request goes and the new one joins at the end, so the list keeps the order
            // of the latest changes and holds at most one entry per request.
            keptForRun.remove_if (sameRequest);
            keptForRun.push_back (message);
            return;
        }
    }
    // Counted only when it really leaves. A kept request is counted later, in
    // sendParametersKeptForRun; counting it twice would make its reply look like an early one.
    amplifierRequestSent (message);
    sendSysExMessage (message);
}

void QorFxMIDIProtocol2::sendParametersKeptForRun()
{
    std::list<juce::MidiMessage> kept;
    {
        const juce::ScopedLock sl (lock);
        // The next run may already be under way when the end of the last one is handled. The
        // requests then stay in the list until that run ends too.
        if (isRunGoingOut())
            return;
        kept.swap (keptForRun);
    }
    // Sent from a local list after the lock was released, in the order in which they were kept.
    for (const auto& message : kept)
    {
        amplifierRequestSent (message);
        sendSysExMessage (message);
    }
}

//======================================================================================================================
// Requests

void QorFxMIDIProtocol2::setParameter (int effect, int param, int value, bool set)
{
    // A repeated set of the same value is dropped, as a control may report it many times. Queries
    // are not dropped, and resetParameter clears the memory when the same value has to go out
    // again.
    if (set && effect == lastSetEffect && param == lastSetParam && value == lastSetValue)
        return;
    // These calls end silently, without the status report that refuseBadArgument gives. A negative
    // value stops only a set.
    if (effect < 0 || param < 0 || (value < 0 && set))
        return;

    // The payload is eight bytes: effect and parameter as two bytes each, the value as three, and
    // the flag that separates a set from a query.
    pendingCommand = paramSet;
    uint8_t payload[8];
    put14 (payload, effect);
    put14 (payload + 2, param);
    put21 (payload + 4, value);
    payload[7] = set ? 1 : 0;
    const auto message = createSysExMessageForCommand (paramSet, payload, 8);
    if (! set && hasHeldParameter())
    {
        // A query (a polling pass runs beside a drag) leaves at once beside the value the rate holds back: it never
        // takes that value's place, nor the tracking of the dragged parameter.
        logMIDIMessage (getSysexCommandName (paramSet),
                        "Effect=" + juce::String (effect) + " Param=" + juce::String (param)
                            + " Value=" + juce::String (value) + " Set=0",
                        false, getOutputDeviceName());
        awaitingReply = true;
        startTimer (requestTimeoutTimer, requestTimeoutMs());
        amplifierRequestSent (message);
        sendSysExMessage (message);
        return;
    }
    {
        // From here on the message is in queuedMessage, whichever way it leaves: at once through
        // sendQueuedMessage, later from the rate timer, or after the placement pause.
        const juce::ScopedLock sl (lock);
        replaceHeldMessage (queuedMessage, message);
    }

    bool sendNow = true;
    const bool tracked = set && ! isProfiling() && (effect == 106 || effect == 107) && param != 255 && param != 28;
    // Rate limit for a dragged control. With values 1, 2, 3, 4 in quick succession, 1 goes out at
    // once as a new parameter, 2 goes out and starts the timer, 3 and 4 are held, and the timer
    // sends only 4.
    if (tracked)
    {
        trackedResent = false;
        if (param != trackedParam)
        {
            // A change to another parameter does not wait for the period of the one before.
            stopTimer (parameterRateTimer);
            trackedEffect = effect;
            trackedParam = param;
            trackedValue = value;
        }
        else
        {
            trackedEffect = effect;
            trackedValue = value;
            if (isTimerRunning (parameterRateTimer))
                sendNow = false; // the queued message, now this one, leaves when the timer fires
            else
                startTimer (parameterRateTimer, guiUpdateMs());
        }
    }
    else
    {
        // -1 matches no reply, so handleReply compares no answer with a value that is not tracked.
        trackedEffect = -1;
        trackedParam = -1;
        trackedValue = -1;
    }

    // Noted for a value that is still held back as well; repeating it would change nothing in the
    // queue.
    if (set)
    {
        lastSetEffect = effect;
        lastSetParam = param;
        lastSetValue = value;
    }

    if (! sendNow)
        return;
    // Only for a request that leaves now. For a held one the rate timer records it when it sends,
    // so trackedSentMessage never names a value that has not gone out.
    if (tracked)
        trackedSetSent (message);

    const auto description = "Effect=" + juce::String (effect) + " Param=" + juce::String (param)
                             + " Value=" + juce::String (value) + " Set=" + juce::String (set ? 1 : 0);

    if (set && ! isProfiling() && (effect == 108 || effect == 109) && param == 12 && value == 2 && firstGridCellEffect)
    {
        // The unit needs the first block placed again before the parameter arrives: the parameter leaves from a
        // timer, so the message thread never waits.
        placeEffect (firstGridCellEffect(), 0);
        logMIDIMessage (getSysexCommandName (paramSet), description, false, getOutputDeviceName());
        startTimer (placementSettleTimer, placementSettleMs);
        return;
    }

    logMIDIMessage (getSysexCommandName (paramSet), description, false, getOutputDeviceName());
    // The unit's answer is awaited only for a query. A set runs no timeout, and a reply to it is
    // still handled when it comes.
    if (! set)
    {
        awaitingReply = true;
        startTimer (requestTimeoutTimer, requestTimeoutMs());
    }
    sendQueuedMessage();
}

void QorFxMIDIProtocol2::resetParameter()
{
    // setParameter turns negative numbers away, so -1 equals no set that could be sent, and the
    // next one goes out whatever its value.
    lastSetEffect = -1;
    lastSetParam = -1;
    lastSetValue = -1;
}

void QorFxMIDIProtocol2::setModifier (int effect, int param, int modParam, int value, bool)
{
    uint8_t payload[10];
    put14 (payload, effect);
    put14 (payload + 2, param);
    put14 (payload + 4, modParam);
    put21 (payload + 6, value);
    // The flag alone separates a set from a query: getModifier sends the same ten bytes with 0
    // here and then waits for the reply, while this request does not.
    payload[9] = 1;
    sendRequest (modifierSet, modifierSet, payload, 10,
                 "Effect=" + juce::String (effect) + " Param=" + juce::String (param)
                     + " ModID=" + juce::String (modParam) + " Value=" + juce::String (value) + " Set=1",
                 false);
}

void QorFxMIDIProtocol2::getModifier (int effect, int param, int modParam, int value)
{
    uint8_t payload[10];
    put14 (payload, effect);
    put14 (payload + 2, param);
    put14 (payload + 4, modParam);
    put21 (payload + 6, value);
    payload[9] = 0;
    sendRequest (modifierSet, modifierSet, payload, 10,
                 "Effect=" + juce::String (effect) + " Param=" + juce::String (param)
                     + " ModID=" + juce::String (modParam) + " Value=" + juce::String (value) + " Set=0",
                 true);
}

void QorFxMIDIProtocol2::placeEffect (int effect, int position)
{
    // Only the position has to fit one byte. The effect is split into two groups of seven bits,
    // low part first: effect 200 at position 3 gives 72, 1, 3.
    if (refuseBadArgument (Protocol2Frame::placeEffect, { position }))
        return;
    const uint8_t payload[] = { (uint8_t) (effect & 0x7F), (uint8_t) ((effect >> 7) & 0x7F), (uint8_t) position };
    sendRequest (Protocol2Frame::placeEffect, Protocol2Frame::placeEffect, payload, 3,
                 "effectID = " + juce::String (effect) + " position = " + juce::String (position), false);
}

void QorFxMIDIProtocol2::connectEffect (int source, int dest, int mode)
{
    // All three values are sent as single bytes, so each must be within 0 to 127; the first that
    // is not is the one reported.
    if (refuseBadArgument (Protocol2Frame::connectEffect, { source, dest, mode }))
        return;
    const uint8_t payload[] = { (uint8_t) source, (uint8_t) dest, (uint8_t) mode };
    sendRequest (Protocol2Frame::connectEffect, Protocol2Frame::connectEffect, payload, 3,
                 "source = " + juce::String (source) + " dest = " + juce::String (dest)
                     + " mode = " + juce::String (mode),
                 false);
}

void QorFxMIDIProtocol2::setGrid (const GRID* grid)
{
    if (grid == nullptr)
        return;
    uint8_t payload[192];
    // grid must point to 48 cells. Each takes four bytes, the block and then its input mask, so
    // the last cell starts at byte 188 and fills the 192 exactly.
    for (int cell = 0; cell < 48; ++cell)
    {
        put14 (payload + cell * 4, grid[cell].blockID);
        put14 (payload + cell * 4 + 2, grid[cell].inputMask);
    }
    sendRequest (Protocol2Frame::setGrid, Protocol2Frame::setGrid, payload, 192, {}, false);
}

void QorFxMIDIProtocol2::setParamSet (int effect, bool paramSet, bool set)
{
    const uint8_t payload[] = { (uint8_t) (effect & 0x7F), (uint8_t) ((effect >> 7) & 0x7F),
                                (uint8_t) (paramSet ? 1 : 0), (uint8_t) (set ? 1 : 0) };
    sendRequest (paramSetXY, paramSetXY, payload, 4,
                 "Effect=" + juce::String (effect) + " ParamSet=" + juce::String (paramSet ? 1 : 0)
                     + " Set=" + juce::String (set ? 1 : 0),
                 false);
}

void QorFxMIDIProtocol2::setName (const juce::String& name, int, bool)
{
    const auto legal = AssetUtilities::getLegalPresetNameFromString (name);
    uint8_t payload[32];
    // The name always takes 32 bytes. The mask keeps each below 0x80, as a larger one would be a
    // status byte inside the frame.
    for (size_t i = 0; i < 32; ++i)
        payload[i] = (uint8_t) (legal[i] & 0x7F);
    sendRequest (Protocol2Frame::setName, Protocol2Frame::setName, payload, 32,
                 "name = " + juce::String (juce::CharPointer_ASCII (legal.data()), 31), false);
}

void QorFxMIDIProtocol2::getName (int preset, bool)
{
    // The number appears only in the log; the request has no payload and therefore names no
    // preset. No timeout is started for it.
    sendRequest (queryName, queryName, nullptr, 0, "Patch = " + juce::String (preset), false);
}

void QorFxMIDIProtocol2::getChecksum (int preset, bool)
{
    sendRequest (inactive, queryChecksum, nullptr, 0, "Patch = " + juce::String (preset), false);
}

void QorFxMIDIProtocol2::getPatch (int preset, bool editBuffer)
{
    // Presets are addressed by bank and number: 300 becomes bank 2, number 44. A negative preset
    // gives -1 for both and is refused below; the edit buffer is bank 127, number 0, whatever
    // preset was passed.
    const int bank = editBuffer ? editBufferBank : (preset >= 0 ? preset / 128 : -1);
    const int number = editBuffer ? 0 : (preset >= 0 ? preset % 128 : -1);
    if (refuseBadArgument (patchDump, { bank, number }))
        return;

    expectedDumpSize = gPresetImageBytes2;
    requestedPreset = preset;
    const uint8_t payload[] = { (uint8_t) bank, (uint8_t) number };
    sendRequest (patchDump, patchDump, payload, 2,
                 "bank = " + juce::String (preset / 128) + "preset = " + juce::String (preset % 128) + "("
                     + juce::String (preset) + ")" + " fromEditBuffer = " + juce::String (editBuffer ? 1 : 0),
                 true);
}

void QorFxMIDIProtocol2::getGlobalPatch (int index)
{
    if (refuseBadArgument (patchDump, { index + 100 }))
        return;
    expectedDumpSize = gPresetImageBytes2;
    // Global presets sit in bank 3 from number 100 on and are fetched in pairs. For index 4 this
    // is 104; when its image has arrived, handlePresetRun asks for index 104 - 99 = 5 and
    // completes the pair with 105.
    requestedPreset = index + 100;
    const uint8_t payload[] = { 3, (uint8_t) (index + 100) };
    sendRequest (patchDump, globalPatchDump, payload, 2,
                 "bank = 3preset = " + juce::String (index + 100) + "(" + juce::String (index + 100) + ")", true);
}

void QorFxMIDIProtocol2::getBank (int bank)
{
    if (refuseBadArgument (bankDump, { bank }))
        return;
    // The bank's progress starts at zero and is raised by handlePresetRun with each stored slot.
    // presetRunFailed reads it to tell a bank under way from a single dump.
    if (owner != nullptr)
        if (auto* bankProgress = owner->getBankProgressVariable())
            ProgressValue::set (*bankProgress, 0.0);
    const uint8_t payload[] = { (uint8_t) bank };
    sendRequest (bankDump, bankDump, payload, 1, "bankNum = " + juce::String (bank), true);
}

void QorFxMIDIProtocol2::getCab (int cab)
{
    if (refuseBadArgument (cabDump, { cab }))
        return;
    // The replies to this request are the messages handled by handleCabRun, each of which restarts
    // the request timeout, so the limit applies to the gap between two of them and not to the
    // whole dump.
    expectedDumpSize = gCabImageBytes2;
    requestedCab = cab;
    const uint8_t payload[] = { (uint8_t) cab };
    sendRequest (cabDump, cabDump, payload, 1, "cab = " + juce::String (cab), true);
}

void QorFxMIDIProtocol2::getCabName (int cab)
{
    if (refuseBadArgument (cabName, { cab }))
        return;
    const uint8_t payload[] = { (uint8_t) cab };
    sendRequest (cabName, cabName, payload, 1, "Cab = " + juce::String (cab), true);
}

void QorFxMIDIProtocol2::getPresetName (int preset, bool editBuffer)
{
    const int bank = editBuffer ? editBufferBank : (preset >= 0 ? preset / 128 : -1);
    const int number = editBuffer ? 0 : (preset >= 0 ? preset % 128 : -1);
    if (refuseBadArgument (queryNameByNumber, { bank, number }))
        return;
    const uint8_t payload[] = { (uint8_t) bank, (uint8_t) number };
    sendRequest (queryNameByNumber, queryNameByNumber, payload, 2, "Patch = " + juce::String (preset), true);
}

void QorFxMIDIProtocol2::getGlobalBlockUsed (int effect, int slot)
{
    if (refuseBadArgument (globalBlockUsed, { slot }))
        return;
    // The reply holds only whether the slot is in use, so effect and slot are remembered here and
    // put into the record by handleReply.
    globalEffect = effect;
    globalSlot = slot;
    const uint8_t payload[] = { (uint8_t) (effect & 0x7F), (uint8_t) ((effect >> 7) & 0x7F), (uint8_t) slot, 0 };
    sendRequest (globalBlockUsed, globalBlockUsed, payload, 4,
                 "effectID = " + juce::String (effect) + " preset = " + juce::String (slot), true);
}

void QorFxMIDIProtocol2::callGlobalFunction (int effect, int slot, GlobalFunctions function)
{
    if (refuseBadArgument (globalPatch, { slot, (int) function }))
        return;
    const uint8_t payload[] = { (uint8_t) (effect & 0x7F), (uint8_t) ((effect >> 7) & 0x7F), (uint8_t) slot,
                                (uint8_t) function };
    sendRequest (globalPatch, globalPatch, payload, 4,
                 "effectID = " + juce::String (effect) + " preset = " + juce::String (slot)
                     + " func = " + juce::String ((int) function),
                 false);
}

void QorFxMIDIProtocol2::savePatchRemote (int preset)
{
    // Checking the bank is enough, since the remainder of a division by 128 always fits. The
    // highest preset accepted is 16383, which is bank 127, number 127.
    if (refuseBadArgument (savePatch, { preset >= 0 ? preset / 128 : -1 }))
        return;
    const uint8_t payload[] = { (uint8_t) (preset / 128), (uint8_t) (preset % 128) };
    sendRequest (savePatch, savePatch, payload, 2, "Patch = " + juce::String (preset), false);
}

void QorFxMIDIProtocol2::setBypassMode (int mode)
{
    if (refuseBadArgument (setBypass, { mode }))
        return;
    bypassMode = mode;
    const uint8_t payload[] = { (uint8_t) mode };
    sendRequest (setBypass, setBypass, payload, 1, "Mode = " + juce::String (mode), false);
}

void QorFxMIDIProtocol2::setDefaults (int effect)
{
    const uint8_t payload[] = { (uint8_t) (effect & 0x7F), (uint8_t) ((effect >> 7) & 0x7F) };
    sendRequest (Protocol2Frame::setDefaults, Protocol2Frame::setDefaults, payload, 2, "setDefaults", false);
}

void QorFxMIDIProtocol2::setLooperState (int state)
{
    if (refuseBadArgument (looperState, { state }))
        return;
    looperStateSent = state; // before sending, so the send does not ask for state 0 first
    const uint8_t payload[] = { (uint8_t) state };
    sendRequest (looperState, looperState, payload, 1, "Mode = " + juce::String (state), false);
}

void QorFxMIDIProtocol2::getProgramNumber()
{
    // Taken over and cleared by the patchNumber reply, which lets a listener tell an answer to
    // this query from a program change that the unit reports by itself.
    markProgramQuery = true;
    sendRequest (patchNumber, -1, nullptr, 0, "getProgramNumber", true);
}

void QorFxMIDIProtocol2::getCPU()
{
    // The load is sent without expecting a reply, so a poll that stays unanswered raises no
    // timeout, and pendingCommand keeps the command of the last real request.
    if (gQOR_FX_MIDI_POLLING_ENABLED_CPU == 0)
        return;
    sendRequest (Protocol2Frame::cpuLoad, -1, nullptr, 0, "getCPU=" + juce::String (cpuLoad.load()), false);
}

void QorFxMIDIProtocol2::getVersion (int, int model)
{
    // A query sent now would replace the pending command of the exchange in flight. Only the
    // latest model asked for is kept; doneDownloadingSysex sends the query.
    if (inExchange)
    {
        deferredVersionModel = model; // asked again when the exchange in flight has ended
        return;
    }
    deferredVersionModel = noDeferredVersion;

    pendingCommand = queryVersion;
    {
        const juce::ScopedLock sl (lock);
        // Cleared until the answer comes: a model of -1 tells isStatusLineFollowing that no unit
        // is known to be there.
        versionInfo.modelNum = versionInfo.versionMajor = versionInfo.versionMinor = -1;
    }

    const auto message = [this, model]
    {
        // The own model, or a negative one, gets an ordinary frame. Another model needs its own
        // model byte, so its body is put together by hand with the configured identifier.
        if (model < 0 || model == 3)
        {
            const uint8_t payload[] = { 0x0A, 0, 0 };
            return createSysExMessageForCommand (queryVersion, payload, 3);
        }
        const uint8_t body[] = { (uint8_t) ((gQOR_FX_SYSEX_ID >> 16) & 0x7F),
                                 (uint8_t) ((gQOR_FX_SYSEX_ID >> 8) & 0x7F),
                                 (uint8_t) (gQOR_FX_SYSEX_ID & 0x7F),
                                 (uint8_t) (model & 0x7F),
                                 queryVersion,
                                 0,
                                 0 };
        return juce::MidiMessage::createSysExMessage (body, (int) sizeof (body));
    }();

    logMIDIMessage (getSysexCommandName (queryVersion),
                    "Model = " + juce::String (model) + " SysexID = " + juce::String (gQOR_FX_SYSEX_ID), false,
                    getOutputDeviceName());
    awaitingReply = true;
    startTimer (requestTimeoutTimer, requestTimeoutMs());
    setStatusMessage ("Status : Get Version Info...", 10);
    sendSysExMessage (message);
}

void QorFxMIDIProtocol2::sendControllerMessage (int controller, int value)
{
    auto output = getBoundOutput();
    if (output == nullptr)
        return;

    // juce counts channels from 1 to 16, and a setting outside that range is moved to the nearest
    // valid channel.
    const int channel = juce::jlimit (1, 16, gQOR_FX_MIDI_CHANNEL);
    markSent();
    output->sendMessageNow (juce::MidiMessage::controllerEvent (channel, controller & 0x7F, value & 0x7F), false, 0);
    logMIDIMessage ("MIDI : CONTROLLER", " CC = " + juce::String (controller) + " Value = " + juce::String (value),
                    false, output->getName());
}

void QorFxMIDIProtocol2::changeProgram (int preset)
{
    // The mark is consumed by the next patchNumber reply, which then counts as caused by the
    // editor.
    markProgramChange = true;
    auto output = getBoundOutput();
    if (output == nullptr)
        return;

    markSent();
    // Presets count from 1 here, programs on the wire from 0. Preset 128 is bank 0, program 127;
    // preset 129 is bank 1, program 0; preset 300 is bank 2, program 43. The bank controller must
    // go out first, because a program change applies to the bank selected before it.
    const int bank = preset <= 128 ? 0 : (preset <= 256 ? 1 : 2);
    sendControllerMessage (0, bank);
    const int channel = juce::jlimit (1, 16, gQOR_FX_MIDI_CHANNEL);
    output->sendMessageNow (juce::MidiMessage::programChange (channel, (preset - 1) & 0x7F), false, 0);
    logMIDIMessage ("MIDI : PROGRAM_CHANGE",
                    " Bank = " + juce::String (bank) + " Preset = " + juce::String (preset - 1), false,
                    output->getName());
}

//======================================================================================================================
// Uploads

void QorFxMIDIProtocol2::sendPatch (int preset, const int* patch, bool editBuffer)
{
    auto* utilities = AssetUtilities::getInstance();
    std::vector<uint8_t> image;
    // patch must point to presetWords2 values: the span takes that length on trust of the caller
    // and cannot check it.
    if (patch != nullptr && utilities != nullptr)
        image = utilities->createSysex2FromPresetData (
            std::span<const int> (patch, (size_t) AssetUtilities::presetWords2), preset, editBuffer);

    // An image of any other size, also the empty one left when there is no data or no utilities
    // object, is not sent.
    if (image.size() != (size_t) gPresetImageBytes2)
    {
        // -1 never fits a data byte, so this call always refuses. It serves to report an unusable
        // image the way a refused request is reported, and the same call is used in the other
        // upload methods.
        refuseBadArgument (patchStart, { -1 });
        return;
    }
    sendImageRun (image.data(), (int) image.size(), presetStartBytes, presetDataBytes);
}

void QorFxMIDIProtocol2::storePreset (int preset, const uint8_t* image, int imageSize, bool stored)
{
    auto* utilities = AssetUtilities::getInstance();
    // The image must have the exact size and must decode; the decoded words are thrown away, since
    // only the original bytes are sent.
    if (image == nullptr || imageSize != gPresetImageBytes2 || utilities == nullptr
        || utilities->getPresetDataFromSysex2 (AssetUtilities::Bytes (image, (size_t) imageSize)).empty())
    {
        refuseBadArgument (patchStart, { -1 });
        return;
    }

    // The image goes out as it is, only readdressed, so what the unit stores is exactly what the editor holds.
    std::vector<uint8_t> copy (image, image + imageSize);
    // Presets count from 1 for the caller and from 0 in the image, hence preset - 1. The change is
    // made in a copy, so the caller's image stays untouched.
    if (! utilities->setAssetNumberInSysex (preset - 1, copy, ! stored))
    {
        refuseBadArgument (patchStart, { -1 });
        return;
    }
    sendImageRun (copy.data(), imageSize, presetStartBytes, presetDataBytes);
}

void QorFxMIDIProtocol2::storePresetToBuffer (const uint8_t* image, int imageSize)
{
    // Goes through the same checks as a stored preset. The number is 1 because storePreset
    // subtracts one, which gives the valid number 0.
    storePreset (1, image, imageSize, false);
}

void QorFxMIDIProtocol2::sendCab (int cab, const int* words, bool flag)
{
    auto* utilities = AssetUtilities::getInstance();
    std::vector<uint8_t> image;
    // words must hold cabWords2 values, which the span cannot verify.
    if (words != nullptr && utilities != nullptr)
        image = utilities->createSysex2FromCabData (std::span<const int> (words, (size_t) AssetUtilities::cabWords2),
                                                    cab, flag);

    if (image.size() != (size_t) gCabImageBytes2)
    {
        refuseBadArgument (cabStart, { -1 });
        return;
    }
    sendImageRun (image.data(), (int) image.size(), cabStartBytes, cabDataBytes);
}

void QorFxMIDIProtocol2::storeCab (const uint8_t* image, int imageSize, int cab)
{
    auto* utilities = AssetUtilities::getInstance();
    std::vector<int> words;
    if (image != nullptr && imageSize == gCabImageBytes2 && utilities != nullptr)
        words = utilities->getCabDataFromSysex2 (AssetUtilities::Bytes (image, (size_t) imageSize));

    // Unlike storePreset, a cabinet is decoded and encoded again, which writes the new number and
    // fresh checksums. Too few words mean that the image was null, of the wrong size or not
    // decodable.
    if (words.size() < (size_t) AssetUtilities::cabWords2)
    {
        refuseBadArgument (cabStart, { -1 });
        return;
    }
    sendCab (cab, words.data(), false);
}

//======================================================================================================================
// Ends of exchanges, timers, cancelling

void QorFxMIDIProtocol2::doneUploadingSysex (bool notify)
{
    // Reached from uploadEndTimer, from sendMultiPartSysEx when the next transfer is faster than
    // that timer, and from stopAllTransfers.
    logMIDIMessage ("SYSEX : (SEND_DATA) ", "\\\\ END", false, getOutputDeviceName());
    uploading = false;
    sendParametersKeptForRun(); // the run's last part has gone out, or the run was cancelled

    if (! notify)
        return;

    // The configured settling time after an upload is a timer, not a wait of the message thread.
    if (gQOR_FX_MIDI_REQUEST_TIMEOUT > 0)
        startTimer (uploadNotifyTimer, gQOR_FX_MIDI_REQUEST_TIMEOUT);
    else
        sendChangeMessage();
}

void QorFxMIDIProtocol2::doneDownloadingSysex (bool notify)
{
    stopTimer (3);
    logMIDIMessage ("SYSEX : " + getSysexCommandName (pendingCommand), inExchange ? "\\\\ END" : "\\\\ END (!TIMEOUT!)",
                    true, getLastInputName());
    // Must be false before the deferred version query below, or getVersion would only put it off
    // again.
    inExchange = false;
    synthesizedReply = false;

    if (notify || isProfiling())
        sendChangeMessage();

    // exchange takes the waiting model and clears it in one step, so a query put off several times
    // is sent once, now that the exchange has ended.
    if (const int model = deferredVersionModel.exchange (noDeferredVersion); model != noDeferredVersion)
        getVersion (0, model);
}

void QorFxMIDIProtocol2::stopAllTransfers()
{
    // Pending ends, resends and polls are all dropped. The log timer goes on, so that lines
    // already collected still get written.
    for (int id = uploadEndTimer; id <= uploadNotifyTimer + 1; ++id)
        if (id != logFlushTimer)
            stopTimer (id);
    signalThreadShouldExit();
    // The thread is waited for before the run is cleared, so no part goes out while the state is
    // reset.
    stopThread (1000);

    transferSent = 0;
    {
        const juce::ScopedLock sl (lock);
        imageEndsOut = 0;
        transferData.clear(); // nothing of it goes out any more
    }
    // Data messages of a dump that still arrive after this find no active run and are answered
    // with illegalMessage instead of being stored.
    presetRunActive = false;
    cabRunActive = false;

    logMIDIMessage ("SYSEX : ", "\\\\ END (!SYSEX_CANCELED!)", true, getLastInputName());
    pendingCommand = 0;
    messageType = 0;
    messageError = 0;
    // Replies that were queued but not yet taken belong to the cancelled work and are not
    // delivered.
    replies.clear();
    claimHolder = nullptr;
    inExchange = false;
    uploading = false;
    awaitingReply = false;
    // Cleared before doneDownloadingSysex runs, which would otherwise send the waiting version
    // query right after the cancel.
    deferredVersionModel = noDeferredVersion;

    // Both ends notify, so that a listener waiting for either direction learns of the cancel.
    doneDownloadingSysex (true);
    doneUploadingSysex (true);
}

void QorFxMIDIProtocol2::timerCallback (int timerID)
{
    // juce timers repeat until they are stopped, so the cases stop their own timer first and act
    // once. Two differ: the status line keeps its timer while a unit answers, and the CPU poll
    // keeps firing until it finds the line idle.
    switch (timerID)
    {
        case uploadEndTimer:
            stopTimer (uploadEndTimer);
            doneUploadingSysex (true);
            break;

        case exchangeEndTimer:
        {
            stopTimer (exchangeEndTimer);
            // The receiving thread only reports a unit's identity; it is taken over here, before
            // the listeners are told of the reply that brought it.
            adoptReportedUnitIdentity();
            // A channel message after a reply clears replySeen: the replies waiting still get their notice.
            const bool handedOn = handOnPendingReplies();
            doneDownloadingSysex (handedOn || replySeen);
            break;
        }
            break;

        case replyTimeoutTimer:
            // Each incoming message restarts this timer, so it fires after replyTimeoutMs of
            // silence. It gives the claim free and closes the exchange without a notice of its
            // own.
            stopTimer (replyTimeoutTimer);
            claimHolder = nullptr;
            doneDownloadingSysex (false);
            break;

        case statusLineTimer:
            updateStatusLine();
            // The received-MIDI flag is cleared a GUI period after it was set; an unset flag needs no clearing.
            if (gotMidi && ! isTimerRunning (gotIndicatorTimer))
                startTimer (gotIndicatorTimer, guiUpdateMs());
            // While no unit answers the status line follows nothing (the connection manager writes its own): the
            // timer rests until the next message sent or received starts it again. Otherwise it is re-armed only
            // when another period was set: a restart would wake the timer thread once more per tick.
            if (! isStatusLineFollowing())
                stopTimer (statusLineTimer);
            else if (getTimerInterval (statusLineTimer) != statusLinePeriodMs)
                startTimer (statusLineTimer, statusLinePeriodMs);
            break;

        case sentIndicatorTimer:
            stopTimer (sentIndicatorTimer);
            sentMidi = false;
            break;

        case gotIndicatorTimer:
            stopTimer (gotIndicatorTimer);
            gotMidi = false;
            break;

        case logFlushTimer:
            stopTimer (logFlushTimer);
            flushLog();
            break;

        case parameterRateTimer:
        {
            stopTimer (parameterRateTimer);
            std::optional<juce::MidiMessage> message;
            {
                // Holds the last value of a drag, or a value being sent once more. The timer is
                // not restarted here; the next set of the same parameter does that.
                const juce::ScopedLock sl (lock);
                message.swap (queuedMessage);
            }
            if (message.has_value())
            {
                // Recorded before the send, because the reply can arrive at once and is compared
                // with this request.
                if (trackedParam >= 0)
                    trackedSetSent (*message);
                sendParameterMessage (*message);
            }
            break;
        }

        case cpuPollTimer:
            // While something is going on the timer keeps running and tries again after the next
            // period, so a poll never mixes with a transfer or a series of downloads.
            if (! uploading && ! inExchange && ! isProfiling() && (owner == nullptr || owner->getDownloadCount() == 0))
            {
                stopTimer (cpuPollTimer);
                getCPU();
            }
            break;

        case threadStopTimer:
            stopTimer (threadStopTimer);
            // May decline, when a transfer has begun since the timer was started. run() starts the
            // timer again after the next quiet time.
            stopIdleSendingThread();
            break;

        case requestTimeoutTimer:
            stopTimer (requestTimeoutTimer);
            // The reply may have ended the exchange just before the timer fired. exchange lets
            // only one side find the flag set, so no timeout is reported for an answered query.
            if (awaitingReply.exchange (false))
            {
                {
                    // Answers that did not come never will: the count starts again.
                    const juce::ScopedLock sl (lock);
                    amplifierRequestsOut.clear();
                }
                const int command = pendingCommand;
                {
                    const juce::ScopedLock sl (lock);
                    statusInfo = { command, noReply };
                }
                // From here the timeout is made to look like a status message of the unit with the
                // error noReply, so listeners need no second way to learn of a failure. All fields
                // are set before queueReply copies them.
                messageError = noReply;
                ++statusReplies;
                messageType = Protocol2Frame::statusMessage;
                queueReply (true);
                setStatusMessage ("Status : " + getSysexCommandName (command) + " : " + getStatusErrorName (noReply),
                                  10);
                // Handed on at once and closed directly, without exchangeEndTimer. With the flag
                // cleared, doneDownloadingSysex logs this end as a timeout.
                inExchange = false;
                doneDownloadingSysex (true);
            }
            break;

        case placementSettleTimer:
            stopTimer (placementSettleTimer);
            // The parameter has waited in queuedMessage since setParameter placed the first block
            // again. If it has already left another way, the queue is empty and nothing is sent.
            sendQueuedMessage();
            break;

        case uploadNotifyTimer:
            stopTimer (uploadNotifyTimer);
            sendChangeMessage();
            break;

        case nextGlobalPatchTimer:
            stopTimer (nextGlobalPatchTimer);
            getGlobalPatch (nextGlobalPatchIndex);
            break;

        default:
            stopTimer (timerID);
            break;
    }
}

bool QorFxMIDIProtocol2::isStatusLineFollowing() const
{
    // A unit answers once something came in (the version the object starts with is no unit's answer) and until the
    // next probe goes unanswered. A status message still counting down keeps nothing going by itself: the status
    // line is read only while a unit answers, and the probe sets its own message every time it asks.
    const juce::ScopedLock sl (lock);
    const auto unitAnswers = versionInfo.modelNum >= 0 && lastInputName.isNotEmpty();
    return unitAnswers || gotMidi;
}

void QorFxMIDIProtocol2::updateStatusLine()
{
    QFXVERSIONINFO version;
    const juce::ScopedLock sl (lock);
    version = versionInfo;

    // A message set by setStatusMessage keeps the line until its ticks are used up.
    if (statusCountdown > 0)
    {
        statusText = statusMessageText;
        --statusCountdown;
        return;
    }

    // The minor version and the identifier bytes are padded to two digits: version 3.7 with
    // identifier 0x010203 reads 3.07 and ID = 01 02 03.
    juce::String text = "Status : Qor-Fx : " + AssetUtilities::getNameFromModelNum (version.modelNum) + " : "
                        + juce::String (version.versionMajor) + "."
                        + juce::String (version.versionMinor).paddedLeft ('0', 2)
                        + " : ID = " + juce::String::toHexString ((version.sysexID >> 16) & 0xFF).paddedLeft ('0', 2)
                        + " " + juce::String::toHexString ((version.sysexID >> 8) & 0xFF).paddedLeft ('0', 2) + " "
                        + juce::String::toHexString (version.sysexID & 0xFF).paddedLeft ('0', 2);
    statusText = text;
    --statusCountdown;
}

//======================================================================================================================
// Receive path (MIDI input thread)

void QorFxMIDIProtocol2::handleIncomingMidiMessage (MidiDeviceManager::Input* source, const juce::MidiMessage& message)
{
    if (! ready)
        return;

    const int size = message.getRawDataSize();
    const auto port = source != nullptr ? source->getName() : juce::String();

    // An oversized message is dropped before any state changes, so it neither counts as an answer
    // nor makes the buffer grow.
    if (size > maxReceiveBytes)
    {
        logMIDIMessage ("handleIncomingMidiMessage : WRONG_SIZE ", "size = " + juce::String (size), true, port);
        return;
    }

    // The buffer grows to the largest message seen (a dump's), not to the largest allowed, and only once one comes.
    if (receiveBuffer.size() < (size_t) size)
        receiveBuffer.resize ((size_t) size);
    std::memcpy (receiveBuffer.data(), message.getRawData(), (size_t) size);
    {
        const juce::ScopedLock sl (lock);
        lastInputName = port;
    }
    gotMidi = true;
    // Cleared for every message; handleMessage sets it again when the message belongs to an
    // exchange. The timer started next measures the silence after this message.
    inExchange = false;
    startTimer (replyTimeoutTimer, replyTimeoutMs);
    startTimer (statusLineTimer, 1);

    // Channel messages take their own way, as they have no frame, identifier or checksum to test.
    if (! message.isSysEx())
    {
        handleChannelMessage (message, port);
        return;
    }

    handleMessage (source, receiveBuffer.data(), size);
}

void QorFxMIDIProtocol2::handleMessage (MidiDeviceManager::Input*, const uint8_t* data, int size)
{
    const auto port = getLastInputName();

    if (data[0] != 0xF0)
    {
        logMIDIMessage ("SYSEX : WRONG_START_BYTE ", "byte[0] = " + juce::String (data[0]), true, port);
        return;
    }

    // This guards the fixed positions read below, up to the function at index 5, and makes sure
    // that the frame is complete.
    if (size < overheadBytes || data[size - 1] != 0xF7)
    {
        logMIDIMessage ("SYSEX : " + getStatusErrorName (badMessageLength), "size = " + juce::String (size), true,
                        port);
        return;
    }

    const int model = data[4];
    const int function = data[5];

    // Tested before the identifier, because a unit of another model may carry another identifier
    // too and would be turned away by the next check.
    if (function == queryVersion && model != modelByte)
    {
        handleOtherModelVersion (data, size, port);
        return;
    }

    if (sysexIdOf (data, size) != makerId)
    {
        logMIDIMessage ("SYSEX : " + getStatusErrorName (wrongSysexId),
                        "ID=" + juce::String::toHexString (sysexIdOf (data, size)), true, port);
        return;
    }

    logMIDIMessage ("SYSEX : " + getSysexCommandName (function) + " model = " + juce::String (model) + " ("
                        + juce::String (function) + ")",
                    "[0]=" + juce::String (data[0]) + " [" + juce::String (size) + "]=" + juce::String (data[size - 1]),
                    true, port);

    if (isStreamFunction (function))
    {
        inExchange = false;
    }
    else
    {
        // Opens the exchange, which holds back version queries and the CPU poll until
        // doneDownloadingSysex closes it.
        inExchange = true;
        if (! hasValidChecksum (data, size))
        {
            logMIDIMessage ("SYSEX : " + getSysexCommandName (function), " BAD_CHECKSUM", true, port);
            failReply (function, badChecksum);
            return;
        }
        if (awaitingReply)
            startTimer (requestTimeoutTimer, requestTimeoutMs()); // a long dump keeps its request alive
    }

    if (function > cabEnd)
        return;

    handleReply (function, data, size, port);
}

// Reports a damaged reply in the form its receivers expect. A preset or cabinet message fails its
// whole run and keeps its own function as the type; a failure of any other function is reported as
// a status message that names it.
void QorFxMIDIProtocol2::failReply (int function, int error)
{
    messageError = error;

    if (function >= patchStart && function <= patchEnd)
    {
        presetRunActive = false; // nothing of a damaged run is stored
        presetRunFailed (function, error);
        return;
    }
    if (function >= cabStart && function <= cabEnd)
    {
        cabRunActive = false;
        setStatusMessage ("Status : " + getSysexCommandName (function) + " : " + getStatusErrorName (error), 3);
        endExchange (function, 5);
        return;
    }

    {
        const juce::ScopedLock sl (lock);
        statusInfo = { function, error };
    }
    setStatusMessage ("Status : " + getSysexCommandName (function) + " : " + getStatusErrorName (error), 10);
    endExchange (Protocol2Frame::statusMessage, 5);
}

void QorFxMIDIProtocol2::handleOtherModelVersion (const uint8_t* data, int size, const juce::String& port)
{
    // Nine bytes are F0, three of identifier, model, function, two version bytes and F7, so a
    // reply without a checksum is accepted here.
    if (size < 9)
    {
        logMIDIMessage ("SYSEX : " + getStatusErrorName (badMessageLength), "size = " + juce::String (size), true,
                        port);
        return;
    }

    const int id = sysexIdOf (data, size);
    const int model = data[4];
    {
        const juce::ScopedLock sl (lock);
        versionInfo = { id, model, data[6], data[7] };
    }
    logMIDIMessage ("SYSEX : " + getSysexCommandName (queryVersion),
                    "ID=" + juce::String (id) + " MODEL=" + juce::String (model) + " VERSION=" + juce::String (data[6])
                        + " REVISON=" + juce::String (data[7]),
                    true, port);

    // Only a unit that differs from the configured identifier or model is reported; the change
    // itself happens later, from exchangeEndTimer.
    if (id != gQOR_FX_SYSEX_ID || model != gQOR_FX_MODEL_NUM)
        reportUnitIdentity (id, model);
    setStatusMessage ("Status : Get Version Info...", 10);
    endExchange (queryVersion, 50);
}

void QorFxMIDIProtocol2::handleChannelMessage (const juce::MidiMessage& message, const juce::String& port)
{
    const int channel = message.getChannel();
    // juce gives channel 0 for messages that have no channel, such as clock and start, so these
    // pass whatever channel is configured.
    if (channel != 0 && channel != gQOR_FX_MIDI_CHANNEL)
    {
        inExchange = false;
        logMIDIMessage ("MIDI : UNKNOWN", "Channel=" + juce::String (channel) + " ...", true, port);
        return;
    }

    const auto channelText = "Channel=" + juce::String (channel);
    if (message.isProgramChange())
        logMIDIMessage ("MIDI : PROGRAM_CHANGE",
                        channelText + " Program=" + juce::String (message.getProgramChangeNumber()), true, port);
    else if (message.isController())
        logMIDIMessage ("MIDI : CONTROLLER",
                        channelText + " Control=" + juce::String (message.getControllerNumber())
                            + " Value=" + juce::String (message.getControllerValue()),
                        true, port);
    else if (message.isAftertouch())
        logMIDIMessage ("MIDI : AFTER_TOUCH", channelText + " ...", true, port);
    else if (message.isChannelPressure())
        logMIDIMessage ("MIDI : CHANNEL_PRESSURE", channelText + " ...", true, port);
    else if (message.isMidiClock())
        logMIDIMessage ("MIDI : CLOCK", channelText + " ...", true, port);
    else if (message.isMidiContinue())
        logMIDIMessage ("MIDI : CONTINUE", channelText + " ...", true, port);
    else if (message.isMidiMachineControlMessage())
        logMIDIMessage ("MIDI : MACHINE_CONTROL_MESSAGE", channelText + " ...", true, port);
    else if (message.isMidiStart())
        logMIDIMessage ("MIDI : START", channelText + " ...", true, port);
    else if (message.isMidiStop())
        logMIDIMessage ("MIDI : STOP", channelText + " ...", true, port);
    else if (message.isNoteOnOrOff())
        logMIDIMessage ("MIDI : NOTE_ON_OFF", channelText + " ...", true, port);
    else if (message.isPitchWheel())
        logMIDIMessage ("MIDI : PITCH_WHEEL", channelText + " ...", true, port);

    // A channel message ends the exchange without being a reply. The timer still delivers replies
    // that wait in the queue, but a cabinet name reply made by synthesizeCabNameReply is left to
    // end by itself.
    if (! synthesizedReply)
    {
        replySeen = false;
        startTimer (exchangeEndTimer, 1);
    }
}

void QorFxMIDIProtocol2::handleReply (int function, const uint8_t* data, int size, const juce::String& port)
{
    const auto* payload = data + headerBytes;
    // What remains after taking off the header, the checksum and F7. handleMessage has ensured the
    // minimum size, so this is never negative.
    const int payloadSize = size - overheadBytes;
    const auto kind = "SYSEX : " + getSysexCommandName (function);

    // Every receiver needs its fields inside the message.
    const auto needs = [&] (int bytes)
    {
        // A message too short for its fields fails like one with a bad checksum, so a waiting
        // query still ends.
        if (payloadSize >= bytes)
            return true;
        logMIDIMessage (kind, getStatusErrorName (badMessageLength), true, port);
        failReply (function, badMessageLength);
        return false;
    };

    switch (function)
    {
        case paramSet:
        {
            // Two bytes of effect, two of parameter, three of value and one knob value make 8; the
            // text follows from byte 8 and may be missing.
            if (! needs (8))
                return;
            PARAMETERINFO info { get14 (payload), get14 (payload + 2), get21 (payload + 4), payload[7],
                                 textUpToZero (payload + 8, payloadSize - 8) };
            {
                // The record is written before endExchange, whose queueReply copies it into the
                // reply. The cases below keep the same order.
                const juce::ScopedLock sl (lock);
                paramInfo = info;
            }
            ++parameterReplies;
            logMIDIMessage (kind,
                            " effectID = " + juce::String (info.effectID) + " paramID = " + juce::String (info.paramID)
                                + " paramVal = " + juce::String (info.paramVal) + " valueString = " + info.valueString
                                + " knobVal = " + juce::String (info.knobVal),
                            true, port);
            endExchange (paramSet, 5);
            // Each reply for effects 106 and 107 is counted off, also when it is not the tracked
            // one, or the count would never return to zero and the tracked value would never be
            // judged.
            const auto stillOut =
                info.effectID == 106 || info.effectID == 107 ? amplifierReplyReceived (info.paramID) : 0;
            if (! isProfiling() && info.effectID == trackedEffect && info.paramID == trackedParam && stillOut == 0)
                trackedReplyReceived (info.paramVal);
            return;
        }

        case modifierSet:
            // The modifier's values are only logged. No record keeps them, and the listeners just
            // learn that the reply came.
            if (! needs (9))
                return;
            logMIDIMessage (kind,
                            " effectID = " + juce::String (get14 (payload))
                                + " effectParam = " + juce::String (get14 (payload + 2)) + " modParam = "
                                + juce::String (get14 (payload + 4)) + " modVal = " + juce::String (get21 (payload + 6))
                                + " modString = " + textUpToZero (payload + 9, payloadSize - 9),
                            true, port);
            endExchange (modifierSet, 5);
            return;

        case queryVersion:
        {
            if (! needs (2))
                return;
            QFXVERSIONINFO info;
            {
                // The identifier is left as it was: handleMessage has already compared it with
                // makerId.
                const juce::ScopedLock sl (lock);
                versionInfo.modelNum = data[4];
                versionInfo.versionMajor = payload[0];
                versionInfo.versionMinor = payload[1];
                info = versionInfo;
            }
            if (info.modelNum != gQOR_FX_MODEL_NUM && info.modelNum >= 0 && info.versionMajor > 0)
                reportUnitIdentity (info.sysexID, info.modelNum);
            logMIDIMessage (kind,
                            "version = " + juce::String (info.versionMajor)
                                + " revision = " + juce::String (info.versionMinor),
                            true, port);
            endExchange (queryVersion, 1);
            return;
        }

        case Protocol2Frame::setGrid:
            if (! needs (1))
                return;
            logMIDIMessage (kind, juce::String (payload[0]), true, port);
            endExchange (Protocol2Frame::setGrid, 1);
            return;

        case tuner:
            // A stream message has no exchange that could fail, so a short one is simply ignored.
            if (payloadSize < 3)
                return;
            {
                const juce::ScopedLock sl (lock);
                tunerInfo = { payload[0], payload[1], payload[2] };
            }
            endExchange (tuner, 1);
            return;

        case tempo:
        {
            const auto now = Clock::get().getMillisecondsHiRes();
            const juce::ScopedLock sl (lock);
            // The interval must be taken before the time of the last beat is overwritten. Two
            // beats that arrive 500 ms apart give 500, which is 120 beats per minute.
            tempoInfo.beatInterval = now - tempoInfo.lastBeatTime;
            tempoInfo.lastBeatTime = now;
            return;
        }

        case paramSetXY:
            if (payloadSize >= 3)
                logMIDIMessage (
                    kind, "EffectId = " + juce::String (get14 (payload)) + " altSetting " + juce::String (payload[2]),
                    true, port);
            return;

        case cabName:
        {
            // The number alone is enough; the name is then empty. At most 32 bytes are read as
            // text.
            if (! needs (1))
                return;
            CABINFO info { payload[0], textUpToZero (payload + 1, juce::jmin (32, payloadSize - 1)) };
            {
                const juce::ScopedLock sl (lock);
                cabInfo = info;
            }
            logMIDIMessage (kind, "CabName[" + juce::String (info.cabNum) + "] = " + info.name, true, port);
            endExchange (cabName, 1);
            return;
        }

        case Protocol2Frame::cpuLoad:
            if (payloadSize < 1)
                return;
            cpuLoad = payload[0];
            logMIDIMessage (kind, "getCPU=" + juce::String (cpuLoad.load()), true, port);
            return;

        case patchNumber:
            if (! needs (2))
                return;
            // Counted from 0, in banks of 128: bytes 2 and 43 give 299.
            programNumber = payload[0] * 128 + payload[1];
            // Taking a mark clears it, so one request of the editor explains one reply, and a
            // later change made at the unit is not mistaken for its own.
            programChangeFromEditor = markProgramChange.exchange (false);
            programQueryFromEditor = markProgramQuery.exchange (false);
            logMIDIMessage (kind, "getProgramNumber = " + juce::String (programNumber.load()), true, port);
            endExchange (patchNumber, 1);
            return;

        case queryNameByNumber:
        {
            // Bank and number are one byte each and the name has a fixed length of 32, which makes
            // 34.
            if (! needs (34))
                return;
            PATCHNAMEINFO info {};
            info.bankNum = payload[0];
            info.patchNum = payload[1];
            // All 32 bytes are copied, so the stored name need not end in a zero. Readers must
            // keep to 32 bytes, as the log below does with textUpToZero.
            std::memcpy (info.name, payload + 2, 32);
            {
                const juce::ScopedLock sl (lock);
                patchNameInfo = info;
            }
            logMIDIMessage (kind,
                            "banknum = " + juce::String (info.bankNum) + " patchnum = " + juce::String (info.patchNum)
                                + " name = " + textUpToZero (payload + 2, 32),
                            true, port);
            endExchange (queryNameByNumber, 1);
            return;
        }

        case globalBlockUsed:
        {
            if (! needs (1))
                return;
            // Effect and slot come from the last getGlobalBlockUsed call, because the reply does
            // not repeat them.
            GLOBALBLOCKINFO info { globalEffect, globalSlot, payload[0] != 0 };
            {
                const juce::ScopedLock sl (lock);
                globalBlockInfo = info;
            }
            logMIDIMessage (kind,
                            "effectID = " + juce::String (info.effectID) + " slotID = " + juce::String (info.slotID)
                                + " inUse = " + juce::String (info.inUse ? 1 : 0),
                            true, port);
            endExchange (globalBlockUsed, 1);
            return;
        }

        case getAllParams:
            if (! needs (4))
                return;
            logMIDIMessage (kind,
                            "EffectId = " + juce::String (get14 (payload)) + " numParams "
                                + juce::String (get14 (payload + 2)),
                            true, port);
            endExchange (getAllParams, 1);
            return;

        case getGrid:
            logMIDIMessage (kind, {}, true, port);
            endExchange (getGrid, 1);
            return;

        case looperState:
            if (payloadSize < 2)
                return;
            {
                // The lower seven bits of the first byte become separate flags: a value of 5 sets
                // flags 0 and 2 and clears the others.
                const juce::ScopedLock sl (lock);
                for (int bit = 0; bit < 7; ++bit)
                    looperRecord.flags[bit] = (payload[0] >> bit) & 1;
                looperRecord.byte2 = payload[1];
            }
            logMIDIMessage (kind, "looper val = " + juce::String (payload[0]), true, port);
            return;

        case Protocol2Frame::statusMessage:
            if (! needs (2))
                return;
            handleStatus (payload, port);
            return;

        case patchStart:
        case patchData:
        case patchEnd:
            handlePresetRun (function, data, size, port);
            return;

        case cabStart:
        case cabData:
        case cabEnd:
            handleCabRun (function, data, size, port);
            return;

        default:
            return;
    }
}

void QorFxMIDIProtocol2::handleStatus (const uint8_t* payload, const juce::String& port)
{
    const int command = payload[0];
    const int result = payload[1];
    {
        const juce::ScopedLock sl (lock);
        statusInfo = { command, result };
    }
    logMIDIMessage ("SYSEX : " + getSysexCommandName (Protocol2Frame::statusMessage),
                    " command = " + getSysexCommandName (command) + " result = " + getStatusErrorName (result), true,
                    port);

    // The parts of both images have neighbouring function numbers, so one range covers them all.
    const bool imagePart = command >= patchStart && command <= cabEnd;
    bool refused = false;
    if (imagePart)
    {
        const juce::ScopedLock sl (lock);
        // Judged before the count goes down. When the end itself is refused the count is still 1
        // and the refusal is seen; the other way round it would already be 0 and pass as an
        // ordinary answer.
        refused = imageEndsOut > 0 && result != 0;
        if ((command == patchEnd || command == cabEnd) && imageEndsOut > 0)
            --imageEndsOut;
    }
    if (refused)
    {
        imageRunRefused (command, result);
        return;
    }

    // Answers to the parts before an image's end would wake the listeners once per message, and a
    // transfer waits only for the end. They stop here after the log, together with commands 125
    // and 126.
    if (command == patchStart || command == patchData || command == cabStart || command == cabData || command == 125
        || command == 126)
        return;

    setStatusMessage ("Status : " + getSysexCommandName (command) + " : " + getStatusErrorName (result), 10);
    // The unit's answer to the end of a preset or cabinet is what a transfer job waits for before its next item: it
    // is handed on at the framework's shortest interval, so the settling time does not add to every item.
    endExchange (Protocol2Frame::statusMessage, command == patchEnd || command == cabEnd ? 1 : 5);
    // The CPU poll resumes after a quiet period, measured from the latest of these answers.
    startTimer (cpuPollTimer, replyTimeoutMs);
}

void QorFxMIDIProtocol2::imageRunRefused (int command, int result)
{
    // The unit refused a part of the image being sent: the rest is not sent, and the listeners learn it as the
    // unit's answer to the image's end, which is what a transfer waits for.
    const int end = command <= patchEnd ? patchEnd : cabEnd;
    {
        // run() takes its parts under the same lock, so after this block it can take no further
        // part of the refused run.
        const juce::ScopedLock sl (lock);
        imageEndsOut = 0;
        // Names the run, so that run() recognises a part that was still going out and leaves
        // status and progress alone. The position set to the end also makes isRunGoingOut say no.
        refusedTransfer = transferNumber;
        transferSent = (int) transferData.size();
        lastMessageSent = true;
        statusInfo = { end, result };
    }
    ProgressValue::set (progress, 0.0);
    setStatusMessage ("Status : " + getSysexCommandName (command) + " : " + getStatusErrorName (result), 10);
    endExchange (Protocol2Frame::statusMessage, 1);
    startTimer (cpuPollTimer, replyTimeoutMs);
    // run() starts no end timer for a refused run, so the upload is closed from here.
    startTimer (uploadEndTimer, 5);
}

// Gives a text such as " (2 of 5)" during a series of downloads, and nothing for a single one.
juce::String QorFxMIDIProtocol2::progressSuffix()
{
    juce::String text;
    if (owner != nullptr && owner->getDownloadTotal() > 1)
        text << " (" << owner->getDownloadCount() << " of " << owner->getDownloadTotal() << ")";
    return text;
}

void QorFxMIDIProtocol2::reportDumpStatus (int function, const juce::String& text)
{
    setStatusMessage ("Status : " + getSysexCommandName (function) + " : " + text, 3);
}

void QorFxMIDIProtocol2::presetRunFailed (int function, int error)
{
    messageError = error;
    reportDumpStatus (function, getStatusErrorName (error));
    replySeen = true;
    presetPosition = 0;
    presetRunActive = false;
    messageType = function == patchEnd ? patchEnd : function;

    // A progress strictly between 0 and 1 means that a bank is under way. A damaged preset is then
    // reported at once, while the request stays open for the presets still to come.
    double* bankProgress = owner != nullptr ? owner->getBankProgressVariable() : nullptr;
    if (bankProgress != nullptr && ProgressValue::get (*bankProgress) > 0.0 && ProgressValue::get (*bankProgress) < 1.0)
    {
        queueReply (true);
        sendChangeMessage(); // a bank transfer goes on with the next preset
        return;
    }
    // Outside a bank this ends the request: the timeout is stopped and the listeners are told from
    // exchangeEndTimer.
    queueReply (false);
    awaitingReply = false;
    stopTimer (requestTimeoutTimer);
    startTimer (exchangeEndTimer, 1);
}

// Collects one preset image. The start message resets the run, each data message is appended at
// presetPosition, and the end message checks the whole and stores it where pendingCommand says.
// The raw bytes are gathered in presetRun, so the global buffers never hold a partial image.
void QorFxMIDIProtocol2::handlePresetRun (int function, const uint8_t* data, int size, const juce::String& port)
{
    const auto kind = "SYSEX : " + getSysexCommandName (function);
    const auto setProgress = [this, function]
    {
        ProgressValue::set (progress, juce::jlimit (0.0, 1.0, (double) presetPosition / gPresetImageBytes2));
        reportDumpStatus (function, juce::String (juce::roundToInt (ProgressValue::get (progress) * 100.0)) + "%"
                                        + progressSuffix());
    };

    if (function == patchStart)
    {
        messageType = patchStart;
        presetPosition = 0;
        // Active only once the start has passed its check, so data after a bad start is refused as
        // illegalMessage instead of being appended to old bytes.
        presetRunActive = false;
        if (size != presetStartBytes)
        {
            presetRunFailed (function, badMessageLength);
            return;
        }
        const int bank = data[6];
        // Bank 2, number 44 gives 300, the reverse of the split in getPatch.
        presetRunNumber = bank == editBufferBank ? -1 : bank * 128 + data[7];
        logMIDIMessage (kind,
                        " patchnum = " + juce::String (presetRunNumber) + " banknum = " + juce::String (bank)
                            + " payload = " + juce::String (get14 (data + 8)),
                        true, port);
        presetRunActive = true;
        std::memcpy (presetRun.data(), data, (size_t) size);
        presetPosition = size;
        setProgress();
        return;
    }

    if (function == patchData)
    {
        messageType = patchData;
        int result = ok;
        // The tests are tried in this order and the first failure is reported. The count must
        // agree with the size, for instance 64 * 3 + 2 + 8 = 202, which later lets the checksum
        // loop read by the count without leaving the message. The last test keeps room for the end
        // message.
        if (! presetRunActive)
            result = illegalMessage;
        else if (size != presetDataBytes || get14 (data + 6) * 3 + 2 + overheadBytes != size)
            result = badMessageLength;
        else if (presetPosition + size > gPresetImageBytes2 - presetEndBytes)
            result = imageSizeIncorrect; // more data messages than an image holds

        messageError = result;
        if (result != ok)
        {
            presetRunFailed (function, result);
            return;
        }
        std::memcpy (presetRun.data() + presetPosition, data, (size_t) size);
        presetPosition = presetPosition + size;
        setProgress();
        return;
    }

    // End of the run.
    if (presetRunActive && size == presetEndBytes && presetPosition + size == gPresetImageBytes2)
    {
        // Copied only when it completes the image exactly. Otherwise the position stays short, and
        // the check below reports imageSizeIncorrect.
        std::memcpy (presetRun.data() + presetPosition, data, (size_t) size);
        presetPosition = presetPosition + size;
        setProgress();
    }

    messageType = patchEnd;
    int error = ok;
    if (! presetRunActive)
        error = illegalMessage;
    else if (presetPosition != gPresetImageBytes2)
        error = imageSizeIncorrect;

    if (error == ok)
    {
        // The end message carries the exclusive or of every data value of the run.
        int sum = 0;
        // Steps over the complete data messages between start and end. An exclusive or does not
        // depend on order and cancels equal pairs: 5, 3 and 5 leave 3.
        for (int offset = presetStartBytes; offset + presetDataBytes <= gPresetImageBytes2 - presetEndBytes;
             offset += presetDataBytes)
        {
            const auto* message = presetRun.data() + offset;
            const int count = get14 (message + 6);
            for (int v = 0; v < count; ++v)
                sum ^= get21 (message + 8 + 3 * v);
        }
        const bool matches = sum == get21 (presetRun.data() + gPresetImageBytes2 - presetEndBytes + 6);
        logMIDIMessage (kind, "checksum = " + juce::String (matches ? 1 : 0), true, port);
        if (! matches)
            error = badImageChecksum;
    }

    std::vector<int> words;
    if (error == ok)
    {
        // A matching checksum is not enough; the words must also decode in full. Without a
        // utilities object the list stays empty and the image is rejected as well.
        if (auto* utilities = AssetUtilities::getInstance())
            words = utilities->getPresetDataFromSysex2 (AssetUtilities::Bytes (presetRun.data(), presetRun.size()));
        if (words.size() < (size_t) AssetUtilities::presetWords2)
            error = badImageChecksum; // the image does not decode: nothing of it is kept
    }

    if (error != ok)
    {
        presetRunFailed (patchEnd, error);
        return;
    }

    presetRunActive = false;
    // The command of the request decides among three targets: the pair of global presets, a slot
    // of the bank, or the single preset.
    const int command = pendingCommand;

    if (command == globalPatchDump)
    {
        const int pair = requestedPreset % 2;
        {
            const juce::ScopedLock sl (getDumpBufferLock());
            std::copy (words.begin(), words.begin() + 2048, gGlobalData[pair]);
            std::memcpy (gGlobalBuff[pair], presetRun.data(), presetRun.size());
        }
        messageType = 240;
        // The even number is the first of the pair. Nothing is reported yet; only the odd one goes
        // on to endExchange, so a listener hears once, when both are there.
        if (pair == 0)
        {
            presetPosition = 0;
            nextGlobalPatchIndex = requestedPreset - 99;
            startTimer (nextGlobalPatchTimer, 1); // the pair's second preset, requested from the message thread
            return;
        }
    }
    else if (command == bankDump)
    {
        // The second remainder turns negative numbers into a valid slot: 300 gives 44, and the
        // edit buffer's -1 gives 127.
        const int slot = ((presetRunNumber % 128) + 128) % 128;
        {
            const juce::ScopedLock sl (getDumpBufferLock());
            std::memcpy (gBankBuff2[slot], presetRun.data(), presetRun.size());
        }
        if (owner != nullptr)
            if (auto* bankProgress = owner->getBankProgressVariable())
                ProgressValue::set (*bankProgress, slot / 127.0);
        // Earlier slots return without ending the exchange, so the request stays open and its
        // timeout is restarted by each message. Slot 127 alone finishes the bank.
        if (slot < 127)
        {
            presetPosition = 0;
            return;
        }
        if (presetRunNumber > 383)
            messageType = 258;
    }
    else
    {
        // Words and raw image change under one lock, so a reader that takes it finds both from the
        // same preset.
        const juce::ScopedLock sl (getDumpBufferLock());
        std::copy (words.begin(), words.end(), gPatchData2);
        std::memcpy (gPatchBuff2, presetRun.data(), presetRun.size());
    }

    messageError = ok;
    presetPosition = 0;
    ProgressValue::set (progress, 0.0);
    // Byte 6 of the start message is the bank, which tells an edit buffer dump from a stored
    // preset.
    dumpType = presetRun[6] == editBufferBank ? 1 : 0;
    inExchange = false;
    const int type = messageType;
    endExchange (type, 5);
    startTimer (cpuPollTimer, replyTimeoutMs);
}

// Collects one cabinet image, in the same three steps as a preset. The words are decoded as they
// arrive, and a failure always ends the request, as there is no series of cabinets to go on with.
void QorFxMIDIProtocol2::handleCabRun (int function, const uint8_t* data, int size, const juce::String& port)
{
    const auto kind = "SYSEX : " + getSysexCommandName (function);
    const auto setProgress = [this, function]
    {
        ProgressValue::set (progress, juce::jlimit (0.0, 1.0, (double) cabPosition / gCabImageBytes2));
        reportDumpStatus (function, juce::String (juce::roundToInt (ProgressValue::get (progress) * 100.0)) + "%");
    };
    // Clearing the active flag makes the remaining messages of a damaged run fail too, so none of
    // them is stored.
    const auto fail = [this, function] (int error)
    {
        messageError = error;
        reportDumpStatus (function, getStatusErrorName (error));
        cabPosition = 0;
        cabRunActive = false;
        endExchange (function, 5);
    };

    if (function == cabStart)
    {
        messageType = cabStart;
        cabPosition = 0;
        cabWordIndex = 0;
        cabRunActive = false;
        // Zeros do not change an exclusive or, so the checksum can run over the whole array
        // whether or not every word was filled.
        std::fill (cabWords.begin(), cabWords.end(), 0);
        if (size != cabStartBytes)
        {
            fail (badMessageLength);
            return;
        }
        // A number beyond the user cabinets is only logged; the image is still received.
        if (data[6] > gQOR_FX_TAVO_NUM_CABS_USER - 1)
            logMIDIMessage (kind, getStatusErrorName (invalidCabNumber), true, port);
        logMIDIMessage (kind, " cabnum = " + juce::String (data[6]) + " payload = " + juce::String (get14 (data + 7)),
                        true, port);
        cabRunActive = true;
        std::memcpy (cabRun.data(), data, (size_t) size);
        cabPosition = size;
        setProgress();
        return;
    }

    if (function == cabData)
    {
        messageType = cabData;
        // Read before the size is checked, which the minimum length in handleMessage allows: bytes
        // 6 and 7 always exist.
        const int count = get14 (data + 6);
        int result = ok;
        if (! cabRunActive)
            result = illegalMessage;
        else if (size != cabDataBytes || count * 5 + 2 + overheadBytes != size)
            result = badMessageLength;
        else if (cabPosition + size > gCabImageBytes2 - cabEndBytes)
            result = imageSizeIncorrect;

        if (result != ok)
        {
            fail (result);
            return;
        }
        // Each word takes five bytes, as 32 bits need five groups of seven. The second condition
        // keeps the index inside the array even if the messages carry more words than it holds.
        for (int w = 0; w < count && cabWordIndex < (int) cabWords.size(); ++w)
            cabWords[(size_t) cabWordIndex++] = (int32_t) get32 (data + 8 + w * 5);
        std::memcpy (cabRun.data() + cabPosition, data, (size_t) size);
        cabPosition = cabPosition + size;
        messageError = ok;
        setProgress();
        return;
    }

    // As with presets, the end message counts only if it completes the image; a wrong length shows
    // up as a wrong size below.
    if (cabRunActive && size == cabEndBytes && cabPosition + size == gCabImageBytes2)
    {
        std::memcpy (cabRun.data() + cabPosition, data, (size_t) size);
        cabPosition = cabPosition + size;
        setProgress();
    }

    messageType = cabEnd;
    int error = ok;
    if (! cabRunActive)
        error = illegalMessage;
    else if (cabPosition != gCabImageBytes2)
        error = imageSizeIncorrect;
    else
    {
        uint32_t sum = 0;
        for (const auto word : cabWords)
            sum ^= (uint32_t) word;
        // The end message has been checked by then: the position can equal the image size only if
        // the message had its full 13 bytes, so the five bytes of the sum are there.
        const bool matches = sum == get32 (data + 6);
        logMIDIMessage (kind, "checksum = " + juce::String (matches ? 1 : 0), true, port);
        if (! matches)
            error = badImageChecksum;
    }

    if (error != ok)
    {
        fail (error);
        return;
    }

    {
        // The image and its words are published together, and only after the checksum matched;
        // until then readers keep the previous cabinet.
        const juce::ScopedLock sl (getDumpBufferLock());
        std::memcpy (gCabBuff, cabRun.data(), cabRun.size());
        std::copy (cabWords.begin(), cabWords.end(), gCabIRData);
    }
    messageError = ok;
    cabPosition = 0;
    cabRunActive = false;
    inExchange = false;
    endExchange (cabEnd, 5);
}

//======================================================================================================================
// Cabinet names that a MIDI driver delivers only in parts

void QorFxMIDIProtocol2::handlePartialSysexMessage (MidiDeviceManager::Input* source, const uint8_t* data, int count,
                                                    double)
{
    // Needed only for model 3 with the direct USB connection. In other setups partial messages are
    // ignored and the complete one is awaited.
    if (gQOR_FX_MODEL_NUM != 3 || gQOR_FX_MIDI_USB_DIRECT_CONNECT == 0 || data == nullptr || count <= 0)
        return;

    if (count > 5)
    {
        // A part of some other message makes the stored one worthless, so part and length are
        // forgotten.
        if (data[5] != cabName || sysexIdOf (data, count) != makerId)
        {
            std::fill (std::begin (partialCabName), std::end (partialCabName), 0);
            lastPartialLength = -1;
            return;
        }
        // A longer part does not replace the stored one, which never takes more than 32 bytes.
        if (count <= 32)
            std::memcpy (partialCabName, data, (size_t) count);

        // The same length twice means that nothing more is coming. For parts of 10, 20 and 20
        // bytes the third call answers in the unit's place and resets the input, so the unfinished
        // message does not stay in front of the next.
        if (count == lastPartialLength)
        {
            synthesizeCabNameReply (source, count > 6 ? data[6] : 0);
            if (source != nullptr)
                source->reset (true);
            lastPartialLength = -1;
        }
        else
        {
            lastPartialLength = count;
        }
        return;
    }

    if (data[0] != 0xF0)
        return;

    // Too short to show its function, so only a stored earlier part can say which cabinet was
    // meant. Its first byte is 0xF0 when there is one and zero when there is none.
    if (count == lastPartialLength || (count >= 2 && data[1] != 0))
    {
        if (source != nullptr)
            source->reset (true);
        lastPartialLength = -1;
        if (partialCabName[0] != 0)
            synthesizeCabNameReply (source, partialCabName[6]); // the stored part holds the number
    }
    else
    {
        lastPartialLength = count;
    }
}

void QorFxMIDIProtocol2::synthesizeCabNameReply (MidiDeviceManager::Input* source, int cab)
{
    // One byte of number and 32 zeros, which handleReply reads as a cabinet with an empty name.
    // The query for the name so ends with a reply and not with a timeout.
    uint8_t payload[33] {};
    payload[0] = (uint8_t) (cab & 0x7F);
    const auto reply = createSysExMessageForCommand (cabName, payload, 33);
    // Set before the reply is handled and cleared by doneDownloadingSysex. In between, a channel
    // message does not clear replySeen or restart the end timer.
    synthesizedReply = true;
    handleIncomingMidiMessage (source, reply);
    // Cleared after use, so that a later short part does not bring the same answer again.
    std::fill (std::begin (partialCabName), std::end (partialCabName), 0);
}
