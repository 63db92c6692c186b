/*
 * Checks the manager that chooses the mouse pointer during a drag. A request names a kind or
 * leaves the choice to the held modifier keys; the manager then sets the pointer on the component
 * and remembers what it showed last. Because of that memory, the order of calls within a test
 * matters. The tests also cover a skin being cleared and loaded again, the component that holds
 * the pressed mouse, and skins that lack some or all of the pointers.
 */
#include "windows/MDICursorManager.h"
#include "WindowSkinFixture.h"
#include "support/PeerMouse.h"

#include <gtest/gtest.h>

namespace
{
/** Holds the modifier keys the framework believes are down, and puts them back. */
struct HeldKeys
{
    // The saved member is initialised before this body runs, so it holds the earlier state
    // although it is declared last. The modifiers are a global of the framework, so without the
    // destructor they would leak into later tests.
    explicit HeldKeys (int flags) { juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags); }
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = saved; }
    juce::ModifierKeys saved = juce::ModifierKeys::currentModifiers;
};

// A null pointer counts as not shown, so a kind the manager has no pointer for fails the check
// instead of crashing it.
bool shows (juce::Component& component, const juce::MouseCursor* cursor)
{
    return cursor != nullptr && component.getMouseCursor() == *cursor;
}

struct DragCursor : testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    WindowSkinFixture skin;
    // Keeps a pointer to the fixture's skin manager, so the fixture has to be declared before it.
    MDICursorManager manager { &skin.skins };
    juce::Component target, other;
};
} // namespace

TEST_F (DragCursor, HeldModifierKeysChooseThePointer)
{
    ASSERT_TRUE (skin.loaded);
    using juce::ModifierKeys;
    // Command wins over the other keys and copies. Shift swaps only when held without Alt, and Alt
    // by itself changes nothing.
    const std::tuple<const char*, int, cursorTypes::cursorTypes> cases[] = {
        { "none", 0, cursorTypes::NORM },
        { "Shift", ModifierKeys::shiftModifier, cursorTypes::SWAP },
        { "Alt", ModifierKeys::altModifier, cursorTypes::NORM },
        { "Command", ModifierKeys::commandModifier, cursorTypes::COPY },
        { "Shift and Alt", ModifierKeys::shiftModifier | ModifierKeys::altModifier, cursorTypes::NORM },
        { "Shift and Command", ModifierKeys::shiftModifier | ModifierKeys::commandModifier, cursorTypes::COPY },
        { "Alt and Command", ModifierKeys::altModifier | ModifierKeys::commandModifier, cursorTypes::COPY },
    };
    for (const auto& [name, flags, expected] : cases)
    {
        // Lives for one pass, so the keys are put back before the next combination is set.
        HeldKeys keys (flags);
        manager.setCursorCustom (&target);
        EXPECT_EQ (manager.getCurrentCursor(), manager.getCursor (expected)) << name;
        EXPECT_TRUE (shows (target, manager.getCursor (expected))) << name;

        // The key handlers' entry point does the same.
        other.setMouseCursor (juce::MouseCursor::WaitCursor);
        // The wait pointer was set just before, so a match proves that this call replaced it.
        manager.updateCustomCursor (&other);
        EXPECT_TRUE (shows (other, manager.getCursor (expected))) << name;
    }
}

TEST_F (DragCursor, AKindIsShownOnlyWhenItDiffersFromTheLastPointerShownAnywhere)
{
    manager.setCursorCustom (&target, cursorTypes::COPY);
    EXPECT_TRUE (shows (target, manager.getCursor (cursorTypes::COPY)));

    // Already the copy pointer, set on another component: nothing happens on this one.
    manager.setCursorCustom (&other, cursorTypes::COPY);
    // The comparison is with the last kind shown on any component, not with what this one
    // displays, so it keeps its old pointer.
    EXPECT_FALSE (shows (other, manager.getCursor (cursorTypes::COPY)));

    // A drag exit or drop resets the comparison.
    manager.setCursorNormal (&target);
    EXPECT_TRUE (shows (target, manager.getCursor (cursorTypes::NORM)));
    manager.setCursorCustom (&other, cursorTypes::COPY);
    EXPECT_TRUE (shows (other, manager.getCursor (cursorTypes::COPY)));

    // The last kind shown was COPY, and each entry differs from the one before it, so no request
    // is skipped as a repeat.
    for (const auto type : { cursorTypes::SWAP, cursorTypes::NOOP, cursorTypes::MOVE, cursorTypes::NORM })
    {
        manager.setCursorCustom (&target, type);
        EXPECT_EQ (manager.getCurrentCursor(), manager.getCursor (type)) << type;
        EXPECT_TRUE (shows (target, manager.getCursor (type))) << type;
    }
}

TEST_F (DragCursor, KeepChangesNothingAndAnUnknownKindShowsTheNormalPointer)
{
    manager.setCursorCustom (&target, cursorTypes::MOVE);
    const auto* before = manager.getCurrentCursor();
    other.setMouseCursor (juce::MouseCursor::WaitCursor);

    // KEEP leaves both the manager's current pointer and the component's own pointer as they were.
    manager.setCursorCustom (&other, cursorTypes::KEEP);
    EXPECT_EQ (manager.getCurrentCursor(), before);
    EXPECT_EQ (other.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::WaitCursor));

    // The value 9 matches no kind that these tests use, and the manager falls back to NORM instead
    // of failing.
    manager.setCursorCustom (&other, static_cast<cursorTypes::cursorTypes> (9));
    EXPECT_EQ (manager.getCurrentCursor(), manager.getCursor (cursorTypes::NORM));
    EXPECT_TRUE (shows (other, manager.getCursor (cursorTypes::NORM)));

    manager.setCursorNormal (nullptr); // no component: only the pointer shown changes
    EXPECT_EQ (manager.getCurrentCursor(), manager.getCursor (cursorTypes::NORM));
}

TEST_F (DragCursor, ASkinChangeRemakesThePointersAndShowsTheNormalOne)
{
    manager.setCursorCustom (&target, cursorTypes::COPY);
    const auto* oldCopy = manager.getCursor (cursorTypes::COPY);
    ASSERT_NE (oldCopy, nullptr);

    manager.changeSkinCallback();
    // Rebuilding resets the current pointer to NORM. That also clears the memory of COPY;
    // otherwise the repeated request would be skipped and the component would keep a pointer of
    // the old skin.
    EXPECT_EQ (manager.getCurrentCursor(), manager.getCursor (cursorTypes::NORM));
    // The next drag move asks for the copy pointer again and gets it, although it was the last one asked for.
    manager.setCursorCustom (&target, cursorTypes::COPY);
    EXPECT_TRUE (shows (target, manager.getCursor (cursorTypes::COPY)));

    // Clearing drops all pointers, so getCursor returns null for each kind until initSkin builds
    // them again.
    manager.clearSkin();
    EXPECT_EQ (manager.getCurrentCursor(), nullptr);
    for (const auto type :
         { cursorTypes::NORM, cursorTypes::COPY, cursorTypes::SWAP, cursorTypes::NOOP, cursorTypes::MOVE })
        EXPECT_EQ (manager.getCursor (type), nullptr);
    manager.setCursorCustom (&target, cursorTypes::SWAP); // between clear and init: nothing to show, no crash
    manager.setCursorCustom (&target);
    manager.initSkin();
    EXPECT_NE (manager.getCursor (cursorTypes::SWAP), nullptr);
}

TEST_F (DragCursor, TheComponentHoldingTheMouseInADragShowsTheDropsPointerToo)
{
    // The framework shows the pointer of the component that holds the pressed mouse after every move of a drag: the
    // drag's source. Without the drop's pointer on it, the skin's pictures would be gone at once.
    juce::Component window;
    window.setBounds (100, 100, 300, 200);
    juce::Component source;
    source.setBounds (10, 10, 50, 50);
    window.addAndMakeVisible (source);
    window.addAndMakeVisible (target);
    target.setBounds (100, 10, 50, 50);
    // Puts the window on the desktop, which gives it the native peer that simulated mouse events
    // go through.
    window.addToDesktop (0);
    window.setVisible (true);
    {
        // The inner block ends the simulated mouse before the window leaves the desktop.
        PeerMouse mouse (window);
        mouse.down (source, { 20, 20 });
        // The button went down on the source, so that component keeps the mouse although the
        // position is now over the target.
        mouse.drag (target, { 10, 10 });
        // Each kind differs from the one before, so each request really sets a pointer, and it
        // must reach both source and target.
        for (const auto type : { cursorTypes::MOVE, cursorTypes::SWAP, cursorTypes::COPY })
        {
            manager.setCursorCustom (&target, type);
            EXPECT_TRUE (shows (source, manager.getCursor (type))) << (int) type;
            EXPECT_TRUE (shows (target, manager.getCursor (type))) << (int) type;
        }
        manager.setCursorNormal (&target);
        // The reset has to reach the source too, or it would keep the copy pointer after the drop.
        EXPECT_TRUE (shows (source, manager.getCursor (cursorTypes::NORM)));
        mouse.up (target, { 10, 10 });
    }
    window.removeFromDesktop();
}

TEST (DragCursorSkin, PointersComeFromTheSkinAndMissingOnesAreTheFrameworks)
{
    juce::ScopedJuceInitialiser_GUI gui;
    using Without = WindowSkinFixture::Without;
    const std::vector<cursorTypes::cursorTypes> all { cursorTypes::COPY, cursorTypes::NORM, cursorTypes::SWAP,
                                                      cursorTypes::MOVE, cursorTypes::NOOP };

    struct Case
    {
        const char* name;
        Without without;
        // The kinds that must come from the skin's pictures; those left out are expected from the
        // framework.
        std::vector<cursorTypes::cursorTypes> fromSkin;
    };
    const Case cases[] = {
        // NOOP names a picture the archive lacks: the skin's missing-image picture stands in.
        { "complete",
          {},
          { cursorTypes::COPY, cursorTypes::NORM, cursorTypes::SWAP, cursorTypes::MOVE, cursorTypes::NOOP } },
        { "no CURSORS",
          []
          {
              // Sets a single flag and leaves the other members at their defaults, so just this
              // one part is missing from the skin.
              Without w;
              w.cursors = true;
              return w;
          }(),
          {} },
        { "no COPY",
          []
          {
              Without w;
              w.copyCursor = true;
              return w;
          }(),
          { cursorTypes::NORM, cursorTypes::SWAP, cursorTypes::MOVE, cursorTypes::NOOP } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WindowSkinFixture skin (c.without);
        ASSERT_TRUE (skin.loaded);
        MDICursorManager manager (&skin.skins);
        juce::Component target;
        for (const auto type : all)
        {
            // Compares in both directions: a kind listed must come from the skin, and one not
            // listed must not.
            const auto expected = std::find (c.fromSkin.begin(), c.fromSkin.end(), type) != c.fromSkin.end();
            EXPECT_EQ (manager.isFromSkin (type), expected) << type;
            // Checked before use: a missing picture must still give a pointer, and the shows()
            // check below needs one.
            ASSERT_NE (manager.getCursor (type), nullptr) << type;
            manager.setCursorCustom (&target, type);
            EXPECT_TRUE (shows (target, manager.getCursor (type))) << type;
        }
    }

    // No skin loaded at all: every pointer is the framework's.
    SkinFixtures::SkinFolder empty;
    // Built on an empty folder, and loadSkin is not called on it.
    SkinManager none (empty.root);
    MDICursorManager manager (&none);
    for (const auto type : all)
    {
        EXPECT_FALSE (manager.isFromSkin (type));
        // Having no skin differs from having cleared one: a new manager falls back to the
        // framework's pointers, while clearSkin leaves null.
        EXPECT_NE (manager.getCursor (type), nullptr);
    }
    EXPECT_EQ (manager.getName(), "Nyo_MDICursorManager");
}
