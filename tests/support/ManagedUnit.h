#pragma once

// The editor's MIDI manager connected through loopback ports to a second-generation virtual unit, as the running
// editor finds its unit: code that asks MidiManager for the unit's host or protocol gets the real ones. Settings the
// connection changes are put back at the end; the manager is left without devices.

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/TestWorkspace.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiDeviceManager.h"
#include "midi/MidiManager.h"
#include "midi/QorFxMidiProtocol2Host.h"
#include "midi/QorFxMidiProtocolHost.h"
#include "midi/SecondGenerationHost.h"
#include "support/MessageLoop.h"
#include "support/VirtualUnit.h"

#include <cstdlib>

struct ManagedUnit
{
    inline static const juce::String portName = SecondGenerationHost::portName;

    int autoConnect = gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT;
    SecondGenerationHost::UnitDataHome dataHome;
    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& device = backend.addDevice (portName);
    VirtualUnit unit { device };
    MidiDeviceManager ports { backend };
    MidiManager* midi = MidiManager::getInstance();

    ManagedUnit()
    {
        gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT = 0;
        midi->pollingEnabled = false;
        ports.setMidiInputEnabled (portName, true, 1);
        ports.setMidiOutputEnabled (portName, true, 1);
        midi->setHostFactory ({}); // the hosts of the model's generation
        midi->setDevices (&ports);
        MessageLoop::runUntil ([this] { return ! midi->isReattachPending(); }); // the clients take the new host
        MessageLoop::runPosted();
    }

    ~ManagedUnit()
    {
        disconnect();
        gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT = autoConnect;
    }

    /** The editor loses its unit: the manager has no ports and no host. */
    void disconnect()
    {
        midi->shutDown();
        midi->setDevices (nullptr);
        MessageLoop::runPosted();
    }

    /** The requests of one SysEx function the unit has received, in order. */
    std::vector<std::vector<uint8_t>> requestsOf (int function) const
    {
        std::vector<std::vector<uint8_t>> found;
        for (const auto& request : unit.getRequests())
            if (request.size() > 6 && request[5] == function)
                found.push_back (request);
        return found;
    }
};
