#pragma once

// The pointers shown while something is dragged between the editor's views: move, copy, swap, no drop and the
// normal pointer, made from the pictures the asset-manager skin names under "CURSORS" and remade on a skin change.
// Drop targets ask for a kind, or for the pointer the held modifier keys choose (Shift swap, Alt normal, Command
// copy). A pointer the skin does not describe is the framework's own, but for the no-drop pointer, which is drawn
// (the framework has none). Message thread.

#include "core/ManagerSingleton.h"
#include "core/iResourceManager.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

namespace cursorTypes
{
/** The pointer a drop target asks for. */
enum cursorTypes
{
    KEEP = 0, // leave the pointer as it is
    NORM = 1,
    COPY = 2,
    SWAP = 3,
    NOOP = 4, // no drop
    MOVE = 5
};
} // namespace cursorTypes

class MDICursorManager : public iResourceManager, public iSkinableComponent, public juce::MultiTimer
{
    QE_DECLARE_SINGLETON (MDICursorManager)

public:
    /** Makes the pointers from skins' asset-manager document, or the skin manager singleton's when skins is null. */
    explicit MDICursorManager (SkinManager* skins = nullptr);
    ~MDICursorManager() override;

    juce::String getName() const override { return "Nyo_MDICursorManager"; }
    void changeSkinCallback() override;
    void timerCallback (int) override {}

    /** Shows the normal pointer (on component, when not null, and in every window). */
    void setCursorNormal (juce::Component* component);

    /** Shows the pointer the modifier keys held now choose: normal; Shift swap; Alt normal; Command copy (a later key
        wins over an earlier one). Shown on every call. */
    void setCursorCustom (juce::Component* component);

    /** Shows the pointer of the given kind when it differs from the one last shown (on whatever component); KEEP does
        nothing; an unknown kind shows the normal pointer. */
    void setCursorCustom (juce::Component* component, cursorTypes::cursorTypes type);

    /** The same as setCursorCustom (component). */
    void updateCustomCursor (juce::Component* component) { setCursorCustom (component); }

    /** Makes the five pointers and shows the normal one. */
    void initSkin();
    /** Deletes the five pointers; the current pointer becomes none. */
    void clearSkin();

    /** The pointer of a kind (NORM to MOVE), or null between clearSkin and initSkin or for another kind. */
    const juce::MouseCursor* getCursor (cursorTypes::cursorTypes type) const;

    /** The pointer last shown, or null. */
    const juce::MouseCursor* getCurrentCursor() const noexcept { return currentCursor; }

    /** Whether the pointer of a kind came from a skin picture (false: the framework's stand-in). */
    bool isFromSkin (cursorTypes::cursorTypes type) const;

private:
    void show (juce::Component* component, const juce::MouseCursor* cursor);
    std::unique_ptr<juce::MouseCursor>* slotFor (cursorTypes::cursorTypes type);

    SkinManager* skinSource = nullptr;
    std::unique_ptr<juce::MouseCursor> copyCursor;
    const juce::MouseCursor* currentCursor = nullptr;
    std::unique_ptr<juce::MouseCursor> normalCursor, swapCursor, noDropCursor, moveCursor;
    juce::Array<int> skinnedTypes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MDICursorManager)
};
