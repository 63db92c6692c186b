#pragma once

// The editor's file browser, the framework's FileBrowserComponent in our own form: its path box lists the home,
// documents and desktop folders, the workspace root and the mounted volumes, then the caller's recent places, then
// every folder visited in this dialog; back, refresh, home and new-folder buttons join the up button. Folders are read
// on the scanning thread "Nyo  FileBrowser"; everything else runs on the message thread.

#include "framework/FileListComponent.h"
#include "framework/FolderContentsList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace nyo
{
/** A file list with a path box, navigation buttons and a name box; flags as juce::FileBrowserComponent's. */
class FileBrowserComponent : public juce::Component,
                             public juce::FileBrowserListener,
                             private juce::FileFilter,
                             private juce::Timer
{
public:
    using Flags = juce::FileBrowserComponent::FileChooserFlags;

    /** Opens at initialFileOrDirectory (a file fills in its name), shows what fileFilter accepts (not owned, may be
        null), offers workspaceFolder as the home place and extraRoots (may be null; copied) as recent places. */
    FileBrowserComponent (int flags, const juce::File& initialFileOrDirectory, const juce::FileFilter* fileFilter,
                          juce::FilePreviewComponent* previewComp, const juce::String& workspaceFolder,
                          const juce::StringArray* extraRoots);
    ~FileBrowserComponent() override;

    /** Names and paths of the fixed places; returns the positions before which the path box shows a separator. */
    virtual juce::BigInteger getRoots (juce::StringArray& rootNames, juce::StringArray& rootPaths);

    /** Opens a folder: lists it, adds it to the visited folders and updates the buttons. */
    void setRoot (const juce::File& newRootDirectory);
    const juce::File& getRoot() const noexcept { return currentRoot; }
    void goUp();
    /** Steps back through the visited folders in the order of their first visit, wrapping to the last. */
    void goBack();
    /** Opens the workspace root. */
    void goHome();
    /** Reads the current folder again. */
    void refresh();
    /** The button's action: asks for a name and creates that folder in the current one. */
    void createNewFolder();
    /** Gives the keyboard to the name box, or to the file list when names cannot be typed, so that a dialog just
        opened takes a typed name or path, and arrow keys after Shift+Tab, without a click first. */
    void grabKeyboardFocusForTyping();

    /** The current folder joined with the name box's text; the folder itself for an empty name; none for a name that
        would leave the folder. */
    juce::File getCurrentFile() const;
    /** Whether OK may be pressed for getCurrentFile() in this browser's mode. */
    bool currentFileIsValid() const;
    /** What a confirmed dialog returns for getCurrentFile(): its folder when folders are chosen and it is a file;
        an existing file to open as it is; a file to save with extension (".syx") unless it has it, or extension is
        ".*" or no plain extension. */
    juce::File getResultFile (const juce::String& extension) const;

    void setFileName (const juce::String& newName);
    juce::String getFileName() const { return filenameBox.getText(); }
    bool isSaveMode() const noexcept { return (flags & Flags::saveMode) != 0; }
    juce::String getActionVerb() const;
    int getFlags() const noexcept { return flags; }

    void addListener (juce::FileBrowserListener* listener) { listeners.add (listener); }
    void removeListener (juce::FileBrowserListener* listener) { listeners.remove (listener); }

    juce::FilePreviewComponent* getPreviewComponent() const noexcept { return previewComp; }
    FileListComponent* getDisplayComponent() const noexcept { return fileListComponent.get(); }
    const FolderContentsList& getContentsList() const noexcept { return *fileList; }
    const juce::FileFilter* getFileFilter() const noexcept { return fileFilter; }
    juce::ComboBox& getPathBox() noexcept { return currentPathBox; }
    juce::TextEditor& getNameBox() noexcept { return filenameBox; }
    juce::Button* getGoUpButton() const noexcept { return goUpButton.get(); }
    juce::Button* getGoBackButton() const noexcept { return goBackButton.get(); }
    juce::Button* getHomeButton() const noexcept { return homeButton.get(); }
    juce::Button* getRefreshButton() const noexcept { return refreshButton.get(); }
    juce::Button* getNewFolderButton() const noexcept { return newFolderButton.get(); }
    int getFirstVisitedIndex() const noexcept { return firstVisitedIndex; }
    /** The scanning thread's name, with the two blanks the editor has always used. */
    static constexpr const char* threadName = "Nyo  FileBrowser";

    /** Re-reads the list's selection into the name box and tells the listeners (also after the file menu). */
    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override;
    void fileDoubleClicked (const juce::File&) override;
    void browserRootChanged (const juce::File&) override {}

    void resized() override;
    void lookAndFeelChanged() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    bool isFileSuitable (const juce::File&) const override;
    bool isDirectorySuitable (const juce::File&) const override { return true; }
    bool isFileOrDirSuitable (const juce::File&) const;
    /** The highlighted entries' names, as the name box shows them. */
    juce::String selectedNames() const;
    void timerCallback() override;
    void resetRecentPaths();
    void updateSelectedPath();
    void changeFilename();
    void updateButtons();
    void sendListenerChangeMessage();

    std::unique_ptr<FolderContentsList> fileList;
    const juce::FileFilter* fileFilter;
    int flags;
    juce::File currentRoot;
    juce::Array<juce::File> chosenFiles;
    juce::ListenerList<juce::FileBrowserListener> listeners;
    std::unique_ptr<FileListComponent> fileListComponent;
    juce::FilePreviewComponent* previewComp;
    juce::ComboBox currentPathBox;
    juce::TextEditor filenameBox;
    juce::Label fileLabel;
    std::unique_ptr<juce::Button> goUpButton, goBackButton, newFolderButton, refreshButton, homeButton;
    int firstVisitedIndex = 0, visitedPosition = 0;
    juce::String workspaceFolder;
    juce::StringArray extraRoots;
    juce::TimeSliceThread thread;
    bool wasProcessActive = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileBrowserComponent)
};

/** The folder a typed name names inside folder: the folder itself for an empty name, else the name (cut so that
    separator and name take at most 256 characters). None when the name holds a separator or is "." or "..". */
juce::File childForTypedName (const juce::File& folder, const juce::String& typedName);

/** The message shown when a typed name would leave its folder. */
extern const char* const unsafeNameMessage;
} // namespace nyo
