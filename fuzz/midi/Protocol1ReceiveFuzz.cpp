// The first-generation receive path on bytes from the unit: the input is cut into messages at every F7 and each is
// delivered as the MIDI input thread would; the first byte chooses whether each part also goes through the
// partial-message progress report first.

#include "core/SettingsKeys.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "midi/QorFxMIDIProtocol.h"

#include <cstddef>
#include <cstdint>

namespace
{
struct MessageManagerScope
{
    MessageManagerScope() { juce::MessageManager::getInstance(); }
    ~MessageManagerScope()
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    MessageManagerScope scope;
    gQOR_FX_QOR_FX_DEVICE_UID = 1;
    gQOR_FX_MODEL_NUM = 1;
    gQOR_FX_SYSEX_ID = gQOR_FX_DEFAULT_SYSEX_ID;
    gQOR_FX_MIDI_USB_DIRECT_CONNECT = (data[0] & 1) != 0 ? 1 : 0;

    LoopbackMidiPortBackend backend;
    backend.addDevice ("Unit");
    MidiDeviceManager manager (backend);
    manager.setMidiInputEnabled ("Unit", true, 1);
    {
        QorFxMIDIProtocol protocol (manager, nullptr);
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
