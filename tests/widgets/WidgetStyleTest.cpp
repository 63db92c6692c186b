/*
 * Parses a small style document and checks both ends of its use: WidgetStyle reading single
 * attributes as typed values, and the fromStyle factories turning a whole element into a knob or
 * slider. Both start from findWidget, which returns a pointer into the parsed document, so the
 * document has to stay alive while the element is used. The widget test registers the named images
 * first, since the expected bounds depend on their sizes.
 */
#include "widgets/WidgetStyle.h"
#include "WidgetTestSupport.h"
#include "core/SettingsKeys.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<juce::XmlElement> styleDocument()
{
    // The "menu" element and the second "knob" are decoys: a lookup that ignored the name would
    // give x 99, and one that took the last match would give x 1000. The first labelTextRect mixes
    // semicolon, comma, spaces and a tab to exercise the number splitting.
    return juce::parseXML (R"(
        <WidgetStyle name="default">
          <Widget name="menu" positionX="99"/>
          <Widget name="knob" positionX="3" positionY="4" labelFontColor="0xFF102030" labelFontSize="11.5"
                  labelTextJustify="36" labelTextRect="0; 60 ,60	14" knob="dial.png" knobModifier="dial.png"
                  knobModifierOn="dial.png" knobCenterOffsetX="30" knobCenterOffsetY="30" background="knob-bg.png"
                  backgroundModifier="knob-bg.png" fieldBackground="field.png" fieldBackgroundOffsetX="-10"
                  fieldBackgroundOffsetY="44" fieldFontColor="#FFFFFFFF" fieldFontSize="12"/>
          <Widget name="knob" positionX="1000"/>
          <Widget name="slider" knobRect="0,0,0,100" knob="thumb.png" background="track.png"
                  fieldBackground="field.png" fieldBackgroundOffsetY="140" labelTextRect="0 160 40 14"/>
        </WidgetStyle>)");
}
} // namespace

TEST (WidgetStyle, ReadsTypedAttributesOfTheFirstWidgetOfAKind)
{
    const auto document = styleDocument();
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (WidgetStyle::findWidget (*document, "toggle"), nullptr);
    const auto* knob = WidgetStyle::findWidget (*document, "knob");
    ASSERT_NE (knob, nullptr);
    const WidgetStyle style (*knob);
    EXPECT_EQ (style.position(), juce::Point<int> (3, 4));
    EXPECT_EQ (style.colour ("labelFontColor"), 0xFF102030u);
    EXPECT_EQ (style.colour ("fieldFontColor"), 0xFFFFFFFFu);
    // A missing attribute reads as the zero or empty value of its type, so callers cannot tell it
    // from an explicit zero.
    EXPECT_EQ (style.colour ("absent"), 0u);
    EXPECT_FLOAT_EQ (style.real ("labelFontSize"), 11.5f);
    EXPECT_EQ (style.rectangle ("labelTextRect"), juce::Rectangle<int> (0, 60, 60, 14));
    EXPECT_EQ (style.rectangle ("absent"), juce::Rectangle<int>());
    EXPECT_EQ (style.integer ("absent"), 0);
    EXPECT_EQ (style.text ("absent"), "");
}

TEST (WidgetStyle, BuildsBoundKnobsAndSlidersOfEitherVariant)
{
    gQOR_FX_MODEL_NUM = 0;
    WidgetTestSupport::addWidgetImages();
    const auto document = styleDocument();
    const auto* knobWidget = WidgetStyle::findWidget (*document, "knob");
    const WidgetStyle::ParameterIdentity identity { 106, 20, 5 };

    const auto plain = QorFxKnob::fromStyle (*knobWidget, "GAIN", "Gain", false, identity, { 100, 200 });
    EXPECT_EQ (plain->getParameterName(), "GAIN");
    EXPECT_EQ (plain->getEffectID(), 106);
    EXPECT_EQ (plain->getParameterID(), 20);
    EXPECT_EQ (plain->getModifierID(), 5);
    // The style's (3, 4) is added to the origin (100, 200) passed as the last argument.
    EXPECT_EQ (plain->getPosition(), juce::Point<int> (103, 204));
    EXPECT_EQ (plain->getChildOffset(), juce::Point<int> (10, 0)) << "the field at x -10 moves everything right";
    EXPECT_EQ (plain->getNameLabel().getBounds(), juce::Rectangle<int> (10, 60, 60, 14));
    // The 40x40 dial centred at (30, 30) starts at (10, 10); the child offset of 10 moves it to x
    // 20.
    EXPECT_EQ (plain->getOverlay().getBounds(), juce::Rectangle<int> (20, 10, 40, 40));

    int opened = 0;
    iQorFxWidget::setModifierDialogFactory (
        [&] (iQorFxWidget&, QorFxFilter&) -> std::unique_ptr<juce::Component>
        {
            ++opened;
            return nullptr;
        });
    for (const bool modifierVariant : { false, true })
    {
        const auto knob = QorFxKnob::fromStyle (*knobWidget, "GAIN", "Gain", modifierVariant, identity);
        knob->setParameterType ("LIN");
        // 127 is the middle of the 0 to 254 scale, so the dial starts at angle 0 and a turn caused
        // by the click shows as another angle.
        knob->setValue (127.0, false);
        auto& overlay = knob->getOverlay();
        overlay.mouseDown (
            WidgetTestSupport::mouseEvent (overlay, { 40, 20 }, juce::ModifierKeys::rightButtonModifier));
        EXPECT_EQ (overlay.getAngle() == 0.0f, modifierVariant)
            << "only the modifier variant takes a popup click for the dialog";
    }
    // The factory captures a local by reference, so it has to be removed before this test returns.
    iQorFxWidget::setModifierDialogFactory (nullptr);

    const auto* sliderWidget = WidgetStyle::findWidget (*document, "slider");
    ASSERT_NE (sliderWidget, nullptr);
    const auto slider = QorFxSlider::fromStyle (*sliderWidget, "LEVEL", "Level", false, identity);
    EXPECT_EQ (slider->getEffectID(), 106);
    // 120 is the 100 of knobRect plus the height of 20 of the thumb image.
    EXPECT_EQ (slider->getOverlay().getHeight(), 120);
    ASSERT_NE (slider->getReadout(), nullptr);
    EXPECT_EQ (slider->getReadout()->getY(), 140);
}
