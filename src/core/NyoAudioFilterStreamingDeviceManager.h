#pragma once

// The device manager of the main window: the framework's audio device manager with the editor's MIDI ports beside
// it, and a player that hands every audio block to the central state object. A device of our own kind (the internal
// clock) drives the player through the ...Ext operations instead of a real audio device.
//
// Threads: set-up and the filter on the message thread; the ...Ext block operations on the clock thread, under the
// manager's audio callback lock.

#include "framework/MidiDeviceManager.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>

class NyoAudioFilterStreamingDeviceManager final : public juce::AudioDeviceManager
{
public:
    /** backend opens the MIDI ports (the system's or the loopback); it must outlive the manager. */
    explicit NyoAudioFilterStreamingDeviceManager (MidiPortBackend& backend);
    ~NyoAudioFilterStreamingDeviceManager() override;

    /** Hands the processor to the player; null detaches it. Message thread. */
    void setFilter (juce::AudioProcessor* processor);

    /** The editor's MIDI ports. */
    MidiDeviceManager& getMidiDevices() noexcept { return midiDevices; }

    /** A device of our own kind starts: every callback prepares for its rate, block size and channels, and a change
        is announced. Message thread. */
    void audioDeviceAboutToStartExt (juce::AudioIODevice* device);

    /** One block of a device of our own kind, passed to the callbacks as for a real device. Its thread. */
    void audioDeviceIOCallbackExt (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                   int numSamples);

    /** A device of our own kind stopped. */
    void audioDeviceStoppedExt();

    /** Blocks processed through audioDeviceIOCallbackExt so far. Any thread. */
    int64_t getNumExtBlocks() const noexcept { return extBlocks.load(); }

private:
    MidiDeviceManager midiDevices;
    juce::AudioProcessorPlayer player { false };
    std::atomic<int64_t> extBlocks { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NyoAudioFilterStreamingDeviceManager)
};
