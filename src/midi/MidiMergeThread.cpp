/*
 * Passes MIDI from one bound input to one bound output and turns the foot controller's program
 * changes and controllers into preset recalls and control moves. Binding resolves the two device
 * ids to port names, at construction and again whenever the device manager reports a change. Each
 * incoming message is checked against copies of those names, then forwarding and following are
 * decided independently, so one message can do both. Log text gathers in a string that a short
 * timer passes to the logger. The inherited thread has an empty run, so the work happens on the
 * calling threads and in timer callbacks.
 */
#include "MidiMergeThread.h"

#include "core/SettingsKeys.h"
#include "framework/Clock.h"
#include "midi/Protocol1Frame.h"

MidiMergeThread::MidiMergeThread (int outputId, int inputId, MidiDeviceManager& devices, MidiLogger* logger,
                                  Followers followersToUse)
  : juce::Thread ("Nyo MIDI merge"),
    outputDeviceID (outputId),
    inputDeviceID (inputId),
    deviceManager (devices),
    midiLogger (logger),
    followers (std::move (followersToUse))
{
    deviceManager.addChangeListener (this);
    bind();
}

MidiMergeThread::~MidiMergeThread()
{
    // Timers and registrations go first, while the members still exist; a late tick or MIDI
    // callback would otherwise touch destroyed strings and the destroyed lock.
    stopTimer (recallTimer);
    stopTimer (logFlushTimer);
    deviceManager.removeMidiInputCallback ({}, this);
    deviceManager.removeChangeListener (this);
}

juce::String MidiMergeThread::getSysexMessageName (int id)
{
    return Protocol1Frame::getSysexCommandName (id);
}

bool MidiMergeThread::isImageFunction (int function) noexcept
{
    // Preset and bank images of both generations, cabinet images, and the start, data and end runs of dumps,
    // cabinets and firmware updates.
    return function == 4 || function == 10 || function == 25 || function == 28 || (function >= 119 && function <= 127);
}

std::shared_ptr<PacedMidiOutput> MidiMergeThread::getMergeOutput() const
{
    const juce::ScopedLock sl (lock);
    return mergeOutput;
}

juce::String MidiMergeThread::getBoundInputName() const
{
    const juce::ScopedLock sl (lock);
    return boundInputName;
}

juce::String MidiMergeThread::getBoundOutputName() const
{
    const juce::ScopedLock sl (lock);
    return boundOutputName;
}

void MidiMergeThread::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &deviceManager)
        bind();
}

void MidiMergeThread::bind()
{
    // The first enabled port assigned to the wanted device id wins. With no match the name stays
    // empty, which the later steps read as "not bound".
    juce::String input, output;
    for (const auto& name : deviceManager.getBackend().getInputNames())
        if (deviceManager.isMidiInputEnabled (name)
            && deviceManager.getMidiInputDeviceIDFromName (name) == inputDeviceID)
        {
            input = name;
            break;
        }
    for (const auto& name : deviceManager.getBackend().getOutputNames())
        if (deviceManager.isMidiOutputEnabled (name)
            && deviceManager.getMidiOutputDeviceIDFromName (name) == outputDeviceID)
        {
            output = name;
            break;
        }

    if (input.isEmpty())
        deviceManager.removeMidiInputCallback ({}, this);
    else
        deviceManager.addMidiInputCallback (input, this);

    // The port is looked up before the lock is taken, so the lock covers just the assignments and
    // the MIDI thread waits as briefly as possible.
    auto outputPort = output.isEmpty() ? nullptr : deviceManager.getMidiOutput (output);
    {
        // Both names change under one lock, so an incoming message cannot pair the new input with
        // the old output.
        const juce::ScopedLock sl (lock);
        boundInputName = input;
        boundOutputName = output;
        mergeOutput = std::move (outputPort);
    }
    enabled = true;
}

void MidiMergeThread::handleIncomingMidiMessage (MidiDeviceManager::Input* source, const juce::MidiMessage& message)
{
    if (! enabled || source == nullptr)
        return;

    juce::String inputName, outputName;
    {
        const juce::ScopedLock sl (lock);
        inputName = boundInputName;
        outputName = boundOutputName;
    }
    const bool fromPedal = inputDeviceID == gQOR_FX_PEDAL_DEVICE_UID;
    const bool listening = gQOR_FX_LISTEN_FOR_PCS_ENABLED != 0 || gQOR_FX_LISTEN_FOR_CCS_ENABLED != 0;
    // Without an output there is nothing to forward to, but the foot controller's side carries on
    // if following is switched on, since that needs no output.
    if (outputName.isEmpty() && ! (fromPedal && listening))
        return;

    auto output = outputName.isEmpty() ? nullptr : deviceManager.getMidiOutput (outputName);
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();
    // The function number is the sixth byte of a SysEx message. Anything shorter or of another
    // kind gets 0, which is not an image function, so ordinary messages remain eligible for
    // forwarding.
    const int function = (size >= 6 && data[0] == 0xF0) ? data[5] : 0;
    const auto port = source->getName();
    logMIDIMessage ("MIDI : MERGE",
                    "MidiMergeThread::handleIncomingMidiMessage : " + inputName + " -> " + outputName + " : "
                        + getSysexMessageName (function),
                    true, port);

    // Messages from a port other than the bound one have been logged by now, but are neither
    // forwarded nor followed.
    if (port != inputName)
        return;

    // Each direction has its own switch: the foot controller's input obeys the merge-out setting
    // and the unit's input the merge-in setting.
    const bool forward = (fromPedal && gQOR_FX_MERGE_MIDI_OUT_ENABLED != 0)
                         || (inputDeviceID == gQOR_FX_QOR_FX_DEVICE_UID && gQOR_FX_MERGE_MIDI_IN_ENABLED != 0);
    if (forward && output != nullptr && ! isImageFunction (function))
    {
        logMIDIMessage ("MIDI : MERGE", port + " --> " + outputName, true, port);
        sendMidiMessageAtYourLeisure (data, size, output);
    }

    if (fromPedal && listening && ! message.isSysEx() && message.getChannel() == gQOR_FX_PEDAL_MIDI_CHANNEL)
        follow (message, port);
}

// Expects a message that already passed the port, SysEx and channel checks. Program changes and
// controllers each return early, unlogged, when their setting is off; other kinds are only logged.
void MidiMergeThread::follow (const juce::MidiMessage& message, const juce::String& port)
{
    const auto channel = "Channel=" + juce::String (message.getChannel());
    if (message.isProgramChange())
    {
        if (gQOR_FX_LISTEN_FOR_PCS_ENABLED == 0)
            return;
        lastProgram = message.getProgramChangeNumber();
        // Starting a running timer begins its delay again, so a quick run of program changes ends
        // in one recall of the last.
        startTimer (recallTimer, recallDelayMs);
        logMIDIMessage ("MIDI : PROGRAM_CHANGE", channel + " Program=" + juce::String (lastProgram.load()), true, port);
        return;
    }
    if (message.isController())
    {
        if (gQOR_FX_LISTEN_FOR_CCS_ENABLED == 0)
            return;
        const int number = message.getControllerNumber(), value = message.getControllerValue();
        // Controller 0 is the bank select: it is kept for the recall and never reaches setControl.
        // It also restarts the delay, so a bank change arriving just after the program change
        // still counts.
        if (number == 0)
        {
            bankSelect = value;
            startTimer (recallTimer, recallDelayMs);
        }
        else if (followers.setControl != nullptr)
        {
            // The factor is 1/127, so 127 becomes 1 and 64 about 0.504.
            followers.setControl (number, (float) value * 0.007874015748031496f);
        }
        logMIDIMessage ("MIDI : CONTROLLER",
                        channel + " Control=" + juce::String (number) + " Value=" + juce::String (value), true, port);
        return;
    }
    const char* type = message.isActiveSense()                 ? "MIDI : ACTIVE_SENSE"
                       : message.isAftertouch()                ? "MIDI : AFTER_TOUCH"
                       : message.isChannelPressure()           ? "MIDI : CHANNEL_PRESSURE"
                       : message.isMidiClock()                 ? "MIDI : CLOCK"
                       : message.isMidiContinue()              ? "MIDI : CONTINUE"
                       : message.isMidiMachineControlMessage() ? "MIDI : MACHINE_CONTROL_MESSAGE"
                       : message.isMidiStart()                 ? "MIDI : START"
                       : message.isMidiStop()                  ? "MIDI : STOP"
                       : message.isNoteOnOrOff()               ? "MIDI : NOTE_ON_OFF"
                       : message.isPitchWheel()                ? "MIDI : PITCH_WHEEL"
                                                               : nullptr;
    if (type != nullptr)
        logMIDIMessage (type, channel + "...", true, port);
}

void MidiMergeThread::timerCallback (int timerID)
{
    // These timers repeat until stopped, so stopping here makes each start fire once.
    stopTimer (timerID);
    if (timerID == recallTimer)
    {
        // lastProgram is -1 until a program change arrives, so a bank select alone recalls nothing
        // before then. Bank 2 with program 5 gives 2 * 128 + 5 + 1 = preset 262.
        if (lastProgram >= 0 && followers.recallPreset != nullptr)
            followers.recallPreset (bankSelect * 128 + lastProgram + 1);
    }
    else if (timerID == logFlushTimer)
    {
        juce::String text;
        {
            const juce::ScopedLock sl (lock);
            // Swapping empties the pending text under the lock; the logger then runs outside it,
            // so it does not hold up threads that are adding lines.
            text.swapWith (logText);
        }
        if (midiLogger != nullptr && text.isNotEmpty())
            midiLogger->logMessage (text);
    }
}

void MidiMergeThread::sendMidiMessageAtYourLeisure (const uint8_t* data, int size,
                                                    std::shared_ptr<PacedMidiOutput> output)
{
    if (output == nullptr || data == nullptr || size <= 0)
        return;
    {
        const juce::ScopedLock sl (lock);
        // Remembers the port last sent to, because the host's shutDown clears and stops whatever
        // getMergeOutput returns.
        mergeOutput = output;
    }
    output->startBackgroundThread();
    output->sendMessageLater (juce::MidiMessage (data, size, 0.0), Clock::get().getMillisecondsHiRes()); // at once
}

void MidiMergeThread::logMIDIMessage (const juce::String& type, const juce::String& description, bool received,
                                      const juce::String& port)
{
    if (gQOR_FX_MIDI_LOG_ENABLED == 0)
        return;
    {
        const juce::ScopedLock sl (lock);
        logText += "MERGE : " + port + (received ? " --> " : " <-- ") + type + " : " + description + "\n";
    }
    // A running flush timer is left alone, unlike the recall timer: restarting it for every line
    // would let steady traffic postpone the flush indefinitely.
    if (! isTimerRunning (logFlushTimer))
        startTimer (logFlushTimer, 10);
}
