/*
 * Drives the profiler's progress window against a virtual unit on loopback MIDI ports, with a
 * script answering the dialogs. The fixture chains unit, port manager, protocol and profiler, and
 * each fixture test calls ProfilerProgress::run after queuing its answers. The requests that
 * reached the unit then show how far the run got. The last test needs none of this and checks the
 * status text alone.
 */
#include "controlunit/ProfilerProgress.h"

#include "AssetManager/database/AssetUtilities.h"
#include "core/EngineConstants.h"
#include "core/ParameterProfiler2.h"
#include "core/SettingsKeys.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiDeviceManager.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "support/MessageLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/VirtualUnit.h"

#include <gtest/gtest.h>

namespace
{
const juce::String portName = "QOR-FX TAVO MIDI 1";

/** A second-generation unit on loopback ports and a profiler on its protocol, with the profiler's own pauses. */
struct ProfilerProgressFixture : testing::Test
{
    // The order of these members matters: device refers into backend, and unit and ports are built
    // on it, so backend has to be constructed before them and destroyed after them.
    ScriptedDialogsScope scope;
    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& device = backend.addDevice (portName);
    VirtualUnit unit { device };
    MidiDeviceManager ports { backend };
    std::unique_ptr<QorFxMIDIProtocol2> protocol;
    std::unique_ptr<ParameterProfiler2> profiler;

    void SetUp() override
    {
        gQOR_FX_MODEL_NUM = 3;
        gQOR_FX_QOR_FX_DEVICE_UID = 1;
        gQOR_FX_SYSEX_ID = 0x7D0000;
        unit.setPresetImage (383, AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::PRESET2, 383, "Base"));
        ports.setMidiInputEnabled (portName, true, 1);
        ports.setMidiOutputEnabled (portName, true, 1);
        protocol = std::make_unique<QorFxMIDIProtocol2> (ports, nullptr);
        protocol->setOwner (nullptr);
        profiler = std::make_unique<ParameterProfiler2> (protocol.get());
    }

    // The profiler holds a raw pointer to the protocol, so it goes first. Messages posted during
    // the shutdown run before the last check, which fails a test that queued an answer no dialog
    // asked for.
    void TearDown() override
    {
        profiler.reset();
        protocol->shutDown();
        protocol.reset();
        MessageLoop::runPosted();
        EXPECT_FALSE (scope.dialogs.hasUnusedAnswers());
    }

    // Counts the requests that begin with the SysEx status byte 0xF0, so a program change does not
    // count. The test for empty comes first because request[0] needs at least one byte.
    int sysexRequests() const
    {
        int count = 0;
        for (const auto& request : unit.getRequests())
            count += ! request.empty() && request[0] == 0xF0 ? 1 : 0;
        return count;
    }
};
} // namespace

TEST_F (ProfilerProgressFixture, WindowIsLiveWhileTheRunWaitsOnItsTimers)
{
    scope.dialogs.answer (1); // "Run Profiler"
    scope.dialogs.answerProgress (
        [this] (ProgressPanel& panel)
        {
            EXPECT_EQ (panel.getRequest().title, juce::String ("Qor-Fx Profiler..."));
            EXPECT_EQ (panel.getCancelButton().getButtonText(), "Abort");
            // The window is up while the run waits before asking for its base preset: the program change has gone
            // out, the request not yet; the message thread never slept between the two.
            EXPECT_TRUE (MessageLoop::runUntil ([this] { return unit.getProgramNumber() == 383; }));
            EXPECT_EQ (sysexRequests(), 0);
            EXPECT_TRUE (profiler->isRunning());
            EXPECT_TRUE (MessageLoop::runUntil ([this] { return sysexRequests() > 0; }))
                << "the pause ends on a timer while the window runs";

            // triggerClick only posts the click, so the message loop has to run before the panel
            // can end.
            panel.getCancelButton().triggerClick();
            EXPECT_TRUE (MessageLoop::runUntil ([&panel] { return panel.hasEnded(); }));
            return false;
        });

    EXPECT_EQ (ProfilerProgress::run (*profiler, nullptr), ProfilerProgress::Outcome::stopped);
    EXPECT_FALSE (profiler->isRunning());
    EXPECT_EQ (profiler->getState(), ParameterProfilerBase::State::cancelled);
    EXPECT_EQ (gQOR_FX_PROFILING_NOW.load(), 0);
}

TEST_F (ProfilerProgressFixture, DecliningSendsNothingAndShowsNoWindow)
{
    scope.dialogs.answer (0);
    EXPECT_EQ (ProfilerProgress::run (*profiler, nullptr), ProfilerProgress::Outcome::declined);
    // Running the loop for a while gives a late timer or posted message its chance to send, so an
    // empty list means more than a check made too early.
    MessageLoop::runFor (50);
    EXPECT_TRUE (unit.getRequests().empty());
    EXPECT_EQ (scope.dialogs.getShown().size(), 1u);
}

TEST (ProfilerProgress, StatusTellsTheStartTheRunAndTheEnd)
{
    EXPECT_EQ (ProfilerProgress::statusText (0.0, 0.0), "Running Profiler...");
    EXPECT_EQ (ProfilerProgress::statusText (2500.0, 0.4), juce::String (ProfilerProgress::runningText));
    EXPECT_EQ (ProfilerProgress::statusText (2500.0, 1.0), "Done!");
}
