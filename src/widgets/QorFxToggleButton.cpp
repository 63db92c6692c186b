/*
 * Maps parameter values to the on/off state of an image button and reports clicks back as change
 * messages. setValue updates the button silently, while a click arrives through buttonClicked,
 * which stores the new value and broadcasts. A pop-up click takes three steps: mouseDown suspends
 * toggling, buttonClicked reports the click, and mouseUp restores toggling. The popupPress flag
 * links these steps, so their order matters.
 */
#include "QorFxToggleButton.h"

#include "core/QorFxComponent.h"
#include "core/QorFxFilter.h"
#include "core/StandaloneFilterWindow.h"
#include "skins/SkinPictures.h"
#include "unitmodel1/core/ParameterNames.h"
#include "widgets/QorFxLabel.h"
#include "widgets/WidgetDimEffect.h"
#include "widgets/WidgetValueMappings.h"

#include <cmath>

double QorFxToggleButton::cleanValue (double value, bool secondGeneration) noexcept
{
    // The cast decides what counts as whole: 0.9999999999 becomes exactly 1 as a float. Whole
    // values keep their size, so 64 stays 64, while 200.5 gives 1 on the first generation and 0 on
    // the second. NaN fails both comparisons and gives 0.
    const auto f = (float) value;

    if (std::floor (f) == f)
        return WidgetValueMappings::roundHalfEven (f);

    // A value that is not whole comes from a continuous source (a modifier, the unit's 16-bit scale): it stands for
    // on above the middle of the scale and off below it.
    return f > (secondGeneration ? 32767.5f : 127.0f) ? 1.0 : 0.0;
}

bool QorFxToggleButton::isOnForValue (double value, bool reverse, bool secondGeneration) noexcept
{
    const bool nonZero = cleanValue (value, secondGeneration) != 0.0;
    return reverse ? ! nonZero : nonZero;
}

bool QorFxToggleButton::isGroupBitSet (double groupValue, int mask) noexcept
{
    // NaN would pass through the limit below and has no defined integer conversion, so it is
    // turned away first.
    if (! std::isfinite (groupValue))
        return false;
    const auto rounded =
        (juce::int64) WidgetValueMappings::roundHalfEven (juce::jlimit (-2147483648.0, 2147483647.0, groupValue));
    // A group value of 5 has bits 1 and 4 set, so mask 4 shows on and mask 2 shows off.
    return (rounded & mask) > 0;
}

QorFxToggleButton::QorFxToggleButton (const juce::String& name, const juce::String& caption,
                                      const juce::String& labelTypeface, juce::uint32 labelColour,
                                      float labelFontHeight, int labelJustification, juce::Rectangle<int> labelBounds,
                                      const juce::String& imageOff, const juce::String& imageDownOff,
                                      const juce::String& imageOn, const juce::String& imageDownOn, int buttonX,
                                      int buttonY, const juce::String& backgroundName,
                                      const juce::String& backgroundOnName)
  : QorFxBoundWidget (name),
    labelText (caption),
    opacityEffect (std::make_unique<WidgetDimEffect> (disabledOpacity))
{
    // A label left of the background would stick out of the widget. An x of -20 becomes 0 and the
    // images move right by 20 instead, which keeps their relative places.
    if (labelBounds.getX() < 0)
    {
        imageOffset.x = -labelBounds.getX();
        labelBounds.setX (0);
    }
    if (labelBounds.getY() < 0)
    {
        imageOffset.y = -labelBounds.getY();
        labelBounds.setY (0);
    }

    auto* label = new QorFxLabel (caption, labelTypeface, labelFontHeight, labelColour,
                                  juce::Justification (labelJustification), false);
    addAndMakeVisible (label); // owned through the children
    label->setBounds (labelBounds);

    const auto off = SkinPictures::drawable (imageOff), offDown = SkinPictures::drawable (imageDownOff);
    const auto on = SkinPictures::drawable (imageOn), onDown = SkinPictures::drawable (imageDownOn);
    backgroundImage = SkinPictures::image (backgroundName);
    if (backgroundOnName.isNotEmpty())
        backgroundOnImage = SkinPictures::image (backgroundOnName);

    // Large enough for both label and background: a label ending at 60 and a 50 wide background
    // offset by 20 give 70.
    const int width = juce::jmax (labelBounds.getRight(), imageOffset.x + backgroundImage.getWidth());
    const int height = juce::jmax (labelBounds.getBottom(), imageOffset.y + backgroundImage.getHeight());

    button.setImages (off.get(), off.get(), offDown.get(), off.get(), on.get(), on.get(), onDown.get(), on.get());
    button.setClickingTogglesState (true);
    button.setBackgroundColours (juce::Colours::transparentBlack, juce::Colours::transparentBlack);
    button.setBounds (buttonX + imageOffset.x, buttonY + imageOffset.y, width, height);
    addAndMakeVisible (button);
    // Two registrations are needed: the button listener brings clicks, and the mouse listener
    // brings presses and releases on the button, which as a child receives them itself.
    button.addListener (this);
    button.addMouseListener (this, false);

    setSize (width, height);
}

QorFxToggleButton::~QorFxToggleButton()
{
    stopTimer();
    button.removeMouseListener (this);
    // The component does not own its effect, and opacityEffect is destroyed before the base class,
    // so the pointer is cleared here.
    setComponentEffect (nullptr);
    // The button is a member, so it must leave the child list before deleteAllChildren, which
    // would otherwise delete it. The label was made with new and is freed there.
    removeChildComponent (&button);
    deleteAllChildren();
}

void QorFxToggleButton::setToggleGroup (const juce::String& name, int bit)
{
    toggleGroup = name;
    // Bit 3 gives mask 8. The limit of 30 keeps the mask within a positive int.
    groupMask = (int) std::pow (2.0, (double) juce::jlimit (0, 30, bit));
}

void QorFxToggleButton::setMIDICCID (int* variable)
{
    midiCC = true;
    midiCCNumber = variable;
}

void QorFxToggleButton::setModifier (int newModifier)
{
    modifier = newModifier;
    // A modifier of 0 counts as attached on the first generation but means none on the second.
    hasModifier = isSecondGeneration() ? newModifier > 0 : newModifier >= 0;
    repaint();
}

void QorFxToggleButton::setValue (double newValue, bool notify)
{
    bool on = false;

    if (toggleGroup.isNotEmpty())
    {
        // A group member ignores newValue and reads its bit from the group parameter. It shows off
        // when no filter is found.
        if (auto* filter = findFilterFor (*this))
            on =
                isGroupBitSet (filter->getParameter (PROTOCOL1::getGlobalParameterIDFromName (toggleGroup)), groupMask);
        value = -1.0;
    }
    else
    {
        value = cleanValue (newValue, isSecondGeneration());
        on = reverse ? value == 0.0 : value != 0.0;
    }

    // Without dontSendNotification this would run buttonClicked and report a set value as a user's
    // click.
    button.setToggleState (on, juce::dontSendNotification);
    repaint();

    if (notify)
    {
        lastChangeWasPopupClick = false;
        sendChangeMessage();
    }
}

double QorFxToggleButton::getValue()
{
    // The order matters: a MIDI controller toggle answers from the stored value before the group
    // and plain cases are tried. A plain toggle reads the button, so a reversed one that is on
    // gives 0.
    if (midiCC)
        return value == 0.0 ? 0.0 : 127.0;
    if (toggleGroup.isNotEmpty())
        return value;
    return button.getToggleState() != reverse ? 1.0 : 0.0;
}

void QorFxToggleButton::flip()
{
    // Both stepping directions end here, and no change is broadcast.
    setValue (value == 0.0 ? 1.0 : 0.0, false);
}

void QorFxToggleButton::setDisabled (bool shouldBeDisabled)
{
    disabled = shouldBeDisabled;
    button.setEnabled (! disabled);
    setComponentEffect (disabled ? opacityEffect.get() : nullptr);
}

void QorFxToggleButton::paint (juce::Graphics& g)
{
    const auto& background = (modifierID > 199 && hasModifier) ? backgroundOnImage : backgroundImage;
    g.drawImageAt (background, imageOffset.x, imageOffset.y);
}

void QorFxToggleButton::buttonClicked (juce::Button*)
{
    if (disabled)
        return;

    if (popupPress)
    {
        // The pop-up click did not toggle (mouseDown stopped that): it only asks the owner for its menu.
        lastChangeWasPopupClick = true;
        sendChangeMessage();
        return;
    }

    lastChangeWasPopupClick = false;
    // The button has already toggled when this runs, so its state is the new one.
    value = button.getToggleState() != reverse ? 1.0 : 0.0;
    sendChangeMessage();
}

void QorFxToggleButton::mouseDown (const juce::MouseEvent& e)
{
    if (disabled)
        return;

    // The pop-up click: the right button, or a click with Control held.
    const bool popupClick = e.mods.isPopupMenu() || e.mods.isCtrlDown();
    // Presses beside the button also arrive here, as the widget's own events; only one on the
    // button can lead to a click to report.
    if (popupClickReports && popupClick && e.eventComponent == &button)
    {
        // The button's own press came first; its release must not toggle it, only report the click.
        popupPress = true;
        button.setClickingTogglesState (false);
        return;
    }

    if (modifierID > 199 && (e.mods.isPopupMenu() || e.mods.isCtrlDown()))
        showModifierDialogForModel (this, findFilterFor (*this)); // nothing opens outside an editor
}

void QorFxToggleButton::mouseUp (const juce::MouseEvent&)
{
    // The button has handled its release (and reported the click) before this listener hears of it.
    if (popupPress)
    {
        // Also reached when the release lands outside the button and no click was reported, so
        // toggling still comes back.
        popupPress = false;
        button.setClickingTogglesState (true);
    }
}

void QorFxToggleButton::timerCallback()
{
    button.setToggleState (false, juce::dontSendNotification);
    stopTimer();
}
