#pragma once

// The unit's connection manager: owns the transfer host (and through it the protocol object of the unit's
// generation) and the MIDI log, picks the host from the settings (device id and model number) and replaces it when
// they change, polls the unit's version to decide whether it is connected, writes the status line, hands version
// changes to the central state object, and binds the second-generation unit's USB MIDI ports when they appear.
//
// Threads: message thread. A replaced host stays alive until every protocol client has re-attached, so no client
// ever holds a deleted protocol.

#include "core/ManagerSingleton.h"
#include "core/iResourceManager.h"
#include "midi/MidiLogger.h"
#include "midi/iQorFxMidiProtocol.h"
#include "midi/iQorFxMidiProtocolHost.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

class QorFxFilter;
class MidiDeviceManager;

class MidiManager final : public iResourceManager, private juce::MultiTimer, public juce::ChangeListener
{
public:
    QE_DECLARE_SINGLETON (MidiManager)

    MidiManager();
    ~MidiManager() override;

    juce::String getName() const override { return "MidiManager"; }

    /** Makes the host for a model (0 and 1 first generation, 3 second) on the given ports; null when no host of that
        generation can be made. */
    using HostFactory =
        std::function<std::unique_ptr<iQorFxMidiProtocolHost> (int model, MidiDeviceManager&, MidiLogger*)>;

    /** Replaces the way hosts are made (tests); the default, also put back by an empty factory, makes the host of the
        model's generation. */
    void setHostFactory (HostFactory factory);

    /** Binds the filter and its ports, makes the first host and starts polling. */
    void setFilter (QorFxFilter* filterToUse);

    /** The central state object bound by setFilter, or null. */
    QorFxFilter* getFilter() const noexcept { return filter; }

    /** Binds ports without a filter (tests, tools). */
    void setDevices (MidiDeviceManager* devices);

    /** The host for the configured device id and model; replaced when the settings changed. Null before any ports
        are bound or when no host of that generation can be made. */
    iQorFxMidiProtocolHost* getQorFxMIDIThreadHostForDevice (int deviceID, int model);

    /** The host in use, without looking at the settings (never makes or replaces one); null when there is none. */
    iQorFxMidiProtocolHost* getCurrentHost() const noexcept { return currentHost.get(); }

    /** Whether host is the current host or a replaced one that is not deleted yet. */
    bool isLiveHost (const iQorFxMidiProtocolHost* host) const noexcept;

    /** The current host's protocol, or null. */
    iQorFxMidiProtocol* getQorFxMidiProtocolForDevice (int deviceID);

    bool isConnected() const noexcept { return connected; }

    /** False only while the second-generation host reads both the user-cabinet names and the global-block table
        from the unit (the state the editor polls after a connection), else true. */
    bool initialStatePolled() const;
    void getVersionInfo (iQorFxMidiProtocol::QFXVERSIONINFO& info) const noexcept { info = versionInfo; }
    void startPolling (int intervalMs);
    bool hasMidiIO();
    void checkForQorFxTavoUSB();
    void shutDown();

    /** The current protocol's progress value, or a 0 when there is none. */
    double* getProgress() const noexcept { return progressSource; }

    MidiLogger* getMidiLogger() const noexcept { return midiLogger.get(); }

    /** One poll tick (timer 1). */
    void poll();

    /** One port-watch tick (timer 4). */
    void watchPorts();

    /** Stops the port watch (timer 4), as the MIDI settings do while the user chooses ports. Message thread. */
    void stopPortWatch() { stopTimer (portWatchTimer); }

    /** Starts the port watch (timer 4) again with that period; each tick still does nothing unless the second
        generation's automatic USB connection is on. Message thread. */
    void restartPortWatch (int periodMs) { startTimer (portWatchTimer, juce::jmax (1, periodMs)); }

    bool isPortWatchRunning() const { return isTimerRunning (portWatchTimer); }

    /** Whether a new host's protocol still waits to be handed to the filter and the protocol clients (timer 0). */
    bool isReattachPending() const { return isTimerRunning (reattachTimer); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    enum TimerIds
    {
        reattachTimer = 0,
        pollTimer = 1,
        restartTimer = 2,
        transferStatusTimer = 3,
        portWatchTimer = 4
    };

    static constexpr int reattachDelayMs = 5;
    static constexpr int pollIntervalMs = 800;
    static constexpr int restartIntervalMs = 1000;
    static constexpr int portWatchIntervalMs = 1600;

    bool pollingEnabled = true;
    bool pollingEnabledSaved = false;

    /** Lets the asset layer reach the unit through whichever host is in use at each call (the manager does this when
        it is made; the test program does it again after a test that put stand-ins there). */
    static void installUnitServices();

private:
    /** Stops the timers, detaches the filter and deletes the current and retired hosts. */
    void releaseHosts();
    void timerCallback (int timerId) override;
    void reattach();
    void bindUnitPorts();
    void startRegularTimers (int pollMs);
    static bool usesUsbAutoConnect() noexcept;
    /** Hands a new protocol object what it reads of the rest of the editor. */
    static void installProtocolSources (iQorFxMidiProtocol* protocol);

    MidiDeviceManager* deviceManager = nullptr;
    QorFxFilter* filter = nullptr;
    std::unique_ptr<MidiLogger> midiLogger;
    HostFactory hostFactory;
    std::unique_ptr<iQorFxMidiProtocolHost> currentHost;
    std::vector<std::unique_ptr<iQorFxMidiProtocolHost>> retiredHosts; // deleted once the clients re-attached
    iQorFxMidiProtocol::QFXVERSIONINFO versionInfo { -1, -1, -1, -1 };
    bool connected = false;
    bool reconnectPending = false;
    int midiInputCount = -1, midiOutputCount = -1;
    int lastDeviceID = -1, lastModel = -1, lastProtocolVersion = -1;
    double idleProgress = 0.0;
    double* progressSource = &idleProgress;
    juce::String unitInputName, unitOutputName;
    int modelTest = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiManager)
};
