#pragma once

// A document window that lives either inside a docking panel, wrapping one document in the floating and column
// layouts, or free on the desktop. It carries the docking gestures: inside a floating panel it moves within the
// panel and leaves it past the edge; in the column layout it is dragged as an image onto a column boundary or
// released outside to undock; a free window dragged near a drop target of an asset manager window's panel turns into
// its drag image and docks where it is dropped. The editor's main window derives from it. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class MDIDnDTarget;
class MDIPanel;

class MDIPanelWindow : public juce::DocumentWindow, public juce::DragAndDropContainer, public juce::MultiTimer
{
public:
    explicit MDIPanelWindow (juce::Colour backgroundColour);
    ~MDIPanelWindow() override;

    static constexpr int dockTimerId = 0;
    static constexpr int dockTimerIntervalMs = 10;
    static constexpr int probeReach = 6;
    static constexpr int panelButtons = juce::DocumentWindow::maximiseButton | juce::DocumentWindow::closeButton;

    /** With a panel, asks it to dock this window at that position (-1 the end); with null does nothing. */
    void addWindowToPanel (MDIPanel* panel, int position);

    /** The panel of the topmost asset manager window (other than this one) under the screen point, else ownerPanel. */
    MDIPanel* findPanelAt (int screenX, int screenY);

    /** The editor's main window is docked whole and never deleted by a panel. */
    virtual bool isMainWindow() const noexcept { return false; }

    /** Sizes the window to its content's design size (the zoom kept when asked) and undocks it when docked. The
        main window implements it; other windows keep their size. */
    virtual void resetSize (bool keepZoom);

    /** Back on the desktop after its panel's window closed: a window that remembers where it stood on its own goes
        back there. This one stays where it is. */
    virtual void returnToOwnPlace() {}

    /** Puts this window on the desktop as a free top-level window at that position, resizable by its border, in
        front with the focus; withAllButtons gives it minimise, maximise and close. */
    void floatOnDesktop (juce::Point<int> topLeft, bool withAllButtons);

    /** The panel this window belongs to, was undocked from or was last dragged over (not owned). */
    juce::Component::SafePointer<MDIPanel> ownerPanel;
    bool overActiveTarget = false;
    bool overPanel = false;

    /** True while the window stands aside for its drag image: drawn transparent and passed over by the mouse, but
        still on screen so that the pointer stays with it until the drop. */
    bool isStandingAside() const noexcept { return standingAside; }

    /** Ends any docking gesture: the timer stops, both flags clear and the window is shown as itself again. */
    void stopDocking();

    /** The image of the drag this window started, while it runs. */
    juce::Component* getDragImage() const noexcept { return dragImage.getComponent(); }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void broughtToFront() override;
    void activeWindowStatusChanged() override;
    void closeButtonPressed() override;
    void maximiseButtonPressed() override;
    void timerCallback (int timerId) override;
    bool hitTest (int x, int y) override;

protected:
    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails&) override;
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) override;

private:
    void setStandingAside (bool aside, bool moveOutOfSight = true);
    /** Where the mouse of e was on the screen, also for an event queued before the window went out of sight. */
    juce::Point<int> screenPositionOf (const juce::MouseEvent& e) const;
    /** The drop target of the panel under the screen point that takes this window, with its component; else null. */
    MDIDnDTarget* findDropTargetAt (juce::Point<int> screen, juce::Component*& targetComponent);
    /** The target that takes this window dropped at point (the panel's coordinates): the component there or one that
        holds it, else the panel's own target behind a document; null outside the panel or when none takes it. */
    MDIDnDTarget* targetAtPanelPoint (MDIPanel& panel, juce::Point<int> point);
    void undockFromColumns (MDIPanel& panel, const juce::MouseEvent& e);
    void leaveFloatingPanel (MDIPanel& panel);

    static constexpr juce::Point<int> outOfSight { -20000, -20000 };

    bool standingAside = false;
    bool movedAside = false; // out of sight, not only passed over
    juce::Point<int> placeBeforeStandingAside;
    bool imageShownBefore = false; // the drag image was on screen at an earlier tick, so it has been painted
    juce::Component::SafePointer<juce::Component> dragImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MDIPanelWindow)
};
