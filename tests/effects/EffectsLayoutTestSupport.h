#pragma once

// What the effect page tests share: the shipped configuration of a model with its "EffectLayouts" replaced by a
// fixture, a skin made of fixture layout elements, a panel that lends the header's menus, a grid that selects the
// edited block for the filter, and a unit protocol that records requests and answers parameter replies on demand.

#include "core/ConfigManager.h"
#include "core/QorFxFilter.h"
#include "effects/EffectsLayoutManager.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiDeviceManager.h"
#include "grid/GridFilterGraph.h"
#include "skins/SkinManager.h"
#include "support/NullProtocol.h"
#include "support/VirtualUnit.h"
#include "widgets/QorFxDisplayMenu.h"
#include "widgets/QorFxToggleButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace EffectsLayoutTestSupport
{
/** Registers an opaque image of that size under the hash of its skin entry name. */
void addImage (const juce::String& name, int width, int height);

/** A value menu with no pictures, as the header's type and subtype menus are for these tests. */
std::unique_ptr<QorFxDisplayMenu> makeMenu (const juce::String& name);

/** The panel the layout manager lives in: it lends the header's widgets and counts the header updates. */
struct FakeOwner final : juce::Component, EffectsLayoutManager::Owner
{
    FakeOwner();
    ~FakeOwner() override;

    QorFxDisplayMenu* getTypeMenu() override { return typeMenu.get(); }
    QorFxDisplayMenu* getSubtypeMenu() override { return subtypeMenu.get(); }
    QorFxDisplayMenu* getLibraryMenu() override { return nullptr; }
    QorFxToggleButton* getXYButton() override { return xyButton.get(); }
    void updateGlobalAndLibraryWidgets() override { ++headerUpdates; }

    std::unique_ptr<QorFxDisplayMenu> typeMenu, subtypeMenu;
    std::unique_ptr<QorFxToggleButton> xyButton;
    int headerUpdates = 0;
};

/** A protocol that records every request as text ("set 100 0 32767", "get 100 7") with the model value the
    parameter held when it was sent, and delivers parameter replies when the test says so. */
struct RecordingUnit final : NullProtocol
{
    struct Request
    {
        std::string text;
        double modelValue; // second-generation model value of (effect, parameter) at the time of the request
    };

    void setParameter (int effect, int parameter, int value, bool) override;
    void getParameter (int effect, int parameter, int) override;
    void sendControllerMessage (int controller, int value) override;
    int getMessageType() override { return messageType; }
    void getParamInfo (PARAMETERINFO& info) override { info = reply; }

    /** Delivers a parameter reply (message type 2) at once, as the protocol's change message would. */
    void answer (int effect, int parameter, int value);
    /** Delivers a message of another kind (a tempo beat is 7, say). */
    void announce (int type);

    std::vector<std::string> texts() const;
    std::vector<std::string> gets() const;
    std::vector<std::string> sets() const;

    std::vector<Request> requests;
    int messageType = 0;
    PARAMETERINFO reply {};
};

/** The shipped documents of one model, a fixture skin, the filter with a grid that selects one block, and the layout
    manager inside a fake panel. The unit's protocol is the recording one, handed out by the connection manager. */
class LayoutFixture
{
public:
    /** With onVirtualUnit the connection manager hands out a real protocol on loopback ports with a virtual unit at
        the far end instead of the recording one. */
    explicit LayoutFixture (int model, bool onVirtualUnit = false);
    ~LayoutFixture();

    /** Replaces the configuration's "EffectLayouts" with this element (as text) and reloads it. */
    void useLayouts (const juce::String& effectLayouts);

    /** Loads a skin whose root holds these elements (as text); the images named by it come from addImage. */
    void useSkin (const juce::String& children);

    /** Makes the layout manager (after the documents are in place) inside the panel; with another filter than the
        fixture's own when given (it gets the fixture's grid). */
    EffectsLayoutManager& make (QorFxFilter* otherFilter = nullptr);

    /** Switches parameter polling on for selected effects (and on edits when followEdits). */
    static void enablePolling (bool followEdits);

    /** The parameter requests (set flag clear) that reached the virtual unit, as "effect parameter". */
    std::vector<std::string> unitGets() const;

    /** Selects the block of this effect in the grid, so that the filter reads and writes its parameters. */
    void selectEffect (int effectId);

    /** The page's widgets of a parameter id, in child order. */
    std::vector<iQorFxWidget*> widgetsOf (int parameterId) const;

    /** The page's tab buttons, in child order. */
    std::vector<juce::Button*> tabs() const;

    static juce::String defaultSkin();

    int model;
    RecordingUnit unit;
    RecordingUnit otherUnit; // handed out by hosts made while handOutOther is set
    bool handOutOther = false;
    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& unitPort;
    VirtualUnit virtualUnit { unitPort };
    MidiDeviceManager devices { backend };
    QorFxFilter filter;
    GridFilterGraph graph;
    std::unique_ptr<SkinManager> skins;
    FakeOwner owner;
    std::unique_ptr<EffectsLayoutManager> manager;
    juce::TemporaryFile scratch;
    juce::File folder;
    int skinCount = 0;
};
} // namespace EffectsLayoutTestSupport
