/*
 * Keeps a set of child cells and cables in step with the grid model and turns mouse and key input
 * into model edits. Cell i of blocks stands for filter i of the graph, row by row, so a reordering
 * has to be made in the array and in the graph before the next layout. Edits go to the graph; its
 * change message comes back through changeListenerCallback, which syncs the selection and lays the
 * grid out again. Cables have no list of their own: the layout adds those the graph has and the
 * view lacks, then deletes those the graph no longer has. A cable being drawn belongs to no
 * connection yet and is kept apart in draggedCable until the drop.
 */
#include "BlockComponentGrid.h"

#include "BlockComponent.h"
#include "CableComponent.h"
#include "GridFilterGraph.h"
#include "JackComponent.h"
#include "core/QorFxComponent.h"
#include "core/QorFxMessage.h"
#include "iGridModelLink.h"
#include "iGridPanel.h"
#include "skins/SkinManager.h"
#include "unitmodel2/ProtocolProxy.h"
#include "windows/Nyo_MagnifierContainer.h"

namespace
{
// Ids that can be selected in the graph although no cell stands for them: the grid's input, its
// output, and -2, which tool 1 selects together with effect 141.
bool isPseudoBlock (int id) noexcept
{
    return id == FilterConnection::inputId || id == -2 || id == FilterConnection::outputId;
}
} // namespace

// Makes no cells: they come with populateComponent. A layout that runs before it finds no cell for
// a model block and skips that block.
BlockComponentGrid::BlockComponentGrid (int rows, int columns, GridFilterGraph* g, SkinManager* skin, QorFxFilter* f)
  : graph (g),
    numRows (rows),
    numColumns (columns),
    skinManager (skin),
    filter (f)
{
    setName ("BlockComponentGrid");
    setWantsKeyboardFocus (true);
    initSkin();
    if (graph != nullptr)
        graph->addChangeListener (this);
}

BlockComponentGrid::~BlockComponentGrid()
{
    if (editorComponent != nullptr && listeningToEditor)
        editorComponent->removeMouseListener (this);
    if (keyTarget != nullptr)
        keyTarget->removeKeyListener (this);
    if (auto* panel = dynamic_cast<juce::Component*> (getPanel()))
        panel->removeKeyListener (this);
    if (graph != nullptr)
        graph->removeChangeListener (this);
    stopTimer (cableFollowUpTimer);
    stopTimer (storeAfterPasteTimer);
    animator.cancelAllAnimations (false);
    // The cable is a child of the grid, so deleteAllChildren below deletes it; here the pointer is
    // merely dropped.
    draggedCable = nullptr;
    blocks.clear();
    deleteAllChildren();
}

iGridPanel* BlockComponentGrid::getPanel() const
{
    return iGridPanel::findFor (*this);
}

// Both ends of the range count as effects. Without a proxy no id does, so copy and paste then do
// nothing.
bool BlockComponentGrid::isEffect (int effectId) const
{
    auto* proxy = ProtocolProxy::getInstance();
    return proxy != nullptr && effectId >= proxy->getFirstEffectFromModel()
           && effectId <= proxy->getLastEffectFromModel();
}

//======================================================================================================================
void BlockComponentGrid::initSkin()
{
    const juce::XmlElement* grid = nullptr;
    if (skinManager != nullptr && skinManager->getSkinXML() != nullptr)
        if (auto* section = skinManager->getSkinXML()->getChildByName ("GridUnitSkin"))
            grid = section->getChildByName ("Grid");

    // Without the element every metric is 0.
    juce::XmlElement none ("Grid");
    if (grid == nullptr)
        grid = &none;
    blockWidth = grid->getIntAttribute ("blockWidth");
    blockHeight = grid->getIntAttribute ("blockHeight");
    blockSpacingX = grid->getIntAttribute ("blockSpacingX");
    blockSpacingY = grid->getIntAttribute ("blockSpacingY");
    blockOffsetX = grid->getIntAttribute ("blockOffsetX");
    blockOffsetY = grid->getIntAttribute ("blockOffsetY");

    // The panel's keys arrive in the two-argument keyPressed. The panel is looked up from this
    // component, so a lookup that finds none yet is made up for by changeListenerCallback, which
    // registers again.
    if (auto* panel = dynamic_cast<juce::Component*> (getPanel()))
        panel->addKeyListener (this);
}

void BlockComponentGrid::changeSkinCallback()
{
    initSkin();
    resized();
    repaint();
}

void BlockComponentGrid::resized()
{
    updateAllItemPositions (true);
}

//======================================================================================================================
void BlockComponentGrid::updateAllItemPositions (bool animate)
{
    if (graph == nullptr)
        return;

    // Walks the cells in model order: x moves right by one cell and gap, and after the last column
    // y moves down and x returns to the left offset.
    int x = blockOffsetX, y = blockOffsetY;
    for (int i = 0; i < graph->getNumFilters(); ++i)
    {
        auto* modelCell = graph->getFilterBlockByIndex (i);
        auto* cell = blocks[i];
        if (modelCell == nullptr || cell == nullptr)
            continue;

        const auto n = i + 1;
        // The cell takes the id of whatever block the model now has at this index, so lookups by
        // id are right again from here on.
        cell->setBlockInfo (*modelCell, true);
        cell->setVisible (true);

        const auto p = cell->getPinSize();
        // The bounds are one pin size larger than the block, with half of the extra width on
        // either side, which leaves room for the jacks. With a pin size of 16, a block 80 wide at
        // x 100 gets bounds from 92 to 188.
        const juce::Rectangle<int> target (x - p / 2, y, blockWidth + p, blockHeight + p);
        // A column or row under the mouse keeps the place moveColumn or moveRow gave it. With 4
        // columns and column 3 dragged, cell 7 has n = 8, and 8 % 4 equals (3 + 1) % 4, so it is
        // left alone; with row 1 dragged, cells 4 to 7 are.
        const auto inDraggedColumn = columnDragOffset >= 0 && n % numColumns == (draggedIndex + 1) % numColumns;
        const auto inDraggedRow =
            rowDragOffset >= 0 && i >= numColumns * draggedIndex && i <= numColumns * draggedIndex + numColumns - 1;
        if (! inDraggedColumn && ! inDraggedRow)
        {
            if (animate)
            {
                animator.animateComponent (cell, target, 1.0f, animationMs, false, 4.0, 0.0);
                // Each animated cell restarts the timer, so it fires once, about when the last
                // animation ends, and the cables are then laid to the cells' final places.
                startTimer (cableFollowUpTimer, animationMs);
            }
            else
            {
                // A running animation would go on moving the cell away from the bounds set next.
                animator.cancelAnimation (cell, false);
                cell->setBounds (target);
            }
        }

        if (n % numColumns != 0)
        {
            x += blockWidth + blockSpacingX;
        }
        else
        {
            y += blockHeight + blockSpacingY;
            x = blockOffsetX;
        }
        cell->update();
    }

    // Adds a cable for each model connection that has none yet. The opposite case, a cable without
    // a connection, is left to updateCablePositions below.
    for (int i = 0; i < graph->getNumConnections(); ++i)
    {
        const auto* connection = graph->getFilterConnectionByIndex (i);
        bool found = false;
        for (int c = getNumChildComponents(); --c >= 0 && ! found;)
            if (auto* cable = dynamic_cast<CableComponent*> (getChildComponent (c)))
                found = cable->joins (connection->fromBlockId, connection->toBlockId, connection->fromPin,
                                      connection->toPin);
        if (! found)
            addCable (connection->fromBlockId, connection->toBlockId, connection->fromPin, connection->toPin);
    }

    updateCablePositions (true);
}

void BlockComponentGrid::addCable (int fromId, int toId, int fromPin, int toPin)
{
    // The grid holds the new cable only as a child component, which is why cables are found by
    // walking the children. The cable's input end is the block the signal comes from, its output
    // end the block it goes to.
    auto* cable = new CableComponent (graph);
    addAndMakeVisible (cable);
    cable->setInput (fromId, fromPin);
    cable->setOutput (toId, toPin);
}

void BlockComponentGrid::updateCablePositions (bool)
{
    // From the last child to the first, so that deleting one does not skip the next.
    for (int c = getNumChildComponents(); --c >= 0;)
    {
        auto* cable = dynamic_cast<CableComponent*> (getChildComponent (c));
        // The dragged cable has an open end and so matches no connection; without this test it
        // would be deleted under the user's mouse.
        if (cable == nullptr || cable == draggedCable)
            continue;
        if (graph != nullptr
            && graph->isConnectionBetween ((juce::uint32) cable->getInputBlockId(),
                                           (juce::uint32) cable->getOutputBlockId(), cable->getInputPin(),
                                           cable->getOutputPin()))
            cable->update();
        else
            delete cable;
    }
}

// Throws all children away and builds cells and cables anew from the model. Pointers to cells or
// cables held from before the call are dead afterwards.
void BlockComponentGrid::populateComponent()
{
    blocks.clear();
    animator.cancelAllAnimations (false);
    draggedCable = nullptr; // deleted with the other children: the drag ends without a connection
    followMouse = false;
    deleteAllChildren();
    if (graph == nullptr)
        return;

    for (int i = 0; i < graph->getNumFilters(); ++i)
    {
        const auto* modelCell = graph->getFilterBlockByIndex (i);
        auto* cell = new BlockComponent (graph, modelCell->blockType, modelCell->blockId, modelCell->name);
        blocks.add (cell);
        addAndMakeVisible (cell);
        cell->setClickingTogglesState (true);
        // The shared radio group lets at most one cell be on, and getCurrentlySelectedBlock relies
        // on that when it returns the first one it finds.
        cell->setRadioGroupId (BlockComponent::radioGroup);
    }
    for (int i = 0; i < graph->getNumConnections(); ++i)
    {
        const auto* connection = graph->getFilterConnectionByIndex (i);
        addCable (connection->fromBlockId, connection->toBlockId, connection->fromPin, connection->toPin);
    }
    updateAllItemPositions (true);
}

//======================================================================================================================
BlockComponent* BlockComponentGrid::getComponentForFilter (unsigned int blockId) const
{
    // Compares the id each cell got when it was made or last laid out, so a change in the model's
    // ids is seen here only after updateAllItemPositions.
    for (int c = getNumChildComponents(); --c >= 0;)
        if (auto* cell = dynamic_cast<BlockComponent*> (getChildComponent (c)))
            if (cell->getBlockId() == blockId)
                return cell;
    return nullptr;
}

BlockComponent* BlockComponentGrid::findBlockAt (int x, int y) const
{
    // Asks each cell in turn, not the grid, so a cable lying on top does not hide the cell. A
    // point on one of the cell's jacks yields the jack and not the cell; findPinAt covers that
    // case.
    for (int c = getNumChildComponents(); --c >= 0;)
        if (auto* cell = dynamic_cast<BlockComponent*> (getChildComponent (c)))
            if (cell->getComponentAt (juce::Point<int> (x, y) - cell->getPosition()) == cell)
                return cell;
    return nullptr;
}

JackComponent* BlockComponentGrid::findPinAt (int x, int y) const
{
    for (int c = getNumChildComponents(); --c >= 0;)
        if (auto* cell = dynamic_cast<BlockComponent*> (getChildComponent (c)))
            if (auto* jack =
                    dynamic_cast<JackComponent*> (cell->getComponentAt (juce::Point<int> (x, y) - cell->getPosition())))
                return jack;
    return nullptr;
}

BlockComponent* BlockComponentGrid::getCurrentlySelectedBlock() const
{
    // Goes by the buttons' toggle state, not by the graph's selected id. It is null when the
    // selection is the grid's input or output.
    for (auto* child : getChildren())
        if (auto* cell = dynamic_cast<BlockComponent*> (child))
            if (cell->getToggleState())
                return cell;
    return nullptr;
}

//======================================================================================================================
void BlockComponentGrid::exchangeBlocks (int indexA, int indexB)
{
    // Changes the order in the array and nothing else: the cells move at the next layout and the
    // model is the caller's business. An index out of range leaves the array as it is.
    if (juce::isPositiveAndBelow (indexA, blocks.size()) && juce::isPositiveAndBelow (indexB, blocks.size()))
        blocks.swap (indexA, indexB);
}

void BlockComponentGrid::moveBlock (int fromBlockId, int toBlockId)
{
    // The two cells trade places in the array so that each component goes to its block's new slot.
    // If either id has no cell the array stays as it is, but the graph is still asked to make the
    // move.
    int from = -1, to = -1;
    for (int i = 0; i < blocks.size(); ++i)
    {
        if (from < 0 && (int) blocks[i]->getBlockId() == fromBlockId)
            from = i;
        else if (to < 0 && (int) blocks[i]->getBlockId() == toBlockId)
            to = i;
    }
    if (from >= 0 && to >= 0)
        exchangeBlocks (from, to);
    if (graph != nullptr)
        graph->moveFilterBlock ((juce::uint32) fromBlockId, (juce::uint32) toBlockId);
    updateAllItemPositions (false);
}

void BlockComponentGrid::swapBlocks (int blockIdA, int blockIdB)
{
    int a = -1, b = -1;
    for (int i = 0; i < blocks.size(); ++i)
    {
        if (a < 0 && (int) blocks[i]->getBlockId() == blockIdA)
            a = i;
        else if (b < 0 && (int) blocks[i]->getBlockId() == blockIdB)
            b = i;
    }
    if (a >= 0 && b >= 0)
        exchangeBlocks (a, b);
    if (graph != nullptr)
        graph->swapFilterBlock ((juce::uint32) blockIdA, (juce::uint32) blockIdB);
    // Not animated: the cells go straight to their new slots, and a running animation of theirs is
    // cancelled.
    updateAllItemPositions (false);
}

void BlockComponentGrid::moveRow (int row, int, int y)
{
    draggedIndex = row;
    auto* first = blocks[row * numColumns];
    // A negative offset means that no row drag is running, so the first call of a drag stores how
    // far below the row's top the mouse took hold. Taken at y 130 with the top at 100, the offset
    // is 30, and a later y of 150 puts the top at 120. The broadcast flag set here stays on until
    // resetOffset.
    if (rowDragOffset < 0)
    {
        if (graph != nullptr)
            graph->suppressBroadcast = true;
        rowDragOffset = y - (first != nullptr ? first->getY() : 0);
    }
    for (int c = 0; c < numColumns; ++c)
        if (auto* cell = blocks[row * numColumns + c])
            cell->setTopLeftPosition (cell->getX(), y - rowDragOffset);
    updateCablePositions (true);
}

void BlockComponentGrid::moveColumn (int column, int x, int)
{
    draggedIndex = column;
    auto* first = blocks[column];
    if (columnDragOffset < 0)
    {
        if (graph != nullptr)
            graph->suppressBroadcast = true;
        columnDragOffset = x - (first != nullptr ? first->getX() : 0);
    }
    // Stepping by a whole row from the column's first cell reaches the same column in every row.
    for (int i = column; i < blocks.size(); i += numColumns)
        if (auto* cell = blocks[i])
            cell->setTopLeftPosition (x - columnDragOffset, cell->getY());
    updateCablePositions (true);
}

// Ends a row or column drag and has to follow every one: until then the layout leaves the dragged
// cells where they are and the broadcast flag stays set. Only an edited drag announces a change
// and takes an undo snapshot. The cells are not laid out here.
void BlockComponentGrid::resetOffset (bool edited)
{
    rowDragOffset = columnDragOffset = -1;
    if (graph != nullptr)
    {
        graph->suppressBroadcast = false;
        if (! edited)
            return;
        graph->changed();
        graph->saveCurrentState();
    }
}

void BlockComponentGrid::shiftRow (int row, bool up)
{
    const auto other = up ? row - 1 : row + 1;
    for (int i = 0; i < numColumns; ++i)
    {
        const auto a = other * numColumns + i, b = row * numColumns + i;
        // Row 0 shifted up has no neighbour, and the test leaves the array alone. Shifting the
        // last row down gives indexes past the end, which exchangeBlocks ignores. With 4 columns,
        // row 1 shifted up trades cells 4 to 7 with cells 0 to 3.
        if (other >= 0 && row >= 0)
            exchangeBlocks (a, b);
    }
    if (graph != nullptr)
        graph->shiftRow (row, up);
    updateAllItemPositions (true);
}

void BlockComponentGrid::shiftColumn (int column, bool left)
{
    const auto other = left ? column - 1 : column + 1;
    for (int r = 0; r < numRows; ++r)
        if (juce::isPositiveAndBelow (other, numColumns) && juce::isPositiveAndBelow (column, numColumns))
            exchangeBlocks (other + r * numColumns, column + r * numColumns);
    if (graph != nullptr)
        graph->shiftColumn (column, left);
    updateAllItemPositions (true);
}

//======================================================================================================================
void BlockComponentGrid::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (graph != nullptr && source == graph)
    {
        // Brings the buttons in line with the graph's selection: one of the ids without a cell
        // switches the lit button off, an id in the grid's range switches its cell on. No
        // notification is sent, so that this does not come back as a new selection.
        const auto selected = graph->getCurrentlySelectedBlockID();
        auto* toggled = getCurrentlySelectedBlock();
        if (toggled != nullptr && isPseudoBlock (selected))
            toggled->setToggleState (false, juce::dontSendNotification);
        else if (selected >= 0 && selected <= numRows * numColumns)
            if (auto* cell = getComponentForFilter ((unsigned int) selected))
                cell->setToggleState (true, juce::dontSendNotification);
    }
    if (auto* panel = dynamic_cast<juce::Component*> (getPanel()))
        panel->addKeyListener (this); // a second registration has no effect
    updateAllItemPositions (true);
}

void BlockComponentGrid::timerCallback (int timerId)
{
    if (timerId == cableFollowUpTimer)
    {
        // JUCE timers repeat until stopped; both timers here are meant to fire once.
        stopTimer (cableFollowUpTimer);
        updateCablePositions (true);
    }
    else if (timerId == storeAfterPasteTimer)
    {
        stopTimer (storeAfterPasteTimer);
        if (graph != nullptr && graph->getModelLink() != nullptr)
        {
            // The whole preset goes now: a store the grid has pending for the placed effect would send it again.
            graph->stopTimer (GridFilterGraph::storePresetTimer);
            graph->getModelLink()->storeEditedPresetToUnit();
        }
    }
}

void BlockComponentGrid::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
    {
        // The drop comes before the selection is cleared. It also resets followMouse, so the same
        // press arriving again through the editor's mouse listener finds no cable to end.
        if (followMouse && draggedCable != nullptr)
            endDraggingConnector (e);
        for (auto* cell : blocks)
            cell->setToggleState (false, juce::dontSendNotification);
        // Id 0 stands for no block, here as a selection and in the cables as an open end.
        if (graph != nullptr)
            graph->setCurrentlySelectedBlockID (0, true);
    }
    else if (followMouse && draggedCable != nullptr)
    {
        // A press on another component, which reaches the grid through a mouse listener, also
        // drops a cable that follows the mouse.
        endDraggingConnector (e);
    }

    // Runs on each press, since the place of the press decides whether the grid goes on receiving
    // the window's keys.
    attachKeyboard (e);
    juce::Component::mouseDown (e);
}

void BlockComponentGrid::mouseMove (const juce::MouseEvent& e)
{
    if (followMouse && draggedCable != nullptr)
        dragConnector (e);
    juce::Component::mouseMove (e);
}

//======================================================================================================================
void BlockComponentGrid::listenToEditor()
{
    if (editorComponent == nullptr)
        editorComponent = findParentComponentOfClass<QorFxComponent>();
    // Registered again after the keyboard was detached, so that a cable following the mouse sees every press.
    if (editorComponent != nullptr && ! listeningToEditor)
    {
        editorComponent->addMouseListener (this, true);
        listeningToEditor = true;
    }
}

void BlockComponentGrid::beginConnectorDrag (int blockId, const juce::MouseEvent& e)
{
    // From the grid's input the cable starts with its target open. From any other block it starts
    // with its source open, and dragConnector turns it round as soon as the mouse is in the cell's
    // right half.
    if (blockId == FilterConnection::inputId)
        beginConnectorDrag ((unsigned int) FilterConnection::inputId, 0, 0u, 0, e);
    else
        beginConnectorDrag (0u, 0, (unsigned int) blockId, 0, e);
}

void BlockComponentGrid::beginConnectorDrag (unsigned int inputBlockId, int inputPin, unsigned int outputBlockId,
                                             int outputPin, const juce::MouseEvent& e)
{
    // A cable left over from an earlier drag is deleted, unless it is the very one the mouse has
    // taken hold of.
    if (draggedCable != nullptr && draggedCable != e.originalComponent)
    {
        delete draggedCable;
        draggedCable = nullptr;
    }

    // A press on one of this grid's own cables picks that cable up and gives it new ends;
    // otherwise a new one is made.
    if (auto* picked = dynamic_cast<CableComponent*> (e.originalComponent);
        picked != nullptr && picked->getParentComponent() == this)
        draggedCable = picked;
    else
        draggedCable = new CableComponent (graph);

    draggedCable->setInput ((int) inputBlockId, inputPin);
    draggedCable->setOutput ((int) outputBlockId, outputPin);
    addAndMakeVisible (draggedCable);
    draggedCable->toFront (false);

    listenToEditor();
    dragConnector (e);
}

void BlockComponentGrid::startMoveDragConnector (int blockId, int x, int y)
{
    // Starts a cable that follows the mouse with no button held, until the next press. The event
    // made up here has the grid as its component, so x and y are grid coordinates, and no original
    // component, so a new cable is always made.
    followMouse = true;
    const juce::Point<float> position ((float) x, (float) y);
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), position,
                              juce::ModifierKeys::getCurrentModifiers(), juce::MouseInputSource::defaultPressure,
                              juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                              juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, this, nullptr,
                              juce::Time(), position, juce::Time(), 0, true);
    beginConnectorDrag (blockId, e);
}

void BlockComponentGrid::dragConnector (const juce::MouseEvent& e)
{
    if (draggedCable == nullptr)
        return;

    auto p = e.getEventRelativeTo (this).getPosition();
    const auto in = draggedCable->getInputBlockId(), out = draggedCable->getOutputBlockId();
    const auto inPin = draggedCable->getInputPin(), outPin = draggedCable->getOutputPin();
    // Real cells at the source and target ends; null for an open end and for the grid's input or
    // output.
    auto* a = in > 0 && in != FilterConnection::outputId ? getComponentForFilter ((unsigned int) in) : nullptr;
    auto* b = out > 0 && out != FilterConnection::outputId ? getComponentForFilter ((unsigned int) out) : nullptr;

    // The side of the cell's centre the mouse is on decides the direction. For a cell at x 100 and
    // 80 wide, x 130 is 30 in, less than 40, and the cable enters it; x 150 is 50 in and the cable
    // leaves it. At exactly 40 neither test holds and the direction stays.
    if (a != nullptr && p.x - a->getX() < a->getWidth() / 2)
    {
        draggedCable->setOutput (in, inPin); // drawn over the cell's left half: the cable enters it
        draggedCable->setInput (0, 0);
    }
    else if (a == nullptr && b != nullptr && p.x - b->getX() > b->getWidth() / 2)
    {
        draggedCable->setInput (out, outPin); // over the right half: the cable leaves it
        draggedCable->setOutput (0, 0);
    }

    if (auto* jack = findPinAt (p.x, p.y))
    {
        auto candIn = draggedCable->getInputBlockId(), candOut = draggedCable->getOutputBlockId();
        auto candInPin = draggedCable->getInputPin(), candOutPin = draggedCable->getOutputPin();
        // An open source can take only an output jack, an open target only an input jack. The ids
        // are tried on copies; the cable keeps its open end until the drop.
        if (candIn == 0 && ! jack->isInputJack())
        {
            candIn = (int) jack->getBlockId();
            candInPin = jack->getPin();
        }
        else if (candOut == 0 && jack->isInputJack())
        {
            candOut = (int) jack->getBlockId();
            candOutPin = jack->getPin();
        }
        if (graph != nullptr
            && graph->canConnect ((juce::uint32) candIn, (juce::uint32) candOut, candInPin, candOutPin))
        {
            // The jack's position is relative to its cell, so the cell's position is added to get
            // grid coordinates. The cable's end thereby snaps to the jack's centre, but only if
            // the graph would accept the connection.
            auto* cell = jack->getParentComponent();
            p = { cell->getX() + jack->getX() + jack->getWidth() / 2,
                  cell->getY() + jack->getY() + jack->getHeight() / 2 };
        }
    }

    // The mouse moves whichever end is open: the start while no real source is set, otherwise the
    // end.
    const auto source = draggedCable->getInputBlockId();
    if (source == 0 || source == FilterConnection::outputId)
        draggedCable->dragStart (p.x, p.y);
    else
        draggedCable->dragEnd (p.x, p.y);
}

void BlockComponentGrid::endDraggingConnector (const juce::MouseEvent& e)
{
    followMouse = false;
    if (draggedCable == nullptr)
        return;

    // The ends are copied first because the cable is deleted before the model is touched. Whether
    // a cable is seen afterwards depends only on the graph having the connection.
    const auto p = e.getEventRelativeTo (this).getPosition();
    auto in = draggedCable->getInputBlockId(), out = draggedCable->getOutputBlockId();
    auto inPin = draggedCable->getInputPin(), outPin = draggedCable->getOutputPin();
    // The release may come from the cable itself, which touches nothing of its own after this call.
    delete draggedCable;
    draggedCable = nullptr;

    auto* jack = findPinAt (p.x, p.y);
    auto* cell = findBlockAt (p.x, p.y);

    // A cable from the grid's input is given the first-column cell at the mouse's height as its
    // source, and one to the grid's output the last-column cell as its target. The points tried
    // are the columns' centres: with a width of 1000, an offset of 20 and blocks 100 wide, x 70
    // and x 930. Between two rows no cell is found and the id stays.
    if (in == FilterConnection::inputId)
        if (auto* first = findBlockAt (blockOffsetX + blockWidth / 2, p.y))
            in = (int) first->getBlockId();
    if (out == FilterConnection::outputId)
        if (auto* last = findBlockAt (getWidth() - blockOffsetX - blockWidth / 2, p.y))
            out = (int) last->getBlockId();

    if (cell == nullptr)
    {
        // A drop in the left or right margin counts as one on the edge cell of that row. If that
        // cell is already the cable's other end, the cable goes to the grid's input or output
        // instead.
        if (p.x < blockOffsetX)
        {
            cell = findBlockAt (blockOffsetX + blockWidth / 2, p.y);
            if (cell != nullptr && (int) cell->getBlockId() == out)
                in = FilterConnection::inputId;
        }
        else if (p.x > getWidth() - blockOffsetX)
        {
            cell = findBlockAt (getWidth() - blockOffsetX - blockWidth / 2, p.y);
            if (cell != nullptr && (int) cell->getBlockId() == in)
                out = FilterConnection::outputId;
        }
    }

    if (jack != nullptr)
    {
        // A jack goes before a cell body and supplies its own pin. It fills the source if that is
        // open, otherwise it replaces the target.
        if (in != 0)
        {
            out = (int) jack->getBlockId();
            outPin = jack->getPin();
        }
        else
        {
            in = (int) jack->getBlockId();
            inPin = jack->getPin();
        }
    }
    else if (cell != nullptr)
    {
        if (in == 0)
        {
            in = (int) cell->getBlockId();
            inPin = 0;
        }
        else if (out < FilterConnection::outputId)
        {
            out = (int) cell->getBlockId();
            outPin = 0;
        }
    }
    else
    {
        return; // dropped over nothing: no connection
    }

    if (graph != nullptr)
    {
        graph->addConnection (in, out, inPin, outPin, false);
        graph->resolveConnections();
    }
    // Draws the new cable if the graph now has the connection; a refused one leaves nothing
    // behind.
    updateAllItemPositions (true);
}

//======================================================================================================================
bool BlockComponentGrid::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    auto* panel = dynamic_cast<juce::Component*> (getPanel());
    // The grid listens to the panel and, after a press inside it, to the top-level window; keys
    // from elsewhere are passed on. The null test matters because panel and keyTarget can both be
    // null and would then equal a null origin.
    if (origin == nullptr || (origin != panel && origin != keyTarget.getComponent()))
        return false;
    return keyPressed (key);
}

bool BlockComponentGrid::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::deleteKey)
    {
        setCurrentlySelectedBlockFromToolOfType (5, -1);
        updateAllItemPositions (true);
        return true;
    }

    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey
        || code == juce::KeyPress::downKey)
    {
        if (graph == nullptr)
            return true;
        // With no cell lit, or an id the graph does not know, the arrows start from index 0.
        auto i = getCurrentlySelectedBlock() != nullptr
                     ? graph->getFilterBlockIndexByID ((juce::uint32) graph->getCurrentlySelectedBlockID())
                     : 0;
        i = juce::jmax (0, i);
        auto candidate = i;
        if (code == juce::KeyPress::leftKey && i % arrowColumns != 0)
            candidate = i - 1;
        else if (code == juce::KeyPress::rightKey && i % arrowColumns != arrowColumns - 1)
            candidate = i + 1;
        else if (code == juce::KeyPress::upKey)
            candidate = i - arrowColumns;
        else if (code == juce::KeyPress::downKey)
            candidate = i + arrowColumns;
        // Left and right stop at the row's ends by the tests above, up and down by this range. If
        // a row had 4 cells, up from index 2 would give -2, which is refused, and cell 2 would
        // stay selected.
        if (juce::isPositiveAndNotGreaterThan (candidate, arrowLastIndex))
            i = candidate;
        graph->setCurrentlySelectedBlockID ((int) graph->getFilterBlockIDByIndex (i), true);
        updateAllItemPositions (true);
        return true;
    }

    if (! key.getModifiers().isCommandDown())
        return false;

    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code);
    int tool = 0;
    switch (letter)
    {
        case 'B':
            tool = 3;
            break;
        case 'L':
            tool = 2;
            break;
        case 'U':
            tool = 4;
            break;
        case 'Z':
            tool = 6;
            break;
        case 'Y':
            tool = 7;
            break;
        case 'I':
            tool = 8;
            break;
        case 'C':
        case 'X':
            if (getCurrentlySelectedBlock() != nullptr)
                copySelectedEffect (letter == 'X');
            // Copy, cut and paste report the key as not used, so it travels on to other handlers,
            // unlike the tool keys below.
            return false;
        case 'V':
            if (getCurrentlySelectedBlock() != nullptr)
                pasteToSelectedBlock();
            return false;
        default:
            return false;
    }
    setCurrentlySelectedBlockFromToolOfType (tool, -1);
    updateAllItemPositions (true);
    return true;
}

void BlockComponentGrid::copySelectedEffect (bool cut)
{
    if (graph == nullptr)
        return;
    const auto selected = graph->getCurrentlySelectedBlockID();
    const auto* cell = graph->getFilterBlockByID ((juce::uint32) selected);
    const auto effectId = cell != nullptr ? (int) cell->filterId : 0;
    if (! isEffect (effectId))
        return; // an empty cell or a shunt: the clipboard stays as it was

    // The parameters have to be copied before a cut empties the cell. clipboardEffectId remembers
    // which effect they came from, since paste needs its type.
    withModelLock ([effectId] { ProtocolProxy::getInstance()->copyEffectParamsToBuffForModel (effectId, 0); });
    clipboardEffectId = effectId;
    if (cut)
    {
        graph->setEmptyBlock ((juce::uint32) selected, true);
        graph->saveCurrentState();
    }
}

void BlockComponentGrid::pasteToSelectedBlock()
{
    if (graph == nullptr)
        return;
    const auto selected = graph->getCurrentlySelectedBlockID();
    const auto* cell = graph->getFilterBlockByID ((juce::uint32) selected);
    if (cell == nullptr)
        return;
    const auto effectId = (int) cell->filterId;
    const auto typeHere = cell->type;
    const auto clip = clipboardEffectId;
    const auto* clipEntry = isEffect (clip) ? graph->getFilterListFilterByUID (clip) : nullptr;
    const auto clipType = clipEntry != nullptr ? clipEntry->type : juce::String();

    // If the cell holds the copied effect or one of the same type, the parameters go into that
    // effect. If it holds an effect of another type, nothing is pasted. An empty cell or a shunt
    // gets the next free effect of the copied type, and nothing happens when none is free.
    int target = -1;
    if (isEffect (clip) && (clip == effectId || (isEffect (effectId) && typeHere == clipType)))
        target = effectId;
    else if (graph->isFilterInUse ((juce::uint32) clip, false) && ! graph->isFilterTypeAvailable (clipType, false))
        return;
    else if (isEffect (effectId))
        return;
    else if (isEffect (clip))
        target = graph->getNextAvailableFilterUIDOfType (clipType);
    else
        return;

    const auto* entry = graph->getFilterListFilterByUID (target);
    if (entry == nullptr)
        return;
    // A copy, so that the two edits that follow do not depend on the pointer into the graph's
    // data.
    const auto placed = *entry;
    graph->setShuntBlock ((juce::uint32) selected, true);
    graph->setFilterBlock ((juce::uint32) selected, placed, false, false);
    // The target effect is put in the cell first and then receives the copied parameters; the undo
    // snapshot follows both.
    withModelLock ([target] { ProtocolProxy::getInstance()->pasteEffectParamsToBuffForModel (target, 0, -1, 0); });
    graph->saveCurrentState();
    // Starting the timer again replaces a pending start, so several quick pastes end in one store
    // of the preset.
    startTimer (storeAfterPasteTimer, storeAfterPasteMs);
}

void BlockComponentGrid::setCurrentlySelectedBlockFromToolOfType (int toolType, int)
{
    if (graph == nullptr)
        return;

    // Undo and redo belong to the whole grid: they work whatever is selected, an empty cell or nothing at all.
    if (toolType == 6 || toolType == 7)
    {
        if (toolType == 6)
            graph->restorePreviousState();
        else
            graph->restoreNextState();
        updateAllItemPositions (false);
        return;
    }

    // The other tools need a lit cell or one of the ids without a cell as the selection; with
    // neither, nothing happens. In the second case id below is 0, and the tools that edit a cell
    // test for cell first.
    auto* cell = getCurrentlySelectedBlock();
    const auto selected = graph->getCurrentlySelectedBlockID();
    if (cell != nullptr)
        graph->setCurrentlySelectedBlockID ((int) cell->getBlockId(), true);
    else if (! isPseudoBlock (selected))
        return;

    const auto id = cell != nullptr ? cell->getBlockId() : 0u;
    auto* panel = getPanel();
    switch (toolType)
    {
        case 1:
            if (panel != nullptr)
            {
                const auto controllers = QorFxMessage::kMessage_GridFilterSelected_Effect + juce::String ("_");
                // Switches back and forth: if effect 141 is shown, the last effect and its block
                // come back; otherwise 141 is shown and the selection moves to -2.
                if (panel->getShownEffectID() == 141)
                {
                    const auto last = panel->getLastEffectID();
                    panel->sendPanelActionMessage (controllers + juce::String (last));
                    panel->setShownEffectID (last);
                    graph->setCurrentlySelectedBlockID (graph->getFilterBlockIDByFilterID (last), true);
                }
                else
                {
                    panel->sendPanelActionMessage (controllers + "141");
                    panel->setShownEffectID (141);
                    graph->setCurrentlySelectedBlockID (-2, true);
                }
            }
            break;
        case 2:
            // A cable can start from a cell or from the grid's input or output, but not from -2.
            if (cell != nullptr)
                startMoveDragConnector ((int) id, 0, 0);
            else if (selected == FilterConnection::inputId || selected == FilterConnection::outputId)
                startMoveDragConnector (selected, 0, getHeight() / 2);
            break;
        case 3:
            if (cell != nullptr)
            {
                graph->toggleBypassBlock (id);
                graph->saveCurrentState();
            }
            break;
        case 4:
            if (cell != nullptr)
            {
                graph->setShuntBlock (id, true);
                // The bypass is cleared along with the effect so that the shunt does not inherit
                // it. One snapshot after both edits makes them a single undo step.
                graph->setBypassBlock (id, false, true);
                graph->saveCurrentState();
            }
            break;
        case 5:
            if (cell != nullptr)
            {
                graph->setEmptyBlock (id, true);
                graph->setBypassBlock (id, false, true);
                graph->saveCurrentState();
            }
            break;
        case 8:
            if (panel != nullptr)
                panel->initializeBlock (cell != nullptr ? (int) id : selected);
            break;
        default:
            break;
    }
    updateAllItemPositions (false);
}

//======================================================================================================================
void BlockComponentGrid::detachKeyboard()
{
    // Gives up the window's keys and the editor's mouse events together. The editor pointer is
    // kept, so that listenToEditor can register again for the next cable.
    if (keyTarget != nullptr)
        keyTarget->removeKeyListener (this);
    keyTarget = nullptr;
    if (editorComponent != nullptr && listeningToEditor)
        editorComponent->removeMouseListener (this);
    listeningToEditor = false;
}

void BlockComponentGrid::attachKeyboard (const juce::MouseEvent& e)
{
    auto* magnifier = findParentComponentOfClass<Nyo_MagnifierContainer>();
    if (magnifier == nullptr)
    {
        detachKeyboard();
        return;
    }

    auto* panel = dynamic_cast<juce::Component*> (getPanel());
    const auto insidePanel = panel != nullptr && e.eventComponent != nullptr
                             && (e.eventComponent == panel || panel->isParentOf (e.eventComponent));
    // Once attached, a further press inside the panel changes nothing and one outside it detaches.
    // Presses outside the grid are noticed here because the grid listens to the editor and its
    // children.
    if (keyTarget != nullptr)
    {
        if (! insidePanel)
            detachKeyboard();
        return;
    }

    auto* window = magnifier->getTopLevelWindowComponent();
    if (insidePanel && window != nullptr)
    {
        if (editorComponent == nullptr)
            editorComponent = findParentComponentOfClass<QorFxComponent>();
        if (editorComponent != nullptr && ! listeningToEditor)
        {
            editorComponent->addMouseListener (this, true);
            listeningToEditor = true;
        }
        keyTarget = window;
        window->addKeyListener (this);
    }
    else if (! insidePanel)
    {
        // No key target is set here, but a cable drag may have left the editor's mouse listener
        // registered, and this removes it. mouseDown has already dropped a following cable by
        // then.
        detachKeyboard();
    }
}
