#pragma once

// The protocol of the first-generation units (models 0 and 1). Requests run on the message thread and build frames
// whose payload is written in nibble pairs; the receive path runs on the MIDI input thread, decodes replies into the
// reply records and collects preset and bank dumps into gPatchBuff and gBankBuff; the timers (message thread) end
// exchanges, refresh the status line and throttle parameter changes. Long data leaves from the sending thread
// "Nyo MIDI", one packet at least "MIDIBufferDelay" ms after the previous one, timed by the injectable Clock. What the
// threads share is guarded by the object's lock, held only while a value is written or copied.

#include "core/SettingsKeys.h"
#include "midi/Protocol1Frame.h"
#include "midi/QorFxMidiProtocolBase.h"
#include "midi/ReplyQueue.h"

#include <atomic>
#include <functional>
#include <optional>

class QorFxMIDIProtocol final : public QorFxMidiProtocolBase, public juce::MultiTimer, private juce::Thread
{
public:
    enum TimerIds
    {
        refreshTimer = 2,
        uploadEndTimer = 7,
        exchangeEndTimer = 8,
        versionTimer = 9,
        callbackLockTimer = 10,
        uploadFlagTimer = 11,
        gridTimer = 12,
        statusTimer = 13,
        changeMessageTimer = 14,
        activityTimer = 9991,
        logFlushTimer = 111111
    };

    static constexpr int versionTimeoutMs = 2000;
    static constexpr int callbackLockMs = 3333;

    /** Works on the ports of devices and logs to logger (may be null); both must outlive the object. */
    QorFxMIDIProtocol (MidiDeviceManager& devices, MidiLogger* logger);
    ~QorFxMIDIProtocol() override;

    // iQorFxMidiProtocol
    void setOwner (iQorFxMidiProtocolHost* host) override;
    void shutDown() override;
    void getParamInfo (PARAMETERINFO& info) override;
    juce::String getStatusMessage() override;
    double* getProgressVariable() override { return &progress; }
    void stopAllTransfers() override;
    int getMessageType() override { return messageType; }
    int getMessageError() override { return 0; }
    bool gotMIDI() override { return receivedMidi; }
    bool sentMIDI() override { return uploading; }
    juce::String getSysexCommandName (int id) override { return Protocol1Frame::getSysexCommandName (id); }
    void getVersion (int sysexID, int model) override;
    void getParameter (int effectID, int paramID, int value) override;
    void setParameter (int effectID, int paramID, int value, bool set) override;
    void getModifier (int effectID, int paramID, int modParam, int value) override;
    void setModifier (int effectID, int paramID, int modParam, int value, bool throttle) override;
    void placeEffect (int effectID, int position) override;
    void connectEffect (int source, int dest, int mode) override;
    void setGrid (const GRID* grid) override;
    void getChecksum (int, bool) override {}
    void getName (int, bool) override {}
    void setName (const juce::String& name, int preset, bool flag) override;
    void getPatch (int preset, bool flag) override { recallPreset (preset, ! flag); }
    void sendPatch (int, const int*, bool) override {}
    void storeCab (const uint8_t* image, int imageSize, int slot) override;
    void sendControllerMessage (int controller, int value) override;
    void changeProgram (int preset) override;
    void recallPreset (int preset, bool selected) override;
    void getBank (int bank) override { getBank (bank, gQOR_FX_MODEL_NUM); }
    void storePreset (int preset, const uint8_t* image, int imageSize, bool selected) override;
    void storePresetToBuffer (const uint8_t* nibbles, int numNibbles) override;
    void* getCallbackLockOwner() override;
    bool editorMode() override;
    bool getCallbackLock (void* owner) override;
    int getDumpType() override { return dumpType; }
    int getDumpError() override { return dumpError ? 1 : 0; }
    bool isPlacingEffect() override { return placingEffect; }
    bool isDownloadingDump() override { return downloadingDump; }
    void sendSysExMessage (const juce::MidiMessage& message) override;
    bool isUploading() override { return uploading; }
    void sendMultiPartSysEx (const uint8_t* data, int length, int keepId) override;
    bool isUpdatingGrid() override { return updatingGrid; }
    void setConnected (bool flag) override { connected = flag; }
    bool isDownloading() override { return downloading; }
    int getProtocol() override { return 1; }
    void setParamSet (int, bool, bool) override {}
    void resetParameter() override;

    /** One reply that ends an exchange with a change message, with the records a later reply would overwrite. */
    struct Reply
    {
        int type = -1;
        STATUSINFO status { -1, -1 };
        PARAMETERINFO param { -1, -1, -1, 0, {} };
        QFXVERSIONINFO version { -1, -1, -1, -1 };
        int dumpType = -1;      // a completed dump: its type (0 preset, 1 edit buffer, 2 .. 4 bank)
        bool dumpError = false; // and whether it arrived damaged
    };
    /** Takes the oldest reply handed on and not taken yet (message thread). A change message may stand for several
        replies, or for none (the end of a send, a cancel, a version query that timed out): the getters hold only the
        last reply. False when none waits. */
    bool takeReply (Reply& reply) { return replies.take (reply); }

    /** Asks for bank 0 .. 2 as a whole; model is not used (the model byte is the setting). */
    void getBank (int bank, int model);

    /** Where editorMode() reads the central state object's editor-mode flag; without it the preset manager's flag is
        read (false while there is no preset manager). */
    void setEditorModeSource (std::function<bool()> source) { editorModeSource = std::move (source); }

    /** Adds one line to the pending log text while the MIDI log is switched on. Any thread. */
    void logMIDIMessage (const juce::String& type, const juce::String& description, bool incoming,
                         const juce::String& port);

    // Input callbacks (MIDI input thread), timers (message thread), device changes (message thread).
    void handleIncomingMidiMessage (MidiDeviceManager::Input* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (MidiDeviceManager::Input* source, const uint8_t* data, int numBytes,
                                    double timeStamp) override;
    void timerCallback (int timerID) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Ends the sending side of an exchange; restart starts the change-message timer. */
    void doneUploadingSysex (bool restart);
    /** Ends the receiving side of an exchange; notify sends a change message. */
    void doneDownloadingSysex (bool notify);

    /** The text stays in the status line for transferStatusTicks ticks of its status timer. */
    void showTransferStatus (const juce::String& text) override { setTransientStatus (text, transferStatusTicks); }
    static constexpr int transferStatusTicks = 80; // 8 s at 100 ms a tick

private:
    void run() override;

    /** Queues a reply of type with the records it names, to be handed on when its exchange ends. MIDI input thread. */
    void queueReply (int type);
    void logDroppedReplies (int dropped);
    // Replies the input thread received, on their way to the owner.
    ReplyQueue<Reply> replies;

    void sendFrame (const uint8_t* bytes, int size);      // bytes 1 .. n-2 of a frame, wrapped in F0 .. F7
    void fillHeader (uint8_t* bytes, int function) const; // bytes 1 .. 5 of a short request
    /** A parameter or modifier frame: the values as nibble pairs, then lastByte (at most 5 values). */
    juce::MidiMessage makeValueFrame (int function, std::initializer_list<int> values, uint8_t lastByte) const;
    void sendPending();
    void setPending (const juce::MidiMessage& message);

    void handleSysEx (const uint8_t* data, int size, const juce::String& port);
    void handleStatusReply (const uint8_t* data, int size, bool sizeError, const juce::String& port);
    void startDump (const uint8_t* data, int size, const juce::String& port);
    void handleContinuation (const uint8_t* data, int size, const juce::String& port);
    void finishDump (bool complete, const juce::String& port);
    bool verifyDumpChecksum();
    void logChannelMessage (const juce::MidiMessage& message, const juce::String& port);

    void updateStatus();
    void setTransientStatus (const juce::String& text, int countdown);

    std::function<bool()> editorModeSource;

    // Guarded by the lock: status texts, pending message, callback lock holder.
    juce::String transientStatus, shownStatus;
    int statusCountdown = 0;
    std::optional<juce::MidiMessage> pendingMessage;
    void* callbackLockHolder = nullptr;
    int deviceUid = 1;

    std::atomic<bool> open { false }, connected { true }, notify { false }, placingEffect { false },
        updatingGrid { false }, downloading { false }, uploading { false }, downloadingDump { false },
        receivedMidi { false }, dumpError { false };
    std::atomic<int> messageType { -1 }, dumpType { -1 };
    double progress = 0.0;

    // The last parameter and modifier sent (message thread).
    int lastParamId = -1, lastEffectId = -1, lastParamValue = -1;
    bool hasLastParameter = false;
    int lastModParam = -1, lastModSelector = -1, lastModValue = -1;

    // Receive progress (MIDI input thread; stopAllTransfers ends an open receive).
    std::atomic<int> bytesReceived { 0 }, expectedSize { 0 }, partialExpectedSize { 0 };
    uint8_t* receiveBuffer = nullptr;

    // Multi-part transfer: prepared by sendMultiPartSysEx before the thread runs, then advanced by the thread.
    std::atomic<int> bytesSent { 0 }, totalLength { 0 };
    std::shared_ptr<PacedMidiOutput> transferOutput;
    std::atomic<double> lastPacketMs { 0.0 };
    std::atomic<bool> lastPacketSent { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxMIDIProtocol)
};
