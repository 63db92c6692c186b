#pragma once

// The editor's own drag-and-drop container, after the framework's: a component that derives from it runs drags of
// its children; the drag image floats over the container (or on the desktop when the drag may leave the window),
// follows the mouse, tells nyo::DragAndDropTarget components what passes over them and delivers the drop with the
// mouse event. Beyond the framework's container it can lock the image's x or y to the dragged component's, show the
// image half transparent, and tell whether the image has been shown. An image made from a snapshot of the source is
// drawn fully opaque. The image lives until no mouse button is down (checked every 200 ms); a drop fades it out over
// 120 ms, a release outside every target sends it back to the source. Message thread only.

#include "DragAndDropTarget.h"

namespace nyo
{
class DragAndDropContainer
{
public:
    /** No drag running, no constraints. */
    DragAndDropContainer();

    /** Deletes a running drag's image. */
    virtual ~DragAndDropContainer();

    /** Keeps the drag image's x at the source's x plus xOffset (constrainX) and its y at the source's y plus yOffset
        (constrainY). Stays set for later drags until set again. */
    void setConstraints (bool constrainX, int xOffset, bool constrainY, int yOffset);

    /** Starts a drag of source from within its mouse-down or mouse-drag callback; does nothing while a drag runs,
        when this container is not a component, or when no mouse source is dragging. Without an image the source's
        snapshot is dragged, held where it was grabbed. imageOffsetFromMouse (optional) is the image's top-left
        relative to the mouse, limited to the image. */
    void startDragging (const juce::String& description, juce::Component* source, const juce::Image& dragImage = {},
                        bool allowDraggingToOtherWindows = false,
                        const juce::Point<int>* imageOffsetFromMouse = nullptr, bool halfTransparent = false);

    /** A drag image exists (also while it fades away after the drop). */
    bool isDragAndDropActive() const;

    /** A drag image exists, was visible after its last move and has been painted at least once. */
    bool isVisibleAndPainted() const;

    /** The description of the running drag (or of the last one). */
    juce::String getCurrentDragDescription() const { return currentDragDescription; }

    /** The running drag's image component, or null. */
    juce::Component* getDragImageComponent() const noexcept;

    /** The first parent of c (not c itself) that is a container; null for a null c. */
    static DragAndDropContainer* findParentDragContainerFor (juce::Component* c);

    /** Asked once when a drag that may leave the window is over no component of the editor: true with files lets
        the system's file drag take over. This default declines. */
    virtual bool shouldDropFilesWhenDraggedExternally (const juce::String& description, juce::Component* source,
                                                       juce::StringArray& files, bool& canMoveFiles);

    bool isConstrainedX() const noexcept { return constrainX; }
    bool isConstrainedY() const noexcept { return constrainY; }

protected:
    /** Hands the files to the system's drag while a button is down (as file URIs, ExternalFileDrag). */
    virtual void performExternalDragOfFiles (const juce::StringArray& files, bool canMoveFiles);

private:
    class DragImageComponent;

    DragImageComponent* dragImageComponent = nullptr; // owned; deletes itself when its drag has ended
    juce::String currentDragDescription;
    bool constrainX = false;
    int constrainXOffset = 0;
    bool constrainY = false;
    int constrainYOffset = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragAndDropContainer)
};
} // namespace nyo
