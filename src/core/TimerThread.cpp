/*
 * Drives the audio processing from a thread when no audio device does, posing as an audio device
 * itself. Starting it closes the user's device, and each pass of the thread then hands the manager
 * one block and waits. The wait is short while a full-rate request is fresh and longer otherwise.
 * Stopping ends the thread before the manager is told, and the user's set-up is kept for going
 * back.
 */
#include "TimerThread.h"

#include "NyoAudioFilterStreamingDeviceManager.h"

QE_IMPLEMENT_SINGLETON (TimerThread)

std::atomic<juce::uint32> TimerThread::fullRateUntilMs { 0 };

void TimerThread::requestFullRate() noexcept
{
    fullRateUntilMs = juce::Time::getMillisecondCounter() + (juce::uint32) fullRateHoldMs;
    // The exchange lets only the first request during a rest wake the thread; later ones just
    // extend the deadline.
    if (auto* clock = getInstanceWithoutCreating(); clock != nullptr && clock->resting.exchange (false))
        clock->notify();
}

bool TimerThread::isFullRateRequested() noexcept
{
    // The counter wraps after 49 days: compared as a signed difference.
    return (juce::int32) (fullRateUntilMs.load() - juce::Time::getMillisecondCounter()) > 0;
}

TimerThread::TimerThread()
  : juce::Thread ("Nyo Clock"),
    juce::AudioIODevice ("Nyo Internal Clock", "Internal Clock")
{
    inputBuffers.clear();
    outputBuffers.clear();
}

TimerThread::~TimerThread()
{
    stopThread (stopTimeoutMs);
    clearSingletonInstance();
}

void TimerThread::startExt (NyoAudioFilterStreamingDeviceManager* manager)
{
    if (manager == nullptr)
        return;

    deviceManager = manager;

    // The set-up in use is the user's choice while no clock runs; keep it so leaving the clock can go back to it.
    auto setup = manager->getAudioDeviceSetup();
    // A restart while the clock already replaced the device finds none open and leaves the kept
    // set-up alone.
    if (manager->getCurrentAudioDevice() != nullptr
        && (setup.outputDeviceName.isNotEmpty() || setup.inputDeviceName.isNotEmpty()))
        userSetup = setup;

    setup.outputDeviceName = {};
    setup.inputDeviceName = {};
    setup.useDefaultInputChannels = true;
    setup.useDefaultOutputChannels = true;
    // Not marked as the user's choice: the saved state keeps naming the device the user picked.
    manager->setAudioDeviceSetup (setup, false);

    manager->audioDeviceAboutToStartExt (this);
    startThread (juce::Thread::Priority::low); // below the message and MIDI threads;
}

void TimerThread::returnToUserAudioDevice()
{
    auto* manager = deviceManager.load();
    // The clock stops first, so that it and the reopened device never both drive the manager.
    stop();

    if (manager != nullptr && userSetup.has_value())
        manager->setAudioDeviceSetup (*userSetup, true);
}

void TimerThread::deviceManagerGoing (NyoAudioFilterStreamingDeviceManager* manager)
{
    if (manager == nullptr || deviceManager.load() != manager)
        return;

    // Must precede clearing the pointer, through which stop() notifies the manager.
    stop();
    deviceManager = nullptr;
    userSetup.reset();
}

void TimerThread::run()
{
    while (! threadShouldExit())
    {
        if (auto* manager = deviceManager.load())
            manager->audioDeviceIOCallbackExt (inputBuffers.getArrayOfReadPointers(), numChannels,
                                               outputBuffers.getArrayOfWritePointers(), numChannels, blockSize);
        const auto full = isFullRateRequested();
        currentPeriodMs = full ? periodMs : restingPeriodMs;
        resting = ! full;
        wait (currentPeriodMs.load());
    }
}

void TimerThread::close()
{
    stop();
    stopThread (stopTimeoutMs);
}

void TimerThread::start (juce::AudioIODeviceCallback*)
{
    startExt (deviceManager.load());
}

void TimerThread::stop()
{
    // Makes a repeated stop harmless: the manager hears of it once per run.
    if (! isThreadRunning())
        return;

    signalThreadShouldExit();
    notify();
    stopThread (stopTimeoutMs);

    if (auto* manager = deviceManager.load())
        manager->audioDeviceStoppedExt();
}
