/*
 * Plays a first-generation unit on the far end of a loopback device, so that editor code can be
 * tested without hardware. The assembler joins incoming packets into messages; messageReceived
 * records a sysex request and handleRequest answers it, trying a busy refusal first, then the
 * PROTOCOL1 model when that is switched on, and last the scripted maps of parameters, shapes,
 * defaults and patches. Replies leave through send, where the drop and corruption faults act,
 * while refusals are taken earlier through takeRefusal. One lock guards the state shared by the
 * test thread and the thread that delivers packets, and the request handlers run with it already
 * held.
 */
#include "VirtualUnit1.h"

#include "midi/Protocol1Frame.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/core/SystemSettings.h"
#include "unitmodel1/core/UnitMidi.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockTable.h"

#include <gtest/gtest.h>

using namespace Protocol1Frame;

VirtualUnit1::VirtualUnit1 (LoopbackMidiPortBackend::Device& deviceToUse, int makerIdToUse, int modelToUse)
  : device (deviceToUse),
    makerId (makerIdToUse),
    model (modelToUse)
{
    device.setPacketHandler (
        [this] (const uint8_t* data, int numBytes)
        {
            // Held for the whole request, including the reply. Handlers may still call public
            // getters such as getPatch, because juce::CriticalSection can be entered again by the
            // thread that holds it.
            const juce::ScopedLock sl (lock);
            assembler.push (data, numBytes, 0.0);
        });
    if (juce::SystemStats::getEnvironmentVariable ("QE_VIRTUAL_UNIT1_MODEL", {}) == "1")
        answerFromModel();
}

VirtualUnit1::~VirtualUnit1()
{
    // The handler captures this, so it must be gone before the members it uses are destroyed.
    device.setPacketHandler (nullptr);
}

void VirtualUnit1::setNextReplyFault (Fault fault, int times)
{
    const juce::ScopedLock sl (lock);
    nextFault = fault;
    // faultsLeft is the number of replies still to be hit; the code that applies the fault counts
    // it down and sets nextFault back to none at zero.
    faultsLeft = fault == Fault::none ? 0 : times;
}

void VirtualUnit1::setRefusalCode (int code)
{
    const juce::ScopedLock sl (lock);
    // Sent as the result byte of every failed status, so a bad checksum reports this code just as
    // a scripted refusal does.
    refusalCode = code;
}

void VirtualUnit1::setParameterValue (int effect, int parameter, int value)
{
    const juce::ScopedLock sl (lock);
    // Stored as given, without the limits of describeParameter. The entry also makes the parameter
    // scripted, so the model no longer answers requests for it.
    parameters[{ effect, parameter }] = value;
}

std::vector<VirtualUnit1::CabUpload> VirtualUnit1::getCabUploads() const
{
    const juce::ScopedLock sl (lock);
    return cabUploads;
}

void VirtualUnit1::setVersion (int major, int minor)
{
    const juce::ScopedLock sl (lock);
    versionMajor = major;
    versionMinor = minor;
}

void VirtualUnit1::setPatch (int preset, std::vector<uint8_t> nibbles)
{
    const juce::ScopedLock sl (lock);
    // patchImage copies exactly patchNibbles entries, so a shorter patch is filled with zeros and
    // a longer one cut here.
    nibbles.resize ((size_t) patchNibbles);
    patches[preset] = std::move (nibbles);
}

std::vector<uint8_t> VirtualUnit1::getPatch (int preset) const
{
    const juce::ScopedLock sl (lock);
    auto found = patches.find (preset);
    // A preset that was never set or uploaded reads as all zeros, which lets dumps of a single
    // preset or a whole bank work without any setup.
    return found != patches.end() ? found->second : std::vector<uint8_t> ((size_t) patchNibbles, 0);
}

// A scripted value wins over the model's. The result is -1 when neither source has one.
int VirtualUnit1::getParameter (int effect, int parameter) const
{
    const juce::ScopedLock sl (lock);
    auto found = parameters.find ({ effect, parameter });
    if (found != parameters.end())
        return found->second;
    return modelAnswers ? getModelParameter (effect, parameter) : -1;
}

void VirtualUnit1::answerFromModel (bool shouldAnswer)
{
    const juce::ScopedLock sl (lock);
    modelAnswers = shouldAnswer;
    const auto* amp = PROTOCOL1::findEffect (106);
    // The model's state belongs to PROTOCOL1 and not to this object, so it is set up only when a
    // piece is missing; a model that is already complete keeps its current values. Switching the
    // answers off leaves it in place.
    if (shouldAnswer && (amp == nullptr || amp->set == nullptr || PROTOCOL1::effects_grid[0] == nullptr))
        PROTOCOL1::setUpFirstGenerationModel();
}

int VirtualUnit1::getModelParameter (int effect, int parameter)
{
    const auto* block = PROTOCOL1::findEffect (effect);
    if (block == nullptr || block->params == nullptr || parameter < 0 || parameter >= block->numParams)
        return -1;
    return block->params[parameter];
}

// Any description, stored value or default takes a parameter away from the model, so a test can
// override single parameters while the model answers the others. Called under the lock.
bool VirtualUnit1::isScripted (int effect, int parameter) const
{
    const std::pair<int, int> key { effect, parameter };
    return shapes.count (key) != 0 || parameters.count (key) != 0 || defaults.count (key) != 0;
}

// Lets the model's own message handler act on the request and sends the reply in the unit's name.
// Returning false passes the request on to the scripted answers in handleRequest, so a branch must
// not have sent anything before it does so.
bool VirtualUnit1::answerThroughModel (const std::vector<uint8_t>& request)
{
    if (! modelAnswers)
        return false;
    std::vector<std::vector<uint8_t>> answers;
    const auto runHandler = [this, &request, &answers]
    {
        PROTOCOL1::config[PROTOCOL1::configSysexIdWord] = makerId; // the unit's own identifier
        PROTOCOL1::setUnitReplySink ([&answers] (const std::vector<uint8_t>& answer) { answers.push_back (answer); });
        PROTOCOL1::midiSysexProc (request.data(), request.size());
        // The sink refers to the local answers vector, so it must be removed before this function
        // returns.
        PROTOCOL1::setUnitReplySink (nullptr);
        // The model speaks with the editor's identity; the unit answers with its own.
        for (auto& answer : answers)
        {
            putSysexId (answer.data() + 1, makerId);
            answer[4] = (uint8_t) model;
        }
    };

    switch (request[5])
    {
        case paramSet:
        {
            const int effect = getNibblePair (&request[6]), parameter = getNibblePair (&request[8]);
            auto* block = PROTOCOL1::findEffect (effect);
            if (request.size() != 14 || block == nullptr || isScripted (effect, parameter)
                || (parameter >= 200 && parameter != PROTOCOL1::paramBypass))
                return false;
            runHandler();
            if (parameter == PROTOCOL1::paramBypass)
            {
                // The unit applies a bypass without an answer of the model's; it reports the block's state.
                auto reply = header (paramSet);
                uint8_t pairs[6];
                putNibblePair (pairs, effect);
                putNibblePair (pairs + 2, parameter);
                putNibblePair (pairs + 4, block->bypassed);
                reply.insert (reply.end(), pairs, pairs + 6);
                reply.insert (reply.end(), (size_t) PROTOCOL1::unitReplyTextBytes, (uint8_t) 0);
                reply.push_back (0xF7);
                // Replaces whatever the handler produced. The text bytes are zero, so the step
                // below fills in the state as a decimal number.
                answers = { reply };
            }
            // The model has already processed the request here. The scripted branch then answers
            // it, and if it was a set, stores the value in parameters, which makes this parameter
            // scripted from then on.
            if (answers.empty())
                return false;
            auto& answer = answers.front();
            constexpr size_t textAt = 12;
            // Bytes 0 to 5 are the header and 6 to 11 the effect, parameter and value pairs, so
            // text starts at 12. A value of 57 puts '5' in byte 12 and '7' in byte 13; a name
            // written by the model is left alone.
            if (answer.size() > textAt && answer[textAt] == 0)
            {
                // The model writes no text for a numeric value; the unit shows it in decimal.
                const auto shown = juce::String (getNibblePair (&answer[10]));
                for (int i = 0; i < shown.length(); ++i)
                    answer[textAt + (size_t) i] = (uint8_t) shown[i];
            }
            send (answer);
            return true;
        }
        case Protocol1Frame::placeEffect:
        {
            if (request.size() < 10)
                return false;
            const int effect = getNibblePair (&request[6]);
            const int cell = request[8];
            // Refused and unknown effects go to the scripted branch, which replies 0 for a refused
            // one and 1 otherwise. Effect 0 needs no block of its own and still reaches the model.
            if (refusedPlacings.count (effect) != 0 || (effect != 0 && PROTOCOL1::findEffect (effect) == nullptr))
                return false;
            runHandler();
            placedEffects.push_back (effect);
            // Copying the defaults into parameters makes the next request for one of them return
            // its default, even if a different value was set before the placement.
            for (const auto& [key, value] : defaults)
                if (key.first == effect)
                    parameters[key] = value;
            // Success is read back from the grid after the handler ran, so a placement the model
            // did not carry out replies 0, as does a cell number of gridCells or more.
            const bool placed = cell < PROTOCOL1::gridCells && PROTOCOL1::effects_grid[cell]->id == effect;
            auto reply = header (Protocol1Frame::placeEffect);
            reply.push_back (placed ? 1 : 0);
            reply.push_back (0xF7);
            send (reply);
            return true;
        }
        case Protocol1Frame::setName:
        case Protocol1Frame::setGrid:
            // Names and grids get no reply, so whatever the model answered is discarded.
            runHandler();
            return true;
        default:
            return false;
    }
}

int VirtualUnit1::getNumUploads() const
{
    const juce::ScopedLock sl (lock);
    return uploads;
}

void VirtualUnit1::describeParameter (int effect, int parameter, int top, std::function<juce::String (int)> text)
{
    const juce::ScopedLock sl (lock);
    shapes[{ effect, parameter }] = { top, std::move (text), 0 };
}

void VirtualUnit1::describeParameter (int effect, int parameter, int bottom, int top,
                                      std::function<juce::String (int)> text)
{
    const juce::ScopedLock sl (lock);
    shapes[{ effect, parameter }] = { top, std::move (text), bottom };
}

// Gives a description to the parameters whose values have names. This also makes them scripted, so
// with the model switched on they are still answered from the maps.
void VirtualUnit1::describeFirstGenerationBlocks()
{
    for (const auto& entry : PROTOCOL1::pool)
        for (int parameter = 0; parameter < entry.rawWords; ++parameter)
        {
            const int type = entry.type;
            // No name for value 0 marks the parameter as one without named values; it stays
            // undescribed.
            if (PROTOCOL1::blockValueName (type, parameter, 0) == nullptr)
                continue;
            int top = 0;
            // Finds the last value in the unbroken run of names: with names for 0, 1 and 2 but
            // none for 3, top becomes 2. The search ends at 254 at the latest.
            while (top < 254 && PROTOCOL1::blockValueName (type, parameter, top + 1) != nullptr)
                ++top;
            // type and parameter are captured by value because the function is kept in shapes long
            // after the loop has ended.
            describeParameter (entry.id, parameter, top,
                               [type, parameter] (int raw)
                               {
                                   const char* name = PROTOCOL1::blockValueName (type, parameter, raw);
                                   return name != nullptr ? juce::String (name) : juce::String (raw);
                               });
        }
}

void VirtualUnit1::setParameterDefault (int effect, int parameter, int value)
{
    const juce::ScopedLock sl (lock);
    defaults[{ effect, parameter }] = value;
}

void VirtualUnit1::refusePlacing (int effect)
{
    const juce::ScopedLock sl (lock);
    refusedPlacings.insert (effect);
}

std::vector<int> VirtualUnit1::getPlacedEffects() const
{
    const juce::ScopedLock sl (lock);
    return placedEffects;
}

void VirtualUnit1::setStepLimit (int maxRequests)
{
    const juce::ScopedLock sl (lock);
    // Compared with the number of recorded requests, so clearRequests also gives the unit its full
    // allowance back.
    stepLimit = maxRequests;
}

std::vector<std::vector<uint8_t>> VirtualUnit1::getRequests() const
{
    const juce::ScopedLock sl (lock);
    // Returns a copy made under the lock, so a test can inspect it while further requests arrive.
    return requests;
}

int VirtualUnit1::getNumRequests() const
{
    const juce::ScopedLock sl (lock);
    return (int) requests.size();
}

void VirtualUnit1::clearRequests()
{
    const juce::ScopedLock sl (lock);
    requests.clear();
}

// Builds the six bytes that start a reply: F0, three identifier bytes, model and function. The
// caller adds the payload and the closing F7.
std::vector<uint8_t> VirtualUnit1::header (int function) const
{
    std::vector<uint8_t> message { 0xF0, 0, 0, 0, (uint8_t) model, (uint8_t) function };
    putSysexId (message.data() + 1, makerId);
    return message;
}

std::vector<uint8_t> VirtualUnit1::patchImage (int dumpType, int preset, const std::vector<uint8_t>& nibbles) const
{
    auto image = header (patchReceive);
    image.push_back ((uint8_t) dumpType);
    // The preset number is split into its low four bits and the rest: 300 becomes 12 and 18, and
    // handleRequest reads it back as 12 + 16 * 18.
    image.push_back ((uint8_t) (preset & 0x0F));
    image.push_back ((uint8_t) ((preset >> 4) & 0x7F));
    image.insert (image.end(), nibbles.begin(), nibbles.begin() + patchNibbles);
    uint8_t sum[2];
    // The checksum is counted in bytes, and two nibbles make one byte, hence half of patchNibbles.
    putNibblePair (sum, nibbleChecksum (nibbles.data(), patchNibbles / 2));
    image.insert (image.end(), sum, sum + 2);
    image.push_back (0xF7);
    return image;
}

std::vector<uint8_t> VirtualUnit1::bankImage (int bank) const
{
    auto image = header (patchReceive);
    // Dump types 2 to 4 stand for banks 0 to 2. Type 3 is bank 1, which holds presets 128 to 255.
    image.push_back ((uint8_t) (bank + 2));
    image.push_back (0);
    image.push_back (0);
    for (int i = 0; i < 128; ++i)
    {
        const auto patch = getPatch (bank * 128 + i);
        image.insert (image.end(), patch.begin(), patch.end());
    }
    uint8_t sum[2];
    putNibblePair (sum, nibbleChecksum (image.data() + patchDataStart, bankNibbles / 2));
    image.insert (image.end(), sum, sum + 2);
    image.push_back (0xF7);
    return image;
}

void VirtualUnit1::messageReceived (const juce::MidiMessage& message)
{
    if (! message.isSysEx())
        return;
    const auto* data = message.getRawData();
    std::vector<uint8_t> request (data, data + message.getRawDataSize());
    requests.push_back (request);
    // A request past the limit is recorded but gets no answer: with a limit of 2 the third request
    // stays silent.
    if ((int) requests.size() > stepLimit)
        return;
    handleRequest (request);
}

// Records a test failure without stopping the test. Callers return without a reply, so the editor
// sees silence after a malformed request.
void VirtualUnit1::fail (const juce::String& why, const std::vector<uint8_t>& request)
{
    ADD_FAILURE() << "virtual unit: " << why << ": "
                  << juce::String::toHexString (request.data(), (int) juce::jmin ((size_t) 64, request.size()));
}

// Applies the drop and corruption faults to one outgoing message. The request has been carried out
// by now, so dropping the status of an upload loses the answer but not the stored data.
void VirtualUnit1::send (std::vector<uint8_t> message)
{
    const auto consume = [this]
    {
        if (--faultsLeft <= 0)
            nextFault = Fault::none;
    };
    if (faultsLeft > 0 && nextFault == Fault::drop)
    {
        consume();
        return;
    }
    // Only patch and bank images are corrupted; other replies pass unchanged and do not use up the
    // fault.
    if (faultsLeft > 0 && nextFault == Fault::corruptData && message.size() > 20 && message[5] == patchReceive)
    {
        consume();
        // Byte 12 lies in the patch data, which follows the nine leading bytes. The checksum is
        // left as computed for the unchanged data.
        message[12] ^= 0x01;
    }
    device.send (message);
}

// Uses up one refusal and tells the caller to fail its request. Both refuse and busy count here,
// so either one makes an upload fail.
bool VirtualUnit1::takeRefusal()
{
    if (faultsLeft <= 0 || (nextFault != Fault::refuse && nextFault != Fault::busy))
        return false;
    if (--faultsLeft <= 0)
        nextFault = Fault::none;
    return true;
}

bool VirtualUnit1::answerBusy (int function)
{
    // A busy unit refuses whatever it answers with a status: a placement, connection or modifier request with its
    // own status 0, a grid with a failed checksum status. Uploads are refused where they are taken.
    const bool statusAnswered = function == Protocol1Frame::placeEffect || function == Protocol1Frame::connectEffect
                                || function == modifierSet || function == Protocol1Frame::setGrid;
    // The test for busy must come before takeRefusal; otherwise a placement would use up a refuse
    // fault meant for a later upload.
    if (! statusAnswered || nextFault != Fault::busy || ! takeRefusal())
        return false;
    if (function == Protocol1Frame::setGrid)
    {
        sendStatus (function, false);
        return true;
    }
    auto reply = header (function);
    reply.push_back (0);
    reply.push_back (0xF7);
    send (reply);
    return true;
}

void VirtualUnit1::sendStatus (int function, bool good)
{
    auto reply = header (status);
    reply.push_back ((uint8_t) function);
    reply.push_back ((uint8_t) (good ? 1 : refusalCode));
    reply.push_back (0xF7);
    send (reply);
}

void VirtualUnit1::handleRequest (const std::vector<uint8_t>& request)
{
    if (request.size() < 7)
    {
        fail ("short request", request);
        return;
    }
    const int function = request[5];
    // The busy check comes first so that a refused placement or grid never changes the model or
    // the scripted state.
    if (answerBusy (function) || answerThroughModel (request))
        return;
    switch (function)
    {
        case queryVersion:
        {
            auto reply = header (queryVersion);
            reply.push_back ((uint8_t) versionMajor);
            reply.push_back ((uint8_t) versionMinor);
            reply.push_back (0xF7);
            send (reply);
            break;
        }
        case paramSet:
        {
            if (request.size() != 14)
                return fail ("parameter request of the wrong size", request);
            const int effect = getNibblePair (&request[6]), parameter = getNibblePair (&request[8]);
            const auto shape = shapes.find ({ effect, parameter });
            // Byte 12 is 1 for a set; anything else only reads. A set is limited to the described
            // range, so with bottom 10 and top 50 a request for 60 stores 50, and the reply
            // reports 50.
            if (request[12] == 1)
                parameters[{ effect, parameter }] =
                    shape != shapes.end()
                        ? juce::jlimit (shape->second.bottom, shape->second.top, getNibblePair (&request[10]))
                        : getNibblePair (&request[10]);
            auto reply = header (paramSet);
            uint8_t pairs[6];
            putNibblePair (pairs, effect);
            putNibblePair (pairs + 2, parameter);
            auto found = parameters.find ({ effect, parameter });
            putNibblePair (pairs + 4, found != parameters.end() ? found->second : 0);
            reply.insert (reply.end(), pairs, pairs + 6);
            const int current = found != parameters.end() ? found->second : 0;
            const auto text = shape != shapes.end() ? shape->second.text (current) : juce::String (current);
            // The text field is always 12 bytes: shorter text is filled with zeros and longer text
            // is cut.
            for (int i = 0; i < 12; ++i)
                reply.push_back (i < text.length() ? (uint8_t) text[i] : 0);
            reply.push_back (0xF7);
            send (reply);
            break;
        }
        case Protocol1Frame::placeEffect:
        {
            const int effect = request.size() > 8 ? getNibblePair (&request[6]) : -1;
            placedEffects.push_back (effect);
            for (const auto& [key, value] : defaults)
                if (key.first == effect)
                    parameters[key] = value;
            auto reply = header (function);
            reply.push_back (refusedPlacings.count (effect) != 0 ? 0 : 1);
            reply.push_back (0xF7);
            send (reply);
            break;
        }
        case Protocol1Frame::connectEffect:
        case modifierSet:
        {
            auto reply = header (function);
            reply.push_back (1);
            reply.push_back (0xF7);
            send (reply);
            break;
        }
        case patchDump:
        {
            if (request.size() != 10)
                return fail ("dump request of the wrong size", request);
            const int kind = request[6];
            if (kind == 0 || kind == 1)
            {
                // Type 1 ignores the preset number in the request and uses key -1, the same key an
                // upload of type 1 writes. The image itself then carries preset 0.
                const int preset = kind == 1 ? -1 : request[7] + 16 * request[8];
                send (patchImage (kind, juce::jmax (0, preset), getPatch (preset)));
            }
            else if (kind >= 2 && kind <= 4)
            {
                send (bankImage (kind - 2));
            }
            else
            {
                fail ("unknown dump type", request);
            }
            break;
        }
        case patchReceive:
            handleUpload (request);
            break;
        case cabReceive:
            handleCabUpload (request);
            break;
        case Protocol1Frame::setName:
        case Protocol1Frame::setGrid:
            break;
        default:
            fail ("unknown request", request);
            break;
    }
}

void VirtualUnit1::handleUpload (const std::vector<uint8_t>& request)
{
    // The length alone tells a bank from a single patch, since both arrive with the same function
    // byte.
    if (request.size() == (size_t) bankImageBytes)
        return handleBankUpload (request);
    if (request.size() != (size_t) patchImageBytes)
        return fail ("patch upload of the wrong size", request);

    // Counts attempts, including those refused or failing their checksum; an upload of the wrong
    // size is not counted.
    ++uploads;
    // Taken before the checksum is looked at, so a pending refusal is used up even by an upload
    // that would have failed anyway.
    const bool refused = takeRefusal();
    const bool good = hasValidChecksum (&request[patchDataStart], patchNibbles / 2) && ! refused;
    if (good)
    {
        const int preset = request[6] == 1 ? -1 : request[7] + 16 * request[8];
        patches[preset] =
            std::vector<uint8_t> (request.begin() + patchDataStart, request.begin() + patchDataStart + patchNibbles);
    }
    sendStatus (patchReceive, good);
}

void VirtualUnit1::handleBankUpload (const std::vector<uint8_t>& request)
{
    const int bank = request[6] - 2;
    if (bank < 0 || bank > 2 || request.back() != 0xF7)
        return fail ("bank upload with a bad header", request);

    ++uploads;
    const bool refused = takeRefusal();
    // One checksum covers the whole bank and is checked before anything is stored, so either all
    // 128 presets are replaced or none.
    const bool good = hasValidChecksum (&request[patchDataStart], bankNibbles / 2) && ! refused;
    if (good)
        for (int i = 0; i < 128; ++i)
        {
            const auto first = request.begin() + patchDataStart + i * patchNibbles;
            // The position in the bank gives the preset: entry 5 of bank 2 is stored as preset
            // 261.
            patches[bank * 128 + i] = std::vector<uint8_t> (first, first + patchNibbles);
        }
    sendStatus (patchReceive, good);
}

void VirtualUnit1::handleCabUpload (const std::vector<uint8_t>& request)
{
    if (request.size() != (size_t) cabImageBytes)
        return fail ("cabinet upload of the wrong size", request);

    const bool good = ! takeRefusal();
    // Keeps the complete message, framing included, next to its byte 6, so tests can compare
    // exactly what was sent.
    if (good)
        cabUploads.push_back ({ request[6], request });

    // The unit answers a cabinet with a cabinet reply, then with its status for the cabinet.
    auto reply = header (cabReceive);
    // This first reply carries 1 even for a refused cabinet; only the status after it tells the
    // outcome. The two are separate messages for send, so a drop fault set for one reply removes
    // this one and lets the status through.
    reply.push_back (1);
    reply.push_back (0xF7);
    send (reply);
    sendStatus (cabReceive, good);
}
