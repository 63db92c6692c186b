#pragma once

// The internal clock "Nyo Clock": a thread that poses as an audio device and hands the device manager a block of
// 2 channels by 512 samples at 48000 Hz about every 10 ms, so the central state object's processing runs without
// any audio hardware. While the unit models have nothing to process (no unit answering, no modifier moving, no
// looper running, no level at the inputs) the clock rests: a block every 100 ms, which keeps an idle editor from
// waking 100 times a second. Whatever gives the models work asks for the full rate (requestFullRate), which holds
// for a while after the last request.
//
// Threads: startExt, stop and the set-up run on the message thread; the blocks are processed on the clock thread.

#include "ManagerSingleton.h"
#include "iResourceManager.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <optional>

class NyoAudioFilterStreamingDeviceManager;

class TimerThread final : public juce::Thread, public juce::AudioIODevice, public iResourceManager
{
public:
    QE_DECLARE_SINGLETON (TimerThread)

    TimerThread();
    ~TimerThread() override;

    /** Makes the clock the running device of manager and starts the thread (a running thread keeps running). The
        manager closes its real audio device; the user's choice stays in its saved state and is remembered here, so
        leaving the clock can return to it. Message thread. */
    void startExt (NyoAudioFilterStreamingDeviceManager* manager);

    /** Stops the clock and reopens the audio set-up that was in use before the clock took over (nothing when none
        named a device). Message thread. */
    void returnToUserAudioDevice();

    /** The audio set-up in use before the last startExt, when it named a device. */
    std::optional<juce::AudioDeviceManager::AudioDeviceSetup> getUserAudioSetup() const { return userSetup; }

    /** The manager is about to be deleted: a clock that drives it stops and forgets it. Message thread. */
    void deviceManagerGoing (NyoAudioFilterStreamingDeviceManager* manager);

    void run() override;

    /** The models have something to process: blocks come every periodMs for at least fullRateHoldMs from now; a
        resting clock hands over its next block at once. Any thread, also with no clock made. */
    static void requestFullRate() noexcept;
    /** Lets a request for the full rate run out at once, as at a fresh start. Any thread. */
    static void resetFullRateRequest() noexcept { fullRateUntilMs = juce::Time::getMillisecondCounter(); }
    /** Whether a request for the full rate still holds. Any thread. */
    static bool isFullRateRequested() noexcept;
    /** The wait after the block the clock handed over last: periodMs or restingPeriodMs. */
    int getCurrentPeriodMs() const noexcept { return currentPeriodMs.load(); }

    // iResourceManager
    juce::String getName() const override { return "TimerThread"; }

    // AudioIODevice
    juce::StringArray getOutputChannelNames() override { return channelNames(); }
    juce::StringArray getInputChannelNames() override { return channelNames(); }
    juce::Array<double> getAvailableSampleRates() override { return { sampleRate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { blockSize }; }
    int getDefaultBufferSize() override { return blockSize; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override;
    bool isOpen() override { return isThreadRunning(); }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return isThreadRunning(); }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return bitDepth; }
    juce::BigInteger getActiveOutputChannels() const override { return activeChannels(); }
    juce::BigInteger getActiveInputChannels() const override { return activeChannels(); }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    static constexpr int blockSize = 512;
    static constexpr int numChannels = 2;
    static constexpr int bitDepth = 24;
    static constexpr double sampleRate = 48000.0;
    static constexpr int periodMs = 10;
    static constexpr int restingPeriodMs = 100;
    static constexpr int fullRateHoldMs = 3000;
    // A thread the framework gives up waiting for is killed, which ends the whole program: the wait is long enough
    // for a thread that looks for the request to stop on a machine loaded many times over its cores.
    static constexpr int stopTimeoutMs = 10000;

private:
    static juce::StringArray channelNames() { return { "clock left", "clock right" }; }
    static juce::BigInteger activeChannels()
    {
        juce::BigInteger channels;
        channels.setRange (0, numChannels, true);
        return channels;
    }

    juce::AudioBuffer<float> inputBuffers { numChannels, blockSize };
    juce::AudioBuffer<float> outputBuffers { numChannels, blockSize };
    std::atomic<NyoAudioFilterStreamingDeviceManager*> deviceManager { nullptr };
    std::atomic<int> currentPeriodMs { periodMs };
    std::atomic<bool> resting { false };
    static std::atomic<juce::uint32> fullRateUntilMs; // the millisecond counter up to which the full rate holds
    std::optional<juce::AudioDeviceManager::AudioDeviceSetup> userSetup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimerThread)
};
