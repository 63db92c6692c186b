#pragma once

// A first-generation unit (model 0 or 1) on the far end of a loopback device: it answers the nibble-based requests
// (version, parameter set and query, placements, preset and bank dumps, patch, bank and cabinet uploads, names) and
// holds its presets as 2048-nibble patches. Answering from the model, it hands parameter, placement, name and grid
// requests to the first-generation model's unit-side handler and sends the model's own answers; scripted parameters
// and refused placements keep their scripted answers. It can drop, corrupt or refuse its next replies and reports a request it
// does not know as a test failure with its bytes in hex. It never sleeps; every member is safe from the test thread.

#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiStreamAssembler.h"

#include <functional>
#include <map>
#include <set>
#include <vector>

class VirtualUnit1 final : private MidiPortBackend::InputHandler
{
public:
    enum class Fault
    {
        none,
        drop,        // nothing is sent
        corruptData, // a data nibble of the dump changes, its checksum stays
        refuse,      // an upload is answered with a failed status
        busy         // every request the unit answers with a status (uploads, a grid, placements, connections and
                     // modifiers) is answered with a failed one; what it answers with data is answered as ever
    };

    explicit VirtualUnit1 (LoopbackMidiPortBackend::Device& device, int makerId = 0x7D0000, int model = 1);
    ~VirtualUnit1() override;

    /** The fault of the next times replies (drop, corruptData), uploads (refuse) or requests answered with a status
        (busy). */
    void setNextReplyFault (Fault fault, int times = 1);
    /** The status code with which an upload is refused (2 unless set). */
    void setRefusalCode (int code);
    void setParameterValue (int effect, int parameter, int value);
    void setVersion (int major, int minor);

    /** Patches are 2048 nibbles; preset 0 .. 383, -1 the edit buffer. Unset presets read as all zero. */
    void setPatch (int preset, std::vector<uint8_t> nibbles);
    std::vector<uint8_t> getPatch (int preset) const;
    int getParameter (int effect, int parameter) const;
    int getNumUploads() const;

    /** How the unit answers for one parameter: a value set above top is kept as top, and text gives what the unit
        shows for a raw value (at most 12 characters). Parameters without a description show the value in decimal. */
    void describeParameter (int effect, int parameter, int top, std::function<juce::String (int raw)> text);
    /** As above, and a value set below bottom is kept as bottom. */
    void describeParameter (int effect, int parameter, int bottom, int top,
                            std::function<juce::String (int raw)> text);
    /** Every parameter with named values of the first-generation block types the model builds: kept within its names
        and shown by them, as the unit does. */
    void describeFirstGenerationBlocks();
    /** The value the parameter takes whenever its effect is placed. */
    void setParameterDefault (int effect, int parameter, int value);
    /** Placing this effect is answered with a failed status. */
    void refusePlacing (int effect);
    /** Every effect placed, in order. */
    std::vector<int> getPlacedEffects() const;
    /** From now on parameter, placement, name and grid requests go through the first-generation model's unit-side
        handler (the model is set up first when it is not); parameters described, set or defaulted here and refused
        placements keep their scripted answers. The environment variable QE_VIRTUAL_UNIT1_MODEL=1 turns this on for
        every unit built. The model is process-wide: one unit at a time answers from it. */
    void answerFromModel (bool shouldAnswer = true);
    /** The raw word of a model block's parameter, or -1 (model blocks only). */
    static int getModelParameter (int effect, int parameter);

    /** After this many more requests the unit answers nothing. */
    void setStepLimit (int maxRequests);
    /** A user cabinet image as the unit received it, with the slot it was sent to. */
    struct CabUpload
    {
        int slot;
        std::vector<uint8_t> image;
    };
    std::vector<CabUpload> getCabUploads() const;

    std::vector<std::vector<uint8_t>> getRequests() const;
    int getNumRequests() const;
    void clearRequests();

    /** A whole patch image as the unit sends it: dump type, preset number, nibbles, checksum. */
    std::vector<uint8_t> patchImage (int dumpType, int preset, const std::vector<uint8_t>& nibbles) const;
    /** A bank image of bank 0 .. 2 holding presets bank * 128 .. bank * 128 + 127. */
    std::vector<uint8_t> bankImage (int bank) const;

private:
    void messageReceived (const juce::MidiMessage& message) override;
    void partialSysexReceived (const uint8_t*, int, double) override {}

    void handleRequest (const std::vector<uint8_t>& request);
    bool answerThroughModel (const std::vector<uint8_t>& request);
    bool isScripted (int effect, int parameter) const;
    void handleUpload (const std::vector<uint8_t>& request);
    void handleBankUpload (const std::vector<uint8_t>& request);
    void handleCabUpload (const std::vector<uint8_t>& request);
    bool takeRefusal();
    bool answerBusy (int function);
    void sendStatus (int function, bool good);
    void send (std::vector<uint8_t> message);
    std::vector<uint8_t> header (int function) const;
    void fail (const juce::String& why, const std::vector<uint8_t>& request);

    LoopbackMidiPortBackend::Device& device;
    const int makerId, model;
    mutable juce::CriticalSection lock;
    MidiStreamAssembler assembler { *this };

    Fault nextFault = Fault::none;
    int faultsLeft = 0;
    int refusalCode = 2;
    std::vector<CabUpload> cabUploads;
    int versionMajor = 2, versionMinor = 5;
    std::map<int, std::vector<uint8_t>> patches;
    std::map<std::pair<int, int>, int> parameters;
    struct ParameterShape
    {
        int top = 0;
        std::function<juce::String (int)> text;
        int bottom = 0;
    };
    std::map<std::pair<int, int>, ParameterShape> shapes;
    std::map<std::pair<int, int>, int> defaults;
    std::set<int> refusedPlacings;
    std::vector<int> placedEffects;
    int stepLimit = 1 << 30;
    bool modelAnswers = false;
    std::vector<std::vector<uint8_t>> requests;
    int uploads = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VirtualUnit1)
};
