#pragma once

// The drop-target side of the editor's own drag and drop (nyo::DragAndDropContainer): a target learns the drag's
// description and source, the position in its own coordinates, and, while the drag moves and when it is dropped, the
// mouse event itself, so it can read the modifier keys and the moving mouse. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace nyo
{
/** A component that can receive drags of a nyo::DragAndDropContainer. The component itself must derive from this. */
class DragAndDropTarget
{
public:
    virtual ~DragAndDropTarget() = default;

    /** Whether this target takes a drag with this description from this source. */
    virtual bool isInterestedInDragSource (const juce::String& description, juce::Component* source) = 0;

    /** The drag came over this target; x and y in this target's coordinates. */
    virtual void itemDragEnter (const juce::String& description, juce::Component* source, int x, int y);

    /** The drag moved over this target; e is the mouse event that moved it. */
    virtual void itemDragMove (const juce::String& description, juce::Component* source, int x, int y,
                               const juce::MouseEvent& e);

    /** The drag left this target (or ended without reaching it). */
    virtual void itemDragExit (const juce::String& description, juce::Component* source);

    /** The drag was released over this target; e is the mouse-up event. The call may delete the drag's image. */
    virtual void itemDropped (const juce::String& description, juce::Component* source, int x, int y,
                              const juce::MouseEvent& e) = 0;

    /** False hides the drag image while it is over this target. */
    virtual bool shouldDrawDragImageWhenOver();
};
} // namespace nyo
