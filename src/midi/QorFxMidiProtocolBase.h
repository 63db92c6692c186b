#pragma once

#include "midi/MidiLogger.h"
#include "midi/iQorFxMidiProtocol.h"

#include <memory>

/** What both protocol generations share: the reply records that every unit sends, the object's lock, the binding
    to the unit's ports (found by device id among the enabled ports) and the pending log text. The generations
    derive from it; callers keep using iQorFxMidiProtocol. */
class QorFxMidiProtocolBase : public iQorFxMidiProtocol, public MidiDeviceManager::Callback, public juce::ChangeListener
{
public:
    /** Works on the ports of devices and logs to logger (may be null); both must outlive the object. */
    QorFxMidiProtocolBase (MidiDeviceManager& devices, MidiLogger* logger);
    ~QorFxMidiProtocolBase() override = default;

    /** Keeps host, starts listening to device changes and binds the unit's ports at once. Message thread. */
    void setOwner (iQorFxMidiProtocolHost* host) override;

    /** Hands the log lines still waiting here to the MIDI log at once (the editor does before it closes). */
    void flushPendingLog() { flushLog(); }

    // Record copies, taken under the lock. Any thread.
    void getVersionInfo (QFXVERSIONINFO& info) override { copyRecord (info, versionInfo); }
    void getTunerInfo (TUNERINFO& info) override { copyRecord (info, tunerInfo); }
    void getTempoInfo (TEMPOINFO& info) override { copyRecord (info, tempoInfo); }
    void getStatusInfo (STATUSINFO& info) override { copyRecord (info, statusInfo); }

    MidiDeviceManager* getDeviceManager() override { return &devices; }
    juce::String getInputDeviceName() override;
    juce::String getOutputDeviceName() override;

protected:
    /** Copies one of the records under the lock. Any thread. */
    template <typename Record>
    void copyRecord (Record& copy, const Record& record)
    {
        const juce::ScopedLock sl (lock);
        copy = record;
    }

    /** Binds the first enabled input and output of deviceId: registers for the input (again even under the same
        name, since a port that was closed and opened again lost its registrations, and not at all when there is
        none) and keeps both names. Message thread. */
    void bindUnitPorts (int deviceId);
    /** Drops the input registration and stops listening to device changes. */
    void unbindPorts();
    /** The output bound by bindUnitPorts, or null while there is none. */
    std::shared_ptr<PacedMidiOutput> getBoundOutput();

    /** The GUI refresh period in ms (at least 1): the pace of the activity indicators and the parameter rate limit. */
    static int guiUpdateMs() noexcept;

    /** Adds a finished line to the pending log text. Any thread. */
    void appendLogLine (const juce::String& line);
    /** Hands the pending log text to the logger. */
    void flushLog();

    /** Keeps the SysEx id and model a version reply asks the editor to adopt (-1 leaves one as it is). The MIDI
        input thread never writes the settings itself: the clock thread reads the model while it steps the models.
        Any thread. */
    void reportUnitIdentity (int sysexId, int model);
    /** Adopts the identity last reported, if any: the SysEx id plainly, the model under the unit models' lock.
        Message thread, before the exchange's change message goes out. */
    void adoptReportedUnitIdentity();

    MidiDeviceManager& devices;
    MidiLogger* const logger;
    iQorFxMidiProtocolHost* owner = nullptr;

    juce::CriticalSection lock; // the records, port names and log text here, and what each generation adds
    QFXVERSIONINFO versionInfo {};
    TUNERINFO tunerInfo {};
    TEMPOINFO tempoInfo { -1.0, -1.0 };
    STATUSINFO statusInfo {};
    PARAMETERINFO paramInfo {};

private:
    juce::String inputDeviceName, outputDeviceName;
    juce::String pendingLog;
    int reportedSysexId = -1, reportedModel = -1; // under lock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxMidiProtocolBase)
};
