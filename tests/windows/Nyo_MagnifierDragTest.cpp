// Drags over magnified content, driven by the real mouse source from a window of their own: our own container's drags
// and the framework's container's drags must reach the content's targets at design coordinates, entering and leaving
// them as the pointer moves between them, and drop there, while the magnifier's holder lies at the back of the desktop.

#include "framework/DragAndDropContainer.h"
#include "framework/DualDragAndDropTarget.h"
#include "support/MessageLoop.h"
#include "support/PeerMouse.h"
#include "windows/Nyo_MagnifierComponent.h"
#include "windows/Nyo_PeerHolderComp.h"

#include <gtest/gtest.h>

namespace
{
/** A target of both kinds of drag and of files from other programs; writes what it hears into a shared log,
    positions in its own coordinates. */
struct LoggingTarget : juce::Component, nyo::DualDragAndDropTarget, juce::FileDragAndDropTarget
{
    LoggingTarget (const juce::String& targetName, juce::StringArray& sharedLog)
      : juce::Component (targetName),
        log (sharedLog)
    {
    }

    bool isInterestedInDrag (const juce::String& description, juce::Component*) override
    {
        return description == "thing";
    }
    void dragEntered (const juce::String&, juce::Component*, int x, int y) override
    {
        log.add (getName() + " enter " + juce::String (x) + "," + juce::String (y));
    }
    void dragMoved (const juce::String&, juce::Component*, int x, int y, const juce::MouseEvent&) override
    {
        log.add (getName() + " move " + juce::String (x) + "," + juce::String (y));
    }
    void dragExited (const juce::String&, juce::Component*) override { log.add (getName() + " exit"); }
    void dragDropped (const juce::String& description, juce::Component*, int x, int y, const juce::MouseEvent&) override
    {
        log.add (getName() + " dropped " + description + " at " + juce::String (x) + "," + juce::String (y));
    }

    bool isInterestedInFileDrag (const juce::StringArray& files) override { return files[0].endsWith (".syx"); }
    void fileDragEnter (const juce::StringArray&, int x, int y) override
    {
        log.add (getName() + " files enter " + juce::String (x) + "," + juce::String (y));
    }
    void fileDragMove (const juce::StringArray&, int x, int y) override
    {
        log.add (getName() + " files move " + juce::String (x) + "," + juce::String (y));
    }
    void fileDragExit (const juce::StringArray&) override { log.add (getName() + " files exit"); }
    void filesDropped (const juce::StringArray& files, int x, int y) override
    {
        log.add (getName() + " dropped " + files[0] + " at " + juce::String (x) + "," + juce::String (y));
    }

    juce::StringArray& log;
};

/** Design-size content, 400 x 300: target A at (40, 40, 100, 80), target B at (200, 100, 120, 100). */
struct Content : juce::Component
{
    explicit Content (juce::StringArray& log)
      : a ("A", log),
        b ("B", log)
    {
        setSize (400, 300);
        a.setBounds (40, 40, 100, 80);
        b.setBounds (200, 100, 120, 100);
        addAndMakeVisible (a);
        addAndMakeVisible (b);
    }
    LoggingTarget a, b;
};

/** A window at (20, 20) showing the content through a magnifier at the given scale. */
struct MagnifiedWindow : juce::Component
{
    MagnifiedWindow (juce::StringArray& log, double scale)
      : content (new Content (log)),
        magnifier (content, this, true)
    {
        magnifier.setScaleFactor (scale);
        addAndMakeVisible (magnifier);
        setBounds (20, 20, magnifier.getWidth(), magnifier.getHeight());
        addToDesktop (0);
        setVisible (true);
    }
    ~MagnifiedWindow() override { removeFromDesktop(); }

    /** The screen point of a design point of the content. */
    juce::Point<int> screenOf (juce::Point<int> design) const
    {
        const auto scale = magnifier.getScaleFactor();
        return magnifier.localPointToGlobal (
            juce::Point<int> (juce::roundToInt (design.x * scale), juce::roundToInt (design.y * scale)));
    }

    Content* content;
    Nyo_MagnifierComponent magnifier;
};

/** A window at (1200, 700) with a source that starts a drag, across windows, on its first drag event. */
template <typename Container>
struct SourceWindow : juce::Component, Container
{
    struct Source : juce::Component
    {
        void mouseDrag (const juce::MouseEvent&) override
        {
            if constexpr (std::is_same_v<Container, nyo::DragAndDropContainer>)
            {
                if (auto* container = nyo::DragAndDropContainer::findParentDragContainerFor (this))
                    container->startDragging ("thing", this, {}, true);
            }
            else
            {
                if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
                    container->startDragging ("thing", this, juce::ScaledImage(), true);
            }
        }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::red); }
    };

    SourceWindow()
    {
        setBounds (1200, 700, 200, 200);
        source.setBounds (10, 10, 40, 30);
        addAndMakeVisible (source);
        addToDesktop (0);
        setVisible (true);
    }
    ~SourceWindow() override { removeFromDesktop(); }

    Source source;
};

/** Drags from the source over A, over B, out of the magnified window and back onto B, and drops there. */
template <typename Container>
juce::StringArray dragAcross (double scale)
{
    juce::StringArray log;
    MagnifiedWindow magnified (log, scale);
    SourceWindow<Container> sourceWindow;
    [&]
    {
        ASSERT_NE (magnified.magnifier.getMagnifyingPeer(), nullptr);
        PeerMouse mouse (sourceWindow);
        mouse.down (sourceWindow.source, { 20, 15 });
        mouse.drag (sourceWindow.source, { 30, 25 });
        ASSERT_TRUE (sourceWindow.isDragAndDropActive()) << "the drag started";
        mouse.dragToScreen (magnified.screenOf ({ 60, 50 }));   // A's (20, 10)
        mouse.dragToScreen (magnified.screenOf ({ 80, 70 }));   // A's (40, 30)
        mouse.dragToScreen (magnified.screenOf ({ 180, 60 }));  // between the targets
        mouse.dragToScreen (magnified.screenOf ({ 240, 120 })); // B's (40, 20)
        mouse.dragToScreen ({ 1000, 900 });                     // outside every window
        mouse.dragToScreen (magnified.screenOf ({ 300, 180 })); // B's (100, 80)
        mouse.upAtScreen (magnified.screenOf ({ 300, 180 }));
    }();
    EXPECT_TRUE (MessageLoop::runUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    return log;
}
} // namespace

TEST (MagnifiedDrag, OurOwnDragReachesTheContentsTargetsAtDesignCoordinates)
{
    for (const auto scale : { 2.0, 0.5 })
    {
        SCOPED_TRACE (scale);
        const auto log = dragAcross<nyo::DragAndDropContainer> (scale);
        EXPECT_EQ (log.joinIntoString (" | "),
                   "A enter 20,10 | A move 20,10 | A move 40,30 | A exit | B enter 40,20 | B move 40,20 | B exit | "
                   "B enter 100,80 | B move 100,80 | B dropped thing at 100,80");
    }
}

TEST (MagnifiedDrag, TheFrameworksDragReachesTheContentsTargetsAtDesignCoordinates)
{
    for (const auto scale : { 2.0, 0.5 })
    {
        SCOPED_TRACE (scale);
        const auto log = dragAcross<juce::DragAndDropContainer> (scale);
        EXPECT_EQ (log.joinIntoString (" | "),
                   "A enter 20,10 | A move 20,10 | A move 40,30 | A exit | B enter 40,20 | B move 40,20 | B exit | "
                   "B enter 100,80 | B move 100,80 | B dropped thing at 100,80");
    }
}

TEST (MagnifiedDrag, FilesFromOtherProgramsReachTheContentsFileTargetsAtDesignCoordinates)
{
    // The system hands a file drag to the window under the pointer, whose peer finds the magnifier there.
    for (const auto scale : { 2.0, 0.5 })
    {
        SCOPED_TRACE (scale);
        juce::StringArray log;
        MagnifiedWindow magnified (log, scale);
        auto* peer = magnified.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = [&] (juce::Point<int> design)
        {
            juce::ComponentPeer::DragInfo info;
            info.files = { "/tmp/bank.syx" };
            info.position = magnified.getLocalPoint (nullptr, magnified.screenOf (design));
            return info;
        };
        peer->handleDragMove (at ({ 60, 50 }));   // A's (20, 10)
        peer->handleDragMove (at ({ 80, 70 }));   // A's (40, 30)
        peer->handleDragMove (at ({ 180, 60 }));  // between the targets
        peer->handleDragMove (at ({ 240, 120 })); // B's (40, 20)
        peer->handleDragExit (at ({ 240, 120 })); // out of the window
        peer->handleDragMove (at ({ 300, 180 })); // B's (100, 80)
        peer->handleDragDrop (at ({ 300, 180 }));
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return log.joinIntoString (" ").contains ("dropped"); }));
        EXPECT_EQ (log.joinIntoString (" | "),
                   "A files enter 20,10 | A files move 20,10 | A files move 40,30 | A files exit | "
                   "B files enter 40,20 | B files move 40,20 | B files exit | B files enter 100,80 | "
                   "B files move 100,80 | B files move 100,80 | B dropped /tmp/bank.syx at 100,80");
    }
}
