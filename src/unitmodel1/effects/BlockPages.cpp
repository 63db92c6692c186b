/*
 * Turns front-panel key messages into page changes, parameter edits and a redraw, with each block
 * type supplying tables instead of code. blockPageFrame comes first: it settles the page, sends
 * re-apply and reset to the setter and leaves a cleared, titled display. knobPage then moves the
 * selection and applies a step before it draws, so the knobs show the values just set.
 */
#include "unitmodel1/effects/BlockPages.h"

#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/ValueConversions.h"

namespace PROTOCOL1
{
namespace
{
constexpr int maxControls = 32; // entries of modconn

// Maps the raw scale 0 .. 254 to a knob position: 127 gives 0.5, and a missing block or parameter
// reads 0.
float rawPosition (const BLOCK* block, int parameter) noexcept
{
    if (block == nullptr || block->params == nullptr || parameter < 0 || parameter >= block->numParams)
        return 0.0f;
    const float v = static_cast<float> (block->params[parameter]) / 254.0f;
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

int clampedCount (int count) noexcept
{
    // Bounds the indices into modconn: a table longer than 32 is cut, and a negative count gives
    // an empty page.
    return count < 0 ? 0 : (count > maxControls ? maxControls : count);
}
} // namespace

POINT_ knobCentre (int count, int index, int y) noexcept
{
    switch (count)
    {
        case 4:
            return { 21 + 28 * index, y };
        case 5:
            return { 15 + 24 * index, y };
        case 6:
            return { 11 + 21 * index, y };
        default:
            // The middle of equal slices of the 128-pixel width: three knobs land at x 21, 64 and
            // 106 after integer division. A count of 0 gives the display centre instead of a
            // division by zero.
            return { count > 0 ? (128 * (2 * index + 1)) / (2 * count) : 64, y };
    }
}

bool blockPageFrame (BLOCK* block, int message, int* page, const PAGEFRAME& frame) noexcept
{
    // True, because false is reserved for having left the block's pages.
    if (block == nullptr || page == nullptr)
        return true;
    const int lastPage = frame.pageCount > 1 ? frame.pageCount - 1 : 0;
    if (guiMessHandler1 (message, page, lastPage) != 0)
        return false;

    if (block->set != nullptr && (message == pageReapply || message == pageReset))
    {
        // Both keys walk the parameters in ascending order and pass the default as value; the
        // action alone tells the setter which of the two is meant.
        const int action = message == pageReapply ? actionReapply : actionSetReal;
        for (int p = 0; p < block->numParams; ++p)
        {
            const float value = frame.defaults != nullptr && p < frame.defaultCount ? frame.defaults[p] : 0.0f;
            block->set (block, p, action, value);
        }
        if (message == pageReapply && frame.modifierMap != nullptr)
            findModifiers (block->id, clampedCount (frame.modifierCount), frame.modifierMap, pageReapply);
    }

    lcdSetPlane (1); // list boxes and the grid pages draw on plane 1: nothing of the page before may stay
    lcdClear();
    lcdSetPlane (0);
    lcdClear();
    effPageLabel (block);
    if (frame.pageCount <= 1)
        tabBar (nullptr, 0, 0);
    else if (frame.tabs != nullptr)
    {
        frame.tabs->current = *page < frame.tabs->count ? *page : frame.tabs->count - 1;
        tabBarPan (frame.tabs);
    }
    else
        tabBar (frame.tabLabels, frame.pageCount, *page);
    return true;
}

int knobPage (BLOCK* block, int message, int* selection, const KNOBPAGE& page) noexcept
{
    const int count = clampedCount (page.count);
    if (block == nullptr || selection == nullptr || count == 0 || page.knobmap == nullptr)
        return 0;

    guiMessHandler2 (message, selection, count - 1);
    const int selected = *selection;

    if (page.modifierMap != nullptr)
        findModifiers (block->id, count, page.modifierMap, message);

    if ((message == pageStepUp || message == pageStepDown) && block->set != nullptr)
        block->set (block, page.knobmap[selected], message, 0.0f);

    if (message == pageEnter && page.modifierMap != nullptr && page.modifierMap[selected] >= 0)
    {
        modparam = page.modifierMap[selected];
        // Saved before gui_page is overwritten, or it would hold the modifier page itself.
        prev_gui_page = gui_page;
        gui_page = modifierPage;
        return 1;
    }

    const int radius = page.radius > 0 ? page.radius : 9;
    for (int k = 0; k < count; ++k)
    {
        const POINT_ centre = page.centres != nullptr ? page.centres[k] : knobCentre (count, k);
        const float value = page.value != nullptr ? page.value (block, k) : rawPosition (block, page.knobmap[k]);
        // A knob without a member passes 0 to drawKnob, while a modconn entry of 0 becomes 2, so
        // the two cases stay distinct.
        const bool hasMember = page.modifierMap != nullptr && page.modifierMap[k] >= 0;
        static const char* const noLabels[2] = { "", "" };
        drawKnob (centre, radius, value, k == selected ? 1 : 0,
                  page.knobLabel != nullptr ? page.knobLabel[k] : noLabels, hasMember ? modconn[k] + 2 : 0);
    }
    if (page.showValueBox)
    {
        const int row = page.knobmap[selected];
        // A parameter without a value-text row gets no box, which keeps the offset inside
        // valueStr.
        if (row >= 0 && row < valueStrRows)
            valueBox (valueStr + valueStrWidth * row);
    }
    return 0;
}
} // namespace PROTOCOL1
