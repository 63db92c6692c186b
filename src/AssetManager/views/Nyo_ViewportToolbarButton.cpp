/*
 * Draws a toolbar button from a widget definition in the skin. initSkin reads the definition into
 * images, kind, label and font, first in the constructor and again on a skin change.
 * getToolbarItemSizes turns the size code, the up image and the label into one fixed length, and
 * paintButton draws the image that getImageForState picks, or the look-and-feel's background when
 * there is none, with the label on top for text buttons.
 */
#include "Nyo_ViewportToolbarButton.h"

#include "AssetManager/views/ViewToolbar.h"
#include "AssetManager/views/ViewToolbarItemFactory.h"
#include "skins/SkinManager.h"

namespace
{
// An absent or empty attribute gives a null image without asking the skin.
juce::Image skinImage (const juce::XmlElement& widget, const char* attribute)
{
    const auto name = widget.getStringAttribute (attribute);
    return name.isEmpty() ? juce::Image() : SkinManager::getImageFromHashcode (name.hashCode64());
}
} // namespace

Nyo_ViewportToolbarButton::Nyo_ViewportToolbarButton (int id, const juce::String& name, const juce::String& label,
                                                      int size, int align)
  : juce::ToolbarItemComponent (id, label, true),
    widgetSize (size),
    widgetAlign (align),
    text (label),
    widgetName (name),
    font (std::make_unique<juce::Font> (13.0f))
{
    initSkin();
}

Nyo_ViewportToolbarButton::~Nyo_ViewportToolbarButton() = default;

void Nyo_ViewportToolbarButton::initSkin()
{
    // Cleared first, so images of the previous skin do not survive when the new one lacks this
    // widget; label, kind and font do keep their old values then.
    upImage = overImage = downImage = disabledImage = upImageOn = overImageOn = downImageOn = {};

    auto* widget = ViewToolbarItemFactory::findWidgetDefinition (SkinManager::getInstance()->getQMXML(), widgetName);
    if (widget == nullptr)
    {
        needsSkin = false;
        return;
    }

    const auto type = widget->getStringAttribute ("type");
    kind = type == "TOGGLE_BUTTON" ? toggleButton : type == "TEXT_BUTTON" ? textButton : imageButton;

    upImage = skinImage (*widget, "upImage");
    overImage = skinImage (*widget, "overImage");
    downImage = skinImage (*widget, "downImage");
    disabledImage = skinImage (*widget, "disabledImage");
    upImageOn = skinImage (*widget, "upImageOn");
    overImageOn = skinImage (*widget, "overImageOn");
    downImageOn = skinImage (*widget, "downImageOn");

    // Replaces the constructor's label even when the attribute is absent, which leaves the label
    // empty.
    text = widget->getStringAttribute ("text");
    toolTip = widget->getStringAttribute ("toolTip");
    setTooltip (toolTip);

    // Without a font face, the current font and colour stay. A face the skin cannot supply falls
    // back to the default font at the given size.
    if (const auto face = widget->getStringAttribute ("fontFace"); face.isNotEmpty())
    {
        const auto height = (float) widget->getIntAttribute ("fontSize");
        if (auto* typeface = SkinManager::getTypefaceAssetByFileNameAndTest (face))
            font = std::make_unique<juce::Font> (juce::Typeface::Ptr (typeface));
        else
            font = std::make_unique<juce::Font>();
        *font = font->withHeight (height).withStyle (juce::Font::plain);
        // Read as hexadecimal ARGB. paintButton sets the alpha itself, so "ff0000" and "80ff0000"
        // both draw the same red.
        fontColour = juce::Colour ((juce::uint32) widget->getStringAttribute ("fontColor").getHexValue64());
    }

    needsSkin = false;
}

// Disabled comes first, then down, then over. There is no fallback between states: a button that
// is on but has no upImageOn yields a null image even if upImage exists.
juce::Image Nyo_ViewportToolbarButton::getImageForState (bool isMouseOver, bool isButtonDown) const
{
    if (! isEnabled() && disabledImage.isValid())
        return disabledImage;

    const auto on = getToggleState();
    if (isButtonDown)
        return on ? downImageOn : downImage;
    if (isMouseOver)
        return on ? overImageOn : overImage;
    return on ? upImageOn : upImage;
}

void Nyo_ViewportToolbarButton::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        if (auto* toolbar = findParentComponentOfClass<ViewToolbar>())
        {
            // The customise menu may delete this button, so the base class is called only if it
            // still exists.
            juce::Component::SafePointer<Nyo_ViewportToolbarButton> self (this);
            toolbar->showCustomizeMenu();
            if (self == nullptr)
                return;
        }

    juce::ToolbarItemComponent::mouseDown (e);
}

void Nyo_ViewportToolbarButton::resized()
{
    repaint();
}

bool Nyo_ViewportToolbarButton::getToolbarItemSizes (int thickness, bool vertical, int& preferredSize, int& minSize,
                                                     int& maxSize)
{
    if (needsSkin)
        initSkin();

    // The room a label needs: thickness 24 and a text 40 wide give 64.
    const auto labelled = thickness + font->getStringWidth (text);
    auto size = 0;

    if (widgetSize == 0)
        size = upImage.isValid() ? thickness : labelled;
    else if (widgetSize == -1)
        size = thickness;
    else if (widgetSize == -2)
        size = upImage.isNull() ? labelled : (vertical ? upImage.getHeight() : upImage.getWidth());
    else if (widgetSize > 0)
        size = widgetSize & 0xffff; // a positive code is a width; a pair keeps its first number
    else
        return true;

    // All three are equal, so the toolbar can neither stretch nor shrink the button. Codes below
    // -2 returned above with the caller's numbers untouched.
    preferredSize = minSize = maxSize = size;
    return true;
}

void Nyo_ViewportToolbarButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    if (needsSkin)
        initSkin();

    const auto on = getToggleState();
    const auto image = getImageForState (isMouseOver, isButtonDown);
    const auto bounds = getLocalBounds();

    if (image.isValid())
    {
        // Only size code -1 scales the image to the button. Otherwise it keeps its size, at the
        // top left for align -1, else centred: 16 x 16 in a 24 x 24 button lands at (4, 4).
        if (widgetSize == -1)
            g.drawImageWithin (image, 0, 0, getWidth(), getHeight(), juce::RectanglePlacement::centred);
        else if (widgetAlign == -1)
            g.drawImageAt (image, 0, 0);
        else
            g.drawImageAt (image, (getWidth() - image.getWidth()) / 2, (getHeight() - image.getHeight()) / 2);
    }
    else
    {
        const auto background = findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
        getLookAndFeel().drawButtonBackground (g, *this, background, isMouseOver, isButtonDown);
    }

    if (kind != textButton || text.isEmpty())
        return;

    g.setFont (*font);
    g.setColour (fontColour.withAlpha (isEnabled() ? 1.0f : 0.5f));

    if (image.isValid())
    {
        g.drawText (text, bounds, juce::Justification::centred, false);
        return;
    }

    // As the framework draws a text button's label.
    const auto yIndent = juce::jmin (4, proportionOfHeight (0.3f));
    // For an unconnected 80 x 24 button with a 13-pixel font, cornerSize is 12, fontHeight 8 and
    // both indents 8, leaving 64 for the text; a connected side would indent by 5.
    const auto cornerSize = juce::jmin (getHeight(), getWidth()) / 2;
    const auto fontHeight = juce::roundToInt (font->getHeight() * 0.6f);
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (isConnectedOnRight() ? 4 : 2));
    const auto textWidth = getWidth() - leftIndent - rightIndent;

    // A button narrower than its indents draws no label. Otherwise the text may wrap to two lines
    // and be squeezed to 70% of its width.
    if (textWidth > 0)
        g.drawFittedText (text, leftIndent, yIndent, textWidth, getHeight() - yIndent * 2, juce::Justification::centred,
                          2, 0.7f);
}

void Nyo_ViewportToolbarButton::changeSkinCallback()
{
    initSkin();
    resized();
    repaint();
}
