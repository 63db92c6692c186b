/*
 * Builds the control panel of one effect block from skin and configuration XML and keeps its
 * widgets, the model and the connected unit in step. Loading runs in three stages: the effect
 * fills the owner's type and subtype menus, the variant chooses a page name, and the page stage
 * deletes the old widgets and creates new ones. Edits arrive at the change callback, go into the
 * model and then to the unit; in the other direction a timer-driven polling pass asks the unit for
 * values and writes its replies into the model. The pollIdle flag links both directions: while it
 * is false, replies are accepted and edits and pushes are held back. The code branches throughout
 * on two model generations, whose parameter numbers differ.
 */
#include "EffectsLayoutManager.h"

#include "core/ConfigManager.h"
#include "core/EngineConstants.h"
#include "core/ModifierCallback.h"
#include "core/ProfileManager.h"
#include "core/QorFxFilter.h"
#include "core/SettingsKeys.h"
#include "framework/DrawableButton.h"
#include "grid/FilterBlock.h"
#include "grid/GridFilterGraph.h"
#include "midi/MidiManager.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "midi/QorFxMidiProtocolClients.h"
#include "midi/iQorFxMidiProtocolHost.h"
#include "presets/PresetManager.h"
#include "skins/SkinManager.h"
#include "skins/SkinPictures.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/ParameterNames.h"
#include "unitmodel1/effects/distortion.h"
#include "unitmodel1/effects/filter.h"
#include "unitmodel1/effects/paraEQ.h"
#include "unitmodel2/Protocol2Controllers.h"
#include "unitmodel2/Protocol2FilterBlocks.h"
#include "unitmodel2/Protocol2Graphs.h"
#include "unitmodel2/Protocol2Params.h"
#include "unitmodel2/Protocol2Records.h"
#include "unitmodel2/Protocol2ToneMatch.h"
#include "unitmodel2/ProtocolProxy.h"
#include "widgets/QorFxDisplayMenu.h"
#include "widgets/QorFxGraph.h"
#include "widgets/QorFxKnob.h"
#include "widgets/QorFxLabel.h"
#include "widgets/QorFxMeter.h"
#include "widgets/QorFxSlider.h"
#include "widgets/QorFxToggleButton.h"
#include "widgets/QorMidiControllerListener.h"
#include "widgets/WidgetFunctors.h"
#include "widgets/WidgetStyle.h"

#include <cmath>

namespace
{
constexpr int parameterReplyType = 2; // getMessageType of a parameter reply
constexpr int xySelectionWord = 3447; // second-generation patch: X/Y selection of effect id n at this word + n
// The destructor stops ids 0 up to this one, so a timer id added above pollRetryTimer would be
// missed by that loop.
constexpr int lastTimerId = EffectsLayoutManager::pollRetryTimer;

// Chooses between the PROTOCOL1 and PROTOCOL2 state and between two sets of parameter numbers. It
// is evaluated at each call instead of being cached, so a changed model number takes effect with
// the next call.
bool isSecondGeneration() noexcept
{
    return gQOR_FX_MODEL_NUM == 3;
}

// Gives null when there is no MIDI manager, so callers check the result, or pass it through a
// dynamic_cast that keeps null as null, before using it.
iQorFxMidiProtocol* fetchUnitProtocol()
{
    if (auto* midi = MidiManager::getInstance())
        return midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID);
    return nullptr;
}

/** Whether the protocol object is still the one the connection manager uses (so it has not been deleted). */
bool isLiveProtocol (iQorFxMidiProtocol* protocol)
{
    if (protocol == nullptr)
        return false;
    // Looks the manager up without creating it, because the destructor asks this question too and
    // must not bring a deleted singleton back.
    auto* midi = MidiManager::getInstanceWithoutCreating();
    if (midi == nullptr)
        return false;
    auto* host = midi->getCurrentHost();
    // Compares addresses only and does not read through the argument, which is what allows a
    // pointer to an already deleted protocol to be passed in.
    return host != nullptr && host->getMidi() == protocol;
}

// Accepts a null parent so that lookups can be chained without a test at each level. The name must
// match exactly, including case; with duplicates the first one in document order wins, and no
// match gives null.
const juce::XmlElement* findNamedChild (const juce::XmlElement* parent, const juce::String& tag,
                                        const juce::String& name)
{
    if (parent == nullptr)
        return nullptr;
    for (auto* child : parent->getChildWithTagNameIterator (tag))
        if (child->getStringAttribute ("name") == name)
            return child;
    return nullptr;
}

// Parses the attribute as hexadecimal in 64 bits, so eight digits with the top bit set fit before
// the cut to 32 bits: "FF102030" becomes 0xFF102030. A missing attribute gives 0, which as an ARGB
// colour is fully transparent black.
juce::uint32 colourOf (const juce::XmlElement& element, const juce::String& attribute)
{
    return (juce::uint32) element.getStringAttribute (attribute).getHexValue64();
}

bool isOneOf (int value, std::initializer_list<int> values) noexcept
{
    for (auto v : values)
        if (v == value)
            return true;
    return false;
}

// Both ends belong to the range, so inRange (p, 12, 15) accepts four values.
bool inRange (int value, int low, int high) noexcept
{
    return value >= low && value <= high;
}

/** Parameters whose edit asks for a refresh from the model 333 ms later. */
bool editNeedsFollowUp (int effect, int parameter, bool midiController)
{
    // The two generations number the same effect's parameters differently: for effect 114 the
    // extra ids are 78, 79 and 84 here but 76, 77 and 83 further down. A change to one half
    // therefore cannot simply be copied to the other.
    if (isSecondGeneration())
    {
        // In this generation an edit from a widget bound to a MIDI controller asks for the refresh
        // whatever the effect, and effect 169 asks for it with all its parameters. In the first
        // generation the controller flag counts only for effects 112 and 113.
        if (midiController || effect == 169)
            return true;
        if (isOneOf (effect, { 112, 113 }))
            return isOneOf (parameter, { 3, 5, 6 });
        if (isOneOf (effect, { 114, 115 }))
            return inRange (parameter, 12, 15) || isOneOf (parameter, { 78, 79, 84 });
        if (isOneOf (effect, { 130, 153 }))
            return parameter == 45;
        if (isOneOf (effect, { 106, 107 }))
            return isOneOf (parameter, { 20, 24 });
        if (effect == 170)
            return isOneOf (parameter, { 3, 4, 5 });
        return false;
    }
    // From here on the first generation's numbers apply. The controller flag is looked at only in
    // this test, so for other effects it has no influence.
    if (isOneOf (effect, { 112, 113 }))
        return midiController || isOneOf (parameter, { 3, 5, 6 });
    if (isOneOf (effect, { 114, 115 }))
        return inRange (parameter, 12, 15) || isOneOf (parameter, { 76, 77, 83 });
    if (isOneOf (effect, { 130, 153 }))
        return parameter == 44;
    if (isOneOf (effect, { 124, 125 }))
        return isOneOf (parameter, { 1, 2, 5 });
    if (isOneOf (effect, { 108, 109 }))
        return isOneOf (parameter, { 0, 1, 14 });
    return false;
}

/** Value menus whose change refreshes the whole page. */
bool menuNeedsRefresh (int effect, int parameter)
{
    // For effects 130 and 153 the ids 46 to 52 and 85 here, and 45 to 51 and 81 in the first
    // generation, are the menus that updateParametersFromFilter shows with shifted values and
    // ranges. One of them changes what its neighbours may display, which is why the whole page is
    // refreshed and not just the edited menu.
    if (isSecondGeneration())
    {
        if (isOneOf (effect, { 106, 107 }))
            return isOneOf (parameter, { 31, 69 });
        if (isOneOf (effect, { 130, 153 }))
            return inRange (parameter, 46, 52) || parameter == 85;
        if (isOneOf (effect, { 110, 111 }))
            return parameter == 0;
        if (isOneOf (effect, { 114, 115 }))
            return isOneOf (parameter, { 76, 77 });
        if (isOneOf (effect, { 108, 109 }))
            return isOneOf (parameter, { 0, 1 });
        return false;
    }
    if (isOneOf (effect, { 106, 107 }))
        return parameter == 31;
    if (isOneOf (effect, { 130, 153 }))
        return inRange (parameter, 45, 51) || parameter == 81;
    if (isOneOf (effect, { 110, 111 }))
        return parameter == 0;
    if (isOneOf (effect, { 114, 115 }))
        return isOneOf (parameter, { 74, 75 });
    return false;
}

/** The sweep position shown by the first-generation wah's parameter 5 for the model values of 1, 2 and 5. */
float sweepPosition (float a, float b, float c, float& ratio)
{
    // The lower end of the sweep: 200 when a is 0, rising by powers to 800 when a is 254.
    const auto lo = 200.0f * std::pow (4.0f, a / 254.0f);
    // The upper end runs from 1000 to 4000 in the same way and is returned as a multiple of the
    // lower end. With a and b both 0 the ratio is 1000 / 200 = 5.
    ratio = 1000.0f * std::pow (4.0f, b / 254.0f) / lo;
    // Moves c logarithmically between the two ends and maps the result onto a fixed scale on which
    // 200 is 0 and 4000 is 254. With a = 0, b = 0 and c = 254 the point is 1000, so the position
    // is 254 * log10 (5) / log10 (20), about 136.5; with c = 0 it is 0.
    return 254.0f * std::log10 (lo * std::pow (ratio, c / 254.0f) * 0.005f) / std::log10 (20.0f);
}

// Returns the address of the global setting and not its value, so a widget that keeps the pointer
// sees a controller number that is changed later. Null means that the parameter is not one of the
// looper commands, and the widget is then edited like an ordinary parameter.
int* looperControllerSetting (int effect, int parameter)
{
    if (isSecondGeneration())
    {
        if (effect != 169)
            return nullptr;
        switch (parameter)
        {
            case 11:
                return &gQOR_FX_TAVO_LOOPERREC_CC_NUM;
            case 12:
                return &gQOR_FX_TAVO_LOOPERPLAY_CC_NUM;
            case 13:
                return &gQOR_FX_TAVO_LOOPERONCE_CC_NUM;
            case 14:
                return &gQOR_FX_TAVO_LOOPERDUB_CC_NUM;
            case 15:
                return &gQOR_FX_TAVO_LOOPERUNDO_CC_NUM;
            case 16:
                return &gQOR_FX_TAVO_LOOPERREV_CC_NUM;
            case 17:
                return &gQOR_FX_TAVO_LOOPERHALF_CC_NUM;
            default:
                return nullptr;
        }
    }
    // The first generation has two loopers, effects 112 and 113, with the same parameter ids 54 to
    // 58. The parameter picks the command and the effect picks which looper's setting is returned.
    const bool first = effect == 112;
    if (! first && effect != 113)
        return nullptr;
    switch (parameter)
    {
        case 54:
            return first ? &gQOR_FX_LOOPER1REC_CC_NUM : &gQOR_FX_LOOPER2REC_CC_NUM;
        case 55:
            return first ? &gQOR_FX_LOOPER1PLAY_CC_NUM : &gQOR_FX_LOOPER2PLAY_CC_NUM;
        case 56:
            return first ? &gQOR_FX_LOOPER1ONCE_CC_NUM : &gQOR_FX_LOOPER2ONCE_CC_NUM;
        case 57:
            return first ? &gQOR_FX_LOOPER1DUB_CC_NUM : &gQOR_FX_LOOPER2DUB_CC_NUM;
        case 58:
            return first ? &gQOR_FX_LOOPER1REV_CC_NUM : &gQOR_FX_LOOPER2REV_CC_NUM;
        default:
            return nullptr;
    }
}
} // namespace

//======================================================================================================================
EffectsLayoutManager::EffectsLayoutManager (QorFxFilter* f, ConfigManager* config, SkinManager* skins)
  : juce::Component ("EffectsLayoutManager"),
    configManager (config),
    skinManager (skins),
    filter (f)
{
    // The destructor takes this registration and the listener registrations below back one by one,
    // so an addition here needs its counterpart there.
    if (auto* clients = QorFxMidiProtocolClients::getInstance())
        clients->addQorFxMidiProtocolClient (this);

    // Sizes the list of remembered tabs by effect id; loadLayoutForVariant checks an id against
    // that size before it reads an entry.
    resetLastPageNames();
    readSkinElements();

    // One functor serves all MIDI listener widgets. buildControl lends them the raw pointer, so it
    // has to outlive them: it does, because the destructor body deletes the child widgets before
    // the members are destroyed.
    if (filter != nullptr)
        lastControllerFunctor = std::make_unique<TMidiFunctor> (*filter);

    protocol = fetchUnitProtocol();
    profileManager = ProfileManager::getInstance();

    // All sources below report to the same changeListenerCallback, which tells them apart by
    // comparing addresses.
    if (protocol != nullptr)
        protocol->addChangeListener (this);
    if (filter != nullptr)
        filter->addChangeListener (this);
    if (configManager != nullptr)
        configManager->addChangeListener (this);
    if (auto* modifiers = ModifierCallback::getInstance())
        modifiers->addChangeListener (this);
}

EffectsLayoutManager::~EffectsLayoutManager()
{
    // Timers go first so that no tick can start work on a panel that is being taken apart.
    for (int id = 0; id <= lastTimerId; ++id)
        stopTimer (id);

    // The owner's menus are not children of this component and may outlive it, so they must not
    // keep a pointer to it.
    stopListeningToOwnerMenus();
    if (filter != nullptr)
        filter->removeChangeListener (this);
    // The protocol may have been deleted and replaced in the meantime. The check looks only at the
    // address, so the listener is removed only from an object that still exists.
    if (isLiveProtocol (protocol))
        protocol->removeChangeListener (this);
    // The stored pointer is used only if it is still the current singleton; a deleted
    // configuration manager fails the comparison and is left alone.
    if (configManager != nullptr && configManager == ConfigManager::getInstanceWithoutCreating())
        configManager->removeChangeListener (this);
    if (auto* modifiers = ModifierCallback::getInstanceWithoutCreating())
        modifiers->removeChangeListener (this);
    if (auto* clients = QorFxMidiProtocolClients::getInstanceWithoutCreating())
        clients->removeQorFxMidiProtocolClient (this);

    // The monitor and second-parameter pointers refer to child widgets, so they are cleared before
    // the children are deleted.
    monitorName.clear();
    monitorGraph = nullptr;
    secondParameterWidget = nullptr;
    deleteAllChildren();
}

//======================================================================================================================
EffectsLayoutManager::Owner* EffectsLayoutManager::resolveOwner()
{
    // Looked up again at each use, since the parent can change. The result is null before this
    // component is added to a parent and also when the parent is not an Owner, so callers test it.
    return dynamic_cast<Owner*> (getParentComponent());
}

// The elements are raw pointers into the skin's XML document and are valid only as long as that
// document. They are therefore read again on each resolve and on a skin change; without a skin
// they become null.
void EffectsLayoutManager::readSkinElements()
{
    const juce::XmlElement* skin = skinManager != nullptr ? skinManager->getSkinXML() : nullptr;
    effectLayoutsElement = skin != nullptr ? skin->getChildByName ("EffectLayouts") : nullptr;
    pageLayoutsElement = skin != nullptr ? skin->getChildByName ("PageLayouts") : nullptr;
    widgetStylesElement = skin != nullptr ? skin->getChildByName ("WidgetStyles") : nullptr;
}

// Turns layoutName and variantIndex into element pointers. The old pointers are cleared before the
// lookups, so a failed lookup leaves null behind and not an element of the previous effect.
void EffectsLayoutManager::resolveElements()
{
    readSkinElements();
    effectLayoutElement = nullptr;
    widgetStyleElement = nullptr;
    variantsElement = nullptr;
    variantElement = nullptr;
    if (layoutName.isEmpty())
        return;

    // The look comes from the skin: the effect's layout names the widget style it wants, and the
    // style is then searched for in a separate list.
    effectLayoutElement = findNamedChild (effectLayoutsElement, "EffectLayout", layoutName);
    if (effectLayoutElement != nullptr)
        widgetStyleElement = findNamedChild (widgetStylesElement, "WidgetStyle",
                                             effectLayoutElement->getStringAttribute ("widgetStyle"));

    // The variants come from the configuration and not from the skin, so a skin can describe a
    // layout for which there are no variants, and the other way round.
    const auto* config = configManager != nullptr ? configManager->getConfigXml() : nullptr;
    const auto* layouts = config != nullptr ? config->getChildByName ("EffectLayouts") : nullptr;
    if (const auto* entry = findNamedChild (layouts, "EditorControls", layoutName))
        variantsElement = entry->getChildByName ("EffectVariants");
    if (variantsElement != nullptr)
    {
        // An index outside the list yields null, in which case the first variant is used.
        // variantIndex itself is not corrected here; loadLayoutForVariant does that.
        variantElement = variantsElement->getChildElement (variantIndex);
        if (variantElement == nullptr)
            variantElement = variantsElement->getFirstChildElement();
    }
}

void EffectsLayoutManager::resetLastPageNames()
{
    // Adds one empty name for each id from 0 to the model's last effect, so that an effect id can
    // index the list directly. An empty name means that no tab has been chosen for that effect
    // yet.
    lastPageNames.clear();
    const auto last = ProtocolProxy::getInstance()->getLastEffectFromModel();
    for (int i = 0; i <= last; ++i)
        lastPageNames.add ({});
}

// Children are owned by this component and deleted here. The pointers to them are cleared first so
// that a timer that ticks later finds null instead of a deleted widget.
void EffectsLayoutManager::clearPage()
{
    monitorName.clear();
    monitorGraph = nullptr;
    secondParameterWidget = nullptr;
    deleteAllChildren();
}

// loadLayoutForEffectID has already set pageBuilt to false when it comes here, so updateGUI does
// nothing until a page is built again.
void EffectsLayoutManager::showNoPage()
{
    // No effect (an empty cell, the grid's background) or one without a layout: the previous block's widgets go, so
    // that nothing on the panel edits a block that is no longer shown.
    stopTimer (refreshTimer);
    stopTimer (graphTimer);
    clearPage();
    // The page's background (its tab rule and group frames) belongs to the page that went.
    backgroundImage = {};
    repaint();
}

// Returns to the state in which edits are sent directly and unit messages are ignored.
// pollStepTimer is not stopped here: if it still fires, updateParametersFromHardware sees
// pollActive false and comes back to this method.
void EffectsLayoutManager::resetPollingToIdle()
{
    stopTimer (pollRequestTimer);
    stopTimer (pollRetryTimer);
    pollDue = false;
    pollParameterId = -1;
    pollIdle = true;
    pollActive = false;
    pollRemaining = 0;
}

// Called on every load that gets as far as a layout, because the owner or its menus may have
// changed since the last one. Repeated registrations are filtered out below.
void EffectsLayoutManager::listenToOwnerMenus()
{
    auto* ownerPanel = resolveOwner();
    if (ownerPanel == nullptr)
        return;
    const auto listen = [this] (juce::Component* component, juce::ChangeBroadcaster* broadcaster)
    {
        if (component == nullptr || broadcaster == nullptr)
            return;
        // An entry whose component has gone does not count as registered: a new menu can be
        // created at the address of a deleted one and still needs the listener.
        for (const auto& entry : ownerBroadcasters)
            if (entry.broadcaster == broadcaster && entry.component != nullptr)
                return;
        broadcaster->addChangeListener (this);
        ownerBroadcasters.add ({ component, broadcaster });
    };
    auto* type = ownerPanel->getTypeMenu();
    auto* subtype = ownerPanel->getSubtypeMenu();
    auto* xy = ownerPanel->getXYButton();
    // The same object is passed twice: as a component, which later tells whether it still exists,
    // and as the broadcaster to unhook from.
    listen (type, type);
    listen (subtype, subtype);
    listen (xy, xy);
}

// Broadcasters whose component has been deleted are skipped, because their pointer may no longer
// be used.
void EffectsLayoutManager::stopListeningToOwnerMenus()
{
    for (auto& entry : ownerBroadcasters)
        if (entry.component != nullptr)
            entry.broadcaster->removeChangeListener (this);
    ownerBroadcasters.clear();
}

// Collects the direct children that implement the widget interface and leaves out others such as
// the tab buttons. The array holds plain pointers, so it is valid only until the page is rebuilt.
juce::Array<iQorFxWidget*> EffectsLayoutManager::getPageWidgets() const
{
    juce::Array<iQorFxWidget*> widgets;
    for (auto* child : getChildren())
        if (auto* widget = dynamic_cast<iQorFxWidget*> (child))
            widgets.add (widget);
    return widgets;
}

// Compares whole entries, so 1 is not found in "3,12" although the digit occurs there. Spaces are
// not trimmed: in "3, 4" the second entry is " 4" and does not match 4. An empty list holds
// nothing, which is why callers treat an empty list separately as "fits all subtypes".
bool EffectsLayoutManager::subtypeListHolds (const juce::String& list, int value)
{
    juce::StringArray entries;
    entries.addTokens (list, ",", {});
    return entries.contains (juce::String (value));
}

// A missing profile manager or a type outside 0 to maxTypes - 1 gives 0 and not a negative number,
// so the result can be used as a parameter id without a further range check on the type.
int EffectsLayoutManager::typeParameterIdFor (int typeNumber) const
{
    if (profileManager == nullptr || typeNumber < 0 || typeNumber >= ProfileManager::maxTypes)
        return 0;
    return profileManager->getTypeParamaterID (typeNumber);
}

//======================================================================================================================
int EffectsLayoutManager::getEffectTypeByID (unsigned effectId)
{
    juce::String ignored;
    return getEffectTypeByID (effectId, ignored);
}

int EffectsLayoutManager::getEffectTypeByID (unsigned effectId, juce::String& typeName)
{
    // The name is set before anything can fail, so a caller that ignores the result still gets a
    // defined text. An id missing from the pool, or a missing configuration, gives "Dummy"
    // together with -1.
    typeName = "Dummy";
    const auto* config = configManager != nullptr ? configManager->getConfigXml() : nullptr;
    const auto* pool = config != nullptr ? config->getChildByName ("EffectPool") : nullptr;
    if (pool == nullptr)
        return -1;
    // The effect id is looked up in the configured pool; the first instance with that id supplies
    // both the type's name and its number.
    for (auto* instance : pool->getChildWithTagNameIterator ("EffectPoolInstance"))
        if (instance->getIntAttribute ("id") == (int) effectId)
        {
            typeName = instance->getStringAttribute ("type");
            return instance->getIntAttribute ("typeID");
        }
    return -1;
}

//======================================================================================================================
void EffectsLayoutManager::loadLayoutForEffectID (unsigned effectId, PollingSources source)
{
    // Ends whatever polling the previous effect had running, before the effect id changes. The
    // polling switches below start from false and are turned on only when the settings and the
    // connection allow it.
    resetPollingToIdle();
    pollingSource = source;
    pageBuilt = false;
    pollingEnabled = false;
    awaitingTypeReply = false;
    pollOnEdit = false;

    // Polling asks the unit over a link that answers quickly: any link unless the user restricted it to a direct USB
    // connection.
    if (isSecondGeneration() && protocol != nullptr && gQOR_FX_MIDI_POLLING_ENABLED != 0
        && (gQOR_FX_MIDI_POLLING_ENABLED_USB_ONLY == 0 || gQOR_FX_MIDI_USB_DIRECT_CONNECT != 0))
    {
        pollingEnabled = true;
        // A newly placed effect waits for the unit's type before its page is built. A selected
        // effect waits only when it differs from the last one recorded, so clicking the same block
        // again shows its page at once without asking the unit.
        if (source == kSource_New && gQOR_FX_MIDI_POLLING_ENABLED_PLACE_EFFECT != 0)
            awaitingTypeReply = true;
        else if (source == kSource_Selected && gQOR_FX_MIDI_POLLING_ENABLED_SELECT_EFFECT != 0)
            awaitingTypeReply = (int) effectId != lastSelectedEffectId;
        // Either setting is enough to start a fresh pass after edits; sendEdit reads this flag.
        pollOnEdit = gQOR_FX_MIDI_POLLING_ENABLED_PARAM_CHANGE != 0 || gQOR_FX_MIDI_POLLING_ENABLED_MODEL_SELECT != 0;
    }

    stopTimer (refreshTimer);
    stopTimer (typeRequestTimer);
    auto* proxy = ProtocolProxy::getInstance();
    // Ids below the model's first effect do not name a block and are turned into 0, which the rest
    // of the class takes as "no effect".
    currentEffectId = (int) effectId >= proxy->getFirstEffectFromModel() ? (int) effectId : 0;

    // The type stays -1 for the first generation and for an effect the model does not know; the
    // code below takes -1 as "no type parameter name available".
    currentEffectType = -1;
    if (effectId != 0 && isSecondGeneration())
        if (auto* block = PROTOCOL2::findEffect ((int) effectId))
            currentEffectType = block->type;
    // Recorded only after the comparison above, which needs the previous selection. Blocks of a
    // type below 2, and first-generation blocks with their type of -1, do not change the record.
    if (currentEffectId != 0 && currentEffectType >= 2)
        lastSelectedEffectId = currentEffectId;

    juce::String typeName;
    getEffectTypeByID (effectId, typeName);

    const auto* config = configManager != nullptr ? configManager->getConfigXml() : nullptr;
    const auto* layouts = config != nullptr ? config->getChildByName ("EffectLayouts") : nullptr;
    // Without layouts or a loaded profile there are neither pages nor parameter ranges to build
    // from, so the panel is emptied and the load ends here.
    if (layouts == nullptr || profileManager == nullptr || ! profileManager->hasProfile())
    {
        showNoPage();
        return;
    }

    const auto* entry = findNamedChild (layouts, "EditorControls", typeName);
    juce::String typeParameterName, subtypeParameterName;
    // By default the type menu lists the variants. An entry can turn this off, and the menu then
    // lists the values of the type parameter instead.
    bool syncVariantsToType = true;
    if (entry != nullptr)
    {
        typeParameterName = entry->getStringAttribute ("typeParameter");
        subtypeParameterName = entry->getStringAttribute ("subtypeParameter");
        subtypeParameterPage = entry->getStringAttribute ("subtypeParameterPage");
        syncVariantsToType = entry->getBoolAttribute ("syncVariantsToType", true);
        layoutName = typeName;
    }

    // In the second generation the name taken from the configuration is replaced by the profile's
    // name for the block's type; a type out of range leaves it empty.
    if (isSecondGeneration())
        typeParameterName = currentEffectType >= 0 && currentEffectType < ProfileManager::maxTypes
                                ? profileManager->getTypeParamNameForType (currentEffectType)
                                : juce::String();

    // A provisional choice, good enough to find the layout and the style. The index that counts
    // comes from the type menu at the end of this method or from the unit's reply.
    variantIndex = 0;
    resolveElements();
    if (entry == nullptr || effectLayoutElement == nullptr || widgetStyleElement == nullptr)
    {
        showNoPage();
        return;
    }

    variantName = variantElement != nullptr ? variantElement->getStringAttribute ("name") : juce::String();

    auto* ownerPanel = resolveOwner();
    auto* typeMenu = ownerPanel != nullptr ? ownerPanel->getTypeMenu() : nullptr;
    auto* subtypeMenu = ownerPanel != nullptr ? ownerPanel->getSubtypeMenu() : nullptr;
    // Both menus belong to the owner and are used again for each effect, so the previous effect's
    // entries go before new ones are added.
    if (typeMenu != nullptr)
        typeMenu->clearValues();
    if (subtypeMenu != nullptr)
        subtypeMenu->clearValues();
    // -1 stands for "no subtype parameter"; choosePage and buildTabRow then leave out the subtype
    // matching that depends on it.
    subtypeParameterId = -1;
    subtypeValue = -1;

    int typeParameterId = -1;
    // When the menu is filled from the variants, an entry's place in the menu equals the variant's
    // index. That is what lets the selected id be passed straight to loadLayoutForVariant.
    if (syncVariantsToType)
    {
        typeParameterId = isSecondGeneration() ? profileManager->getTypeParamaterID (currentEffectType)
                                               : configManager->getParamIDFromParamName (typeParameterName);
        if (typeMenu != nullptr && variantsElement != nullptr)
            for (auto* variant : variantsElement->getChildIterator())
                typeMenu->addValue (variant->getStringAttribute ("name"));
    }
    else
    {
        // Here the menu lists type values that need not correspond to variants. The selected id is
        // still passed on as a variant index, and where no variant has that index the first one is
        // used.
        if (isSecondGeneration())
        {
            typeParameterId = typeParameterIdFor (getEffectTypeByID (effectId));
        }
        else
        {
            // The first generation finds the id in the configuration's parameter list for this
            // effect type; 0 remains if the list or the name is not found.
            typeParameterId = 0;
            const auto* lists = config->getChildByName ("EffectParameterLists");
            if (const auto* parameters = findNamedChild (lists, "EffectParameters", typeName))
                if (const auto* parameter = findNamedChild (parameters, "EffectParameter", typeParameterName))
                    typeParameterId = parameter->getIntAttribute ("id");
        }
        if (typeMenu != nullptr)
            for (const auto& name : profileManager->getValueNames (typeName, typeParameterId))
                typeMenu->addValue (name);
    }
    // The menu's edits go to its own effect id: it must be this effect's on every load, or they reach the block an
    // earlier load left there.
    if (typeMenu != nullptr)
        typeMenu->setEffectID (currentEffectId);

    if (subtypeParameterName.isNotEmpty())
    {
        subtypeParameterId = configManager->getParamIDFromParamName (subtypeParameterName);
        if (subtypeMenu != nullptr)
        {
            subtypeMenu->setEffectID (currentEffectId);
            for (const auto& name : profileManager->getSubtypeValueNames (typeName, subtypeParameterId))
                subtypeMenu->addValue (name);
        }
    }

    if (typeMenu != nullptr)
    {
        // The variant's name gives a first selection. The value read from the model is set last,
        // after the parameter id, and so decides what the menu shows.
        typeMenu->setSelectedIdByValue (variantName);
        typeMenu->setParameterName (typeParameterName);
        typeMenu->setParameterID (typeParameterId);
        if (filter != nullptr)
            typeMenu->setValue (filter->getParameter (typeParameterId), false);
    }
    if (subtypeMenu != nullptr)
    {
        subtypeMenu->setParameterName (subtypeParameterName);
        subtypeMenu->setParameterID (subtypeParameterId);
        if (filter != nullptr)
            subtypeMenu->setValue (filter->getParameter (subtypeParameterId), false);
        // Read back from the menu after it was given the model's value, because page and control
        // selection both filter by this number.
        subtypeValue = (int) subtypeMenu->getValue();
    }

    if (typeMenu != nullptr && typeMenu->getParameterName() == "DISTORT_TYPE")
        if (auto* presets = PresetManager::getInstanceWithoutCreating())
            presets->updateAmpName ((unsigned) -1);

    listenToOwnerMenus();

    if (auto* xy = ownerPanel != nullptr ? ownerPanel->getXYButton() : nullptr)
    {
        // Hidden unless shown otherwise: the first generation, an unknown block and one without
        // X/Y states all leave the button invisible.
        bool show = false;
        if (isSecondGeneration())
            if (auto* block = PROTOCOL2::findEffect (currentEffectId); block != nullptr && currentEffectId <= 199)
            {
                // The X/Y state is one patch word per effect id: effect 106 is read from word 3447
                // + 106 = 3553. The limit of 199 on the id keeps the index at 3646 or below.
                xy->setValue (PROTOCOL2::getPatch()[xySelectionWord + currentEffectId], false);
                show = block->hasXY != 0;
            }
        xy->setVisible (show);
    }

    // With a type reply pending the page is not built yet. The timer sends the request, and either
    // handleProtocolMessage builds the page from the answer or settleVariantWithoutReply builds it
    // from the model once the unit stays silent.
    if (awaitingTypeReply)
        startTimer (typeRequestTimer, typeRequestDelayMs);
    else
        loadLayoutForVariant (typeMenu != nullptr ? typeMenu->getSelectedId() : 0, false);
}

// The index is the type menu's selected id, counted from 0. The second argument is not used.
void EffectsLayoutManager::loadLayoutForVariant (int index, bool)
{
    stopTimer (refreshTimer);
    variantIndex = index;
    resolveElements();
    // Brings the stored index in line with the element: resolveElements has already fallen back to
    // the first variant when the index has no child.
    if (variantsElement == nullptr || variantsElement->getChildElement (index) == nullptr)
        variantIndex = 0;
    // With no variant choosePage finds nothing, so this call amounts to clearing the old page's
    // widgets.
    if (variantElement == nullptr)
    {
        loadLayoutForPage ({});
        return;
    }

    juce::String pageName;
    // The first page is the default when no tab is remembered for this effect.
    if (auto* first = variantElement->getChildByName ("Page"))
        pageName = first->getStringAttribute ("name");

    auto* proxy = ProtocolProxy::getInstance();
    // The bounds are checked in full because the list's size follows the model that was current
    // when it was last reset, while the effect id may come from a later load.
    if (currentEffectId >= proxy->getFirstEffectFromModel() && currentEffectId <= proxy->getLastEffectFromModel()
        && currentEffectId < lastPageNames.size() && lastPageNames[currentEffectId].isNotEmpty())
    {
        const auto& remembered = lastPageNames.getReference (currentEffectId);
        // The remembered name counts only if this variant has a page of that name. A change of
        // type can lead to a variant with other pages, and the first page is then shown.
        for (auto* page : variantElement->getChildWithTagNameIterator ("Page"))
            if (page->getStringAttribute ("name") == remembered)
            {
                pageName = remembered;
                break;
            }
    }

    loadLayoutForPage (pageName);
}

//======================================================================================================================
const juce::XmlElement* EffectsLayoutManager::choosePage (const juce::String& pageName) const
{
    if (variantElement == nullptr)
        return nullptr;
    // The first of three passes: a page with the wanted name and no subtype list fits whatever
    // subtype is set.
    for (auto* page : variantElement->getChildWithTagNameIterator ("Page"))
        if (page->getStringAttribute ("name") == pageName && page->getStringAttribute ("subType").isEmpty())
            return page;
    // The second pass accepts a page with the wanted name whose list contains the current subtype.
    // Several pages may share a name and differ only in this list.
    if (subtypeParameterId >= 0)
        for (auto* page : variantElement->getChildWithTagNameIterator ("Page"))
            if (page->getStringAttribute ("name") == pageName
                && subtypeListHolds (page->getStringAttribute ("subType"), subtypeValue))
                return page;
    // The last pass drops the name and takes the first page that suits the subtype, so a stale or
    // unknown name still brings up a page where one fits.
    for (auto* page : variantElement->getChildWithTagNameIterator ("Page"))
    {
        const auto list = page->getStringAttribute ("subType");
        if (list.isEmpty() || subtypeListHolds (list, subtypeValue))
            return page;
    }
    return nullptr;
}

// Rebuilds the panel: the old widgets are deleted, the page is chosen, then tabs, controls and
// graph are created, and only after that are the model's values shown. It is also the way a tab
// click and a changed type reach the screen.
void EffectsLayoutManager::loadLayoutForPage (const juce::String& pageName)
{
    stopTimer (refreshTimer);
    stopTimer (graphTimer); // the looper timer keeps running: its next tick tells the unit when the looper page left
    clearPage();
    resolveElements();

    auto* ownerPanel = resolveOwner();
    // The subtype may have been changed in the menu since the effect was loaded, and the choice of
    // page depends on it.
    if (auto* subtypeMenu = ownerPanel != nullptr ? ownerPanel->getSubtypeMenu() : nullptr)
        subtypeValue = (int) subtypeMenu->getValue();

    const auto* page = choosePage (pageName);
    if (page == nullptr || effectLayoutElement == nullptr)
        return;

    // The name is resolved in two steps. The page's "layout" attribute is itself the name of an
    // attribute on the skin's effect layout, and that attribute's value names the PageLayout. The
    // configuration can thus ask for a kind of layout while each skin decides which one it is.
    const auto wantedLayout = effectLayoutElement->getStringAttribute (page->getStringAttribute ("layout"));
    const auto* pageLayout = findNamedChild (pageLayoutsElement, "PageLayout", wantedLayout);
    if (pageLayout == nullptr)
        return;

    backgroundImage = SkinPictures::image (pageLayout, "background");
    backgroundX = pageLayout->getIntAttribute ("backgroundX");
    backgroundY = pageLayout->getIntAttribute ("backgroundY");
    // Repaints just the area the new background covers.
    repaint (backgroundX, backgroundY, backgroundImage.getWidth(), backgroundImage.getHeight());

    juce::String pageMonitor;
    // Also reports through pageMonitor which graph the current page wants. A result of false means
    // a page without a name was met; nothing further is built then.
    if (! buildTabRow (pageName, pageMonitor))
        return;

    buildSections (*page, *pageLayout, pageName);

    if (pageMonitor.isNotEmpty())
        buildGraph (*pageLayout, pageMonitor);

    pageBuilt = true;
    // With pollIdle false, updateParametersFromFilter sets each value it handles even where the
    // widget already seems to match, and sends nothing to the unit. Building a page must not count
    // as an edit. The flag goes back to true afterwards unless a type reply is still awaited.
    pollIdle = false;
    updateParametersFromFilter();
    pollIdle = ! awaitingTypeReply;

    // Set only now, after the values were shown, but before the first drawing, because
    // recomputeGraphAndDraw looks at this name to decide whether the first generation's speaker
    // curve has to be computed again.
    monitorName = pageMonitor;
    if (monitorName.isNotEmpty())
    {
        recomputeGraphAndDraw();
        startTimer (graphTimer, graphPeriodMs);
    }

    // This timer keeps the looper display up to date and tells the unit to start reporting. It
    // needs a firmware major version above 5 and is stopped by its own callback once another
    // effect is shown.
    if (isSecondGeneration() && gQOR_FX_FIRMWARE_VERSION_MAJOR > 5 && currentEffectId == 169)
        startTimer (looperTimer, looperPeriodMs);
}

bool EffectsLayoutManager::buildTabRow (const juce::String& pageName, juce::String& pageMonitor)
{
    // Creates a button for each page that suits the subtype and finds the current page's graph
    // along the way. The position starts at the layout's tab origin and moves by the spacing after
    // each button.
    auto tx = effectLayoutElement->getIntAttribute ("tabPositionX");
    auto ty = effectLayoutElement->getIntAttribute ("tabPositionY");
    const auto stepX = effectLayoutElement->getIntAttribute ("tabSpacingX");
    const auto stepY = effectLayoutElement->getIntAttribute ("tabSpacingY");
    const auto* tabStyle =
        widgetStyleElement != nullptr ? WidgetStyle::findWidget (*widgetStyleElement, "tab") : nullptr;

    // Names are collected only when the effect has a subtype parameter. Pages that share a name
    // and differ by subtype then get one common tab.
    juce::StringArray namesWithTab;
    bool currentStillToCome = true;
    for (auto* candidate : variantElement->getChildWithTagNameIterator ("Page"))
    {
        const auto name = candidate->getStringAttribute ("name");
        if (namesWithTab.contains (name))
            continue;

        // The candidate stands for itself unless subtypes are in play. In that case the page of
        // the same name whose list holds the current subtype takes its place, a page without a
        // list is the second choice, and a name that suits neither way gets no tab.
        const juce::XmlElement* tabPage = candidate;
        if (subtypeParameterId >= 0)
        {
            tabPage = nullptr;
            for (auto* other : variantElement->getChildWithTagNameIterator ("Page"))
                if (other->getStringAttribute ("name") == name
                    && subtypeListHolds (other->getStringAttribute ("subType"), subtypeValue))
                {
                    tabPage = other;
                    break;
                }
            if (tabPage == nullptr && candidate->getStringAttribute ("subType").isEmpty())
                tabPage = candidate;
            if (tabPage == nullptr)
                continue;
            namesWithTab.add (name);
        }

        if (name.isEmpty())
            return false;

        if (name == pageName)
        {
            // The text "false" is a way of writing "no graph" and is turned into an empty name,
            // the form the rest of the class tests for.
            pageMonitor = tabPage->getStringAttribute ("monitor");
            if (pageMonitor == "false")
                pageMonitor.clear();
        }

        // Without a "tab" widget the pages get no buttons; the page itself is still built.
        if (tabStyle == nullptr)
            continue;

        auto* button = new nyo::DrawableButton (name, nyo::DrawableButton::ImageRawWithText);
        button->setButtonText (name);
        const auto image = SkinPictures::image (tabStyle, "image");
        const auto over = SkinPictures::image (tabStyle, "imageOver");
        const auto down = SkinPictures::image (tabStyle, "imageDown");
        const auto active = SkinPictures::image (tabStyle, "imageActive");
        const auto normalDrawable = SkinPictures::drawable (image), overDrawable = SkinPictures::drawable (over),
                   downDrawable = SkinPictures::drawable (down), activeDrawable = SkinPictures::drawable (active);
        button->setImages (normalDrawable.get(), overDrawable.get(), downDrawable.get(), downDrawable.get(),
                           activeDrawable.get(), activeDrawable.get(), downDrawable.get(), nullptr);
        const auto plain = colourOf (*tabStyle, "labelFontColor");
        const auto overColour = colourOf (*tabStyle, "labelFontColorOver");
        const auto downColour = colourOf (*tabStyle, "labelFontColorDown");
        const auto activeColour = colourOf (*tabStyle, "labelFontColorActive");
        button->setTextColours (plain, overColour, downColour, downColour, activeColour, activeColour, downColour, 0);
        // A negative font size in the skin becomes 0, since the value is handed over as unsigned.
        const auto height = juce::jmax (0, (int) tabStyle->getDoubleAttribute ("labelFontSize"));
        if (auto* typeface =
                SkinManager::getTypefaceAssetByFileNameAndTest (tabStyle->getStringAttribute ("labelFont")))
            button->setTextFont (juce::Typeface::Ptr (typeface), (unsigned int) height);
        button->setBackgroundColours (juce::Colours::transparentBlack, juce::Colours::transparentBlack);
        // A click must not flip the button by itself. The toggle state marks the current page and
        // is set when the row is built, and a click rebuilds the row.
        button->setClickingTogglesState (false);

        // Tabs may overlap, and the current one has to lie on top. Up to and including the current
        // page each button is added in front of the previous ones; later buttons are inserted at
        // position 0, behind those already there. With tabs A, B, C and B current, the order from
        // back to front is C, A, B.
        if (currentStillToCome)
        {
            addAndMakeVisible (button);
            button->setToggleState (name == pageName, juce::dontSendNotification);
            if (name == pageName)
                currentStillToCome = false;
        }
        else
        {
            addAndMakeVisible (button, 0);
            button->setToggleState (false, juce::dontSendNotification);
        }

        // The size comes from the normal image. The style's offset is applied in a separate step
        // and does not add up in tx and ty, so it shifts the whole row evenly.
        button->setBounds (tx, ty, image.getWidth(), image.getHeight());
        button->setTopLeftPosition (tx + tabStyle->getIntAttribute ("positionX"),
                                    ty + tabStyle->getIntAttribute ("positionY"));
        button->setTextTopLeftPosition (tabStyle->getIntAttribute ("labelOffsetX"),
                                        tabStyle->getIntAttribute ("labelOffsetY"));
        button->addListener (this);
        // Reached only when a button was made, so pages without a tab leave no gap in the row.
        tx += stepX;
        ty += stepY;
    }
    return true;
}

// Places the controls on a grid: first the "Parameters" rows, then the "Mixer" rows, each with its
// own origin and spacing. With an origin of 10 and a spacing of 60, controls stand at 10, 70 and
// 130 unless offsets or wide menus move them.
void EffectsLayoutManager::buildSections (const juce::XmlElement& page, const juce::XmlElement& pageLayout,
                                          const juce::String& pageName)
{
    juce::String typeName;
    for (const auto* section : { "Parameters", "Mixer" })
    {
        const bool parameters = juce::String (section) == "Parameters";
        const auto ox = pageLayout.getIntAttribute (parameters ? "parametersX" : "mixerX");
        const auto oy = pageLayout.getIntAttribute (parameters ? "parametersY" : "mixerY");
        const auto sx = pageLayout.getIntAttribute (parameters ? "parametersSpacingX" : "mixerSpacingX");
        const auto sy = pageLayout.getIntAttribute (parameters ? "parametersSpacingY" : "mixerSpacingY");

        if (parameters)
            if (auto* ownerPanel = resolveOwner())
                if (auto* subtypeMenu = ownerPanel->getSubtypeMenu())
                {
                    // An effect can name one page on which its subtype menu appears, at the origin
                    // of the parameter area. On the effect's other pages the menu is hidden; if no
                    // such page is named, its visibility is left as it is.
                    if (pageName.isNotEmpty() && pageName == subtypeParameterPage)
                    {
                        subtypeMenu->setVisible (true);
                        subtypeMenu->setTopLeftPosition (ox, oy);
                    }
                    else if (subtypeParameterPage.isNotEmpty())
                    {
                        subtypeMenu->setVisible (false);
                    }
                }

        // Set once per kind of section, so several elements of the same kind continue below each
        // other instead of overlapping.
        auto y = oy;
        for (auto* sectionElement : page.getChildWithTagNameIterator (section))
            for (auto* row : sectionElement->getChildWithTagNameIterator ("Row"))
            {
                auto x = ox;
                for (auto* control : row->getChildWithTagNameIterator ("EditorControl"))
                {
                    const auto list = control->getStringAttribute ("subType");
                    // A control that does not suit the subtype is left out before x is moved, so
                    // the next one takes its column.
                    if (list.isNotEmpty() && ! subtypeListHolds (list, subtypeValue))
                        continue;
                    const auto declaredEffect = control->getIntAttribute ("effectID", -1);
                    // A control may belong to another effect than the one shown, and its parameter
                    // is then looked up under that effect's type. A missing id, read as -1, and 0
                    // both mean the current effect.
                    const auto effectId = declaredEffect > 0 ? declaredEffect : currentEffectId;
                    getEffectTypeByID ((unsigned) effectId, typeName);
                    // The horizontal offset stays in x and shifts the rest of the row: with origin
                    // 10, spacing 60 and an offset of 5 on the second control, the row stands at
                    // 10, 75 and 135. The vertical offset applies to this one control.
                    // buildControl receives x by reference and can widen the column.
                    x += control->getIntAttribute ("offsetX");
                    buildControl (*control, effectId, typeName, x, y + control->getIntAttribute ("offsetY"), sx);
                    x += sx;
                }
                // The row height is added even if the subtype filter left the row empty.
                y += sy;
            }
    }
}

void EffectsLayoutManager::buildGraph (const juce::XmlElement& pageLayout, const juce::String& monitor)
{
    // Accepts commas, semicolons and white space as separators, so "10, 20; 300 80" gives the four
    // numbers 10, 20, 300 and 80. The empty tokens that arise between neighbouring separators are
    // dropped.
    const auto area = juce::StringArray::fromTokens (pageLayout.getStringAttribute ("graphGridRect"), ",; \t\r\n", {});
    juce::Array<int> numbers;
    for (const auto& token : area)
        if (token.isNotEmpty())
            numbers.add (token.getIntValue());
    // A short or missing attribute is filled up with zeros, so the four indices read below exist.
    while (numbers.size() < 4)
        numbers.add (0);

    auto* graph =
        new QorFxGraph (pageLayout.getStringAttribute ("monitor"), colourOf (pageLayout, "graphLineColor"),
                        pageLayout.getIntAttribute ("graphLineThickness"), colourOf (pageLayout, "graphGridLineColor"),
                        { numbers[0], numbers[1], numbers[2], numbers[3] });
    addAndMakeVisible (graph);
    monitorGraph = graph;
    graph->setTopLeftPosition (pageLayout.getIntAttribute ("monitorX"), pageLayout.getIntAttribute ("monitorY"));
    graph->setAlwaysOnTop (true);

    // Cleared first so that a monitor name handled nowhere below draws nothing, rather than the
    // previous page's curve; recomputeGraphAndDraw returns on null.
    monitorGraphData = nullptr;
    if (isSecondGeneration())
    {
        if (monitor == "FilterGraph")
        {
            // The second generation keeps its filter curves by number: effects 131, 132, 164 and
            // 165 use 1 to 4, and other effects use 0.
            const int n = currentEffectId == 131   ? 1
                          : currentEffectId == 132 ? 2
                          : currentEffectId == 164 ? 3
                          : currentEffectId == 165 ? 4
                                                   : 0;
            monitorGraphData = PROTOCOL2::getFilterGraph (n);
        }
        else if (monitor == "PEQGraph")
            monitorGraphData = PROTOCOL2::getParaEQGraph();
        else if (monitor == "ReverbEQ")
            monitorGraphData = PROTOCOL2::getReverbGraph();
        else if (monitor == "DelayEQ")
            monitorGraphData = PROTOCOL2::getDelayGraph();
        else if (monitor == "SPKRGraph")
            monitorGraphData = PROTOCOL2::getSPKRGraph();
        else if (monitor == "ToneGraph")
            monitorGraphData = PROTOCOL2::getMatchEQGraph();
        else if (monitor == "ControllersGraph1" || monitor == "ControllersGraph2")
        {
            {
                // The model's data is shared, so the calculation runs under the filter's model
                // lock. Without a filter the panel's own lock stands in, since ScopedLock needs
                // some lock to hold.
                const juce::ScopedLock sl (filter != nullptr ? filter->getModelLock() : graphLock);
                auto* controllers = PROTOCOL2::getControlInfo();
                // Both envelope pages are drawn from the same controllers graph, so the wanted
                // envelope has to be calculated into it before the pointer is taken.
                PROTOCOL2::calcGraph (monitor == "ControllersGraph1" ? &controllers->d.adsr1 : &controllers->d.adsr2);
            }
            monitorGraphData = PROTOCOL2::getControllersGraph();
        }
        return;
    }

    // The first generation draws its envelope curves, its parametric EQ's curve, each filter instance's own response
    // curve and each amp's power amp and speaker response.
    if (monitor == "SPKRGraph")
    {
        const juce::ScopedLock sl (filter != nullptr ? filter->getModelLock() : graphLock);
        monitorGraphData = PROTOCOL1::distortion_graph (currentEffectId);
    }
    if (monitor == "FilterGraph")
        monitorGraphData = PROTOCOL1::filterGraphOf (currentEffectId);
    if (monitor == "PEQGraph")
        monitorGraphData = &PROTOCOL1::PEQGraph;
    if (monitor == "ControllersGraph1" || monitor == "ControllersGraph2")
    {
        {
            const juce::ScopedLock sl (filter != nullptr ? filter->getModelLock() : graphLock);
            PROTOCOL1::calcGraph (monitor == "ControllersGraph1" ? &PROTOCOL1::ctrlinfo.adsr1
                                                                 : &PROTOCOL1::ctrlinfo.adsr2);
        }
        monitorGraphData = &PROTOCOL1::ControllersGraph;
    }
}

// Draws the curve buildGraph attached to the page, and does nothing on a page without one. It runs
// after a page is built, after dispatched changes and when the graph timer fires.
void EffectsLayoutManager::recomputeGraphAndDraw()
{
    if (monitorGraph == nullptr || monitorGraphData == nullptr)
        return;
    if (isSecondGeneration())
    {
        // monitorGraphData does not carry its type. The cast relies on buildGraph having set it
        // for the same model generation that is active now.
        monitorGraph->drawGraph (static_cast<PROTOCOL2::GRAPH*> (monitorGraphData));
        return;
    }
    if (monitorName == "SPKRGraph")
    {
        // The amp's curve follows its record: computed again from the filters the last edit designed.
        const juce::ScopedLock sl (filter != nullptr ? filter->getModelLock() : graphLock);
        PROTOCOL1::distortion_graph (currentEffectId);
    }
    monitorGraph->drawGraph (static_cast<PROTOCOL1::GRAPH*> (monitorGraphData));
}

//======================================================================================================================
bool EffectsLayoutManager::lookUpParameter (const juce::String& typeName, const juce::String& parameterName,
                                            ParameterInfo& info)
{
    return profileManager != nullptr && profileManager->getParameterInfo (typeName, parameterName, info);
}

// Stores the modifier id in the widget and then asks the proxy which modifier record, if any,
// drives this parameter. updateParametersFromModifier and its second-generation counterpart later
// use both numbers.
void EffectsLayoutManager::attachModifier (iQorFxWidget& widget, int effectId, int modifierId, int parameterId)
{
    widget.setModifierID (modifierId);
    auto* proxy = ProtocolProxy::getInstance();
    int modifier;
    // In the second generation id 255 stands for the block as a whole, so the search uses 255 as
    // the parameter whatever parameter the control shows.
    if (isSecondGeneration() && modifierId == 255)
        modifier = proxy->findModifierForModel (effectId, 255, 255);
    else if (isSecondGeneration() && effectId == 141 && (parameterId == 0 || parameterId == 6))
        modifier = proxy->findModifierForModel (141, modifierId, parameterId == 0 ? 75 : 76);
    else
        modifier = proxy->findModifierForModel (effectId, modifierId, parameterId);
    widget.setModifier (modifier);
}

// Creates one widget from its XML description, gives it to this component as a child and registers
// for its changes where it can be edited. A type with no branch below, or a style missing from the
// skin, adds nothing. Of the branches only the drop-down menus change x.
void EffectsLayoutManager::buildControl (const juce::XmlElement& control, int effectId, const juce::String& typeName,
                                         int& x, int y, int columnStep)
{
    if (widgetStyleElement == nullptr)
        return;

    const auto type = control.getStringAttribute ("type");
    const auto parameterName = control.getStringAttribute ("parameterName");
    auto label = control.getStringAttribute ("name");
    const bool hideModifier = control.getBoolAttribute ("hideModifier", false);
    const juce::Point<int> position { x, y };
    const bool second = isSecondGeneration();

    const auto styleFor = [this] (const char* kind) { return WidgetStyle::findWidget (*widgetStyleElement, kind); };

    if (type == "knob")
    {
        ParameterInfo info;
        if (! lookUpParameter (typeName, parameterName, info))
            return;
        const auto* style = styleFor ("knob");
        if (style == nullptr)
            return;
        // The caption of parameter 20 depends on parameter 24. updateParametersFromFilter keeps
        // the flag up to date and also changes the caption of a knob that already exists.
        if (second && (effectId == 106 || effectId == 107) && info.paramID == 20)
            label = showPresenceLabel ? "Presence" : "Hi Cut";
        // The artwork with a modifier button is used only if the parameter can have a modifier and
        // the configuration does not hide it. The same flag decides whether the widget is attached
        // to a modifier record.
        const bool modifierVariant = info.modifierID > 0 && ! hideModifier;
        auto knob = QorFxKnob::fromStyle (*style, parameterName, label, modifierVariant, {}, position);
        // From here on the component's child list owns the knob, and clearPage deletes it.
        auto* k = knob.release();
        addAndMakeVisible (k);

        // Copies, so that the special cases below can change the range without touching the
        // profile's description.
        auto minimum = info.minimum, maximum = info.maximum, shownMinimum = info.realMinimum,
             shownMaximum = info.realMaximum;
        if (info.paramType == "INT")
        {
            if (info.stringVals && ! info.items.isEmpty())
            {
                k->setIntKnobStringVals (info.items);
                // Parameter 1 of effects 116 and 117 is stored as 2 to 8 but shown as 1 to 4, so
                // the stored and the shown range are set apart.
                if ((effectId == 116 || effectId == 117) && info.paramID == 1)
                {
                    minimum = 2;
                    maximum = 8;
                    shownMinimum = 1;
                    shownMaximum = 4;
                }
            }
            else if (! second && (effectId == 130 || effectId == 153) && (info.paramID == 3 || info.paramID == 4)
                     && ! info.items.isEmpty())
            {
                // Here the range comes from the texts of the first and the last item: a list that
                // runs from "-5" to "5" gives -5 to 5. The list is known not to be empty at this
                // point.
                minimum = info.items[0].getIntValue();
                maximum = info.items[info.items.size() - 1].getIntValue();
                k->setHasZeroValue (false);
            }
        }
        k->setParameterType (info.paramType);
        k->setRange (minimum, maximum, info.interval, shownMinimum, shownMaximum, info.rangeFactor);
        k->setUnitType (info.unit);
        if (! modifierVariant)
        {
            k->setParameterID (info.paramID);
            k->setZeroValue (info.minimumText);
            k->setMaxValue (info.maximumText);
            k->setEffectID (effectId);
        }
        else
        {
            k->setEffectID (effectId);
            k->setParameterID (info.paramID);
            attachModifier (*k, effectId, info.modifierID, info.paramID);
            k->setZeroValue (info.minimumText);
            k->setMaxValue (info.maximumText);
        }
        // Such a knob covers two parameters. In the first generation sendEdit sends the second one
        // a little after the first, and updateParametersFromFilter reads it back along with the
        // main value.
        if (control.getStringAttribute ("controlType") == "KNOB16BIT")
        {
            ParameterInfo secondInfo;
            if (lookUpParameter (typeName, control.getStringAttribute ("secondaryParameterName"), secondInfo))
                k->setSecondParameterID (secondInfo.paramID);
        }
        // The lock is another parameter of the same effect type, kept as its id in text form.
        // updateParametersFromFilter turns the text back into a number and disables the knob while
        // that parameter is above 0.
        if (const auto lock = control.getStringAttribute ("lock"); lock.isNotEmpty())
        {
            ParameterInfo lockInfo;
            if (lookUpParameter (typeName, lock, lockInfo))
                k->setLockParameter (juce::String (lockInfo.paramID));
        }
        k->addChangeListener (this);
        return;
    }

    if (type == "dropdown" || type == "dropdownsmall" || type == "dropdownlarge" || type == "dropdownhuge"
        || type == "waveform")
    {
        ParameterInfo info;
        const bool found = lookUpParameter (typeName, parameterName, info);
        // Effect type 17 has a tonic menu that gets through even when the profile does not
        // describe it; other unknown names end the branch.
        const bool tonic = second && parameterName == "PITCH_TONIC" && getEffectTypeByID ((unsigned) effectId) == 17;
        if (! found && ! tonic)
            return;
        if (tonic)
        {
            // The tonic menu borrows the items and the range of PITCH_NOTE2 but edits parameter
            // 85, the id updateParametersFromFilter uses as the key for the voice menus.
            info = {};
            lookUpParameter (typeName, "PITCH_NOTE2", info);
            info.paramID = 85;
        }
        const auto* styleElement = styleFor ("menu");
        if (styleElement == nullptr)
            return;
        const WidgetStyle style (*styleElement);
        const bool modifierVariant = info.modifierID > 0 && ! hideModifier;
        juce::String labelRect = "labelTextRect", fieldBackground = "fieldBackground", fieldRect = "fieldTextRect";
        // Extra width a menu needs beyond its own column, since buildSections adds one column step
        // afterwards anyway. With a step of 60, a small menu adds 0, a normal or huge one 30 and a
        // large one 60, so the next control starts 60, 90 or 120 further right.
        double shift = columnStep * 0.5;
        if (type == "dropdownsmall")
        {
            labelRect = "labelTextRectSmall";
            fieldBackground = "fieldBackgroundSmall";
            fieldRect = "fieldTextRectSmall";
            shift = 0;
        }
        else if (type == "dropdownlarge")
        {
            labelRect = "labelTextRectLarge";
            fieldBackground = "fieldBackgroundLarge";
            fieldRect = "fieldTextRectLarge";
            shift = columnStep;
        }
        else if (type == "dropdownhuge")
        {
            labelRect = "labelTextRectHuge";
            fieldBackground = "fieldBackgroundHuge";
            fieldRect = "fieldTextRectHuge";
        }
        const auto pick = [modifierVariant] (const char* plain, const char* modifier)
        { return WidgetStyle::pick (modifierVariant, plain, modifier); };
        auto* menu = new QorFxDisplayMenu (
            parameterName, label, style.text ("labelFont"), style.colour ("labelFontColor"),
            style.real ("labelFontSize"), style.integer ("labelTextJustify"), style.rectangle (labelRect),
            style.text (fieldBackground), style.integer ("fieldBackgroundOffsetX"),
            style.integer ("fieldBackgroundOffsetY"), style.text ("fieldFont"), style.colour ("fieldFontColor"),
            style.real ("fieldFontSize"), style.rectangle (fieldRect), style.integer ("fieldTextJustify"),
            style.text ("upButton"), style.text ("upButtonOver"), style.text ("upButtonDown"),
            style.integer (pick ("upButtonOffsetX", "upButtonModifiedOffsetX")),
            style.integer (pick ("upButtonOffsetY", "upButtonModifiedOffsetY")), style.text ("downButton"),
            style.text ("downButtonOver"), style.text ("downButtonDown"),
            style.integer (pick ("downButtonOffsetX", "downButtonModifiedOffsetX")),
            style.integer (pick ("downButtonOffsetY", "downButtonModifiedOffsetY")),
            modifierVariant ? style.text ("backgroundModifierOn") : juce::String(),
            modifierVariant ? style.text ("backgroundModifier") : juce::String(),
            modifierVariant ? style.integer ("modifierButtonOffsetX") : 0,
            modifierVariant ? style.integer ("modifierButtonOffsetY") : 0, false);
        addAndMakeVisible (menu);
        if (! modifierVariant)
        {
            menu->setParameterID (info.paramID);
            menu->setEffectID (effectId);
        }
        else
        {
            attachModifier (*menu, effectId, info.modifierID, info.paramID);
            menu->setEffectID (effectId);
        }
        for (const auto& item : info.items)
            menu->addValue (item);
        // In the variant with a modifier the parameter id is set here for the first time, so this
        // line is needed even though the plain variant has already done it above.
        menu->setParameterID (info.paramID);
        menu->setRange (info.realMinimum, info.realMaximum, info.interval);
        menu->setSelectedId (0);
        menu->addChangeListener (this);
        const auto offsetY = style.integer (info.modifierID > 0 ? "positionModifiedY" : "positionY");
        menu->setTopLeftPosition (x + style.integer ("positionX"), y + offsetY);
        // Changes the caller's x, after this menu has been placed at the old one.
        x += (int) shift;
        return;
    }

    if (type == "toggle" || type == "reversetoggle")
    {
        ParameterInfo info;
        // Unlike knobs and sliders, a toggle is built even if the profile does not know its name;
        // the flag then decides what it is bound to.
        const bool found = lookUpParameter (typeName, parameterName, info);
        const auto* styleElement = styleFor ("toggle");
        if (styleElement == nullptr)
            return;
        const WidgetStyle style (*styleElement);
        const bool modifierVariant = found && info.modifierID > 0 && ! hideModifier;
        auto* toggle = new QorFxToggleButton (
            parameterName, label, style.text ("labelFont"), style.colour ("labelFontColor"),
            style.real ("labelFontSize"), style.integer ("labelTextJustify"), style.rectangle ("labelTextRect"),
            style.text ("imageOff"), style.text ("imageDownOff"), style.text ("imageOn"), style.text ("imageDownOn"),
            style.integer ("knobCenterOffsetX"), style.integer ("knobCenterOffsetY"),
            style.text (modifierVariant ? "backgroundModifier" : "background"),
            modifierVariant ? style.text ("backgroundModifierOn") : juce::String());
        addAndMakeVisible (toggle);
        // The group and the bit number are passed on together, so several toggles can stand for
        // single bits of one value.
        if (const auto group = control.getStringAttribute ("toggleGroup"); group.isNotEmpty())
            toggle->setToggleGroup (group, control.getIntAttribute ("toggleParameterBit"));
        toggle->setTopLeftPosition (position + style.position());
        toggle->addChangeListener (this);

        // A second-generation toggle that the profile does not describe has no parameter to edit: it is shown
        // disabled and bound to nothing.
        const int parameterId =
            second ? (found ? info.paramID : -1) : PROTOCOL1::getGlobalParameterIDFromName (parameterName);
        toggle->setParameterID (parameterId);
        if (second && ! found)
            toggle->setDisabled (true);
        if (modifierVariant)
            attachModifier (*toggle, effectId, info.modifierID, info.paramID);
        toggle->setEffectID (effectId);
        // A looper toggle gets the address of its controller setting. sendEdit reads the
        // controller number through that address when the toggle is used.
        if (auto* setting = looperControllerSetting (effectId, parameterId); setting != nullptr && parameterId <= 199)
            toggle->setMIDICCID (setting);
        if (type == "reversetoggle")
            toggle->reverse = true;
        return;
    }

    if (type == "slider")
    {
        ParameterInfo info;
        if (! lookUpParameter (typeName, parameterName, info))
            return;
        const auto* style = styleFor ("slider");
        if (style == nullptr)
            return;
        const bool modifierVariant = info.modifierID > 0 && ! hideModifier;
        auto* slider = QorFxSlider::fromStyle (*style, parameterName, label, modifierVariant, {}, position).release();
        addAndMakeVisible (slider);
        slider->setRange (info.minimum, info.maximum, info.interval, info.realMinimum, info.realMaximum,
                          info.rangeFactor);
        slider->setUnitType (info.unit);
        slider->setParameterType (info.paramType);
        slider->setParameterID (info.paramID);
        // Effect and parameter id are set before the modifier is attached, so that the slider is
        // fully identified by the time it is linked to a record.
        if (modifierVariant)
        {
            slider->setEffectID (effectId);
            slider->setParameterID (info.paramID);
            attachModifier (*slider, effectId, info.modifierID, info.paramID);
        }
        slider->addChangeListener (this);
        return;
    }

    if (type == "midiControllerListener")
    {
        const auto* styleElement = styleFor ("midicc");
        if (styleElement == nullptr)
            return;
        const WidgetStyle style (*styleElement);
        auto* listener = new QorMidiControllerListener (
            parameterName, label, style.text ("labelFont"), style.colour ("labelFontColor"),
            style.real ("labelFontSize"), style.integer ("labelTextJustify"), style.text ("fieldBackground"),
            style.text ("fieldFont"), style.colour ("fieldFontColor"), style.real ("fieldFontSize"),
            style.integer ("fieldTextJustify"));
        addAndMakeVisible (listener);
        listener->setTopLeftPosition (position + style.position());
        // The functor is borrowed from this class and is null if there was no filter at
        // construction.
        listener->controllerSource = lastControllerFunctor.get();
        // The widget runs on its own timer and fetches the last controller by itself; it is not
        // registered with this class for changes.
        listener->startTimer (listener->updatePeriod);
        return;
    }

    if (type == "meter")
    {
        const auto* styleElement = styleFor ("meter");
        if (styleElement == nullptr)
            return;
        const WidgetStyle style (*styleElement);
        auto* meter = new QorFxMeter (parameterName, label, style.text ("labelFont"), style.colour ("labelFontColor"),
                                      style.real ("labelFontSize"), style.integer ("labelTextJustify"),
                                      style.text ("imageOn"), style.text ("imageOff"));
        addAndMakeVisible (meter);
        ParameterInfo info;
        // A meter is shown even without a matching parameter; it then gets neither a parameter
        // type nor an id here.
        const bool found = lookUpParameter (typeName, parameterName, info);
        if (found)
        {
            meter->setParameterType (info.paramType);
            meter->setParameterID (info.paramID);
        }
        meter->gain = 1;
        meter->setTopLeftPosition (position + style.position());
        // The meter runs at a quarter of the configured rate: a setting of 50 ms gives an update
        // every 200 ms.
        meter->updatePeriod = 4 * gQOR_FX_METER_UPDATE_RATE_MILLISECONDS;
        meter->keepPeriod = true;
        if (found)
            meter->decay = 0.0;
        // The lower limit of 1 ms covers a configured period of 0.
        meter->startTimer (juce::jmax (1, meter->updatePeriod));
        // A meter reports each time it wants a new level. changeListenerCallback answers by
        // writing the level into it and does not treat the report as an edit.
        meter->addChangeListener (this);
        return;
    }
}

//======================================================================================================================
void EffectsLayoutManager::paint (juce::Graphics& g)
{
    // Only the background is painted here; the widgets on top are child components and paint
    // themselves.
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, backgroundX, backgroundY);
}

void EffectsLayoutManager::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // Copied, because loading the page deletes the button the text came from.
    const auto pageName = button->getButtonText();
    if (currentEffectId >= 0)
    {
        // Extends the list for an effect id beyond the range it was sized for, so the tab is
        // remembered in that case as well.
        while (lastPageNames.size() <= currentEffectId)
            lastPageNames.add ({});
        lastPageNames.set (currentEffectId, pageName);
    }
    loadLayoutForPage (pageName);
}

void EffectsLayoutManager::changeSkinCallback()
{
    readSkinElements();
    // The effect and style elements of the released skin must not be read again: find them anew in this one.
    resolveElements();
    // Remembered tabs are forgotten together with the old skin. No page is rebuilt here; the
    // widgets on screen stay until the next load.
    resetLastPageNames();
}

void EffectsLayoutManager::changeMidiCallback()
{
    // Follows a changed connection. The listener is removed from the old object only if it was
    // replaced; adding it again to the same object has no effect, since a listener list holds each
    // listener once.
    auto* replacement = fetchUnitProtocol();
    if (protocol != nullptr && protocol != replacement)
        protocol->removeChangeListener (this);
    protocol = replacement;
    if (protocol != nullptr)
        protocol->addChangeListener (this);
    resetLastPageNames();
}

void EffectsLayoutManager::midiReleased()
{
    // The object is still alive during this call and deleted after it: a later replacement must not unhook from it.
    if (protocol != nullptr)
        protocol->removeChangeListener (this);
    protocol = nullptr;
    // The page may still be waiting for a type reply that can no longer come, so it is built from
    // the model's values. This happens before the timers are stopped because it may start a
    // polling pass, which the lines below then cancel.
    if (awaitingTypeReply)
        settleVariantWithoutReply();
    // The two remaining polling timers are stopped by the reset that follows.
    for (const auto id : { pollStepTimer, typeRequestTimer, pollResumeTimer, secondValueTimer, syncedSecondTimer })
        stopTimer (id);
    resetPollingToIdle();
}

//======================================================================================================================
bool EffectsLayoutManager::protocolIsFree()
{
    // False without a protocol and also while someone else holds the callback lock. Callers leave
    // the unit alone then; the model has its own copy of the edit by that time or gets it anyway.
    return protocol != nullptr && protocol->getCallbackLockOwner() == nullptr;
}

int EffectsLayoutManager::targetEffectFor (iQorFxWidget& widget)
{
    // A control can be declared for a different effect than the page it stands on, and its values
    // must go there. A negative id means the widget has none of its own, so the current effect is
    // used.
    const auto own = widget.getEffectID();
    return own >= 0 && own != currentEffectId ? own : currentEffectId;
}

// The meeting point for changes from the protocol, the configuration, the owner's menus, the
// modifiers, the model and the page's widgets. The order of the tests matters: the special sources
// are dealt with first, and what is left is treated as an edit made in a widget.
void EffectsLayoutManager::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;

    // While profiling runs, the protocol's messages belong to that process and are not read as
    // polling replies.
    if (source == protocol && gQOR_FX_PROFILING_NOW.load() == 0)
    {
        handleProtocolMessage();
        return;
    }

    if (configManager != nullptr && source == configManager)
    {
        // New configuration data invalidates the element pointers, so the current effect is loaded
        // again from the start. The source kSource_None means the unit is not asked for the type
        // first.
        loadLayoutForEffectID ((unsigned) juce::jmax (0, currentEffectId), kSource_None);
        return;
    }

    auto* ownerPanel = resolveOwner();
    auto* typeMenu = ownerPanel != nullptr ? ownerPanel->getTypeMenu() : nullptr;
    auto* subtypeMenu = ownerPanel != nullptr ? ownerPanel->getSubtypeMenu() : nullptr;
    auto* libraryMenu = ownerPanel != nullptr ? ownerPanel->getLibraryMenu() : nullptr;

    // The casts matter for the comparison: a widget inherits from several bases, and the address
    // of its broadcaster part can differ from the address of the widget itself.
    if (libraryMenu != nullptr && source == static_cast<juce::ChangeBroadcaster*> (libraryMenu))
        return;
    // A pop-up click on the X/Y button opens the owner's menu; it changes no parameter.
    if (auto* xy = ownerPanel != nullptr ? ownerPanel->getXYButton() : nullptr;
        xy != nullptr && source == static_cast<juce::ChangeBroadcaster*> (xy) && xy->wasPopupClick())
        return;

    const bool fromHeaderMenu =
        (typeMenu != nullptr && source == static_cast<juce::ChangeBroadcaster*> (typeMenu))
        || (subtypeMenu != nullptr && source == static_cast<juce::ChangeBroadcaster*> (subtypeMenu));
    // The new type goes to the unit before the model is changed further down. The values that the
    // type resets are sent later by sendTypeChangeResets and so arrive after it.
    if (fromHeaderMenu)
        menuSend (*static_cast<QorFxDisplayMenu*> (source));

    if (source == ModifierCallback::getInstanceWithoutCreating())
    {
        // Modifier records have a different layout in each generation, hence two update methods.
        if (isSecondGeneration())
            updateParametersFromModifier2 (PROTOCOL2::getModifiers());
        else
            updateParametersFromModifier (PROTOCOL1::modifiers);
        afterDispatch (source, false);
        return;
    }

    if (filter != nullptr && source == filter)
    {
        // The model changed by some other way than a widget here, for example through the host, so
        // the page is brought up to date from it.
        updateParametersFromFilter();
        afterDispatch (source, false);
        return;
    }

    auto* widget = dynamic_cast<iQorFxWidget*> (source);
    if (widget == nullptr)
    {
        afterDispatch (source, false);
        return;
    }

    if (widget->getWidgetType() == "Meter")
    {
        updateMeterFromFilter (dynamic_cast<QorFxMeter*> (widget));
        afterDispatch (source, true);
        return;
    }

    // An edit can lead to a rebuilt page or even to this component being deleted, so a safe
    // pointer is checked before it is used again.
    const juce::Component::SafePointer<juce::Component> self (this);
    widgetEdit (*widget, fromHeaderMenu);
    if (self != nullptr)
        afterDispatch (source, true);
}

void EffectsLayoutManager::afterDispatch (juce::ChangeBroadcaster* source, bool sourceIsWidget)
{
    // On the first generation's wah the position of parameter 5 depends on parameters 1 and 2, so
    // after an edit the knob is moved to where sweepPosition puts it.
    if (! isSecondGeneration() && (currentEffectId == 124 || currentEffectId == 125) && lastChangedParameterId == 5)
    {
        if (auto* knob = dynamic_cast<QorFxKnob*> (source))
        {
            float ratio = 0.0f;
            const float a = filter != nullptr ? filter->getParameter (1) : 0.0f;
            const float b = filter != nullptr ? filter->getParameter (2) : 0.0f;
            const auto position = sweepPosition (a, b, (float) knob->getNormalValue(), ratio);
            if ((double) position != (double) knob->getNormalValue())
                knob->setValue (position, false);
        }
        else if (sourceIsWidget)
        {
            // While parameter 5 is the last one edited, a widget that is not a knob, such as a
            // meter, ends here and triggers neither a redraw nor an owner update.
            return;
        }
    }

    // The curve is redrawn after any change that gets this far, as one parameter can alter its
    // whole shape.
    if (monitorName.isNotEmpty() && monitorGraph != nullptr)
        recomputeGraphAndDraw();

    if (auto* ownerPanel = resolveOwner())
        ownerPanel->updateGlobalAndLibraryWidgets();
}

void EffectsLayoutManager::menuSend (QorFxDisplayMenu& menu)
{
    // A negative id means the menu has no parameter. Nothing is sent while the protocol is busy or
    // an upload is running.
    if (menu.getParameterID() >= 0 && protocolIsFree() && ! protocol->isUploading())
        protocol->setParameter (currentEffectId, menu.getParameterID(), (int) menu.getValue(), true);
    // A new type can change many of the unit's values. The delay gives the unit time to apply it
    // before the pass begins to read them back.
    if (pollingEnabled)
        startPollingPass (menuPollDelayMs);
}

// Handles one edit in a fixed order: store it in the model, adjust whatever depends on it on the
// page, then send it to the unit. What was stored before is kept where the later steps need to
// compare.
void EffectsLayoutManager::widgetEdit (iQorFxWidget& widget, bool fromHeaderMenu)
{
    const auto p = widget.getParameterID();
    float oldValue = -1.0f;
    bool synced = false;
    const bool second = isSecondGeneration();

    // A double click returns the parameter to its default. The value is then read back from the
    // model by a refresh of the page, so the widget shows what was really stored.
    if (widget.wasDoubleClicked())
    {
        if (filter != nullptr)
        {
            filter->setParameterDefault (p);
            if (second)
                filter->setParameter (p, filter->getParameter (p));
        }
        updateParametersFromFilter();
    }
    else if (currentEffectId == 141 && p > 99)
    {
        // The controllers block's settings above 99 live in the unit model's system settings, not in the block.
        const auto word = (second ? 117 : 57) + p;
        const auto limit = second ? PROTOCOL2::configWords : (int) std::size (PROTOCOL1::config);
        if (word < limit)
        {
            const juce::ScopedLock sl (filter != nullptr ? filter->getModelLock() : graphLock);
            (second ? PROTOCOL2::getConfig() : PROTOCOL1::config)[word] = (int32_t) widget.getValue();
        }
    }
    else
    {
        if (filter != nullptr)
        {
            // The old value has to be read before the store; sendEdit uses it to recognise a
            // switch from 0 to 1.
            oldValue = filter->getParameter (p);
            // Takes a copy of the whole block before the type changes. As long as the copy is not
            // empty, updateParametersFromFilter does not push values either, which keeps them from
            // being sent twice.
            if (second && fromHeaderMenu)
                typeChangeBefore = storedWords (currentEffectId);
            const auto value = widget.is16Bit() ? (float) widget.getValue() : (float) widget.getNormalValue();
            filter->setParameter (p, value); // stores into the model of the current generation, marks the edit
        }
        lastChangedParameterId = p;
        // The timer starts again with each such edit, so during a drag the refresh comes after the
        // last movement. An edit that needs no refresh cancels one still pending.
        if (editNeedsFollowUp (currentEffectId, lastChangedParameterId, widget.isMIDICC()))
            startTimer (refreshTimer, refreshDelayMs);
        else
            stopTimer (refreshTimer);
    }

    const juce::Component::SafePointer<juce::Component> self (this);
    auto* ownerPanel = resolveOwner();
    auto* typeMenu = ownerPanel != nullptr ? ownerPanel->getTypeMenu() : nullptr;
    auto* subtypeMenu = ownerPanel != nullptr ? ownerPanel->getSubtypeMenu() : nullptr;
    const auto widgetType = widget.getWidgetType();
    if (widgetType == "Menu")
    {
        if (auto* menu = dynamic_cast<QorFxDisplayMenu*> (&widget))
        {
            // The type and subtype menus decide which page is shown, so besides a refresh they
            // also cause the page to be rebuilt.
            const bool headerMenu = menu == typeMenu || menu == subtypeMenu;
            if (headerMenu || menu->getParameterName().contains ("TEMPO")
                || menuNeedsRefresh (currentEffectId, menu->getParameterID()))
                updateParametersFromFilter();
            // The type or subtype menu is the owner's: it survives the page it rebuilds here.
            if (headerMenu && typeMenu != nullptr)
                loadLayoutForVariant (typeMenu->getSelectedId(), false);
            if ((currentEffectId == 106 || currentEffectId == 107) && menu->getParameterID() == 0)
                if (auto* presets = PresetManager::getInstanceWithoutCreating())
                    presets->updateAmpName ((unsigned) -1);
        }
    }
    else if (widgetType == "Knob")
    {
        if (auto* knob = dynamic_cast<QorFxKnob*> (&widget))
        {
            const auto zero = knob->getZeroValue();
            // Knobs with a text for their lowest position other than "OFF" can follow a tempo; the
            // rest skip this step.
            if (zero.isNotEmpty() && zero != "OFF")
            {
                // The ids -255 and -256 are not block parameters: the first tells whether the
                // value just set is tied to the tempo, the second gives the resulting rate.
                if (filter != nullptr && filter->getParameter (-255) == 1.0f)
                {
                    knob->setSynced (true);
                    const float rate = filter->getParameter (-256);
                    // Maps the rate logarithmically to the knob's 0 to 254: 0.098 gives 0, 1 gives
                    // about 127.6 and 10 gives 254.
                    const float position = 254.0f * std::log10 (rate * 10.204081632653061f) / std::log10 (102.04082f);
                    knob->setValue (position, false);
                    synced = true;
                }
                else
                {
                    knob->setSynced (false);
                }
            }
        }
    }

    // Comes last, so that the value is taken from the widget after a tempo or range correction.
    // The check guards against the component having been deleted by the rebuild above.
    if (self != nullptr)
        sendEdit (widget, currentEffectId, p, widget.getNormalValue(), oldValue, synced, fromHeaderMenu);
    if (self != nullptr && ! typeChangeBefore.empty())
        sendTypeChangeResets (p);
}

// Reads all of the block's parameters as whole numbers under the model lock, so the copy belongs
// to one state of the model. An effect the model does not know gives an empty list, and the caller
// then takes it that there is nothing to compare.
std::vector<int> EffectsLayoutManager::storedWords (int effectId) const
{
    std::vector<int> words;
    const juce::ScopedLock sl (filter != nullptr ? filter->getModelLock() : graphLock);
    if (auto* block = PROTOCOL2::findEffect (effectId); block != nullptr && block->numParams > 0)
        for (int i = 0; i < block->numParams; ++i)
            words.push_back ((int) PROTOCOL2::getParamVal (effectId, i));
    return words;
}

void EffectsLayoutManager::sendTypeChangeResets (int typeParameterId)
{
    // A new type resets the block's other parameters in the model, and the page shows them. The unit is sent each
    // value the reset changed, after the type itself, so that it holds what the page shows whatever its own reset
    // gives.
    const auto before = std::move (typeChangeBefore);
    // Emptied before the early return below, because a copy left behind would keep
    // updateParametersFromFilter from sending anything.
    typeChangeBefore.clear();
    const auto after = storedWords (currentEffectId);
    // With polling enabled, the menu send has already started a pass and pollIdle is false. The
    // unit's own values are then read back instead of being overwritten from here.
    if (! pollIdle || ! protocolIsFree() || protocol->isUploading())
        return;
    // Compares up to the shorter of the two lists and leaves out the type itself, which has been
    // sent. With type parameter 0, before 3, 50, 10 and after 4, 50, 20, only parameter 2 is sent,
    // with the value 20.
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
        if ((int) i != typeParameterId && after[i] != before[i])
            protocol->setParameter (currentEffectId, (int) i, after[i], true);
}

void EffectsLayoutManager::sendEdit (iQorFxWidget& widget, int effectId, int p, int normalValue, float oldValue,
                                     bool synced, bool fromHeaderMenu)
{
    // An edit made while a pass of requests runs would otherwise stay in the model only: end the pass, send the edit
    // and resume polling after a pause. The pass a header menu just started is its own follow-up and keeps running.
    const bool interruptPass = pollActive && ! pollIdle && ! fromHeaderMenu;
    if (interruptPass)
        finishPollingPass();

    // A widget bound to no parameter (the X/Y switch, a toggle the profile lacks) has nothing to send; a header menu's
    // value went out with the menu send.
    if (pollIdle && protocolIsFree() && (p >= 0 || widget.isMIDICC()) && ! fromHeaderMenu)
    {
        // Looper commands travel as controller messages and not as parameters. The number is read
        // through the stored address at this moment, so it is the one currently set.
        if (widget.isMIDICC())
        {
            if (auto* controllerSetting = widget.getMIDICCID())
                if (auto* unit = fetchUnitProtocol())
                    unit->sendControllerMessage (*controllerSetting, (int) widget.getValue());
        }
        else if (isSecondGeneration())
        {
            const auto own = widget.getEffectID();
            const auto target = own >= 0 && own != effectId ? own : effectId;
            protocol->setParameter (target, p, normalValue, true);
            // Reacts only to the step from 0 to 1. The old value comes from the model before the
            // edit, so a repeated 1 does not recall the preset again.
            if (effectId == 170 && p == 5 && (int) oldValue == 0 && widget.getValue() == 1.0)
                if (auto* presets = PresetManager::getInstanceWithoutCreating())
                    presets->recallPreset (-1, 1, -1);
        }
        else
        {
            // A knob tied to the tempo sends 0 in place of its position; the position on screen
            // was worked out from the tempo and is not a value the user set.
            protocol->setParameter (effectId, p, synced ? 0 : normalValue, true);
            if (widget.getSecondParameterID() >= 0)
            {
                // The second parameter follows after a delay. The pointer refers to a widget of
                // this page and is cleared by clearPage, so a page change in between cancels the
                // send.
                secondParameterWidget = &widget;
                startTimer (synced ? syncedSecondTimer : secondValueTimer, secondValueDelayMs);
            }
        }
    }

    // An interrupted pass is started anew after a pause. Without an interruption an edit schedules
    // a pass only if polling on edits is enabled and none is due already.
    if (interruptPass)
        startTimer (pollResumeTimer, pollResumeDelayMs);
    else if (pollOnEdit && pollIdle && ! pollDue)
        startTimer (pollResumeTimer, pollResumeDelayMs);
}

//======================================================================================================================
void EffectsLayoutManager::updateParametersFromFilter (void*)
{
    if (filter == nullptr)
        return;

    // Shows the model's values in the page's widgets and, when the preset has been edited and the
    // panel is idle, sends the values that differed to the unit. While pollIdle is false it works
    // for display only.
    const auto widgets = getPageWidgets();
    const auto n = widgets.size();
    // The values are read in one go under the lock, so they belong together. The widgets are
    // updated after the lock is released, so that their work does not hold up the model.
    std::vector<float> values ((size_t) n), seconds ((size_t) n), locks ((size_t) n);
    {
        const juce::ScopedLock sl (filter->getModelLock());
        for (int i = 0; i < n; ++i)
        {
            auto* w = widgets.getUnchecked (i);
            values[(size_t) i] = filter->getParameter (w->getParameterID());
            if (w->getSecondParameterID() >= 0)
                seconds[(size_t) i] = filter->getParameter (w->getSecondParameterID());
            if (const auto lock = w->getLockParameter(); lock.isNotEmpty())
                locks[(size_t) i] = filter->getParameter (lock.getIntValue());
        }
    }

    const bool second = isSecondGeneration();
    const auto model = [this] (int id) { return filter->getParameter (id); };
    auto* presets = PresetManager::getInstanceWithoutCreating();

    const juce::Component::SafePointer<juce::Component> self (this);
    for (int i = 0; i < n && self != nullptr; ++i)
    {
        auto* w = widgets.getUnchecked (i);
        // A widget being dragged keeps the user's position, and meters fetch their level on their
        // own timer.
        if (w->isBeingDragged() || w->getWidgetType() == "Meter")
            continue;
        const auto p = w->getParameterID();
        const auto value = values[(size_t) i];
        // The special cases below can switch off two steps separately: writing the model's value
        // into the widget, and sending the widget's value to the unit.
        bool update = true, push = true;
        auto* knob = dynamic_cast<QorFxKnob*> (w);
        auto* menu = dynamic_cast<QorFxDisplayMenu*> (w);

        const auto voiceDisplay = [&] (int countId, int keyId, int firstVoice, int offset)
        {
            // With the first voice at 45 and a count of 3, the menus 45 and 46 are usable and
            // those from 47 on are disabled: one menu fewer than the count.
            const auto count = (int) model (countId);
            w->setDisabled (p - firstVoice >= count - 1);
            w->setValue (value, false);
            if (menu == nullptr)
                return;
            const auto key = (int) model (keyId);
            // A voice starts one above the value of the voice before it, so the voices stay in
            // rising order.
            const auto first = p == firstVoice ? 1 : (int) (model (p - 1) + 1.0f);
            const auto v = (int) menu->getValue();
            // The menu stores a distance from the key but shows the note: distance 4 with key 9
            // shows (4 + 9) % 12 = 1.
            menu->setFakeValue (v, (v + key) % 12, key);
            // The upper limit leaves room for the voices that follow. With the count 3 and the
            // offset 32, voice 45 reaches 10, voice 46 reaches 11, and 12 is the highest limit.
            // The second generation starts one id higher and uses the offset 33, which gives the
            // same limits.
            menu->setFakeRange (first, juce::jmin (p - count - offset, 12));
            update = false;
        };
        // Parameter 31 switches the block's other controls off but stays usable itself, as it
        // could otherwise not be switched back.
        const auto ampDisabledRule = [&] { w->setDisabled (model (31) > 0.0f && p != 31); };

        if (! second)
        {
            if (currentEffectId == 106 || currentEffectId == 107)
            {
                if (knob != nullptr && p >= 2 && p <= 4)
                {
                    // Parameter 34 chooses between two scales for the same three knobs: 0 to 10
                    // without a unit, or -12 to 12 dB. The range is set before the value, so the
                    // value is placed on the right scale.
                    const bool plain = model (34) > 0.0f;
                    knob->setUnitType (plain ? "" : "dB");
                    knob->setRange (plain ? 0.0 : -12.0, plain ? 10.0 : 12.0, 0.01);
                }
                else if (knob != nullptr && p == 10)
                {
                    // This model keeps no amplifier table: the range of the models with a zero last coefficient.
                    knob->setRange (0.1, 10.0, 0.01);
                }
                ampDisabledRule();
            }
            else if ((currentEffectId == 110 || currentEffectId == 111) && (p == 23 || p == 24))
            {
                // These two controls have a meaning only while parameter 0 is 15, 16 or 17.
                const auto mode = model (0);
                w->setDisabled (! (mode >= 15.0f && mode <= 17.0f));
            }
            else if ((currentEffectId == 124 || currentEffectId == 125) && p == 5)
            {
                float ratio = 0.0f;
                // The knob shows a position derived from three parameters. It differs from the
                // stored value, so it is neither overwritten with that value below nor sent to the
                // unit.
                const auto position = sweepPosition (model (1), model (2), model (5), ratio);
                if (position != model (5))
                    w->setValue (position, false);
                // The wider the sweep, the faster the knob moves: a ratio of 5 gives a factor of 2
                // after rounding down.
                if (knob != nullptr)
                    knob->setAccelMulti ((int) (ratio * 0.5f));
                update = push = false;
            }
            else if ((currentEffectId == 130 || currentEffectId == 153) && p >= 45 && p <= 51)
            {
                voiceDisplay (44, 81, 45, 32);
            }
            else if ((currentEffectId == 130 || currentEffectId == 153) && p == 81)
            {
                // The key menu is left out of the refresh and of the sending altogether; the voice
                // menus read its value from the model.
                continue;
            }
        }
        else
        {
            if ((currentEffectId == 106 || currentEffectId == 107) && p >= 2 && p <= 4)
            {
                if (knob != nullptr)
                {
                    const bool plain = model (34) > 0.0f;
                    knob->setUnitType (plain ? "" : "dB");
                    if (plain)
                        knob->setRange (0.0, 10.0, 0.01, 0.0, 10.0, 1.0);
                    else
                        knob->setRange (-12.0, 12.0, 0.01, -12.0, 12.0, 1.0);
                }
                w->setValue (value, false);
            }
            else if ((currentEffectId == 106 || currentEffectId == 107) && (p == 20 || p == 24))
            {
                // Remembered in a member because buildControl needs it as well, when the knob is
                // created on the next page load.
                showPresenceLabel = model (24) != 0.0f;
                if (p == 20 && knob != nullptr)
                    knob->getNameLabel().setLabel (showPresenceLabel ? "Presence" : "Hi Cut");
            }
            else if ((currentEffectId == 130 || currentEffectId == 153) && p >= 46 && p <= 52)
            {
                voiceDisplay (45, 85, 46, 33);
            }
            else if ((currentEffectId == 130 || currentEffectId == 153) && p == 85)
            {
                continue;
            }
            else if (currentEffectId == 169 && p >= 11 && p <= 18)
            {
                // The state starts as all zeros, so without a second-generation protocol the
                // looper widgets show everything off and position 0.
                QorFxMIDIProtocol2::LOOPERSTATE state {};
                if (auto* unit = dynamic_cast<QorFxMIDIProtocol2*> (protocol))
                    unit->getLooperState (state);
                // Parameters 11-17 show the unit's looper flags (14 has none); 18 its position in per cent.
                static constexpr int flagOfParameter[] = { 0, 1, 2, -1, 6, 4, 5 };
                double v = 0.0;
                // Parameter 18 is handled before the table is read, as the table ends at parameter
                // 17. A position of 50 per cent becomes 32767 on the 65534 scale.
                if (p == 18)
                    v = state.byte2 / 100.0 * 65534.0;
                else if (const int flag = flagOfParameter[p - 11]; flag >= 0)
                    v = state.flags[(size_t) flag];
                w->setValue (v, false);
                // The display follows the unit here and not the model, so the model's value must
                // not replace it, and sending it back would be pointless.
                update = push = false;
            }
            else if (currentEffectId == 170 && p >= 3 && p <= 5)
            {
                w->setValue (value, false);
                // While this switch is on, the graph is to be drawn again five seconds later.
                if (p == 5 && value == 1.0f && monitorName.isNotEmpty())
                    startTimer (graphTimer, 5000);
                push = false;
            }
        }

        // Applied after the effect-specific rules, so the lock has the last word on whether the
        // widget is usable.
        if (w->getLockParameter().isNotEmpty())
            w->setDisabled (locks[(size_t) i] > 0.0f);

        if (w->getNormalValue() == (int) value)
        {
            // An idle panel has nothing to do for an unchanged value, and skipping it here also
            // skips the sending. When the panel is not idle the value is set again, so that a
            // newly built widget is drawn with its text and position.
            if (pollIdle)
                continue;
            if (update)
                w->setValue (value, false);
        }
        else if (update)
        {
            w->setValue (value, false);
        }

        if (! second && w->getSecondParameterID() >= 0)
            w->setSecondValue (seconds[(size_t) i]);

        // While a type change is handled its own resets send what the new type changed, each value once.
        if (push && pollIdle && typeChangeBefore.empty() && presets != nullptr && presets->hasChanged()
            && ! presets->loadingPreset && protocolIsFree() && ! protocol->isUploading() && ! w->isMIDICC())
        {
            // Only values that differed from the widget come this far on an idle panel. The
            // widget's value is sent and not the model's, because the widget has already converted
            // it to its own steps.
            const auto target = targetEffectFor (*w);
            protocol->setParameter (target, p, w->getNormalValue(), true);
            if (! second && w->getSecondParameterID() >= 0)
                protocol->setParameter (target, w->getSecondParameterID(), w->getSecondNormalValue(), true);
        }
    }

    if (self == nullptr)
        return;
    // The owner's menus are not among the page's widgets and are updated separately. A subtype
    // menu with fewer than two entries offers no choice and is left as it is.
    if (auto* ownerPanel = resolveOwner())
    {
        if (auto* typeMenu = ownerPanel->getTypeMenu(); typeMenu != nullptr && typeMenu->isVisible())
            typeMenu->setValue (model (typeMenu->getParameterID()), false);
        if (auto* subtypeMenu = ownerPanel->getSubtypeMenu();
            subtypeMenu != nullptr && subtypeMenu->getValues().size() > 1)
            subtypeMenu->setValue (model (subtypeMenu->getParameterID()), false);
    }
}

void EffectsLayoutManager::updateGUI()
{
    if (! pageBuilt)
        return;
    // Clears the idle flag for the duration of the update, for the same reason as when a page is
    // built: the display is refreshed completely and nothing is sent.
    pollIdle = false;
    updateParametersFromFilter();
    pollIdle = ! awaitingTypeReply;
}

void EffectsLayoutManager::updateParametersFromModifier (PROTOCOL1::MODIFIER* modifiers)
{
    if (modifiers == nullptr)
        return;
    auto* grid = GridFilterGraph::getInstanceWithoutCreating();
    for (auto* w : getPageWidgets())
    {
        const auto a = w->getModifierID();
        const auto m = w->getModifier();
        // A modifier number may be negative or beyond the table when the widget has none. The test
        // stands first, so the table is read only with a valid index.
        const bool isRecord = m >= 0 && m < PROTOCOL1::modifierSlots;
        const bool targetsHere = isRecord && modifiers[m].blockId == currentEffectId && modifiers[m].param == a;
        // Ids 1 to 254 are ordinary parameters. The modifier's output moves the widget across the
        // 254 steps, so an output of 0.5 puts it at 127.
        if (a >= 1 && a <= 254)
        {
            if (targetsHere)
                w->setValue (modifiers[m].output * 254.0f, false);
            continue;
        }
        // What remains concerns the block as a whole. It is handled through the bypass control,
        // and only if a grid exists on which the block can be marked.
        if (grid == nullptr || ! w->getParameterName().contains ("_BYPASSMODE"))
            continue;
        // A negative id means the effect does not stand on the grid, so it is tested before the
        // conversion to an unsigned number.
        const auto blockId = grid->getFilterBlockIDByFilterID (currentEffectId);
        auto* block = blockId >= 0 ? grid->getFilterBlockByID ((juce::uint32) blockId) : nullptr;
        if (block == nullptr)
            continue;
        // The mark is set if a record drives the block and the grid does not know it yet, and
        // taken back with the negative number if the widget no longer has a modifier. In other
        // cases the grid is not touched, which avoids needless updates.
        if (a == 255 && targetsHere)
        {
            if (block->modifier < 0)
                grid->setModifiedBlock ((juce::uint32) blockId, m, true);
        }
        else if (m < 0 && block->modifier >= 0)
        {
            grid->setModifiedBlock ((juce::uint32) blockId, m, true);
        }
    }
}

void EffectsLayoutManager::updateParametersFromModifier2 (PROTOCOL2::MODIFIER* modifiers)
{
    if (modifiers == nullptr)
        return;
    auto* grid = GridFilterGraph::getInstanceWithoutCreating();
    for (auto* w : getPageWidgets())
    {
        const auto number = w->getModifier();
        // Modifier numbers start at firstModifierId in this generation, while the table starts at
        // 0. Widgets without a modifier fall outside the range and are skipped.
        const auto r = number - PROTOCOL2::firstModifierId;
        if (number < PROTOCOL2::firstModifierId || r >= PROTOCOL2::numModifiers)
            continue;
        const auto& record = modifiers[r];
        if (record.effect == currentEffectId && record.parameter == w->getParameterID())
        {
            // The modifier works within a part of the full range. A base of 0.25, a range of 0.5
            // and an output of 0.5 give 0.5, which is 32767 on the 65534 scale.
            const double v = ((double) record.base + (double) record.output * (double) record.range) * 65534.0;
            // Menus and knobs with whole-number steps take the value by another way than
            // continuous controls, since it is given here on the full 16-bit scale and not in
            // their own steps.
            auto* knob = dynamic_cast<QorFxKnob*> (w);
            if (dynamic_cast<QorFxDisplayMenu*> (w) != nullptr
                || (knob != nullptr && knob->getParameterType() == "INT"))
                w->set16BitNormalValue (v, false);
            else
                w->setValue (v, false);
        }
        if (grid == nullptr || ! w->getParameterName().contains ("_BYPASSMODE"))
            continue;
        const auto blockId = grid->getFilterBlockIDByFilterID (currentEffectId);
        auto* block = blockId >= 0 ? grid->getFilterBlockByID ((juce::uint32) blockId) : nullptr;
        if (block == nullptr)
            continue;
        if (w->getModifierID() == record.parameter && currentEffectId == record.effect)
        {
            if (block->modifier < 0)
                grid->setModifiedBlock ((juce::uint32) blockId, r, true);
        }
        else if (block->modifier >= 0)
        {
            grid->setModifiedBlock ((juce::uint32) blockId, r, true);
        }
    }
}

void EffectsLayoutManager::updateMeterFromFilter (QorFxMeter* meter)
{
    if (meter == nullptr)
        return;
    // The looper's position meter is fed from the unit's state and not from the model. The
    // percentage is brought to 0 to 1, so 50 becomes 0.5.
    if (isSecondGeneration() && currentEffectId == 169 && meter->getParameterID() == 18)
    {
        QorFxMIDIProtocol2::LOOPERSTATE state {};
        if (auto* unit = dynamic_cast<QorFxMIDIProtocol2*> (fetchUnitProtocol()))
            unit->getLooperState (state);
        meter->setValue (state.byte2 / 100.0, false);
        return;
    }
    if (filter == nullptr)
        return;
    float level;
    {
        // The lock covers the reading alone; the calculation and the widget follow without it.
        const juce::ScopedLock sl (filter->getModelLock());
        level = filter->getParameter (PROTOCOL1::getGlobalParameterIDFromName (meter->getParameterName()));
    }
    // Converts the level to decibels and maps -30 to 0 dB onto 0 to 1. A level of 1 is 0 dB and
    // fills the meter, 0.1 is -20 dB and gives a third, and a level of 0 is minus infinity and
    // ends in the branch that shows 0.
    const float d = 20.0f * std::log10 (level);
    if (d >= -30.0f || std::isnan (d))
        meter->setValue ((d + 30.0f) * 0.03333333333333333, false);
    else
        meter->setValue (0.0, false);
}

//======================================================================================================================
void EffectsLayoutManager::timerCallback (int timerId)
{
    auto* ownerPanel = resolveOwner();
    auto* typeMenu = ownerPanel != nullptr ? ownerPanel->getTypeMenu() : nullptr;

    switch (timerId)
    {
        // The first step of a pass. The argument -1 says that no reply has arrived yet.
        case pollStepTimer:
            stopTimer (pollStepTimer);
            updateParametersFromHardware (-1);
            break;

        case pollRequestTimer:
            if (protocol != nullptr)
            {
                // A new parameter is about to be asked for, so its count of retries starts at 0.
                stopTimer (pollRequestTimer);
                pollRetries = 0;
                requestPolledParameter();
            }
            break;

        case typeRequestTimer:
            stopTimer (typeRequestTimer);
            if (protocol != nullptr)
            {
                // Has to be false before the request goes out, since handleProtocolMessage drops
                // messages while the panel is idle.
                pollIdle = false;
                auto* block = PROTOCOL2::findEffect (currentEffectId);
                const auto t = block != nullptr ? typeParameterIdFor (block->type) : -1;
                if (block != nullptr && t >= 0)
                {
                    pollRetries = 0;
                    protocol->getParameter (currentEffectId, t, 0);
                    startTimer (pollRetryTimer, pollReplyTimeoutMs);
                    break;
                }
            }
            // Reached if there is no protocol or no such block. The page is still missing at this
            // point and has to be built without the unit's answer.
            settleVariantWithoutReply();
            break;

        case pollResumeTimer:
            stopTimer (pollResumeTimer);
            if (protocol != nullptr)
            {
                // While this flag is set, further edits do not schedule another pass;
                // resetPollingToIdle clears it.
                pollDue = true;
                if (pollingEnabled)
                    startPollingPass (1);
            }
            break;

        case refreshTimer:
            // Effects 114 and 115 keep the timer running, so their page is refreshed again and
            // again. For other effects one refresh after the edit is enough.
            if (currentEffectId != 114 && currentEffectId != 115)
                stopTimer (refreshTimer);
            updateParametersFromFilter();
            break;

        case graphTimer:
            if (monitorName.isEmpty())
                break;
            // Fires once for each start; a new page or the case in updateParametersFromFilter
            // starts it again.
            stopTimer (graphTimer);
            if (isSecondGeneration())
            {
                // Chooses one parameter of the effect whose rewriting brings about the calculation
                // of the curve. Graphs without an entry keep -1 and are only redrawn.
                int k = -1;
                if (monitorName == "FilterGraph" || monitorName == "PEQGraph")
                    k = 0;
                else if (monitorName == "ReverbEQ" || monitorName == "SPKRGraph")
                    k = 26;
                else if (monitorName == "DelayEQ")
                    k = 61;
                else if (monitorName == "ToneGraph")
                    k = 1;
                // Writing the value back makes the model recompute the curve without marking the preset edited.
                if (k >= 0 && PROTOCOL2::findEffect (currentEffectId) != nullptr)
                {
                    const juce::ScopedLock sl (filter != nullptr ? filter->getModelLock() : graphLock);
                    PROTOCOL2::setParamVal (currentEffectId, k, (float) PROTOCOL2::getParamVal (currentEffectId, k));
                }
            }
            recomputeGraphAndDraw();
            break;

        case looperTimer:
        {
            auto* unit = dynamic_cast<QorFxMIDIProtocol2*> (protocol);
            // The looper page has been left. The unit is told to stop reporting its state and the
            // timer ends itself, which is why loading a page must not stop it.
            if (currentEffectId != 169)
            {
                if (unit != nullptr)
                    unit->setLooperState (0);
                stopTimer (looperTimer);
            }
            else if (protocol != nullptr)
            {
                // The request for state reports goes out only if it has not been sent yet, while
                // the display is refreshed on every tick.
                if (unit != nullptr && unit->getLooperStateSent() == 0)
                    unit->setLooperState (1);
                updateParametersFromFilter();
            }
            break;
        }

        case secondValueTimer:
        case syncedSecondTimer:
            // Both timers send the second parameter and differ only in the value: 0 for a knob
            // tied to the tempo, otherwise the widget's own second value.
            stopTimer (timerId);
            if (secondParameterWidget != nullptr && protocol != nullptr)
                protocol->setParameter (
                    currentEffectId, secondParameterWidget->getSecondParameterID(),
                    timerId == syncedSecondTimer ? 0 : secondParameterWidget->getSecondNormalValue(), true);
            break;

        case pollRetryTimer:
            stopTimer (pollRetryTimer);
            if (protocol == nullptr)
                break;
            // No answer came in time. A request is repeated once; if that fails too, the type
            // falls back to the model's value and a polling pass is ended, so a silent unit cannot
            // block the panel.
            if (awaitingTypeReply)
            {
                auto* block = PROTOCOL2::findEffect (currentEffectId);
                const auto t = block != nullptr ? typeParameterIdFor (block->type) : -1;
                if (pollRetries == 0 && t >= 0)
                {
                    ++pollRetries;
                    protocol->getParameter (currentEffectId, t, 0);
                    startTimer (pollRetryTimer, pollReplyTimeoutMs);
                }
                else
                {
                    settleVariantWithoutReply();
                }
            }
            else if (pollActive && pollParameterId >= 0)
            {
                if (pollRetries == 0)
                {
                    ++pollRetries;
                    requestPolledParameter();
                }
                else
                {
                    finishPollingPass();
                }
            }
            break;

        default:
            break;
    }
    juce::ignoreUnused (typeMenu);
}

void EffectsLayoutManager::settleVariantWithoutReply()
{
    // Has to be cleared before the page is loaded, as loadLayoutForPage derives pollIdle from it.
    awaitingTypeReply = false;
    auto* ownerPanel = resolveOwner();
    auto* typeMenu = ownerPanel != nullptr ? ownerPanel->getTypeMenu() : nullptr;
    loadLayoutForVariant (typeMenu != nullptr ? typeMenu->getSelectedId() : 0, false);
    if (pollingEnabled)
        startPollingPass (1);
    else
        pollIdle = true;
}

// Sends the request and starts the time limit for the reply along with it, so that each request
// ends either in a reply or in the retry branch of timerCallback.
void EffectsLayoutManager::requestPolledParameter()
{
    if (protocol == nullptr || pollParameterId < 0)
        return;
    protocol->getParameter (currentEffectId, pollParameterId, 0);
    startTimer (pollRetryTimer, pollReplyTimeoutMs);
}

//======================================================================================================================
void EffectsLayoutManager::handleProtocolMessage()
{
    // No request is outstanding, so the message is not an answer to this panel.
    if (pollIdle)
        return;
    // While someone else holds the callback lock the message is not read, and the panel stops
    // listening until polling continues.
    if (protocol->getCallbackLockOwner() != nullptr)
    {
        pollIdle = true;
        return;
    }
    // Tempo beats, tuner readings and the unit's other messages arrive here too; they do not end a pass.
    if (protocol->getMessageType() != parameterReplyType)
        return;

    iQorFxMidiProtocol::PARAMETERINFO reply {};
    protocol->getParamInfo (reply);
    // Only the replies of this effect's requests count; another effect's value must not land in this one.
    if (reply.effectID != currentEffectId)
        return;
    // Kept as a member because updateParametersFromHardware receives just the parameter id and
    // takes the value from here.
    lastParameterReply = reply;

    if (awaitingTypeReply)
    {
        const auto t = typeParameterIdFor (currentEffectType);
        // Until the type is known, the page's other parameters cannot be assigned, so replies to
        // anything else are passed over.
        if (reply.paramID != t)
            return;
        stopTimer (pollRetryTimer);
        awaitingTypeReply = false;
        auto* ownerPanel = resolveOwner();
        auto* typeMenu = ownerPanel != nullptr ? ownerPanel->getTypeMenu() : nullptr;
        // Limits the unit's answer to the entries the menu has: a reply of 40 with 12 entries
        // becomes 11, and a negative one becomes 0.
        auto v = juce::jmax (0, reply.paramVal);
        if (typeMenu != nullptr && ! typeMenu->getValues().isEmpty())
            v = juce::jmin (v, typeMenu->getValues().size() - 1);
        {
            // The model is changed before the menu and the page, because the new page's widgets
            // read their values from it.
            const juce::ScopedLock sl (filter != nullptr ? filter->getModelLock() : graphLock);
            PROTOCOL2::setParamVal (currentEffectId, reply.paramID, (float) v);
        }
        if (typeMenu != nullptr)
            typeMenu->setValue (v, false);
        loadLayoutForVariant (typeMenu != nullptr ? typeMenu->getSelectedId() : 0, false);
        if (pollingEnabled)
            startPollingPass (1);
        return;
    }

    // The expected answer has arrived, so the time limit is lifted and the pass goes on with its
    // next step.
    if (reply.paramID == pollParameterId)
    {
        stopTimer (pollRetryTimer);
        updateParametersFromHardware (reply.paramID);
        return;
    }
    // Another parameter is still being waited for; its time limit keeps running and this reply is
    // ignored.
    if (pollParameterId >= 0)
        return;
    pollIdle = true;
}

// Sets up a pass that begins after the delay. pollRemaining = 0 is the sign for
// updateParametersFromHardware to set up its list anew; the delay and the rate are at least 1 ms
// so that the timers accept them.
void EffectsLayoutManager::startPollingPass (int delayMs)
{
    pollIdle = false;
    pollActive = true;
    pollRemaining = 0;
    pollRate = juce::jmax (1, gQOR_FX_MIDI_POLLING_RATE);
    pollParameterId = -1;
    startTimer (pollStepTimer, juce::jmax (1, delayMs));
}

void EffectsLayoutManager::finishPollingPass()
{
    // A finished pass leaves polling exactly as a reset does.
    resetPollingToIdle();
}

// One step of a polling pass: it takes in the reply for r, or none when r is -1, and schedules the
// next request. A flag of 0 means not scheduled, 1 wanted and 2 done. With six parameters, type 0
// and widgets for 1 and 2, it asks for 1 and 2, shows them, and then asks for 5, 3 and 4.
void EffectsLayoutManager::updateParametersFromHardware (int r)
{
    auto* block = PROTOCOL2::findEffect (currentEffectId);
    // The pass was ended or the block is gone, so a late timer or reply changes nothing any more.
    if (! pollActive || block == nullptr)
    {
        finishPollingPass();
        return;
    }

    pollIdle = false;
    const auto t = typeParameterIdFor (block->type);
    const auto widgets = getPageWidgets();
    const auto polled = [] (iQorFxWidget* w) { return w->getParameterID() >= 0 && w->getWidgetType() != "Meter"; };
    // A parameter whose widget the user holds is the user's: the pass neither asks for it nor takes a reply for it,
    // so the drag's values are the only ones that reach the unit and the widget stays under the pointer.
    const auto held = [&widgets] (int id)
    {
        for (auto* w : widgets)
            if (w->getParameterID() == id && w->isBeingDragged())
                return true;
        return false;
    };
    // Extends the list when needed, since a widget may have an id beyond the block's parameter
    // count. The reference is valid only until the next extension, so it is used at once and not
    // kept.
    const auto flag = [this] (int id) -> int&
    {
        if ((size_t) id >= pollFlags.size())
            pollFlags.resize ((size_t) id + 1, 0);
        return pollFlags[(size_t) id];
    };
    const auto writeReply = [this] (int id)
    {
        // Writes only a value that differs, because a write makes the model calculate again even
        // if nothing changes.
        const juce::ScopedLock sl (filter != nullptr ? filter->getModelLock() : graphLock);
        if (PROTOCOL2::getParamVal (currentEffectId, id) != (double) lastParameterReply.paramVal)
            PROTOCOL2::setParamVal (currentEffectId, id, (float) lastParameterReply.paramVal);
    };

    if (pollRemaining == 0)
    {
        pollFlags.clear();
        polledEffectId = currentEffectId;
        pollRemaining = juce::jmax (0, block->numParams);
        pollWidgetCount = 0;
        pollFlags.assign ((size_t) pollRemaining, 0);
        // Several widgets may show the same parameter. The flag makes sure it is counted and asked
        // for once.
        for (auto* w : widgets)
            if (polled (w) && flag (w->getParameterID()) != 1)
            {
                flag (w->getParameterID()) = 1;
                ++pollWidgetCount;
            }
        pollReceived = 0;
    }

    // The type was settled before the pass began and is shown in the owner's menu, so it counts as
    // done and is not asked for.
    if (pollReceived == 0 && t >= 0 && flag (t) != 2)
    {
        flag (t) = 2;
        --pollRemaining;
    }

    // The first part of the pass covers the parameters with a widget on this page, so that what
    // the user sees is up to date first.
    if (pollReceived < pollWidgetCount)
    {
        if (r >= 0 && flag (r) == 1)
        {
            for (auto* w : widgets)
                if (w->getParameterID() == r)
                {
                    if (w->getWidgetType() != "Meter")
                    {
                        if (! held (r))
                            writeReply (r);
                        flag (r) = 2;
                        ++pollReceived;
                    }
                    break;
                }
        }

        for (auto* w : widgets)
            if (polled (w) && flag (w->getParameterID()) == 1)
            {
                if (held (w->getParameterID()))
                {
                    flag (w->getParameterID()) = 2; // done: the user sets it
                    ++pollReceived;
                    continue;
                }
                // Asks for one parameter and returns; its reply leads back into this method. The
                // timer keeps the configured distance between requests.
                pollParameterId = w->getParameterID();
                startTimer (pollRequestTimer, pollRate);
                return;
            }

        // Every shown parameter is in: show them once, then ask for the rest of the effect.
        for (size_t i = 0; i < pollFlags.size(); ++i)
        {
            if (pollFlags[i] != 2 || (int) i == t)
                continue;
            // Read from the model and not from the replies, so the widgets show what the model
            // made of them. Widgets that are being dragged or already match are left alone.
            const auto modelValue = PROTOCOL2::getParamVal (currentEffectId, (int) i);
            for (auto* w : widgets)
                if (w->getParameterID() == (int) i && ! w->isBeingDragged() && w->getWidgetType() != "Meter"
                    && w->getValue() != modelValue)
                    w->setValue (modelValue, false);
        }
        // Marks the parameters without a widget on this page as wanted in one go. The highest is
        // asked for first, and the second part of the pass then takes the others from the lowest
        // upwards.
        int highest = -1;
        for (size_t i = 0; i < pollFlags.size(); ++i)
            if (pollFlags[i] == 0)
            {
                pollFlags[i] = held ((int) i) ? 2 : 1;
                if (pollFlags[i] == 1)
                    highest = (int) i;
            }
        if (highest >= 0)
        {
            pollParameterId = highest;
            startTimer (pollRequestTimer, pollRate);
            return;
        }
        finishPollingPass();
        return;
    }

    // The second part: the count of replies has reached the block's parameter count without the
    // type, so the pass is complete.
    if (pollReceived >= pollRemaining)
    {
        finishPollingPass();
        return;
    }
    if (r >= 0)
    {
        if (! held (r))
            writeReply (r);
        flag (r) = 2;
    }
    // Counts the step before looking for the next parameter; the limit above compares against this
    // count.
    ++pollReceived;
    for (size_t i = 0; i < pollFlags.size(); ++i)
        if (pollFlags[i] == 1)
        {
            if (held ((int) i))
            {
                pollFlags[i] = 2; // the user sets it; not counted, so that the last reply is still written
                continue;
            }
            pollParameterId = (int) i;
            startTimer (pollRequestTimer, pollRate);
            return;
        }
    // Nothing is marked as wanted any more, so the pass ends here and edits go straight to the
    // unit again.
    finishPollingPass();
}
