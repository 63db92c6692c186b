#pragma once

// The dialog box of the editor's file dialogs: the browser, OK and Cancel, the "Strip Preset Numbers" and "Unlink
// Global Blocks" toggles on request, and a file menu on popup clicks (delete to the trash, rename, cut, copy, paste,
// new file, new folder). Every prompt, question and menu goes through DialogService. Message thread.

#include "framework/FileBrowserComponent.h"

namespace nyo
{
/** A resizable window around a nyo::FileBrowserComponent (not owned). */
class FileChooserDialogBox : public juce::ResizableWindow,
                             private juce::FileBrowserListener,
                             private juce::Button::Listener
{
public:
    /** The box is put on the desktop unless parentComp is given, which then holds it. */
    FileChooserDialogBox (const juce::String& title, const juce::String& instructions, FileBrowserComponent& browser,
                          bool warnAboutOverwriting, juce::Colour backgroundColour, bool showStripPresetNumbers,
                          bool showUnlinkGlobalBlocks, juce::Component* parentComp = nullptr);
    ~FileChooserDialogBox() override;

    enum ColourIds
    {
        /** The box's background where the look-and-feel gives one; else the alert windows' background. */
        backgroundColourId = 0x7e0f0850
    };

    /** The background a box takes under lookAndFeel (backgroundColourId, else the alert windows'). */
    static juce::Colour backgroundFor (juce::LookAndFeel& lookAndFeel);

    /** Runs modally at (x, y), centred when either is negative; width 0 takes 600 (400 + the preview's width) and
        height 0 takes 500. True when confirmed. */
    bool showAt (int x, int y, int width, int height);

    /** The file a confirmed dialog returns, with extension applied as the chooser does (".syx", ".*"). */
    void setResultExtension (const juce::String& extension) { resultExtension = extension; }
    juce::File getResultFile() const { return browser.getResultFile (resultExtension); }

    /** OK: asks about an existing file first when warned and saving, then closes with 1. */
    void okButtonPressed();
    void closeButtonPressed();
    void buttonClicked (juce::Button*) override;
    void focusGained (FocusChangeType) override;

    /** The file menu for a popup click on file ("<none>": the empty part of the list). */
    void fileClicked (const juce::File& file, const juce::MouseEvent& e) override;
    /** Runs a file-menu entry on file, as if chosen from the menu (menu ids below). */
    void performMenuItem (int itemId, const juce::File& file);

    enum MenuIds
    {
        deleteItem = 1,
        renameItem = 2,
        cutItem = 3,
        copyItem = 4,
        pasteItem = 5,
        newFileItem = 6,
        newFolderItem = 7
    };

    /** The free name that pasting source into folder takes: its own name, else "Copy (n) of " + name. */
    static juce::File pasteTargetFor (const juce::File& source, const juce::File& folder);

    /** The result the box was closed with last: 1 confirmed, 0 cancelled, -1 not closed yet. */
    int getExitResult() const noexcept { return exitResult; }

    juce::String copiedPath, cutPath;
    bool stripPresetNumbers = true, unlinkGlobalBlocks = false;

    FileBrowserComponent& getBrowser() noexcept { return browser; }
    juce::TextButton& getOkButton() noexcept;
    juce::TextButton& getCancelButton() noexcept;
    juce::ToggleButton& getStripPresetNumbersToggle() noexcept;
    juce::ToggleButton& getUnlinkGlobalBlocksToggle() noexcept;

private:
    class ContentComponent;

    void selectionChanged() override;
    void fileDoubleClicked (const juce::File&) override;
    void browserRootChanged (const juce::File&) override {}
    int getDefaultWidth() const;

    void deleteToTrash (const juce::File& file);
    void rename (const juce::File& file);
    void paste();
    void newFile();
    void newFolder();
    void warn (const juce::String& title, const juce::String& message);
    void closeWith (int result);

    FileBrowserComponent& browser;
    ContentComponent* content;
    const bool warnAboutOverwritingExistingFiles;
    juce::String resultExtension;
    int exitResult = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileChooserDialogBox)
};
} // namespace nyo
