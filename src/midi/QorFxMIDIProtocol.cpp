/*
 * Talks to the unit in the first-generation SysEx protocol. Requests set messageType, build a
 * frame and go out through sendSysExMessage(); whole images go through sendMultiPartSysEx(), which
 * sends the first packet itself and leaves the rest to run(). Input enters at
 * handleIncomingMidiMessage(), which splits channel messages, new SysEx frames and fragments of an
 * open dump; results are stored in records under lock, queued as replies and announced when
 * exchangeEndTimer fires. setOwner() must come first: until then, and after shutDown(), requests
 * and input are ignored.
 */
#include "QorFxMIDIProtocol.h"

#include "AssetManager/database/AssetUtilities.h"
#include "core/EngineConstants.h"
#include "framework/Clock.h"
#include "framework/ProgressValue.h"
#include "midi/Protocol1Buffers.h"
#include "midi/iQorFxMidiProtocolHost.h"
#include "presets/PresetManager.h"

using namespace Protocol1Frame;

namespace
{
// The parameter id that setParameter() sends at once, without holding it for the refresh timer.
constexpr int bypassParameter = 255;

juce::String okOrError (int status)
{
    return status == 1 ? "OK" : "!ERROR!";
}

juce::String twoDigits (int value)
{
    // Pads the minor version, so that major 2 and minor 5 show as 2.05.
    return (value < 10 ? "0" : "") + juce::String (value);
}

/** Bytes 7 and 8 of a patch request or image: the preset number n = preset - 1 as low nibble and n >> 4. */
void putPresetNumber (uint8_t* destination, int preset) noexcept
{
    // Presets count from 1 for callers and from 0 on the wire; anything below 1 is sent as the
    // first preset. Preset 300 gives n = 299, written as 11 and 18 (18 * 16 + 11).
    const int n = juce::jmax (0, preset - 1);
    destination[0] = (uint8_t) (n & 0x0F);
    destination[1] = (uint8_t) ((n >> 4) & 0x7F);
}
} // namespace

QorFxMIDIProtocol::QorFxMIDIProtocol (MidiDeviceManager& devicesToUse, MidiLogger* loggerToUse)
  : QorFxMidiProtocolBase (devicesToUse, loggerToUse),
    juce::Thread ("Nyo MIDI")
{
    // -1 stands for "not reported yet"; updateStatus() takes a negative modelNum as hardware not
    // detected.
    versionInfo = { -1, -1, -1, -1 };
    statusInfo = { -1, -1 };
    paramInfo = { -1, -1, -1, 0, {} };
    deviceUid = gQOR_FX_QOR_FX_DEVICE_UID;
    startTimer (statusTimer, 100);
}

QorFxMIDIProtocol::~QorFxMIDIProtocol()
{
    // Timers and the sending thread both use this object's members, so both are stopped before the
    // members are destroyed. The two timers named below are stopped in addition to the id range of
    // the loop.
    for (int id = 0; id <= changeMessageTimer; ++id)
        stopTimer (id);
    stopTimer (activityTimer);
    stopTimer (logFlushTimer);
    signalThreadShouldExit();
    stopThread (10000);
    unbindPorts();
}

//======================================================================================================================
// Life cycle and ports

void QorFxMIDIProtocol::setOwner (iQorFxMidiProtocolHost* host)
{
    QorFxMidiProtocolBase::setOwner (host);
    // Opens the gate that the request methods and the receive path test first.
    open = true;
}

void QorFxMIDIProtocol::shutDown()
{
    // Closed before anything is stopped, so that no new request or incoming message starts work
    // while the transfers are being taken down.
    open = false;
    stopAllTransfers();
    signalThreadShouldExit();
    stopThread (10000);
    unbindPorts();
}

void QorFxMIDIProtocol::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only a notice from the device manager binds the ports again; other broadcasters are ignored.
    if (source != &devices)
        return;

    deviceUid = gQOR_FX_QOR_FX_DEVICE_UID;
    bindUnitPorts (deviceUid);
}

//======================================================================================================================
// Records and small operations

void QorFxMIDIProtocol::getParamInfo (PARAMETERINFO& info)
{
    // The fields are copied under one lock, so a reply arriving on the MIDI input thread cannot
    // leave the caller with the effect of one message and the value of another.
    const juce::ScopedLock sl (lock);
    info.effectID = paramInfo.effectID;
    info.paramID = paramInfo.paramID;
    info.paramVal = paramInfo.paramVal;
    info.valueString = paramInfo.valueString;
}

juce::String QorFxMIDIProtocol::getStatusMessage()
{
    const juce::ScopedLock sl (lock);
    return shownStatus;
}

void* QorFxMIDIProtocol::getCallbackLockOwner()
{
    const juce::ScopedLock sl (lock);
    return callbackLockHolder;
}

bool QorFxMIDIProtocol::getCallbackLock (void* newHolder)
{
    const juce::ScopedLock sl (lock);
    // False means that newHolder already had it. Otherwise it is taken over, even from another
    // holder, and true is returned; callbackLockTimer clears the holder callbackLockMs after the
    // last incoming message.
    if (callbackLockHolder == newHolder)
        return false;
    callbackLockHolder = newHolder;
    return true;
}

bool QorFxMIDIProtocol::editorMode()
{
    if (! open)
        return false;
    // A source set from outside takes precedence over the preset manager. The manager is looked up
    // without creating it, so asking for the mode has no side effect.
    if (editorModeSource != nullptr)
        return editorModeSource();
    const auto* presets = PresetManager::getInstanceWithoutCreating();
    return presets != nullptr && presets->editorMode();
}

void QorFxMIDIProtocol::resetParameter()
{
    // Makes setParameter() forget what it sent last, so the next value goes out at once even if it
    // repeats the previous one.
    hasLastParameter = false;
}

//======================================================================================================================
// Log and status

void QorFxMIDIProtocol::logMIDIMessage (const juce::String& type, const juce::String& description, bool incoming,
                                        const juce::String& port)
{
    if (gQOR_FX_MIDI_LOG_ENABLED == 0)
        return;

    const auto line = juce::Time::getCurrentTime().toString (false, true, true, true) + " : " + port
                      + (incoming ? " --> " : " <-- ") + type + " : " + description + "\n";
    appendLogLine (line);
    // The flush timer is left alone while it runs, so a burst of lines is written together and
    // cannot keep pushing the flush back.
    if (! isTimerRunning (logFlushTimer))
        startTimer (logFlushTimer, 10);
}

void QorFxMIDIProtocol::setTransientStatus (const juce::String& text, int countdown)
{
    const juce::ScopedLock sl (lock);
    transientStatus = text;
    // Counted in runs of updateStatus(), not in milliseconds: a countdown of 30 lasts about 3
    // seconds at the idle interval of 100 ms, and less while traffic triggers extra runs.
    statusCountdown = countdown;
}

void QorFxMIDIProtocol::updateStatus()
{
    // Senders and receivers set this timer to 1 ms to get a quick refresh; here it goes back to
    // its idle interval.
    startTimer (statusTimer, 100);
    {
        const juce::ScopedLock sl (lock);
        // A transient text wins while its countdown is above 0; after that the line is built from
        // versionInfo again.
        if (statusCountdown > 0)
        {
            shownStatus = transientStatus;
        }
        else if (versionInfo.modelNum < 0 || versionInfo.versionMajor <= 0)
        {
            shownStatus = "Status : Hardware not detected.";
        }
        else
        {
            const int id = versionInfo.sysexID;
            shownStatus = "Status : Qor-Fx : " + AssetUtilities::getNameFromModelNum (versionInfo.modelNum) + " : "
                          + juce::String (versionInfo.versionMajor) + "." + twoDigits (versionInfo.versionMinor)
                          + " : ID = " + juce::String::toHexString ((id >> 16) & 0xFF).paddedLeft ('0', 2) + " "
                          + juce::String::toHexString ((id >> 8) & 0xFF).paddedLeft ('0', 2) + " "
                          + juce::String::toHexString (id & 0xFF).paddedLeft ('0', 2);
        }
        --statusCountdown;
    }
    // When this timer fires it clears receivedMidi, so the activity flag stays up for about one
    // interval of the interface. A running timer is not restarted, or the status timer could keep
    // postponing it.
    if (! isTimerRunning (activityTimer))
        startTimer (activityTimer, guiUpdateMs());
}

//======================================================================================================================
// Single messages

void QorFxMIDIProtocol::fillHeader (uint8_t* bytes, int function) const
{
    // Writes five bytes without F0, because createSysExMessage() adds F0 and F7 itself. Offsets in
    // these short frames are therefore one lower than on the wire; image uploads pass their buffer
    // + 1 instead.
    putSysexId (bytes, gQOR_FX_SYSEX_ID);
    bytes[3] = (uint8_t) (gQOR_FX_MODEL_NUM & 0x7F);
    bytes[4] = (uint8_t) function;
}

juce::MidiMessage QorFxMIDIProtocol::makeValueFrame (int function, std::initializer_list<int> values,
                                                     uint8_t lastByte) const
{
    // Room for the 5 header bytes, at most five values of two nibbles each, and the last byte.
    // Three values give a 12-byte frame and four give 14.
    uint8_t frame[16] {};
    fillHeader (frame, function);
    int size = 5;
    for (const int value : values)
    {
        putNibblePair (frame + size, value);
        size += 2;
    }
    frame[size++] = lastByte; // 1 sets, 0 queries
    return juce::MidiMessage::createSysExMessage (frame, size);
}

void QorFxMIDIProtocol::sendFrame (const uint8_t* bytes, int size)
{
    sendSysExMessage (juce::MidiMessage::createSysExMessage (bytes, size));
}

void QorFxMIDIProtocol::sendSysExMessage (const juce::MidiMessage& message)
{
    if (! open)
        return;

    // Gets the status line refreshed almost at once instead of at the next 100 ms tick.
    startTimer (statusTimer, 1);
    {
        const juce::ScopedLock sl (lock);
        // The records of the last exchange are cleared before sending, so that an old result
        // cannot be taken for the answer to this message.
        statusInfo = { -1, -1 };
        paramInfo.effectID = paramInfo.paramID = paramInfo.paramVal = -1;
        paramInfo.valueString = {};
    }

    const auto port = getOutputDeviceName();
    logMIDIMessage ("SYSEX : (SEND_DATA)", "// START : Size=" + juce::String (message.getRawDataSize()), false, port);
    if (auto output = getBoundOutput())
    {
        uploading = true;
        output->sendMessageNow (message, true, gQOR_FX_MIDI_BUFFER_DELAY);
    }
    uploading = false;

    // Reads the type that the caller stored, so a request has to set messageType before it sends.
    const int type = messageType;
    if (type != patchDump && type != cabReceive && type != Protocol1Frame::setGrid)
        startTimer (uploadFlagTimer, 200);
    logMIDIMessage ("SYSEX : (SEND_DATA)", "\\\\ END", false, port);
}

void QorFxMIDIProtocol::getVersion (int sysexId, int model)
{
    if (! open)
        return;

    {
        const juce::ScopedLock sl (lock);
        // Until a reply arrives the unit counts as not detected, and updateStatus() shows it that
        // way.
        versionInfo = { -1, -1, -1, -1 };
    }
    if (sysexId == -1)
        sysexId = gQOR_FX_SYSEX_ID;
    messageType = queryVersion;

    logMIDIMessage ("SYSEX : QUERY_VERSION", "SysexID=" + juce::String (sysexId), false, getOutputDeviceName());
    if (model == 3)
    {
        // The second generation's own query, so that a unit of that generation answers too.
        uint8_t query[11] = { 0xF0, 0, 0, 0, 3, 8, 0x0A, 0, 0, 0, 0xF7 };
        putSysexId (query + 1, gQOR_FX_DEFAULT_SYSEX_ID);
        // The checksum covers bytes 0 to 8 and goes into byte 9, just before F7, as
        // second-generation frames require. This array already holds its own F0 and F7, unlike the
        // short frames built elsewhere here.
        uint8_t sum = 0;
        for (int i = 0; i < 9; ++i)
            sum ^= query[i];
        query[9] = (uint8_t) (sum & 0x7F);
        sendSysExMessage (createSysExMessageUnWrapped (query, 11));
    }
    else
    {
        uint8_t frame[7] {};
        putSysexId (frame, sysexId);
        // A negative model asks for the configured one. The two bytes after the function stay 0.
        frame[3] = (uint8_t) ((model < 0 ? gQOR_FX_MODEL_NUM : model) & 0x7F);
        frame[4] = queryVersion;
        sendFrame (frame, 7);
    }
    // Covers a unit that stays silent; doneDownloadingSysex() stops this timer when an exchange
    // ends in time.
    startTimer (versionTimer, versionTimeoutMs);
}

void QorFxMIDIProtocol::getParameter (int effect, int parameter, int value)
{
    if (! open)
        return;
    messageType = paramSet;
    // The closing 0 marks the frame as a query, so the value it carries is not set.
    const auto message = makeValueFrame (paramSet, { effect, parameter, value }, 0);
    logMIDIMessage ("SYSEX : PARAM_SET : QUERY_PARAM",
                    "Effect=" + juce::String (effect) + " Param=" + juce::String (parameter)
                        + " Value=" + juce::String (value),
                    false, getOutputDeviceName());
    sendSysExMessage (message);
}

void QorFxMIDIProtocol::setPending (const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (lock);
    replaceHeldMessage (pendingMessage, message);
}

void QorFxMIDIProtocol::sendPending()
{
    std::optional<juce::MidiMessage> message;
    {
        const juce::ScopedLock sl (lock);
        // Copies the held message and sends it after the lock is released, so the input thread is
        // not blocked while the port is written. The message stays held afterwards.
        message = pendingMessage;
    }
    if (message.has_value())
        sendSysExMessage (*message);
}

void QorFxMIDIProtocol::setParameter (int effect, int parameter, int value, bool send)
{
    if (effect < 0 || parameter < 0 || value < 0)
        return;
    // Without send this becomes a query for the same parameter.
    if (! send)
    {
        getParameter (effect, parameter, value);
        return;
    }
    if (! open)
        return;

    // A nibble pair carries 8 bits; without the clamp 256 would arrive as 0.
    value = juce::jmin (value, 255);
    if (hasLastParameter && parameter == lastParamId && effect == lastEffectId && value == lastParamValue)
        return;

    messageType = paramSet;
    const auto message = makeValueFrame (paramSet, { effect, parameter, value }, 1);
    // Decides between sending and holding. The first change of a parameter goes out at once, and
    // further changes of the same one are collected. Setting 10, 11 and 12 in quick succession
    // sends 10, holds 11 and starts the timer, replaces 11 by 12, and sends 12 when the timer
    // fires.
    const bool sameParameter = hasLastParameter && parameter == lastParamId && effect == lastEffectId;

    if (isTimerRunning (refreshTimer) && parameter != bypassParameter)
    {
        if (sameParameter)
        {
            setPending (message); // goes out when the refresh timer fires
            return;
        }
        // Another parameter while one is waiting: the waiting value goes out first, so neither change is lost.
        stopTimer (refreshTimer);
        sendPending();
    }

    setPending (message);
    if (sameParameter && parameter != bypassParameter)
    {
        // The interval is kept at 1 ms or more, whatever the setting holds.
        startTimer (refreshTimer, juce::jmax (1, gQOR_FX_MIDI_PARAM_REFRESH_RATE));
    }
    else
    {
        logMIDIMessage ("SYSEX : PARAM_SET : SET_PARAM",
                        "Effect=" + juce::String (effect) + " Param=" + juce::String (parameter)
                            + " Value=" + juce::String (value),
                        false, getOutputDeviceName());
        sendPending();
    }
    lastParamId = parameter;
    lastEffectId = effect;
    lastParamValue = value;
    hasLastParameter = true;
}

void QorFxMIDIProtocol::getModifier (int effect, int parameter, int selector, int value)
{
    if (! open)
        return;
    messageType = modifierSet;
    const auto message = makeValueFrame (modifierSet, { effect, parameter, selector, value }, 0);
    logMIDIMessage ("SYSEX : MODIFIER_SET : QUERY_MOD",
                    "Effect=" + juce::String (effect) + " Param=" + juce::String (parameter)
                        + " Modifier=" + juce::String (selector) + " Value=" + juce::String (value),
                    false, getOutputDeviceName());
    sendSysExMessage (message);
}

void QorFxMIDIProtocol::setModifier (int effect, int parameter, int selector, int value, bool throttle)
{
    if (! open)
        return;
    messageType = modifierSet;
    const auto message = makeValueFrame (modifierSet, { effect, parameter, selector, value }, 1);
    // The effect id is shared with setParameter(), so a parameter change on another effect in
    // between makes this a new target. The refresh timer and the held message are shared as well.
    const bool sameTarget = parameter == lastModParam && selector == lastModSelector && effect == lastEffectId;

    if (isTimerRunning (refreshTimer))
    {
        if (throttle && sameTarget)
        {
            setPending (message);
            return;
        }
        // A change of another modifier never takes the place of a waiting one: that one goes out first.
        stopTimer (refreshTimer);
        sendPending();
    }

    // Tested only after the timer block, so a waiting message has already gone out when a repeated
    // value is dropped here.
    if (sameTarget && value == lastModValue)
        return;

    setPending (message);
    // Only a throttled change of the same target waits for the timer; a new target or an
    // unthrottled change is sent now.
    if (sameTarget && throttle)
        startTimer (refreshTimer, juce::jmax (1, gQOR_FX_MIDI_PARAM_REFRESH_RATE));
    else
        sendPending();

    logMIDIMessage ("SYSEX : MODIFIER_SET : SET_MOD",
                    "Effect=" + juce::String (effect) + " Param=" + juce::String (parameter)
                        + " Modifier=" + juce::String (selector) + " Value=" + juce::String (value),
                    false, getOutputDeviceName());
    lastModParam = parameter;
    lastEffectId = effect;
    lastModValue = value;
    lastModSelector = selector;
}

void QorFxMIDIProtocol::placeEffect (int effect, int block)
{
    if (! open)
        return;
    // Stays set until the unit's answer to this function arrives or stopAllTransfers() clears it.
    placingEffect = true;
    messageType = Protocol1Frame::placeEffect;
    uint8_t frame[8] {};
    fillHeader (frame, Protocol1Frame::placeEffect);
    putNibblePair (frame + 5, effect);
    frame[7] = (uint8_t) (block & 0x7F);
    logMIDIMessage ("SYSEX : PLACE_EFFECT", "Effect=" + juce::String (effect) + " Block=" + juce::String (block), false,
                    getOutputDeviceName());
    sendFrame (frame, 8);
}

void QorFxMIDIProtocol::connectEffect (int source, int destination, int state)
{
    if (! open)
        return;
    messageType = Protocol1Frame::connectEffect;
    uint8_t frame[8] {};
    fillHeader (frame, Protocol1Frame::connectEffect);
    frame[5] = (uint8_t) (source & 0x7F);
    frame[6] = (uint8_t) (destination & 0x7F);
    frame[7] = (uint8_t) (state & 0x7F);
    logMIDIMessage ("SYSEX : CONNECT_EFFECT",
                    "Source=" + juce::String (source) + " Destination=" + juce::String (destination), false,
                    getOutputDeviceName());
    sendFrame (frame, 8);
}

void QorFxMIDIProtocol::setGrid (const GRID* grid)
{
    if (! open || grid == nullptr)
        return;
    updatingGrid = true;
    messageType = Protocol1Frame::setGrid;
    // The message without F0 and F7, 202 of its 204 bytes: 5 header bytes, 3 bytes left at 0, 192
    // nibbles and the checksum pair.
    uint8_t frame[gridMessageBytes - 2] {};
    fillHeader (frame, Protocol1Frame::setGrid);
    // The caller's array must hold 48 cells. Each takes two nibble pairs, so cell 47 starts at 8 +
    // 188 = 196 and ends at 199, right before the checksum.
    for (int cell = 0; cell < 48; ++cell)
    {
        putNibblePair (frame + 8 + 4 * cell, grid[cell].blockID);
        putNibblePair (frame + 10 + 4 * cell, grid[cell].inputMask);
    }
    // Covers the 96 pairs of cell data only, not the header.
    const auto sum = nibbleChecksum (frame + 8, 96);
    putNibblePair (frame + 200, sum);
    logMIDIMessage ("SYSEX : SET_GRID", "...", false, getOutputDeviceName());
    sendFrame (frame, gridMessageBytes - 2);
    // Clears updatingGrid after five buffer delays, whether or not the unit has answered.
    startTimer (gridTimer, juce::jmax (1, 5 * gQOR_FX_MIDI_BUFFER_DELAY));
}

void QorFxMIDIProtocol::setName (const juce::String& name, int, bool)
{
    if (! open)
        return;
    messageType = Protocol1Frame::setName;
    uint8_t frame[28] {};
    fillHeader (frame, Protocol1Frame::setName);
    // The loop below reads 20 characters, so the legal name has to be at least that long. The last
    // three bytes of the frame stay 0.
    const auto legal = AssetUtilities::getLegalPresetNameFromString (name);
    for (int i = 0; i < 20; ++i)
        frame[5 + i] = (uint8_t) (legal[(size_t) i] & 0x7F);
    logMIDIMessage ("SYSEX : SET_NAME", "Name=" + name, false, getOutputDeviceName());
    sendFrame (frame, 28);
}

void QorFxMIDIProtocol::recallPreset (int preset, bool selected)
{
    if (! open)
        return;
    // Tells handlePartialSysexMessage() how many bytes make 100 percent while the dump is
    // arriving.
    partialExpectedSize = patchImageBytes;
    downloading = true;
    // The request carries patchDump, but the unit's dump comes back as patchReceive, so that is
    // the type recorded for this exchange.
    messageType = patchReceive;
    uint8_t frame[8] {};
    fillHeader (frame, patchDump);
    frame[5] = selected ? 0 : 1;
    putPresetNumber (frame + 6, preset);
    logMIDIMessage ("SYSEX : PATCH_DUMP : GET_PRESET : " + juce::String (selected ? "SELECTED_PATCH" : "CURRENT_PATCH"),
                    "Preset=" + juce::String (preset - 1), false, getOutputDeviceName());
    sendFrame (frame, 8);
}

void QorFxMIDIProtocol::getBank (int bank, int)
{
    if (! open)
        return;
    dumpError = false;
    partialExpectedSize = bankImageBytes;
    messageType = patchReceive;
    uint8_t frame[8] {};
    fillHeader (frame, patchDump);
    // Banks 0, 1 and 2 are asked for as dump types 2, 3 and 4, the values startDump() takes for a
    // bank image.
    frame[5] = (uint8_t) ((bank + 2) & 0x7F);
    logMIDIMessage ("SYSEX : PATCH_DUMP : GET_BANK", "Bank=" + juce::String (bank), false, getOutputDeviceName());
    sendFrame (frame, 8);
}

void QorFxMIDIProtocol::changeProgram (int preset)
{
    if (! open)
        return;
    auto output = getBoundOutput();
    if (output == nullptr)
        return;
    // Each bank holds 128 presets, counted from 1: preset 129 is bank 1, program 0, and preset 300
    // is bank 2, program 43.
    const int bank = preset <= 128 ? 0 : (preset <= 256 ? 1 : 2);
    const int channel = juce::jlimit (1, 16, gQOR_FX_MIDI_CHANNEL);
    logMIDIMessage ("MIDI : PROGRAM_CHANGE", "Bank=" + juce::String (bank) + " Preset=" + juce::String (preset - 1),
                    false, getOutputDeviceName());
    // Bank select goes first, because a receiver applies the chosen bank when the program change
    // arrives.
    output->sendMessageNow (juce::MidiMessage::controllerEvent (channel, 0, bank), false, 0);
    output->sendMessageNow (juce::MidiMessage::programChange (channel, (preset - 1) & 0x7F), false, 0);
}

void QorFxMIDIProtocol::sendControllerMessage (int controller, int value)
{
    if (! open)
        return;
    auto output = getBoundOutput();
    if (output == nullptr)
        return;
    logMIDIMessage ("MIDI : CONTROLLER", "CC=" + juce::String (controller) + " Value=" + juce::String (value), false,
                    getOutputDeviceName());
    output->sendMessageNow (juce::MidiMessage::controllerEvent (juce::jlimit (1, 16, gQOR_FX_MIDI_CHANNEL),
                                                                controller & 0x7F, value & 0x7F),
                            false, 0);
}

//======================================================================================================================
// Image uploads and the sending thread

void QorFxMIDIProtocol::storePreset (int preset, const uint8_t* image, int imageSize, bool selected)
{
    if (! open || image == nullptr || imageSize < patchImageBytes)
        return;
    messageType = patchDump;
    dumpType = selected ? 0 : 1;
    // The header is rewritten in a copy, so the caller's image stays as it was. Bytes past
    // patchImageBytes are ignored.
    uint8_t copy[patchImageBytes];
    std::memcpy (copy, image, patchImageBytes);
    // Turns the image into one the unit will receive: new identifier, model, function, dump type
    // and preset number. The checksum still holds, because it covers only the nibbles from
    // patchDataStart on.
    fillHeader (copy + 1, patchReceive);
    copy[6] = (uint8_t) dumpType.load();
    putPresetNumber (copy + 7, preset); // the same encoding as the recall request, for every preset number
    logMIDIMessage ("SYSEX : PATCH_DUMP : SEND_PRESET : "
                        + juce::String (selected ? "SELECTED_PATCH" : "CURRENT_PATCH"),
                    "Preset=" + juce::String (preset - 1), false, getOutputDeviceName());
    sendMultiPartSysEx (copy, patchImageBytes, 0);
}

void QorFxMIDIProtocol::storePresetToBuffer (const uint8_t* nibbles, int numNibbles)
{
    if (! open || nibbles == nullptr || numNibbles < patchNibbles)
        return;
    messageType = patchDump;
    // Bytes 7 and 8, the preset number, stay 0. The data fills 9 to 2056, the checksum pair 2057
    // and 2058, and F7 the last byte, 2059.
    uint8_t image[patchImageBytes] {};
    image[0] = 0xF0;
    fillHeader (image + 1, patchReceive);
    image[6] = 1;
    std::memcpy (image + patchDataStart, nibbles, patchNibbles);
    putNibblePair (image + patchDataStart + patchNibbles, nibbleChecksum (image + patchDataStart, patchNibbles / 2));
    image[patchImageBytes - 1] = 0xF7;
    {
        // Publishes the image as the current patch dump. The lock keeps readers from seeing half
        // of it, and is released before the slow transfer begins.
        const juce::ScopedLock sl (getProtocol1BufferLock());
        std::memcpy (gPatchBuff, image, patchImageBytes);
    }
    logMIDIMessage ("SYSEX : PATCH_DUMP : SEND_PRESET : CURRENT_PATCH", "Preset=(Edit Buffer)", false,
                    getOutputDeviceName());
    sendMultiPartSysEx (image, patchImageBytes, 0);
}

void QorFxMIDIProtocol::storeCab (const uint8_t* image, int imageSize, int slot)
{
    if (! open || image == nullptr || imageSize < cabImageBytes)
        return;
    messageType = cabReceive;
    // The checksum, function and slot are changed in a copy, so the caller's cabinet image keeps
    // its own.
    std::vector<uint8_t> copy (image, image + cabImageBytes);
    AssetUtilities::getInstance()->updateAssetChecksumInSysex (copy);
    copy[5] = cabReceive;
    copy[6] = (uint8_t) (slot & 0x7F);
    logMIDIMessage ("SYSEX : CABIR_RCV : SEND_CAB : ", "Slot=" + juce::String (slot), false, getOutputDeviceName());
    sendMultiPartSysEx (copy.data(), cabImageBytes, 0);
}

void QorFxMIDIProtocol::sendMultiPartSysEx (const uint8_t* data, int length, int keepId)
{
    if (! open || data == nullptr || length <= 0)
        return;

    // A transfer already running is stopped before the staging buffer is used again.
    signalThreadShouldExit();
    // run() reads gTempBuff, the counters and transferOutput without holding a lock, so the old
    // thread has to be gone before they are rewritten below.
    stopThread (5000);

    // Anything beyond the staging buffer is cut off, and the progress is measured against the
    // shortened length.
    length = juce::jmin (length, gTempBuffBytes);
    {
        const juce::ScopedLock sl (lock);
        statusInfo = { -1, -1 };
    }
    bytesSent = 0;
    totalLength = length;
    const auto port = getOutputDeviceName();
    logMIDIMessage ("SYSEX : (SEND_DATA)",
                    "// START : " + getSysexCommandName (length > 5 ? data[5] : -1)
                        + " : Size=" + juce::String (length),
                    false, port);

    std::memcpy (gTempBuff, data, (size_t) length);
    std::fill (gTempBuff + length, gTempBuff + gTempBuffBytes, (uint8_t) 0);
    // A positive keepId leaves the identifier of the data as it is; otherwise bytes 1 to 3 take
    // the configured one.
    if (keepId <= 0 && length > 3)
        putSysexId (gTempBuff + 1, gQOR_FX_SYSEX_ID);

    // Fetched once and kept for the whole transfer, so that all packets go to the same port.
    // Without an output the counters and progress still advance, but nothing is sent.
    transferOutput = getBoundOutput();
    // A packet ends after F7 or when the buffer size is reached. With a buffer of 512 bytes, for
    // example, a 2060-byte patch goes out as four packets of 512 and one of 12.
    const int first = getPacketLength (gTempBuff, length, 0, gQOR_FX_MIDI_BUFFER_SIZE);
    bytesSent = first;
    ProgressValue::set (progress, juce::jlimit (0.0, 1.0, first / (double) length));
    logMIDIMessage ("SYSEX : (SEND_DATA)",
                    "Progress=" + juce::String (ProgressValue::get (progress)) + " Buffer=" + juce::String (first)
                        + " Size=" + juce::String (gQOR_FX_MIDI_BUFFER_SIZE),
                    false, port);
    if (transferOutput != nullptr)
    {
        uploading = true;
        transferOutput->sendBytesNow (gTempBuff, first, true, gQOR_FX_MIDI_BUFFER_DELAY);
    }
    lastPacketMs = Clock::get().getMillisecondsHiRes();
    // Data that fits in one packet is finished here; the thread started below then only waits to
    // be stopped.
    lastPacketSent = first >= length;
    if (lastPacketSent)
        startTimer (uploadEndTimer, 5);
    startThread (juce::Thread::Priority::highest);
}

void QorFxMIDIProtocol::run()
{
    while (! threadShouldExit())
    {
        const auto now = Clock::get().getMillisecondsHiRes();
        // The delay counts from the end of the last send, because lastPacketMs is taken after
        // sendBytesNow() returns.
        const auto due = lastPacketMs.load() + juce::jmax (0, gQOR_FX_MIDI_BUFFER_DELAY);
        if (lastPacketSent)
        {
            wait (10); // waiting for the unit's status reply or a stop, not pacing: real time
            continue;
        }
        if (now < due)
        {
            // Sleeps in steps of at most 10 ms, so a request to stop is noticed soon even with a
            // long packet delay.
            Clock::get().sleepMs (juce::jlimit (1, 10, (int) std::ceil (due - now)));
            continue;
        }

        const int total = totalLength;
        const int position = bytesSent;
        const int length = getPacketLength (gTempBuff, total, position, gQOR_FX_MIDI_BUFFER_SIZE);
        // Set before the last packet is sent. A packet length of 0 at the end of the data also
        // lands here, so the loop goes over to waiting.
        if (position + length >= total)
            lastPacketSent = true;
        if (length > 0)
        {
            if (transferOutput != nullptr)
            {
                uploading = true;
                transferOutput->sendBytesNow (gTempBuff + position, length, true, gQOR_FX_MIDI_BUFFER_DELAY);
            }
            ProgressValue::set (progress,
                                juce::jlimit (0.0, 1.0, (position + length) / (double) juce::jmax (1, total)));
            const auto port = getOutputDeviceName();
            logMIDIMessage ("SYSEX : (SEND_DATA)",
                            "Progress=" + juce::String (ProgressValue::get (progress))
                                + " Buffer=" + juce::String (position) + " Size=" + juce::String (length),
                            false, port);
            setTransientStatus (
                "Status : Sysex Send : " + juce::String ((int) (ProgressValue::get (progress) * 100.0)) + "%", 3);
            // Moves on only after the send, so the next round starts at the first byte not yet
            // sent.
            bytesSent = position + length;
        }
        if (lastPacketSent)
            startTimer (uploadEndTimer, 5);
        else
            lastPacketMs = Clock::get().getMillisecondsHiRes();
    }
}

void QorFxMIDIProtocol::doneUploadingSysex (bool restart)
{
    logMIDIMessage ("SYSEX : (SEND_DATA) ", "\\\\ END", false, getOutputDeviceName());
    signalThreadShouldExit();
    // The sending thread cannot wait for its own end, so there it is only told to exit; other
    // threads wait up to 5 seconds for it.
    if (juce::Thread::getCurrentThreadId() != getThreadId())
        stopThread (5000);
    uploading = false;
    // Listeners get their notice only after the response timeout has passed. A further call
    // restarts the timer and moves the notice back.
    if (restart)
        startTimer (changeMessageTimer, juce::jmax (0, gQOR_FX_MIDI_RESPONSE_TIMEOUT) + 1);
}

void QorFxMIDIProtocol::doneDownloadingSysex (bool notifyListeners)
{
    // Any finished exchange ends the wait for a version reply, so the "no response" notice cannot
    // follow it.
    stopTimer (versionTimer);
    const auto port = getOutputDeviceName();
    if (downloading)
        logMIDIMessage ("SYSEX : " + getSysexCommandName (messageType), "\\\\ END", true, port);
    else
        logMIDIMessage ("SYSEX : ", "\\\\ END (!TIMEOUT!)", true, port);
    downloading = false;
    downloadingDump = false;
    if (notifyListeners)
        sendChangeMessage();
}

void QorFxMIDIProtocol::stopAllTransfers()
{
    // Starts at 1, so the timer with id 0 keeps running.
    for (int id = 1; id <= changeMessageTimer; ++id)
        stopTimer (id);
    signalThreadShouldExit();
    stopThread (5000);
    bytesSent = 0;
    bytesReceived = 0;
    // With no buffer and no received bytes, no dump counts as open, so late fragments of the
    // cancelled one are not stored.
    receiveBuffer = nullptr;
    // The grid timer is stopped with the rest, so its flag is cleared here: nothing is left updating.
    updatingGrid = false;
    placingEffect = false;
    logMIDIMessage ("SYSEX : ", "\\\\ END (!SYSEX_CANCELED!)", false, getOutputDeviceName());
    messageType = allCancelled;
    // Replies not yet handed on belong to the cancelled exchanges and are discarded.
    replies.clear();
    {
        const juce::ScopedLock sl (lock);
        callbackLockHolder = nullptr;
    }
    downloading = false;
    uploading = false;
    // Both endings run after the state is cleared: the first sends a change message now, the
    // second schedules another after the response timeout.
    doneDownloadingSysex (true);
    doneUploadingSysex (true);
}

//======================================================================================================================
// Timers

void QorFxMIDIProtocol::timerCallback (int timerID)
{
    // These timers repeat until stopped, so the one-shot cases stop their own before doing their
    // work. statusTimer is the exception: updateStatus() sets its next interval.
    switch (timerID)
    {
        case refreshTimer:
            stopTimer (refreshTimer);
            logMIDIMessage ("SYSEX : PARAM_SET",
                            "Effect=" + juce::String (lastEffectId) + " Param=" + juce::String (lastParamId)
                                + " Value=" + juce::String (lastParamValue),
                            false, getOutputDeviceName());
            sendPending();
            break;

        case uploadEndTimer:
        {
            stopTimer (uploadEndTimer);
            const int type = messageType;
            if (type == patchDump || type == cabReceive || type == Protocol1Frame::setGrid)
                startTimer (uploadFlagTimer, 100); // the unit's status reply stops the sending thread
            else
                doneUploadingSysex (true);
            break;
        }

        case exchangeEndTimer:
        {
            stopTimer (exchangeEndTimer);
            // The input thread only reports an identity that differs from the settings; it is
            // taken over here, before listeners are told about the exchange.
            adoptReportedUnitIdentity();
            // A channel message after a reply clears the notify flag: the replies waiting still get their notice.
            int dropped = 0;
            const bool handedOn = replies.handOnPending (&dropped);
            logDroppedReplies (dropped);
            doneDownloadingSysex (handedOn || notify);
            break;
        }

        case versionTimer:
        {
            // No version reply came within versionTimeoutMs. The exchange is still ended with a
            // notice, so that listeners do not wait for ever.
            stopTimer (versionTimer);
            const juce::ScopedLock sl (lock);
            transientStatus = "Query Version : No Response From Hardware... Check MIDI I/O.";
        }
            doneDownloadingSysex (true);
            break;

        case callbackLockTimer:
        {
            stopTimer (callbackLockTimer);
            const juce::ScopedLock sl (lock);
            callbackLockHolder = nullptr;
            break;
        }

        case uploadFlagTimer:
            stopTimer (uploadFlagTimer);
            uploading = false;
            break;

        case gridTimer:
            stopTimer (gridTimer);
            updatingGrid = false;
            break;

        case statusTimer:
            updateStatus();
            break;

        case changeMessageTimer:
            stopTimer (changeMessageTimer);
            sendChangeMessage();
            break;

        case activityTimer:
            stopTimer (activityTimer);
            receivedMidi = false;
            break;

        case logFlushTimer:
            stopTimer (logFlushTimer);
            flushLog();
            break;

        default:
            // Stops an id no case handles, which would otherwise keep firing.
            stopTimer (timerID);
            break;
    }
}

//======================================================================================================================
// Receive path (MIDI input thread)

void QorFxMIDIProtocol::queueReply (int type)
{
    Reply reply;
    reply.type = type;
    reply.dumpType = dumpType;
    reply.dumpError = dumpError;
    {
        // Copies the records while they still belong to this message. The next one may overwrite
        // them before the message thread gets to the reply.
        const juce::ScopedLock sl (lock);
        reply.status = statusInfo;
        if (type == paramSet)
            reply.param = paramInfo;
        else if (type == queryVersion)
            reply.version = versionInfo;
    }
    logDroppedReplies (replies.add (std::move (reply), false));
}

void QorFxMIDIProtocol::logDroppedReplies (int dropped)
{
    if (dropped > 0)
        logMIDIMessage ("SYSEX : (RECEIVE_DATA)", ReplyQueue<Reply>::describeDropped (dropped), true,
                        getInputDeviceName());
}

void QorFxMIDIProtocol::handleIncomingMidiMessage (MidiDeviceManager::Input* source, const juce::MidiMessage& message)
{
    if (! open)
        return;

    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();
    if (data == nullptr || size <= 0)
        return;
    const auto port = source != nullptr ? source->getName() : juce::String();

    // Cleared for every message; finishDump() sets it again if the dump this message completes
    // turns out bad.
    dumpError = false;
    downloadingDump = false;
    downloading = true;
    receivedMidi = true;
    // Each message restarts the wait, so a holder of the callback lock keeps it while the unit is
    // still sending.
    startTimer (callbackLockTimer, callbackLockMs);
    startTimer (statusTimer, 1);

    const int channel = message.getChannel();
    if (data[0] == 0xF0)
        logMIDIMessage ("SYSEX : (RECIEVE_DATA)",
                        "// START : Channel=" + juce::String (channel) + " Size=" + juce::String (size)
                            + " Byte0=" + juce::String (data[0]) + " Byte" + juce::String (size - 1) + "="
                            + juce::String (data[size - 1]),
                        true, port);

    // A dump is open once startDump() has stored a first part and finishDump() has not yet closed
    // it.
    const bool dumpOpen = bytesReceived > 0 && receiveBuffer != nullptr;
    if (! message.isSysEx())
    {
        // Only bytes that cannot start a channel message continue an open dump: a program change or controller from
        // the unit (or a pedal) is its own message and never lands inside the dump.
        if (dumpOpen && (data[0] < 0x80 || data[0] == 0xF7))
        {
            handleContinuation (data, size, port);
            return;
        }
        if (channel == gQOR_FX_MIDI_CHANNEL)
        {
            logChannelMessage (message, port);
            notify = false;
            // Ending the exchange now would reset the download flags of a dump whose remaining
            // fragments are still to come.
            if (! dumpOpen)
                startTimer (exchangeEndTimer, 1);
            return;
        }
        logMIDIMessage ("MIDI : RECIEVE",
                        "Channel=" + juce::String (channel) + " Size=" + juce::String (size)
                            + " Byte0=" + juce::String (data[0]) + " Byte" + juce::String (size - 1) + "="
                            + juce::String (data[size - 1]),
                        true, port);
        return;
    }

    handleSysEx (data, size, port);
}

void QorFxMIDIProtocol::logChannelMessage (const juce::MidiMessage& message, const juce::String& port)
{
    const auto channelText = "Channel=" + juce::String (message.getChannel());
    // Tests the kinds in turn; a channel message of no kind listed here leaves no line in the log.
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
    else if (message.isNoteOnOrOff())
        logMIDIMessage ("MIDI : NOTE_ON_OFF", channelText + " ...", true, port);
    else if (message.isPitchWheel())
        logMIDIMessage ("MIDI : PITCH_WHEEL", channelText + " ...", true, port);
}

void QorFxMIDIProtocol::handleSysEx (const uint8_t* data, int size, const juce::String& port)
{
    // Six bytes reach just to the function byte: F0, three identifier bytes, model and function.
    if (size < 6)
    {
        logMIDIMessage ("SYSEX : (RECEIVE_DATA)", "\\\\ END (!SIZE ERROR!)", true, port);
        return;
    }

    const int sysexId = AssetUtilities::getSysexIDIntFromSysex ({ data, (size_t) size });
    // Kept so that a tempo message can restore it.
    const int previousType = messageType;

    // A frame with a zero function byte carries one extra byte before its function: read it one byte further on.
    int offset = 0;
    bool sizeError = false;
    if (data[5] == 0 && size > 6)
    {
        offset = 1;
        sizeError = true;
    }
    // Reads by the normal frame positions with the shift added, and gives 0 past the end. It sees
    // later changes of offset, because it captures by reference.
    const auto at = [&] (int index) -> int { return index + offset < size ? data[index + offset] : 0; };
    const int function = at (5);
    logMIDIMessage ("SYSEX : " + getSysexCommandName (function), "SysexID=" + juce::String (sysexId), true, port);
    messageType = function;
    const auto type = "SYSEX : " + getSysexCommandName (function);

    switch (function)
    {
        case paramDump:
        case status:
        {
            if (function == paramDump)
                sizeError = true;
            // A second shift for replies with an extra byte after the function. With function 11
            // followed by 0, 4, 1 and F7, the 0 is skipped, so handleStatusReply() finds 4
            // (patchReceive) at index 6 and the result 1 at index 7.
            if ((at (6) == 0 || at (6) == status) && size > 7 + offset)
            {
                ++offset;
                sizeError = true;
            }
            handleStatusReply (data + offset, size - offset, sizeError, port);
            break;
        }

        case paramSet:
        {
            // The three nibble pairs take bytes 6 to 11, and at least one byte must follow. A
            // shorter frame changes no record and queues no reply; it is only logged as a size
            // error.
            if (size - offset < 13)
            {
                sizeError = true;
                break;
            }
            const auto* p = data + offset;
            int textLength = 0;
            // The text starts at byte 12 and ends at a zero, after 12 characters or before the
            // closing F7, whichever comes first.
            while (textLength < 12 && 12 + textLength < size - offset - 1 && p[12 + textLength] != 0)
                ++textLength;
            const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (p + 12), textLength);
            {
                const juce::ScopedLock sl (lock);
                paramInfo.effectID = getNibblePair (p + 6);
                paramInfo.paramID = getNibblePair (p + 8);
                paramInfo.paramVal = getNibblePair (p + 10);
                paramInfo.valueString = text;
            }
            // Has to follow the assignment above, because queueReply() copies paramInfo as it
            // stands.
            queueReply (paramSet);
            logMIDIMessage (type,
                            "Param=" + juce::String (getNibblePair (p + 8))
                                + " Value=" + juce::String (getNibblePair (p + 10)) + " String=" + text,
                            true, port);
            notify = true;
            startTimer (exchangeEndTimer, 5);
            break;
        }

        case patchDump:
        case Protocol1Frame::setName:
        case Protocol1Frame::setGrid:
        case queryStates:
            logMIDIMessage (type, "...", true, port);
            notify = false;
            startTimer (exchangeEndTimer, 50);
            break;

        case patchReceive:
            // Dump data is stored by fixed positions, so a shifted frame cannot start a dump.
            if (offset == 0)
                startDump (data, size, port);
            break;

        case Protocol1Frame::placeEffect:
        case Protocol1Frame::connectEffect:
        case modifierSet:
        {
            if (function == Protocol1Frame::placeEffect)
                placingEffect = false;
            const int result = at (6);
            {
                const juce::ScopedLock sl (lock);
                statusInfo = { function, result };
            }
            logMIDIMessage (type, "Status=" + okOrError (result), true, port);
            // A modifier answer only updates statusInfo; it queues no reply and asks for no
            // notice.
            notify = function != modifierSet;
            if (notify)
                queueReply (function);
            startTimer (exchangeEndTimer, 50);
            break;
        }

        case queryVersion:
        {
            // The model byte comes before any extra byte, so it is read without the shift.
            const int model = data[4];
            const int major = at (6), minor = at (7);
            {
                const juce::ScopedLock sl (lock);
                versionInfo = { sysexId, model, major, minor };
            }
            logMIDIMessage (type,
                            "ID=" + juce::String (sysexId) + " MODEL=" + juce::String (model)
                                + " VERSION=" + juce::String (major) + " REVISON=" + juce::String (minor),
                            true, port);
            // Another identifier is reported together with its model. If only the model differs,
            // -1 is passed for the identifier, and the major version must be above 0.
            if (sysexId != gQOR_FX_SYSEX_ID)
                reportUnitIdentity (sysexId, model);
            else if (model != gQOR_FX_MODEL_NUM && major > 0)
                reportUnitIdentity (-1, model);
            queueReply (queryVersion);
            notify = true;
            setTransientStatus ("Status : Get Version Info...", 10);
            startTimer (exchangeEndTimer, 50);
            break;
        }

        case cabReceive:
            logMIDIMessage (type, "...", true, port);
            messageType = cabReceive;
            notify = false;
            startTimer (exchangeEndTimer, 50);
            // Sent directly, because notify has just been cleared for the exchange timer.
            sendChangeMessage();
            break;

        case tuner:
        {
            const juce::ScopedLock sl (lock);
            tunerInfo = { at (6), at (7), at (8) };
        }
            logMIDIMessage (type, "Note=" + juce::String (at (6)), true, port);
            queueReply (tuner);
            notify = true;
            startTimer (exchangeEndTimer, 1);
            break;

        case tempo:
        {
            const double now = (double) juce::Time::getMillisecondCounter();
            {
                const juce::ScopedLock sl (lock);
                // The time between two tempo messages, in milliseconds: 500 means 120 beats per
                // minute.
                tempoInfo.beatInterval = now - tempoInfo.lastBeatTime;
                tempoInfo.lastBeatTime = now;
            }
            // A beat can arrive in the middle of another exchange, so the type of that exchange is
            // put back and its timer is left alone.
            messageType = previousType;
            downloading = false;
            logMIDIMessage (type, "...", true, port);
            break;
        }

        default:
            break;
    }

    if (sizeError)
        logMIDIMessage ("SYSEX : (RECEIVE_DATA)", "\\\\ END (!SIZE ERROR!)", true, port);
}

void QorFxMIDIProtocol::handleStatusReply (const uint8_t* data, int size, bool sizeError, const juce::String& port)
{
    messageType = status;
    stopTimer (uploadFlagTimer);
    downloading = true;
    uploading = false;
    // -1 marks a byte the reply was too short to carry; since only 1 counts as success, a missing
    // result is shown as an error.
    const int answered = size > 6 ? data[6] : -1;
    const int result = size > 7 ? data[7] : -1;
    {
        const juce::ScopedLock sl (lock);
        statusInfo = { answered, result };
    }
    logMIDIMessage ("SYSEX : " + getSysexCommandName (status),
                    "Function=" + getSysexCommandName (answered) + " Status=" + okOrError (result), true, port);

    juce::String text = "Status : ";
    int countdown = 20;
    if (answered == patchReceive || answered == Protocol1Frame::setGrid)
    {
        text += answered == patchReceive ? "Patch Send : " : "Grid Send : ";
        // A failure stays on the status line longer than a success.
        countdown = result == 1 ? 30 : 50;
    }
    // A reply that had to be read at a shifted position updates statusInfo but does not change the
    // status text.
    if (! sizeError)
        setTransientStatus (text + (result == 1 ? "Checksum OK" : "ERROR : BAD CHECKSUM"), countdown);
    queueReply (status);

    // This reply is what ends an image upload: the sending thread, idle since its last packet, is
    // stopped here.
    doneUploadingSysex (true);
    startTimer (exchangeEndTimer, 1);
}

void QorFxMIDIProtocol::startDump (const uint8_t* data, int size, const juce::String& port)
{
    downloadingDump = true;
    bytesReceived = 0;
    receiveBuffer = nullptr;
    expectedSize = 0;
    dumpType = size > 6 ? data[6] : -1;

    const int kind = dumpType;
    // Types 0 and 1 are single patches, 2 to 4 are banks.
    if (kind == 0 || kind == 1)
    {
        receiveBuffer = gPatchBuff;
        expectedSize = patchImageBytes;
    }
    else if (kind >= 2 && kind <= 4)
    {
        receiveBuffer = gBankBuff;
        expectedSize = bankImageBytes;
    }
    else
    {
        // An unknown type leaves no buffer set, so the fragments that follow do not count as part
        // of a dump.
        return;
    }

    const int expected = expectedSize;
    {
        const juce::ScopedLock sl (getProtocol1BufferLock());
        // Copies no more than the expected image, whatever the size of the frame.
        std::memcpy (receiveBuffer, data, (size_t) juce::jmin (size, expected));
    }
    // Keeps the real size, even above the expected one, so that finishDump() can tell an overflow.
    bytesReceived = size;
    ProgressValue::set (progress, juce::jlimit (0.0, 1.0, size / (double) expected));
    const auto type = "SYSEX : " + getSysexCommandName (patchReceive);
    logMIDIMessage (type,
                    "// START : Progress=" + juce::String (ProgressValue::get (progress))
                        + " (expectedSize=" + juce::String (expected) + ")",
                    true, port);

    if (size == expected)
    {
        logMIDIMessage (type, "END", true, port);
        finishDump (data[size - 1] == 0xF7, port);
    }
    else if (size > expected)
    {
        finishDump (true, port);
    }
    // Fewer bytes than expected: the rest comes as continuation fragments.
}

void QorFxMIDIProtocol::handleContinuation (const uint8_t* data, int size, const juce::String& port)
{
    downloading = true;
    downloadingDump = true;

    bool complete = false;
    const int expected = expectedSize;
    int received = bytesReceived;
    {
        const juce::ScopedLock sl (getProtocol1BufferLock());
        for (int i = 0; i < size && ! complete; ++i)
        {
            const auto byte = data[i];
            // Status bytes other than F7 are no dump data; they are logged and skipped without
            // being counted, so the positions of the bytes after them stay right.
            if (byte >= 0x80 && byte != 0xF7)
            {
                logMIDIMessage ("SYSEX : (RECEIVE_DATA)", "\\\\ END (!GARBAGE!)", true, port);
                continue;
            }
            // Bytes past the expected size are counted but not stored, which keeps the write
            // inside the buffer and lets finishDump() report the overflow.
            if (received < expected && receiveBuffer != nullptr)
                receiveBuffer[received] = byte;
            ++received;
            // F7 ends the dump and the loop, so later bytes of the fragment are ignored. With 2000
            // bytes of a patch stored, a fragment of 60 ending in F7 gives exactly 2060.
            complete = byte == 0xF7;
        }
    }
    bytesReceived = received;
    const double ratio = received / (double) juce::jmax (1, expected);
    logMIDIMessage ("SYSEX : (RECEIVE_DATA)",
                    "... Progress=" + juce::String (ratio) + " Buffer=" + juce::String (received), true, port);
    ProgressValue::set (progress, juce::jlimit (0.0, 1.0, ratio));
    setTransientStatus (
        "Status : Sysex Receive : " + juce::String ((int) (100.0 * ProgressValue::get (progress))) + "%", 3);

    // Goes on waiting only while F7 is missing and there is still room. A full image without F7 is
    // finished as incomplete.
    if (! complete && received < expected)
        return;
    finishDump (complete, port);
}

bool QorFxMIDIProtocol::verifyDumpChecksum()
{
    const juce::ScopedLock sl (getProtocol1BufferLock());
    // receiveBuffer tells which image arrived, so this has to run before finishDump() clears it. A
    // patch is summed over 1024 pairs, a bank over all 128 presets at once.
    if (receiveBuffer == gPatchBuff)
        return hasValidChecksum (gPatchBuff + patchDataStart, patchNibbles / 2);
    if (receiveBuffer == gBankBuff)
        return hasValidChecksum (gBankBuff + patchDataStart, bankNibbles / 2);
    return false;
}

void QorFxMIDIProtocol::finishDump (bool complete, const juce::String& port)
{
    const int received = bytesReceived, expected = expectedSize;
    logMIDIMessage ("SYSEX : (RECEIVE_DATA)", "\\\\ END (OK)", true, port);
    // Set first as the good outcome; each failing test below replaces the text, so the last one to
    // fail is the one shown.
    setTransientStatus ("Status : Sysex Receive : Checksum OK", 30);

    const auto fail = [&] (const juce::String& end, const juce::String& statusText)
    {
        dumpError = true;
        logMIDIMessage ("SYSEX : (RECEIVE_DATA)", end, true, port);
        setTransientStatus ("Status : Sysex Receive : " + statusText, 50);
    };
    if (! complete)
        fail ("\\\\ END (!BAD CHECKSUM!)", "ERROR : BAD CHECKSUM");
    if (received > expected)
        fail ("\\\\ END (!BUFFER OVERFLOW!)", "ERROR : Buffer Overflow...");
    // F7 came too early. Without F7 the first test has already reported the dump.
    if (complete && received < expected)
        fail ("\\\\ END (!BUFFER UNDERFLOW!)", "ERROR : Buffer Underflow...");
    // A dump whose data does not match its checksum is reported, never handed on as good.
    if (! dumpError && ! verifyDumpChecksum())
        fail ("\\\\ END (!BAD CHECKSUM!)", "ERROR : BAD CHECKSUM");

    // Closes the dump, so that the next bytes without F0 are not appended to it.
    bytesReceived = 0;
    receiveBuffer = nullptr;
    messageType = patchReceive;
    // A failed dump is queued as well; its reply carries dumpError, so the receiver of the reply
    // can tell it from a good one.
    queueReply (patchReceive);
    notify = true;
    startTimer (exchangeEndTimer, 1);
}

void QorFxMIDIProtocol::handlePartialSysexMessage (MidiDeviceManager::Input* source, const uint8_t* data, int numBytes,
                                                   double)
{
    if (! open || data == nullptr)
        return;
    const int expected = partialExpectedSize;
    // Without an expected size the progress is shown as complete, which also avoids dividing by
    // zero.
    const double p = expected > 0 ? juce::jlimit (0.0, 1.0, numBytes / (double) expected) : 1.0;
    const auto port = source != nullptr ? source->getName() : juce::String();
    logMIDIMessage ("SYSEX : (RECEIVE_DATA)", "... Progress=" + juce::String (p) + " Buffer=" + juce::String (numBytes),
                    true, port);
    // The function byte can be read only from 6 bytes on; functions above setGrid are logged but
    // do not move the progress.
    if (numBytes < 6 || data[5] > Protocol1Frame::setGrid)
        return;
    receivedMidi = true;
    ProgressValue::set (progress, p);
    setTransientStatus ("Status : Sysex Receive : " + juce::String ((int) (100.0 * p)) + "%", 3);
    // A long dump may take longer than callbackLockMs, so each partial notice restarts the wait.
    // The bytes themselves are not stored here.
    startTimer (callbackLockTimer, callbackLockMs);
    startTimer (statusTimer, 1);
}
