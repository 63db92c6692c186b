/*
 * Sets up an effect page for a test without hardware: the constructor loads configuration, images
 * and a default skin, and installs a host factory in the shared MidiManager. A test may then swap
 * the layouts or skin, pick an effect in the grid, and call make() to build the layout manager
 * inside the fake panel. What the manager asks of the unit ends up either in a RecordingUnit's
 * request list or as frames at the virtual unit, and is read back as short texts. Replies travel
 * the other way through a synchronous change message. Much of the state lives in singletons and
 * globals, so the destructor unhooks the fixture from them in a fixed order.
 */
#include "EffectsLayoutTestSupport.h"

#include "../skins/SkinFixtures.h"
#include "core/SettingsKeys.h"
#include "grid/FilterBlock.h"
#include "midi/MidiManager.h"
#include "midi/Protocol2Frame.h"
#include "midi/QorFxMidiProtocol2Host.h"
#include "midi/QorFxMidiProtocolHost.h"
#include "support/MessageLoop.h"
#include "support/StubProtocolHost.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Params.h"

#include <gtest/gtest.h>

namespace EffectsLayoutTestSupport
{
void addImage (const juce::String& name, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::grey);
    // The key must be the 64-bit hash of the exact name, extension included, so "tab.png" here has
    // to match the image attribute written in the skin.
    juce::ImageCache::addImageToCache (image, name.hashCode64());
}

std::unique_ptr<QorFxDisplayMenu> makeMenu (const juce::String& name)
{
    return std::make_unique<QorFxDisplayMenu> (
        name, name, "", 0xff000000, 12.0f, 33, juce::Rectangle<int> (0, 0, 80, 14), "", 0, 14, "", 0xff000000, 12.0f,
        juce::Rectangle<int> (0, 0, 80, 14), 33, "", "", "", 0, 0, "", "", "", 0, 0, "", "", 0, 0, false);
}

FakeOwner::FakeOwner()
  : typeMenu (makeMenu ("type")),
    subtypeMenu (makeMenu ("subtype")),
    xyButton (std::make_unique<QorFxToggleButton> ("EFFECTS_XY", "", "", 0xff000000, 12.0f, 33,
                                                   juce::Rectangle<int> (0, 0, 20, 12), "", "", "", "", 0, 0, "", ""))
{
    setSize (1024, 642);
    addAndMakeVisible (*typeMenu);
    addAndMakeVisible (*subtypeMenu);
    addAndMakeVisible (*xyButton);
}

FakeOwner::~FakeOwner() = default;

//======================================================================================================================
void RecordingUnit::setParameter (int effect, int parameter, int value, bool)
{
    // The model value is read during the call, so a test can tell whether an edit reached the
    // model before or after its request went out. Setting parameter 0 of effect 100 to 32767 is
    // stored as "set 100 0 32767".
    requests.push_back (
        { "set " + std::to_string (effect) + " " + std::to_string (parameter) + " " + std::to_string (value),
          PROTOCOL2::getParamVal (effect, parameter) });
}

void RecordingUnit::getParameter (int effect, int parameter, int)
{
    requests.push_back ({ "get " + std::to_string (effect) + " " + std::to_string (parameter),
                          PROTOCOL2::getParamVal (effect, parameter) });
}

void RecordingUnit::sendControllerMessage (int controller, int value)
{
    // A controller message names no effect or parameter, so there is no model value to look up and
    // 0.0 fills the field.
    requests.push_back ({ "cc " + std::to_string (controller) + " " + std::to_string (value), 0.0 });
}

void RecordingUnit::answer (int effect, int parameter, int value)
{
    // Type and reply must both be in place before the message goes out: listeners run inside
    // sendSynchronousChangeMessage() and fetch them through getMessageType() and getParamInfo().
    // The fourth field keeps only the low seven bits, so a value of 300 gives 44 there.
    messageType = 2;
    reply = { effect, parameter, value, value & 0x7F, juce::String (value) };
    sendSynchronousChangeMessage();
}

void RecordingUnit::announce (int type)
{
    // The reply is left as the last answer() set it, or zeroed if there was none.
    messageType = type;
    sendSynchronousChangeMessage();
}

std::vector<std::string> RecordingUnit::texts() const
{
    std::vector<std::string> all;
    for (const auto& request : requests)
        all.push_back (request.text);
    return all;
}

std::vector<std::string> RecordingUnit::gets() const
{
    std::vector<std::string> some;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. Order and repeats are kept, so a test can count duplicate requests.
    for (const auto& request : requests)
        if (request.text.rfind ("get ", 0) == 0)
            some.push_back (request.text);
    return some;
}

std::vector<std::string> RecordingUnit::sets() const
{
    std::vector<std::string> some;
    for (const auto& request : requests)
        if (request.text.rfind ("set ", 0) == 0)
            some.push_back (request.text);
    return some;
}

//======================================================================================================================
LayoutFixture::LayoutFixture (int modelNumber, bool onVirtualUnit)
  : model (modelNumber),
    unitPort (backend.addDevice ("QOR-FX TAVO MIDI 1")),
    folder (scratch.getFile())
{
    // The temporary file object only supplies a unique path; the directory has to be created
    // before skins and configurations are written into it.
    folder.createDirectory();
    // These are globals that outlast the fixture, so they are set afresh here, ahead of the
    // configuration load.
    gQOR_FX_MODEL_NUM = model;
    gQOR_FX_QOR_FX_DEVICE_UID = 1;
    gQOR_FX_FIRMWARE_VERSION_MAJOR = 1;
    gQOR_FX_FIRMWARE_VERSION_MINOR = 0;
    gQOR_FX_MIDI_POLLING_RATE = 1;
    if (model == 3)
        PROTOCOL2::initEffects();

    ConfigManager::setDocumentFolder (juce::File (QE_SOURCE_DIR).getChildFile ("resources"));
    EXPECT_TRUE (ConfigManager::getInstance()->loadConfig (false));

    auto* midi = MidiManager::getInstance();
    midi->pollingEnabled = false;
    gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT = 0;
    // The name has to equal the one given to backend.addDevice() in the initialiser list, as that
    // is the port the virtual unit listens on.
    devices.setMidiInputEnabled ("QOR-FX TAVO MIDI 1", true, 1);
    devices.setMidiOutputEnabled ("QOR-FX TAVO MIDI 1", true, 1);
    // The factory runs whenever the connection manager needs a host, not here. It reads
    // handOutOther through the captured pointer, so a test can flip that flag later and the next
    // host gets otherUnit. Both recording units remain members of the fixture; the host receives
    // just a pointer.
    midi->setHostFactory (
        [this, onVirtualUnit] (int, MidiDeviceManager& ports, MidiLogger* log)
        {
            if (onVirtualUnit)
                return std::unique_ptr<iQorFxMidiProtocolHost> (new QorFxMidiProtocol2Host (ports, log));
            return std::unique_ptr<iQorFxMidiProtocolHost> (new StubProtocolHost (handOutOther ? &otherUnit : &unit));
        });
    midi->setDevices (&devices);

    // The grid needs its size and empty blocks first; the filter list taken from the configuration
    // is what selectEffect() later searches.
    graph.setSize (4, 12);
    graph.createEmptyGrid();
    if (auto* config = ConfigManager::getInstance()->getConfigXml())
        graph.populateFilterList (*config);
    filter.setGraph (&graph);

    addImage ("tab.png", 60, 20);
    addImage ("page.png", 300, 120);
    addImage ("graph.png", 100, 50);
    useSkin (defaultSkin());
}

LayoutFixture::~LayoutFixture()
{
    // The layout manager holds raw pointers to the filter, the configuration and the skins, so it
    // goes first, while all of them still exist and are connected.
    manager.reset();
    // A configuration loaded while the manager listened left its change message queued: delivered in the next test,
    // it would reload that test's page as a plain load (ending its type request and polling). It goes now, to no one.
    if (auto* configs = ConfigManager::getInstanceWithoutCreating())
        configs->dispatchPendingMessages();
    filter.setGraph (nullptr);
    auto* midi = MidiManager::getInstance();
    // Hosts are shut down before the device pointer is cleared, because devices is a member that
    // dies right after this destructor body.
    midi->shutDown();
    midi->setDevices (nullptr);
    // The factory above refers to this fixture: put back the connection manager's own way of making hosts.
    midi->setHostFactory ({}); // the hosts of the model's generation
    ConfigManager::setDocumentFolder ({});
}

juce::String LayoutFixture::defaultSkin()
{
    // The text has several top-level elements and no root, since useSkin() passes it on as the
    // children of one. Compressor names three page layouts, the other two effects only "plain".
    // The graphGridRect covers the whole 100 by 50 graph.png registered in the constructor.
    return R"(<EffectLayouts>
  <EffectLayout name="Compressor" widgetStyle="fx" tabPositionX="10" tabPositionY="5" tabSpacingX="70"
                pageLayout="plain" pageLayoutMonitor="monitored" pageLayoutFull="full"/>
  <EffectLayout name="GraphicEQ" widgetStyle="fx" pageLayout="plain"/>
  <EffectLayout name="Dummy" widgetStyle="fx" pageLayout="plain"/>
</EffectLayouts>
<PageLayouts>
  <PageLayout name="plain" background="page.png" backgroundX="3" backgroundY="4" parametersX="20" parametersY="30"
              parametersSpacingX="100" parametersSpacingY="90" mixerX="700" mixerY="40" mixerSpacingX="60"
              mixerSpacingY="80"/>
  <PageLayout name="monitored" parametersX="20" parametersY="30" parametersSpacingX="100" parametersSpacingY="90"
              monitor="graph.png" monitorX="500" monitorY="20" graphGridRect="0,0,100,50"/>
  <PageLayout name="full" parametersX="40" parametersY="30" parametersSpacingX="80" parametersSpacingY="90"/>
</PageLayouts>
<WidgetStyles>
  <WidgetStyle name="fx">
    <Widget name="tab" image="tab.png" positionX="1" positionY="2" labelOffsetX="4" labelOffsetY="3"/>
    <Widget name="knob"/>
    <Widget name="menu" positionX="2" positionY="5" positionModifiedY="9"/>
    <Widget name="toggle"/>
    <Widget name="slider"/>
    <Widget name="meter"/>
    <Widget name="midicc"/>
  </WidgetStyle>
</WidgetStyles>)";
}

void LayoutFixture::useLayouts (const juce::String& effectLayouts)
{
    auto* configs = ConfigManager::getInstance();
    ASSERT_NE (configs->getConfigXml(), nullptr);
    // Work is done on a copy, so the live configuration changes only through loadDocument(), the
    // same path as a real load. A failed ASSERT leaves just this function; the calling test runs
    // on.
    juce::XmlElement copy (*configs->getConfigXml());
    if (auto* old = copy.getChildByName ("EffectLayouts"))
        copy.removeChildElement (old, true);
    auto replacement = juce::parseXML (effectLayouts);
    ASSERT_NE (replacement, nullptr) << effectLayouts;
    // release() hands the element to the copy, which deletes it.
    copy.addChildElement (replacement.release());
    const auto file =
        folder.getChildFile ("config" + juce::String (juce::Random::getSystemRandom().nextInt()) + ".qorml");
    ASSERT_TRUE (copy.writeTo (file));
    ASSERT_TRUE (configs->loadDocument (file).wasOk());
    // The grid still reflects the previous configuration, so it is emptied and its filter list
    // refilled from the newly loaded one. Any block selected earlier is lost: call selectEffect()
    // after this.
    graph.clear();
    graph.createEmptyGrid();
    graph.populateFilterList (*configs->getConfigXml());
}

void LayoutFixture::useSkin (const juce::String& children)
{
    // The counter gives each skin its own document. The constructor's default is "fixture1", so a
    // test's first own skin is "fixture2".
    const auto document = SkinFixtures::writeSkin (folder, "fixture" + juce::String (++skinCount), children);
    // One SkinManager is kept for the fixture's life, since the layout manager holds a pointer to
    // it; later skins load into the same object.
    if (skins == nullptr)
        skins = std::make_unique<SkinManager> (folder);
    const auto loaded = skins->loadDocument (document);
    ASSERT_TRUE (loaded.wasOk()) << loaded.getErrorMessage();
}

EffectsLayoutManager& LayoutFixture::make (QorFxFilter* otherFilter)
{
    if (otherFilter != nullptr)
        otherFilter->setGraph (&graph);
    // The filter is not owned here and must outlive the manager. On a second call the new manager
    // is built before the old one is destroyed.
    manager = std::make_unique<EffectsLayoutManager> (otherFilter != nullptr ? otherFilter : &filter,
                                                      ConfigManager::getInstance(), skins.get());
    manager->setBounds (0, 0, 1024, 256);
    owner.addAndMakeVisible (*manager);
    // The manager's first protocol request made the connection manager's host; the protocol clients hear of it a
    // moment later, and the manager then forgets its remembered pages. That happens now, not in the middle of a test.
    EXPECT_TRUE (MessageLoop::runUntil ([] { return ! MidiManager::getInstance()->isReattachPending(); }));
    return *manager;
}

void LayoutFixture::enablePolling (bool followEdits)
{
    gQOR_FX_MIDI_POLLING_ENABLED = 1;
    gQOR_FX_MIDI_POLLING_ENABLED_USB_ONLY = 0;
    gQOR_FX_MIDI_POLLING_ENABLED_SELECT_EFFECT = 1;
    gQOR_FX_MIDI_POLLING_ENABLED_PLACE_EFFECT = 1;
    gQOR_FX_MIDI_POLLING_ENABLED_PARAM_CHANGE = followEdits ? 1 : 0;
    gQOR_FX_MIDI_POLLING_ENABLED_MODEL_SELECT = 0;
    gQOR_FX_MIDI_POLLING_RATE = 1;
}

std::vector<std::string> LayoutFixture::unitGets() const
{
    std::vector<std::string> found;
    for (const auto& request : virtualUnit.getRequests())
    {
        // Eight payload bytes are needed because p[7] is the furthest one read. The length is
        // tested first, so a short frame is never indexed.
        if (request.size() < (size_t) Protocol2Frame::overheadBytes + 8 || request[5] != Protocol2Frame::paramSet)
            continue;
        const auto* p = request.data() + Protocol2Frame::headerBytes;
        // A zero flag marks a request to read; frames that set a value are skipped. Effect 100
        // with parameter 7 becomes "100 7", without the "get " that RecordingUnit writes.
        if (p[7] == 0)
            found.push_back (std::to_string (Protocol2Frame::get14 (p)) + " "
                             + std::to_string (Protocol2Frame::get14 (p + 2)));
    }
    return found;
}

void LayoutFixture::selectEffect (int effectId)
{
    // The effect must be in the current configuration's filter list, otherwise the test fails here
    // and the grid stays as it was.
    const auto* offered = graph.getFilterListFilterByUID (effectId);
    ASSERT_NE (offered, nullptr) << effectId;
    const auto cell = graph.getFilterBlockByIndex (0)->blockId;
    graph.setFilterBlock (cell, *offered, false, false);
    graph.setCurrentlySelectedBlockID ((int) cell, false);
    // Confirms that the fixture's own filter sees the selection through the shared grid.
    ASSERT_EQ (filter.getSelectedEffectId(), effectId);
}

std::vector<iQorFxWidget*> LayoutFixture::widgetsOf (int parameterId) const
{
    // The pointers stay owned by the page and should not be kept across a page rebuild. An unknown
    // id gives an empty list.
    std::vector<iQorFxWidget*> found;
    for (auto* widget : manager->getPageWidgets())
        if (widget->getParameterID() == parameterId)
            found.push_back (widget);
    return found;
}

std::vector<juce::Button*> LayoutFixture::tabs() const
{
    std::vector<juce::Button*> found;
    // Only direct children are examined. A button that is also an iQorFxWidget stands for a
    // parameter, so the second cast leaves it out.
    for (auto* child : manager->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child);
            button != nullptr && dynamic_cast<iQorFxWidget*> (child) == nullptr)
            found.push_back (button);
    return found;
}
} // namespace EffectsLayoutTestSupport
