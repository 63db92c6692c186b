#pragma once

// What the control strip's tests share: a librarian in a scratch workspace with a clock that moves only when told
// (from the preset tests' fixture), a fixture skin whose "ControlUnitSkin" lists the strip's widgets, the panel with
// its strip, and a unit protocol that records what the strip sends. With a virtual unit the connection manager
// hands out a real second-generation protocol on loopback ports instead.

#include "controlunit/ControlComponent.h"
#include "controlunit/ControlLayoutManager.h"
#include "core/QorFxFilter.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiDeviceManager.h"
#include "presets/PresetTestSupport.h"
#include "skins/SkinManager.h"
#include "support/VirtualUnit.h"

#include <string>
#include <vector>

namespace ControlTestSupport
{
/** A protocol that records the strip's requests as text ("set 141 32 120", "get 141 32", "cc 15 127") and answers
    parameter replies when told. */
struct StripUnit final : NullProtocol
{
    void setParameter (int effect, int parameter, int value, bool) override;
    void getParameter (int effect, int parameter, int) override;
    void sendControllerMessage (int controller, int value) override;
    void* getCallbackLockOwner() override { return busy ? this : nullptr; }
    bool isDownloadingDump() override { return false; }
    int getMessageType() override { return messageType; }
    void getParamInfo (PARAMETERINFO& info) override { info = reply; }

    /** Delivers a parameter reply (message type 2) at once, as the protocol's change message would. */
    void answer (int effect, int parameter, int value);

    std::vector<std::string> requests;
    bool busy = false;
    int messageType = 0;
    PARAMETERINFO reply {};
};

/** The "ControlUnitSkin" and "ControlUnitSkinCollapsed" elements of the fixture skin, as text. */
juce::String stripSkin();

/** A librarian (first generation, bank file or unit source as the test opens it), the fixture skin, and the panel
    with its strip. The strip talks to a StripUnit. */
struct StripFixture : PresetFixture
{
    void SetUp() override;
    void TearDown() override;

    /** Builds the panel on the fixture skin (after the test has set its source up). */
    void makePanel (QorFxFilter* filter = nullptr);

    /** Loads a skin whose root holds these elements. */
    void useSkin (const juce::String& children);

    ControlLayoutManager& strip() { return *panel->getLayoutManager(); }

    StripUnit stripUnit;
    std::unique_ptr<SkinManager> skins;
    std::unique_ptr<ControlComponent> panel;
    juce::TemporaryFile scratch;
    int skinCount = 0;
    int savedModel = 0, savedTempoPolling = 0;
};

/** As StripFixture, second generation, with the connection manager handing out a real protocol on loopback ports
    with a virtual unit at the far end; the strip uses that protocol. */
struct VirtualUnitStripFixture : StripFixture
{
    void SetUp() override;
    void TearDown() override;

    /** Builds the panel; its strip takes the connection manager's protocol. */
    void makePanel (QorFxFilter* filter = nullptr);

    /** The protocol the connection manager hands out. */
    iQorFxMidiProtocol* unitProtocol() const;

    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& unitPort { backend.addDevice ("QOR-FX TAVO MIDI 1") };
    VirtualUnit virtualUnit { unitPort };
    MidiDeviceManager devices { backend };
    int savedDeviceId = 1, savedAutoConnect = 0;
    bool savedPolling = true;
};
} // namespace ControlTestSupport
