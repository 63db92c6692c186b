/*
 * Shows a block's parameters as a list and edits the selected row. listPage moves the selection,
 * then steps the parameter or opens the modifier page, and draws last so that the list shows the
 * new value.
 */
#include "unitmodel1/effects/ListPage.h"

#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/effects/BlockPages.h"

namespace PROTOCOL1
{
int listPage (BLOCK* block, int message, const LISTPAGE& page) noexcept
{
    LISTBOXINFO* box = page.box;
    if (block == nullptr || box == nullptr || box->count <= 0 || box->index == nullptr)
        return 0;
    const int modifierCount = page.modifierMap == nullptr ? 0 : page.modifierCount > 32 ? 32 : page.modifierCount;

    listBoxHandler (box, message);
    // The selection indexes box->index below, so it is held within 0 .. count - 1 whatever the
    // handler left in it.
    box->selected = box->selected < 0 ? 0 : (box->selected >= box->count ? box->count - 1 : box->selected);
    const int selected = box->selected;
    if (modifierCount > 0)
        findModifiers (block->id, modifierCount, page.modifierMap, message);

    if ((message == pageStepUp || message == pageStepDown) && block->set != nullptr)
        block->set (block, box->index[selected], message, 0.0f);

    if (message == pageEnter && selected < modifierCount && page.modifierMap[selected] >= 0)
    {
        modparam = page.modifierMap[selected];
        prev_gui_page = gui_page;
        gui_page = modifierPage;
        return 1;
    }

    listBox (box);
    // Rows are 7 pixels apart, counted from the first visible one: with first 3, row 5 has its
    // indicator at y 28.
    for (int row = box->first; row <= box->last && row < modifierCount; ++row)
        if (page.modifierMap[row] >= 0)
            drawCtrlInd ({ 110, 14 + 7 * (row - box->first) }, modconn[row] + 2);
    return 0;
}
} // namespace PROTOCOL1
