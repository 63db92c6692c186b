#include "AssetManager/database/AssetUtilities.h"
#include "core/SettingsKeys.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "support/ExitCleanup.h"

#include <benchmark/benchmark.h>

namespace
{
/** The editor's side of a loopback unit: ports bound to the unit's device id and a protocol on them. */
struct LoopbackRig
{
    /** Timers need a message manager; it goes with the other managers when the program ends. */
    struct MessageManagerScope
    {
        MessageManagerScope() { juce::MessageManager::getInstance(); }
    } messageManagerScope;
    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& device = backend.addDevice ("Unit");
    MidiDeviceManager manager { backend };
    std::unique_ptr<QorFxMIDIProtocol2> protocol;
    std::atomic<int> packets { 0 };

    LoopbackRig()
    {
        gQOR_FX_MIDI_LOG_ENABLED = 0;
        gQOR_FX_QOR_FX_DEVICE_UID = 1;
        manager.setMidiInputEnabled ("Unit", true, 1);
        manager.setMidiOutputEnabled ("Unit", true, 1);
        device.setPacketHandler ([this] (const uint8_t*, int) { ++packets; });
        protocol = std::make_unique<QorFxMIDIProtocol2> (manager, nullptr);
        protocol->setOwner (nullptr);
        AssetUtilities::getInstance(); // the preset images are made with it
        static const bool cleanupRegistered = (ExitCleanup::deleteManagersAtExit(), true);
        juce::ignoreUnused (cleanupRegistered);
    }

    ~LoopbackRig()
    {
        protocol->shutDown();
        protocol.reset();
    }
};

std::vector<uint8_t> presetImage()
{
    std::vector<int> words (AssetUtilities::presetWords2, 0);
    words[0] = 1;
    for (int i = 2; i < 33; ++i)
        words[(size_t) i] = 'A' + i % 26;
    words[130] = 0;
    return AssetUtilities::getInstance()->createSysex2FromPresetData (words, 5, false);
}
} // namespace

/** Encoding one parameter change and handing it to the loopback output. */
static void BM_ParameterChangeIntoLoopback (benchmark::State& state)
{
    LoopbackRig rig;
    int value = 0;
    for (auto _ : state)
    {
        rig.protocol->setParameter (110, 3, value++ & 0xFFFF, true);
        if ((value & 0x3FFF) == 0)
        {
            state.PauseTiming();
            rig.device.clearPackets();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_ParameterChangeIntoLoopback);

/** Uploading one 6487-byte preset with no pause between messages: the cost beyond the pacing. */
static void BM_PresetUploadWithoutPacing (benchmark::State& state)
{
    const auto savedDelay = gQOR_FX_MIDI_BUFFER_DELAY;
    gQOR_FX_MIDI_BUFFER_DELAY = 0;
    LoopbackRig rig;
    const auto image = presetImage();

    for (auto _ : state)
    {
        const int target = rig.packets + 34;
        rig.protocol->storePreset (6, image.data(), (int) image.size(), true);
        while (rig.packets < target)
            std::this_thread::yield();
        state.PauseTiming();
        rig.device.clearPackets();
        state.ResumeTiming();
    }
    state.SetBytesProcessed (state.iterations() * (int64_t) image.size());
    gQOR_FX_MIDI_BUFFER_DELAY = savedDelay;
}
BENCHMARK (BM_PresetUploadWithoutPacing)->UseRealTime();

/** Receiving one 6487-byte preset dump: checks, copies, image checksum and decoding into the dump buffers. */
static void BM_PresetDumpReceive (benchmark::State& state)
{
    LoopbackRig rig;
    const auto image = presetImage();
    std::vector<juce::MidiMessage> messages;
    for (size_t start = 0, i = 0; i < image.size(); ++i)
    {
        if (image[i] == 0xF7)
        {
            messages.emplace_back (image.data() + start, (int) (i + 1 - start));
            start = i + 1;
        }
    }

    for (auto _ : state)
        for (const auto& message : messages)
            rig.protocol->handleIncomingMidiMessage (nullptr, message);

    state.SetBytesProcessed (state.iterations() * (int64_t) image.size());
}
BENCHMARK (BM_PresetDumpReceive);
