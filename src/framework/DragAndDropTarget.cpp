/*
 * Default drag callbacks: enter, move and exit do nothing, and the drag image stays drawn while
 * over the target.
 */
#include "DragAndDropTarget.h"

namespace nyo
{
void DragAndDropTarget::itemDragEnter (const juce::String&, juce::Component*, int, int) {}
void DragAndDropTarget::itemDragMove (const juce::String&, juce::Component*, int, int, const juce::MouseEvent&) {}
void DragAndDropTarget::itemDragExit (const juce::String&, juce::Component*) {}
bool DragAndDropTarget::shouldDrawDragImageWhenOver()
{
    return true;
}
} // namespace nyo
