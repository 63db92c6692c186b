/*
 * Turns a pitch reading into a Frame and draws it with the skin's pictures. Readings arrive by two
 * routes: changeListenerCallback stores the unit's tuner message in noteIndex, stringIndex and
 * cents, while paint itself overwrites these from the model when there is no protocol in editor
 * mode. Neither route asks for a repaint; tick does that, and updateTick starts or rests it as
 * ShowingWatch reports changes. The protocol is not owned and may be replaced, so listenTo and the
 * destructor check that the connection still holds it before they touch it.
 */
#include "TunerDisplayComponent.h"

#include "core/SettingsKeys.h"
#include "core/UnitModelLock.h"
#include "midi/MidiManager.h"
#include "midi/QorFxMidiProtocolClients.h"
#include "midi/iQorFxMidiProtocolHost.h"
#include "skins/SkinManager.h"
#include "skins/SkinPictures.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/GlobalBlock.h"
#include "unitmodel1/effects/pitch.h"
#include "widgets/WidgetStyle.h"

#include <cmath>

namespace
{
/** Whether the connection manager still holds this protocol object (a replaced one may already be deleted). */
bool isHeldByConnection (iQorFxMidiProtocol* unit)
{
    // Only addresses are compared and unit is never dereferenced, so a pointer to a deleted
    // protocol may be passed in.
    auto* midi = MidiManager::getInstanceWithoutCreating();
    auto* host = midi != nullptr ? midi->getCurrentHost() : nullptr;
    return unit != nullptr && host != nullptr && host->getMidi() == unit;
}

iQorFxMidiProtocol* unitProtocol()
{
    auto* midi = MidiManager::getInstanceWithoutCreating();
    return midi != nullptr ? midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID) : nullptr;
}

// The model tuner's smoothed cents, kept between paints and shared by every display.
float fcents = 0.0f;
} // namespace

TunerDisplayComponent::TunerDisplayComponent (SkinManager* skinManagerToUse)
  : juce::Component ("TUNER_DISPLAY"),
    skinManager (skinManagerToUse)
{
    QorFxMidiProtocolClients::getInstance()->addQorFxMidiProtocolClient (this);
    auto* unit = unitProtocol();
    // A protocol outside editor mode is remembered but not listened to; paint then sees its mode
    // and reads the model instead.
    if (unit != nullptr && unit->editorMode())
        listenTo (unit);
    else
        protocol = unit;
    setInterceptsMouseClicks (false, false); // presses reach the panel below
    showingWatch = std::make_unique<ShowingWatch> (*this);
    // A new display has no parent and is not visible yet, so this normally leaves the tick at rest
    // until the watch reports a change.
    updateTick();
}

TunerDisplayComponent::~TunerDisplayComponent()
{
    // The watch goes before the tick, as its callbacks could start the tick again. Both refer to
    // this object and must be gone before it is.
    showingWatch.reset();
    repaintTick.reset();
    if (isHeldByConnection (protocol))
        protocol->removeChangeListener (this);
    // Does not create the client list merely to leave it during shutdown.
    if (auto* clients = QorFxMidiProtocolClients::getInstanceWithoutCreating())
        clients->removeQorFxMidiProtocolClient (this);
}

// Passing the protocol already in use keeps the registration, since a ChangeBroadcaster holds each
// listener once. Null is allowed and makes paint fall back to the model.
void TunerDisplayComponent::listenTo (iQorFxMidiProtocol* replacement)
{
    if (protocol != nullptr && protocol != replacement && isHeldByConnection (protocol))
        protocol->removeChangeListener (this);
    protocol = replacement;
    if (protocol != nullptr)
        protocol->addChangeListener (this);
}

void TunerDisplayComponent::changeMidiCallback()
{
    listenTo (unitProtocol());
}

// Unlike listenTo, this does not ask whether the connection still holds the protocol, so it must
// be called while the protocol still exists.
void TunerDisplayComponent::midiReleased()
{
    if (protocol != nullptr)
        protocol->removeChangeListener (this);
    protocol = nullptr;
}

TunerDisplayComponent::ShowingWatch::ShowingWatch (TunerDisplayComponent& displayToWatch)
  : juce::ComponentMovementWatcher (&displayToWatch),
    display (displayToWatch)
{
}

// Being put on or taken off the desktop changes the peer without necessarily changing visibility,
// so both callbacks are needed.
void TunerDisplayComponent::ShowingWatch::componentPeerChanged()
{
    display.updateTick();
}

void TunerDisplayComponent::ShowingWatch::componentVisibilityChanged()
{
    display.updateTick();
}

bool TunerDisplayComponent::isOnScreen() const
{
    // Visible up to a window on the desktop. A minimised window counts as shown: nothing would wake the tick when it
    // comes back.
    const juce::Component* c = this;
    for (; c->getParentComponent() != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    // The loop ends at the topmost component, which must itself be a desktop window; a visible
    // tree that is not attached to one counts as off screen.
    return c->isVisible() && c->isOnDesktop();
}

void TunerDisplayComponent::updateTick()
{
    if (! isOnScreen())
    {
        repaintTick.reset();
        return;
    }
    // Keeps the period at 1 ms or more, even if the configured rate is zero or negative.
    const auto periodMs = juce::jmax (1, gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS);
    // tick calls this every time, so a running tick with an unchanged rate is left alone instead
    // of being restarted.
    if (repaintTick.isActive() && periodMs == tickPeriodMs)
        return;
    tickPeriodMs = periodMs;
    repaintTick.start (periodMs, [this] { tick(); });
}

void TunerDisplayComponent::tick()
{
    repaint();
    updateTick(); // a changed rate counts from the next tick
}

void TunerDisplayComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The protocol announces other messages through the same broadcaster; only tuner messages
    // carry a new reading.
    if (protocol == nullptr || source != protocol || protocol->getMessageType() != tunerMessage)
        return;
    iQorFxMidiProtocol::TUNERINFO info {};
    protocol->getTunerInfo (info);
    noteIndex = info.note;
    stringIndex = info.string;
    // The fine byte is centred on 63: 63 gives 0 cents, 53 gives -10.
    cents = (float) (info.fine - centreByte);
}

void TunerDisplayComponent::changeSkinCallback()
{
    readSkin();
    repaint();
}

void TunerDisplayComponent::readSkin()
{
    font.reset();
    auto* root = skinManager != nullptr ? skinManager->getSkinXML() : nullptr;
    auto* skin = root != nullptr ? root->getChildByName ("TunerSkin") : nullptr;
    // Without a tuner skin the style reads from this empty element, so the code below needs no
    // separate path and old values are replaced too.
    const juce::XmlElement none ("TunerSkin");
    const WidgetStyle style (skin != nullptr ? *skin : none);

    if (auto* typeface = SkinManager::getTypefaceAssetByFileNameAndTest (style.text ("tunerDisplayFont")))
        font = std::make_unique<juce::Font> (juce::Typeface::Ptr (typeface));
    else
        font = std::make_unique<juce::Font>();
    textColour = style.colour ("tunerDisplayFontColor");
    noteTextFontSize = style.real ("noteTextFontSize");
    font->setHeight (noteTextFontSize);
    stringTextFontSize = style.real ("stringTextFontSize");

    const std::pair<juce::Image*, const char*> pictures[] = {
        { &signalImage, "signal" },
        { &dotTunedImage, "dotTuned" },
        { &dotDetunedImage, "dotDetuned" },
        { &leftArrowOffImage, "leftArrowOff" },
        { &leftArrowOnImage, "leftArrowOn" },
        { &rightArrowOffImage, "rightArrowOff" },
        { &rightArrowOnImage, "rightArrowOn" },
    };
    for (const auto& [picture, key] : pictures)
        *picture = SkinPictures::image (style.text (key));

    const std::pair<int*, const char*> places[] = {
        { &noteTextX, "noteTextX" },
        { &noteTextY, "noteTextY" },
        { &stringTextX, "stringTextX" },
        { &stringTextY, "stringTextY" },
        { &signalX, "signalX" },
        { &signalY, "signalY" },
        { &signalWidth, "signalWidth" },
        { &arrowLeftX, "tunerArrowLeftX" },
        { &arrowLeftY, "tunerArrowLeftY" },
        { &arrowRightX, "tunerArrowRightX" },
        { &arrowRightY, "tunerArrowRightY" },
        { &dotX, "dotX" },
        { &dotY, "dotY" },
    };
    for (const auto& [place, key] : places)
        *place = style.integer (key);
    // Pixels the marker travels per cent: a dotScale of 109 gives 1.0, so 50 cents move it 50
    // pixels.
    dotFactor = style.integer ("dotScale") / 109.0;
    skinLoaded = true;
}

//======================================================================================================================
TunerDisplayComponent::Frame TunerDisplayComponent::frameFor (int note, int string, float centsFromNote, int restX,
                                                              double factor, int fullWidth, float powerDb)
{
    Frame frame;
    // The limits keep any index inside the name tables, whatever the caller passes.
    frame.note = PROTOCOL1::notenames[juce::jlimit (0, 11, note)];
    frame.string = PROTOCOL1::stringnames[juce::jlimit (0, 7, string)];

    // A reading that is no number is drawn as out of range, on the flat side.
    const auto shown = std::isnan (centsFromNote) ? -100.0f : centsFromNote;
    // The inner limit comes before the cast because converting a float too large for an int is
    // undefined. The cast drops the fraction and the outer limit stops the marker at 50 cents:
    // 12.7 cents with a factor of 1.0 and a rest x of 100 puts it at 112.
    const int whole = juce::jlimit (-50, 50, (int) juce::jlimit (-1000.0f, 1000.0f, shown));
    frame.markerX = restX + (int) (whole * factor);
    frame.tuned = shown > -1.0f && shown < 1.0f;
    // The arrows overlap around the note: at 1.5 cents both are lit though the marker is still the
    // detuned one, at 5 cents only the right one is lit.
    frame.leftLit = shown < 2.0f;
    frame.rightLit = shown > -2.0f;

    // -80 .. 0 dB maps linearly onto 0 .. 1, so -40 dB fills half the bar. Weaker input, or a
    // power that is not a number, passes neither test and leaves the bar empty.
    double level = 0.0;
    if (powerDb > 0.0f)
        level = 1.0;
    else if (powerDb >= -80.0f)
        level = (powerDb + 80.0f) * 0.0125;
    frame.signalPixels = (int) (fullWidth * level);
    return frame;
}

float TunerDisplayComponent::smoothModelCents (float previous, float f, float noteHz)
{
    // The factor is 1200 / log10 (2), which gives the distance in cents, 1200 to the octave.
    const double d = 3986.313656446201 * std::log10 ((double) f / (double) noteHz);
    double e = 0.0;
    if (std::abs (d) < 50.0)
        e = 0.13 * d;
    else
        e = d >= 0.0 ? 6.5 : -6.5; // not a number counts as out of range, below
    // The weights 0.87 and 0.13 add up to 1, so a steady reading is approached step by step: 10
    // cents from 0 gives 1.3, then 2.431. A reading out of range adds 6.5, which is 0.13 * 50, and
    // so settles at 50 cents. As e is always finite, a bad reading cannot stay in the smoothed
    // value. The speed depends on how often paint runs.
    return (float) (0.87 * previous + e);
}

float TunerDisplayComponent::modelCentsForString (float smoothed, int string, bool offsetsOn, const float* offsets)
{
    if (! offsetsOn || offsets == nullptr || string < 2 || string > 7)
        return smoothed;
    // String 2 takes offsets[5] and string 7 offsets[0], so the array needs six entries.
    return smoothed - offsets[8 - string - 1]; // offset number 8 - string, counted from 1
}

void TunerDisplayComponent::paint (juce::Graphics& g)
{
    if (! skinLoaded)
        readSkin();

    const bool fromModel = protocol == nullptr || ! protocol->editorMode();
    bool offsetsOn = false;
    float offsets[6] = {};
    float powerDb = -140.0f;
    {
        // Values are copied under the lock and drawn after it is released.
        const UnitModelLock::Scope modelLock;
        powerDb = PROTOCOL1::main_power_dB;
        if (fromModel)
        {
            // Held to 0 .. 99 because it indexes the notes table.
            const int n = juce::jlimit (0, 99, (int) PROTOCOL1::noteAbs);
            fcents = smoothModelCents (fcents, PROTOCOL1::fnotGlobal, PROTOCOL1::notes[n]);
            noteIndex = n % 12;
            // Every seven notes from 29 upwards move to the next string index: 29 gives 0, 48
            // gives 2. Lower notes come out as 0, and 78 and above as 7.
            stringIndex = juce::jlimit (0, 7, (n - 29) / 7);
            offsetsOn = PROTOCOL1::global.useOffsets != 0;
            std::copy (std::begin (PROTOCOL1::global.offsets), std::end (PROTOCOL1::global.offsets), offsets);
        }
    }
    // Applied to unit readings as well, and stored, so the getters return indexes inside the
    // tables after a paint.
    noteIndex = juce::jlimit (0, 11, noteIndex);
    stringIndex = juce::jlimit (0, 7, stringIndex);
    if (fromModel)
        cents = modelCentsForString (fcents, stringIndex, offsetsOn, offsets);

    lastFrame = frameFor (noteIndex, stringIndex, cents, dotX, dotFactor, signalWidth, powerDb);

    g.setColour (juce::Colour (textColour));
    if (font != nullptr)
    {
        // One font object serves both texts, so its height is set anew before each of them.
        font->setHeight (noteTextFontSize);
        g.setFont (font->withStyle (juce::Font::plain));
    }
    g.drawText (lastFrame.note, noteTextX, noteTextY, textBoxWidth, textBoxHeight, juce::Justification::centredLeft,
                true);
    if (font != nullptr)
    {
        font->setHeight (stringTextFontSize);
        g.setFont (font->withStyle (juce::Font::plain));
    }
    g.drawText (lastFrame.string, stringTextX, stringTextY, textBoxWidth, textBoxHeight,
                juce::Justification::centredLeft, true);

    g.drawImageAt (lastFrame.tuned ? dotTunedImage : dotDetunedImage, lastFrame.markerX, dotY);
    g.drawImageAt (lastFrame.leftLit ? leftArrowOnImage : leftArrowOffImage, arrowLeftX, arrowLeftY);
    g.drawImageAt (lastFrame.rightLit ? rightArrowOnImage : rightArrowOffImage, arrowRightX, arrowRightY);
    // The bar is cropped, not stretched: source and target have the same width, which never
    // exceeds the picture's.
    const int shownPixels = juce::jmin (lastFrame.signalPixels, signalImage.getWidth());
    if (shownPixels > 0)
        g.drawImage (signalImage, signalX, signalY, shownPixels, signalImage.getHeight(), 0, 0, shownPixels,
                     signalImage.getHeight());
}
