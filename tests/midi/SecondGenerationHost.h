#pragma once

// A second-generation transfer host on loopback ports with the virtual unit at the far end, and the unit's caches in
// a scratch workspace; the test program's settings guard puts back the settings the host reads.

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/TestWorkspace.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiDeviceManager.h"
#include "midi/QorFxMidiProtocol2Host.h"
#include "support/MessageLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/VirtualUnit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace SecondGenerationHost
{
inline const juce::String portName = "QOR-FX TAVO MIDI 1";

/** How long the protocol waits for a reply. A reply crosses three threads (the paced sender, the virtual unit and
    the loopback's delivery thread) before it stops the protocol's timer; on a loaded machine that can take longer
    than a short deadline, and a live unit's reply taken for a lost one changes what a test sees. So the deadline
    is far longer than any such delay, and only a reply that never comes times out. */
constexpr int replyTimeoutMs = 3000;

/** The deadline for tests whose unit drops replies on purpose: short, so that each silence ends soon. */
constexpr int silentUnitReplyTimeoutMs = 150;

/** The settings of a second-generation unit on the first port, and a scratch workspace whose "data" folder is the
    data home (XDG_DATA_HOME) that the asset manager's default databases load from while this lives. */
struct UnitDataHome
{
    UnitDataHome()
    {
        gQOR_FX_MODEL_NUM = 3;
        gQOR_FX_SYSEX_ID = gQOR_FX_DEFAULT_SYSEX_ID;
        gQOR_FX_MIDI_RESPONSE_TIMEOUT = 150;
        gQOR_FX_QOR_FX_DEVICE_UID = 1;
        gQOR_FX_MIDI_BUFFER_DELAY = 1;
        gQOR_FX_MIDI_POLLING_ENABLED_CPU = 0;
        setenv ("XDG_DATA_HOME", workspace.root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        AssetManager::getInstance()->reloadDefaultDBs (true);
    }

    ~UnitDataHome()
    {
        AssetManager::getInstance()->reloadDefaultDBs (true);
        if (savedDataHome.isEmpty())
            unsetenv ("XDG_DATA_HOME");
        else
            setenv ("XDG_DATA_HOME", savedDataHome.toRawUTF8(), 1);
    }

    TestWorkspace workspace;
    juce::String savedDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
};

struct Fixture : testing::Test
{
    UnitDataHome dataHome;
    TestWorkspace& workspace = dataHome.workspace;
    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& device = backend.addDevice (portName);
    VirtualUnit unit { device };
    MidiDeviceManager ports { backend };
    std::unique_ptr<QorFxMidiProtocol2Host> host;
    ScriptedDialogsScope dialogs;

    void SetUp() override
    {
        gQOR_FX_MIDI_RESPONSE_TIMEOUT = replyTimeoutMs;
        gQOR_FX_FIRMWARE_VERSION_MAJOR = 5;
        gQOR_FX_FIRMWARE_VERSION_MINOR = 0;
        ports.setMidiInputEnabled (portName, true, 1);
        ports.setMidiOutputEnabled (portName, true, 1);
        host = std::make_unique<QorFxMidiProtocol2Host> (ports, nullptr);
        hostMade();
        MessageLoop::runPosted();
    }

    /** Called as soon as the host exists, before any message of it is handled. */
    virtual void hostMade() {}

    void TearDown() override
    {
        host.reset();
        MessageLoop::runPosted();
    }
};
} // namespace SecondGenerationHost
