// Drags of the editor's own container driven by the real mouse source through a window: image placement, axis locks,
// transparency, which targets hear what and in which order, the drop, the image's way back, and the hand-over to
// the system's file drag.

#include "framework/DragAndDropContainer.h"
#include "support/MessageLoop.h"
#include "support/PeerMouse.h"

#include <gtest/gtest.h>

namespace
{
/** Starts a drag of itself on the first drag event, with the arguments the test sets. */
struct DragSource : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::red); }

    void mouseDrag (const juce::MouseEvent&) override
    {
        if (auto* container = nyo::DragAndDropContainer::findParentDragContainerFor (this))
            container->startDragging (description, this, image, toOtherWindows, offset ? &*offset : nullptr,
                                      halfTransparent);
    }

    juce::String description = "thing";
    juce::Image image;
    bool toOtherWindows = false, halfTransparent = false;
    std::optional<juce::Point<int>> offset;
};

/** Writes every notification into a shared log. */
struct LoggingTarget : juce::Component, nyo::DragAndDropTarget
{
    LoggingTarget (const juce::String& targetName, juce::StringArray& sharedLog)
      : juce::Component (targetName),
        log (sharedLog)
    {
    }

    bool isInterestedInDragSource (const juce::String& description, juce::Component*) override
    {
        return interested && description == "thing";
    }
    void itemDragEnter (const juce::String&, juce::Component*, int x, int y) override
    {
        log.add (getName() + " enter " + juce::String (x) + "," + juce::String (y));
    }
    void itemDragMove (const juce::String&, juce::Component*, int, int, const juce::MouseEvent& e) override
    {
        lastMoveMods = e.mods;
        if (! log.isEmpty() && log[log.size() - 1] == getName() + " move")
            return;
        log.add (getName() + " move");
    }
    void itemDragExit (const juce::String&, juce::Component*) override { log.add (getName() + " exit"); }
    void itemDropped (const juce::String& description, juce::Component* source, int x, int y,
                      const juce::MouseEvent& e) override
    {
        log.add (getName() + " dropped " + description + " at " + juce::String (x) + "," + juce::String (y));
        droppedSource = source;
        dropScreenPosition = e.getScreenPosition();
    }

    juce::StringArray& log;
    bool interested = true;
    juce::Component* droppedSource = nullptr;
    juce::Point<int> dropScreenPosition;
    juce::ModifierKeys lastMoveMods;
};

/** A window that is the container: source at (10, 10, 40, 30), targets A (200, 10, 100, 100) and B (200, 150, 100,
    100) with a plain child inside B. */
struct Window : juce::Component, nyo::DragAndDropContainer
{
    Window()
    {
        setBounds (50, 50, 400, 300);
        source.setBounds (10, 10, 40, 30);
        a.setBounds (200, 10, 100, 100);
        b.setBounds (200, 150, 100, 100);
        childOfB.setBounds (20, 20, 30, 30);
        for (auto* c : std::initializer_list<juce::Component*> { &source, &a, &b })
            addAndMakeVisible (c);
        b.addAndMakeVisible (childOfB);
        addToDesktop (0);
        setVisible (true);
    }

    ~Window() override { removeFromDesktop(); }

    bool shouldDropFilesWhenDraggedExternally (const juce::String&, juce::Component*, juce::StringArray& files,
                                               bool& canMove) override
    {
        ++externalQuestions;
        files = externalFiles;
        canMove = true;
        return ! externalFiles.isEmpty();
    }

    void performExternalDragOfFiles (const juce::StringArray& files, bool canMove) override
    {
        handedFiles = files;
        handedCanMove = canMove;
    }

    juce::StringArray log;
    DragSource source;
    LoggingTarget a { "A", log }, b { "B", log };
    juce::Component childOfB;
    juce::StringArray externalFiles, handedFiles;
    bool handedCanMove = false;
    int externalQuestions = 0;
};

/** Keeps the centres a component is moved to until it is deleted. */
struct StandInWatch : juce::ComponentListener
{
    explicit StandInWatch (juce::Component& c)
      : component (&c)
    {
        c.addComponentListener (this);
    }
    ~StandInWatch() override
    {
        if (component != nullptr)
            component->removeComponentListener (this);
    }
    void componentMovedOrResized (juce::Component& c, bool, bool) override
    {
        centres.push_back (c.getBounds().getCentre());
    }
    juce::Component* get() const { return component.getComponent(); }

    juce::Component::SafePointer<juce::Component> component;
    std::vector<juce::Point<int>> centres;
};

struct DragAndDropContainerTest : testing::Test
{
    DragAndDropContainerTest() { MessageLoop::runPosted(); }
    ~DragAndDropContainerTest() override
    {
        // The drag ends, and so does the image's animation back or out: its stand-in must not outlive the test.
        mouse.reset();
        MessageLoop::runUntil (
            [this]
            { return ! window.isDragAndDropActive() && ! juce::Desktop::getInstance().getAnimator().isAnimating(); });
    }

    /** Presses on the source at (20, 15) and moves by one pixel, which starts the drag. */
    void startDrag()
    {
        mouse->down (window.source, { 20, 15 });
        mouse->drag (window.source, { 21, 15 });
    }

    juce::Component* image() const { return window.getDragImageComponent(); }

    Window window;
    std::unique_ptr<PeerMouse> mouse = std::make_unique<PeerMouse> (window);
};
} // namespace

TEST_F (DragAndDropContainerTest, StartsOnlyFromADraggingMouseAndOnlyOnce)
{
    window.startDragging ("thing", &window.source);
    EXPECT_FALSE (window.isDragAndDropActive()) << "no mouse drag is going on";

    startDrag();
    ASSERT_TRUE (window.isDragAndDropActive());
    auto* first = image();
    window.startDragging ("other", &window.a);
    EXPECT_EQ (image(), first);
    EXPECT_EQ (window.getCurrentDragDescription(), "thing");
}

TEST_F (DragAndDropContainerTest, TheImageIsHeldWhereTheSnapshotWasGrabbedAndDrawnOpaque)
{
    startDrag();
    ASSERT_NE (image(), nullptr);
    EXPECT_EQ (image()->getBounds(), juce::Rectangle<int> (11, 10, 40, 30)) << "pressed at (20, 15), moved by 1";

    const auto painted = image()->createComponentSnapshot (image()->getLocalBounds());
    EXPECT_EQ (painted.getPixelAt (5, 5).getAlpha(), 255) << "the snapshot is not faded";
    EXPECT_EQ (painted.getPixelAt (5, 5).getRed(), 255);
}

TEST_F (DragAndDropContainerTest, AGivenOffsetIsLimitedToTheImage)
{
    const std::tuple<const char*, std::optional<juce::Point<int>>, juce::Point<int>> cases[] = {
        { "offset beyond the image", juce::Point<int> (-5, -200), { -5, -50 } },
        { "offset inside", juce::Point<int> (-30, -20), { -30, -20 } },
        { "positive offset", juce::Point<int> (7, 3), { 0, 0 } },
        { "no offset: centred", std::nullopt, { -50, -25 } },
    };
    for (const auto& [name, offset, expected] : cases)
    {
        SCOPED_TRACE (name);
        window.source.image = juce::Image (juce::Image::ARGB, 100, 50, true);
        window.source.offset = offset;
        startDrag();
        ASSERT_NE (image(), nullptr);
        const auto mouseInWindow = juce::Point<int> (10 + 21, 10 + 15);
        EXPECT_EQ (image()->getPosition() - mouseInWindow, expected);
        mouse->up (window.source, { 21, 15 });
        ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! window.isDragAndDropActive(); }));
    }
}

TEST_F (DragAndDropContainerTest, ConstraintsLockOneAxisToTheSource)
{
    const std::tuple<bool, int, bool, int, juce::Point<int>> cases[] = {
        // x locked: the image slides vertically only, at the source's x plus the offset
        { true, 0, false, 0, { 10, 10 + 40 } },
        { true, 3, false, 0, { 13, 10 + 40 } },
        // y locked: horizontally only
        { false, 0, true, -2, { 10 + 60, 8 } },
    };
    for (const auto& [lockX, xOffset, lockY, yOffset, expected] : cases)
    {
        window.setConstraints (lockX, xOffset, lockY, yOffset);
        startDrag();
        mouse->drag (window.source, { 20 + 60, 15 + 40 });
        ASSERT_NE (image(), nullptr);
        EXPECT_EQ (image()->getPosition(), expected) << lockX << " " << xOffset << " " << lockY << " " << yOffset;
        mouse->up (window.source, { 20 + 60, 15 + 40 });
        ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! window.isDragAndDropActive(); }));
    }
    window.setConstraints (false, 0, false, 0);
}

TEST_F (DragAndDropContainerTest, HalfTransparentFromTheFirstFrame)
{
    window.source.halfTransparent = true;
    startDrag();
    ASSERT_NE (image(), nullptr);
    EXPECT_NEAR (image()->getAlpha(), 0.5f, 0.01f);
}

TEST_F (DragAndDropContainerTest, VisibleAndPaintedOnlyOnceTheImageWasPaintedAfterAMove)
{
    startDrag();
    EXPECT_FALSE (window.isVisibleAndPainted());
    mouse->drag (window.source, { 25, 20 });
    EXPECT_FALSE (window.isVisibleAndPainted()) << "not painted yet";
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return window.isVisibleAndPainted(); }));
}

TEST_F (DragAndDropContainerTest, TargetsHearExitBeforeEnterAndUninterestedOnesNothing)
{
    window.b.interested = false;
    startDrag();
    mouse->drag (window.a, { 10, 20 });
    mouse->drag (window.a, { 11, 20 });
    mouse->drag (window.b, { 50, 50 });
    window.b.interested = true;
    mouse->drag (window.b, { 60, 60 });
    mouse->drag (window.a, { 5, 5 });
    EXPECT_EQ (window.log.joinIntoString ("|"), "A enter 10,20|A move|A exit|B enter 60,60|B move|B exit|"
                                                "A enter 5,5|A move");
}

TEST_F (DragAndDropContainerTest, ADropOnAChildReachesTheInterestedParentInItsCoordinatesWithTheMouseUp)
{
    startDrag();
    mouse->drag (window.childOfB, { 5, 6 });
    window.log.clear();
    mouse->up (window.childOfB, { 5, 6 });
    EXPECT_EQ (window.log.joinIntoString ("|"), "B dropped thing at 25,26");
    EXPECT_EQ (window.b.droppedSource, &window.source);
    EXPECT_EQ (window.b.dropScreenPosition, window.childOfB.localPointToGlobal (juce::Point<int> (5, 6)));
    EXPECT_TRUE (window.isDragAndDropActive()) << "the image fades until the timer finds no button down";
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return ! window.isDragAndDropActive(); }));
}

TEST_F (DragAndDropContainerTest, MovesCarryTheModifierKeys)
{
    mouse->down (window.source, { 20, 15 }, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    mouse->drag (window.source, { 21, 15 });
    mouse->drag (window.a, { 10, 10 });
    EXPECT_TRUE (window.a.lastMoveMods.isAltDown());
}

TEST_F (DragAndDropContainerTest, AReleaseOutsideEveryTargetSendsTheImageBackAndADropFadesItInPlace)
{
    for (const bool onTarget : { false, true })
    {
        SCOPED_TRACE (onTarget ? "dropped on a target" : "released outside");
        startDrag();
        auto& releaseOver = onTarget ? static_cast<juce::Component&> (window.a) : window;
        const auto releasePoint = onTarget ? juce::Point<int> (50, 50) : juce::Point<int> (120, 200);
        mouse->drag (releaseOver, releasePoint);
        const auto childrenBefore = window.getNumChildComponents();
        const auto imageBounds = image()->getBounds();
        mouse->up (releaseOver, releasePoint);

        // The animation runs on a stand-in that takes the image's place in the window. Where it goes is set at the
        // release; every step it takes on the way is watched (a busy machine may skip straight to the end).
        ASSERT_EQ (window.getNumChildComponents(), childrenBefore) << "image removed, stand-in added";
        StandInWatch standIn (*window.getChildComponent (window.getNumChildComponents() - 1));
        EXPECT_EQ (standIn.get()->getBounds(), imageBounds);
        auto& animator = juce::Desktop::getInstance().getAnimator();
        const auto destination = animator.getComponentDestination (image());
        const auto sourceCentre = window.source.getBounds().getCentre();
        if (onTarget)
            EXPECT_EQ (destination, imageBounds) << "fades in place";
        else
            EXPECT_LE (destination.getCentre().getDistanceFrom (sourceCentre), 1) << "goes back to the source";
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return standIn.get() == nullptr && ! animator.isAnimating(); }));
        const auto towardsSource = sourceCentre - imageBounds.getCentre();
        for (const auto centre : standIn.centres)
        {
            const auto moved = centre - imageBounds.getCentre();
            if (onTarget)
                EXPECT_EQ (moved, juce::Point<int>());
            else
                EXPECT_GT (moved.x * towardsSource.x + moved.y * towardsSource.y, 0) << "moves towards the source";
        }
        ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! window.isDragAndDropActive(); }));
    }
}

TEST_F (DragAndDropContainerTest, TheImageGoesOnceNoButtonIsDownOrTheSourceIsGone)
{
    startDrag();
    MessageLoop::runFor (250);
    EXPECT_TRUE (window.isDragAndDropActive()) << "the button is still down";

    window.removeChildComponent (&window.b);
    {
        auto doomed = std::make_unique<DragSource>();
        window.addAndMakeVisible (*doomed);
        doomed->setBounds (10, 200, 30, 30);
        mouse->up (window.source, { 21, 15 });
        MessageLoop::runUntil ([this] { return ! window.isDragAndDropActive(); });
        mouse->down (*doomed, { 5, 5 });
        mouse->drag (*doomed, { 6, 5 });
        ASSERT_TRUE (window.isDragAndDropActive());
    }
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return ! window.isDragAndDropActive(); }))
        << "the source was deleted while the button is still down";
    window.addAndMakeVisible (window.b);
}

TEST_F (DragAndDropContainerTest, OutsideTheEditorTheFilesGoToTheSystemDragOnce)
{
    window.source.toOtherWindows = true;
    window.externalFiles = { "/tmp/a.syx", "/tmp/b.syx" };
    startDrag();
    ASSERT_NE (image(), nullptr);
    EXPECT_TRUE (image()->isOnDesktop());
    mouse->dragToScreen (window.localPointToGlobal (juce::Point<int> (-30, -30)));
    EXPECT_EQ (window.externalQuestions, 1);
    EXPECT_EQ (window.handedFiles, window.externalFiles);
    EXPECT_TRUE (window.handedCanMove);
    EXPECT_FALSE (window.isDragAndDropActive()) << "the system's drag took over";
}

TEST_F (DragAndDropContainerTest, ADeclinedExternalDragGoesOnAndIsAskedOnce)
{
    window.source.toOtherWindows = true;
    startDrag();
    mouse->dragToScreen (window.localPointToGlobal (juce::Point<int> (-30, -30)));
    mouse->dragToScreen (window.localPointToGlobal (juce::Point<int> (-40, -30)));
    EXPECT_EQ (window.externalQuestions, 1);
    EXPECT_TRUE (window.isDragAndDropActive());
    mouse->drag (window.a, { 10, 10 });
    mouse->up (window.a, { 10, 10 });
    EXPECT_TRUE (window.log.contains ("A dropped thing at 10,10"));
}
