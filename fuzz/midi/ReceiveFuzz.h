#pragma once

// The receive path of a unit protocol on bytes from the unit: the input after its first byte is cut into messages at
// every F7 and each is delivered as the MIDI input thread would; bit 0 of the first byte chooses whether each part
// also goes through the partial-message path first (progress of long messages, cabinet names).

#include "core/SettingsKeys.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiDeviceManager.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

template <typename Protocol>
int fuzzReceivePath (const uint8_t* data, size_t size, int modelNumber)
{
    if (size == 0)
        return 0;

    struct MessageManagerScope
    {
        MessageManagerScope() { juce::MessageManager::getInstance(); }
        ~MessageManagerScope()
        {
            juce::DeletedAtShutdown::deleteAll();
            juce::MessageManager::deleteInstance();
        }
    } scope;

    gQOR_FX_QOR_FX_DEVICE_UID = 1;
    gQOR_FX_MODEL_NUM = modelNumber;
    gQOR_FX_SYSEX_ID = gQOR_FX_DEFAULT_SYSEX_ID;
    gQOR_FX_MIDI_USB_DIRECT_CONNECT = (data[0] & 1) != 0 ? 1 : 0;

    LoopbackMidiPortBackend backend;
    backend.addDevice ("Unit");
    MidiDeviceManager manager (backend);
    manager.setMidiInputEnabled ("Unit", true, 1);
    {
        Protocol protocol (manager, nullptr);
        protocol.setOwner (nullptr);

        size_t start = 1;
        for (size_t i = 1; i < size; ++i)
        {
            const bool end = data[i] == 0xF7 || i + 1 == size;
            if (! end)
                continue;
            const auto length = (int) (i + 1 - start);
            if (gQOR_FX_MIDI_USB_DIRECT_CONNECT != 0)
                protocol.handlePartialSysexMessage (nullptr, data + start, juce::jmax (1, length - 1), 0.0);
            protocol.handleIncomingMidiMessage (nullptr, juce::MidiMessage (data + start, length, 0.0));
            start = i + 1;
        }
        protocol.shutDown();
    }
    return 0;
}
