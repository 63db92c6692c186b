#include "MDIPanelWindow.h"
#include "MDIPanelDragTarget.h"

#include "AssetManager/views/AssetManagerWindow.h"
#include "MDIDnDTarget.h"
#include "MDIPanel.h"

MDIPanelWindow::MDIPanelWindow (juce::Colour backgroundColour)
  : juce::DocumentWindow ({}, backgroundColour, panelButtons, false)
{
}

MDIPanelWindow::~MDIPanelWindow()
{
    getProperties().clear();
    stopTimer (dockTimerId);
}

void MDIPanelWindow::addWindowToPanel (MDIPanel* panel, int position)
{
    if (panel == nullptr)
        return;
    stopDocking();
    panel->addWindowToPanel (this, position);
}

void MDIPanelWindow::resetSize (bool) {}

MDIPanel* MDIPanelWindow::findPanelAt (int screenX, int screenY)
{
    auto& desktop = juce::Desktop::getInstance();
    const juce::Point<int> screenPoint (screenX, screenY);
    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        auto* component = desktop.getComponent (i);
        if (component == this || component == nullptr || ! component->isVisible())
            continue;
        if (! component->getLocalBounds().contains (component->getLocalPoint (nullptr, screenPoint)))
            continue;
        if (auto* assetWindow = dynamic_cast<AssetManagerWindow*> (component))
            return assetWindow->getMDIPanel();
    }
    return ownerPanel.getComponent();
}

void MDIPanelWindow::floatOnDesktop (juce::Point<int> topLeft, bool withAllButtons)
{
    // A free window owns what it shows, so closing it deletes that too; docking takes the content out again.
    if (! isMainWindow())
        if (auto* content = getContentComponent())
            setContentOwned (content, false);

    addToDesktop (getDesktopWindowStyleFlags(), nullptr);
    if (withAllButtons)
        setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);
    toFront (true);
    setTopLeftPosition (topLeft);
    setResizable (true, false);
    setVisible (true);
}

void MDIPanelWindow::setStandingAside (bool aside, bool moveOutOfSight)
{
    if (standingAside == aside)
        return;
    standingAside = aside;

    // Unmapped, the window would lose the pointer it holds for the drag, and with it the drop. So it stays on
    // screen, moved far out of sight with everything that sits over it (such as a magnifier's holder), drawn
    // transparent, and passed over by the drag's search for a target.
    if (aside && moveOutOfSight && isOnDesktop())
    {
        placeBeforeStandingAside = getPosition();
        setTopLeftPosition (outOfSight);
        movedAside = true;
    }
    else if (! aside && movedAside)
    {
        movedAside = false;
        if (isOnDesktop())
            setTopLeftPosition (placeBeforeStandingAside);
    }
    setAlpha (aside ? 0.0f : 1.0f);
}

juce::Point<int> MDIPanelWindow::screenPositionOf (const juce::MouseEvent& e) const
{
    // The system gives a mouse event's position relative to the window. A move or release that it queued before it
    // saw the window go out of sight is relative to the window's place before, and so lands far off every screen;
    // where the mouse really was lies as far from that place as the window went.
    auto screen = e.getScreenPosition();
    if (movedAside && ! juce::Desktop::getInstance().getDisplays().getRectangleList (false).containsPoint (screen))
        screen += placeBeforeStandingAside - outOfSight;
    return screen;
}

MDIDnDTarget* MDIPanelWindow::findDropTargetAt (juce::Point<int> screen, juce::Component*& targetComponent)
{
    auto* panel = findPanelAt (screen.x, screen.y);
    auto* target = panel != nullptr ? targetAtPanelPoint (*panel, panel->getLocalPoint (nullptr, screen)) : nullptr;
    targetComponent = dynamic_cast<juce::Component*> (target);
    return targetComponent != nullptr ? target : nullptr;
}

MDIDnDTarget* MDIPanelWindow::targetAtPanelPoint (MDIPanel& panel, juce::Point<int> point)
{
    const juce::DragAndDropTarget::SourceDetails details (getName(), this, {});
    const auto takes = [&details] (MDIDnDTarget* target)
    { return target != nullptr && target->isInterestedInDragSource (details); };

    auto* hit = panel.getComponentAt (point);
    if (hit == nullptr)
        return nullptr;
    for (auto* c = hit; c != nullptr; c = c == &panel ? nullptr : c->getParentComponent())
        if (auto* target = dynamic_cast<MDIDnDTarget*> (c); takes (target))
            return target;
    // The panel's own target lies behind its documents: over a document that takes no window, the panel takes it.
    // The framework's drop never finds a target hidden so; the window is then dropped by its own release.
    auto* behind = panel.getDragTarget();
    return takes (behind) ? behind : nullptr;
}

bool MDIPanelWindow::hitTest (int x, int y)
{
    // Near a panel's target, the drag's search for a target must find the target under this window at once, at
    // this very move, not only once the timer has put the window aside: on a busy machine the release may come
    // first.
    const auto dockingDrag = overPanel && isDragAndDropActive() && findParentComponentOfClass<MDIPanel>() == nullptr;
    return ! standingAside && ! dockingDrag && juce::DocumentWindow::hitTest (x, y);
}

void MDIPanelWindow::stopDocking()
{
    stopTimer (dockTimerId);
    overActiveTarget = false;
    overPanel = false;
    setStandingAside (false);
}

void MDIPanelWindow::dragOperationStarted (const juce::DragAndDropTarget::SourceDetails&)
{
    // The container has just put the drag's image on the desktop: it is the newest desktop component.
    auto& desktop = juce::Desktop::getInstance();
    dragImage = desktop.getNumComponents() > 0 ? desktop.getComponent (desktop.getNumComponents() - 1) : nullptr;
    if (dragImage.getComponent() == this)
        dragImage = nullptr;
    imageShownBefore = false;
}

void MDIPanelWindow::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&)
{
    dragImage = nullptr;
    imageShownBefore = false;
    stopDocking();
}

void MDIPanelWindow::mouseDown (const juce::MouseEvent& e)
{
    juce::DocumentWindow::mouseDown (e);
}

void MDIPanelWindow::leaveFloatingPanel (MDIPanel& panel)
{
    ownerPanel = &panel;
    auto* content = getContentComponent();

    // A wrapped main window leaves as itself: the panel puts it on the desktop and deletes this wrapper.
    if (auto* main = dynamic_cast<MDIPanelWindow*> (content); main != nullptr && main->isMainWindow())
    {
        panel.closeDocument (main, true);
        return;
    }

    floatOnDesktop (getScreenPosition(), true);

    // The document leaves the panel's list as in every other undock, so nothing there points at it once this
    // free window closes.
    if (content != nullptr)
    {
        content->getProperties().set (MDIPanel::deleteKey, false);
        panel.closeDocument (content, true);
    }
}

void MDIPanelWindow::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* panel = findParentComponentOfClass<MDIPanel>())
    {
        const auto mode = panel->getLayoutMode();
        if (mode == MDIPanel::docked)
        {
            if (! isDragAndDropActive())
                startDragging (getName(), this, juce::ScaledImage(), true);
        }
        else if (mode == MDIPanel::tabbed)
        {
            stopDocking();
            juce::DocumentWindow::mouseDrag (e);
        }
        else if (panel->getLocalBounds().contains (e.getEventRelativeTo (panel).getPosition()))
        {
            juce::DocumentWindow::mouseDrag (e);
        }
        else
        {
            leaveFloatingPanel (*panel);
        }
        return;
    }

    const auto screen = screenPositionOf (e);
    auto* panel = findPanelAt (screen.x, screen.y);
    MDIDnDTarget* exactTarget = nullptr;
    bool nearTarget = false;
    if (panel != nullptr)
    {
        const auto p = panel->getLocalPoint (nullptr, screen);
        const juce::Point<int> probes[] = { { p.x - probeReach, p.y - probeReach },
                                            { p.x + probeReach, p.y + probeReach },
                                            { p.x + probeReach, p.y - probeReach },
                                            { p.x - probeReach, p.y + probeReach },
                                            p };
        for (const auto& probe : probes)
        {
            auto* target = targetAtPanelPoint (*panel, probe);
            nearTarget = nearTarget || target != nullptr;
            if (probe == p)
                exactTarget = target;
        }
    }

    if (! nearTarget)
    {
        stopDocking();
        setVisible (true);
        if (auto* image = dragImage.getComponent())
            image->setVisible (false);
        juce::DocumentWindow::mouseDrag (e);
        return;
    }

    overActiveTarget = exactTarget != nullptr && exactTarget->isTargetActive();
    overPanel = true;
    ownerPanel = panel;
    if (! isDragAndDropActive() || ! standingAside)
    {
        setVisible (true);
        startDragging (getName(), this, juce::ScaledImage(), true);
    }
    startTimer (dockTimerId, dockTimerIntervalMs);
}

void MDIPanelWindow::timerCallback (int timerId)
{
    if (timerId != dockTimerId)
        return;

    auto* image = dragImage.getComponent();
    if (overPanel)
    {
        if (image != nullptr && ! standingAside && isDragAndDropActive() && image->isVisible() && imageShownBefore)
        {
            image->toFront (false);
            setStandingAside (true);
            image->setVisible (true);
        }
        else if (image != nullptr && isDragAndDropActive() && ! image->isVisible())
        {
            image->setVisible (true);
        }
        imageShownBefore = image != nullptr && image->isVisible();
        return;
    }

    setStandingAside (false);
    if (! isVisible())
        setVisible (true);
    if (image != nullptr && image->isVisible())
        image->setVisible (false);
}

void MDIPanelWindow::undockFromColumns (MDIPanel& panel, const juce::MouseEvent& e)
{
    stopDocking();
    ownerPanel = &panel;
    const auto topLeft = e.getScreenPosition() - e.getMouseDownPosition();
    auto* content = getContentComponent();

    if (auto* main = dynamic_cast<MDIPanelWindow*> (content); main != nullptr && main->isMainWindow())
    {
        main->addToDesktop (main->getDesktopWindowStyleFlags(), nullptr);
        main->toFront (true);
        main->getProperties().set (MDIPanel::deleteKey, false);
        main->setTopLeftPosition (topLeft);
        main->setResizable (true, false);
        main->ownerPanel = &panel;
        main->resetSize (true);
        panel.closeDocument (main, true); // deletes this wrapper
        return;
    }

    floatOnDesktop (getScreenPosition(), true);
    if (content != nullptr)
    {
        content->getProperties().set (MDIPanel::deleteKey, false);
        panel.closeDocument (content, true);
    }
    setTopLeftPosition (topLeft);
    setResizable (true, false);
}

void MDIPanelWindow::mouseUp (const juce::MouseEvent& e)
{
    if (auto* panel = findParentComponentOfClass<MDIPanel>())
    {
        if (panel->getLayoutMode() == MDIPanel::docked)
        {
            if (! panel->getLocalBounds().contains (e.getEventRelativeTo (panel).getPosition()))
            {
                undockFromColumns (*panel, e);
                return;
            }
            if (overPanel || overActiveTarget)
                stopDocking();
        }
    }
    else if (overPanel && isDragAndDropActive())
    {
        // The target's highlight follows the drag's handling of each move, which a move queued before the window
        // went out of sight misleads: ask again which target takes the window at the release point itself.
        const auto screen = screenPositionOf (e);
        juce::Component* targetComponent = nullptr;
        auto* target = findDropTargetAt (screen, targetComponent);
        overActiveTarget = target != nullptr;
        auto* under = findPanelAt (screen.x, screen.y);
        const auto hiddenTarget = target != nullptr && under != nullptr && targetComponent == under->getDragTarget()
                                  && under->getComponentAt (under->getLocalPoint (nullptr, screen)) != targetComponent;
        if (target != nullptr && (screen != e.getScreenPosition() || hiddenTarget))
        {
            // A release queued before the window went out of sight: the framework's drop would look for its target
            // where the stale position lands, far off every screen, and drop nothing. The window is dropped here.
            stopTimer (dockTimerId);
            overPanel = false;
            target->itemDropped ({ getName(), this, targetComponent->getLocalPoint (nullptr, screen) });
            return; // the drop may have deleted this window
        }
    }

    if (findParentComponentOfClass<MDIPanel>() == nullptr && overActiveTarget && isDragAndDropActive())
    {
        // Released over a target that takes the window: the drop, which follows this call, docks it. The drop reads
        // the release point from this window's place as it is then, so the window only stops being hit here; it
        // does not move.
        stopTimer (dockTimerId);
        overPanel = false;
        setStandingAside (true, false);
        return;
    }

    if (getDragImage() != nullptr && isDragAndDropActive() && overActiveTarget)
        return;

    stopDocking();
    setVisible (true);
    juce::DocumentWindow::mouseUp (e);
}

void MDIPanelWindow::broughtToFront()
{
    juce::DocumentWindow::broughtToFront();
    if (auto* panel = findParentComponentOfClass<MDIPanel>();
        panel != nullptr && panel->getLayoutMode() != MDIPanel::docked)
        panel->updateOrder();
}

void MDIPanelWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    if (auto* panel = findParentComponentOfClass<MDIPanel>();
        panel != nullptr && panel->getLayoutMode() != MDIPanel::docked)
        panel->updateOrder();
}

void MDIPanelWindow::closeButtonPressed()
{
    if (auto* panel = findParentComponentOfClass<MDIPanel>())
    {
        panel->closeDocument (getContentComponent(), true); // deletes this window
        return;
    }

    setVisible (false);
    removeFromDesktop();
    delete this;
}

void MDIPanelWindow::maximiseButtonPressed()
{
    if (auto* panel = findParentComponentOfClass<MDIPanel>())
        panel->setLayoutMode (MDIPanel::tabbed);
    else
        juce::DocumentWindow::maximiseButtonPressed();
}
