/*
 * Feeds one player from two sides: the audio device, through the registered callback, and an
 * outside clock, through the Ext methods. Those take the device manager's callback lock, so blocks
 * from both sides cannot run in the player at once.
 */
#include "NyoAudioFilterStreamingDeviceManager.h"

#include "TimerThread.h"

NyoAudioFilterStreamingDeviceManager::NyoAudioFilterStreamingDeviceManager (MidiPortBackend& backend)
  : midiDevices (backend)
{
    addAudioCallback (&player);
}

NyoAudioFilterStreamingDeviceManager::~NyoAudioFilterStreamingDeviceManager()
{
    // A clock still driving this manager would call into it after it is gone.
    if (auto* clock = TimerThread::getInstanceWithoutCreating())
        clock->deviceManagerGoing (this);

    // The processor is detached first, so blocks the device still delivers before it closes no
    // longer reach it.
    player.setProcessor (nullptr);
    removeAudioCallback (&player);
    closeAudioDevice();
}

void NyoAudioFilterStreamingDeviceManager::setFilter (juce::AudioProcessor* processor)
{
    player.setProcessor (processor);
}

void NyoAudioFilterStreamingDeviceManager::audioDeviceAboutToStartExt (juce::AudioIODevice* device)
{
    {
        const juce::ScopedLock sl (getAudioCallbackLock());
        player.audioDeviceAboutToStart (device);
    }
    // Sent after the lock is released, so posting the message does not hold up an audio block.
    sendChangeMessage();
}

void NyoAudioFilterStreamingDeviceManager::audioDeviceIOCallbackExt (const float* const* inputs, int numInputs,
                                                                     float* const* outputs, int numOutputs,
                                                                     int numSamples)
{
    const juce::ScopedLock sl (getAudioCallbackLock());
    player.audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, {});
    // Counts clock-driven blocks only; the device calls the player directly.
    ++extBlocks;
}

void NyoAudioFilterStreamingDeviceManager::audioDeviceStoppedExt()
{
    const juce::ScopedLock sl (getAudioCallbackLock());
    player.audioDeviceStopped();
}
