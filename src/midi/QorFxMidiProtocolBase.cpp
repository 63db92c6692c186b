/*
 * Binds a protocol object to the first input and output that the device manager assigns to one
 * device id, and parks two things for later: log text and the identity a unit has reported. Both
 * are written under the lock; flushLog and adoptReportedUnitIdentity swap them out under it and
 * act on them after letting it go. setOwner starts the listening to device changes that
 * unbindPorts ends.
 */
#include "QorFxMidiProtocolBase.h"

#include "core/SettingsKeys.h"
#include "core/UnitModelLock.h"

QorFxMidiProtocolBase::QorFxMidiProtocolBase (MidiDeviceManager& devicesToUse, MidiLogger* loggerToUse)
  : devices (devicesToUse),
    logger (loggerToUse)
{
}

void QorFxMidiProtocolBase::setOwner (iQorFxMidiProtocolHost* host)
{
    owner = host;
    devices.addChangeListener (this);
    // A listener hears only of later changes, so this direct call binds the ports that are there
    // already.
    changeListenerCallback (&devices);
}

//======================================================================================================================
// Ports

void QorFxMidiProtocolBase::bindUnitPorts (int deviceId)
{
    juce::String input, output;
    for (const auto& name : devices.getBackend().getInputNames())
    {
        if (devices.isMidiInputForDevice (name, deviceId))
        {
            input = name;
            break;
        }
    }
    for (const auto& name : devices.getBackend().getOutputNames())
    {
        if (devices.isMidiOutputForDevice (name, deviceId))
        {
            output = name;
            break;
        }
    }

    devices.addMidiInputCallback (input, this); // an empty name only drops the old registration

    // Both names change under one lock, taken only after the registration so that the device
    // manager is not called while it is held.
    const juce::ScopedLock sl (lock);
    inputDeviceName = input;
    outputDeviceName = output;
}

void QorFxMidiProtocolBase::unbindPorts()
{
    devices.removeMidiInputCallback (getInputDeviceName(), this);
    devices.removeChangeListener (this);
}

juce::String QorFxMidiProtocolBase::getInputDeviceName()
{
    const juce::ScopedLock sl (lock);
    return inputDeviceName;
}

juce::String QorFxMidiProtocolBase::getOutputDeviceName()
{
    const juce::ScopedLock sl (lock);
    return outputDeviceName;
}

std::shared_ptr<PacedMidiOutput> QorFxMidiProtocolBase::getBoundOutput()
{
    const auto name = getOutputDeviceName();
    return name.isEmpty() ? nullptr : devices.getMidiOutput (name);
}

int QorFxMidiProtocolBase::guiUpdateMs() noexcept
{
    return juce::jmax (1, gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS);
}

//======================================================================================================================
// Log

void QorFxMidiProtocolBase::appendLogLine (const juce::String& line)
{
    const juce::ScopedLock sl (lock);
    pendingLog += line;
}

void QorFxMidiProtocolBase::flushLog()
{
    juce::String text;
    {
        const juce::ScopedLock sl (lock);
        // The swap empties the pending text in the same step, so a line added while the logger
        // works waits for the next flush.
        text.swapWith (pendingLog);
    }
    if (logger != nullptr && text.isNotEmpty())
        logger->logMessage (text);
}

void QorFxMidiProtocolBase::reportUnitIdentity (int sysexId, int model)
{
    const juce::ScopedLock sl (lock);
    reportedSysexId = sysexId;
    reportedModel = model;
}

void QorFxMidiProtocolBase::adoptReportedUnitIdentity()
{
    // The swap puts -1 back, so a report is adopted once. A report of id 5 and model -1 sets the
    // id and leaves the model alone.
    int sysexId = -1, model = -1;
    {
        const juce::ScopedLock sl (lock);
        std::swap (sysexId, reportedSysexId);
        std::swap (model, reportedModel);
    }
    if (sysexId >= 0)
        gQOR_FX_SYSEX_ID = sysexId;
    if (model >= 0 && model != gQOR_FX_MODEL_NUM)
        UnitModelLock::setModelNumber (model);
}
