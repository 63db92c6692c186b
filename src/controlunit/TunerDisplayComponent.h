#pragma once

// The readout inside the tuner panel: the detected note's name, the string number, a cents marker that slides either
// side of its rest position, two arrows that tell on which side of the note the pitch lies, and a signal bar for the
// input level. The reading comes from the unit's tuner messages; a protocol that is not in editor mode leaves it to
// the first-generation model's tuner state. Its look is the skin's "TunerSkin" element. It repaints on the shared tick
// of the GUI update rate while it is on the screen: a reading received meanwhile shows at the next tick. While it is
// hidden (the tuner strip collapsed, a parent or the window hidden or off the desktop) the tick rests; showing it again wakes it.
// Message thread only.

#include "framework/SharedTick.h"
#include "midi/iQorFxMidiProtocol.h"
#include "midi/iQorFxMidiProtocolClient.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

class TunerDisplayComponent : public juce::Component,
                              public juce::ChangeListener,
                              public iSkinableComponent,
                              public iQorFxMidiProtocolClient
{
public:
    /** Listens to the unit's protocol (when it answers for the editor); the repaint tick runs once the display is
        on the screen. The skin is read at the first paint. skinManager may be null (no skin: nothing but the texts is drawn). */
    explicit TunerDisplayComponent (SkinManager* skinManager);
    ~TunerDisplayComponent() override;

    /** What the display draws for one reading, decided without a window. */
    struct Frame
    {
        juce::String note, string; // texts of the note name and string number
        int markerX = 0;           // left edge of the cents marker
        bool tuned = false;        // the tuned marker (within 1 cent) instead of the detuned one
        bool leftLit = false, rightLit = false;
        int signalPixels = 0; // width of the signal bar's shown part
    };

    /** The frame of a reading: note 0 = A .. 11 = A flat and string 0-based (both held to their tables), cents from the
        note (negative flat), the marker's rest x and travel per cent, the bar's full width and the input power in
        dB. */
    static Frame frameFor (int noteIndex, int stringIndex, float cents, int dotX, double dotFactor, int signalWidth,
                           float powerDb);

    /** One paint's step of the model tuner's smoothing: the smoothed cents after a reading of frequency f Hz against
        the note's frequency noteHz. */
    static float smoothModelCents (float previous, float f, float noteHz);

    /** The cents to show for a smoothed model reading on a string: minus the string's offset while the model's
        offsets are on (strings 2 .. 7 use offsets 6 .. 1; strings 0 and 1 have none). */
    static float modelCentsForString (float smoothed, int stringIndex, bool offsetsOn, const float* offsets);

    /** The reading last taken from the unit. */
    int getNoteIndex() const noexcept { return noteIndex; }
    int getStringIndex() const noexcept { return stringIndex; }
    float getCents() const noexcept { return cents; }
    /** The frame the last paint drew. */
    const Frame& getLastFrame() const noexcept { return lastFrame; }
    iQorFxMidiProtocol* getProtocol() const noexcept { return protocol; }
    /** Whether the repaint tick runs (it rests while the display is not on the screen). */
    bool isTicking() const noexcept { return repaintTick.isActive(); }

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void changeSkinCallback() override;
    void changeMidiCallback() override;
    void midiReleased() override;

    static constexpr int tunerMessage = 13;
    static constexpr int centreByte = 63;
    static constexpr int textBoxWidth = 150, textBoxHeight = 36;

private:
    /** Watches the display and its parents for being shown and hidden. */
    struct ShowingWatch final : juce::ComponentMovementWatcher
    {
        explicit ShowingWatch (TunerDisplayComponent& display);
        void componentMovedOrResized (bool, bool) override {}
        void componentPeerChanged() override;
        void componentVisibilityChanged() override;
        TunerDisplayComponent& display;
    };

    void tick();
    /** Visible, with every parent, up to a window on the desktop. */
    bool isOnScreen() const;
    /** Starts the tick while the display is on the screen, at the GUI rate of now; rests it otherwise. */
    void updateTick();
    void readSkin();
    void listenTo (iQorFxMidiProtocol* replacement);

    SkinManager* skinManager = nullptr;
    iQorFxMidiProtocol* protocol = nullptr;
    juce::Image signalImage, dotTunedImage, dotDetunedImage, leftArrowOffImage, leftArrowOnImage, rightArrowOffImage,
        rightArrowOnImage;
    std::unique_ptr<juce::Font> font;
    juce::uint32 textColour = 0;
    float noteTextFontSize = 0.0f, stringTextFontSize = 0.0f;
    int noteTextX = 0, noteTextY = 0, stringTextX = 0, stringTextY = 0, signalX = 0, signalY = 0, signalWidth = 0,
        arrowLeftX = 0, arrowLeftY = 0, arrowRightX = 0, arrowRightY = 0, dotX = 0, dotY = 0;
    int noteIndex = 0, stringIndex = 0;
    float cents = 0.0f;
    double dotFactor = 0.0;
    bool skinLoaded = false;
    Frame lastFrame;
    SharedTick::Subscription repaintTick;
    int tickPeriodMs = 0;
    std::unique_ptr<ShowingWatch> showingWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerDisplayComponent)
};
