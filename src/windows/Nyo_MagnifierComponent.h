#pragma once

// The zoom magnifier: shows a component laid out at its design size scaled by any factor from 0.125 to 1000.
// At scale 1 the content is an ordinary child. At any other scale the content sits in a holder that is put on the
// desktop with an invisible peer (Nyo_MagnifyingPeer): the framework paints and dispatches events to the content as
// if it had a window of its own at design size, while this component paints the holder into an image, draws it
// scaled and hands its own mouse events to the invisible peer at design coordinates.
//
// The holder is kept at the back of the desktop's order. The framework's X11 windows, asked whether a point is theirs,
// look at every desktop component in front of them as if it had a native window; the holder's peer has none, so in
// front of a window it would be read as one (past the end of the peer object). At the back no window ever looks at it.
// Searches for what lies under a point find this component instead and step into the holder: our own drags through
// nyo::MagnifyingView, the framework's drags through this component's drop target, which hands each drag on to the
// content's target under the pointer. Files dragged from other programs reach the real window, which finds this
// component too: its file drop target hands them on the same way. Message thread only.

#include "framework/MagnifyingView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class Nyo_PeerHolderComp;
class Nyo_MagnifyingPeer;

/** Shows its content scaled; see the file comment. */
class Nyo_MagnifierComponent : public juce::Component,
                               public nyo::MagnifyingView,
                               public juce::DragAndDropTarget,
                               public juce::FileDragAndDropTarget
{
public:
    /** Shows content at scale 1. topLevelWindow serves the content's keys; the content is deleted with this
        component when deleteContent is set. */
    Nyo_MagnifierComponent (juce::Component* content, juce::Component* topLevelWindow, bool deleteContent);
    ~Nyo_MagnifierComponent() override;

    /** Sets the scale, clamped to 0.125 .. 1000; moves the content into the desktop holder or back. */
    void setScaleFactor (double newScale);
    double getScaleFactor() const noexcept { return scale; }

    juce::Component* getContentComponent() const noexcept { return content; }
    juce::Component* getTopLevelWindow() const noexcept { return topLevelWindow; }
    Nyo_PeerHolderComp* getHolder() const noexcept { return holder.get(); }

    /** The holder's invisible peer while the scale is not 1, else null. */
    juce::ComponentPeer* getMagnifyingPeer() const noexcept { return peer; }

    /** Puts the holder on the desktop again, at the back of the desktop's order, re-reading its peer, and lets the
        content take the keyboard focus. */
    void putHolderOnDesktopAgain();

    /** The holder while it carries the content on the desktop (the scale is not 1), else null. */
    juce::Component* getMagnifiedSurface() const noexcept override;

    /** A drag of the framework's container over the magnified picture is handed on to the content's drop target under
        the pointer, with the position in that target's coordinates; moving between the content's targets exits one
        and enters the next. The magnifier takes every drag that some target of the content takes. At scale 1 the
        content's targets are reached directly and this takes no drag. */
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override;

    /** Files dragged from other programs onto the magnified picture reach the magnifier's real window, which finds
        this component: they are handed on to the content's file target under the pointer, as the window hands them
        to its own targets (the target is looked for again only when the pointer comes over another component). */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void childBoundsChanged (juce::Component* child) override;

    static constexpr double minimumScale = 0.125, maximumScale = 1000.0;

private:
    void forwardMouse (const juce::MouseEvent& e, juce::ModifierKeys mods);
    static bool hasForwardingSource();
    static void sendToPeer (const std::function<void()>& send);
    juce::Point<float> toContent (juce::Point<float> magnifierPoint) const noexcept;
    void addHolderToDesktop();
    /** The content's drop target under the magnifier's point that takes the drag, with the details at its own
        coordinates and its component; null where none does. */
    juce::DragAndDropTarget* innerTargetAt (juce::Point<int> point, const SourceDetails& details,
                                            SourceDetails& innerDetails, juce::Component*& targetComponent);
    /** Follows the drag to the content's target under its position: exits the last one, enters the new one; with
        move, tells the target the drag moved. */
    void followDrag (const SourceDetails& details, bool move);
    void exitInnerTarget (const SourceDetails& details);
    /** The content's file target for the files under the magnifier's point, found again only when the component
        under the pointer changed; the target is told of entering and leaving. Null where none takes them. */
    juce::FileDragAndDropTarget* followFiles (const juce::StringArray& files, juce::Point<int> point,
                                              juce::Point<int>& targetPoint);
    void exitInnerFileTarget (const juce::StringArray& files);

    juce::Component* content;
    juce::Component* topLevelWindow;
    std::unique_ptr<Nyo_PeerHolderComp> holder;
    double scale = 0.0;
    juce::ComponentPeer* peer = nullptr;
    bool deleteContent;
    juce::Graphics::ResamplingQuality resamplingQuality = juce::Graphics::highResamplingQuality;
    juce::Component::SafePointer<juce::Component> innerDragTarget; // the content's target a framework drag is over
    juce::Component::SafePointer<juce::Component> innerFileTarget, componentUnderFiles; // the same for file drags

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Nyo_MagnifierComponent)
};
