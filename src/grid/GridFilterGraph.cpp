/*
 * Keeps the routing grid as a row-major array of cells and a list of cables that name their ends
 * by block id, not by position. Edits that move or replace cells finish in resolveConnections,
 * which drops, rewires and completes the cables to fit the new layout and then broadcasts the
 * change. Undo works on paired snapshots of cells and cables, the newest last, with
 * currentUndoIndex counting the steps back from the newest. What the unit has to hear goes out
 * partly at once and partly through one-shot timers, which clear() cancels before another grid
 * takes over. Cells must exist before cables are added, and numColumns must match the array,
 * because rows and columns are worked out from the index alone.
 */
#include "GridFilterGraph.h"

#include "core/SettingsKeys.h"
#include "iGridModelLink.h"
#include "midi/iQorFxMidiProtocol.h"

QE_IMPLEMENT_SINGLETON (GridFilterGraph)

namespace
{
constexpr int mixer1EffectId = 137;
constexpr int mixer2EffectId = 138;
constexpr int feedbackSendEffectId = 142;
constexpr int defaultFirstEffectId = 100;

/** Rows apart as the unit compares them: each index divided by the row length on its own, in single precision. */
bool onSameRow (int fromIndex, int toIndex, int numColumns) noexcept
{
    // The sign makes this a test of direction too: with 12 columns, 2 to 5 gives 0.25 and passes,
    // while 5 to 2 gives -0.25 and fails, as does an index compared with itself.
    const auto rowsApart = (float) toIndex / (float) numColumns - (float) fromIndex / (float) numColumns;
    return rowsApart > 0.0f && rowsApart < 1.0f;
}
} // namespace

GridFilterGraph::GridFilterGraph() = default;

GridFilterGraph::~GridFilterGraph()
{
    filterList.clear();
    // Stops the timers as well, so none fires into a half-destroyed graph.
    clear();
    clearSingletonInstance();
}

// Asked anew for each use instead of being cached. The result may be null, so callers test it
// before they send.
iQorFxMidiProtocol* GridFilterGraph::getProtocol() const
{
    return protocolSource != nullptr ? protocolSource() : nullptr;
}

int GridFilterGraph::getFirstEffectId() const
{
    return modelLink != nullptr ? modelLink->getFirstEffectFromModel() : defaultFirstEffectId;
}

// For these effects setBypassBlock and setModifiedBlock return without changing or announcing
// anything.
bool GridFilterGraph::hasNoBypass (juce::uint32 effectId) noexcept
{
    return effectId == mixer1EffectId || effectId == mixer2EffectId || effectId == feedbackSendEffectId;
}

//======================================================================================================================
void GridFilterGraph::setSize (int rows, int columns)
{
    // Only the dimensions change here. The cells have to be rebuilt afterwards by createEmptyGrid,
    // deleteGrid or restoreFromPreset, or every row and column derived from an index would be off.
    numRows = rows;
    numColumns = columns;
}

// Rebuilds the list of effects on offer, the templates from which restoreFromPreset takes a cell's
// name and type. A configuration without an EffectPool leaves the list empty.
void GridFilterGraph::populateFilterList (const juce::XmlElement& config)
{
    filterList.clear();

    const auto* pool = config.getChildByName ("EffectPool");
    if (pool == nullptr)
        return;

    const auto firstEffect = getFirstEffectId();
    for (const auto* instance : pool->getChildWithTagNameIterator ("EffectPoolInstance"))
    {
        const auto id = instance->getIntAttribute ("id", 0);
        // Shunt ids and negative ids are no effect instances; a cell holding one would be taken for a shunt.
        if (id < firstEffect || id >= firstShuntId)
            continue;

        // Only the exact text "true" sets the bypass; a missing attribute or any other spelling
        // leaves it off.
        filterList.add (new FilterBlock (this, instance->getStringAttribute ("name"), 0, FilterBlock::effectBlock,
                                         (juce::uint32) instance->getIntAttribute ("blockid", 0), (juce::uint32) id,
                                         instance->getStringAttribute ("type"),
                                         instance->getStringAttribute ("bypass") == "true", 0));
    }
}

// Appends to whatever cells are there, so the array has to be empty first. After clear() a grid of
// 4 rows and 12 columns gets the block ids 1 to 48 in row-major order.
void GridFilterGraph::createEmptyGrid()
{
    for (int i = 0; i < numRows * numColumns; ++i)
        addFilter ("block", 0, FilterBlock::emptyBlock);

    graphChanged = true;
    sendChangeMessage();
    // Lowered again so that a fresh grid does not stay marked as edited.
    graphChanged = false;
}

// Empties the grid together with its history, but leaves the offered effects in filterList alone,
// since a preset load needs them right afterwards.
void GridFilterGraph::clear()
{
    // What the timers would still send belongs to the grid being replaced: sent later, it would change the next one.
    stopTimer (storePresetTimer);
    stopTimer (pendingBypassTimer);
    stopTimer (reselectTimer);
    pendingBypasses.clear();
    pendingReselectEffectId = -1;
    bypassSentToUnit = false;
    ++presetLoadCount;

    blocks.clear();
    connections.clear();
    undoBlocks.clear();
    undoConnections.clear();
    // Counting starts over, so the next cell added without an explicit id gets 1. No counted cell
    // gets 0, which getFilterBlockIDByIndex returns for "no cell".
    blockIdCounter = 0;
    graphChanged = false;
}

// The order of the calls decides the place on the grid: the new cell goes to the end of the array,
// so cells must be added row by row, left to right.
void GridFilterGraph::addFilter (const juce::String& name, int spare, FilterBlock::BlockType type, juce::uint32 blockId,
                                 juce::uint32 filterId, const juce::String& typeName, bool bypass, int modifier)
{
    blocks.add (new FilterBlock (this, name, spare, type, blockId, filterId, typeName, bypass, modifier));
}

void GridFilterGraph::addFilter (const juce::String& name, int spare, FilterBlock::BlockType type)
{
    addFilter (name, spare, type, (juce::uint32) ++blockIdCounter, 0, {}, false, -1);
}

//======================================================================================================================
FilterBlock* GridFilterGraph::getFilterBlockByID (juce::uint32 id) const noexcept
{
    for (auto* cell : blocks)
        if (cell->blockId == id)
            return cell;
    return nullptr;
}

// Returns -1 for an unknown id. Callers pass that straight to blocks[...], whose bounds check
// turns it into a null pointer.
int GridFilterGraph::getFilterBlockIndexByID (juce::uint32 id) const noexcept
{
    for (int i = 0; i < blocks.size(); ++i)
        if (blocks.getUnchecked (i)->blockId == id)
            return i;
    return -1;
}

// Takes the signed ids that cables carry. The input and output ids belong to no cell and therefore
// give -1.
int GridFilterGraph::indexOf (int blockId) const noexcept
{
    return getFilterBlockIndexByID ((juce::uint32) blockId);
}

// With 12 columns, index 27 is column 3. That -1 stays -1 matters to resolveConnections: a cable
// from the input to column 0 spans exactly one column and passes its neighbour test.
int GridFilterGraph::columnOf (int index) const noexcept
{
    return numColumns > 0 ? index % numColumns : -1; // signed remainder: the input and output count as column -1
}

juce::uint32 GridFilterGraph::getFilterBlockIDByIndex (int index) const noexcept
{
    const auto* cell = blocks[index];
    return cell != nullptr ? cell->blockId : 0;
}

// Finds the first cell that holds the effect, or -1. Empty cells hold effect id 0, so asking for 0
// finds the first empty cell; restoreSnapshot comes here with such ids too.
int GridFilterGraph::getFilterBlockIDByFilterID (int effectId) const noexcept
{
    for (auto* cell : blocks)
        if (cell->filterId == (juce::uint32) effectId)
            return (int) cell->blockId;
    return -1;
}

FilterBlock* GridFilterGraph::getFilterListFilterByUID (int effectId) const noexcept
{
    for (auto* entry : filterList)
        if (entry->filterId == (juce::uint32) effectId)
            return entry;
    return nullptr;
}

FilterBlock* GridFilterGraph::getFilterListFilterByType (const juce::String& type) const noexcept
{
    for (auto* entry : filterList)
        if (entry->type == type)
            return entry;
    return nullptr;
}

bool GridFilterGraph::isFilterInUse (juce::uint32 effectId, bool ignoreSelected) const noexcept
{
    for (auto* cell : blocks)
    {
        if (cell->filterId != effectId)
            continue;
        if (! ignoreSelected || effectId == 0)
            return true;

        // With ignoreSelected, an effect counts as free when the selected cell is the one holding
        // it. The comparison is by effect id, and without a valid selection nothing is exempt.
        const auto* selected = getFilterBlockByID ((juce::uint32) selectedBlockId);
        if (selected == nullptr || selected->filterId != effectId)
            return true;
    }
    return false;
}

bool GridFilterGraph::isFilterTypeAvailable (const juce::String& type, bool) const noexcept
{
    for (auto* entry : filterList)
        if (entry->type == type && getFilterBlockIDByFilterID ((int) entry->filterId) == -1)
            return true;
    return false;
}

// Walks the offered list in its own order and returns the first entry of the type that no cell
// holds. If a type is offered as ids 106 and 107 and 106 is placed, the answer is 107; with both
// placed it is -1.
int GridFilterGraph::getNextAvailableFilterUIDOfType (const juce::String& type) const noexcept
{
    if (type.isEmpty())
        return -1;

    for (auto* entry : filterList)
        if (entry->type == type && getFilterBlockIDByFilterID ((int) entry->filterId) == -1)
            return (int) entry->filterId;
    return -1;
}

// The unit counts down the columns, four places each, while the grid counts along the rows. With
// 12 columns, index 27 is row 2, column 3, which gives 2 + 3 * 4 = 14.
int GridFilterGraph::getUnitPositionForIndex (int index) const noexcept
{
    return numColumns > 0 ? index / numColumns + (index % numColumns) * 4 : 0;
}

//======================================================================================================================
void GridFilterGraph::releaseInUnitModel (int index)
{
    // The index must be that of a real cell, which the callers check first: -1 would become
    // position -4.
    if (modelLink != nullptr)
        modelLink->returnEffectForModel (getUnitPositionForIndex (index));
}

// Leaves the block id untouched, so cables and the selection that name the cell still find it.
void GridFilterGraph::resetCell (FilterBlock& cell, FilterBlock::BlockType type, juce::uint32 filterId,
                                 const char* name, const char* typeName)
{
    cell.filterId = filterId;
    cell.blockType = type;
    cell.name = name;
    cell.type = typeName;
    cell.spare = 0;
    cell.bypass = false;
    cell.modifier = -1;
}

void GridFilterGraph::setShuntBlock (juce::uint32 blockId, bool releaseInModel)
{
    const auto index = getFilterBlockIndexByID (blockId);
    if (auto* cell = blocks[index])
    {
        // The lowest shunt id that no cell holds (the cell's own present id counts as held).
        auto candidate = (juce::uint32) firstShuntId;
        // After each hit the search starts again from the first cell, because a cell already
        // passed may hold the next candidate. If cell 0 holds the second shunt id and cell 1 the
        // first, the hit on cell 1 moves on to the second id, and the restart finds that one taken
        // too.
        for (int i = 0; i < blocks.size(); ++i)
        {
            if (blocks.getUnchecked (i)->filterId == candidate)
            {
                ++candidate;
                i = -1;
            }
        }

        resetCell (*cell, FilterBlock::shuntBlock, candidate, "shunt", "shunt");
        if (releaseInModel)
            releaseInUnitModel (index);
    }

    graphChanged = true;
    sendChangeMessage();
    resolveConnections();
}

// The cables of the cell need no separate removal: resolveConnections drops those that touch an
// empty cell.
void GridFilterGraph::setEmptyBlock (juce::uint32 blockId, bool releaseInModel)
{
    const auto index = getFilterBlockIndexByID (blockId);
    if (auto* cell = blocks[index])
    {
        resetCell (*cell, FilterBlock::emptyBlock, 0, "block", "block");
        if (releaseInModel)
            releaseInUnitModel (index);
    }

    resolveConnections();
}

// Puts an offered effect into a cell. The cell keeps its own block id, bypass and modifier; those
// of the source are not taken over. An unknown block id changes nothing.
void GridFilterGraph::setFilterBlock (juce::uint32 blockId, const FilterBlock& source, bool, bool storeWholePreset)
{
    const auto index = getFilterBlockIndexByID (blockId);
    auto* cell = blocks[index];
    if (cell == nullptr)
        return;

    cell->filterId = source.filterId;
    cell->name = source.name;
    cell->spare = source.spare;
    cell->blockType = source.blockType;
    cell->type = source.type;

    releaseInUnitModel (index);
    resolveConnections();

    // An effect id that occurs in any undo snapshot has been on this grid before. In that case the
    // whole preset is sent rather than just the bypass.
    auto heldBySnapshot = false;
    for (auto* snapshot : undoBlocks)
        for (auto* old : *snapshot)
            heldBySnapshot = heldBySnapshot || old->filterId == cell->filterId;

    if (heldBySnapshot || storeWholePreset)
    {
        // Starting a running timer restarts its countdown, so several edits in quick succession
        // end in a single store.
        startTimer (storePresetTimer, storeDelayMs);
        return;
    }

    queueBypass ((int) cell->filterId, cell->bypass);
    const auto* first = blocks[0];
    const auto firstCellEmpty = first == nullptr || first->filterId == 0;
    startTimer (pendingBypassTimer, firstCellEmpty ? bypassDelayEmptyFirstCellMs : bypassDelayMs);
}

// Holds at most one entry per effect: a later value overwrites the earlier one, and the unit gets
// only the last.
void GridFilterGraph::queueBypass (int effectId, bool bypass)
{
    for (auto& pending : pendingBypasses)
    {
        if (pending.first == effectId)
        {
            pending.second = bypass;
            return;
        }
    }
    pendingBypasses.add ({ effectId, bypass });
}

void GridFilterGraph::swapCells (int indexA, int indexB)
{
    if (juce::isPositiveAndBelow (indexA, blocks.size()) && juce::isPositiveAndBelow (indexB, blocks.size()))
        blocks.swap (indexA, indexB);
}

// The two cells trade places and take their block ids with them, so afterwards an id no longer
// tells where its cell stands. Cables are renamed only when the target holds something. With an
// empty target they follow the moving block, and resolveConnections drops those that no longer
// fit.
void GridFilterGraph::swapFilterBlock (juce::uint32 sourceId, juce::uint32 targetId)
{
    const auto* target = getFilterBlockByID (targetId);
    if (target != nullptr && ! target->isEmpty())
    {
        // The cables stay where they are on the grid: they are renamed to the cell that now stands there.
        const auto source = (int) sourceId;
        const auto dest = (int) targetId;
        for (auto* cable : connections)
        {
            // Each end is renamed at most once; without the else, an end just changed to source
            // would be changed straight back. For example, when 6 trades places with a non-empty
            // 18, the cable 5 to 6 becomes 5 to 18, and 18 now stands where 6 was.
            if (cable->fromBlockId == dest)
                cable->fromBlockId = source;
            else if (cable->fromBlockId == source)
                cable->fromBlockId = dest;

            if (cable->toBlockId == dest)
                cable->toBlockId = source;
            else if (cable->toBlockId == source)
                cable->toBlockId = dest;
        }
    }

    const auto sourceIndex = getFilterBlockIndexByID (sourceId);
    const auto targetIndex = getFilterBlockIndexByID (targetId);
    if (sourceIndex >= 0 && targetIndex >= 0)
        blocks.swap (sourceIndex, targetIndex);

    resolveConnections();
}

// After the swap, targetId names the cell that stands in the source's old place. If cables still
// reach it, it becomes a shunt so that the route through that place survives; otherwise it is
// emptied. Either way, what the target held before is gone from the grid.
void GridFilterGraph::moveFilterBlock (juce::uint32 sourceId, juce::uint32 targetId)
{
    swapFilterBlock (sourceId, targetId);

    auto cabled = false;
    for (auto* cable : connections)
        cabled = cabled || cable->fromBlockId == (int) targetId || cable->toBlockId == (int) targetId;

    if (cabled)
        setShuntBlock (targetId, false);
    else
        setEmptyBlock (targetId, false);

    resolveConnections();
}

// Trades the row with its neighbour cell by cell. Moving the top row up or the bottom row down
// changes no cell, because swapCells ignores indexes outside the array.
void GridFilterGraph::shiftRow (int row, bool up)
{
    const auto other = up ? row - 1 : row + 1;
    for (int c = 0; c < numColumns; ++c)
        swapCells (row * numColumns + c, other * numColumns + c);
    resolveConnections();
}

void GridFilterGraph::shiftColumn (int column, bool left)
{
    // Step 3 of resolveConnections reads this, so it has to be set before the call below.
    shiftedColumn = column;
    const auto other = left ? column - 1 : column + 1;
    for (int r = 0; r < numRows; ++r)
        swapCells (column + r * numColumns, other + r * numColumns);
    resolveConnections();
}

//======================================================================================================================
void GridFilterGraph::setBypassBlock (juce::uint32 blockId, bool bypass, bool notify)
{
    auto* cell = getFilterBlockByID (blockId);
    if (cell == nullptr || hasNoBypass (cell->filterId))
        return;

    auto* protocol = getProtocol();
    // While the protocol's callback lock has an owner, the cell keeps its bypass and nothing is
    // sent; listeners are still told when notify is set.
    const auto locked = protocol != nullptr && protocol->getCallbackLockOwner() != nullptr;

    if (cell->blockType != FilterBlock::effectBlock || locked)
    {
        if (notify)
            changed();
        return;
    }

    // Without notify, only the cell is updated: the unit hears nothing, no change is broadcast and
    // queued bypasses stay queued.
    cell->bypass = bypass;
    if (! notify)
        return;

    // Only this effect's own pending bypass is superseded; other effects' stay queued.
    for (int i = pendingBypasses.size(); --i >= 0;)
        if (pendingBypasses.getReference (i).first == (int) cell->filterId)
            pendingBypasses.remove (i);
    if (pendingBypasses.isEmpty())
        stopTimer (pendingBypassTimer);

    if (protocol != nullptr)
        protocol->setParameter ((int) cell->filterId, bypassParameter, bypass ? 1 : 0, true);
    bypassSentToUnit = true;
    changed();
}

void GridFilterGraph::toggleBypassBlock (juce::uint32 blockId)
{
    if (const auto* cell = getFilterBlockByID (blockId))
        setBypassBlock (blockId, ! cell->bypass, true);
}

// Does not broadcast. With send set, what goes to the unit is the cell's present bypass value, not
// the modifier. Like setBypassBlock, it leaves the cell alone while the callback lock is held.
void GridFilterGraph::setModifiedBlock (juce::uint32 blockId, int modifier, bool send)
{
    auto* cell = getFilterBlockByID (blockId);
    if (cell == nullptr || hasNoBypass (cell->filterId) || cell->blockType != FilterBlock::effectBlock)
        return;

    auto* protocol = getProtocol();
    if (protocol != nullptr && protocol->getCallbackLockOwner() != nullptr)
        return;

    cell->modifier = modifier;
    if (send && protocol != nullptr)
        protocol->setParameter ((int) cell->filterId, bypassParameter, cell->bypass ? 1 : 0, true);
}

void GridFilterGraph::setCurrentlySelectedBlockID (int id, bool reselect)
{
    selectedBlockId = id;
    reselectOnUnit = reselect;
    // Lowered before the broadcast, so listeners that read the flag can tell a selection from an
    // edit.
    graphChanged = false;

    if (id == FilterConnection::inputId || id == FilterConnection::outputId)
    {
        const auto* first = blocks[0];
        // An empty first cell gives 0, and 0 is sent like any other id; only -1 means that nothing
        // is pending.
        pendingReselectEffectId = first != nullptr ? (int) first->filterId : 0;
        if (auto* protocol = getProtocol())
            protocol->placeEffect (pendingReselectEffectId, 0);

        // The unit needs a moment before it takes the same request again; a timer instead of a blocking wait.
        startTimer (reselectTimer, reselectDelayMs);
    }

    sendChangeMessage();
}

void GridFilterGraph::changed()
{
    graphChanged = true;
    sendChangeMessage();
}

void GridFilterGraph::timerCallback (int timerId)
{
    // Makes every timer one-shot. It comes first because the retry below starts the same timer
    // again.
    stopTimer (timerId);

    auto* protocol = getProtocol();
    if (protocol == nullptr)
        return; // nothing can reach the unit

    if (! protocol->editorMode())
    {
        // Retried rather than dropped, so an edit made meanwhile still reaches the unit.
        startTimer (timerId, editorModeRetryMs);
        return;
    }

    switch (timerId)
    {
        case storePresetTimer:
            if (modelLink != nullptr)
                modelLink->storeEditedPresetToUnit();
            break;

        case pendingBypassTimer:
        {
            // Sent from a copy with the queue already emptied, so a bypass queued while these go
            // out is neither lost nor added to the list being walked.
            const auto pending = pendingBypasses;
            pendingBypasses.clear();
            for (const auto& [effectId, bypass] : pending)
                protocol->setParameter (effectId, bypassParameter, bypass ? 1 : 0, true);
            break;
        }

        case reselectTimer:
            if (pendingReselectEffectId >= 0)
                protocol->placeEffect (pendingReselectEffectId, 0);
            break;

        default:
            break;
    }
}

//======================================================================================================================
bool GridFilterGraph::isConnectionBetween (juce::uint32 fromId, juce::uint32 toId, int fromPin,
                                           int toPin) const noexcept
{
    for (const auto* cable : connections)
        if (cable->fromBlockId == (int) fromId && cable->toBlockId == (int) toId && cable->fromPin == fromPin
            && cable->toPin == toPin)
            return true;
    return false;
}

bool GridFilterGraph::canConnect (juce::uint32 fromId, juce::uint32 toId, int, int) const noexcept
{
    // Accepts two different cells when the target is in the same column or the next one to the
    // right: from column 3 to 3 or 4, but not to 2 or 5. The pins play no part. Passing here does
    // not make a cable permanent, because resolveConnections keeps only those that advance exactly
    // one column.
    if (blocks.isEmpty())
        return false;

    const auto from = getFilterBlockIndexByID (fromId);
    const auto to = getFilterBlockIndexByID (toId);
    if (from < 0 || to < 0 || from == to)
        return false;

    const auto s = columnOf (from);
    const auto t = columnOf (to);
    return t >= s && t - s <= 1;
}

bool GridFilterGraph::addConnection (int fromId, int toId, int fromPin, int toPin, bool noUndoSnapshot)
{
    if (! blocks.isEmpty())
    {
        const auto o = indexOf (fromId);
        const auto t = indexOf (toId);
        if (columnOf (t) - columnOf (o) > 1)
        {
            // Indexes on one diagonal share a remainder. With 12 columns, 1, 14 and 27 run down to
            // the right and all leave 1 when divided by 13; 25, 14 and 3 run up to the right and
            // all leave 3 when divided by 11.
            const auto downRight = numColumns + 1;
            const auto upRight = numColumns - 1;
            if (onSameRow (o, t, numColumns) || o % downRight == t % downRight || o % upRight == t % upRight)
                return addMultipleConnections ((juce::uint32) fromId, (juce::uint32) toId);
        }
    }

    // The input and output have no cell index, so canConnect always refuses them, and they are let
    // through by id instead.
    if (! canConnect ((juce::uint32) fromId, (juce::uint32) toId, fromPin, toPin) && fromId != FilterConnection::inputId
        && toId != FilterConnection::outputId)
        return false;

    // Both ends must be non-empty before the cable is added. setShuntBlock runs
    // resolveConnections, which would drop a cable already in the list while its other end was
    // still empty.
    if (const auto* source = getFilterBlockByID ((juce::uint32) fromId); source != nullptr && source->isEmpty())
        setShuntBlock ((juce::uint32) fromId, true);
    if (const auto* target = getFilterBlockByID ((juce::uint32) toId); target != nullptr && target->isEmpty())
        setShuntBlock ((juce::uint32) toId, true);

    appendCable (fromId, toId, fromPin, toPin);

    // addMultipleConnections suppresses this for its single links, so a whole chain is undone in
    // one step.
    if (! noUndoSnapshot)
        saveCurrentState();
    return true;
}

bool GridFilterGraph::addMultipleConnections (juce::uint32 fromId, juce::uint32 toId)
{
    const auto g = getFilterBlockIndexByID (fromId);
    const auto m = getFilterBlockIndexByID (toId);
    const auto downRight = numColumns + 1;
    const auto upRight = numColumns - 1;

    // The cell indexes from source to target, both included: 0 to 3 along a row gives 0, 1, 2, 3
    // and so three cables. The path stays empty when the two cells share neither a row nor a
    // diagonal in the right direction.
    juce::Array<int> path;
    if (onSameRow (g, m, numColumns))
    {
        for (int i = g; i <= m; ++i)
            path.add (i);
    }
    else if (g % downRight == m % downRight)
    {
        for (int i = g; m >= g && i <= m; i += downRight)
            path.add (i);
    }
    else if (g % upRight == m % upRight && g >= m)
    {
        for (int i = g; i >= m; i -= upRight)
            path.add (i);
    }

    auto added = false;
    for (int p = 0; p + 1 < path.size(); ++p)
    {
        const auto* first = blocks[path[p]];
        const auto* second = blocks[path[p + 1]];
        if (first == nullptr || second == nullptr)
            continue;
        if (isConnectionBetween (first->blockId, second->blockId, 0, 0))
            continue;
        // Neighbours on the path are one column apart, so addConnection handles them directly and
        // does not come back here. Empty cells on the way become shunts there.
        added = addConnection ((int) first->blockId, (int) second->blockId, 0, 0, true) || added;
    }

    saveCurrentState();
    return added;
}

void GridFilterGraph::removeConnection (juce::uint32 fromId, juce::uint32 toId, int fromPin, int toPin)
{
    for (int i = 0; i < connections.size(); ++i)
    {
        const auto* cable = connections.getUnchecked (i);
        if (cable->fromBlockId == (int) fromId && cable->toBlockId == (int) toId && cable->fromPin == fromPin
            && cable->toPin == toPin)
        {
            // Only the first match goes, and the loop ends at once because the pointer to the
            // removed cable must not be used again. The cells at both ends stay as they are,
            // shunts included.
            removeCable (i);
            break;
        }
    }

    saveCurrentState();
    changed();
}

// The index advances only when nothing was removed, since a removal moves the next cable into the
// same place. A non-empty cell in the first or last column gets its input or output cable back
// from resolveConnections.
void GridFilterGraph::disconnectFilter (juce::uint32 blockId)
{
    for (int i = 0; i < connections.size();)
    {
        const auto* cable = connections.getUnchecked (i);
        if (cable->fromBlockId == (int) blockId || cable->toBlockId == (int) blockId)
            removeCable (i);
        else
            ++i;
    }
    resolveConnections();
}

void GridFilterGraph::appendCable (int fromId, int toId, int fromPin, int toPin)
{
    connections.add (new FilterConnection (this, fromId, toId, fromPin, toPin));
}

void GridFilterGraph::removeCable (int index)
{
    connections.remove (index);
}

//======================================================================================================================
void GridFilterGraph::resolveConnections()
{
    // Step 1 appends cables while it runs. Both of its loops stop at this count, so they work on
    // the original cables and never on their own additions.
    const auto startCount = connections.size();

    // Step 1: a cable that runs one column backwards joins two blocks that just traded places: rewire around them.
    auto rewired = false;
    for (int i = startCount; --i >= 0;)
    {
        const auto cable = *connections.getUnchecked (i);
        const auto a = cable.fromBlockId;
        const auto b = cable.toBlockId;
        if (columnOf (indexOf (a)) - columnOf (indexOf (b)) != 1)
            continue;

        // Example: X to a, a to b, b to Y, and then a and b trade columns. This adds X to b, b to
        // a and a to Y, plus a cable from b to itself. The three old cables now span the wrong
        // number of columns, so step 2 removes them along with the self-loop and leaves X, b, a, Y
        // in line.
        for (int j = 0; j < startCount; ++j)
        {
            const auto other = *connections.getUnchecked (j);

            if (other.fromBlockId == b)
                appendCable (a, other.toBlockId, cable.fromPin, other.toPin);
            else if (other.fromBlockId == a)
                appendCable (b, other.toBlockId, other.fromPin, cable.toPin);

            if (other.toBlockId == b)
                appendCable (b, a, cable.fromPin, cable.toPin);
            else if (other.toBlockId == a)
                appendCable (other.fromBlockId, b, other.fromPin, cable.toPin);
        }
        rewired = true;
    }

    // Step 2: only cables between non-empty cells of neighbouring columns, left to right, stay.
    for (int i = 0; i < connections.size();)
    {
        const auto* cable = connections.getUnchecked (i);
        const auto from = indexOf (cable->fromBlockId);
        const auto to = indexOf (cable->toBlockId);
        const auto* source = blocks[from];
        const auto* target = blocks[to];
        const auto touchesEmpty = (source != nullptr && source->isEmpty()) || (target != nullptr && target->isEmpty());

        // A cable from the input passes, since it runs from column -1 to 0. One from column 11 to
        // the output counts as -1 - 11 = -12 and is removed here, to be added again in step 4.
        if (touchesEmpty || columnOf (to) - columnOf (from) != 1)
            removeCable (i);
        else
            ++i;
    }

    // Step 3: beside a shifted column, a new cable that shares both its source and its target with other cables of
    // the same column pair stays only when the newest snapshot joined the same two places.
    if (rewired && connections.size() > startCount)
    {
        const auto s = shiftedColumn;
        const auto* snapshotCells = undoBlocks.getLast();
        const auto* snapshotCables = undoConnections.getLast();
        // Looks the id up in the snapshot's own cell order. The cells have moved since, so old and
        // new cables are compared by the places they join, not by their block ids.
        const auto snapshotIndexOf = [snapshotCells] (int blockId)
        {
            if (snapshotCells != nullptr)
                for (int i = 0; i < snapshotCells->size(); ++i)
                    if (snapshotCells->getUnchecked (i)->blockId == (juce::uint32) blockId)
                        return i;
            return -1;
        };

        for (int k = connections.size() - startCount; k < connections.size();)
        {
            const auto* cable = connections.getUnchecked (k);
            const auto si = indexOf (cable->fromBlockId);
            const auto di = indexOf (cable->toBlockId);
            const auto sc = columnOf (si);
            const auto dc = columnOf (di);

            // Cables that start or end in the shifted column itself stay without further tests.
            if (sc == s || dc == s)
            {
                ++k;
                continue;
            }

            // With column 5 shifted, the pairs examined are column 6 to 7 and column 3 to 4.
            int pairFrom = 0;
            if (sc == s + 1 && dc == s + 2)
                pairFrom = s + 1;
            else if (sc == s - 2 && dc == s - 1)
                pairFrom = s - 2;
            else
            {
                k += 2;
                continue;
            }

            // The first is set by another cable from the same source to a different target, the
            // second by another cable to the same target from a different source. Only a cable
            // with both kinds of rival is checked against the snapshot.
            auto rivalSource = false, rivalTarget = false;
            for (const auto* other : connections)
            {
                const auto oi = indexOf (other->fromBlockId);
                const auto ti = indexOf (other->toBlockId);
                if (columnOf (oi) != pairFrom || columnOf (ti) != pairFrom + 1)
                    continue;
                rivalSource = rivalSource || (oi == si && ti != di);
                rivalTarget = rivalTarget || (ti == di && oi != si);
            }

            if (! (rivalSource && rivalTarget) || snapshotCables == nullptr)
            {
                ++k; // without a snapshot there is nothing to compare with: the cable stays
                continue;
            }

            auto joinedBefore = false;
            for (const auto* old : *snapshotCables)
                joinedBefore = joinedBefore
                               || (snapshotIndexOf (old->fromBlockId) == si && snapshotIndexOf (old->toBlockId) == di);

            if (joinedBefore)
                ++k;
            else
                removeCable (k);
        }
    }

    // Step 4: the grid's input feeds every non-empty cell of the first column, the last column feeds its output.
    for (int r = 0; r < numRows; ++r)
    {
        // Added without looking for an existing one: input cables that survived step 2 are now in
        // the list twice, and step 5 removes the second copy.
        if (const auto* first = blocks[r * numColumns]; first != nullptr && ! first->isEmpty())
            appendCable (FilterConnection::inputId, (int) first->blockId, 0, 0);
        if (const auto* last = blocks[r * numColumns + numColumns - 1]; last != nullptr && ! last->isEmpty())
            appendCable ((int) last->blockId, FilterConnection::outputId, 0, 0);
    }

    // Step 5: duplicates; the first of each group stays where it is.
    for (int k = 0; k < connections.size(); ++k)
    {
        const auto* kept = connections.getUnchecked (k);
        // Runs backwards, so a removal shifts only cables that have already been compared.
        for (int i = connections.size(); --i > k;)
            if (connections.getUnchecked (i)->joinsSameAs (*kept))
                removeCable (i);
    }

    if (! suppressBroadcast)
        changed();
}

//======================================================================================================================
int GridFilterGraph::getUndoDepth() const noexcept
{
    return juce::jmax (1, gQOR_FX_GRID_LEVELS_OF_UNDO);
}

void GridFilterGraph::saveCurrentState()
{
    // The redo entries go first, so the state the user stands on is never the one dropped to make room.
    const auto firstRedo = juce::jlimit (0, undoBlocks.size(), undoBlocks.size() - currentUndoIndex);
    undoBlocks.removeRange (firstRedo, undoBlocks.size() - firstRedo);
    undoConnections.removeRange (firstRedo, undoConnections.size() - firstRedo);

    auto cells = std::make_unique<Cells>();
    for (const auto* cell : blocks)
        cells->add (new FilterBlock (*cell));
    auto cables = std::make_unique<Cables>();
    for (const auto* cable : connections)
        cables->add (new FilterConnection (*cable));

    // The two lists must grow and shrink together: the same index names the cells and the cables
    // of one state.
    undoBlocks.add (cells.release());
    undoConnections.add (cables.release());
    currentUndoIndex = 0;

    // A lowered depth takes effect here too, so the history never outgrows the setting. Each step back needs the
    // snapshot before it: the grid shown is one more.
    const auto excess = undoBlocks.size() - (getUndoDepth() + 1);
    // With a depth of 10, eleven snapshots are kept, and a twelfth pushes out the oldest.
    if (excess > 0)
    {
        undoBlocks.removeRange (0, excess);
        undoConnections.removeRange (0, excess);
    }
}

// Replaces the grid with copies, so the snapshot stays intact for further undo and redo. All cells
// become new objects, and pointers to cells fetched earlier no longer belong to the grid.
void GridFilterGraph::restoreSnapshot (int snapshot)
{
    const auto* cells = undoBlocks[snapshot];
    const auto* cables = undoConnections[snapshot];
    if (cells == nullptr || cables == nullptr)
        return;

    // When every effect id of the snapshot is found in the present grid, it is enough to send the
    // bypasses that differ. Otherwise the whole preset is stored to the unit.
    auto everyEffectPresent = ! cells->isEmpty() && ! blocks.isEmpty();
    for (const auto* old : *cells)
        everyEffectPresent = everyEffectPresent && getFilterBlockIDByFilterID ((int) old->filterId) != -1;

    pendingBypasses.clear();
    if (everyEffectPresent)
    {
        // Has to run before the blocks are cleared below, because it compares the snapshot with
        // the outgoing cells.
        for (const auto* old : *cells)
            for (const auto* present : blocks)
                if (present->filterId == old->filterId && present->bypass != old->bypass)
                {
                    queueBypass ((int) old->filterId, old->bypass);
                    break;
                }
    }

    blocks.clear();
    connections.clear();
    for (const auto* old : *cells)
        blocks.add (new FilterBlock (*old));
    for (const auto* old : *cables)
        connections.add (new FilterConnection (*old));

    resolveConnections();
    if (everyEffectPresent)
        startTimer (pendingBypassTimer, restoreDelayMs);
    else
        startTimer (storePresetTimer, restoreDelayMs);
}

void GridFilterGraph::restorePreviousState()
{
    const auto numUndos = undoBlocks.size();
    if (currentUndoIndex >= numUndos - 1)
        return;

    // With four snapshots and the index at 0, this picks snapshot 2 and the next call picks 1.
    // Once the index reaches 3, the oldest snapshot is shown and the check above stops further
    // steps.
    const auto snapshot = juce::jlimit (0, numUndos - 1, numUndos - 2 - currentUndoIndex);
    // The index follows the history itself, so it always names the snapshot shown.
    currentUndoIndex = juce::jmin (currentUndoIndex + 1, numUndos - 1);
    restoreSnapshot (snapshot);
}

void GridFilterGraph::restoreNextState()
{
    const auto numUndos = undoBlocks.size();
    if (currentUndoIndex == 0 || numUndos == 0)
        return;

    // The reverse of undo: with four snapshots and the index at 2, snapshot 1 is shown and this
    // picks 2.
    const auto snapshot = juce::jlimit (0, numUndos - 1, numUndos - currentUndoIndex);
    currentUndoIndex = juce::jmax (0, currentUndoIndex - 1);
    restoreSnapshot (snapshot);
}

//======================================================================================================================
void GridFilterGraph::restoreFromPreset()
{
    clear();

    if (modelLink == nullptr || modelLink->isEmptyPreset())
    {
        createEmptyGrid();
        return;
    }

    const auto model = modelLink->getModelGrid();
    const auto modelIndex = [] (int row, int column) { return column * 4 + row; };
    juce::Array<int> toConvert; // model places of effects the offered list does not know

    for (int r = 0; r < numRows; ++r)
    {
        for (int c = 0; c < numColumns; ++c)
        {
            // The same ids that counting from 1 in row-major order would give. The conversion
            // further down relies on this to get from a model place to its cell.
            const auto cellId = (juce::uint32) (r * numColumns + c + 1);
            const auto place = modelIndex (r, c);
            const auto* entry =
                juce::isPositiveAndBelow (place, iGridModelLink::numModelPlaces) ? &model[(size_t) place] : nullptr;

            if (entry == nullptr || entry->effectId < 1)
                addFilter ("block", 0, FilterBlock::emptyBlock, cellId, 0, {}, false, -1);
            else if (const auto* offered = getFilterListFilterByUID (entry->effectId))
                addFilter (offered->name, 0, offered->blockType, cellId, (juce::uint32) entry->effectId, offered->type,
                           entry->bypassed,
                           modelLink->findModifierForModel (entry->effectId, bypassParameter, bypassParameter));
            else
            {
                // An id missing from the offered list is kept, but the cell is treated as a shunt.
                // Entries whose kind is not 1 are noted for a fresh shunt id.
                addFilter ("shunt", 0, FilterBlock::shuntBlock, cellId, (juce::uint32) entry->effectId, "shunt", false,
                           -1);
                if (entry->kind != 1)
                    toConvert.add (place);
            }
        }
    }

    // Conversion waits until all cells exist, because setShuntBlock searches them for ids already
    // taken. Sorting hands out the new ids in model order, column by column.
    toConvert.sort();
    // Turns a model place back into a block id: with 12 columns, place 14 is row 2, column 3, so
    // the id is 2 * 12 + 3 + 1 = 28.
    for (const auto place : toConvert)
        setShuntBlock ((juce::uint32) ((place % 4) * numColumns + place / 4 + 1), true);

    // Places 0 to 3 are the first column, which gets its cables from the grid's input in
    // resolveConnections. For the others, inputs lists the ids of the effects that feed them, and
    // values below 1 are skipped.
    for (int p = 4; p < iGridModelLink::numModelPlaces; ++p)
    {
        const auto& entry = model[(size_t) p];
        if (entry.effectId < 1)
            continue;

        for (const auto link : entry.inputs)
        {
            if (link < 1)
                continue;
            addConnection (getFilterBlockIDByFilterID (link), getFilterBlockIDByFilterID (entry.effectId), 0, 0, false);
        }
    }

    resolveConnections();

    // Each addConnection above saved a snapshot of the half-built grid. These are thrown away, so
    // undo cannot go back beyond the loaded state.
    undoBlocks.clear();
    undoConnections.clear();
    currentUndoIndex = 0;
    saveCurrentState();
    // The steps above raised the flag through resolveConnections, but loading a preset is not an
    // edit.
    graphChanged = false;
}

// Unlike clear(), this keeps the undo history and adds the emptied grid to it, so the deletion can
// be undone. The unit is updated at once rather than through a timer.
void GridFilterGraph::deleteGrid()
{
    blocks.clear();
    connections.clear();
    blockIdCounter = 0;
    for (int i = 0; i < numRows * numColumns; ++i)
        addFilter ("block", 0, FilterBlock::emptyBlock);

    changed();
    resolveConnections();

    // Comes before the store below, so that the preset is sent after the modifiers have been
    // reset.
    if (modelLink != nullptr)
        modelLink->resetModifiers();

    saveCurrentState();

    if (modelLink != nullptr)
        modelLink->storeEditedPresetToUnit();
}

bool GridFilterGraph::isGridEmpty() const noexcept
{
    // Shunts count as content too, since the range runs from the first effect id to the last shunt
    // id. Empty cells hold 0 and fall below it.
    const auto firstEffect = (juce::uint32) getFirstEffectId();
    for (const auto* cell : blocks)
        if (cell->filterId >= firstEffect && cell->filterId <= (juce::uint32) lastShuntId)
            return false;
    return true;
}
