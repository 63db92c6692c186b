/*
 * Builds the tuner panel's children from the skin and carries what the user does with them into
 * the model and the filter object. The first paint or a skin change runs initSkin, which creates
 * the display, knob and buttons and ends with setButtonsFromModel, so that fresh buttons match the
 * stored switches. From then on the panel listens to them: knob changes and offsets clicks go to
 * PROTOCOL1::global_set under the model lock, mute clicks to the filter. offsetsPopupPress ties
 * mouseDown, buttonClicked and mouseUp together for one press, while muteChosen outlives every
 * rebuild of the buttons.
 */
#include "TunerComponent.h"

#include "OffsetsDialog.h"
#include "TunerDisplayComponent.h"
#include "core/QorFxFilter.h"
#include "core/SettingsKeys.h"
#include "core/UnitModelLock.h"
#include "framework/DialogService.h"
#include "skins/SkinManager.h"
#include "skins/SkinPictures.h"
#include "unitmodel1/core/GlobalBlock.h"
#include "widgets/QorFxKnob.h"
#include "widgets/WidgetStyle.h"

namespace
{
constexpr int plainSet = 23;
constexpr int tuningReferenceId = 9;
constexpr int offsetsSwitchId = 13;
// Both the knob's range and knobValueForReference use these limits in Hz, so the two stay in step
// when they change.
constexpr double minimumReference = 430.0, maximumReference = 450.0;
} // namespace

TunerComponent::TunerComponent (QorFxFilter* filterToUse, PresetManager* presets, ConfigManager* configs,
                                SkinManager* skins)
  : juce::Component ("TunerComponent"),
    filter (filterToUse),
    presetManager (presets),
    configManager (configs),
    skinManager (skins)
{
    setSize (panelWidth, panelHeight);
}

TunerComponent::~TunerComponent()
{
    deleteChildren();
}

// The owned children go first: each one leaves the panel's child list as it is destroyed.
// deleteAllChildren then finds only children that no pointer here owns; run first, it would delete
// the owned ones and the resets would delete them again.
void TunerComponent::deleteChildren()
{
    tunerDisplay.reset();
    calibrationKnob.reset();
    muteButton.reset();
    offsetsButton.reset();
    deleteAllChildren();
}

// Maps the reference range linearly onto the knob's scale: 440 Hz lies halfway, which gives 127 on
// the first generation and 32767 on the second. Nothing is clamped, so a reference outside 430 ..
// 450 Hz gives a value outside the scale.
double TunerComponent::knobValueForReference (double referenceHz, bool secondGeneration) noexcept
{
    const double fullScale = secondGeneration ? 65534.0 : 254.0;
    return (referenceHz - minimumReference) / (maximumReference - minimumReference) * fullScale;
}

std::unique_ptr<nyo::DrawableButton> TunerComponent::makeButton (const juce::XmlElement& widget,
                                                                const juce::String& name)
{
    auto button = std::make_unique<nyo::DrawableButton> (name, nyo::DrawableButton::ImageRaw);
    button->setComponentID (name);
    const auto up = SkinPictures::drawable (widget.getStringAttribute ("imageUp"));
    const auto over = SkinPictures::drawable (widget.getStringAttribute ("imageOver"));
    const auto down = SkinPictures::drawable (widget.getStringAttribute ("imageDown"));
    const auto upOn = SkinPictures::drawable (widget.getStringAttribute ("imageOnUp"));
    const auto overOn = SkinPictures::drawable (widget.getStringAttribute ("imageOnOver"));
    const auto downOn = SkinPictures::drawable (widget.getStringAttribute ("imageOnDown"));
    button->setImages (up.get(), over.get(), down.get(), down.get(), upOn.get(), overOn.get(), downOn.get(), nullptr);
    button->setBackgroundColours (juce::Colour(), juce::Colour());
    addAndMakeVisible (*button);
    // The skin element gives only the position; the size is that of the "imageUp" picture.
    const auto size = SkinPictures::image (widget.getStringAttribute ("imageUp"));
    button->setBounds (widget.getIntAttribute ("positionX"), widget.getIntAttribute ("positionY"), size.getWidth(),
                       size.getHeight());
    // The button flips its own state before it calls its listeners, so buttonClicked reads the new
    // state.
    button->setClickingTogglesState (true);
    button->addListener (this);
    // Lets the panel's mouseDown and mouseUp hear the button's presses as well as its own, which
    // is why both check eventComponent.
    button->addMouseListener (this, false);
    return button;
}

void TunerComponent::initSkin()
{
    auto* root = skinManager != nullptr ? skinManager->getSkinXML() : nullptr;
    auto* skin = root != nullptr ? root->getChildByName ("TunerSkin") : nullptr;
    // Set before the skin is checked, so that a skin without a tuner is not looked up again at
    // every paint.
    skinLoaded = true;
    backgroundImage = {};
    if (skin == nullptr)
        return; // a skin without a tuner shows an empty panel

    backgroundImage = SkinPictures::image (skin->getStringAttribute ("background"));

    tunerDisplay = std::make_unique<TunerDisplayComponent> (skinManager);
    addAndMakeVisible (*tunerDisplay);
    tunerDisplay->setBounds (skin->getIntAttribute ("tunerPositionX"), skin->getIntAttribute ("tunerPositionY"),
                             skin->getIntAttribute ("tunerWidth"), panelHeight);

    for (auto* widget : skin->getChildWithTagNameIterator ("Widget"))
    {
        const WidgetStyle style (*widget);
        const auto name = style.text ("name");
        if (name == "calibration")
        {
            // A second widget of the same name replaces the first; the old knob leaves the panel
            // before its successor is built.
            if (calibrationKnob != nullptr)
                removeChildComponent (calibrationKnob.get());
            calibrationKnob = std::make_unique<QorFxKnob> (
                "TUNER_CALIBRATION", style.text ("text"), style.text ("font"), style.colour ("fontColor"),
                style.real ("fontSize"), style.integer ("textJustify"), style.rectangle ("textRect"),
                style.text ("knob"), style.integer ("knobOffsetX"), style.integer ("knobOffsetY"),
                style.text ("knobBackground"), style.text ("knobReadout"), style.integer ("knobReadoutOffsetX"),
                style.integer ("knobReadoutOffsetY"), style.text ("font"), style.colour ("fontColor"),
                style.real ("fontSize"), style.integer ("textJustify"), style.rectangle ("textRect"), juce::String(),
                0xff777777, 12.0f, -1, -1, juce::String(), juce::String());
            addAndMakeVisible (*calibrationKnob);
            calibrationKnob->setParameterType ("LIN");
            calibrationKnob->setRange (minimumReference, maximumReference, 1.0, minimumReference, maximumReference,
                                       1.0);
            calibrationKnob->setUnitType ("Hz");
            float reference = (float) minimumReference;
            {
                // The lock is held just long enough to copy the value; the knob is set up outside
                // it.
                const UnitModelLock::Scope lock;
                reference = PROTOCOL1::global.tuningRef;
            }
            // The knob takes a value on its own scale, which is the 16-bit one on the second generation.
            calibrationKnob->setValue (knobValueForReference (reference, gQOR_FX_MODEL_NUM == 3), false);
            calibrationKnob->setTopLeftPosition (style.integer ("positionX"), style.integer ("positionY"));
            calibrationKnob->setShowToolTip (true);
            calibrationKnob->addChangeListener (this);
        }
        else if (name == "mute" || name == "offsets")
        {
            // Both buttons are built alike; the reference picks the member that takes ownership.
            auto& slot = name == "mute" ? muteButton : offsetsButton;
            if (slot != nullptr)
                removeChildComponent (slot.get());
            slot = makeButton (*widget, name + "Button");
        }
    }
    // Runs after the loop because the skin may list the buttons in any order or leave one out.
    setButtonsFromModel();
}

void TunerComponent::setButtonsFromModel()
{
    // Rebuilt buttons show what the switches hold, so that a click always flips the switch the button shows. The mute
    // switch starts on (the editor's own output stays silent until its power button is pressed), which is no mute of
    // the user's: the button shows off until the user has used it.
    if (muteButton != nullptr && filter != nullptr)
        muteButton->setToggleState (muteChosen && filter->getParameter (QorFxFilter::muteId) != 0.0f,
                                    juce::dontSendNotification);
    if (offsetsButton != nullptr)
    {
        bool on = false;
        {
            const UnitModelLock::Scope lock;
            on = PROTOCOL1::global.useOffsets != 0;
        }
        // A notification would call buttonClicked, which would write the value just read back to
        // the model.
        offsetsButton->setToggleState (on, juce::dontSendNotification);
    }
}

void TunerComponent::paint (juce::Graphics& g)
{
    // The children are built here rather than in the constructor, so the getters for them return
    // null until the first paint or skin change.
    if (! skinLoaded)
        initSkin();
    g.drawImageAt (backgroundImage, 0, 0);
}

void TunerComponent::changeSkinCallback()
{
    // Everything is removed first, since the new skin may lack widgets that the old one had and
    // initSkin replaces only what it finds.
    deleteChildren();
    initSkin();
    repaint();
}

void TunerComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (calibrationKnob == nullptr || source != calibrationKnob.get())
        return;
    const UnitModelLock::Scope lock;
    PROTOCOL1::global_set (tuningReferenceId, plainSet, (float) calibrationKnob->getValue());
}

void TunerComponent::buttonClicked (juce::Button* button)
{
    const float state = button->getToggleState() ? 1.0f : 0.0f;
    if (button == offsetsButton.get())
    {
        // The click has already flipped the button, so the opposite of the state just read is put
        // back: a switch that was on now reads 0, and state == 0.0f turns it on again. The early
        // return keeps the model unchanged.
        if (offsetsPopupPress)
        {
            // The press opened the offsets dialog: the switch stays as it was.
            offsetsPopupPress = false;
            offsetsButton->setToggleState (state == 0.0f, juce::dontSendNotification);
            return;
        }
        const UnitModelLock::Scope lock;
        PROTOCOL1::global_set (offsetsSwitchId, plainSet, state);
    }
    else if (button == muteButton.get())
    {
        // From here on setButtonsFromModel shows the real mute state, also on buttons rebuilt for
        // another skin.
        muteChosen = true;
        if (filter != nullptr)
            filter->setParameter (QorFxFilter::muteId, state);
    }
}

void TunerComponent::mouseDown (const juce::MouseEvent& e)
{
    if (offsetsButton == nullptr || e.eventComponent != offsetsButton.get())
        return;
    // Assigned at every press of the offsets button, so a plain press also clears what an earlier
    // one left. It has to be set before the dialog opens, because the click that follows relies on
    // it.
    offsetsPopupPress = e.mods.isPopupMenu() || e.mods.isCtrlDown();
    if (offsetsPopupPress)
        showOffsetsDialog (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse());
}

// Covers a popup press that ends without a click, for example when the mouse is released outside
// the button; the flag would otherwise linger after the press.
void TunerComponent::mouseUp (const juce::MouseEvent& e)
{
    // The button has handled its own release (and its click) before the panel hears of it.
    if (offsetsButton != nullptr && e.eventComponent == offsetsButton.get())
        offsetsPopupPress = false;
}

void TunerComponent::showOffsetsDialog (juce::Component* centreAround)
{
    // The dialog lives on the stack, so it exists only until showModalComponent returns.
    OffsetsDialog dialog (this);
    DialogService::get().showModalComponent (offsetsTitle, dialog, centreAround, juce::Colours::lightgrey, true,
                                             false);
}
