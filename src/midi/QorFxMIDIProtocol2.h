#pragma once

// The protocol of the second-generation unit (model 3). Requests run on the message thread and send at once; the
// receive path runs on the MIDI input thread, checks each message (maker identifier, checksum, lengths), decodes it
// into the reply records and starts a timer; the timers (message thread) end exchanges and send the change messages.
// Long runs (preset and cabinet uploads) leave from the object's sending thread "Nyo MIDI", one message at least
// "MIDIBufferDelay" ms after the previous one, timed by the injectable Clock. What the threads share is guarded by
// the object's lock, held only while a value is written or copied.

#include "midi/Protocol2Frame.h"
#include "midi/QorFxMidiProtocolBase.h"
#include "midi/ReplyQueue.h"

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <optional>

class QorFxMIDIProtocol2 final : public QorFxMidiProtocolBase, public juce::MultiTimer, private juce::Thread
{
public:
    struct LOOPERSTATE
    {
        int32_t flags[7]; // bits 0 to 6 of the looper message's first byte, each 0 or 1
        int32_t byte2;    // the looper message's second byte
    };

    enum GlobalFunctions
    {
        saveAndLink = 0,
        loadAndLink = 1,
        loadWithoutLink = 2,
        unlink = 3
    };

    /** Timers of the object (ids of its MultiTimer). */
    enum TimerIds
    {
        uploadEndTimer = 1,
        exchangeEndTimer = 2,
        replyTimeoutTimer = 4,
        statusLineTimer = 6,
        sentIndicatorTimer = 7,
        gotIndicatorTimer = 8,
        logFlushTimer = 9,
        parameterRateTimer = 10,
        cpuPollTimer = 11,
        threadStopTimer = 12,
        requestTimeoutTimer = 13,
        placementSettleTimer = 14,
        uploadNotifyTimer = 15,
        nextGlobalPatchTimer = 16
    };

    static constexpr int replyTimeoutMs = 3333;
    /** The status line's period while it follows something (a unit answering, received MIDI still flagged); with
        neither its timer rests until a message is sent or received. */
    static constexpr int statusLinePeriodMs = 100;
    static constexpr int placementSettleMs = 333;
    static constexpr int maxReceiveBytes = 2234567;

    /** Works on the ports of devices and logs to logger (may be null); both must outlive the object. */
    QorFxMIDIProtocol2 (MidiDeviceManager& devices, MidiLogger* logger);
    ~QorFxMIDIProtocol2() override;

    // iQorFxMidiProtocol
    void shutDown() override;
    void getParamInfo (PARAMETERINFO& info) override;
    /** Parameter replies parsed so far (any thread). A change notice may stand for several replies or for none, so
        a listener that must see each reply once compares this count. */
    uint32_t getParameterReplyCount() const noexcept { return parameterReplies.load(); }
    /** Status replies that ended an exchange so far (also a request that timed out or was refused before it left;
        any thread). The status fields hold only the last one, and a change notice may stand for one or for none. */
    uint32_t getStatusReplyCount() const noexcept { return statusReplies.load(); }
    juce::String getStatusMessage() override;
    double* getProgressVariable() override { return &progress; }
    void stopAllTransfers() override;
    int getMessageType() override { return messageType; }
    int getMessageError() override { return messageError; }

    /** One reply that ended an exchange, with what a later reply would overwrite. */
    struct Reply
    {
        int type = 0;
        int error = 0;
        uint32_t statusSerial = 0; // the status reply count once this reply was counted
        // The record of the reply's kind, as it was when the reply came.
        STATUSINFO status {};
        PARAMETERINFO param {};
        QFXVERSIONINFO version {};
        GLOBALBLOCKINFO globalBlock {};
        PATCHNAMEINFO presetName {};
        CABINFO cab {};
    };
    /** Takes the oldest reply handed on and not taken yet (message thread). A change notice may stand for several
        replies: the getters above hold only the last one. False when none waits. */
    bool takeReply (Reply& reply);
    bool gotMIDI() override { return gotMidi; }
    bool sentMIDI() override { return sentMidi; }
    juce::String getSysexCommandName (int id) override { return Protocol2Frame::getSysexCommandName (id); }
    void getVersion (int sysexID, int model) override;
    void getParameter (int effectID, int paramID, int value) override
    {
        setParameter (effectID, paramID, value, false);
    }
    void setParameter (int effectID, int paramID, int value, bool set) override;
    void getModifier (int effectID, int paramID, int modParam, int value) override;
    void setModifier (int effectID, int paramID, int modParam, int value, bool flag) override;
    void placeEffect (int effectID, int position) override;
    void connectEffect (int source, int dest, int mode) override;
    void setGrid (const GRID* grid) override;
    void getChecksum (int preset, bool editBuffer) override;
    void getName (int preset, bool editBuffer) override;
    void setName (const juce::String& name, int preset, bool flag) override;
    void getPatch (int preset, bool editBuffer) override;
    void sendPatch (int preset, const int* patch, bool editBuffer) override;
    void storeCab (const uint8_t* image, int imageSize, int cabNum) override;
    void sendControllerMessage (int controller, int value) override;
    void changeProgram (int preset) override;
    void recallPreset (int preset, bool stored) override { getPatch (preset - 1, ! stored); }
    void getBank (int bank) override;
    void storePreset (int preset, const uint8_t* image, int imageSize, bool stored) override;
    void storePresetToBuffer (const uint8_t* image, int imageSize) override;
    void* getCallbackLockOwner() override { return nullptr; }
    bool editorMode() override { return true; }
    bool getCallbackLock (void* owner) override;
    int getDumpType() override { return dumpType; }
    int getDumpError() override { return 0; }
    bool isPlacingEffect() override { return false; }
    bool isDownloadingDump() override { return false; }
    void sendSysExMessage (const juce::MidiMessage& message) override;
    bool isUploading() override { return uploading; }
    void sendMultiPartSysEx (const uint8_t* data, int length, int chunkSize) override;
    bool isUpdatingGrid() override { return false; }
    void setConnected (bool) override {}
    bool isDownloading() override { return false; }
    int getProtocol() override { return 2; }
    void setParamSet (int effectID, bool paramSet, bool set) override;
    void resetParameter() override;

    // Second generation only.
    void getLooperState (LOOPERSTATE& state);
    void getGlobalBlockInfo (GLOBALBLOCKINFO& info);
    void getPresetNameInfo (PATCHNAMEINFO& info);
    void getCabNameInfo (CABINFO& info);
    int getCPUInfo() const noexcept { return cpuLoad; }
    juce::String getStatusErrorName (int code) { return Protocol2Frame::getStatusErrorName (code); }
    void getProgramNumber();
    void getCPU();
    void setDefaults (int effectID);
    void setLooperState (int state);
    /** The looper display state last set with setLooperState (0 before any). */
    int getLooperStateSent() const noexcept { return looperStateSent.load(); }
    void setBypassMode (int mode);
    void savePatchRemote (int preset);
    void getCab (int cab);
    void getGlobalPatch (int index);
    void getGlobalBlockUsed (int effectID, int slot);
    void callGlobalFunction (int effectID, int slot, GlobalFunctions function);
    void getCabName (int cab);
    void getPresetName (int preset, bool editBuffer);

    /** Where setParameter finds the block of the grid's first cell, which some parameter changes must place again
        before they are sent; without it they are sent at once. */
    void setFirstGridCellEffectSource (std::function<int()> source) { firstGridCellEffect = std::move (source); }
    bool hasFirstGridCellEffectSource() const noexcept { return firstGridCellEffect != nullptr; }

    /** Sends a cabinet of 2048 words as cabinet cab. */
    void sendCab (int cab, const int* words, bool flag);

    /** A frame of this protocol: header, payload, checksum, F7. */
    juce::MidiMessage createSysExMessageForCommand (int function, const uint8_t* payload, int length);

    /** Adds one line to the pending log text while the MIDI log is switched on. Any thread. */
    void logMIDIMessage (const juce::String& kind, const juce::String& description, bool received,
                         const juce::String& port);

    // Input callbacks (MIDI input thread), timers (message thread), device changes (message thread).
    void handleIncomingMidiMessage (MidiDeviceManager::Input* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (MidiDeviceManager::Input* source, const uint8_t* data, int numBytes,
                                    double timeStamp) override;
    void timerCallback (int timerID) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    std::atomic<int> programNumber { -1 };
    std::atomic<bool> programChangeFromEditor { false };
    std::atomic<bool> programQueryFromEditor { false };
    std::atomic<int> bypassMode { 0 };

    /** The text stays in the status line for transferStatusTicks ticks of its status timer. */
    void showTransferStatus (const juce::String& text) override { setStatusMessage (text, transferStatusTicks); }
    static constexpr int transferStatusTicks = 80; // 8 s at 100 ms a tick

private:
    std::atomic<uint32_t> parameterReplies { 0 };
    std::atomic<uint32_t> statusReplies { 0 };
    // Replies the input thread received, on their way to the owner.
    ReplyQueue<Reply> replies;
    void queueReply (bool handOnNow);
    bool handOnPendingReplies();
    void logDroppedReplies (int dropped);
    void run() override;

    // Requests.
    void sendRequest (int function, int pendingCommand, const uint8_t* payload, int length,
                      const juce::String& description, bool expectsReply);
    bool refuseBadArgument (int function, std::initializer_list<int> oneByteArguments);
    void sendImageRun (const uint8_t* image, int imageSize, int startBytes, int chunkSize);
    void sendQueuedMessage();
    bool hasHeldParameter();
    /** Sends a parameter message, or keeps it while a multi-part run is going out: a message between the parts of a
        preset image would reach the unit inside the image. A later message for the same parameter replaces a kept
        one. Message thread. */
    void sendParameterMessage (const juce::MidiMessage& message);
    /** Sends the parameter messages kept during a run, once no run is going out. Message thread. */
    void sendParametersKeptForRun();
    /** Whether the parts of a multi-part run are still going out. Under lock. */
    bool isRunGoingOut() const;
    /** Stops the sending thread when its last transfer has gone out whole and nothing was sent for replyTimeoutMs;
        a transfer that started meanwhile keeps it running. True when it was stopped. Message thread. */
    bool stopIdleSendingThread();

    // Receive path.
    void handleMessage (MidiDeviceManager::Input* source, const uint8_t* data, int size);
    void handleOtherModelVersion (const uint8_t* data, int size, const juce::String& port);
    void handleChannelMessage (const juce::MidiMessage& message, const juce::String& port);
    void handleReply (int function, const uint8_t* data, int size, const juce::String& port);
    void handleStatus (const uint8_t* payload, const juce::String& port);
    void handlePresetRun (int function, const uint8_t* data, int size, const juce::String& port);
    void handleCabRun (int function, const uint8_t* data, int size, const juce::String& port);
    void failReply (int function, int error);
    void presetRunFailed (int function, int error);
    void endExchange (int type, int delayMs);
    void synthesizeCabNameReply (MidiDeviceManager::Input* source, int cab);
    void reportDumpStatus (int function, const juce::String& text);
    juce::String progressSuffix();

    // Exchange ends.
    void doneUploadingSysex (bool notify);
    void doneDownloadingSysex (bool notify);
    void updateStatusLine();
    bool isStatusLineFollowing() const;
    void setStatusMessage (const juce::String& text, int countdown);
    void markSent();
    juce::String getLastInputName();

    const int makerId;

    // Guarded by the lock: these records, names, status, queued message, transfer state.
    GLOBALBLOCKINFO globalBlockInfo {};
    PATCHNAMEINFO patchNameInfo {};
    CABINFO cabInfo {};
    LOOPERSTATE looperRecord {};
    juce::String lastInputName;
    juce::String statusMessageText, statusText;
    int statusCountdown = 0;
    std::optional<juce::MidiMessage> queuedMessage;
    // Parameter messages asked for while a run was going out, in order (a list: replacing one moves no other message).
    std::list<juce::MidiMessage> keptForRun;

    std::atomic<bool> ready { false }, uploading { false }, inExchange { false }, replySeen { false },
        synthesizedReply { false }, gotMidi { false }, sentMidi { false }, awaitingReply { false },
        notifyAfterUpload { false };
    std::atomic<int> messageType { -1 }, messageError { 0 }, dumpType { -1 }, pendingCommand { -1 }, cpuLoad { 1 };
    std::atomic<int> expectedDumpSize { 0 }, requestedPreset { 0 }, requestedCab { 0 };
    std::atomic<int> globalEffect { 0 }, globalSlot { 0 }, looperStateSent { 0 };
    void* claimHolder = nullptr;

    // The repeat guard and the rate limit of setParameter (message thread; the receive path reads the tracked ids).
    int lastSetEffect = -1, lastSetParam = -1, lastSetValue = -1;
    std::atomic<int> trackedEffect { -1 }, trackedParam { -1 }, trackedValue { -1 };
    // The last set of the tracked parameter that went out: when the unit's answer to the last request of that
    // parameter shows another value, the unit did not take it and it goes out once more.
    std::atomic<bool> trackedResent { false };
    std::optional<juce::MidiMessage> trackedSentMessage; // under lock
    void trackedSetSent (const juce::MidiMessage& message);
    void trackedReplyReceived (int value);
    // Requests (sets and queries) of the amplifier blocks' parameters, by parameter id, that the unit has not answered
    // yet. Counted apart from the tracking, which a query forgets: an answer to an earlier request that is still on its
    // way is then never taken for the answer to the last set. Under lock.
    std::map<int, int> amplifierRequestsOut;
    void amplifierRequestSent (const juce::MidiMessage& message);
    /** Counts the answer off; the number of requests of that parameter still unanswered. */
    int amplifierReplyReceived (int param);
    std::atomic<bool> markProgramChange { false }, markProgramQuery { false };
    std::function<int()> firstGridCellEffect;

    double progress = 0.0;

    // Receive buffers, MIDI input thread only.
    std::vector<uint8_t> receiveBuffer;
    std::vector<uint8_t> presetRun, cabRun;
    std::atomic<int> presetPosition { 0 }, cabPosition { 0 };
    std::atomic<bool> presetRunActive { false }, cabRunActive { false };
    int presetRunNumber = 0;
    std::atomic<int> nextGlobalPatchIndex { 0 };
    static constexpr int noDeferredVersion = -1000;
    std::atomic<int> deferredVersionModel { noDeferredVersion };
    std::vector<int32_t> cabWords;
    int cabWordIndex = 0;
    uint8_t partialCabName[33] {};
    int lastPartialLength = -1;

    // Multi-part transfer: written by sendMultiPartSysEx before the thread runs, then read by the thread.
    std::vector<uint8_t> transferData;
    std::atomic<int> transferSent { 0 };
    int transferChunk = 256;
    std::atomic<double> lastSendMs { 0.0 };
    std::atomic<bool> lastMessageSent { false };
    uint64_t transferNumber = 0; // under lock: counts the transfers, so the thread never books a part for a later one
    // Preset or cabinet images on their way to the unit (under lock): the number of image ends of the run whose answer
    // is still awaited, counted from the start message of a single image, or from the frames of a multi-part run (a
    // system backup carries 128 presets), until the unit answers them, refuses a part or everything is cancelled. A
    // refused run stops there: refusedTransfer is the number of the transfer that the refusal cut short, whose
    // remaining parts and progress are never booked.
    int imageEndsOut = 0;
    uint64_t refusedTransfer = 0;
    void imageRunRefused (int command, int result);
    juce::WaitableEvent transferStarted; // wakes the sending thread from its idle wait
    std::shared_ptr<PacedMidiOutput> transferOutput;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxMIDIProtocol2)
};
