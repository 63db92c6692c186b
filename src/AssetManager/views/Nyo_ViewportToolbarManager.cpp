#include "Nyo_ViewportToolbarManager.h"

#include "AssetManager/views/ViewToolbarItemFactory.h"
#include "AssetManager/views/iAssetView.h"

namespace
{
struct RowEntry
{
    int toolbar, preferred, minimum, maximum, order;
};

// Fits a row's entries to the width; the fitted length of each, truncated to whole pixels.
juce::Array<int> fitRow (const std::vector<RowEntry>& row, int width)
{
    juce::StretchableObjectResizer resizer;
    for (const auto& entry : row)
        resizer.addItem (entry.preferred, entry.minimum, entry.maximum, entry.order);
    resizer.resizeToFit (width);

    juce::Array<int> lengths;
    for (int i = 0; i < resizer.getNumItems(); ++i)
        lengths.add ((int) resizer.getItemSize (i));
    return lengths;
}

int sum (const juce::Array<int>& values)
{
    auto total = 0;
    for (auto v : values)
        total += v;
    return total;
}
} // namespace

Nyo_ViewportToolbarManager::Nyo_ViewportToolbarManager (bool isVertical, const juce::String& group)
  : groupName (group),
    vertical (isVertical)
{
}

Nyo_ViewportToolbarManager::~Nyo_ViewportToolbarManager()
{
    for (auto* toolbar : toolbars)
        toolbar->removeChangeListener (this);
}

void Nyo_ViewportToolbarManager::initSkin()
{
    for (auto* toolbar : toolbars)
        toolbar->removeChangeListener (this);
    toolbars.clear();

    auto* view = findParentComponentOfClass<iAssetView>();
    auto* document = view != nullptr ? view->getViewDocument() : nullptr;
    auto* viewXml = view != nullptr ? view->getViewXml() : nullptr;

    if (auto* settings = viewXml != nullptr ? viewXml->getChildByName ("TOOLBARS") : nullptr)
        depth = settings->getIntAttribute ("defaultDepth");
    else if (viewXml != nullptr)
        depth = 0;

    if (auto* group = ViewToolbarItemFactory::findToolbarDefinition (document, groupName))
    {
        for (auto* entry : group->getChildWithTagNameIterator ("TOOLBAR"))
        {
            auto* toolbar = toolbars.add (new ViewToolbar (vertical, entry->getStringAttribute ("toolbar")));
            addAndMakeVisible (toolbar);
            // Listening first: a broadcaster without listeners sends nothing, and the message the new toolbar sends
            // once its items are built is what refreshes the toggle states after a skin change.
            toolbar->addChangeListener (this);
            toolbar->populateComponent();
        }
    }

    initialised = true;
}

void Nyo_ViewportToolbarManager::setToolbarHeight (int height)
{
    depth = height;
    resized();
}

Nyo_ViewportToolbarManager::Placement Nyo_ViewportToolbarManager::layoutRows (const std::vector<Measure>& measures,
                                                                              int width)
{
    std::vector<std::vector<RowEntry>> rows (1);
    for (int i = 0; i < (int) measures.size(); ++i)
        rows[0].push_back (
            { i, measures[(size_t) i].preferred, measures[(size_t) i].minimum, measures[(size_t) i].maximum, i });

    std::vector<juce::Array<int>> fitted { fitRow (rows[0], width) };

    if (width > 0)
    {
        for (size_t current = 0; sum (fitted[current]) > width;)
        {
            std::vector<RowEntry> next;
            while (sum (fitted[current]) > width && rows[current].size() > 1)
            {
                const auto last = rows[current].back();
                rows[current].pop_back();
                const auto& m = measures[(size_t) last.toolbar];
                next.insert (next.begin(), { last.toolbar, m.currentLength, m.minimum, m.maximum, (int) next.size() });
                fitted[current] = fitRow (rows[current], width);
            }

            // A toolbar too wide alone stays where it is: no empty row after it.
            if (next.empty())
                break;

            rows.push_back (std::move (next));
            fitted.push_back (fitRow (rows.back(), width));
            current = rows.size() - 1;
        }
    }

    Placement placement;
    placement.rowCount = (int) rows.size();
    placement.rows.insertMultiple (0, 0, (int) measures.size());
    placement.lengths.insertMultiple (0, 0, (int) measures.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t i = 0; i < rows[r].size(); ++i)
        {
            placement.rows.set (rows[r][i].toolbar, (int) r);
            placement.lengths.set (rows[r][i].toolbar, fitted[r][(int) i]);
        }
    return placement;
}

void Nyo_ViewportToolbarManager::resized()
{
    if (! initialised)
        initSkin();

    std::vector<Measure> measures;
    for (auto* toolbar : toolbars)
    {
        // Measured at the row height: the buttons' sizes follow the toolbar's thickness.
        if (toolbar->getThickness() != depth)
            toolbar->setSize (vertical ? depth : toolbar->getWidth(), vertical ? toolbar->getHeight() : depth);

        // A toolbar moved to the next row asks for its preferred length there, not for the width the last layout
        // squeezed it to: with that width the rows came out differently from one layout to the next (new toolbars
        // after a skin change took a row more than the pane had made room for, and the last row was hidden).
        const auto preferred = toolbar->getTotalPreferedSize();
        measures.push_back ({ preferred, toolbar->getTotalMinSize(), toolbar->getTotalMaxSize(), preferred });
    }

    const auto placement = layoutRows (measures, vertical ? getHeight() : getWidth());
    rowCount = placement.rowCount;
    toolbarRows = placement.rows;

    juce::Array<int> rowPositions;
    rowPositions.insertMultiple (0, 0, rowCount);
    const auto extent = vertical ? getHeight() : getWidth();

    for (int i = 0; i < toolbars.size(); ++i)
    {
        const auto row = placement.rows[i];
        auto length = placement.lengths[i];
        const auto position = rowPositions[row];
        rowPositions.set (row, position + length);
        // A toolbar too wide for the pane ends at its edge, where the toolbar's own button offers the items that do
        // not fit: past the edge they could be neither seen nor reached.
        if (extent > 0 && position + length > extent)
            length = juce::jmax (0, extent - position);

        auto* toolbar = toolbars[i];
        if (vertical)
            toolbar->setBounds (row * depth, position, depth, length);
        else
            toolbar->setBounds (position, row * depth, length, depth);
        toolbar->resized();
    }
}

void Nyo_ViewportToolbarManager::paint (juce::Graphics&)
{
    if (! initialised)
    {
        initSkin();
        resized();
    }
}

void Nyo_ViewportToolbarManager::changeListenerCallback (juce::ChangeBroadcaster*)
{
    for (auto* toolbar : toolbars)
        toolbar->updateToggleStates();
}

void Nyo_ViewportToolbarManager::changeSkinCallback()
{
    initSkin();
    resized(); // the new toolbars need their places
}
