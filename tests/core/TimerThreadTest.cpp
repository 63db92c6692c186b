/*
 * Runs the internal clock, TimerThread, as the source of audio blocks while no audio device is
 * open. The fixture hangs a counting processor on a device manager; tests that need blocks hand
 * that manager to startExt and pump the message loop until the processor's counters have moved far
 * enough. The clock comes from getInstance and outlives a single test, so the fixture's destructor
 * stops it before the processor goes away.
 */
#include "core/TimerThread.h"
#include "core/NyoAudioFilterStreamingDeviceManager.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
/** Counts the blocks it is handed and remembers their shape. */
class CountingProcessor final : public juce::AudioProcessor
{
public:
    CountingProcessor() { setPlayConfigDetails (2, 2, 48000.0, 512); }

    const juce::String getName() const override { return "counting"; }
    void prepareToPlay (double rate, int block) override
    {
        preparedRate = rate;
        preparedBlock = block;
        ++prepares;
    }
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        lastSamples = buffer.getNumSamples();
        lastChannels = buffer.getNumChannels();
        // A silent channel gives the range 0..0, which equals the default Range. A constant 0.5
        // gives 0.5..0.5, which is empty too but still differs, so it counts as sound. The flag is
        // never cleared: one bad block marks the whole test.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            if (buffer.findMinMax (ch, 0, buffer.getNumSamples()) != juce::Range<float>())
                nonZeroInput = true;
        // Counted last, so a test that sees the new count also sees the sizes stored for that
        // block.
        ++blocks;
    }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    std::atomic<int> blocks { 0 }, prepares { 0 }, lastSamples { 0 }, lastChannels { 0 };
    std::atomic<bool> nonZeroInput { false };
    // Not atomic, unlike the counters: read these only after a wait on blocks has succeeded.
    double preparedRate = 0.0;
    int preparedBlock = 0;
};

struct ClockFixture : public ::testing::Test
{
    ClockFixture() { devices.setFilter (&processor); }
    // The clock stops first, so no block is under way when the filter is detached. Detaching must
    // happen here because members die in reverse order: the processor goes before the manager that
    // points to it.
    ~ClockFixture() override
    {
        TimerThread::getInstance()->stop();
        devices.setFilter (nullptr);
    }

    // Declared before the manager, which is constructed with it and must be destroyed first.
    LoopbackMidiPortBackend backend;
    NyoAudioFilterStreamingDeviceManager devices { backend };
    CountingProcessor processor;
};
} // namespace

TEST_F (ClockFixture, DeliversZeroBlocksOfTwoChannelsBy512WithoutAnyAudioDevice)
{
    auto* clock = TimerThread::getInstance();
    ASSERT_NE (clock, nullptr);
    clock->startExt (&devices);

    // An assertion, not an expectation: without blocks the checks below would only compare initial
    // zeros.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return processor.blocks.load() >= 5; }));
    EXPECT_EQ (processor.lastSamples.load(), 512);
    EXPECT_EQ (processor.lastChannels.load(), 2);
    EXPECT_FALSE (processor.nonZeroInput.load());
    EXPECT_EQ (processor.preparedRate, 48000.0);
    EXPECT_EQ (processor.preparedBlock, 512);
    EXPECT_EQ (devices.getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE (clock->isPlaying());
}

TEST_F (ClockFixture, StartingTwiceKeepsOneThreadAndAnnouncesTheClockTwice)
{
    auto* clock = TimerThread::getInstance();
    clock->startExt (&devices);
    clock->startExt (&devices);
    // Read with no wait in between, so each startExt must have prepared the processor by the time
    // it returns.
    EXPECT_EQ (processor.prepares.load(), 2);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return processor.blocks.load() >= 2; }));
}

TEST_F (ClockFixture, StopEndsTheBlocksAndAStartResumesThem)
{
    auto* clock = TimerThread::getInstance();
    clock->startExt (&devices);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return processor.blocks.load() >= 2; }));

    clock->stop();
    EXPECT_FALSE (clock->isPlaying());
    // Taken right after stop returns; the exact comparison below holds only if stop leaves no
    // block still running.
    const auto stoppedAt = processor.blocks.load();
    MessageLoop::runFor (50);
    EXPECT_EQ (processor.blocks.load(), stoppedAt);

    clock->stop(); // a stopped clock stops at once
    clock->startExt (&devices);
    // The counter carries on across the stop: with 2 blocks at the stop, this waits for 4.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return processor.blocks.load() >= stoppedAt + 2; }));
}

TEST_F (ClockFixture, AnswersAsAnAudioDeviceOfItsOwnKind)
{
    auto* clock = TimerThread::getInstance();
    // The two getName calls below differ by static type: the base reference yields the device's
    // name, the TimerThread pointer its own.
    juce::AudioIODevice& device = *clock;
    EXPECT_EQ (device.getName(), "Nyo Internal Clock");
    EXPECT_EQ (device.getTypeName(), "Internal Clock");
    EXPECT_EQ (clock->getName(), "TimerThread");
    EXPECT_EQ (clock->getThreadName(), "Nyo Clock");
    EXPECT_EQ (device.getOutputChannelNames(), juce::StringArray ("clock left", "clock right"));
    EXPECT_EQ (device.getAvailableSampleRates(), juce::Array<double> { 48000.0 });
    EXPECT_EQ (device.getAvailableBufferSizes(), juce::Array<int> { 512 });
    EXPECT_EQ (device.getCurrentBitDepth(), 24);
    // Bits 0 and 1 set, 1 + 2 = 3: two active channels.
    EXPECT_EQ (device.getActiveInputChannels().toInteger(), 3);
    // An empty string means no error, even for a rate and block size the clock does not list; open
    // also leaves the device reported as not open.
    EXPECT_TRUE (device.open ({}, {}, 44100.0, 64).isEmpty());
    EXPECT_FALSE (device.isOpen());
}

TEST_F (ClockFixture, TheSavedStateKeepsTheUsersAudioDeviceChoice)
{
    juce::XmlElement saved ("DEVICESETUP");
    saved.setAttribute ("audioOutputDeviceName", "Studio Interface");
    saved.setAttribute ("audioInputDeviceName", "Studio Interface");
    devices.initialise (0, 0, &saved, false);

    TimerThread::getInstance()->startExt (&devices);

    // The state is read after the clock has started, so a start that replaced the saved device
    // names would show here.
    const auto state = devices.createStateXml();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("audioOutputDeviceName"), "Studio Interface");
    EXPECT_EQ (devices.getCurrentAudioDevice(), nullptr);
}

TEST_F (ClockFixture, RestsWhileNothingAsksForTheFullRateAndComesBackWhenAsked)
{
    auto* clock = TimerThread::getInstance();
    clock->startExt (&devices);

    // Nothing here asks: once an earlier request has run out, the blocks come at the resting period.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return clock->getCurrentPeriodMs() == TimerThread::restingPeriodMs; }));
    EXPECT_FALSE (TimerThread::isFullRateRequested());

    // Taken before the request, so the wait below needs a further block as well as the short
    // period.
    const auto before = processor.blocks.load();
    TimerThread::requestFullRate();
    EXPECT_TRUE (TimerThread::isFullRateRequested());
    ASSERT_TRUE (MessageLoop::runUntil (
        [&] { return processor.blocks.load() > before && clock->getCurrentPeriodMs() == TimerThread::periodMs; }));
}
