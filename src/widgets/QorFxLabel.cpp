/*
 * Draws a short text that lets mouse clicks through to whatever lies behind it, and picks its font
 * late, because the choice depends on where the label sits in the component tree.
 */
#include "QorFxLabel.h"

#include "core/QorFxComponent.h"
#include "core/StandaloneFilterWindow.h"
#include "skins/SkinManager.h"

QorFxLabel::QorFxLabel (const juce::String& textToShow, const juce::String& typeface, float height, juce::uint32 argb,
                        juce::Justification placement, bool unused)
  : text (textToShow),
    typefaceName (typeface),
    fontHeight (height),
    colour (argb),
    justification (placement),
    unusedFlag (unused)
{
    juce::ignoreUnused (unusedFlag);
    setName (text);
    setInterceptsMouseClicks (false, false);
}

QorFxLabel::~QorFxLabel() = default;

void QorFxLabel::setLabel (const juce::String& newText)
{
    if (newText == text)
        return;
    text = newText;
    setName (text);
    repaint();
}

// The choice is made once and kept. A call before the label has its place below the editor
// therefore fixes the plain font, which also ignores the requested height.
juce::Font QorFxLabel::getPaintFont()
{
    if (! font.has_value())
    {
        // The skin typeface only inside the editor; anywhere else (dialogs, tests) the framework's plain font.
        juce::CustomTypeface* typeface = nullptr;
        if (typefaceName.isNotEmpty() && findParentComponentOfClass<QorFxComponent>() != nullptr)
            typeface = SkinManager::getTypefaceAssetByFileNameAndTest (typefaceName);
        skinFont = typeface != nullptr;
        font = skinFont ? juce::Font (juce::Typeface::Ptr (typeface)) : juce::Font (plainFontHeight);
    }
    if (skinFont)
        font->setHeight (fontHeight);
    return *font;
}

void QorFxLabel::paint (juce::Graphics& g)
{
    g.setFont (getPaintFont());
    g.setColour (colour);
    // A minimum scale of 1.0 rules out squeezing the letters; a long text wraps instead, up to the
    // line limit.
    g.drawFittedText (text, getLocalBounds(), justification, maximumLines, 1.0f);
}
