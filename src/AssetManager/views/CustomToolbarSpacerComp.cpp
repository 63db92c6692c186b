/*
 * Tells a toolbar how much room a gap or separator may take, and draws it. The sign of fixedSize
 * chooses between stretching and a set length, and the item id decides whether a size of 1 or more
 * means pixels or a multiple of the thickness. In normal mode only the bar is painted; the outline
 * and arrows appear while the toolbar is being edited.
 */
#include "CustomToolbarSpacerComp.h"

CustomToolbarSpacerComp::CustomToolbarSpacerComp (int id, float size, bool shouldDrawBar)
  : juce::ToolbarItemComponent (id, {}, false),
    fixedSize (size),
    drawBar (shouldDrawBar)
{
    setWantsKeyboardFocus (false);
}

CustomToolbarSpacerComp::~CustomToolbarSpacerComp() = default;

bool CustomToolbarSpacerComp::getToolbarItemSizes (int thickness, bool, int& preferredSize, int& minSize, int& maxSize)
{
    if (fixedSize <= 0)
    {
        preferredSize = 4;
        minSize = 4;
        maxSize = 32768;
    }
    else if (getItemId() == juce::ToolbarItemFactory::spacerId && fixedSize >= 1.0f)
    {
        // Equal limits keep the toolbar from squeezing or stretching the gap: 24 gives 24 for all
        // three. Under any other item id the same 24 would be multiplied by the thickness below.
        preferredSize = minSize = maxSize = (int) fixedSize;
    }
    else
    {
        maxSize = juce::roundToInt ((float) thickness * fixedSize);
        // At thickness 40 and size 0.5 the length is 20; a plain gap may shrink to 4, while a bar
        // keeps its 20.
        minSize = drawBar ? maxSize : juce::jmin (4, maxSize);
        preferredSize = maxSize;

        if (getEditingMode() == editableOnPalette)
            preferredSize = maxSize = thickness / (drawBar ? 3 : 2);
    }

    return true;
}

void CustomToolbarSpacerComp::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto separator = findColour (juce::Toolbar::separatorColourId, true);

    if (drawBar)
    {
        g.setColour (separator);
        // The bar is a fifth of the length, centred: on a horizontal toolbar, a width of 10 puts
        // it from 4 to 6.
        const auto thickness = 0.2f;

        if (isToolbarVertical())
            g.fillRect ((float) w * 0.1f, (float) h * (0.5f - thickness * 0.5f), (float) w * 0.8f,
                        (float) h * thickness);
        else
            g.fillRect ((float) w * (0.5f - thickness * 0.5f), (float) h * 0.1f, (float) w * thickness,
                        (float) h * 0.8f);
    }

    if (getEditingMode() == normalMode || drawBar)
        return;

    g.setColour (separator);
    // The inset gives way on narrow items so that the outline keeps some width: 5 wide gives an
    // inset of 1 and an outline of 3.
    const auto indentX = juce::jmin (2, (w - 3) / 2);
    const auto indentY = juce::jmin (2, (h - 3) / 2);
    g.drawRect (indentX, indentY, w - indentX * 2, h - indentY * 2, 1);

    if (fixedSize > 0)
        return;

    float x1, y1, x2, y2, x3, y3, x4, y4, hw, hl;

    if (isToolbarVertical())
    {
        x1 = (float) w * 0.5f;
        y1 = (float) h * 0.4f;
        x2 = x1;
        y2 = (float) indentX * 2.0f;
        x3 = x1;
        y3 = (float) h * 0.6f;
        x4 = x1;
        y4 = (float) h - y2;
        hw = (float) w * 0.15f;
        hl = (float) w * 0.2f;
    }
    else
    {
        // The arrows run from near the middle outwards: at width 100, from 40 to 4 and from 60 to
        // 96.
        x1 = (float) w * 0.4f;
        y1 = (float) h * 0.5f;
        x2 = (float) indentX * 2.0f;
        y2 = y1;
        x3 = (float) w * 0.6f;
        y3 = y1;
        x4 = (float) w - x2;
        y4 = y1;
        hw = (float) h * 0.15f;
        hl = (float) h * 0.2f;
    }

    juce::Path p;
    p.addArrow ({ x1, y1, x2, y2 }, 1.5f, hw, hl);
    p.addArrow ({ x3, y3, x4, y4 }, 1.5f, hw, hl);
    g.fillPath (p);
}
