/*
 * Keeps one protocol host that fits the device id and model in the global settings, and runs its
 * life from timers. A host that no longer fits is shut down and kept aside, the filter and the
 * protocol clients are re-attached to its successor after a delay, and the old one is deleted
 * after that. Polling asks for the unit's version until one answers, then adopts the reported
 * model and firmware and shows the protocol's status. A slower watch follows the MIDI ports and
 * binds those of the unit. Changes of connection or status text are announced.
 */
#include "MidiManager.h"

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetManager.h"
#include "QorFxMIDIProtocol2.h"
#include "QorFxMidiProtocol2Host.h"
#include "QorFxMidiProtocolClients.h"
#include "core/ConfigManager.h"
#include "core/EngineConstants.h"
#include "core/IdleNews.h"
#include "core/NyoAudioFilterStreamingDeviceManager.h"
#include "core/QorFxFilter.h"
#include "core/SettingsKeys.h"
#include "core/TimerThread.h"
#include "grid/GridFilterGraph.h"

#include <array>
#include <cstring>

QE_IMPLEMENT_SINGLETON (MidiManager)

namespace
{
// Sought anywhere in a port name, ignoring case.
constexpr const char* unitPortMark = "QOR-FX TAVO";

/** Whatever a step of the manager changes of the connection or the status line is announced once the step is done
    (steps may nest). */
struct Announcer
{
    explicit Announcer (const MidiManager& m)
      : manager (m),
        wasConnected (m.isConnected())
    {
        std::memcpy (statusBefore.data(), gStatusText, sizeof (gStatusText));
    }
    ~Announcer()
    {
        // Runs on each way out of the step, early returns included. A nested announcer compares
        // with its own starting state, so one change can be sent by both the inner and the outer
        // one.
        if (manager.isConnected() != wasConnected
            || std::memcmp (statusBefore.data(), gStatusText, sizeof (gStatusText)) != 0)
            IdleNews::connectionState().sendChangeMessage();
    }
    Announcer (const Announcer&) = delete;
    Announcer& operator= (const Announcer&) = delete;

    const MidiManager& manager;
    bool wasConnected;
    std::array<char, sizeof (gStatusText)> statusBefore {};
};

void setStatus (const juce::String& text)
{
    // Text longer than the buffer is cut to fit, with room for the terminating null.
    text.copyToUTF8 (gStatusText, sizeof (gStatusText));
}

int protocolVersionOf (int model) noexcept
{
    return model >= 3 ? 2 : 1;
}

/** The host of the model's generation. */
std::unique_ptr<iQorFxMidiProtocolHost> makeHostOfTheModel (int model, MidiDeviceManager& devices, MidiLogger* logger)
{
    // Must split the models at the same number as protocolVersionOf: a host that reports another
    // version than expected would not fit and would be replaced at each request.
    if (model >= 3)
        return std::make_unique<QorFxMidiProtocol2Host> (devices, logger);
    return std::make_unique<QorFxMidiProtocolHost> (1, devices, logger);
}
} // namespace

MidiManager::MidiManager()
  : midiLogger (MidiLogger::createDefaultAppLogger ({}, "Qor-Edit.log", {}, MidiLogger::maxFileBytes)),
    hostFactory (makeHostOfTheModel)
{
    // Lines reach the file while the setting "MIDILogEnabled" is on (the logger checks it for every line).
    midiLogger->setFileLoggingEnabled (true);
    // The MIDI log is the framework's logger too: whatever the editor writes to the log goes there.
    juce::Logger::setCurrentLogger (midiLogger.get());
    installUnitServices();
}

void MidiManager::setHostFactory (HostFactory factory)
{
    // A null factory brings the standard one back. The host in use is kept; the factory matters
    // when the next one is made.
    hostFactory = factory != nullptr ? std::move (factory) : HostFactory (makeHostOfTheModel);
}

void MidiManager::installUnitServices()
{
    // The asset layer reaches whichever host is in use at the moment of the call, never a replaced one.
    const auto currentHostOf = []() -> iQorFxMidiProtocolHost*
    {
        // Looked up without creating, so a late call from the asset layer cannot bring a manager
        // into being; the services then give null or an empty name, or do nothing.
        auto* manager = MidiManager::getInstanceWithoutCreating();
        return manager != nullptr ? manager->getCurrentHost() : nullptr;
    };

    AssetDB::UnitServices services;
    services.transferHost = [currentHostOf]() -> juce::ChangeBroadcaster* { return currentHostOf(); };
    services.updateUserCabNamesFromHardware = [currentHostOf]
    {
        if (auto* host = currentHostOf())
            host->updateUserCabNamesFromHardware();
    };
    services.getUserCabName = [currentHostOf] (int index)
    {
        auto* host = currentHostOf();
        // User cabinets follow the factory ones: user index 0 is the first entry after them.
        return host != nullptr ? host->getCachedCabName (gQOR_FX_TAVO_NUM_CABS_FACTORY + index) : juce::String();
    };
    services.stopAllMidiTransfers = [currentHostOf]
    {
        if (auto* host = currentHostOf())
        {
            // A cancel ends the job and what is on the wire.
            host->stopAllMidiTransfers();
            if (auto* protocol = host->getMidi())
                protocol->stopAllTransfers();
        }
    };
    AssetDB::setUnitServices (std::move (services));
}

MidiManager::~MidiManager()
{
    // The hosts were given the logger as a raw pointer, so they go first. The framework and the
    // asset layer are then cut off from this object before its members are destroyed.
    releaseHosts();
    // Another logger may have been installed since; that one is left in place.
    if (juce::Logger::getCurrentLogger() == midiLogger.get())
        juce::Logger::setCurrentLogger (nullptr);
    AssetDB::setUnitServices ({});
    clearSingletonInstance();
}

void MidiManager::releaseHosts()
{
    // Relies on the timer ids being consecutive, with reattachTimer the lowest and portWatchTimer
    // the highest.
    for (int id = reattachTimer; id <= portWatchTimer; ++id)
        stopTimer (id);
    if (filter != nullptr)
        filter->setMidi (nullptr);
    // Clients keep the protocol's address (and timers that use it): they let go before the hosts are deleted.
    if (currentHost != nullptr || ! retiredHosts.empty())
        if (auto* clients = QorFxMidiProtocolClients::getInstanceWithoutCreating())
            clients->midiReleased();
    currentHost.reset();
    retiredHosts.clear();
}

bool MidiManager::usesUsbAutoConnect() noexcept
{
    return gQOR_FX_MODEL_NUM == 3 && gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT != 0;
}

void MidiManager::setFilter (QorFxFilter* filterToUse)
{
    filter = filterToUse;
    if (filter != nullptr)
        juce::Logger::setCurrentLogger (midiLogger.get());
    auto* devices = filter != nullptr && filter->getDeviceManager() != nullptr
                        ? &filter->getDeviceManager()->getMidiDevices()
                        : nullptr;
    setDevices (devices);
}

void MidiManager::setDevices (MidiDeviceManager* devices)
{
    // The same device manager given again keeps the host and the version info; just the timers are
    // started anew.
    if (devices != deviceManager)
    {
        // Hosts work on the ports they were made for: other ports need new ones.
        releaseHosts();
        // No protocol version is -1, so the next host request starts the re-attach timer. The port
        // counts of -1 below likewise make the first port watch see a change.
        lastDeviceID = lastModel = lastProtocolVersion = -1;
        versionInfo = { -1, -1, -1, -1 };
        connected = false;
        // The old pointer may lead into a protocol that was just deleted.
        progressSource = &idleProgress;
        midiInputCount = midiOutputCount = -1;
        unitInputName = unitOutputName = {};
        reconnectPending = false;
    }

    deviceManager = devices;
    if (deviceManager == nullptr)
        return;

    // Makes the host now; both arguments are ignored, and the settings decide.
    getQorFxMIDIThreadHostForDevice (-1, -1);
    startTimer (pollTimer, 1);
    if (usesUsbAutoConnect())
        startTimer (portWatchTimer, 1);
    startTimer (restartTimer, restartIntervalMs);
}

iQorFxMidiProtocolHost* MidiManager::getQorFxMIDIThreadHostForDevice (int, int)
{
    // Besides returning the host, this replaces it when the settings no longer match, so a pointer
    // obtained earlier may belong to a retired host after the call. The result is null without a
    // device manager or when the factory makes no host.
    if (deviceManager == nullptr)
        return nullptr;

    const auto id = gQOR_FX_QOR_FX_DEVICE_UID;
    const auto model = gQOR_FX_MODEL_NUM;
    const auto version = protocolVersionOf (model);

    // A host with a negative model number is not tied to a model and passes on device id and
    // version alone. Going from model 2 to 3 turns the version from 1 to 2 and forces a new host.
    const auto fits = currentHost != nullptr && currentHost->getDeviceID() == id
                      && currentHost->getProtocolVersion() == version
                      && (currentHost->getModelNum() < 0 || currentHost->getModelNum() == model);

    if (! fits)
    {
        progressSource = &idleProgress;
        if (filter != nullptr)
            filter->setMidi (nullptr);
        // Polling pauses during the change; reattach or the restart timer starts it again.
        stopTimer (pollTimer);

        // The old host stops talking to the unit now but stays alive until the clients re-attached.
        if (currentHost != nullptr)
        {
            currentHost->shutDown();
            retiredHosts.push_back (std::move (currentHost));
        }

        currentHost = hostFactory (model, *deviceManager, midiLogger.get());
        if (currentHost != nullptr)
        {
            currentHost->setDeviceID (id);
            currentHost->setModelNum (model);
            installProtocolSources (currentHost->getMidi());
        }
    }

    // Restarting a running timer would begin its delay anew, so repeated calls could keep putting
    // reattach off. It works on whichever host is current when it fires.
    if (! isTimerRunning (reattachTimer) && (id != lastDeviceID || version != lastProtocolVersion))
        startTimer (reattachTimer, reattachDelayMs);

    lastDeviceID = id;
    lastModel = model;
    lastProtocolVersion = version;

    if (currentHost == nullptr)
        return nullptr;

    if (auto* protocol = currentHost->getMidi())
        progressSource = protocol->getProgressVariable();
    return currentHost.get();
}

bool MidiManager::initialStatePolled() const
{
    const auto* host = dynamic_cast<const QorFxMidiProtocol2Host*> (currentHost.get());
    // No host, or one of another kind, counts as polled.
    return host == nullptr
           || ! (host->isUpdatingCabNamesFromHardware() && host->isUpdatingGlobalBlockUsedFromHardware());
}

void MidiManager::installProtocolSources (iQorFxMidiProtocol* protocol)
{
    // A second-generation protocol places the grid's first effect when a cabinet is switched off: it reads it from the
    // grid model at that moment.
    if (auto* second = dynamic_cast<QorFxMIDIProtocol2*> (protocol))
        second->setFirstGridCellEffectSource (
            []
            {
                // Without a graph, or without a block at index 0, the effect is 0.
                auto* graph = GridFilterGraph::getInstanceWithoutCreating();
                auto* first = graph != nullptr ? graph->getFilterBlockByIndex (0) : nullptr;
                return first != nullptr ? (int) first->filterId : 0;
            });
}

bool MidiManager::isLiveHost (const iQorFxMidiProtocolHost* host) const noexcept
{
    // Compares addresses and never follows the pointer, so a stale one may be passed. Retired
    // hosts count as live until reattach drops them.
    if (host == nullptr)
        return false;
    if (host == currentHost.get())
        return true;
    for (const auto& retired : retiredHosts)
        if (retired.get() == host)
            return true;
    return false;
}

iQorFxMidiProtocol* MidiManager::getQorFxMidiProtocolForDevice (int deviceID)
{
    if (deviceManager == nullptr)
        return nullptr;
    // The device id has no effect on the choice: the host follows the settings.
    auto* host = getQorFxMIDIThreadHostForDevice (deviceID, gQOR_FX_MODEL_NUM);
    return host != nullptr ? host->getMidi() : nullptr;
}

void MidiManager::reattach()
{
    // Timers repeat, so this one is stopped to run once per change.
    stopTimer (reattachTimer);
    // The filter is without a protocol while the clients switch, and gets the new one after
    // midiChanged has returned.
    if (filter != nullptr)
        filter->setMidi (nullptr);
    if (auto* clients = QorFxMidiProtocolClients::getInstance())
        clients->midiChanged();
    if (filter != nullptr)
        filter->setMidi (currentHost != nullptr ? currentHost->getMidi() : nullptr);

    // The unit's cabinet cache takes its cabinet names from the second-generation host in use.
    if (currentHost != nullptr && currentHost->getProtocolVersion() == 2)
        if (auto* assets = AssetManager::getInstanceWithoutCreating())
            for (auto* db : assets->getAllDatabases())
                if (db != nullptr && db->editMode == AssetDB::UNIT_CAB_CACHE)
                    currentHost->addChangeListener (db);

    // Every client holds the new protocol now: the old ones can go.
    retiredHosts.clear();
    startRegularTimers (pollIntervalMs);
}

void MidiManager::startRegularTimers (int pollMs)
{
    startTimer (pollTimer, pollMs);
    // Ports are checked at half the polling rate: 1000 ms for polls gives 2000 ms here.
    if (usesUsbAutoConnect())
        startTimer (portWatchTimer, 2 * pollMs);
}

void MidiManager::startPolling (int intervalMs)
{
    startRegularTimers (juce::jmax (1, intervalMs));
}

void MidiManager::poll()
{
    const Announcer announce (*this);
    // Counts on with each poll; the remainder by 4 makes successive version requests pass 0, 1, 2,
    // 3 and then 0 again.
    const auto n = modelTest++;
    auto* protocol = getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID);
    if (deviceManager == nullptr || protocol == nullptr)
    {
        progressSource = &idleProgress;
        connected = false;
        setStatus ("Status : Offline");
        return;
    }

    // Kept to tell a new answer from a repeated one, so that the adoption below runs when one of
    // the four values changed and not at each poll.
    const auto previous = versionInfo;
    protocol->getVersionInfo (versionInfo);
    const auto changed = previous.sysexID != versionInfo.sysexID || previous.modelNum != versionInfo.modelNum
                         || previous.versionMajor != versionInfo.versionMajor
                         || previous.versionMinor != versionInfo.versionMinor;
    const auto got = protocol->gotMIDI();

    // A model number of -1 means that no unit has answered. In the text, got takes precedence over
    // changed; changed is true here when, for example, the model number went from 3 to -1 since
    // the last poll.
    if (versionInfo.modelNum == -1)
    {
        progressSource = &idleProgress;
        connected = false;
        stopTimer (transferStatusTimer);
        setStatus (juce::String ("Status : ")
                   + (got       ? "Not Connected : -> Check MIDI I/O"
                      : changed ? "Not Connected : <- Check MIDI I/O"
                                : "Not Connected..."));
        protocol->getVersion (gQOR_FX_SYSEX_ID, n % 4);
        return;
    }

    connected = true;
    progressSource = protocol->getProgressVariable();
    // A unit answers: the models follow it at the clock's full rate (each poll renews the request).
    TimerThread::requestFullRate();

    // A unit answering with another SysEx id counts as connected, but neither its status nor its
    // model and firmware are taken over.
    if (versionInfo.sysexID != gQOR_FX_SYSEX_ID)
    {
        stopTimer (transferStatusTimer);
        return;
    }

    setStatus (protocol->getStatusMessage());
    if (changed)
    {
        // The model the unit reports is the one adopted here, whichever protocol object reported it: a reply that
        // reaches this poll before its protocol's exchange ended must not load the old model's configuration.
        if (filter != nullptr)
        {
            // Comes before the configuration step, which goes by the current model and firmware
            // numbers.
            filter->setFirmwareVersionMajor (versionInfo.versionMajor);
            filter->setFirmwareVersionMinor (versionInfo.versionMinor);
            filter->setModelNum (versionInfo.modelNum);
        }
        // The first reply names the firmware, which picks the profile; a model change needs its configuration. The
        // same unit answering again after its host was replaced loads nothing twice. A failure is logged, not shown
        // modally: this timer would fire again inside the alert's loop.
        if (versionInfo.modelNum != previous.modelNum)
            if (auto* configs = ConfigManager::getInstance();
                configs != nullptr
                && ! configs->isLoadedFor (gQOR_FX_MODEL_NUM, gQOR_FX_FIRMWARE_VERSION_MAJOR,
                                           gQOR_FX_FIRMWARE_VERSION_MINOR))
                configs->loadConfigQuietly (true);
    }
    // Refreshes transfer progress between polls. The interval is at least 1 ms, also when the
    // setting is 0 or negative.
    startTimer (transferStatusTimer, juce::jmax (1, gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS));
}

bool MidiManager::hasMidiIO()
{
    auto* protocol = getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID);
    if (deviceManager == nullptr || protocol == nullptr)
        return false;
    // Both directions must be there; a unit with just its input enabled does not count.
    return deviceManager->getMidiOutput (protocol->getOutputDeviceName()) != nullptr
           && deviceManager->isMidiInputEnabled (protocol->getInputDeviceName());
}

void MidiManager::bindUnitPorts()
{
    // Callers check deviceManager first. Ports that carry the unit's id without its name mark are
    // released before the marked ones are enabled, so the id moves to the marked ports. For
    // example, an input "MIDI 1" assigned to the unit's id is disabled and given id 0.
    auto& backend = deviceManager->getBackend();
    const auto inputs = backend.getInputNames();
    const auto outputs = backend.getOutputNames();

    for (const auto& name : inputs)
        if (! name.containsIgnoreCase (unitPortMark)
            && deviceManager->isMidiInputForDevice (name, gQOR_FX_QOR_FX_DEVICE_UID))
            deviceManager->setMidiInputEnabled (name, false, 0);
    for (const auto& name : outputs)
        if (! name.containsIgnoreCase (unitPortMark)
            && deviceManager->isMidiOutputForDevice (name, gQOR_FX_QOR_FX_DEVICE_UID))
            deviceManager->setMidiOutputEnabled (name, false, 0);

    // Only the unit's own ports change: a foot controller's ports stay as they are.
    for (const auto& name : inputs)
        if (name.containsIgnoreCase (unitPortMark))
            deviceManager->setMidiInputEnabled (name, true, gQOR_FX_QOR_FX_DEVICE_UID);
    for (const auto& name : outputs)
        if (name.containsIgnoreCase (unitPortMark))
            deviceManager->setMidiOutputEnabled (name, true, gQOR_FX_QOR_FX_DEVICE_UID);
}

void MidiManager::checkForQorFxTavoUSB()
{
    // hasMidiIO comes last because it can create a host and needs the device manager; a unit whose
    // ports already work is left alone.
    if (deviceManager == nullptr || gQOR_FX_MODEL_NUM != 3 || gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES == 0
        || gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT == 0 || hasMidiIO())
        return;

    // Recorded so that the port watch does not take the same ports for a change.
    midiInputCount = deviceManager->getBackend().getInputNames().size();
    midiOutputCount = deviceManager->getBackend().getOutputNames().size();
    bindUnitPorts();
    deviceManager->sendChangeMessage();
    if (auto* protocol = getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID))
        protocol->getVersion (-1, -1);
    deviceManager->addChangeListener (this);
}

void MidiManager::watchPorts()
{
    const Announcer announce (*this);
    if (deviceManager == nullptr || ! usesUsbAutoConnect())
        return;

    const auto inputs = deviceManager->getBackend().getInputNames();
    const auto outputs = deviceManager->getBackend().getOutputNames();
    // Names are searched once a count differs, which keeps the usual tick short.
    if (inputs.size() == midiInputCount && outputs.size() == midiOutputCount)
        return;
    midiInputCount = inputs.size();
    midiOutputCount = outputs.size();

    juce::String foundIn, foundOut;
    for (const auto& name : inputs)
        if (name.containsIgnoreCase (unitPortMark))
            foundIn = name;
    for (const auto& name : outputs)
        if (name.containsIgnoreCase (unitPortMark))
            foundOut = name;

    // Input and output must both be present. Unplugging stores empty names, so when the unit
    // returns under its former names they differ from the stored ones and its ports are bound
    // again.
    const auto unitPresent = foundIn.isNotEmpty() && foundOut.isNotEmpty();
    const auto unitChanged = foundIn != unitInputName || foundOut != unitOutputName;
    unitInputName = foundIn;
    unitOutputName = foundOut;

    auto* protocol = getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID);

    if (unitPresent && ! unitChanged && ! reconnectPending)
        return; // another device came or went; the unit's ports are as they were

    if (unitPresent)
    {
        bindUnitPorts();
        reconnectPending = false;
    }
    else
    {
        reconnectPending = true;
        // Marked as disconnected straight away, without waiting for a poll to find out.
        connected = false;
    }

    deviceManager->sendChangeMessage();
    if (protocol != nullptr)
        protocol->getVersion (-1, -1);
    // Starts the intervals afresh, so the next poll comes a full interval after the version
    // request.
    startRegularTimers (pollIntervalMs);
}

void MidiManager::shutDown()
{
    for (int id = reattachTimer; id <= portWatchTimer; ++id)
        stopTimer (id);
    // The hosts are shut down but not deleted, since clients may still hold protocol addresses;
    // releaseHosts deletes them.
    if (currentHost != nullptr)
        currentHost->shutDown();
    for (auto& host : retiredHosts)
        host->shutDown();
}

void MidiManager::timerCallback (int timerId)
{
    // Spans the whole tick, so changes made in the progress branch, which has no announcer of its
    // own, are announced too.
    const Announcer announce (*this);
    switch (timerId)
    {
        case reattachTimer:
            reattach();
            break;
        case pollTimer:
            if (pollingEnabled)
                poll();
            break;
        case restartTimer:
            // A host change stops the poll timer; this starts it again if nothing else has by now.
            // With pollingEnabled off it stays as it is.
            if (pollingEnabled && ! isTimerRunning (pollTimer))
                startRegularTimers (pollIntervalMs);
            break;
        case transferStatusTimer:
            // A negative model number means no unit has answered, and then the text set by poll
            // stays.
            if (versionInfo.modelNum >= 0 && deviceManager != nullptr)
                if (auto* protocol = getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID))
                {
                    const auto status = protocol->getStatusMessage();
                    // Between polls just progress texts are taken: one containing "40%" is shown
                    // at this tick, while others wait for poll.
                    if (status.contains ("%"))
                        setStatus (status);
                }
            break;
        case portWatchTimer:
            watchPorts();
            break;
        default:
            break;
    }
}
