#pragma once

// A drop target that takes both kinds of drag the editor runs: those of our own container (nyo::DragAndDropContainer:
// grid cells, tools, selectors) and those of the framework's container (juce::DragAndDropContainer: the asset lists
// and the source tree). Derive a component from this instead of from either target and implement the handlers below;
// both kinds arrive there with the same arguments. A framework drag carries no mouse event of its own: its handlers
// get one made from the main mouse source at the drag's position with the current modifier keys. The framework's
// description (a var) arrives as its text. Message thread only.

#include "DragAndDropTarget.h"

namespace nyo
{
class DualDragAndDropTarget : public nyo::DragAndDropTarget, public juce::DragAndDropTarget
{
public:
    ~DualDragAndDropTarget() override = default;

    //==================================================================================================================
    // The one set of handlers. x and y are in this component's coordinates.
    virtual bool isInterestedInDrag (const juce::String& description, juce::Component* source) = 0;
    virtual void dragEntered (const juce::String& description, juce::Component* source, int x, int y);
    virtual void dragMoved (const juce::String& description, juce::Component* source, int x, int y,
                            const juce::MouseEvent& e);
    virtual void dragExited (const juce::String& description, juce::Component* source);
    virtual void dragDropped (const juce::String& description, juce::Component* source, int x, int y,
                              const juce::MouseEvent& e) = 0;
    /** False hides either container's drag image over this target. */
    virtual bool drawDragImageWhenOver() { return true; }

    //==================================================================================================================
    // Both interfaces, forwarded to the handlers above.
    bool isInterestedInDragSource (const juce::String& description, juce::Component* source) final;
    void itemDragEnter (const juce::String& description, juce::Component* source, int x, int y) final;
    void itemDragMove (const juce::String& description, juce::Component* source, int x, int y,
                       const juce::MouseEvent& e) final;
    void itemDragExit (const juce::String& description, juce::Component* source) final;
    void itemDropped (const juce::String& description, juce::Component* source, int x, int y,
                      const juce::MouseEvent& e) final;

    bool isInterestedInDragSource (const SourceDetails& details) final;
    void itemDragEnter (const SourceDetails& details) final;
    void itemDragMove (const SourceDetails& details) final;
    void itemDragExit (const SourceDetails& details) final;
    void itemDropped (const SourceDetails& details) final;

    bool shouldDrawDragImageWhenOver() final { return drawDragImageWhenOver(); }

    /** The mouse event a framework drag is handed on with: the main mouse source at the position (in this
        target's coordinates) with the current modifier keys. */
    juce::MouseEvent makeMouseEvent (juce::Point<int> position);
};
} // namespace nyo
