#pragma once

// The effect library's menu of a block-library value menu: stores the block's current settings into the linked
// library entry ("Save Block"), as a new entry under a typed name ("Save Block As..."), renames the linked entry or
// deletes it. The library is the asset database of the workspace's effects folder; the block's settings travel
// through the unit model's effect buffer effectParamBuff2. Every dialog goes through DialogService. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class AssetDB;

class EffectLibraryMenu
{
public:
    /** The block-library menu the actions work for. */
    struct Host
    {
        virtual ~Host() = default;
        /** The effect library; null when the workspace has none. */
        virtual AssetDB* getLibrary() = 0;
        /** The effect id of the block whose settings are saved. */
        virtual int getEffectID() const = 0;
        /** The UID of the linked library entry, -1 when none. */
        virtual int getParameterID() const = 0;
        virtual void setParameterID (int uid) = 0;
        virtual void setSelectedId (int id) = 0;
        /** The menu's content changed: saved true sets its libraryUpdated flag first; then a change message goes. */
        virtual void libraryChanged (bool saved) = 0;
    };

    enum ItemIds
    {
        saveBlockId = 2000,
        saveBlockAsId = 2001,
        renameId = 2002,
        deleteId = 2003
    };

    /** The menu's four items; "Rename" and "Delete" only while an entry is linked. */
    static juce::PopupMenu createMenu (int linkedUid);

    /** Shows the menu at the mouse and runs the chosen item. */
    static void show (Host& host);

    /** Runs one item. A failure has already been shown to the user ("Error whilst saving") and changed nothing;
        a cancelled dialog is a success that changed nothing. */
    static juce::Result perform (Host& host, int itemId);

    /** The name "Save Block As..." proposes for a block of type typeName, given the names of the library's effect
        entries in library order: typeName, numbered "_n" after the last entry whose name begins with it. */
    static juce::String proposeName (const juce::String& typeName, const juce::StringArray& libraryNames);

    /** The names of the library's effect entries, in library order, without trailing blanks. */
    static juce::StringArray getEffectNames (AssetDB& library);

    /** The integer at the very end of text (negative with a minus sign just before its digits); 0 when text does
        not end in a digit. Clamped to the int range. */
    static int trailingInteger (const juce::String& text);

    /** The 32 name words of the effect buffer: the name padded with blanks, one byte per character (characters
        beyond 7 bits become '?'), at most 31 bytes, word 31 always 0. */
    static std::array<int, 32> nameWords (const juce::String& name);

    /** Copies the block's settings into effectParamBuff2, asks for a name (proposed from typeName) and writes them as
        a new library entry. uid receives the new entry's UID, or -1 when the dialog was cancelled (a success that
        wrote nothing). A failure has already been shown ("Error whilst saving") and linked nothing. */
    static juce::Result saveNewEntry (AssetDB& library, int effectId, const juce::String& typeName, int& uid);

    /** Waits, in steps of newFilePollMs through the Clock and at most newFileWaitMs, until the database's folder
        listing has finished loading and shows another number of files than filesBefore, then rebuilds the database
        from it. False when the listing never changed. */
    static bool waitForListing (AssetDB& library, int filesBefore);

    /** How long "Save Block As..." waits for the new file to appear in the library's listing. */
    static constexpr int newFileWaitMs = 2000;
    static constexpr int newFilePollMs = 100;
    static constexpr const char* saveErrorTitle = "Error whilst saving";
    static constexpr const char* nameDialogTitle = "Add Custom Effect...";
    static constexpr const char* renameTitle = "Change Effect Name...";
    static constexpr const char* deleteTitle = "Delete Effect From Library?";

private:
    static juce::Result saveBlock (Host& host);
    static juce::Result saveBlockAs (Host& host);
    static juce::Result rename (Host& host);
    static juce::Result remove (Host& host);
};
