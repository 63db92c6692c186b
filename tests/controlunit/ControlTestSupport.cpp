/*
 * Builds and takes down the surroundings in which the control strip is tested. StripFixture puts
 * plain grey pictures into the image cache, loads a skin that refers to them by name, and makes a
 * panel whose strip talks to the recording StripUnit. VirtualUnitStripFixture adds loopback ports
 * and a second-generation host, and leaves the strip with the protocol it obtained itself. Both
 * change process-wide settings, so SetUp() saves them and TearDown() restores them, the derived
 * fixture undoing its part before the base does.
 */
#include "ControlTestSupport.h"

#include "../skins/SkinFixtures.h"
#include "core/SettingsKeys.h"
#include "midi/MidiManager.h"
#include "midi/QorFxMidiProtocol2Host.h"
#include "midi/QorFxMidiProtocolClients.h"
#include "midi/QorFxMidiProtocolHost.h"
#include "unitmodel2/Protocol2Effects.h"

namespace ControlTestSupport
{
namespace
{
// The hash of the name is the cache key, so the name must match the skin's attribute exactly,
// extension included.
void addImage (const juce::String& name, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::darkgrey);
    juce::ImageCache::addImageToCache (image, name.hashCode64());
}
} // namespace

void StripUnit::setParameter (int effect, int parameter, int value, bool)
{
    requests.push_back ("set " + std::to_string (effect) + " " + std::to_string (parameter) + " "
                        + std::to_string (value));
}

void StripUnit::getParameter (int effect, int parameter, int)
{
    requests.push_back ("get " + std::to_string (effect) + " " + std::to_string (parameter));
}

void StripUnit::sendControllerMessage (int controller, int value)
{
    requests.push_back ("cc " + std::to_string (controller) + " " + std::to_string (value));
}

void StripUnit::answer (int effect, int parameter, int value)
{
    // The reply is cleared and filled before the message goes out, because listeners run inside
    // the synchronous call and fetch it through getMessageType() and getParamInfo(). messageType
    // stays 2 afterwards.
    reply = {};
    reply.effectID = effect;
    reply.paramID = parameter;
    reply.paramVal = value;
    messageType = 2;
    sendSynchronousChangeMessage();
}

juce::String stripSkin()
{
    // The pictures named here exist only as the cache entries made in StripFixture::SetUp(); a
    // widget with a new picture needs an entry there too.
    return R"(<ControlUnitSkin background="strip.png">
  <Widget name="presetDisplay" positionX="300" positionY="10" background="display.png"/>
  <Widget name="powerButton" positionX="12" positionY="66" imageOn="button.png" imageOff="button.png"/>
  <Widget name="midiInLed" positionX="130" positionY="12" imageOn="led.png" imageOff="led.png"/>
  <Widget name="midiOutLed" positionX="130" positionY="28" imageOn="led.png" imageOff="led.png"/>
  <Widget name="editLed" positionX="186" positionY="12" imageOn="led.png" imageOff="led.png"/>
  <Widget name="inputClipLed" positionX="206" positionY="54" imageOn="led.png" imageOff="led.png"/>
  <Widget name="outputClipLed" positionX="206" positionY="90" imageOn="led.png" imageOff="led.png"/>
  <Widget name="tempoLed" positionX="984" positionY="72" imageOn="led.png" imageOff="led.png"/>
  <Widget name="inputMeter" positionX="50" positionY="48" imageOn="bar.png" imageOff="bar.png" imageScale="bar.png"
          imagePinUp="pin.png" imagePinOver="pin.png" imagePinDown="pin.png" imageScaleOffsetY="10"/>
  <Widget name="outputMeter" positionX="50" positionY="84" imageOn="bar.png" imageOff="bar.png" imageScale="bar.png"
          imagePinUp="pin.png" imagePinOver="pin.png" imagePinDown="pin.png" imageScaleOffsetY="10"/>
  <Widget name="cpuMeter" positionX="852" positionY="44" imageOn="bar.png" imageOff="bar.png"/>
  <Widget name="cpuField" positionX="968" positionY="39" width="46" height="18" background="field.png"
          textRect="0, 0, 46, 18" textJustify="36"/>
  <Widget name="tempoField" positionX="944" positionY="94" width="70" height="22" background="field.png"
          textRect="0, 0, 70, 22" textJustify="36"/>
  <Widget name="sourceField" positionX="300" positionY="98" width="420" height="22" background="field.png"/>
  <Widget name="logoButton" positionX="12" positionY="10" upImage="button.png"/>
  <Widget name="tempoButton" positionX="944" positionY="66" upImage="button.png"/>
  <Widget name="tunerButton" positionX="852" positionY="10" upImage="button.png" upImageOn="button.png"/>
  <Widget name="presetUpButton" positionX="728" positionY="12" upImage="button.png"/>
  <Widget name="presetDownButton" positionX="728" positionY="52" upImage="button.png"/>
  <Widget name="sourceButton" positionX="762" positionY="10" upImage="button.png"/>
  <Widget name="saveButton" positionX="852" positionY="66" upImage="button.png"/>
  <Widget name="snapshotButton" positionX="898" positionY="66" upImage="button.png"/>
  <Widget name="unknownWidget" positionX="1" positionY="1" upImage="button.png"/>
</ControlUnitSkin>
<ControlUnitSkinCollapsed background="strip_collapsed.png">
  <Widget name="midiLed" positionX="7" positionY="8"/>
</ControlUnitSkinCollapsed>)";
}

void StripFixture::SetUp()
{
    PresetFixture::SetUp();
    // Read after the base set-up, so TearDown() returns to the base fixture's model before the
    // base undoes its own changes.
    savedModel = gQOR_FX_MODEL_NUM;
    savedTempoPolling = gQOR_FX_MIDI_POLLING_ENABLED_TEMPO;
    gQOR_FX_MIDI_POLLING_ENABLED_TEMPO = 0;
    addImage ("strip.png", 1024, 128);
    addImage ("strip_collapsed.png", 1024, 64);
    addImage ("display.png", 420, 84);
    addImage ("button.png", 24, 20);
    addImage ("led.png", 12, 12);
    addImage ("bar.png", 100, 8);
    addImage ("pin.png", 8, 12);
    addImage ("field.png", 40, 18);
    useSkin (stripSkin());
}

void StripFixture::TearDown()
{
    // The panel holds a plain pointer to the skin manager, so it has to go first.
    panel.reset();
    skins.reset();
    gQOR_FX_MIDI_POLLING_ENABLED_TEMPO = savedTempoPolling;
    gQOR_FX_MODEL_NUM = savedModel;
    PresetFixture::TearDown();
    // The fixture's librarian lent the model proxy its buffers and took them back: the process-wide librarian that
    // later tests use lends its own again.
    if (auto* librarian = PresetManager::getInstanceWithoutCreating())
        ProtocolProxy::getInstance()->setPresetSide (librarian->makePresetSide());
}

void StripFixture::useSkin (const juce::String& children)
{
    const auto folder = scratch.getFile();
    // The counter gives a new file name for each call, "fixture1" then "fixture2", while the one
    // skin manager is kept for all of them.
    const auto document = SkinFixtures::writeSkin (folder, "fixture" + juce::String (++skinCount), children);
    if (skins == nullptr)
        skins = std::make_unique<SkinManager> (folder);
    const auto loaded = skins->loadDocument (document);
    // A failed ASSERT leaves just this helper; the calling test carries on.
    ASSERT_TRUE (loaded.wasOk()) << loaded.getErrorMessage();
}

void StripFixture::makePanel (QorFxFilter* filter)
{
    panel = std::make_unique<ControlComponent> (filter, manager.get(), nullptr, skins.get());
    panel->setBounds (0, 0, 1024, 128);
    auto& s = strip();
    // The strip must leave its old protocol while the pointer to it is still at hand. Without this
    // it would go on hearing that protocol's changes alongside the recorder's.
    if (s.protocol != nullptr)
        s.protocol->removeChangeListener (&s);
    s.protocol = &stripUnit;
    stripUnit.addChangeListener (&s);
}

//======================================================================================================================
void VirtualUnitStripFixture::SetUp()
{
    StripFixture::SetUp();
    savedDeviceId = gQOR_FX_QOR_FX_DEVICE_UID;
    savedAutoConnect = gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT;
    // The previous model was already saved by StripFixture::SetUp(), whose TearDown() puts it
    // back.
    gQOR_FX_MODEL_NUM = 3;
    gQOR_FX_QOR_FX_DEVICE_UID = 1;
    PROTOCOL2::initEffects();

    auto* midi = MidiManager::getInstance();
    savedPolling = midi->pollingEnabled;
    midi->pollingEnabled = false;
    gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT = 0;
    // The port name must equal that of the device the fixture adds to its loopback backend.
    devices.setMidiInputEnabled ("QOR-FX TAVO MIDI 1", true, 1);
    devices.setMidiOutputEnabled ("QOR-FX TAVO MIDI 1", true, 1);
    // Set ahead of the devices, so that a host created from then on is a second-generation one.
    midi->setHostFactory (
        [] (int, MidiDeviceManager& ports, MidiLogger* log)
        { return std::unique_ptr<iQorFxMidiProtocolHost> (new QorFxMidiProtocol2Host (ports, log)); });
    midi->setDevices (&devices);
}

void VirtualUnitStripFixture::TearDown()
{
    // The panel goes while its protocol still exists. The connection manager outlives the test but
    // the fixture's device manager does not, so it is shut down and then made to drop that
    // pointer.
    panel.reset();
    auto* midi = MidiManager::getInstance();
    midi->shutDown();
    midi->setDevices (nullptr);
    // The protocol objects are gone: every client (the process-wide librarian too) lets go of them.
    if (auto* clients = QorFxMidiProtocolClients::getInstanceWithoutCreating())
        clients->midiChanged();
    midi->setHostFactory ({}); // the hosts of the model's generation
    midi->pollingEnabled = savedPolling;
    gQOR_FX_QOR_FX_DEVICE_UID = savedDeviceId;
    gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT = savedAutoConnect;
    StripFixture::TearDown();
}

void VirtualUnitStripFixture::makePanel (QorFxFilter* filter)
{
    // This hides the base version instead of overriding it: the static type of the fixture decides
    // which one runs. No recorder is swapped in here.
    panel = std::make_unique<ControlComponent> (filter, manager.get(), nullptr, skins.get());
    panel->setBounds (0, 0, 1024, 128);
}

iQorFxMidiProtocol* VirtualUnitStripFixture::unitProtocol() const
{
    return MidiManager::getInstance()->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID);
}
} // namespace ControlTestSupport
