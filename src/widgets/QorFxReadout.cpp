#include "QorFxReadout.h"

#include "core/QorFxComponent.h"
#include "core/StandaloneFilterWindow.h"
#include "iQorFxWidget.h"
#include "skins/SkinManager.h"
#include "skins/SkinPictures.h"

#include <cmath>

namespace
{
/** The readout's picture; null when the skin lacks the one it names (the readout is then drawn plainly). */
juce::Image pictureOf (const juce::String& name)
{
    return name.isEmpty() ? SkinManager::getImageFromHashcodeAndTest (0) : SkinPictures::imageIfPresent (name);
}

juce::Font skinFont (const juce::String& typeface, float height)
{
    if (auto* custom = SkinManager::getTypefaceAssetByFileNameAndTest (typeface))
        return juce::Font (juce::Typeface::Ptr (custom)).withHeight (height);
    return juce::Font (height);
}

juce::Rectangle<int> defaultTextArea (const juce::Image& image, int justification)
{
    const int margin = justification < juce::Justification::centred ? 6 : 0;
    return { margin, 0, image.getWidth() - margin, image.getHeight() };
}
} // namespace

QorFxReadout::QorFxReadout (const juce::String& name, const juce::String& typeface, float height, juce::uint32 argb,
                            bool scale, int placement)
  : QorFxReadout (name, typeface, height, argb, scale, placement,
                  defaultTextArea (pictureOf (name), placement))
{
}

QorFxReadout::QorFxReadout (const juce::String& name, const juce::String& typeface, float height, juce::uint32 argb,
                            bool scale, int placement, juce::Rectangle<int> area)
  : juce::Component (name),
    font (skinFont (typeface, height)),
    colour (argb),
    background (pictureOf (name)),
    scaleBackground (scale),
    justification (placement),
    textArea (area)
{
    if (background.isValid() || name.isEmpty() || ! SkinPictures::isSkinInUse())
    {
        setSize (background.getWidth(), background.getHeight());
        return;
    }
    // Without its picture the readout still shows its text, over no background.
    setSize (plainWidth, juce::jmax (plainMinimumHeight, (int) std::ceil (font.getHeight()) + 4));
    if (textArea.isEmpty())
        textArea = getLocalBounds();
}

QorFxReadout::~QorFxReadout()
{
    stopTimer();
    if (mouseListenerRegistered && mouseHost != nullptr)
        mouseHost->removeMouseListener (this);
    if (editor != nullptr)
        editor->removeKeyListener (this);
}

void QorFxReadout::setValue (const juce::String& newText)
{
    // Readouts that poll (the load, the last controller) set the same text on most ticks: no painting for those.
    const auto changed = newText != text;
    text = newText;
    if (isBeingEdited() && editable)
        editor->setText (text, true);
    if (changed)
        repaint();
}

void QorFxReadout::setEditable (bool shouldBeEditable)
{
    editable = shouldBeEditable;
}

void QorFxReadout::hide()
{
    if (mouseListenerRegistered)
    {
        if (mouseHost != nullptr)
            mouseHost->removeMouseListener (this);
        mouseListenerRegistered = false;
    }
    // Gone at the end of this call (a key listener of the field may be what called it: the framework checks for a
    // deleted target after each listener).
    const auto closed = std::move (editor);
    if (closed != nullptr)
        closed->removeKeyListener (this);
    caretShown = false;
    repaint();
    stopTimer();
}

bool QorFxReadout::isOnEditor (const juce::Component* component) const
{
    return editor != nullptr && component != nullptr && (component == editor.get() || editor->isParentOf (component));
}

void QorFxReadout::mouseDown (const juce::MouseEvent& event)
{
    const auto* clicked = event.eventComponent;
    if (isOnEditor (clicked))
        return; // a click inside the open editor places the caret there
    if (! editable || clicked != this)
    {
        hide();
        return;
    }
    openEditor();
}

void QorFxReadout::openEditor()
{
    if (editor == nullptr)
    {
        editor = std::make_unique<juce::TextEditor>();
        editor->setBorder ({});
        editor->setIndents (2, 0);
        editor->addKeyListener (this);
        addChildComponent (*editor);
    }
    editor->applyFontToAllText (font);
    editor->setFont (font);
    editor->setCaretVisible (true);
    editor->setVisible (true);
    editor->setSelectAllWhenFocused (true);
    editor->setBounds (getLocalBounds());
    editor->setText (text, true);
    if (editor->isShowing())
        editor->grabKeyboardFocus();
    editor->selectAll();

    if (mouseHost == nullptr)
        mouseHost = findParentComponentOfClass<QorFxComponent>();
    if (mouseHost != nullptr && ! mouseListenerRegistered)
    {
        // Every click anywhere in the editor now reaches mouseDown, which closes the entry unless it was on it.
        mouseHost->addMouseListener (this, true);
        mouseListenerRegistered = true;
    }
    startTimer (caretPeriodMs);
}

bool QorFxReadout::keyPressed (const juce::KeyPress& key, juce::Component* originator)
{
    if (! isBeingEdited())
        return false;

    if (key == juce::KeyPress::returnKey)
    {
        text = editor->getText();
        repaint();
        hide();
        sendChangeMessage();
        return true;
    }
    if (key == juce::KeyPress::escapeKey)
    {
        hide();
        return false;
    }
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey)
    {
        if (auto* widget = findParentComponentOfClass<iQorFxWidget>())
        {
            if (key == juce::KeyPress::upKey)
                widget->incrementValue (1);
            else
                widget->decrementValue (1);
        }
        return false;
    }
    if (originator != editor.get() && isBeingEdited())
        editor->keyPressed (key); // keys typed while the focus sits elsewhere still reach the entry
    return false;
}

void QorFxReadout::timerCallback()
{
    if (! editable)
    {
        hide();
        return;
    }
    caretShown = ! caretShown;
    repaint();
}

void QorFxReadout::paint (juce::Graphics& g)
{
    if (background.isValid())
    {
        if (scaleBackground)
            g.drawImage (background, getLocalBounds().toFloat());
        else
            g.drawImageAt (background, 0, 0);
    }
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, textArea, juce::Justification (justification), false);
}

void QorFxReadout::paintOverChildren (juce::Graphics& g)
{
    if (! isBeingEdited())
        return;
    const auto caret = editor->getCaretRectangle() + editor->getPosition();
    g.setColour (caretShown ? juce::Colours::black : juce::Colours::transparentBlack);
    g.fillRect (caret);
}
