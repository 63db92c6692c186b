/*
 * Plays the hardware unit at the far end of a loopback MIDI device. Packets from the editor go
 * through the assembler to messageReceived, which hands channel messages to handleChannelMessage
 * and SysEx to handleRequest; answers leave through reply, where a scripted fault can spoil, hold
 * back or drop them. Presets are kept as whole SysEx images keyed by bank * 128 + slot, with -1
 * for the edit buffer. One lock guards this state: the public setters and getters take it, while
 * the private handlers and helpers expect it to be held already.
 */
#include "VirtualUnit.h"

#include "AssetManager/database/AssetUtilities.h"
#include "midi/Protocol2Frame.h"

#include <gtest/gtest.h>

using namespace Protocol2Frame;

namespace
{
// Used as case labels in handleRequest, so they must be compile-time constants.
constexpr int firmwareStart = 125, firmwareData = 126, firmwareEnd = 127;
}

VirtualUnit::VirtualUnit (LoopbackMidiPortBackend::Device& deviceToUse, int makerIdToUse)
  : device (deviceToUse),
    makerId (makerIdToUse)
{
    // The handler captures this, so the unit must stay at its address while it is installed; the
    // destructor takes it out again.
    device.setPacketHandler (
        [this] (const uint8_t* data, int numBytes)
        {
            // Held for the whole push, so everything from messageReceived down, replies included,
            // runs under the lock.
            const juce::ScopedLock sl (lock);
            assembler.push (data, numBytes, 0.0);
        });
}

VirtualUnit::~VirtualUnit()
{
    // Without this the device would call into a destroyed unit on the next packet.
    device.setPacketHandler (nullptr);
}

// Dumps at most 64 bytes to keep failure messages readable: 100 bytes give the first 64 followed
// by " ... (100 bytes)".
juce::String VirtualUnit::toHex (const std::vector<uint8_t>& bytes)
{
    return juce::String::toHexString (bytes.data(), (int) juce::jmin ((size_t) 64, bytes.size()))
           + (bytes.size() > 64 ? " ... (" + juce::String ((int) bytes.size()) + " bytes)" : juce::String());
}

std::vector<uint8_t> VirtualUnit::frame (int function, const std::vector<uint8_t>& payload) const
{
    return build (makerId, function, payload.data(), (int) payload.size());
}

//======================================================================================================================
void VirtualUnit::setNextReplyFault (Fault fault, int messageIndex, int count)
{
    // The fault hits the next count replies, and messageIndex counts from 0 within each reply. A
    // count of 0 acts like 1, since reply counts down before it compares.
    const juce::ScopedLock sl (lock);
    nextFault = fault;
    faultIndex = messageIndex;
    faultCount = count;
}

// Overrides the built-in answer for this slot, which is used for odd slots and free for even ones.
void VirtualUnit::setGlobalBlockUsed (int effect, int slot, bool used)
{
    const juce::ScopedLock sl (lock);
    globalBlocks[{ effect, slot }] = used;
}

void VirtualUnit::releaseHeldReplies()
{
    std::vector<std::vector<uint8_t>> messages;
    {
        const juce::ScopedLock sl (lock);
        // Swapped out under the lock and sent after it is released, so sending does not block
        // other threads that need the unit; replies held meanwhile start a new list.
        messages.swap (held);
    }
    for (const auto& message : messages)
        device.send (message);
}

void VirtualUnit::setStepLimit (int maxRequests)
{
    const juce::ScopedLock sl (lock);
    // Compared with the number of recorded requests, channel messages included. With a limit of 3
    // the fourth request is recorded but gets no answer; clearRequests starts the count again.
    stepLimit = maxRequests;
}

void VirtualUnit::setVersion (int major, int minor, int modelByte)
{
    const juce::ScopedLock sl (lock);
    versionMajor = major;
    versionMinor = minor;
    // Replaces the model byte of the version reply only; other replies keep the one frame gives
    // them.
    versionModel = modelByte;
}

// The image is a run of complete SysEx frames, which splitFrames cuts apart when the editor asks
// for a dump. Preset 130 is bank 1, slot 2.
void VirtualUnit::setPresetImage (int preset, std::vector<uint8_t> image)
{
    const juce::ScopedLock sl (lock);
    presets[preset] = std::move (image);
}

std::vector<uint8_t> VirtualUnit::getPresetImage (int preset) const
{
    const juce::ScopedLock sl (lock);
    auto found = presets.find (preset);
    // An empty vector means that nothing is stored under this number.
    return found != presets.end() ? found->second : std::vector<uint8_t> {};
}

void VirtualUnit::setCabImage (int cab, std::vector<uint8_t> image)
{
    const juce::ScopedLock sl (lock);
    cabs[cab] = std::move (image);
}

std::vector<uint8_t> VirtualUnit::getCabImage (int cab) const
{
    const juce::ScopedLock sl (lock);
    auto found = cabs.find (cab);
    return found != cabs.end() ? found->second : std::vector<uint8_t> {};
}

void VirtualUnit::setCabName (int cab, const juce::String& name)
{
    const juce::ScopedLock sl (lock);
    cabNames[cab] = name;
}

void VirtualUnit::setParameter (int effect, int param, int value)
{
    const juce::ScopedLock sl (lock);
    parameters[{ effect, param }] = value;
}

int VirtualUnit::getParameter (int effect, int param) const
{
    const juce::ScopedLock sl (lock);
    // Looked up with find so that asking does not create an entry; a parameter nobody set reads as
    // 0.
    auto found = parameters.find ({ effect, param });
    return found != parameters.end() ? found->second : 0;
}

void VirtualUnit::setProgramNumber (int preset)
{
    const juce::ScopedLock sl (lock);
    programNumber = preset;
}

int VirtualUnit::getProgramNumber() const
{
    const juce::ScopedLock sl (lock);
    return programNumber;
}

// Acts as if the preset was chosen on the unit itself: the editor gets an announcement it did not
// ask for. A preset without an image still changes the program number but leaves the edit buffer
// alone.
void VirtualUnit::changePresetOnUnit (int preset)
{
    std::vector<uint8_t> announcement;
    {
        const juce::ScopedLock sl (lock);
        programNumber = preset;
        if (auto found = presets.find (preset); found != presets.end())
            presets[-1] = found->second;
        // The number is split into bank and slot, so preset 300 is sent as 2 and 44.
        announcement = frame (patchNumber, { (uint8_t) (preset / 128), (uint8_t) (preset % 128) });
    }
    device.send (announcement);
}

std::vector<int> VirtualUnit::getBypassModes() const
{
    const juce::ScopedLock sl (lock);
    return bypassModes;
}

// Gives the parameter a range from 0 to top and its display text. The text function must be
// callable, since each answered paramSet for this parameter calls it, under the lock.
void VirtualUnit::describeParameter (int effect, int param, int top, std::function<juce::String (int)> text)
{
    const juce::ScopedLock sl (lock);
    shapes[{ effect, param }] = { top, std::move (text), 0 };
}

void VirtualUnit::describeParameter (int effect, int param, int bottom, int top,
                                     std::function<juce::String (int)> text)
{
    const juce::ScopedLock sl (lock);
    // bottom must not exceed top, as the pair becomes the limits of a juce::jlimit.
    shapes[{ effect, param }] = { top, std::move (text), bottom };
}

void VirtualUnit::setParameterDefault (int effect, int param, int value)
{
    const juce::ScopedLock sl (lock);
    // Only remembered here; it becomes the current value when the effect is placed or set to its
    // defaults.
    defaults[{ effect, param }] = value;
}

void VirtualUnit::applyDefaults (int effect)
{
    // Parameters without a scripted default keep their value.
    for (const auto& [key, value] : defaults)
        if (key.first == effect)
            parameters[key] = value;
}

// Decodes the edit buffer into words, lets change work on them and encodes them again. change
// returns whether it altered anything; false leaves the stored image untouched, byte for byte.
void VirtualUnit::changeEditBuffer (const std::function<bool (std::vector<int>& words)>& change)
{
    const auto edit = presets.find (-1);
    if (edit == presets.end())
        return;
    auto* utilities = AssetUtilities::getInstance();
    std::vector<int> words ((size_t) AssetUtilities::presetWords2);
    if (! utilities->getPresetDataFromSysex2 (edit->second, words) || ! change (words))
        return;
    // An empty image means the encoding failed, and then the old edit buffer stays.
    if (auto image = utilities->createSysex2FromPresetData (words, -1, true); ! image.empty())
        edit->second = std::move (image);
}

void VirtualUnit::setEditBufferParameter (int effect, int param, int value)
{
    // The effect's record holds the values of its first parameter set, then those of its second (X/Y blocks); the
    // unit changes the set its record marks as the one in use. An effect the preset does not hold changes nothing.
    changeEditBuffer (
        [&] (std::vector<int>& words)
        {
            auto* utilities = AssetUtilities::getInstance();
            const auto offset = utilities->getEffectInfoFromPatchBuff2 (words, effect, PatchInfoIDs::OFFSET);
            const auto perSet = utilities->getEffectInfoFromPatchBuff2 (words, effect, PatchInfoIDs::PARAM_COUNT);
            const auto set = utilities->getEffectInfoFromPatchBuff2 (words, effect, PatchInfoIDs::CHANNEL);
            // With a record offset of 100, 20 parameters per set and set 1 in use, parameter 3 is
            // word 100 + 20 + 3 = 123.
            const auto at = (size_t) (offset + set * perSet + param);
            // The order matters: a missing effect and an index outside the words are ruled out
            // before words[at] is read. The check against perSet keeps a parameter from spilling
            // into the neighbouring set.
            if (offset <= 0 || param < 0 || param >= perSet || at >= (size_t) AssetUtilities::transportedWords2
                || words[at] == value)
                return false;
            words[at] = value;
            return true;
        });
}

// cells must hold 192 bytes: 48 cells of two values, two bytes each. They land in words 34 to 129.
void VirtualUnit::setEditBufferGrid (const uint8_t* cells)
{
    // 48 cells of a block id and an input mask, 14 bits each; the preset holds them from word 34 in the same order.
    changeEditBuffer (
        [cells] (std::vector<int>& words)
        {
            constexpr size_t gridWord = 34;
            bool changed = false;
            for (size_t i = 0; i < 96; ++i)
            {
                const auto value = get14 (cells + 2 * i);
                // Compared before the word is overwritten, and kept once true, so a single
                // differing cell is enough to encode the image again.
                changed = changed || words[gridWord + i] != value;
                words[gridWord + i] = value;
            }
            return changed;
        });
}

void VirtualUnit::rejectParameter (int effect, int param)
{
    const juce::ScopedLock sl (lock);
    // Reads and writes of this parameter are both refused from now on, and its value stays as it
    // was.
    rejectedParameters.emplace_back (effect, param);
}

void VirtualUnit::refusePlacing (int effect, int statusCode)
{
    const juce::ScopedLock sl (lock);
    // The code comes back as the status of each later placing of this effect.
    refusedPlacings[effect] = statusCode;
}

std::vector<int> VirtualUnit::getPlacedEffects() const
{
    const juce::ScopedLock sl (lock);
    return placedEffects;
}

// Decides what the unit does once the firmware end message has arrived: stop answering version
// queries, report major and minor as its version, or go on with the old version.
void VirtualUnit::setFirmwareAnswer (FirmwareAnswer answer, int major, int minor)
{
    const juce::ScopedLock sl (lock);
    firmwareAnswer = answer;
    firmwareMajor = major;
    firmwareMinor = minor;
}

std::vector<uint8_t> VirtualUnit::getFirmwareBytes() const
{
    const juce::ScopedLock sl (lock);
    // The messages as they were received, one after the other, with their framing.
    return firmware;
}

bool VirtualUnit::hasFirmwareEnded() const
{
    const juce::ScopedLock sl (lock);
    return firmwareEnded;
}

void VirtualUnit::sendTempoBeat()
{
    // Sent straight to the device rather than through reply, so a pending fault neither touches it
    // nor is used up by it.
    device.send (frame (tempo, {}));
}

void VirtualUnit::sendTuner (int note, int string, int fine)
{
    // Each value must be 0 to 127, because SysEx data bytes have the top bit clear.
    device.send (frame (tuner, { (uint8_t) note, (uint8_t) string, (uint8_t) fine }));
}

void VirtualUnit::sendRaw (const std::vector<uint8_t>& bytes)
{
    // Nothing is added or corrected, so a test can send malformed frames or parts of them.
    device.send (bytes);
}

std::vector<std::vector<uint8_t>> VirtualUnit::getRequests() const
{
    const juce::ScopedLock sl (lock);
    // Holds everything received, including malformed frames and requests past the step limit,
    // since recording comes before the checks.
    return requests;
}

void VirtualUnit::clearRequests()
{
    const juce::ScopedLock sl (lock);
    requests.clear();
}

int VirtualUnit::getNumRequests() const
{
    const juce::ScopedLock sl (lock);
    return (int) requests.size();
}

//======================================================================================================================
void VirtualUnit::fail (const juce::String& why, const std::vector<uint8_t>& request)
{
    // Marks the test as failed but lets it run on; the callers send no reply, so the editor sees
    // silence.
    ADD_FAILURE() << "virtual unit: " << why << ": " << toHex (request);
}

// Single way out for answers to requests. The messages are taken by value because most faults
// change them before sending.
void VirtualUnit::reply (std::vector<std::vector<uint8_t>> messages)
{
    // Copied first, because the countdown below may already clear nextFault for the reply after
    // this one. With a count of 2, this reply leaves 1 and keeps the fault, and the next leaves 0
    // and clears it.
    const auto fault = nextFault;
    const auto index = (size_t) faultIndex;
    if (--faultCount <= 0)
        nextFault = Fault::none;

    switch (fault)
    {
        case Fault::drop:
            return;
        case Fault::badChecksum:
            // The checksum is the last byte but one, ahead of the closing F7. An index past the
            // end spoils nothing, yet the fault counts as used.
            if (index < messages.size())
                messages[index][messages[index].size() - 2] ^= 0x01;
            break;
        case Fault::wrongMaker:
            if (index < messages.size())
            {
                // Bytes 1 to 3 are the maker id. The checksum is made valid again, so only a check
                // of the maker can turn the frame away.
                messages[index][1] = 0x00;
                messages[index][2] = 0x20;
                messages[index][3] = 0x33;
                updateChecksum (messages[index].data(), (int) messages[index].size());
            }
            break;
        case Fault::corruptData:
            if (index < messages.size() && messages[index].size() > 10)
            {
                // Changes a byte of the content and then repairs the checksum, so the damage shows
                // only to code that checks the data itself.
                messages[index][9] ^= 0x01;
                updateChecksum (messages[index].data(), (int) messages[index].size());
            }
            break;
        case Fault::truncate:
            // Removes one whole message from the run; those after it are still sent.
            if (index < messages.size())
                messages.erase (messages.begin() + (long) index);
            break;
        case Fault::refuse:
            if (! messages.empty())
            {
                // A refused status answers the command that the status would have answered.
                const auto& first = messages.front();
                // Byte 5 is the function, and in a status message byte 6 is the command it
                // answers. The whole run shrinks to one status with result 14.
                const auto command = first[5] == statusMessage && first.size() > 6 ? first[6] : first[5];
                messages = { frame (statusMessage, { command, 14 }) };
            }
            break;
        case Fault::wrongModel:
            for (auto& message : messages)
            {
                // Applies to the whole reply and ignores the message index.
                message[4] = 1;
                updateChecksum (message.data(), (int) message.size());
            }
            break;
        case Fault::hold:
            // Added behind replies held earlier, so releaseHeldReplies sends them in their
            // original order.
            held.insert (held.end(), messages.begin(), messages.end());
            return;
        case Fault::none:
            break;
    }

    for (const auto& message : messages)
        device.send (message);
}

void VirtualUnit::replyStatus (int command, int result)
{
    // Goes through reply, so statuses are subject to the scripted fault like other answers.
    reply ({ frame (statusMessage, { (uint8_t) command, (uint8_t) result }) });
}

std::vector<std::vector<uint8_t>> VirtualUnit::splitFrames (const std::vector<uint8_t>& image)
{
    std::vector<std::vector<uint8_t>> messages;
    size_t start = 0;
    for (size_t i = 0; i < image.size(); ++i)
    {
        // F7 ends a SysEx message and cannot occur among its data bytes. Ends at 4 and 11 in a
        // 12-byte image give messages of 5 and 7 bytes; bytes after the last F7 are dropped.
        if (image[i] == 0xF7)
        {
            messages.emplace_back (image.begin() + (long) start, image.begin() + (long) i + 1);
            start = i + 1;
        }
    }
    return messages;
}

std::vector<std::vector<uint8_t>> VirtualUnit::presetRun (int preset) const
{
    auto found = presets.find (preset);
    if (found == presets.end())
        return {};
    // A copy, so that writing the number into it leaves the stored image alone. The number is
    // needed because an image may have been copied from another slot, as the edit buffer is.
    auto image = found->second;
    AssetUtilities::getInstance()->setAssetNumberInSysex (preset, image, preset < 0);
    return splitFrames (image);
}

void VirtualUnit::messageReceived (const juce::MidiMessage& message)
{
    // Called under the lock, on the editor's sending thread.
    std::vector<uint8_t> request (message.getRawData(), message.getRawData() + message.getRawDataSize());
    if (! message.isSysEx())
    {
        // Recorded here because handleRequest, which records SysEx, is not reached. Channel
        // messages count towards the step limit but take effect even beyond it.
        requests.push_back (request);
        handleChannelMessage (request);
        return; // controllers and program changes need no answer
    }
    handleRequest (request);
}

void VirtualUnit::handleChannelMessage (const std::vector<uint8_t>& message)
{
    // Controller 0 selects the bank on whichever MIDI channel it comes, clamped to 0 to 2, and is
    // remembered for later program changes.
    if (message.size() == 3 && (message[0] & 0xF0) == 0xB0 && message[1] == 0)
        bankSelect = juce::jlimit (0, 2, (int) message[2]);
    else if (message.size() == 2 && (message[0] & 0xF0) == 0xC0)
    {
        // Bank 2 with program 5 gives preset 261. The number changes even when no image is stored
        // there, and then the edit buffer keeps its content.
        programNumber = bankSelect * 128 + message[1];
        if (auto found = presets.find (programNumber); found != presets.end())
            presets[-1] = found->second;
    }
}

void VirtualUnit::handleRequest (const std::vector<uint8_t>& request)
{
    requests.push_back (request);
    // Checked before the frame itself, so past the limit even a malformed request passes in
    // silence.
    if ((int) requests.size() > stepLimit)
        return;

    const int size = (int) request.size();
    // The size comes first, which keeps the later reads of the header within the request. Byte 4
    // must carry model 3.
    if (size < overheadBytes || sysexIdOf (request.data(), size) != makerId || request[4] != 3)
    {
        fail ("not a frame of this unit", request);
        return;
    }

    const int function = request[5];
    if (! hasValidChecksum (request.data(), size))
    {
        // A wrong checksum gets an error status, as from a unit, rather than failing the test.
        replyStatus (function, badChecksum);
        return;
    }

    // p and n describe the payload alone, without the header, checksum and closing F7.
    const auto* p = request.data() + headerBytes;
    const int n = size - overheadBytes;
    // A wrong length fails the test, and the caller then returns without a reply.
    const auto expect = [&] (int bytes)
    {
        if (n == bytes)
            return true;
        fail ("wrong payload length for function " + juce::String (function), request);
        return false;
    };

    switch (function)
    {
        case queryVersion:
            // Set at the end of a firmware transfer that is scripted to leave the unit silent.
            if (versionSilent)
                return; // programming itself
            if (expect (3))
            {
                auto reply_ = frame (queryVersion, { (uint8_t) versionMajor, (uint8_t) versionMinor });
                // frame puts in its own model byte, so the scripted one replaces it and the
                // checksum has to be worked out again.
                reply_[4] = (uint8_t) versionModel;
                updateChecksum (reply_.data(), (int) reply_.size());
                reply ({ reply_ });
            }
            return;

        case paramSet:
        {
            if (! expect (8))
                return;
            // The payload is two bytes of effect, two of parameter, three of value and a last byte
            // that is nonzero to write and zero to read.
            const int effect = get14 (p), param = get14 (p + 2);
            if (std::find (rejectedParameters.begin(), rejectedParameters.end(), std::make_pair (effect, param))
                != rejectedParameters.end())
            {
                replyStatus (paramSet, 7);
                return;
            }
            const auto shape = shapes.find ({ effect, param });
            // Out-of-range values are clamped, not refused: with a top of 10, a request for 25
            // stores and answers 10.
            const int value = shape != shapes.end()
                                  ? juce::jlimit (shape->second.bottom, shape->second.top, get21 (p + 4))
                                  : get21 (p + 4);
            if (p[7] != 0)
            {
                parameters[{ effect, param }] = value;
                // Keeps the edit buffer image in step, so a later dump of it shows the new value.
                setEditBufferParameter (effect, param, value);
            }
            const int current = parameters[{ effect, param }];
            std::vector<uint8_t> payload (8);
            put14 (payload.data(), effect);
            put14 (payload.data() + 2, param);
            put21 (payload.data() + 4, current);
            // The low seven bits of the value, so 300 gives 44.
            payload[7] = (uint8_t) (current & 0x7F);
            const auto text = shape != shapes.end() ? shape->second.text (current) : juce::String (current) + " %";
            // The text follows the eight fixed bytes and ends with a zero. It must be plain ASCII
            // to fit SysEx data bytes.
            payload.insert (payload.end(), text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8());
            payload.push_back (0);
            reply ({ frame (paramSet, payload) });
            return;
        }

        case modifierSet:
            if (expect (10))
            {
                // Echoes the first nine bytes and ends with a zero; nothing is stored.
                std::vector<uint8_t> payload (p, p + 9);
                payload.push_back (0);
                reply ({ frame (modifierSet, payload) });
            }
            return;

        case patchDump:
        {
            if (! expect (2))
                return;
            // A first byte of 127 asks for the edit buffer; otherwise 1 and 5 mean preset 133.
            const int preset = p[0] == 127 ? -1 : p[0] * 128 + p[1];
            auto run = presetRun (preset);
            if (run.empty())
                replyStatus (patchDump, invalidPatchNumber);
            else
                reply (std::move (run));
            return;
        }

        case bankDump:
        {
            if (! expect (1))
                return;
            std::vector<std::vector<uint8_t>> all;
            for (int slot = 0; slot < 128; ++slot)
            {
                // The system bank always exists; a slot nobody set holds an empty preset.
                if (p[0] == 3 && presets.count (3 * 128 + slot) == 0)
                    presets[3 * 128 + slot] = AssetUtilities::getInstance()->createEmptyAsset (
                        SysexTypes::PRESET2, 3 * 128 + slot, "System " + juce::String (slot + 1));
                // In the other banks a slot without an image adds nothing, so the run may be
                // shorter than 128 presets. The error status is sent only when the whole bank is
                // empty.
                auto run = presetRun (p[0] * 128 + slot);
                all.insert (all.end(), run.begin(), run.end());
            }
            if (all.empty())
                replyStatus (bankDump, 24);
            else
                reply (std::move (all));
            return;
        }

        case cabDump:
        {
            if (! expect (1))
                return;
            auto found = cabs.find (p[0]);
            if (found == cabs.end())
                replyStatus (cabDump, invalidCabNumber);
            else
                reply (splitFrames (found->second));
            return;
        }

        case cabName:
        {
            if (! expect (1))
                return;
            // One byte of cab number, up to 31 characters of name and a closing zero left over
            // from the fill. A cab without a name answers with an empty one.
            std::vector<uint8_t> payload (33, 0);
            payload[0] = p[0];
            const auto name = cabNames[p[0]].substring (0, 31);
            std::memcpy (payload.data() + 1, name.toRawUTF8(), (size_t) name.getNumBytesAsUTF8());
            reply ({ frame (cabName, payload) });
            return;
        }

        case queryNameByNumber:
        {
            if (! expect (2))
                return;
            const int preset = p[0] == 127 ? -1 : p[0] * 128 + p[1];
            // Two bytes of number, 31 characters padded with spaces and a closing zero. A preset
            // that does not exist answers with spaces only, not with an error status.
            std::vector<uint8_t> payload (34, ' ');
            payload[0] = p[0];
            payload[1] = p[1];
            payload[33] = 0;
            auto found = presets.find (preset);
            if (found != presets.end())
            {
                const auto name = AssetUtilities::getInstance()->getAssetNameFromSysex (found->second);
                std::memcpy (payload.data() + 2, name.toRawUTF8(),
                             (size_t) juce::jmin (31, (int) name.getNumBytesAsUTF8()));
            }
            reply ({ frame (queryNameByNumber, payload) });
            return;
        }

        case patchNumber:
            if (expect (0))
                reply ({ frame (patchNumber, { (uint8_t) (programNumber / 128), (uint8_t) (programNumber % 128) }) });
            return;

        case cpuLoad:
            if (expect (0))
                reply ({ frame (cpuLoad, { 42 }) });
            return;

        case globalBlockUsed:
            if (expect (4))
            {
                const auto set = globalBlocks.find ({ get14 (p), p[2] });
                // A scripted answer wins; otherwise odd slots count as used, so a test meets both
                // cases without setting anything up.
                const bool used = set != globalBlocks.end() ? set->second : p[2] % 2 != 0;
                reply ({ frame (globalBlockUsed, { (uint8_t) (used ? 1 : 0) }) });
            }
            return;

        case Protocol2Frame::setGrid:
            // The 192 bytes are 48 cells of two 14-bit values, the size that setEditBufferGrid
            // reads.
            if (expect (192))
            {
                setEditBufferGrid (p);
                reply ({ frame (Protocol2Frame::setGrid, { 0 }) });
            }
            return;

        case placeEffect:
        {
            // A payload too short to name an effect is recorded as -1.
            const int effect = n >= 2 ? get14 (p) : -1;
            placedEffects.push_back (effect);
            applyDefaults (effect);
            const auto refused = refusedPlacings.find (effect);
            replyStatus (function, refused != refusedPlacings.end() ? refused->second : ok);
            return;
        }

        case setDefaults:
            if (n >= 2)
                applyDefaults (get14 (p));
            replyStatus (function, ok);
            return;

        case savePatch:
            if (! expect (2))
                return;
        {
            const auto edit = presets.find (-1);
            const bool hasEdit = edit != presets.end();
            // Saving copies the edit buffer into the given slot; without an edit buffer nothing is
            // stored and the status says so.
            if (hasEdit)
                presets[p[0] * 128 + p[1]] = edit->second;
            replyStatus (function, hasEdit ? ok : invalidPatchNumber);
            return;
        }

        case setBypass:
            if (expect (1))
            {
                bypassModes.push_back (p[0]);
                replyStatus (function, ok);
            }
            return;

        case connectEffect:
        case setName:
        case paramSetXY:
        case globalPatch:
        case looperState:
        case queryName:
        case inactive:
            // These are acknowledged without a look at their payload and change nothing in the
            // unit.
            replyStatus (function, ok);
            return;

        case firmwareStart:
        case firmwareData:
        case firmwareEnd:
            firmware.insert (firmware.end(), request.begin(), request.end());
            // Start and data messages are each acknowledged, but the end message gets no answer;
            // its effect shows in how later version queries are treated.
            if (function != firmwareEnd)
            {
                replyStatus (function, ok);
                return;
            }
            firmwareEnded = true;
            if (firmwareAnswer == FirmwareAnswer::silent)
                versionSilent = true;
            else if (firmwareAnswer == FirmwareAnswer::newVersion)
            {
                versionMajor = firmwareMajor;
                versionMinor = firmwareMinor;
            }
            return;

        case patchStart:
        case patchData:
        case patchEnd:
        case cabStart:
        case cabData:
        case cabEnd:
            handleUploadMessage (request, function);
            return;

        default:
            // A function the unit does not know fails the test, so new editor traffic has to be
            // added here first.
            fail ("unexpected request", request);
            return;
    }
}

void VirtualUnit::handleUploadMessage (const std::vector<uint8_t>& request, int function)
{
    // Relies on the preset upload functions being numbered up to patchEnd and the cab ones above
    // it.
    const bool isPreset = function <= patchEnd;
    // Each kind has its own buffer, so a preset and a cab upload can interleave.
    auto& upload = isPreset ? presetUpload : cabUpload;
    const int startFunction = isPreset ? patchStart : cabStart;
    const int endFunction = isPreset ? patchEnd : cabEnd;
    const size_t imageSize =
        isPreset ? (size_t) AssetUtilities::presetImageSize2 : (size_t) AssetUtilities::cabImageSize2;

    if (function == startFunction)
    {
        // A new start discards whatever an unfinished upload had collected. Start and data
        // messages get no reply; only the end does.
        upload.bytes = request;
        upload.active = true;
        upload.target = isPreset ? (request[6] == 127 ? -1 : request[6] * 128 + request[7]) : request[6];
        return;
    }

    if (! upload.active)
    {
        fail ("upload message without its start", request);
        return;
    }

    upload.bytes.insert (upload.bytes.end(), request.begin(), request.end());
    if (function != endFunction)
        return;

    // Cleared before the image is checked, so after a failed upload the editor must begin again
    // with a start message.
    upload.active = false;
    auto* utilities = AssetUtilities::getInstance();
    // The collected frames must have the exact image size and also decode; the size is compared
    // first, so a wrong length is not decoded at all.
    const bool decodes = upload.bytes.size() == imageSize
                         && (isPreset ? ! utilities->getPresetDataFromSysex2 (upload.bytes).empty()
                                      : ! utilities->getCabDataFromSysex2 (upload.bytes).empty());
    if (! decodes)
    {
        replyStatus (endFunction, imageSizeIncorrect);
        return;
    }

    // A unit that refuses the upload keeps what it had.
    if (nextFault != Fault::refuse)
    {
        if (isPreset)
            presets[upload.target] = upload.bytes;
        else
            cabs[upload.target] = upload.bytes;
    }
    // Sent as ok even when a refusal is pending: reply turns it into the refused status and only
    // then uses up the fault, which is why nextFault can be read above.
    replyStatus (endFunction, ok);
}
