#pragma once

// The context menu of the grid panel's input and output buttons: copies and pastes the block's parameters through the
// block clipboard (copy buffer 0), saves them into the effect library and recalls library entries into the block
// (copy buffer 1). The menu's contents are worked out without a window; every dialog goes through DialogService.
// Message thread; the unit-model calls take the model lock when one is given.

#include <juce_gui_basics/juce_gui_basics.h>

class AssetDB;
class GridFilterGraph;

class IOBlockMenu
{
public:
    enum ItemIds
    {
        copyId = 1003,
        pasteId = 1004,
        saveBlockId = 2000,
        recallBaseId = 3000
    };

    /** What the menu works on: the button's block, the grid model, the block clipboard and the effect library. */
    struct Context
    {
        int effectId = 139;                    // 139 the input block, 140 the output block
        GridFilterGraph* graph = nullptr;      // the grid model (not owned; not null)
        int* clipboardEffectId = nullptr;      // the grid view's clipboard id, -1 none (not owned; not null)
        AssetDB* library = nullptr;            // the effect library; null when the workspace has none
        juce::CriticalSection* lock = nullptr; // the unit models' lock, null when nothing else runs them
    };

    /** What a chosen item did, for the panel to announce. */
    struct Outcome
    {
        enum Kind
        {
            nothing,  // dismissed, or an item that changed no block
            copied,   // the block went to the clipboard
            pasted,   // the clipboard went into the block
            saved,    // a library entry was written
            recalled, // a library entry went into the block
            failed    // refused or failed; the user has been told
        };
        Kind kind = nothing;
        int libraryUid = -1; // the recalled entry
        juce::String message;
    };

    /** The panel's type name of the block: "NoiseGate" for 139, "Output" for 140. */
    static juce::String getTypeName (int effectId);

    /** The effect types the Recall Block submenu offers for the block, in effect-list order: the types equal,
        ignoring case, to the block's fixed type name or to the type of the block's own effect-list entry. */
    static juce::StringArray getRecallTypes (const Context& context);

    static juce::PopupMenu createMenu (const Context& context);

    /** Shows the menu at the mouse and carries out the chosen item. */
    static Outcome show (const Context& context);

    /** Carries out one item of the menu. */
    static Outcome perform (const Context& context, int itemId);

    /** How long Save Block waits for the new file to appear in the library's listing. */
    static constexpr int newFileWaitMs = 2000;
    static constexpr int newFilePollMs = 100;
    static constexpr const char* saveErrorTitle = "Error whilst saving";
    static constexpr const char* loadErrorTitle = "Error whilst loading";
    static constexpr const char* nameDialogTitle = "Add Custom Effect...";

private:
    static Outcome copy (const Context& context);
    static Outcome paste (const Context& context);
    static Outcome save (const Context& context);
    static Outcome recall (const Context& context, int index);
    static bool isRecallable (const Context& context, int index, juce::String* typeOut);
};
