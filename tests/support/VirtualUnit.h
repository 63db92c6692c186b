#pragma once

// A second-generation unit on the far end of a loopback device. It reads the editor's packets, answers the requests
// of the second-generation protocol (version, parameters, modifiers, preset, bank and cabinet dumps and uploads,
// names, program number, CPU load, global blocks, status replies to commands) and sends tuner and tempo messages
// when told. A parameter set and a grid change its edit buffer's words too, as a unit's do, so a dump of the edit
// buffer shows them. SAVE_PATCH stores its edit buffer at the location asked for; program changes select a stored
// preset into the edit buffer; bank 3, the system bank, always answers (with empty presets where none were set). Presets and cabinets are held as images made and checked by the project's own codecs. A firmware run (functions 125 .. 127) is
// recorded; the start and data messages get an OK status, and after the end message the unit answers version queries
// with a new version, its old one, or not at all. It can drop,
// hold back, corrupt, cut short or refuse a reply, answers nothing after its step limit, and reports an unexpected
// request as a test failure with its bytes in hex. It never sleeps: held replies wait for releaseHeldReplies().
// Requests arrive on the editor's sending threads; every member is safe to call from the test thread meanwhile.

#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiStreamAssembler.h"

#include <functional>
#include <map>
#include <vector>

class VirtualUnit final : private MidiPortBackend::InputHandler
{
public:
    /** What happens to the next reply (a reply may be a run of messages, as a dump is). */
    enum class Fault
    {
        none,
        drop,        // nothing is sent
        hold,        // kept until releaseHeldReplies()
        badChecksum, // message messageIndex of the run goes out with a wrong checksum
        wrongMaker,  // message messageIndex carries another maker's identifier (its checksum fits)
        corruptData, // a data byte of message messageIndex changes, its frame checksum fits again
        truncate,    // message messageIndex is left out of the run
        refuse,      // a status reply with an error code is sent in place of the reply
        wrongModel   // every message of the run carries another model's byte (their checksums fit)
    };

    explicit VirtualUnit (LoopbackMidiPortBackend::Device& device, int makerId = 0x7D0000);
    ~VirtualUnit() override;

    // Behaviour.
    /** The next count replies get the fault. */
    void setNextReplyFault (Fault fault, int messageIndex = 0, int count = 1);
    void releaseHeldReplies();
    void setStepLimit (int maxRequests);
    void setVersion (int major, int minor, int modelByte = 3);

    // What the unit holds.
    void setPresetImage (int preset, std::vector<uint8_t> image); // preset 0 .. 383, -1 the edit buffer
    std::vector<uint8_t> getPresetImage (int preset) const;
    void setCabImage (int cab, std::vector<uint8_t> image);
    std::vector<uint8_t> getCabImage (int cab) const;
    void setCabName (int cab, const juce::String& name);
    void setParameter (int effect, int param, int value);
    int getParameter (int effect, int param) const;
    void setProgramNumber (int preset);
    int getProgramNumber() const;
    /** The unit changes preset by itself, as from its front panel: preset (0 .. 383) becomes its program and its
        edit buffer, and it announces the program number as it does after any change. */
    void changePresetOnUnit (int preset);
    /** Every bypass mode the editor set, in order. */
    std::vector<int> getBypassModes() const;
    /** What the unit answers about a global slot; a pair never set answers "in use" for odd slots. */
    void setGlobalBlockUsed (int effect, int slot, bool used);

    /** How the unit answers for one parameter: a value set above top is kept as top, and text gives what the unit
        shows for a raw value. Parameters without a description keep any value and show it as "<value> %". */
    void describeParameter (int effect, int param, int top, std::function<juce::String (int raw)> text);
    /** As above, and a value set below bottom is kept as bottom. */
    void describeParameter (int effect, int param, int bottom, int top, std::function<juce::String (int raw)> text);
    /** The value the parameter takes whenever its effect is placed or its defaults are set. */
    void setParameterDefault (int effect, int param, int value);
    /** Asking for or setting this parameter is answered with the status of an invalid parameter id. */
    void rejectParameter (int effect, int param);
    /** Placing this effect is answered with the status code instead of OK. */
    void refusePlacing (int effect, int statusCode);
    /** Every effect placed, in order. */
    std::vector<int> getPlacedEffects() const;

    /** What the unit answers to version queries once a firmware run has ended (its end message arrived). */
    enum class FirmwareAnswer
    {
        newVersion,  // the version given to setFirmwareAnswer
        sameVersion, // the version it had
        silent       // no answer to any version query from then on
    };
    void setFirmwareAnswer (FirmwareAnswer answer, int major = 0, int minor = 0);
    /** Every firmware-update message (functions 125 .. 127) received, in order, as one run of bytes. */
    std::vector<uint8_t> getFirmwareBytes() const;
    /** Whether the end message of a firmware run arrived. */
    bool hasFirmwareEnded() const;

    // Streams of the unit.
    void sendTempoBeat();
    void sendTuner (int note, int string, int fine);
    void sendRaw (const std::vector<uint8_t>& bytes);

    // What the unit saw.
    std::vector<std::vector<uint8_t>> getRequests() const;
    void clearRequests();
    int getNumRequests() const;

    /** A frame of the unit: header, payload, checksum, F7. */
    std::vector<uint8_t> frame (int function, const std::vector<uint8_t>& payload) const;

    static juce::String toHex (const std::vector<uint8_t>& bytes);

private:
    struct Upload
    {
        std::vector<uint8_t> bytes;
        int target = 0;
        bool active = false;
    };

    void messageReceived (const juce::MidiMessage& message) override;
    void partialSysexReceived (const uint8_t*, int, double) override {}

    void handleRequest (const std::vector<uint8_t>& request);
    void handleUploadMessage (const std::vector<uint8_t>& request, int function);
    void reply (std::vector<std::vector<uint8_t>> messages);
    void replyStatus (int command, int result);
    void fail (const juce::String& why, const std::vector<uint8_t>& request);
    std::vector<std::vector<uint8_t>> presetRun (int preset) const;
    static std::vector<std::vector<uint8_t>> splitFrames (const std::vector<uint8_t>& image);

    LoopbackMidiPortBackend::Device& device;
    const int makerId;
    mutable juce::CriticalSection lock;
    MidiStreamAssembler assembler { *this };

    Fault nextFault = Fault::none;
    int faultIndex = 0;
    int faultCount = 0;
    std::map<std::pair<int, int>, bool> globalBlocks;
    std::vector<std::vector<uint8_t>> held;
    int stepLimit = 1 << 30;
    int versionMajor = 1, versionMinor = 23, versionModel = 3;

    std::map<int, std::vector<uint8_t>> presets;
    std::map<int, std::vector<uint8_t>> cabs;
    std::map<int, juce::String> cabNames;
    std::map<std::pair<int, int>, int> parameters;
    struct ParameterShape
    {
        int top = 0;
        std::function<juce::String (int)> text;
        int bottom = 0;
    };
    std::map<std::pair<int, int>, ParameterShape> shapes;
    std::map<std::pair<int, int>, int> defaults;
    void applyDefaults (int effect);
    /** Changes the edit buffer's words as a unit does for a parameter or grid message; the image is made again only
        when change reports that a word changed. Called under the lock. */
    void changeEditBuffer (const std::function<bool (std::vector<int>& words)>& change);
    void setEditBufferParameter (int effect, int param, int value);
    void setEditBufferGrid (const uint8_t* cells);
    std::map<int, int> refusedPlacings;
    std::vector<std::pair<int, int>> rejectedParameters;
    std::vector<int> placedEffects;
    int programNumber = 0;
    int bankSelect = 0; // the last controller 0 value, the bank of the next program change
    std::vector<int> bypassModes;
    void handleChannelMessage (const std::vector<uint8_t>& message);
    std::vector<std::vector<uint8_t>> requests;
    Upload presetUpload, cabUpload;
    std::vector<uint8_t> firmware;
    bool firmwareEnded = false, versionSilent = false;
    FirmwareAnswer firmwareAnswer = FirmwareAnswer::sameVersion;
    int firmwareMajor = 0, firmwareMinor = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VirtualUnit)
};
