/*
 * Runs a drag: an image component follows the mouse, looks for the drop target under it and
 * reports entry, movement, exit and drop. startDragging() creates the image, which listens to the
 * component the mouse went down on and is deleted by its own timer when the drag is over. The
 * container's pointer to it doubles as the sign that a drag is running, and the image's destructor
 * clears it. Target callbacks may delete the image, so code after them checks a safe pointer or
 * touches no member. A drag that leaves the editor's windows can be turned into a file drag on the
 * desktop.
 */
#include "DragAndDropContainer.h"

#include "ExternalFileDrag.h"
#include "MagnifyingView.h"

namespace nyo
{
namespace
{
bool isAnyMouseButtonDown()
{
    return juce::Desktop::getInstance().getNumDraggingMouseSources() > 0;
}

/** Per axis: the offset of an image's top-left from a point held distance d inside it, limited to the image. */
int offsetInto (int distance, int size) noexcept
{
    // The offset is never positive and never moves the image further than its own size. For a size
    // of 100, a distance of 30 gives -30, 140 gives -100 and -5 gives 0.
    return distance >= 0 ? -juce::jmin (distance, size) : 0;
}
} // namespace

//======================================================================================================================
class DragAndDropContainer::DragImageComponent : public juce::Component, private juce::Timer
{
public:
    DragImageComponent (const juce::Image& im, const juce::String& desc, juce::Component* sourceComponent,
                        juce::Component* dragSource, DragAndDropContainer& ddc, juce::Point<int> offset)
      : image (im),
        source (sourceComponent),
        mouseDragSource (dragSource),
        owner (ddc),
        description (desc),
        imageOffset (offset)
    {
        // The component under the mouse can be null; the source's own mouse events then drive the
        // drag.
        if (mouseDragSource == nullptr)
            mouseDragSource = sourceComponent;

        setSize (image.isValid() ? image.getWidth() : 0, image.isValid() ? image.getHeight() : 0);

        // While a button is held, the framework keeps sending drag events to the component that
        // was pressed, so listening to that one follows the mouse everywhere. The false leaves out
        // events of its children.
        if (mouseDragSource != nullptr)
            mouseDragSource->addMouseListener (this, false);

        startTimer (200); // ends the drag once no mouse button is down or the source is gone
        // The image lies right under the mouse; clicks and hit tests have to pass through to what
        // is below it.
        setInterceptsMouseClicks (false, false);
        setAlwaysOnTop (true);
    }

    ~DragImageComponent() override
    {
        // Clearing the pointer is what lets the container start its next drag.
        if (owner.dragImageComponent == this)
            owner.dragImageComponent = nullptr;

        if (mouseDragSource != nullptr)
            mouseDragSource->removeMouseListener (this);

        // A target that was entered but got no drop still receives its exit, so it can remove any
        // highlight. The source may be gone by now, and targets must expect null for it.
        if (auto* current = getCurrentlyOver())
            if (current->isInterestedInDragSource (description, source.get()))
                current->itemDragExit (description, source.get());
    }

    void paint (juce::Graphics& g) override
    {
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

        // An opaque window must paint every pixel; white fills whatever the image leaves
        // uncovered.
        if (isOpaque())
            g.fillAll (juce::Colours::white);

        if (drawImage)
        {
            g.setOpacity (1.0f);
            g.drawImageAt (image, 0, 0);
        }

        painted = true;
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        // This component receives its own mouse events through the same method; only those coming
        // from the drag source may move the image.
        if (e.originalComponent != this)
            updateLocation (true, e.getScreenPosition(), e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (e.originalComponent == this)
            return;

        // Stops listening first, so a modal loop run by the drop cannot feed further mouse events
        // into a finished drag.
        if (mouseDragSource != nullptr)
            mouseDragSource->removeMouseListener (this);

        // The drop may run a modal loop that deletes this component: work on copies.
        const auto descriptionCopy = description;
        const auto sourceCopy = source;
        juce::Point<int> relativePos;
        juce::Component* unused = nullptr;

        const auto wasVisible = isVisible();
        // Hidden during the lookup so that the image cannot be found as the component under the
        // mouse, then restored so the animation has something to start from.
        setVisible (false);
        auto* finalTarget = findTarget (e.getScreenPosition(), relativePos, unused);
        setVisible (wasVisible);

        // Snaps back only when nobody takes the drop and the source still exists, because the snap
        // reads the source's position.
        if (wasVisible)
            dismissWithAnimation (finalTarget == nullptr && source != nullptr);

        // Only detached here, not deleted: the timer deletes the component at the first tick that
        // finds no mouse button down.
        if (auto* parent = getParentComponent())
            parent->removeChildComponent (this);

        if (finalTarget != nullptr)
        {
            // Cleared before the drop, so the destructor does not also send an exit to the target
            // that has just received it.
            currentlyOver = nullptr;
            finalTarget->itemDropped (descriptionCopy, sourceCopy.get(), relativePos.x, relativePos.y, e);
        }
        // this component may be gone now
    }

    void updateLocation (bool canDoExternalDrag, juce::Point<int> screenPos, const juce::MouseEvent& e)
    {
        // Each target callback below can end the drag and delete this component; the safe pointer
        // shows whether that happened.
        juce::Component::SafePointer<juce::Component> self (this);
        auto newPos = screenPos + imageOffset;

        // A child is placed in its parent's coordinates; a window on the desktop keeps the screen
        // position.
        if (auto* p = getParentComponent())
            newPos = p->getLocalPoint (nullptr, newPos);

        if (source != nullptr)
        {
            // A constrained axis ignores the mouse: a source at x 40 with an offset of 5 pins the
            // image at 45.
            if (owner.constrainX)
                newPos.x = source->getX() + owner.constrainXOffset;
            if (owner.constrainY)
                newPos.y = source->getY() + owner.constrainYOffset;
        }

        setTopLeftPosition (newPos);

        juce::Point<int> relativePos;
        juce::Component* newTargetComp = nullptr;
        auto* newTarget = findTarget (screenPos, relativePos, newTargetComp);

        // A target may ask for the image to be left out while the mouse is over it; with no target
        // it is drawn.
        drawImage = newTarget == nullptr || newTarget->shouldDrawDragImageWhenOver();

        // The old target's exit comes before the new target's entry, so two targets never both
        // believe they are under the mouse.
        if (newTargetComp != currentlyOver.get())
        {
            if (auto* lastTarget = getCurrentlyOver())
                if (source != nullptr && lastTarget->isInterestedInDragSource (description, source.get()))
                    lastTarget->itemDragExit (description, source.get());

            if (self == nullptr)
                return;

            // Set before the entry is announced: if that callback ends the drag, the destructor
            // finds the target here and sends the matching exit.
            currentlyOver = newTargetComp;

            if (newTarget != nullptr && newTarget->isInterestedInDragSource (description, source.get()))
                newTarget->itemDragEnter (description, source.get(), relativePos.x, relativePos.y);

            if (self == nullptr)
                return;
        }

        // Read again through the weak reference, since the target may have been deleted in its own
        // entry callback. A newly entered target gets its first move in this same call.
        if (auto* target = getCurrentlyOver())
            if (target->isInterestedInDragSource (description, source.get()))
                target->itemDragMove (description, source.get(), relativePos.x, relativePos.y, e);

        if (self == nullptr)
            return;

        // Considered only on real mouse moves, as startDragging passes false for the first
        // placement, and only away from every target and editor window.
        if (canDoExternalDrag && newTarget == nullptr && ! externalDragTested
            && ! isOverAnyWindowOfTheEditor (screenPos))
        {
            // The owner is asked once per drag, whatever it answers.
            externalDragTested = true;
            juce::StringArray files;
            auto canMoveFiles = false;

            if (owner.shouldDropFilesWhenDraggedExternally (description, source.get(), files, canMoveFiles)
                && ! files.isEmpty())
            {
                setVisible (false);

                // The button may have been released while the owner collected its files; a desktop
                // drag is started only if one is still held.
                if (isAnyMouseButtonDown())
                    owner.performExternalDragOfFiles (files, canMoveFiles);

                // The drag inside the editor ends here whether or not files were handed over. The
                // component may already have been deleted meanwhile, and nothing may touch a
                // member after this.
                if (self != nullptr)
                    delete this;
                return;
            }
        }

        // The first placement runs before the image is made visible, so this turns true only with
        // a later move.
        visibleAtLastMove = isVisible();
    }

    bool painted = false;
    bool visibleAtLastMove = false;

private:
    void timerCallback() override
    {
        // With the source gone there is nothing left to drag. The destructor removes the listener
        // and tells the current target.
        if (source == nullptr)
        {
            delete this;
        }
        else if (! isAnyMouseButtonDown())
        {
            if (mouseDragSource != nullptr)
                mouseDragSource->removeMouseListener (this);

            delete this;
        }
    }

    DragAndDropTarget* getCurrentlyOver() const noexcept
    {
        // Gives null both when nothing is under the mouse and when the target has been deleted
        // since the last move.
        return dynamic_cast<DragAndDropTarget*> (currentlyOver.get());
    }

    /** The deepest component under the point, from the frontmost desktop component back; over a magnifying view
        (nyo::MagnifyingView) the search steps into the magnified content. */
    static juce::Component* findDesktopComponentBelow (juce::Point<int> screenPos)
    {
        auto& desktop = juce::Desktop::getInstance();

        for (auto i = desktop.getNumComponents(); --i >= 0;)
        {
            auto* desktopComponent = desktop.getComponent (i);
            auto dPoint = desktopComponent->getLocalPoint (nullptr, screenPos);

            if (auto* c = desktopComponent->getComponentAt (dPoint))
            {
                auto cPoint = c->getLocalPoint (desktopComponent, dPoint);

                // A component that refuses the point does not end the search; the next window
                // further back is tried.
                if (c->hitTest (cPoint.getX(), cPoint.getY()))
                    return MagnifyingView::stepIntoMagnified (c, screenPos);
            }
        }

        return nullptr;
    }

    /** Whether a window of the editor (this image aside) covers the point. The window system's own answer would
        count the image's window, which lies under the mouse, as covering it. */
    bool isOverAnyWindowOfTheEditor (juce::Point<int> screenPos) const
    {
        auto& desktop = juce::Desktop::getInstance();

        for (auto i = desktop.getNumComponents(); --i >= 0;)
        {
            auto* c = desktop.getComponent (i);

            // Goes by window bounds, not hit tests, so a see-through part of a window still counts
            // as inside the editor.
            if (c != this && c->isVisible() && c->getScreenBounds().contains (screenPos))
                return true;
        }

        return false;
    }

    DragAndDropTarget* findTarget (juce::Point<int> screenPos, juce::Point<int>& relativePos,
                                   juce::Component*& resultComponent) const
    {
        // As a child of the container, the image looks for targets only inside that container; on
        // the desktop it searches all of the editor's windows.
        auto* hit = getParentComponent();

        if (hit == nullptr)
            hit = findDesktopComponentBelow (screenPos);
        else
            hit = MagnifyingView::stepIntoMagnified (hit->getComponentAt (hit->getLocalPoint (nullptr, screenPos)),
                                                     screenPos);

        // Walks outwards from the deepest component. A target that is not interested is passed
        // over, so a larger one around it can still take the drag.
        for (; hit != nullptr; hit = hit->getParentComponent())
        {
            if (auto* target = dynamic_cast<DragAndDropTarget*> (hit))
            {
                if (target->isInterestedInDragSource (description, source.get()))
                {
                    // The position is handed out in the target's own coordinates, whatever lies
                    // deeper under the mouse.
                    relativePos = hit->getLocalPoint (nullptr, screenPos);
                    resultComponent = hit;
                    return target;
                }
            }
        }

        resultComponent = nullptr;
        return nullptr;
    }

    void dismissWithAnimation (bool shouldSnapBack)
    {
        auto& animator = juce::Desktop::getInstance().getAnimator();

        if (shouldSnapBack)
        {
            // Moves the image's centre onto the source's centre. With the source centred at (200,
            // 100) and the image at (260, 140), the bounds shift by (-60, -40).
            auto target = source->localPointToGlobal (source->getLocalBounds().getCentre());
            auto ourCentre = localPointToGlobal (getLocalBounds().getCentre());
            // Fades to nothing in 120 ms while moving. The true animates a proxy, so this
            // component can be deleted meanwhile.
            animator.animateComponent (this, getBounds() + (target - ourCentre), 0.0f, 120, true, 1.0, 1.0);
        }
        else
        {
            animator.fadeOut (this, 120);
        }
    }

    juce::Image image;
    // Weak, because either component may be deleted while the drag goes on.
    juce::WeakReference<juce::Component> source, mouseDragSource;
    // Stays valid for the image's whole life, because the container deletes a remaining image in
    // its own destructor.
    DragAndDropContainer& owner;
    juce::WeakReference<juce::Component> currentlyOver;
    juce::String description;
    // From the mouse to the image's top-left corner, so usually zero or negative on both axes.
    juce::Point<int> imageOffset;
    bool externalDragTested = false;
    bool drawImage = true;

    JUCE_DECLARE_NON_COPYABLE (DragImageComponent)
};

//======================================================================================================================
DragAndDropContainer::DragAndDropContainer() = default;

DragAndDropContainer::~DragAndDropContainer()
{
    // Ends a drag still running. The image's destructor writes to the container's pointer, which
    // still exists at this point.
    delete dragImageComponent;
}

void DragAndDropContainer::setConstraints (bool shouldConstrainX, int xOffset, bool shouldConstrainY, int yOffset)
{
    // Read at each move, so a change made during a drag applies from the next move on.
    constrainX = shouldConstrainX;
    constrainXOffset = xOffset;
    constrainY = shouldConstrainY;
    constrainYOffset = yOffset;
}

void DragAndDropContainer::startDragging (const juce::String& description, juce::Component* source,
                                          const juce::Image& dragImage, bool allowDraggingToOtherWindows,
                                          const juce::Point<int>* imageOffsetFromMouse, bool halfTransparent)
{
    // One drag at a time: a request made during another is dropped without notice.
    if (dragImageComponent != nullptr || source == nullptr)
        return;

    auto* thisComp = dynamic_cast<juce::Component*> (this);
    auto* draggingSource = juce::Desktop::getInstance().getDraggingMouseSource (0);

    // The container must itself be a component, and a mouse button must be held; otherwise no drag
    // starts.
    if (thisComp == nullptr || draggingSource == nullptr || ! draggingSource->isDragging())
        return;

    // The point where the button went down, not the current position, so the image is held where
    // the user grabbed it.
    const auto lastMouseDown = draggingSource->getLastMouseDownPosition().roundToInt();
    juce::Image image;
    juce::Point<int> offset;

    if (dragImage.isNull())
    {
        // An empty source has nothing to draw; the image stays null and both offsets come out as
        // 0.
        if (! source->getLocalBounds().isEmpty())
            image = source->createComponentSnapshot (source->getLocalBounds(), true, 1.0f)
                        .convertedToFormat (juce::Image::ARGB);

        // Holds the snapshot at the grabbed point: pressing at (30, 10) in the source gives an
        // offset of (-30, -10).
        const auto p = source->getLocalPoint (nullptr, lastMouseDown);
        offset = { offsetInto (p.x, image.getWidth()), offsetInto (p.y, image.getHeight()) };
    }
    else
    {
        image = dragImage;

        // The caller's offset runs from the mouse to the image, so its sign is turned for
        // offsetInto: -12 stays -12, while +5 becomes 0, keeping the mouse on the image. Without
        // an offset the image is centred on the mouse.
        if (imageOffsetFromMouse != nullptr)
            offset = { offsetInto (-imageOffsetFromMouse->x, image.getWidth()),
                       offsetInto (-imageOffsetFromMouse->y, image.getHeight()) };
        else
            offset = { -(image.getWidth() / 2), -(image.getHeight() / 2) };
    }

    auto* component =
        new DragImageComponent (image, description, source, draggingSource->getComponentUnderMouse(), *this, offset);
    dragImageComponent = component;
    currentDragDescription = description;

    if (allowDraggingToOtherWindows)
    {
        if (! juce::Desktop::canUseSemiTransparentWindows())
            component->setOpaque (true);

        // The window system is told to let the mouse through as well, or the image's own window
        // would catch it.
        component->addToDesktop (juce::ComponentPeer::windowIgnoresMouseClicks
                                 | juce::ComponentPeer::windowIsTemporary);
    }
    else
    {
        thisComp->addChildComponent (component);
    }

    if (halfTransparent)
        component->setAlpha (0.5f);

    // updateLocation and the target callbacks expect a mouse event, so one is built from the press
    // that began the drag.
    const juce::MouseEvent e (*draggingSource, lastMouseDown.toFloat(), juce::ModifierKeys::currentModifiers,
                              juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                              juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                              juce::MouseInputSource::defaultTiltY, component, nullptr, juce::Time(),
                              lastMouseDown.toFloat(), juce::Time(), 0, true);

    juce::Component::SafePointer<juce::Component> safe (component);
    // Placed while still invisible, so the image does not flash up at a wrong position first.
    component->updateLocation (false, lastMouseDown, e);

    // A target entered by this first placement may already have ended the drag.
    if (safe != nullptr)
    {
        component->setVisible (true);
        component->repaint();
    }
}

bool DragAndDropContainer::isDragAndDropActive() const
{
    return dragImageComponent != nullptr;
}

bool DragAndDropContainer::isVisibleAndPainted() const
{
    return dragImageComponent != nullptr && dragImageComponent->visibleAtLastMove && dragImageComponent->painted;
}

juce::Component* DragAndDropContainer::getDragImageComponent() const noexcept
{
    return dragImageComponent;
}

DragAndDropContainer* DragAndDropContainer::findParentDragContainerFor (juce::Component* c)
{
    // The search starts at the parent, so a container passed in here does not find itself.
    return c != nullptr ? c->findParentComponentOfClass<DragAndDropContainer>() : nullptr;
}

bool DragAndDropContainer::shouldDropFilesWhenDraggedExternally (const juce::String&, juce::Component*,
                                                                 juce::StringArray&, bool&)
{
    // By default a drag stays inside the editor; an override fills in the files and returns true.
    return false;
}

void DragAndDropContainer::performExternalDragOfFiles (const juce::StringArray& files, bool canMoveFiles)
{
    ExternalFileDrag::handToDesktop (files, canMoveFiles, dynamic_cast<juce::Component*> (this));
}
} // namespace nyo
