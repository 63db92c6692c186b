/*
 * Lets the user pick a colour through linked views: a hue strip, a saturation and brightness
 * field, RGB(A) sliders and a hex text, plus swatches supplied by a subclass. The colour is held
 * twice, as RGB and as h, s and v; edits arrive through setCurrentColour, setHue or setSV, which
 * bring both forms into step before calling update. That refreshes the views silently and then
 * tells the listeners. The inner components hold references to the selector, some of them straight
 * into h, s and v, so they must not outlive it.
 */
#include "ColourSelector.h"

#include "framework/DialogService.h"

namespace nyo
{
using juce::Colour;

namespace
{
// Shows a channel as two upper-case hex digits and reads typed text back as hex: 10 appears as
// "0A", and "ff" gives 255.
struct ColourComponentSlider : public juce::Slider
{
    explicit ColourComponentSlider (const juce::String& name)
      : juce::Slider (name)
    {
        // Whole steps from 0 to 255 keep the value within two hex digits and within the uint8
        // casts in changeColour.
        setRange (0.0, 255.0, 1.0);
    }

    juce::String getTextFromValue (double value) override
    {
        return juce::String::toHexString ((int) value).toUpperCase().paddedLeft ('0', 2);
    }

    double getValueFromText (const juce::String& text) override { return (double) text.getHexValue32(); }
};
} // namespace

//==============================================================================
class ColourSelector::ColourSpaceView : public juce::Component
{
public:
    // The floats are the selector's own members, taken by reference, so a later read sees the
    // current hue, saturation and value without being handed them.
    ColourSpaceView (ColourSelector& cs, float& hue, float& sat, float& val, int edgeSize)
      : owner (cs),
        h (hue),
        s (sat),
        v (val),
        edge (edgeSize)
    {
        addAndMakeVisible (marker);
        setMouseCursor (juce::MouseCursor::CrosshairCursor);
    }

    void paint (juce::Graphics& g) override
    {
        // The field is rendered once and kept until the hue or the size changes; dragging within
        // it only moves the marker over the cached image.
        if (colours.isNull())
        {
            // Half resolution means a quarter of the pixels to compute, and the drawing below
            // stretches the image to fit. At least one pixel each way keeps the image valid for a
            // component with no size yet.
            auto width = juce::jmax (1, getWidth() / 2);
            auto height = juce::jmax (1, getHeight() / 2);
            colours = juce::Image (juce::Image::RGB, width, height, false);

            juce::Image::BitmapData pixels (colours, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < height; ++y)
            {
                // Brightness falls from 1 in the top row, while saturation grows from 0 at the
                // left. In an image 100 wide and 100 high, pixel (50, 25) gets saturation 0.5 and
                // value 0.75.
                auto value = 1.0f - (float) y / (float) height;

                for (int x = 0; x < width; ++x)
                    pixels.setPixelColour (x, y, Colour (h, (float) x / (float) width, value, 1.0f));
            }
        }

        g.setOpacity (1.0f);
        g.drawImageTransformed (
            colours,
            juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                .getTransformToFit (colours.getBounds().toFloat(), getLocalBounds().reduced (edge).toFloat()),
            false);
    }

    void mouseDown (const juce::MouseEvent& e) override { mouseDrag (e); }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        // The inverse of the marker's placement, measured inside the edge margin: with edge 7 and
        // width 214, x = 107 gives 100 / 200 = 0.5. The floor of 1 avoids dividing by zero in a
        // tiny component. A drag beyond the margin gives values outside 0 to 1, which setSV
        // clamps.
        auto sat = (float) (e.x - edge) / (float) juce::jmax (1, getWidth() - edge * 2);
        auto val = 1.0f - (float) (e.y - edge) / (float) juce::jmax (1, getHeight() - edge * 2);

        owner.setSV (sat, val);
    }

    void updateIfNeeded()
    {
        // Only the hue alters the picture itself, so a change of saturation or value keeps the
        // image and just moves the marker.
        if (lastHue != h)
        {
            lastHue = h;
            colours = {};
            repaint();
        }

        updateMarker();
    }

    void resized() override
    {
        // The image was made for the old size; the next paint builds another.
        colours = {};
        updateMarker();
    }

private:
    ColourSelector& owner;
    float& h;
    float& s;
    float& v;
    float lastHue = 0;
    const int edge;
    juce::Image colours;

    struct ColourSpaceMarker : public juce::Component
    {
        // The marker lies on top of the field, so it must let clicks through, or a press on it
        // would not start a drag.
        ColourSpaceMarker() { setInterceptsMouseClicks (false, false); }

        void paint (juce::Graphics& g) override
        {
            // A dark ring with a light one just inside it stays visible over both bright and dark
            // parts of the field.
            g.setColour (Colour::greyLevel (0.1f));
            g.drawEllipse (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f, 1.0f);
            g.setColour (Colour::greyLevel (0.9f));
            g.drawEllipse (2.0f, 2.0f, (float) getWidth() - 4.0f, (float) getHeight() - 4.0f, 1.0f);
        }
    };

    ColourSpaceMarker marker;

    void updateMarker()
    {
        // With the default edge of 7 the marker is 14 across, so it can be centred on the very
        // border of the field and still fit inside the component.
        auto markerSize = juce::jmax (14, edge * 2);
        auto area = getLocalBounds().reduced (edge);

        // Value 1 is at the top, hence 1 - v; mouseDrag makes the same flip, and the two must
        // agree or the marker would leave the pointer.
        marker.setBounds (
            juce::Rectangle<int> (markerSize, markerSize).withCentre (area.getRelativePoint (s, 1.0f - v)));
    }

    JUCE_DECLARE_NON_COPYABLE (ColourSpaceView)
};

//==============================================================================
class ColourSelector::HueSelectorComp : public juce::Component
{
public:
    HueSelectorComp (ColourSelector& cs, float& hue, int edgeSize)
      : owner (cs),
        h (hue),
        edge (edgeSize)
    {
        addAndMakeVisible (marker);
    }

    void paint (juce::Graphics& g) override
    {
        juce::ColourGradient cg;
        cg.isRadial = false;
        cg.point1.setXY (0.0f, (float) edge);
        cg.point2.setXY (0.0f, (float) getHeight());

        // A gradient blends linearly between its stops, so close stops, one every 0.02 of hue, are
        // needed to follow the colour wheel. With only the two ends, both red, the strip would be
        // plain red.
        for (float i = 0.0f; i <= 1.0f; i += 0.02f)
            cg.addColour (i, Colour (i, 1.0f, 1.0f, 1.0f));

        g.setGradientFill (cg);
        g.fillRect (getLocalBounds().reduced (edge));
    }

    void resized() override
    {
        auto markerSize = juce::jmax (14, edge * 2);
        auto area = getLocalBounds().reduced (edge);

        // Full width, centred at the height that stands for the hue: 0 at the top of the inner
        // area, 1 at its bottom.
        marker.setBounds (juce::Rectangle<int> (getWidth(), markerSize).withCentre (area.getRelativePoint (0.5f, h)));
    }

    void mouseDown (const juce::MouseEvent& e) override { mouseDrag (e); }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        // Measured from the inner area's top: with edge 7 and height 214, y = 57 gives 50 / 200 =
        // 0.25. Positions past either end are clamped by setHue.
        owner.setHue ((float) (e.y - edge) / (float) juce::jmax (1, getHeight() - edge * 2));
    }

    // The gradient does not depend on the current colour, so placing the marker again is enough.
    void updateIfNeeded() { resized(); }

private:
    ColourSelector& owner;
    float& h;
    const int edge;

    struct HueSelectorMarker : public juce::Component
    {
        HueSelectorMarker() { setInterceptsMouseClicks (false, false); }

        void paint (juce::Graphics& g) override
        {
            auto cw = (float) getWidth();
            auto ch = (float) getHeight();

            juce::Path p;
            // Two triangles point inwards from the sides and stop at 30% and 70% of the width,
            // leaving the chosen hue visible between their tips.
            p.addTriangle (1.0f, 1.0f, cw * 0.3f, ch * 0.5f, 1.0f, ch - 1.0f);
            p.addTriangle (cw - 1.0f, 1.0f, cw * 0.7f, ch * 0.5f, cw - 1.0f, ch - 1.0f);

            g.setColour (juce::Colours::white.withAlpha (0.75f));
            g.fillPath (p);

            g.setColour (juce::Colours::black.withAlpha (0.75f));
            g.strokePath (p, juce::PathStrokeType (1.2f));
        }
    };

    HueSelectorMarker marker;

    JUCE_DECLARE_NON_COPYABLE (HueSelectorComp)
};

//==============================================================================
class ColourSelector::SwatchComponent : public juce::Component
{
public:
    SwatchComponent (ColourSelector& cs, int itemIndex)
      : owner (cs),
        index (itemIndex)
    {
    }

    void paint (juce::Graphics& g) override
    {
        // The colour is fetched at each paint and not kept here, so after a swatch is changed a
        // repaint is all it needs.
        auto col = owner.getSwatchColour (index);

        // Laying the colour over both tones of a checkerboard shows its transparency: an opaque
        // colour hides the pattern.
        g.fillCheckerBoard (getLocalBounds().toFloat(), 6.0f, 6.0f, Colour (0xffdddddd).overlaidWith (col),
                            Colour (0xffffffff).overlaidWith (col));
    }

    // Passes itself along so that the handler can place a menu at the swatch and repaint it
    // afterwards.
    void mouseDown (const juce::MouseEvent&) override { owner.swatchClicked (index, *this); }

private:
    ColourSelector& owner;
    const int index;

    JUCE_DECLARE_NON_COPYABLE (SwatchComponent)
};

//==============================================================================
class ColourSelector::ColourPreviewComp : public juce::Component
{
public:
    ColourPreviewComp (ColourSelector& cs, bool isEditable)
      : owner (cs)
    {
        colourLabel.setFont (labelFont);
        colourLabel.setJustificationType (juce::Justification::centred);

        if (isEditable)
        {
            colourLabel.setEditable (true);

            colourLabel.onEditorShow = [this]
            {
                // The text editor is made afresh for each edit, so its limits are set whenever it
                // appears: eight hex digits with alpha, six without.
                if (auto* ed = colourLabel.getCurrentTextEditor())
                    ed->setInputRestrictions ((owner.flags & showAlphaChannel) ? 8 : 6, "1234567890ABCDEFabcdef");
            };

            colourLabel.onEditorHide = [this] { updateColourIfNecessary (colourLabel.getText()); };
        }

        addAndMakeVisible (colourLabel);
    }

    void updateIfNeeded()
    {
        auto newColour = owner.getCurrentColour();

        // Skipping an unchanged colour avoids needless label updates and repaints.
        if (currentColour != newColour)
        {
            currentColour = newColour;
            // The contrast is worked out against the colour as seen over white, since a nearly
            // transparent dark colour looks light and needs dark text.
            auto textColour = (juce::Colours::white.overlaidWith (currentColour).contrasting());

            colourLabel.setColour (juce::Label::textColourId, textColour);
            // Set silently, because this text follows the selector and is not an edit.
            colourLabel.setColour (juce::Label::textWhenEditingColourId, textColour);
            colourLabel.setText (currentColour.toDisplayString ((owner.flags & showAlphaChannel) != 0),
                                 juce::dontSendNotification);

            labelWidth = labelFont.getStringWidth (colourLabel.getText());

            repaint();
        }
    }

    void paint (juce::Graphics& g) override
    {
        g.fillCheckerBoard (getLocalBounds().toFloat(), 10.0f, 10.0f, Colour (0xffdddddd).overlaidWith (currentColour),
                            Colour (0xffffffff).overlaidWith (currentColour));
    }

    void resized() override { colourLabel.centreWithSize (labelWidth + 10, (int) labelFont.getHeight() + 10); }

private:
    void updateColourIfNecessary (const juce::String& newColourString)
    {
        // Six digits carry no alpha, so "FF0000" parses with alpha 0; setCurrentColour makes it
        // opaque when the alpha channel is not shown.
        auto newColour = Colour::fromString (newColourString);

        if (newColour != currentColour)
            owner.setCurrentColour (newColour);
    }

    ColourSelector& owner;

    Colour currentColour;
    juce::Font labelFont { 14.0f, juce::Font::bold };
    int labelWidth = 0;
    juce::Label colourLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourPreviewComp)
};

//==============================================================================
ColourSelector::ColourSelector (int sectionsToShow, int edge, int gapAroundColourSpaceComponent)
  : colour (juce::Colours::white),
    flags (sectionsToShow),
    edgeGap (edge)
{
    // At least one of the three sections must be asked for; the other flags only modify them.
    jassert ((flags & (showColourAtTop | showSliders | showColourspace)) != 0);

    // h, s and v must match the initial white before the views that refer to them are made and
    // refreshed.
    updateHSV();

    if ((flags & showColourAtTop) != 0)
    {
        previewComponent = std::make_unique<ColourPreviewComp> (*this, (flags & editableColour) != 0);
        addAndMakeVisible (previewComponent.get());
    }

    if ((flags & showSliders) != 0)
    {
        // All four sliders exist even when alpha is not shown; the fourth is then merely hidden.
        // This lets update and changeColour use the whole array after testing only the first.
        sliders[0] = std::make_unique<ColourComponentSlider> (TRANS ("red"));
        sliders[1] = std::make_unique<ColourComponentSlider> (TRANS ("green"));
        sliders[2] = std::make_unique<ColourComponentSlider> (TRANS ("blue"));
        sliders[3] = std::make_unique<ColourComponentSlider> (TRANS ("alpha"));

        addAndMakeVisible (sliders[0].get());
        addAndMakeVisible (sliders[1].get());
        addAndMakeVisible (sliders[2].get());
        addChildComponent (sliders[3].get());

        sliders[3]->setVisible ((flags & showAlphaChannel) != 0);

        for (auto& slider : sliders)
            slider->onValueChange = [this] { changeColour(); };
    }

    if ((flags & showColourspace) != 0)
    {
        colourSpace = std::make_unique<ColourSpaceView> (*this, h, s, v, gapAroundColourSpaceComponent);
        hueSelector = std::make_unique<HueSelectorComp> (*this, h, gapAroundColourSpaceComponent);

        addAndMakeVisible (colourSpace.get());
        addAndMakeVisible (hueSelector.get());
    }

    // Brings the new views to the starting colour without announcing a change.
    update (juce::dontSendNotification);
}

ColourSelector::~ColourSelector()
{
    // Delivers a change message still waiting in the queue; otherwise listeners would miss the
    // last change, as the queued message goes with the selector.
    dispatchPendingMessages();
    swatchComponents.clear();
}

//==============================================================================
Colour ColourSelector::getCurrentColour() const
{
    // Without the alpha channel the result is opaque whatever is stored.
    return ((flags & showAlphaChannel) != 0) ? colour : colour.withAlpha ((juce::uint8) 0xff);
}

void ColourSelector::setCurrentColour (Colour c, juce::NotificationType notification)
{
    if (c != colour)
    {
        colour = ((flags & showAlphaChannel) != 0) ? c : c.withAlpha ((juce::uint8) 0xff);

        // h, s and v are derived first, because update has the colour field and hue strip read
        // them.
        updateHSV();
        update (notification);
    }
}

void ColourSelector::setSwatchesPerRow (int count)
{
    // A row length above zero is what the divisions in getNumSwatchRows and resized rely on.
    swatchesPerRow = count > 0 ? count : defaultSwatchesPerRow;
    resized();
}

void ColourSelector::setSwatchHeight (int pixels)
{
    swatchHeight = pixels > 0 ? pixels : defaultSwatchHeight;
    resized();
}

juce::Component* ColourSelector::getSwatchComponent (int index) const noexcept
{
    // An index out of range gives null, as does one asked for before the first layout has made the
    // swatches.
    return swatchComponents[index];
}

int ColourSelector::getNumSwatchRows() const
{
    const auto numSwatches = getNumSwatches();
    // Adding the row length less one rounds up: 17 swatches at 8 a row give (17 + 7) / 8 = 3 rows.
    return numSwatches > 0 ? (numSwatches + swatchesPerRow - 1) / swatchesPerRow : 0;
}

int ColourSelector::getSwatchAreaHeight() const
{
    // With a gap of 4 and three rows of 22 this is 70. The gap counted here is the one resized
    // adds above the first row.
    return getNumSwatches() > 0 ? edgeGap + swatchHeight * getNumSwatchRows() : 0;
}

void ColourSelector::setHue (float newH)
{
    newH = juce::jlimit (0.0f, 1.0f, newH);

    if (h != newH)
    {
        h = newH;
        // The colour is made from h, s and v and not converted back with updateHSV: a grey or
        // black has no hue of its own, so the round trip would lose the hue just chosen. Alpha is
        // carried over.
        colour = Colour (h, s, v, colour.getFloatAlpha());
        update (juce::sendNotification);
    }
}

void ColourSelector::setSV (float newS, float newV)
{
    newS = juce::jlimit (0.0f, 1.0f, newS);
    newV = juce::jlimit (0.0f, 1.0f, newV);

    // A drag held against a border keeps giving the same clamped pair, which ends here without a
    // message.
    if (s != newS || v != newV)
    {
        s = newS;
        v = newV;
        colour = Colour (h, s, v, colour.getFloatAlpha());
        update (juce::sendNotification);
    }
}

//==============================================================================
void ColourSelector::updateHSV()
{
    colour.getHSB (h, s, v);
}

void ColourSelector::update (juce::NotificationType notification)
{
    // The sliders follow silently: a slider that reported its new value would make the colour again from the
    // sliders set so far, half old and half new, and that mixed colour would reach the listeners first.
    if (sliders[0] != nullptr)
    {
        sliders[0]->setValue ((int) colour.getRed(), juce::dontSendNotification);
        sliders[1]->setValue ((int) colour.getGreen(), juce::dontSendNotification);
        sliders[2]->setValue ((int) colour.getBlue(), juce::dontSendNotification);
        sliders[3]->setValue ((int) colour.getAlpha(), juce::dontSendNotification);
    }

    // The field and the strip are created together, so one test covers both.
    if (colourSpace != nullptr)
    {
        colourSpace->updateIfNeeded();
        hueSelector->updateIfNeeded();
    }

    if (previewComponent != nullptr)
        previewComponent->updateIfNeeded();

    // The message is sent last, when the views already show the new colour. It is queued; the
    // synchronous kind is then delivered at once by the dispatch below.
    if (notification != juce::dontSendNotification)
        sendChangeMessage();

    if (notification == juce::sendNotificationSync)
        dispatchPendingMessages();
}

//==============================================================================
void ColourSelector::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));

    if ((flags & showSliders) != 0)
    {
        g.setColour (findColour (labelTextColourId));
        g.setFont (11.0f);

        for (auto& slider : sliders)
        {
            // Skips the label of the alpha slider when that slider is hidden.
            if (slider->isVisible())
                g.drawText (slider->getName() + ":", 0, slider->getY(), slider->getX() - 8, slider->getHeight(),
                            juce::Justification::centredRight, false);
        }
    }
}

void ColourSelector::resized()
{
    const int numSliders = ((flags & showAlphaChannel) != 0) ? 4 : 3;
    const int numSwatches = getNumSwatches();

    // The fixed parts are sized first and the colour field takes the rest. For 300 by 400 pixels
    // with default options and no swatches, the sliders take min(92, 120) = 92 and the top min(38,
    // 80) = 38, leaving 400 - 38 - 92 - 4 = 266 for the field. The proportional limits stop the
    // fixed parts crowding out the field in a small selector.
    const int swatchSpace = getSwatchAreaHeight();
    const int sliderSpace =
        ((flags & showSliders) != 0) ? juce::jmin (22 * numSliders + edgeGap, proportionOfHeight (0.3f)) : 0;
    const int topSpace =
        ((flags & showColourAtTop) != 0) ? juce::jmin (30 + edgeGap * 2, proportionOfHeight (0.2f)) : edgeGap;

    if (previewComponent != nullptr)
        previewComponent->setBounds (edgeGap, edgeGap, getWidth() - edgeGap * 2, topSpace - edgeGap * 2);

    int y = topSpace;

    if ((flags & showColourspace) != 0)
    {
        const int hueWidth = juce::jmin (50, proportionOfWidth (0.15f));

        colourSpace->setBounds (edgeGap, y, getWidth() - hueWidth - edgeGap - 4,
                                getHeight() - topSpace - sliderSpace - swatchSpace - edgeGap);

        hueSelector->setBounds (colourSpace->getRight() + 4, y, getWidth() - edgeGap - (colourSpace->getRight() + 4),
                                colourSpace->getHeight());

        // Continues below the field; without a field, the sliders start right under the top
        // section.
        y = getHeight() - sliderSpace - swatchSpace - edgeGap;
    }

    if ((flags & showSliders) != 0)
    {
        auto sliderHeight = juce::jmax (4, sliderSpace / numSliders);

        for (int i = 0; i < numSliders; ++i)
        {
            sliders[i]->setBounds (proportionOfWidth (0.2f), y, proportionOfWidth (0.72f), sliderHeight - 2);
            y += sliderHeight;
        }
    }

    if (numSwatches > 0)
    {
        const int startX = 8;
        const int xGap = 4;
        const int yGap = 4;
        const int swatchWidth = (getWidth() - startX * 2) / swatchesPerRow;
        y += edgeGap;

        // Swatches are made here and not in the constructor, where a call to the virtual
        // getNumSwatches would not reach the subclass. They are rebuilt only when the count
        // differs.
        if (swatchComponents.size() != numSwatches)
        {
            swatchComponents.clear();

            for (int i = 0; i < numSwatches; ++i)
            {
                auto* sc = new SwatchComponent (*this, i);
                swatchComponents.add (sc);
                addAndMakeVisible (sc);
            }
        }

        int x = startX;

        for (int i = 0; i < swatchComponents.size(); ++i)
        {
            auto* sc = swatchComponents.getUnchecked (i);

            // Each cell loses half the gap on every side: a cell 35 by 22 holds a swatch of 31 by
            // 18.
            sc->setBounds (x + xGap / 2, y + yGap / 2, swatchWidth - xGap, swatchHeight - yGap);

            // After the last swatch of a row, index 7 at 8 a row, the next starts back at the
            // left, one row down.
            if (((i + 1) % swatchesPerRow) == 0)
            {
                x = startX;
                y += swatchHeight;
            }
            else
            {
                x += swatchWidth;
            }
        }
    }
}

void ColourSelector::changeColour()
{
    // Builds the colour from all the sliders, whichever one moved. The update that follows sets
    // them silently, so this is not entered again.
    if (sliders[0] != nullptr)
        setCurrentColour (Colour ((juce::uint8) sliders[0]->getValue(), (juce::uint8) sliders[1]->getValue(),
                                  (juce::uint8) sliders[2]->getValue(), (juce::uint8) sliders[3]->getValue()));
}

//==============================================================================
void ColourSelector::swatchClicked (int index, juce::Component& swatch)
{
    juce::PopupMenu m;
    m.addItem (useSwatchItem, TRANS ("Use this swatch as the current colour"));
    m.addSeparator();
    m.addItem (setSwatchItem, TRANS ("Set this swatch to the current colour"));

    // The swatch may be deleted while the menu is open, by a new layout or with the whole
    // selector. The check after the menu therefore comes before any member is used.
    juce::Component::SafePointer<juce::Component> self (&swatch);
    const auto result =
        DialogService::get().showPopupMenu (m, juce::PopupMenu::Options().withTargetComponent (&swatch));

    if (self == nullptr)
        return;

    // A result matching neither item changes nothing.
    if (result == useSwatchItem)
        setCurrentColour (getSwatchColour (index));
    else if (result == setSwatchItem && getSwatchColour (index) != getCurrentColour())
    {
        setSwatchColour (index, getCurrentColour());
        swatch.repaint();
    }
}

// No swatches by default, so no space is set aside for them; a subclass returning more must also
// override the two colour methods below.
int ColourSelector::getNumSwatches() const
{
    return 0;
}

Colour ColourSelector::getSwatchColour (int) const
{
    jassertfalse; // a subclass with swatches gives their colours
    return juce::Colours::black;
}

void ColourSelector::setSwatchColour (int, const Colour&)
{
    jassertfalse; // a subclass with swatches stores them
}
} // namespace nyo
