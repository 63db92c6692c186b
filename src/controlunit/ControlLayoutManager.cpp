/*
 * Builds the control strip from the skin's XML and keeps its buttons, LEDs, meters and readouts in
 * step with the filter, the preset manager and the connected unit. Three timers drive it: one
 * beats the tempo, one takes the indicator snapshot in filterInfo that the LEDs and meters read,
 * and one performs a delayed preset recall. Stepping through presets first changes only the shown
 * number and name; the recall timer loads the preset later, so shown and loaded preset can differ
 * for a while. A tempo can come from taps, typed text, the unit model or a unit reply, and whoever
 * changes it must keep bpm, msPerBeat and the beat timer together. Widgets exist only if the skin
 * has an entry for them, so their pointers are tested before use.
 */
#include "ControlLayoutManager.h"

#include "AssetManager/views/AssetManagerWindow.h"
#include "ControlComponent.h"
#include "PresetDisplayComponent.h"
#include "core/EngineConstants.h"
#include "core/QorFxComponent.h"
#include "core/QorFxMessage.h"
#include "core/SettingsKeys.h"
#include "framework/Clock.h"
#include "midi/MidiManager.h"
#include "midi/QorFxMidiProtocolClients.h"
#include "presets/PresetManager.h"
#include "presets/QorFxSyncAndBackupThread.h"
#include "skins/SkinManager.h"
#include "skins/SkinPictures.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel2/Protocol2Controllers.h"
#include "widgets/QorFxLed.h"
#include "widgets/QorFxMeter.h"
#include "widgets/QorFxMeterStereo.h"
#include "widgets/QorFxReadout.h"
#include "widgets/WidgetStyle.h"

#include <algorithm>
#include <cmath>

namespace
{
// The widgets of "ControlUnitSkin" whose positions are recorded, in the order of expandedPositions.
constexpr const char* expandedNames[] = { "powerButton",  "midiInLed",      "tempoLed",         "midiOutLed",
                                          "editLed",      "inputClipLed",   "outputClipLed",    "logoButton",
                                          "tempoButton",  "tunerButton",    "QMButton",         "settingsButton",
                                          "helpButton",   "presetUpButton", "presetDownButton", "sourceButton",
                                          "recallButton", "saveAsButton",   "saveButton",       "snapshotButton",
                                          "inputMeter",   "outputMeter",    "cpuMeter",         "cpuField",
                                          "tempoField",   "sourceField" };
// buildWidget and setCollapsed use the literal 26 for this table and its positions, so a new name
// means changing those literals and the list in getWidget as well.
static_assert (std::size (expandedNames) == 26);

// The entries of "ControlUnitSkinCollapsed" whose positions are recorded, in the order of collapsedPositions.
constexpr const char* collapsedNames[] = { "midiLed",  "clipLed",    "inputMeter",  "outputMeter",
                                           "cpuMeter", "inputLevel", "outputLevel", "tunerButton" };
// initSkin passes the literal 8 when it searches this table; the two must change together.
static_assert (std::size (collapsedNames) == 8);

// Linear search by exact name. The result doubles as the index into the matching positions array,
// and -1 means that the position of this entry is not recorded.
int indexOfName (const juce::String& name, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        if (name == names[i])
            return i;
    return -1;
}

// getIntAttribute gives 0 for a missing attribute, so an entry without coordinates lands in the
// top left corner.
juce::Point<int> positionOf (const juce::XmlElement& entry)
{
    return { entry.getIntAttribute ("positionX"), entry.getIntAttribute ("positionY") };
}

// Returns a reference to a lock that outlives the call: the filter's own model lock, or one static
// lock shared by all callers that have no filter.
juce::CriticalSection& modelLock (QorFxFilter* filter)
{
    static juce::CriticalSection standalone; // tests without a central state object
    return filter != nullptr ? filter->getModelLock() : standalone;
}

/** The tempo in the unit model of the generation in use (0 when the model has none yet). */
int modelTempo()
{
    // The model number picks the data structure: 3 reads the second protocol's control info, which
    // may be null, and any other number reads the first protocol's static ctrlinfo.
    if (gQOR_FX_MODEL_NUM == 3)
    {
        auto* controls = PROTOCOL2::getControlInfo();
        return controls != nullptr ? controls->d.tempo : 0;
    }
    return PROTOCOL1::ctrlinfo.tempo;
}

/** Whether the connection manager still holds this protocol object (a replaced one may already be deleted). */
bool isHeldByConnection (iQorFxMidiProtocol* unit)
{
    // Neither lookup creates a manager or host, so asking during shutdown brings nothing back to
    // life. The unit pointer is only compared and not followed, which is why it may point to an
    // object that is already deleted.
    auto* midi = MidiManager::getInstanceWithoutCreating();
    auto* host = midi != nullptr ? midi->getCurrentHost() : nullptr;
    return unit != nullptr && host != nullptr && host->getMidi() == unit;
}

// Writes the tempo into the model of the generation in use, under the model lock. The tempo
// controller has a different number in each generation, 32 or 30, so the two calls cannot be
// merged.
void setModelTempo (QorFxFilter* filter, int beatsPerMinute)
{
    constexpr int plainSet = 23;
    const juce::ScopedLock sl (modelLock (filter));
    if (gQOR_FX_MODEL_NUM == 3)
        PROTOCOL2::controllers_set (nullptr, 32, plainSet, (float) beatsPerMinute);
    else if (PROTOCOL1::ctrlinfo.params != nullptr) // the first-generation controllers are bound once built
        PROTOCOL1::controllers_set (nullptr, 30, plainSet, (float) beatsPerMinute);
}
} // namespace

//======================================================================================================================
ControlLayoutManager::ControlLayoutManager (QorFxFilter* filterToUse, SkinManager* skinManagerToUse)
  : juce::Component ("ControlLayoutManager"),
    filter (filterToUse),
    skinManager (skinManagerToUse)
{
    // Registers for changes of the protocol object, which arrive in changeMidiCallback and
    // midiReleased. The destructor takes the registration back.
    QorFxMidiProtocolClients::getInstance()->addQorFxMidiProtocolClient (this);

    if (skinManager != nullptr && skinManager->getSkinXML() != nullptr)
    {
        // Both pointers refer to elements inside the skin manager's XML and are not owned here.
        // They have to be fetched again whenever the skin changes, as changeSkinCallback does.
        skinXml = skinManager->getSkinXML()->getChildByName ("ControlUnitSkin");
        collapsedSkinXml = skinManager->getSkinXML()->getChildByName ("ControlUnitSkinCollapsed");
    }

    // The indicator timer: the first tick at the meter rate, then at the GUI update rate on the tick the panel's LEDs
    // share, until destruction.
    startTimer (indicatorTimer, juce::jmax (1, gQOR_FX_METER_UPDATE_RATE_MILLISECONDS));

    // May be null when no unit is connected. Every later use of protocol tests for that, and
    // changeMidiCallback fills it in when a unit appears.
    protocol = MidiManager::getInstance()->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID);
    if (protocol != nullptr)
        protocol->addChangeListener (this);

    // Runs before initSkin so that the tempo field is built with a valid bpm. The strip has no
    // parent yet, so applyTempo finds no panel and neither sends a message nor marks the preset
    // changed.
    setTempo (gQOR_FX_DEFAULT_TEMPO_IN_MILLISECONDS);

    syncThread = std::make_unique<QorFxSyncAndBackupThread>();
    initSkin();
}

ControlLayoutManager::~ControlLayoutManager()
{
    // The timers and the shared tick stop first, because their callbacks use the widgets, the
    // protocol and this object, all of which go away below.
    stopTimer (beatTimer);
    stopTimer (indicatorTimer);
    indicatorTick.reset();
    stopTimer (recallTimer);
    // The stored pointer may outlive its object, so the listener is removed only while the
    // connection manager still holds that same object.
    if (isHeldByConnection (protocol))
        protocol->removeChangeListener (this);
    deleteWidgets();
    deleteLogWindows();
    syncThread.reset();
    // Asks without creating, so that the destructor does not build a new client list just to leave
    // it.
    if (auto* clients = QorFxMidiProtocolClients::getInstanceWithoutCreating())
        clients->removeQorFxMidiProtocolClient (this);
}

//======================================================================================================================
void ControlLayoutManager::initSkin()
{
    // Builds the widgets in the order of the skin's entries. Without a skin the loop is skipped
    // and the strip simply stays without widgets.
    if (skinXml != nullptr)
        for (auto* entry : skinXml->getChildWithTagNameIterator ("Widget"))
            buildWidget (*entry);

    if (collapsedSkinXml != nullptr)
        for (auto* entry : collapsedSkinXml->getChildWithTagNameIterator ("Widget"))
        {
            const auto index = indexOfName (entry->getStringAttribute ("name"), collapsedNames, 8);
            if (index >= 0)
                collapsedPositions[(size_t) index] = positionOf (*entry);
        }

    enableMonitorControls();
    // Set only after the widgets are built: tempoBeat, updateLeds, updateDisplay and the unit's
    // change messages do little or nothing before this.
    skinReady = true;
    setCollapsed (false);
    resized();
}

// The power button and both level meters are usable only with the audio monitor device. This runs
// after building and again on each change message, so a changed setting is picked up without
// rebuilding the strip.
void ControlLayoutManager::enableMonitorControls()
{
    const bool monitor = gQOR_FX_USE_AUDIO_MONITOR_DEVICE != 0;
    if (powerButton != nullptr)
        powerButton->setEnabled (monitor);
    if (inputMeter != nullptr)
        inputMeter->setEnabled (monitor);
    if (outputMeter != nullptr)
        outputMeter->setEnabled (monitor);
}

// Turns one skin entry into one widget, chosen by the entry's name; a name that matches no branch
// creates nothing. The position is recorded first, because the LEDs are not placed here and
// setCollapsed moves the other recorded widgets back to it. If a name occurs twice, the later
// entry replaces the earlier widget in its slot.
void ControlLayoutManager::buildWidget (const juce::XmlElement& entry)
{
    const WidgetStyle style (entry);
    const auto name = style.text ("name");
    const auto position = style.position();
    const auto index = indexOfName (name, expandedNames, 26);
    if (index >= 0)
        expandedPositions[(size_t) index] = position;

    if (name == "presetDisplay")
    {
        presetDisplay = std::make_unique<PresetDisplayComponent>();
        addAndMakeVisible (*presetDisplay);
        presetDisplay->setTopLeftPosition (position);
        // Listening to nested children too brings presses on the display's inner parts to
        // mouseDown, which tells them apart from presses elsewhere.
        presetDisplay->addMouseListener (this, true);
        return;
    }

    if (name == "powerButton")
    {
        powerButton = std::make_unique<nyo::DrawableButton> ("Power", nyo::DrawableButton::ImageRaw);
        const auto on = SkinPictures::drawable (entry.getStringAttribute ("imageOn"));
        const auto off = SkinPictures::drawable (entry.getStringAttribute ("imageOff"));
        // The toggle state of this button means muted. The untoggled normal and over pictures are
        // therefore the "on" picture, and the toggled ones are the "off" picture.
        powerButton->setImages (on.get(), on.get(), off.get(), off.get(), off.get(), off.get(), off.get(), off.get());
        powerButton->setClickingTogglesState (true);
        // Takes over the filter's present mute state without a notification, so that building the
        // strip does not count as a click.
        if (filter != nullptr)
            powerButton->setToggleState (filter->getParameter (QorFxFilter::muteId) != 0.0f,
                                         juce::dontSendNotification);
        placeButton (*powerButton, entry, entry.getStringAttribute ("imageOn"));
        return;
    }

    static constexpr std::pair<const char*, const char*> leds[] = {
        { "midiInLed", "MIDI_MESSAGE_IN_LED" },   { "tempoLed", "TEMPO_LED" },
        { "midiOutLed", "MIDI_MESSAGE_OUT_LED" }, { "editLed", "EDIT_LED" },
        { "inputClipLed", "INPUT_CLIP_LED" },     { "outputClipLed", "OUTPUT_CLIP_LED" },
    };
    for (const auto& [ledName, parameterName] : leds)
        if (name == ledName)
        {
            // The first argument is the LED's parameter name from the table, not the skin's name.
            // The skin's name only selects the slot that will own the LED.
            auto led = std::make_unique<QorFxLed> (
                parameterName, entry.getStringAttribute ("text"), entry.getStringAttribute ("font"),
                style.colour ("fontColor"), (float) entry.getDoubleAttribute ("fontSize"),
                entry.getIntAttribute ("textJustify"), entry.getStringAttribute ("imageOn"),
                entry.getStringAttribute ("imageOff"), -1);
            addAndMakeVisible (*led);
            ledSlot (name) = std::move (led);
            return; // placed by setCollapsed (false)
        }

    if (name == "logoButton" || name == "tempoButton" || name == "QMButton" || name == "settingsButton"
        || name == "helpButton" || name == "presetUpButton" || name == "presetDownButton" || name == "saveButton"
        || name == "snapshotButton" || name == "tunerButton")
    {
        auto button = std::make_unique<nyo::DrawableButton> (name, nyo::DrawableButton::ImageRaw);
        const auto up = SkinPictures::drawable (entry.getStringAttribute ("upImage"));
        const auto over = SkinPictures::drawable (entry.getStringAttribute ("overImage"));
        const auto down = SkinPictures::drawable (entry.getStringAttribute ("downImage"));
        // A skin may leave out the disabled picture; the pressed one then stands in for it.
        const auto disabled = SkinPictures::drawable (
            entry.getStringAttribute (entry.hasAttribute ("disabledImage") ? "disabledImage" : "downImage"));
        // Only the tuner button has its own pictures for the toggled state. The other buttons in
        // this group do not toggle and get the same three pictures for both states.
        if (name == "tunerButton")
        {
            const auto upOn = SkinPictures::drawable (entry.getStringAttribute ("upImageOn"));
            const auto overOn = SkinPictures::drawable (entry.getStringAttribute ("overImageOn"));
            const auto downOn = SkinPictures::drawable (entry.getStringAttribute ("downImageOn"));
            button->setImages (up.get(), over.get(), down.get(), disabled.get(), upOn.get(), overOn.get(), downOn.get(),
                               nullptr);
            // The button flips its state itself before it reports the click, so buttonClicked can
            // read the new state as the wanted one.
            button->setClickingTogglesState (true);
            // A new skin's button shows whether the editor's tuner is open.
            if (auto* editor = findParentComponentOfClass<QorFxComponent>())
                button->setToggleState (! editor->isTunerCollapsed(), juce::dontSendNotification);
        }
        else
        {
            button->setImages (up.get(), over.get(), down.get(), disabled.get(), up.get(), over.get(), down.get(),
                               nullptr);
        }
        if (name == "logoButton")
            button->setWantsKeyboardFocus (false);
        // The strip has to see the press itself, because a click message carries no modifiers:
        // mouseDown decides there whether the press is a tap or opens the dialog.
        if (name == "tempoButton")
            button->addMouseListener (this, false);
        // Placed before the slot takes ownership; moving the unique_ptr leaves the button object
        // where it is, so the child added here remains valid.
        placeButton (*button, entry, entry.getStringAttribute ("upImage"));
        buttonSlot (name) = std::move (button);
        return;
    }

    static constexpr std::pair<const char*, const char*> textButtons[] = { { "sourceButton", "SOURCE" },
                                                                           { "recallButton", "RECALL" },
                                                                           { "saveAsButton", "SAVE AS" } };
    for (const auto& [buttonName, text] : textButtons)
        if (name == buttonName)
        {
            auto button = std::make_unique<nyo::DrawableButton> (text, nyo::DrawableButton::ImageRawWithText);
            const auto up = SkinPictures::drawable (entry.getStringAttribute ("upImage"));
            const auto over = SkinPictures::drawable (entry.getStringAttribute ("overImage"));
            const auto down = SkinPictures::drawable (entry.getStringAttribute ("downImage"));
            // These buttons have no disabled picture of their own and use the pressed one. The
            // text colours below follow the same order of states.
            button->setImages (up.get(), over.get(), down.get(), down.get(), up.get(), over.get(), down.get(), nullptr);
            const auto upColour = style.colour ("fontColorUp");
            const auto overColour = style.colour ("fontColorOver");
            const auto downColour = style.colour ("fontColorDown");
            button->setTextColours (upColour, overColour, downColour, downColour, upColour, overColour, downColour, 0);
            // If the font is not found, the button keeps the font it was created with. The size is
            // raised to at least 0 before the cast, as a negative number cannot be converted to
            // unsigned int.
            if (auto* typeface = SkinManager::getTypefaceAssetByFileNameAndTest (entry.getStringAttribute ("font")))
                button->setTextFont (juce::Typeface::Ptr (typeface),
                                     (unsigned int) juce::jmax (0.0, entry.getDoubleAttribute ("fontSize")));
            placeButton (*button, entry, entry.getStringAttribute ("upImage"));
            buttonSlot (name) = std::move (button);
            return;
        }

    if (name == "inputMeter" || name == "outputMeter")
    {
        const bool input = name == "inputMeter";
        // One branch builds both meters; the flag picks the parameter name, the level function,
        // the start value and the member that owns the result.
        auto meter = std::make_unique<QorFxMeterStereo> (
            input ? "INPUT_LEVEL_METER" : "OUTPUT_LEVEL_METER", entry.getStringAttribute ("text"),
            entry.getStringAttribute ("font"), style.colour ("fontColor"),
            (float) entry.getDoubleAttribute ("fontSize"), entry.getIntAttribute ("textJustify"),
            entry.getStringAttribute ("imageOn"), entry.getStringAttribute ("imageOff"),
            entry.getStringAttribute ("imageScale"), entry.getStringAttribute ("imagePinUp"),
            entry.getStringAttribute ("imagePinOver"), entry.getStringAttribute ("imagePinDown"),
            entry.getIntAttribute ("imageScaleOffsetX"), entry.getIntAttribute ("imageScaleOffsetY"));
        // The meter owns the callback, and the strip keeps only a raw pointer to it. deleteWidgets
        // clears that pointer together with the meter.
        auto callback = std::make_unique<TStereoMeterFunctor<ControlLayoutManager>> (
            this, input ? &ControlLayoutManager::getInputLevels : &ControlLayoutManager::getOutputLevels);
        (input ? inputLevelsCallback : outputLevelsCallback) = callback.get();
        meter->levelSource = std::move (callback);
        meter->startTimer (juce::jmax (1, meter->updatePeriod));
        meter->setValue (input ? inputLevel : outputLevel, false);
        // The listener joins after the start value is set, so a change reported for that value is
        // not written back to the filter as if the user had moved it.
        meter->addChangeListener (this);
        addAndMakeVisible (*meter);
        (input ? inputMeter : outputMeter) = std::move (meter);
        return;
    }

    if (name == "cpuMeter")
    {
        cpuMeter = std::make_unique<QorFxMeter> (
            "CPU_METER", entry.getStringAttribute ("text"), entry.getStringAttribute ("font"),
            style.colour ("fontColor"), (float) entry.getDoubleAttribute ("fontSize"),
            entry.getIntAttribute ("textJustify"), entry.getStringAttribute ("imageOn"),
            entry.getStringAttribute ("imageOff"));
        // The meter polls getCpuUsage through this object, and that call also updates the text of
        // cpuField. The numeric readout therefore moves only while the meter's timer runs.
        auto callback =
            std::make_unique<TMeterFunctor<ControlLayoutManager>> (this, &ControlLayoutManager::getCpuUsage);
        cpuCallback = callback.get();
        cpuMeter->levelSource = std::move (callback);
        cpuMeter->updatePeriod = cpuMeterPeriodMs;
        cpuMeter->keepPeriod = true;
        cpuMeter->decay = 0.0;
        cpuMeter->gain = 3;
        // Starts polling at once; updateMeterTimers stops it later when there is no live load and
        // the readout is up to date.
        cpuMeter->startTimer (cpuMeterPeriodMs);
        addAndMakeVisible (*cpuMeter);
        return;
    }

    if (name == "cpuField" || name == "tempoField" || name == "sourceField")
    {
        auto field =
            std::make_unique<QorFxReadout> (entry.getStringAttribute ("background"), entry.getStringAttribute ("font"),
                                            (float) entry.getDoubleAttribute ("fontSize"), style.colour ("fontColor"),
                                            entry.getStringAttribute ("bgScale") == "true",
                                            entry.getIntAttribute ("textJustify"), style.rectangle ("textRect"));
        field->setBounds (position.x, position.y, entry.getIntAttribute ("width"), entry.getIntAttribute ("height"));
        if (name == "cpuField")
        {
            // A starting text only, replaced at the first poll of getCpuUsage that finds a finite
            // load.
            field->setValue ("50");
            field->setEditable (false);
            cpuField = std::move (field);
            addAndMakeVisible (*cpuField);
        }
        else if (name == "tempoField")
        {
            // bpm is already valid here, because the constructor sets the tempo before it builds
            // the skin. Typed changes come back through changeListenerCallback.
            field->setValue (juce::String (bpm));
            field->setEditable (true);
            field->addChangeListener (this);
            tempoField = std::move (field);
            addAndMakeVisible (*tempoField);
        }
        else
        {
            field->setValue ("Select Source : ");
            field->setEditable (false);
            field->addChangeListener (this);
            field->addMouseListener (this, true);
            sourceField = std::move (field);
            addAndMakeVisible (*sourceField);
        }
    }
}

namespace
{
/** A strip button drawn plainly because its picture is missing: its caption, and a size that keeps it inside its
    place in the strip's layout. */
struct PlainButton
{
    // Must equal the name in the skin entry, since placeButton looks the row up by it.
    const char* name;
    const char* caption;
    int width, height;
};

// clang-format off
constexpr PlainButton plainButtons[] = {
    { "logoButton", "ABOUT", 100, 48 },   { "powerButton", "POWER", 36, 24 },   { "presetUpButton", "UP", 30, 34 },
    { "presetDownButton", "DOWN", 30, 34 }, { "sourceButton", "SOURCE", 84, 24 }, { "recallButton", "RECALL", 84, 24 },
    { "saveAsButton", "SAVE AS", 84, 24 }, { "tunerButton", "TUNER", 42, 28 },  { "QMButton", "ASSETS", 42, 28 },
    { "settingsButton", "PREFS", 36, 28 }, { "helpButton", "HELP", 36, 28 },    { "saveButton", "SAVE", 42, 28 },
    { "snapshotButton", "SNAP", 42, 28 },  { "tempoButton", "TAP", 38, 24 },
};
// clang-format on
} // namespace

// Does what all strip buttons share: size, position, tooltip, listener and visibility. The size
// comes from the picture if it exists, otherwise from the plain table, so a skin with a missing
// picture still leaves something to click.
void ControlLayoutManager::placeButton (nyo::DrawableButton& button, const juce::XmlElement& entry,
                                        const juce::String& pictureName)
{
    button.setBackgroundColours (juce::Colours::transparentBlack, juce::Colours::transparentBlack);
    const auto name = entry.getStringAttribute ("name");
    const auto* plain = std::find_if (std::begin (plainButtons), std::end (plainButtons),
                                      [&name] (const PlainButton& b) { return name == b.name; });
    // The three buttons drawn with text got their caption in the constructor and keep it; the
    // others receive one from the table.
    if (plain != std::end (plainButtons) && button.getStyle() != nyo::DrawableButton::ImageRawWithText)
        button.setButtonText (plain->caption); // shown only when the button is drawn plainly
    if (const auto picture = SkinPictures::imageIfPresent (pictureName); picture.isValid())
        button.setSize (picture.getWidth(), picture.getHeight());
    else if (plain != std::end (plainButtons))
        button.setSize (plain->width, plain->height);
    else
        button.setSize (0, 0);
    button.addListener (this);
    button.setTooltip (entry.getStringAttribute ("toolTip"));
    button.setTopLeftPosition (positionOf (entry));
    addAndMakeVisible (button);
}

// Maps a skin name to the member that owns the button. powerButton is missing on purpose of use:
// buildWidget assigns it directly. An unknown name stops at the assertion in a debug build, but in
// a release build it would yield the snapshot slot and replace that button.
std::unique_ptr<nyo::DrawableButton>& ControlLayoutManager::buttonSlot (const juce::String& name)
{
    if (name == "logoButton")
        return logoButton;
    if (name == "tempoButton")
        return tempoButton;
    if (name == "tunerButton")
        return tunerButton;
    if (name == "QMButton")
        return QMButton;
    if (name == "settingsButton")
        return settingsButton;
    if (name == "helpButton")
        return helpButton;
    if (name == "presetUpButton")
        return presetUpButton;
    if (name == "presetDownButton")
        return presetDownButton;
    if (name == "sourceButton")
        return sourceButton;
    if (name == "recallButton")
        return recallButton;
    if (name == "saveAsButton")
        return saveAsButton;
    if (name == "saveButton")
        return saveButton;
    jassert (name == "snapshotButton");
    return snapshotButton;
}

// Same scheme as buttonSlot: the last LED is the fallback, so a new LED in the table of
// buildWidget needs its own line here or it would take over the output clip slot.
std::unique_ptr<QorFxLed>& ControlLayoutManager::ledSlot (const juce::String& name)
{
    if (name == "midiInLed")
        return midiInLed;
    if (name == "tempoLed")
        return tempoLed;
    if (name == "midiOutLed")
        return midiOutLed;
    if (name == "editLed")
        return editLed;
    if (name == "inputClipLed")
        return inputClipLed;
    jassert (name == "outputClipLed");
    return outputClipLed;
}

// Gives access by number to the widgets whose positions are recorded. Returns null for an index
// out of range and for a widget the skin does not define.
juce::Component* ControlLayoutManager::getWidget (int index) const
{
    const juce::Component* widgets[] = {
        powerButton.get(),  midiInLed.get(),      tempoLed.get(),     midiOutLed.get(),     editLed.get(),
        inputClipLed.get(), outputClipLed.get(),  logoButton.get(),   tempoButton.get(),    tunerButton.get(),
        QMButton.get(),     settingsButton.get(), helpButton.get(),   presetUpButton.get(), presetDownButton.get(),
        sourceButton.get(), recallButton.get(),   saveAsButton.get(), saveButton.get(),     snapshotButton.get(),
        inputMeter.get(),   outputMeter.get(),    cpuMeter.get(),     cpuField.get(),       tempoField.get(),
        sourceField.get()
    };
    // Checks the count only. The order must also match expandedNames entry by entry, otherwise
    // setCollapsed would move a widget to the place of another.
    static_assert (std::size (widgets) == std::size (expandedNames));
    return index >= 0 && index < (int) std::size (widgets) ? const_cast<juce::Component*> (widgets[index]) : nullptr;
}

// Empties the strip for a new skin or for destruction. Each owned widget is released through its
// own pointer, so those pointers read null afterwards and later callbacks skip them.
void ControlLayoutManager::deleteWidgets()
{
    // The meters own their callback objects, which point back here: both go together.
    inputLevelsCallback = outputLevelsCallback = nullptr;
    cpuCallback = nullptr;
    inputMeter.reset();
    outputMeter.reset();
    cpuMeter.reset();
    presetDisplay.reset();
    for (auto* button : { &logoButton, &powerButton, &tempoButton, &tunerButton, &QMButton, &settingsButton,
                          &helpButton, &presetUpButton, &presetDownButton, &sourceButton, &recallButton, &saveAsButton,
                          &saveButton, &snapshotButton })
        button->reset();
    for (auto* led : { &midiInLed, &midiOutLed, &editLed, &inputClipLed, &outputClipLed, &tempoLed })
        led->reset();
    cpuField.reset();
    tempoField.reset();
    sourceField.reset();
    // Has to come last. A destroyed component removes itself from its parent, so only children
    // without an owner here are left; called earlier, it would delete widgets that the unique_ptrs
    // still own.
    deleteAllChildren();
}

// Rebuilds the strip for the current skin while keeping the collapsed state. The old widgets go
// before the XML pointers are replaced and the new ones are built.
void ControlLayoutManager::changeSkinCallback()
{
    deleteWidgets();
    skinXml = collapsedSkinXml = nullptr;
    if (skinManager != nullptr && skinManager->getSkinXML() != nullptr)
    {
        skinXml = skinManager->getSkinXML()->getChildByName ("ControlUnitSkin");
        collapsedSkinXml = skinManager->getSkinXML()->getChildByName ("ControlUnitSkinCollapsed");
    }
    // Must be read before initSkin, which calls setCollapsed (false) and so overwrites the member.
    const bool wasCollapsed = collapsed;
    initSkin();
    // Collapsing first makes the next call a real change. An expanded strip would otherwise skip
    // the placing step, because initSkin leaves the state expanded already, and the new LEDs would
    // not get their positions.
    setCollapsed (true);
    setCollapsed (wasCollapsed);
    repaint();
}

// Moves and shows widgets only on a change from collapsed to expanded; a call with the state
// already in force just refreshes the display and repaints.
void ControlLayoutManager::setCollapsed (bool shouldCollapse)
{
    if (shouldCollapse != collapsed)
    {
        collapsed = shouldCollapse;
        if (! collapsed)
        {
            const auto sourceIndex = indexOfName ("sourceButton", expandedNames, 26);
            // The source button is left out: it is neither moved nor made visible here, so its
            // visibility is not overruled by expanding.
            for (int i = 0; i < 26; ++i)
                if (auto* widget = getWidget (i); widget != nullptr && i != sourceIndex)
                {
                    widget->setTopLeftPosition (expandedPositions[(size_t) i]);
                    widget->setVisible (true);
                }
        }
        // Collapsing moves nothing: the panel shows only the upper part of the strip.
    }
    if (presetDisplay != nullptr)
        presetDisplay->setCollapsed (collapsed);
    repaint();
}

// Sets the tuner button from code. If it was on and goes off, the synchronous notification runs
// buttonClicked, which closes the editor's panel and sends the unit the closing controller value.
// If it was off, only the button changes. The click path reads the new state, so a second call
// with the same value changes nothing.
void ControlLayoutManager::setTunerCollapsed (bool collapse)
{
    if (tunerButton == nullptr)
        return;
    const bool wasOn = tunerButton->getToggleState();
    tunerButton->setToggleState (! collapse, wasOn ? juce::sendNotificationSync : juce::dontSendNotification);
}

//======================================================================================================================
double* ControlLayoutManager::getInputLevels() const
{
    // Copies the two levels from the last snapshot into a member array and returns a pointer to
    // it. With no level data both are 0, so the caller does not have to test for null. The next
    // call overwrites the values.
    shownInputLevels[0] = filterInfo.inputLevels != nullptr ? filterInfo.inputLevels[0] : 0.0;
    shownInputLevels[1] = filterInfo.inputLevels != nullptr ? filterInfo.inputLevels[1] : 0.0;
    return shownInputLevels;
}

double* ControlLayoutManager::getOutputLevels() const
{
    shownOutputLevels[0] = filterInfo.outputLevels != nullptr ? filterInfo.outputLevels[0] : 0.0;
    shownOutputLevels[1] = filterInfo.outputLevels != nullptr ? filterInfo.outputLevels[1] : 0.0;
    return shownOutputLevels;
}

// Returns the load for the meter, limited to 0 to 1, and writes the readout as a side effect. The
// readout is not limited: a load of 0.25 shows 75 and returns 0.25, while 1.5 shows 450 and
// returns 1.0.
double ControlLayoutManager::getCpuUsage() const
{
    const auto load = filterInfo.load;
    // A load that is not finite cannot be converted to int, so the readout then keeps its last
    // text.
    if (cpuField != nullptr && std::isfinite (load))
        cpuField->setValue (juce::String ((int) (load * 300.0)));
    // Written as a negation so that NaN, for which every comparison is false, is caught along with
    // negative loads.
    if (! (load >= 0.0))
        return 0.0;
    return juce::jmin (load, 1.0);
}

// Copies the flags of the last snapshot and the preset's changed state to the LEDs, and returns
// whether any LED switched. filterToRead is only tested for null; the flags come from filterInfo,
// so updateIndicators has to run first for fresh values. The tempo LED is absent because tempoBeat
// blinks it.
bool ControlLayoutManager::updateLeds (QorFxFilter* filterToRead, PresetManager* presets)
{
    if (filterToRead == nullptr || presets == nullptr || ! skinReady)
        return false;
    auto changed = false;
    const auto set = [&changed] (QorFxLed* led, bool on)
    {
        // An LED already in the wanted state is left alone and does not count as a change, so a
        // steady strip returns false.
        if (led == nullptr || led->isLit() == on)
            return;
        led->setState (on);
        changed = true;
    };
    set (midiInLed.get(), filterInfo.midiReceived);
    set (outputClipLed.get(), filterInfo.outputClip);
    set (midiOutLed.get(), filterInfo.midiSent);
    set (inputClipLed.get(), filterInfo.inputClip);
    set (editLed.get(), presets->hasChanged());
    return changed;
}

void ControlLayoutManager::updateDisplay()
{
    // With no source selected, a name that is already shown stays. Otherwise the name is read
    // again for the shown number, which also replaces a name that showPresetNumber has just set.
    if (auto* presets = getPresetManager())
        if (! (presets->getSourceMode() == PresetManager::noSource && presetName.isNotEmpty()))
            presetName = presets->getPresetNameFromIndex (presetNumber, false);
    if (! skinReady)
        return;
    if (presetDisplay != nullptr)
        presetDisplay->updateDisplay();
    updateSourceButton();
}

// Takes one snapshot and passes on what follows from it: a changed preset name and the meters'
// timers. The result says whether there was news or a meter is still moving, and it is handed to
// the shared tick through tickIndicators.
bool ControlLayoutManager::updateIndicators()
{
    auto found = false;
    if (filter != nullptr)
    {
        filter->getFilterInfo (filterInfo);
        if (! levelsRead)
        {
            // The two knob levels are read together under the model lock, and only once;
            // levelsRead prevents later snapshots from reading them again.
            const juce::ScopedLock sl (filter->getModelLock());
            inputLevel = filter->getParameter (QorFxFilter::inputLevelId);
            outputLevel = filter->getParameter (QorFxFilter::outputLevelId);
            levelsRead = true;
        }
    }
    if (auto* presets = getPresetManager())
    {
        // Trailing spaces are dropped on both sides of the comparison, so a padded stored name
        // does not count as different from the same name without padding.
        const auto stored = presets->getPresetNameFromIndex (presetNumber, true).trimEnd();
        if (stored != presetName.trimEnd())
            updateDisplay();
        // News is a stored name that changed since the last look (with no source the shown name stays apart).
        found = stored != lastStoredName;
        lastStoredName = stored;
    }
    updateMeterTimers();
    // A flag is news when it changed since the last snapshot: with no unit the probe's sends keep the sent flag up,
    // and the LED it lit shows that without a tick.
    const auto snapshotFlags = std::array<bool, 4> { filterInfo.midiReceived, filterInfo.midiSent, filterInfo.inputClip,
                                                     filterInfo.outputClip };
    found = found || snapshotFlags != lastFlags;
    lastFlags = snapshotFlags;
    const auto meterRuns = [] (const juce::Timer* meter) { return meter != nullptr && meter->isTimerRunning(); };
    return found || meterRuns (inputMeter.get()) || meterRuns (outputMeter.get()) || meterRuns (cpuMeter.get());
}

// Runs the meter timers only while they have something to show. A level meter goes on after the
// signal ends until both needles are down: with levels at 0 and a fraction of 0.4 it is still
// wanted, and it stops once both fractions are 0.
void ControlLayoutManager::updateMeterTimers()
{
    const auto update = [] (QorFxMeterStereo* meter, const double* levels)
    {
        if (meter == nullptr)
            return;
        const auto hasLevel = levels != nullptr && (levels[0] > 0.0 || levels[1] > 0.0);
        const auto wanted = hasLevel || meter->getFraction (0) > 0.0 || meter->getFraction (1) > 0.0;
        if (wanted && ! meter->isTimerRunning())
            meter->startTimer (juce::jmax (1, meter->updatePeriod));
        else if (! wanted && meter->isTimerRunning())
            meter->stopTimer();
    };
    update (inputMeter.get(), filterInfo.inputLevels);
    update (outputMeter.get(), filterInfo.outputLevels);

    // The load comes from a connected unit (or the audio monitor's processing): without either it polls only until
    // the readout shows the snapshot's load, and the next snapshot with a subject starts it again.
    if (cpuMeter != nullptr)
    {
        const auto load = filterInfo.load;
        // The text must be built exactly as in getCpuUsage. If the two formulas differed, the
        // comparison would not settle and the meter would keep polling without a unit.
        const auto wanted = ControlComponent::hasLiveIndicators()
                            || (cpuField != nullptr && std::isfinite (load)
                                && cpuField->getText() != juce::String ((int) (load * 300.0)));
        if (wanted && ! cpuMeter->isTimerRunning())
            cpuMeter->startTimer (cpuMeterPeriodMs);
        else if (! wanted && cpuMeter->isTimerRunning())
            cpuMeter->stopTimer();
    }
}

//======================================================================================================================
int ControlLayoutManager::steppedPresetNumber (int current, bool up, int count) noexcept
{
    auto n = up ? current + 1 : current - 1;
    if (up && n >= count + 1)
        n = 1;
    else if (! up && n <= 0)
        n = count;
    return juce::jlimit (1, maxPresetNumber, n);
}

// Decides by the mouse wheel setting whether a turn at this x position may change the preset. Any
// value other than 1 or 2 switches the wheel off.
bool ControlLayoutManager::isWheelStepPlace (float xInDisplay) const
{
    switch (gQOR_FX_PSM_MOUSEWHEEL_OPTION)
    {
        case 1:
            return true; // anywhere over the display
        case 2:
            // Over the number only: the display's number zone, while it shows.
            if (presetDisplay != nullptr)
                for (auto* child : presetDisplay->getChildren())
                    if (child->getName() == "presetDisplayNumberEditButton")
                        return child->isVisible() && xInDisplay < (float) child->getRight();
            return false;
        default:
            return false;
    }
}

// Converts a wheel movement into whole presets, cut towards zero with the sign kept: 0.5 gives
// 1.43 and so 1 step, 1.0 gives 2. A small movement such as -0.1 would be cut to 0 and is turned
// into -1.
int ControlLayoutManager::wheelSteps (float deltaY) noexcept
{
    const auto steps = (int) (deltaY * 2.86f);
    if (steps != 0 || deltaY == 0.0f || ! std::isfinite (deltaY))
        return steps;
    return deltaY > 0.0f ? 1 : -1; // the smallest notch still moves one preset
}

// Changes the selection without loading anything: the number and name go to the preset manager,
// the panel and the display. Callers that want the preset loaded call scheduleRecall afterwards.
// Without a preset manager the present name stays.
void ControlLayoutManager::showPresetNumber (int n)
{
    auto* presets = getPresetManager();
    presetNumber = n;
    const auto name = presets != nullptr ? presets->getPresetNameFromIndex (n, false) : presetName;
    if (presets != nullptr)
        presets->setSelectedPresetNumber (n);
    if (auto* panel = getPanel())
    {
        panel->presetNumber = n;
        panel->presetName = name;
    }
    presetName = name;
    updateDisplay();
}

// Restarting a running timer replaces the pending recall, so several quick steps lead to one
// recall of the last number shown. Each new step also starts with a fresh retry count.
void ControlLayoutManager::scheduleRecall (int delayMs)
{
    loadRetries = 0;
    // The due time is kept separately because recallSteppedPreset compares it with the clock and
    // does not rely on being called on time.
    recallDueMs = Clock::get().getMillisecondsHiRes() + delayMs;
    startTimer (recallTimer, delayMs);
}

// The new number appears at once. With the unit as source the recall waits longer, so that running
// through presets does not make it load each one; other sources recall after 1 ms.
void ControlLayoutManager::stepPreset (bool up)
{
    auto* presets = getPresetManager();
    showPresetNumber (steppedPresetNumber (presetNumber, up, presets != nullptr ? presets->getNumPresets() : 0));
    const bool unit = presets != nullptr && presets->getSourceMode() == PresetManager::unitSource;
    scheduleRecall (unit ? stepRecallDelayMs : 1);
}

// Loads the shown preset once the delay is over. It ends in one of four ways: wait on, do nothing
// because the preset is already loaded, recall it, or try again later while the unit is busy.
void ControlLayoutManager::recallSteppedPreset()
{
    const auto now = Clock::get().getMillisecondsHiRes();
    // Half a millisecond of tolerance avoids another wait for a tiny remainder. With a due time of
    // 1000, a call at 999.6 proceeds, while one at 980 sets the timer for the missing 20 ms.
    if (now + 0.5 < recallDueMs)
    {
        // Woken early (or by a test that runs the timer itself): wait for the rest of the delay.
        startTimer (recallTimer, juce::jmax (1, (int) std::ceil (recallDueMs - now)));
        return;
    }
    // These timers repeat, so without this stop the recall would run again and again, and
    // presetNumberToStore would go on treating it as pending.
    stopTimer (recallTimer);

    auto* presets = getPresetManager();
    // Stepping away and back within the delay ends here, so the loaded preset and any edits to it
    // are not replaced.
    if (presets == nullptr || presets->getCurrentPresetIndex() == presetNumber)
    {
        loadRetries = 0;
        return;
    }

    // A dump in progress or a held callback lock means that the protocol object is occupied with
    // another exchange; a recall now would fall into the middle of it.
    const bool busy =
        protocol != nullptr && (protocol->isDownloadingDump() || protocol->getCallbackLockOwner() != nullptr);
    if (! busy)
    {
        loadRetries = 0;
        // The tuner closes before the recall, and through the button's notification the unit is
        // told to leave it as well.
        setTunerCollapsed (true);
        presets->recallPreset (presetNumber, PresetManager::currentSource, -1);
        return;
    }

    if (++loadRetries >= maxLoadRetries)
    {
        // The unit stayed busy: give up and show the preset that is really loaded, so that a save cannot store the
        // edited preset over the one that was only shown.
        loadRetries = 0;
        showPresetNumber (juce::jlimit (1, maxPresetNumber, presets->getCurrentPresetIndex()));
        return;
    }
    // Set directly and not through scheduleRecall, which would reset loadRetries, so that the
    // limit above would not be reached with a unit that stays busy.
    recallDueMs = now + busyRetryDelayMs;
    startTimer (recallTimer, busyRetryDelayMs);
}

// Gives the number a save should go to. With preset 5 loaded and 6 shown but not yet recalled, the
// edits belong to 5, so 5 is returned.
int ControlLayoutManager::presetNumberToStore() const
{
    // While a step's recall is still pending the edit buffer holds the preset loaded before it.
    if (isTimerRunning (recallTimer))
        if (auto* presets = getPresetManager())
            return presets->getCurrentPresetIndex();
    return presetNumber;
}

//======================================================================================================================
int ControlLayoutManager::bpmForPeriod (double ms) noexcept
{
    if (! (ms > 0.0) || ! std::isfinite (ms))
        return 0;
    return (int) std::nearbyint (60000.0 / ms); // the default rounding mode: halves to even
}

// For tempo changes that belong to the preset: if the strip sits in a panel, the preset is marked
// as changed. It does not send to the unit; callers do that themselves where it is wanted.
void ControlLayoutManager::setTempo (double ms)
{
    applyTempo (ms, true);
}

// The central place where a new tempo takes effect: it limits the value, writes the model, informs
// the panel and restarts the beat. An invalid length changes nothing.
void ControlLayoutManager::applyTempo (double ms, bool markPresetChanged)
{
    if (! (ms > 0.0) || ! std::isfinite (ms))
        return;
    // The upper limit keeps the value within the range of int. The whole milliseconds serve the
    // beat timer, while bpm is worked out from the exact length: 350 ms gives 171.43 and so 171.
    msPerBeat = (int) juce::jmin (ms, 1.0e6);
    bpm = bpmForPeriod (ms);
    // At either limit the period is written out as a number: 2000 ms is a beat at 30 bpm and 240
    // ms one at 250 bpm. They are not derived from minBpm and maxBpm, so a change to those
    // constants needs a change here.
    if (bpm < minBpm)
    {
        bpm = minBpm;
        msPerBeat = 2000;
    }
    else if (bpm > maxBpm)
    {
        bpm = maxBpm;
        msPerBeat = 240;
    }

    // The model is written before the message goes out, so that a receiver that reads the model
    // finds the new tempo. It also keeps tempoBeat from seeing a difference and going back to the
    // old value.
    setModelTempo (filter, bpm);

    if (auto* panel = getPanel())
    {
        panel->sendActionMessage (QorFxMessage::kMessage_TempoChanged);
        if (markPresetChanged)
            if (auto* presets = getPresetManager())
                presets->presetChanged (true, -1, -1);
    }
    // Starting anew makes the next beat fall one full period after the change.
    startTimer (beatTimer, juce::jmax (1, msPerBeat));
}

// Limits the value once more, since sendNewTempo passes on a number that has not been through
// applyTempo.
void ControlLayoutManager::sendTempoToUnit (int beatsPerMinute)
{
    if (protocol != nullptr)
        protocol->setParameter (tempoEffectId, tempoParameterId, juce::jlimit (minBpm, maxBpm, beatsPerMinute), true);
}

// Only informs the unit; the strip's own bpm and the model stay as they are. An invalid length
// becomes 0 and is not sent.
void ControlLayoutManager::sendNewTempo (double ms)
{
    const auto value = bpmForPeriod (ms);
    if (value > 0)
        sendTempoToUnit (value);
}

// Works with pairs of taps: the first stores the time, the second sets the tempo from the
// interval. Taps at 1000 and 1500 ms give 500 ms and 120 bpm, and a tap at 2000 starts a new pair.
// After a very long pause the second tap gives a tempo below the range, which applyTempo raises to
// minBpm.
void ControlLayoutManager::learnTempo()
{
    const auto now = Clock::get().getMillisecondsHiRes();
    if (! tapArmed)
    {
        // The old beat stops while a tap is awaited, so the LED does not blink against the user's
        // tapping. setTempo starts it again with the second tap.
        stopTimer (beatTimer);
        tapArmed = true;
        tapStartTime = now;
        if (! tapIntervalReady)
            return;
    }
    else
    {
        tapInterval = now - tapStartTime;
        tapArmed = false;
        tapIntervalReady = true;
    }
    setTempo (tapInterval);
    // Sent after setTempo, so the unit gets the limited bpm and not the raw tapped value.
    sendTempoToUnit (bpm);
    tapIntervalReady = false;
}

// Accepts digits with at most one decimal point, so signs, exponents and units are refused. "90"
// becomes 666.67 ms and ends as 90 bpm. On false the tempo is unchanged, and the next beat writes
// the valid bpm back into the field.
bool ControlLayoutManager::applyTypedTempo (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.")
        || trimmed.indexOfChar ('.') != trimmed.lastIndexOfChar ('.'))
        return false;
    // A lone "." passes the character test and "0" is a number; both give 0 here and are refused
    // before the division.
    const auto beats = trimmed.getDoubleValue();
    if (! (beats > 0.0))
        return false;
    setTempo (60000.0 / beats);
    sendTempoToUnit (bpm);
    return true;
}

// Runs on each beat: it blinks the LED, refreshes the field, takes over a tempo that appeared in
// the model and, with polling enabled, aligns itself with the unit. The timer repeats, so an early
// return leaves the beat running at its last interval.
void ControlLayoutManager::tempoBeat()
{
    if (! skinReady)
        return;
    const auto t = modelTempo();
    if (tempoLed != nullptr)
        tempoLed->blink();
    // Left alone during editing, otherwise each beat would overwrite what the user is typing.
    if (tempoField != nullptr && ! tempoField->isBeingEdited())
        tempoField->setValue (juce::String (bpm));
    if (t <= 0)
        return;

    if (t != bpm)
    {
        // The model took a tempo over (a loaded preset, the unit): follow it, send nothing back, mark nothing.
        bpm = t;
        // Whole division: a model tempo of 90 gives 666 ms.
        msPerBeat = 60000 / t;
        startTimer (beatTimer, msPerBeat);
        if (auto* panel = getPanel())
            panel->sendActionMessage (QorFxMessage::kMessage_TempoChanged);
        return;
    }

    if (gQOR_FX_MIDI_POLLING_ENABLED_TEMPO == 0)
        return;
    auto* current = MidiManager::getInstance()->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID);
    if (current == nullptr)
        return;
    // Moves the listener to the present protocol object before it is polled, so that the reply to
    // a request below reaches changeListenerCallback.
    if (current != protocol)
    {
        if (protocol != nullptr)
            protocol->removeChangeListener (this);
        protocol = current;
        protocol->addChangeListener (this);
    }

    const auto now = Clock::get().getMillisecondsHiRes();
    // Starts with negative values, so if the call fills in nothing, both tests below fail and the
    // beat simply goes on.
    iQorFxMidiProtocol::TEMPOINFO info { -1.0, -1.0 };
    protocol->getTempoInfo (info);
    const auto period = (double) msPerBeat;
    const auto sinceBeat = now - info.lastBeatTime;
    // Applies only if the unit's interval equals ours, so that just the phase is off. With a
    // period of 500 ms and the unit's beat 200 ms ago, the next beat comes in 310 ms. If the
    // unit's beat is so old that no positive delay results, the normal period is used.
    if (info.lastBeatTime > 0.0 && info.beatInterval == period && sinceBeat > 100.0 && sinceBeat != period)
    {
        const auto delay = period - sinceBeat + 10.0;
        if (delay > 0.0)
        {
            startTimer (beatTimer, juce::jmax (1, (int) delay)); // the next beat 10 ms after the unit's
            return;
        }
    }
    // Here the unit runs at another speed, by more than 5 ms. The strip asks for the tempo
    // parameter instead of trusting the measured interval, and the answer comes through
    // handleUnitReply. Nothing is asked before the initial state has been polled.
    if (gQOR_FX_MIDI_POLLING_ENABLED_TEMPO_SYNC != 0 && info.beatInterval > 100.0 && info.beatInterval != period
        && std::abs (info.beatInterval - period) > 5.0)
    {
        if (MidiManager::getInstance()->initialStatePolled())
            protocol->getParameter (tempoEffectId, tempoParameterId, 0);
        return;
    }
    // Returns to the full period, because the previous beat may have set a shortened or lengthened
    // one for the alignment.
    startTimer (beatTimer, juce::jmax (1, msPerBeat));
}

// Picks the tempo out of the unit's change messages. It leaves while someone holds the callback
// lock, since the reply then belongs to that exchange, and for any message type other than 2.
// Other parameters are ignored.
void ControlLayoutManager::handleUnitReply()
{
    if (protocol == nullptr || protocol->getCallbackLockOwner() != nullptr || protocol->getMessageType() != 2)
        return;
    protocol->getParamInfo (lastParameterReply);
    if (lastParameterReply.effectID != tempoEffectId || lastParameterReply.paramID != tempoParameterId)
        return;
    if (lastParameterReply.paramVal <= 0)
        return; // a tempo of 0 is no tempo
    // The unit's own tempo: taken over without marking the preset changed, nothing sent back.
    applyTempo (60000.0f / (float) lastParameterReply.paramVal, false);
}

//======================================================================================================================
void ControlLayoutManager::mouseMove (const juce::MouseEvent& e)
{
    juce::Component::mouseMove (e);
}

// Handles presses on the strip itself, on the tempo button and on the display with its children,
// as the strip listens to all of them.
void ControlLayoutManager::mouseDown (const juce::MouseEvent& e)
{
    if (tempoButton != nullptr && e.eventComponent == tempoButton.get())
    {
        // The right button or Ctrl opens the tempo dialog: such a press is no tap.
        tempoPressIsTap = ! (e.mods.isPopupMenu() || e.mods.isCtrlDown());
        if (! tempoPressIsTap)
            showTempoDialog();
        return;
    }
    // A press inside one of the display's children may be meant for the name editor, so it stays
    // open; a press anywhere else that arrives here closes it.
    const bool onDisplayChild = presetDisplay != nullptr && e.eventComponent != presetDisplay.get()
                                && presetDisplay->isParentOf (e.eventComponent);
    if (! onDisplayChild && presetDisplay != nullptr)
        presetDisplay->showPresetNameEdit (false);
    juce::Component::mouseDown (e);
}

void ControlLayoutManager::mouseDrag (const juce::MouseEvent& e)
{
    // Only a drag that began on the bare strip counts, not one on a button or the display. Drag
    // events keep coming while the mouse moves, so a drag already active must not be started
    // again.
    if (e.eventComponent == this && e.mouseWasDraggedSinceMouseDown() && presetDisplay != nullptr)
        if (auto* container = nyo::DragAndDropContainer::findParentDragContainerFor (this))
            if (! container->isDragAndDropActive())
                container->startDragging ({}, presetDisplay.get(), {}, true, nullptr, true);
    juce::Component::mouseDrag (e);
}

void ControlLayoutManager::mouseUp (const juce::MouseEvent& e)
{
    juce::Component::mouseUp (e);
}

void ControlLayoutManager::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A turn over the display reaches this strip twice: as the display's mouse listener and handed on by the display.
    // One event steps once (the second delivery carries the same event time), and only where the wheel setting asks.
    auto* presets = getPresetManager();
    if (presetDisplay != nullptr && e.eventComponent == presetDisplay.get() && e.eventTime != lastWheelEventTime
        && isWheelStepPlace (e.position.x) && ! presetDisplay->isNameEditorShowing() && presets != nullptr
        && presets->getSourceMode() != PresetManager::noSource)
    {
        lastWheelEventTime = e.eventTime;
        const auto count = presets->getNumPresets();
        // A fast turn may skip several presets. Past the end it goes to the first or last preset
        // and does not carry the rest over: with 128 presets, 127 plus 3 gives 1, not 2.
        auto n = presetNumber + wheelSteps (wheel.deltaY);
        if (n >= count + 1)
            n = 1;
        else if (n <= 0)
            n = count;
        showPresetNumber (juce::jlimit (1, maxPresetNumber, n));
        // Uses the longer delay for every source, unlike stepPreset, because one turn of the wheel
        // arrives as many events.
        scheduleRecall (stepRecallDelayMs);
    }
    juce::Component::mouseWheelMove (e, wheel);
}

//======================================================================================================================
AssetDB* ControlLayoutManager::getDataBase()
{
    auto* presets = getPresetManager();
    if (presets == nullptr)
        return nullptr;
    // The edit buffer is stored first, so that the database returned to the caller is not behind
    // the current edits. Asking for the database therefore has a side effect.
    presets->storeBufferToDatabase();
    return presets->getCurrentlyLoadedDatabase();
}

// Returns a member array that is refilled on each call, so a caller must not keep the contents
// across calls. It holds the loaded preset, not the one merely shown, and stays empty without a
// preset manager.
juce::Array<int>* ControlLayoutManager::getCurrentlySelectedIndexes()
{
    selectedIndexes.clearQuick();
    if (auto* presets = getPresetManager())
    {
        // Preset numbers start at 1 and indexes at 0. For a bank file or the unit the remainder
        // gives the place within a single bank.
        auto index = presets->getCurrentPresetIndex() - 1;
        const auto mode = presets->getSourceMode();
        if (mode == PresetManager::bankFileSource || mode == PresetManager::unitSource)
            index %= PresetManager::presetsPerBank;
        selectedIndexes.add (index);
    }
    return &selectedIndexes;
}

// An empty selection gives 0, which a caller cannot tell from the first preset being selected.
int ControlLayoutManager::getLastSelectedIndex()
{
    const auto* indexes = getCurrentlySelectedIndexes();
    return indexes->isEmpty() ? 0 : indexes->getFirst();
}

void ControlLayoutManager::changeMidiCallback()
{
    // The connection manager retires the replaced object and keeps it for a while: stop hearing it, so that nothing
    // it still sends reaches this strip after the strip is gone.
    auto* replacement = MidiManager::getInstance()->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID);
    if (protocol != nullptr && protocol != replacement)
        protocol->removeChangeListener (this);
    protocol = replacement;
    // If the object stayed the same, this adds no second entry, because a ChangeBroadcaster holds
    // each listener once.
    if (protocol != nullptr)
        protocol->addChangeListener (this);
}

void ControlLayoutManager::midiReleased()
{
    // Still alive during this call, deleted after it: the next replacement or tempo poll must not unhook from it.
    if (protocol != nullptr)
        protocol->removeChangeListener (this);
    protocol = nullptr;
}

//======================================================================================================================
void ControlLayoutManager::buttonClicked (juce::Button* button)
{
    auto* presets = getPresetManager();
    // Clicks are told apart by pointer. A button the skin lacks is null here and cannot match the
    // clicked one.
    if (button == snapshotButton.get())
    {
        if (presets != nullptr)
            presets->saveToSnapshots (presetNumberToStore());
    }
    else if (button == logoButton.get())
    {
        showPurchaseDialog();
    }
    else if (button == powerButton.get())
    {
        if (filter != nullptr)
            filter->setParameter (QorFxFilter::muteId, powerButton->getToggleState() ? 1.0f : 0.0f);
    }
    else if (button == presetUpButton.get() || button == presetDownButton.get())
    {
        stepPreset (button == presetUpButton.get());
    }
    else if (button == settingsButton.get())
    {
        showSettingsMenu();
    }
    else if (button == QMButton.get())
    {
        AssetManagerWindow::showWindow (findParentComponentOfClass<QorFxComponent>());
    }
    else if (button == helpButton.get())
    {
        showHelpMenu();
    }
    else if (button == tunerButton.get())
    {
        // The editor opens or closes its tuner panel, and the unit shows or leaves its tuner.
        const bool on = tunerButton->getToggleState();
        if (auto* editor = findParentComponentOfClass<QorFxComponent>())
            editor->setTunerCollapsed (! on);
        if (auto* unit = MidiManager::getInstance()->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID))
            unit->sendControllerMessage (gQOR_FX_TUNER_CC_NUM, on ? 127 : 1);
    }
    else if (button == tempoButton.get())
    {
        // The press that opened the tempo dialog also ends in a click, which must not count as a
        // tap. The flag returns to true afterwards, so a click without a mouse press counts as
        // one.
        if (tempoPressIsTap)
            learnTempo();
        tempoPressIsTap = true;
    }
    else if (button == sourceButton.get())
    {
        showSourceMenu();
    }
    else if (button == recallButton.get())
    {
        showRecallMenu();
    }
    else if (button == saveButton.get())
    {
        if (presets != nullptr)
        {
            // Only this button follows the database-only setting, and only for a bank file. The
            // keyboard shortcut in keyPressed stores to the current source regardless.
            if (gQOR_FX_SAVE_BUTTON_SAVES_TO_DB_ONLY != 0 && presets->getSourceMode() == PresetManager::bankFileSource)
                presets->storePreset (presetNumberToStore(), PresetManager::databaseOnly, -1);
            else
                presets->storePreset (presetNumberToStore(), PresetManager::currentSource, 0);
        }
    }
    else if (button == saveAsButton.get())
    {
        showSaveAsMenu();
    }

    if (presetDisplay != nullptr)
        presetDisplay->updateDisplay();
}

// Receives changes from the tempo field, the two meters and the unit. The monitor controls are
// refreshed first for any message, even one without a source.
void ControlLayoutManager::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    enableMonitorControls();
    if (source == nullptr)
        return;

    if (tempoField != nullptr && source == tempoField.get())
    {
        // The result is not needed: refused text leaves the tempo alone and the next beat restores
        // the field.
        applyTypedTempo (tempoField->getText());
    }
    else if (inputMeter != nullptr && source == inputMeter.get())
    {
        if (filter != nullptr)
            filter->setParameter (QorFxFilter::inputLevelId, (float) inputMeter->getValue());
    }
    else if (outputMeter != nullptr && source == outputMeter.get())
    {
        if (filter != nullptr)
            filter->setParameter (QorFxFilter::outputLevelId, (float) outputMeter->getValue());
    }
    else if (protocol != nullptr && source == protocol)
    {
        if (gQOR_FX_PROFILING_NOW != 0 || ! skinReady)
            return;
        // The tempo is taken over before the source button is refreshed. While the profiling flag
        // is set, unit messages are not handled at all.
        handleUnitReply();
        updateSourceButton();
    }
}

// Both letter cases are tested because the key code can arrive as either. Command means Ctrl on
// Windows and Linux. Shift must be up, which separates this from the snapshot key.
bool ControlLayoutManager::isStoreKey (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto mods = key.getModifiers();
    return (code == 'S' || code == 's') && mods.isCommandDown() && ! mods.isShiftDown() && ! mods.isAltDown();
}

bool ControlLayoutManager::isSnapshotKey (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto mods = key.getModifiers();
    return (code == 'S' || code == 's') && mods.isCommandDown() && mods.isShiftDown() && ! mods.isAltDown();
}

// Claims the key even when there is no preset manager to act on it, so the shortcut does not
// trigger something else further up. Both actions go through presetNumberToStore, so a pending
// step does not redirect the save.
bool ControlLayoutManager::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const bool store = isStoreKey (key);
    if (! store && ! isSnapshotKey (key))
        return false;
    if (auto* presets = getPresetManager())
    {
        if (store)
            presets->storePreset (presetNumberToStore(), PresetManager::currentSource, -1);
        else
            presets->saveToSnapshots (presetNumberToStore());
    }
    return true;
}

void ControlLayoutManager::timerCallback (int timerId)
{
    switch (timerId)
    {
        case beatTimer:
            tempoBeat();
            break;
        case indicatorTimer:
            // The result matters only to the shared tick; the first tick, which comes through this
            // timer, ignores it.
            tickIndicators();
            break;
        case recallTimer:
            recallSteppedPreset();
            break;
        default:
            break;
    }
}

// Takes a snapshot and, on the first call or after a changed update rate, moves the work to
// indicatorTick. The stored period is what prevents a restart on every tick. The lambda holds this
// object, which is why the destructor resets the tick early.
bool ControlLayoutManager::tickIndicators()
{
    const auto found = updateIndicators();
    // After the first tick the snapshot moves onto the shared tick of the GUI update rate, taken again only for a
    // changed rate. It rests there while nothing can change by itself (see ControlComponent::hasLiveIndicators).
    if (const auto period = juce::jmax (1, gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS); indicatorTickPeriodMs != period)
    {
        stopTimer (indicatorTimer);
        indicatorTickPeriodMs = period;
        indicatorTick.start (
            period, [this] { return tickIndicators(); }, &ControlComponent::hasLiveIndicators);
    }
    return found;
}

//======================================================================================================================
ControlComponent* ControlLayoutManager::getPanel() const
{
    return dynamic_cast<ControlComponent*> (getParentComponent());
}

// Prefers the manager set in the panel and falls back to the shared instance without creating it.
// The result can be null, for example in the constructor before the manager exists.
PresetManager* ControlLayoutManager::getPresetManager() const
{
    if (auto* panel = getPanel(); panel != nullptr && panel->presetManager != nullptr)
        return panel->presetManager;
    return PresetManager::getInstanceWithoutCreating();
}
