/*
 * Runs a folder browser around one piece of state, currentRoot: the path box, the navigation
 * buttons, a double click and a typed path lead to setRoot, which lists the folder, records it
 * among the visited ones and tells the listeners. The current file is not taken from the list but
 * worked out from the name box joined to currentRoot, so a highlighted entry counts only once
 * selectionChanged has copied its name there. The path box holds fixed places, recent places and
 * visited folders in that order, and goBack and updateSelectedPath depend on it. The buttons are
 * made in lookAndFeelChanged and may be null.
 */
#include "FileBrowserComponent.h"

#include "framework/DialogService.h"
#include "framework/PlatformFiles.h"
#include "framework/PlatformPaths.h"
#include "windows/FileBrowserLookAndFeel.h"

namespace nyo
{
namespace
{
constexpr int maximumJoinedPiece = 256; // separator and name, joined to a folder as one piece
} // namespace

const char* const unsafeNameMessage = "A name may not contain \"/\" or \"\\\" and may not be \".\" or \"..\".";

juce::File childForTypedName (const juce::File& folder, const juce::String& typedName)
{
    if (typedName.isEmpty())
        return folder;
    // One of the 256 characters is left for the separator, so a name of 300 characters keeps its
    // first 255. Cutting comes before the check, so the name checked is the one joined.
    const auto name = typedName.substring (0, maximumJoinedPiece - 1);
    if (! PlatformPaths::isSafeChildName (name))
        return {};
    return folder.getChildFile (name);
}

// The order matters: currentRoot is settled first, the list and its component come before
// lookAndFeelChanged, which colours them, and setRoot follows because it updates the buttons made
// there. As currentRoot already equals the folder passed, that setRoot call fills in the path text
// without adding an entry or telling listeners.
FileBrowserComponent::FileBrowserComponent (int browserFlags, const juce::File& initialFileOrDirectory,
                                            const juce::FileFilter* filter, juce::FilePreviewComponent* preview,
                                            const juce::String& workspace, const juce::StringArray* recentPlaces)
  : juce::FileFilter ({}),
    fileFilter (filter),
    flags (browserFlags),
    previewComp (preview),
    currentPathBox ("path"),
    fileLabel ("f", TRANS ("file:")),
    workspaceFolder (workspace),
    thread (threadName)
{
    jassert ((flags & (Flags::saveMode | Flags::openMode)) != 0);
    jassert ((flags & (Flags::canSelectFiles | Flags::canSelectDirectories)) != 0);

    if (recentPlaces != nullptr)
        extraRoots = *recentPlaces;

    juce::String filename;
    // Without a start place the working directory is opened. A path that is no folder counts as a
    // file even if it does not exist yet: /a/lead.syx opens /a with lead.syx in the name box.
    if (initialFileOrDirectory == juce::File())
        currentRoot = juce::File::getCurrentWorkingDirectory();
    else if (initialFileOrDirectory.isDirectory())
        currentRoot = initialFileOrDirectory;
    else
    {
        chosenFiles.add (initialFileOrDirectory);
        currentRoot = initialFileOrDirectory.getParentDirectory();
        filename = initialFileOrDirectory.getFileName();
    }

    // The thread must run before the list reads any folder; it stops, waiting up to 10 s, with this browser.
    thread.startThread (juce::Thread::Priority::low);

    // The list filters through this object, not directly through the caller's filter, so that
    // isFileSuitable can take the flags into account.
    fileList = std::make_unique<FolderContentsList> (static_cast<const juce::FileFilter*> (this), thread);
    fileList->setDirectory (currentRoot, true, true);

    fileListComponent = std::make_unique<FileListComponent> (*fileList);
    fileListComponent->setOutlineThickness (1);
    if ((flags & Flags::canSelectMultipleItems) != 0)
        fileListComponent->setMultipleSelectionEnabled (true);
    addAndMakeVisible (fileListComponent.get());
    fileListComponent->addListener (this);

    addAndMakeVisible (currentPathBox);
    currentPathBox.setEditableText (true);
    resetRecentPaths();
    currentPathBox.onChange = [this] { updateSelectedPath(); };

    addAndMakeVisible (filenameBox);
    filenameBox.setMultiLine (false);
    filenameBox.setSelectAllWhenFocused (true);
    filenameBox.setText (filename, false);
    filenameBox.onTextChange = [this]
    {
        // A name typed over a highlighted entry is the user's choice: the highlight goes, so that leaving the box
        // (to click Open) no longer puts the highlighted entry's name back.
        if (fileListComponent->getNumSelectedFiles() > 0 && filenameBox.getText() != selectedNames())
            fileListComponent->deselectAllFiles();
        sendListenerChangeMessage();
    };
    filenameBox.onReturnKey = [this] { changeFilename(); };
    filenameBox.onFocusLost = [this]
    {
        // Leaving the box while opening puts the highlighted names back; while saving, the typed
        // name has to stay.
        if (! isSaveMode())
            selectionChanged();
    };
    filenameBox.setReadOnly ((flags & (Flags::filenameBoxIsReadOnly | Flags::canSelectMultipleItems)) != 0);

    addAndMakeVisible (fileLabel);
    fileLabel.attachToComponent (&filenameBox, true);

    if (previewComp != nullptr)
        addAndMakeVisible (previewComp);

    lookAndFeelChanged();
    setRoot (currentRoot);

    if (filename.isNotEmpty())
        setFileName (filename);

    startTimer (2000); // re-reads the folder when the process comes to the front again; ends with the browser
}

FileBrowserComponent::~FileBrowserComponent()
{
    // Each step removes a user of what follows: the timer refreshes the list, the component shows
    // the list, and the list works with the thread. Left to member order, the thread would be
    // destroyed before both, as it is declared after them.
    stopTimer();
    fileListComponent.reset();
    fileList.reset();
    thread.stopThread (10000);
}

// Fills two parallel arrays, where index i of one belongs to index i of the other. The path box
// uses i + 1 as the item id and updateSelectedPath turns it back into i, so both arrays have to
// grow together.
juce::BigInteger FileBrowserComponent::getRoots (juce::StringArray& rootNames, juce::StringArray& rootPaths)
{
    rootNames.clear();
    rootPaths.clear();
    rootNames.add ("Home folder");
    rootPaths.add (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName());
    rootNames.add ("Documents");
    rootPaths.add (PlatformPaths::getUserDocumentsFolder().getFullPathName());
    rootNames.add ("Desktop");
    rootPaths.add (juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getFullPathName());
    if (workspaceFolder.isNotEmpty()) // a dialog without a workspace offers no empty place for it
    {
        rootNames.add ("WorkSpace (" + workspaceFolder + ")");
        rootPaths.add (workspaceFolder);
    }

    juce::BigInteger separators;
    // Marks the position of the first volume: 3 without a workspace, 4 with one. With no volumes
    // the bit lies past the last entry and resetRecentPaths does not reach it.
    separators.setBit (rootNames.size());
    for (const auto& volume : PlatformFiles::getMountedVolumes())
        if (volume.name.isNotEmpty() && ! volume.name.startsWithChar ('.'))
        {
            rootNames.add (volume.name);
            rootPaths.add (volume.path);
        }
    return separators;
}

// With 5 fixed places and 2 recent ones, none empty, the fixed places get ids 1 to 5 and the
// recent ones 6 and 7; firstVisitedIndex becomes 7 and the start folder sits at index 7 with id 8.
// Separators are not counted by getNumItems().
void FileBrowserComponent::resetRecentPaths()
{
    currentPathBox.clear();

    juce::StringArray rootNames, rootPaths;
    const auto separators = getRoots (rootNames, rootPaths);
    for (int i = 0; i < rootNames.size(); ++i)
    {
        if (separators[i])
            currentPathBox.addSeparator();
        currentPathBox.addItem (rootNames[i], i + 1);
    }

    currentPathBox.addSeparator();
    for (int j = 0; j < extraRoots.size(); ++j)
        if (extraRoots[j].isNotEmpty()) // a box item needs a text
            currentPathBox.addItem (extraRoots[j], rootNames.size() + j + 1);

    firstVisitedIndex = visitedPosition = currentPathBox.getNumItems();

    currentPathBox.addSeparator();
    auto startPath = currentRoot.getFullPathName();
    if (startPath.isEmpty())
        startPath = juce::File::getSeparatorString();
    currentPathBox.addItem (startPath, currentPathBox.getNumItems() + 1);
}

void FileBrowserComponent::setRoot (const juce::File& newRootDirectory)
{
    juce::StringArray rootNames, rootPaths;
    getRoots (rootNames, rootPaths);

    auto path = newRootDirectory.getFullPathName();
    if (path.isEmpty())
        path = juce::File::getSeparatorString();

    // Compared before currentRoot is replaced. Opening the same folder again still sets the list,
    // the path text and the buttons, but does not scroll, add an entry or tell listeners.
    const bool changed = currentRoot != newRootDirectory;
    if (changed)
    {
        fileListComponent->scrollToTop();
        // Fixed places are compared by path, because the box shows them under names such as "Home
        // folder"; the loop then covers the entries whose text is the path.
        bool alreadyListed = rootPaths.contains (path, true);
        for (int i = currentPathBox.getNumItems(); --i >= 0 && ! alreadyListed;)
            alreadyListed = currentPathBox.getItemText (i).equalsIgnoreCase (path);
        if (! alreadyListed)
            currentPathBox.addItem (path, currentPathBox.getNumItems() + 2);
    }

    currentRoot = newRootDirectory;
    fileList->setDirectory (currentRoot, true, true);
    // Without a notification, as onChange would lead back through updateSelectedPath into this
    // method.
    currentPathBox.setText (path, juce::dontSendNotification);
    updateButtons();

    if (changed)
    {
        // A listener may delete the browser; the checker then ends the calls, so no member may be
        // touched after them.
        juce::Component::BailOutChecker checker (this);
        listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.browserRootChanged (currentRoot); });
    }
}

void FileBrowserComponent::updateButtons()
{
    // The file system's root is its own parent, so going up is disabled there.
    const auto parent = currentRoot.getParentDirectory();
    if (goUpButton != nullptr)
        goUpButton->setEnabled (parent.isDirectory() && parent != currentRoot);
    // The start folder alone is one item past the fixed and recent places; going back needs a
    // second one.
    if (goBackButton != nullptr)
        goBackButton->setEnabled (currentPathBox.getNumItems() > firstVisitedIndex + 1);
    for (auto* button : { refreshButton.get(), homeButton.get(), newFolderButton.get() })
        if (button != nullptr)
            button->setEnabled (true);
}

void FileBrowserComponent::goUp()
{
    setRoot (currentRoot.getParentDirectory());
}

void FileBrowserComponent::goBack()
{
    // After a fixed place is opened, the box shows a path that matches none of the fixed names. If
    // no other entry has that text, the index is negative and visitedPosition keeps the last known
    // place.
    if (const auto selected = currentPathBox.getSelectedItemIndex(); selected >= 0)
        visitedPosition = selected;

    // Stepping back from the first visited folder wraps to the last one at once, without opening a fixed place.
    const auto target = visitedPosition - 1;
    // With firstVisitedIndex 7 and 10 items, position 9 goes to 8, then 7; the next step gives 6,
    // which wraps to 9. The notification has to be synchronous, so that onChange has opened the
    // folder before the index is read back.
    currentPathBox.setSelectedItemIndex (target >= firstVisitedIndex ? target : currentPathBox.getNumItems() - 1,
                                         juce::sendNotificationSync);
    visitedPosition = currentPathBox.getSelectedItemIndex();
}

void FileBrowserComponent::goHome()
{
    if (juce::File::isAbsolutePath (workspaceFolder))
        setRoot (juce::File (workspaceFolder));
}

void FileBrowserComponent::refresh()
{
    fileList->refresh();
}

void FileBrowserComponent::createNewFolder()
{
    const juce::String title ("New Folder...");
    juce::String name;
    if (! DialogService::get().showTextEntry (juce::MessageBoxIconType::NoIcon, title, title, title, name))
        return;

    // A refused name gives the first message; an empty name gives the current folder and so counts
    // as existing. The refusal is tested first, since an empty File names no place to look at or
    // create.
    const auto target = childForTypedName (currentRoot, name);
    if (target == juce::File())
        DialogService::get().showMessage (DialogService::Icon::WarningIcon, title, unsafeNameMessage, "OK", this);
    else if (target.exists())
        DialogService::get().showMessage (DialogService::Icon::WarningIcon, title,
                                          "Could not create new folder... folder already exists!", "OK", this);
    else if (const auto created = target.createDirectory(); created.failed())
        DialogService::get().showMessage (DialogService::Icon::WarningIcon, title,
                                          "Could not create new folder... " + created.getErrorMessage(), "OK", this);
    refresh();
}

void FileBrowserComponent::grabKeyboardFocusForTyping()
{
    if (! isShowing())
        return;
    if (filenameBox.isReadOnly())
        fileListComponent->grabKeyboardFocus();
    else
        filenameBox.grabKeyboardFocus();
}

juce::File FileBrowserComponent::getCurrentFile() const
{
    return childForTypedName (currentRoot, filenameBox.getText());
}

// Saving accepts any name that is not a folder, existing files included. Opening files needs one
// that exists. Choosing folders alone also accepts a name not there yet, provided its parent is a
// folder: /a/new passes when /a exists.
bool FileBrowserComponent::currentFileIsValid() const
{
    const auto f = getCurrentFile();
    if (f == juce::File())
        return false;
    if (isSaveMode())
        return ! f.isDirectory();
    if ((flags & Flags::canSelectFiles) != 0)
        return f.existsAsFile();
    if ((flags & Flags::canSelectDirectories) != 0)
        return f.isDirectory() || f.getParentDirectory().isDirectory();
    return false;
}

juce::File FileBrowserComponent::getResultFile (const juce::String& extension) const
{
    const auto f = getCurrentFile();
    if (f == juce::File())
        return {};
    if ((flags & Flags::canSelectDirectories) != 0 && (flags & Flags::canSelectFiles) == 0)
        return f.existsAsFile() ? f.getParentDirectory() : f;
    // A file chosen to be opened exists and is opened as it is: another extension would name another file.
    if (! isSaveMode() && f.existsAsFile())
        return f;

    // A pattern without one plain extension ("*", "*.*", "*.syx;*.csv") leaves the name as typed.
    const bool plainExtension =
        extension.startsWithChar ('.') && extension.length() > 1 && ! extension.containsAnyOf ("*?;, ");
    // With ".syx", lead becomes lead.syx, lead.mid becomes lead.syx too, and lead.SYX stays, as
    // hasFileExtension ignores case.
    if (! plainExtension || f.hasFileExtension (extension))
        return f;
    return f.withFileExtension (extension);
}

void FileBrowserComponent::setFileName (const juce::String& newName)
{
    filenameBox.setText (newName, true);
    fileListComponent->setSelectedFile (currentRoot.getChildFile (newName));
}

juce::String FileBrowserComponent::getActionVerb() const
{
    return isSaveMode() ? ((flags & Flags::canSelectDirectories) != 0 ? TRANS ("Choose") : TRANS ("Save"))
                        : TRANS ("Open");
}

bool FileBrowserComponent::isFileSuitable (const juce::File& file) const
{
    // Choosing folders only, a file is still listed when the filter accepts it ("?" shows almost none).
    if ((flags & Flags::canSelectFiles) != 0)
        return fileFilter == nullptr || fileFilter->isFileSuitable (file);
    return fileFilter != nullptr && fileFilter->isFileSuitable (file);
}

// Decides which highlighted entries may fill the name box, which is stricter than being listed:
// when only folders can be chosen, a file the filter lists is still refused here.
bool FileBrowserComponent::isFileOrDirSuitable (const juce::File& f) const
{
    if (f.isDirectory())
        return (flags & Flags::canSelectDirectories) != 0
               && (fileFilter == nullptr || fileFilter->isDirectorySuitable (f));
    return (flags & Flags::canSelectFiles) != 0 && f.exists()
           && (fileFilter == nullptr || fileFilter->isFileSuitable (f));
}

void FileBrowserComponent::resized()
{
    FileBrowserLookAndFeel::of (*this).layoutFileBrowserComponent (
        *this, fileListComponent.get(), previewComp, &currentPathBox, &filenameBox, goUpButton.get(),
        goBackButton.get(), homeButton.get(), refreshButton.get(), newFolderButton.get());
}

void FileBrowserComponent::lookAndFeelChanged()
{
    auto& methods = FileBrowserLookAndFeel::of (*this);
    // Takes ownership of the raw pointer a look-and-feel method made; reset() also deletes the
    // button of the former look. A look that makes none leaves the slot null, which
    // updateButtons() and the layout have to allow for.
    const auto install = [this] (std::unique_ptr<juce::Button>& slot, juce::Button* made, std::function<void()> action,
                                 const juce::String& tip)
    {
        slot.reset (made);
        if (slot == nullptr)
            return;
        addAndMakeVisible (*slot);
        slot->onClick = std::move (action);
        slot->setTooltip (tip);
    };
    install (
        goUpButton, getLookAndFeel().createFileBrowserGoUpButton(), [this] { goUp(); },
        TRANS ("Go up to parent directory"));
    install (
        goBackButton, methods.createFileBrowserGoBackButton(), [this] { goBack(); },
        TRANS ("Go back to the previous folder"));
    install (
        refreshButton, methods.createFileBrowserRefreshButton(), [this] { refresh(); }, TRANS ("Refresh"));
    install (
        homeButton, methods.createFileBrowserHomeButton(), [this] { goHome(); }, TRANS ("Go to the workspace folder"));
    install (
        newFolderButton, methods.createFileBrowserNewFolderButton(), [this] { createNewFolder(); },
        TRANS ("New folder"));

    currentPathBox.setColour (juce::ComboBox::backgroundColourId,
                              findColour (juce::FileBrowserComponent::currentPathBoxBackgroundColourId));
    currentPathBox.setColour (juce::ComboBox::textColourId,
                              findColour (juce::FileBrowserComponent::currentPathBoxTextColourId));
    currentPathBox.setColour (juce::ComboBox::arrowColourId,
                              findColour (juce::FileBrowserComponent::currentPathBoxArrowColourId));
    filenameBox.setColour (juce::TextEditor::backgroundColourId,
                           findColour (juce::FileBrowserComponent::filenameBoxBackgroundColourId));
    const auto field = findColour (juce::FileBrowserComponent::filenameBoxBackgroundColourId);
    const auto text = findColour (juce::FileBrowserComponent::filenameBoxTextColourId);
    filenameBox.setColour (juce::TextEditor::textColourId, text); // what is typed from now on
    filenameBox.applyColourToAllText (text);
    fileLabel.setColour (juce::Label::textColourId, text);

    // The list reads like the name box; a highlighted row's text takes whichever of the two contrasts more with
    // the highlight.
    const auto highlight = fileListComponent->findColour (juce::DirectoryContentsDisplayComponent::highlightColourId);
    const auto contrast = [&highlight] (juce::Colour c)
    { return std::abs (c.getPerceivedBrightness() - highlight.getPerceivedBrightness()); };
    fileListComponent->setColour (juce::ListBox::backgroundColourId, field);
    fileListComponent->setColour (juce::DirectoryContentsDisplayComponent::textColourId, text);
    // With brightness 0.9 for text, 0.1 for field and 0.7 for the highlight, the distances are 0.2
    // and 0.6, so the field colour wins; a tie keeps the text colour.
    fileListComponent->setColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId,
                                  contrast (text) >= contrast (field) ? text : field);

    updateButtons();
    resized();
    repaint();
}

void FileBrowserComponent::sendListenerChangeMessage()
{
    juce::Component::BailOutChecker checker (this);
    if (previewComp != nullptr)
        previewComp->selectedFileChanged (getCurrentFile());
    listeners.callChecked (checker, [] (juce::FileBrowserListener& l) { l.selectionChanged(); });
}

juce::String FileBrowserComponent::selectedNames() const
{
    juce::StringArray names;
    for (int i = 0; i < fileListComponent->getNumSelectedFiles(); ++i)
        if (const auto f = fileListComponent->getSelectedFile (i); isFileOrDirSuitable (f))
            names.add (f.getRelativePathFrom (currentRoot));
    return names.joinIntoString (", ");
}

void FileBrowserComponent::selectionChanged()
{
    bool resetChosenFiles = true;
    for (int i = 0; i < fileListComponent->getNumSelectedFiles(); ++i)
    {
        const auto f = fileListComponent->getSelectedFile (i);
        if (isFileOrDirSuitable (f))
        {
            if (resetChosenFiles)
            {
                chosenFiles.clear();
                resetChosenFiles = false;
            }
            chosenFiles.add (f);
        }
    }
    // Entries the mode refuses leave the name box as it is: highlighting a folder while opening
    // files keeps the name already there. The text is set without a notification, so the listeners
    // are told once, by the call below.
    if (const auto names = selectedNames(); names.isNotEmpty())
        filenameBox.setText (names, false);
    sendListenerChangeMessage();
}

void FileBrowserComponent::fileClicked (const juce::File& f, const juce::MouseEvent& e)
{
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileClicked (f, e); });
}

void FileBrowserComponent::fileDoubleClicked (const juce::File& f)
{
    if (f.isDirectory())
    {
        setRoot (f);
        // An empty name makes getCurrentFile() return the folder just opened, so that it can be
        // confirmed at once as the choice.
        if ((flags & Flags::canSelectDirectories) != 0 && (flags & Flags::doNotClearFileNameOnRootChange) == 0)
            filenameBox.setText ({});
        return;
    }
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileDoubleClicked (f); });
}

bool FileBrowserComponent::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isCommandDown() && (key.getKeyCode() == 'H' || key.getKeyCode() == 'h'))
    {
        fileList->setIgnoresHiddenFiles (! fileList->ignoresHiddenFiles());
        fileList->refresh();
        return true;
    }
    return false;
}

void FileBrowserComponent::changeFilename()
{
    const auto text = filenameBox.getText();
    if (! text.containsChar (juce::File::getSeparatorChar()))
    {
        // Return on a plain name acts like a double click: a folder opens, anything else goes to
        // the listeners, which get an empty File for a refused name.
        fileDoubleClicked (getCurrentFile());
        return;
    }
    // A typed path navigates, as in the framework's browser; it is never taken as a name.
    const auto f = currentRoot.getChildFile (text);
    chosenFiles.clear();
    if (f.isDirectory())
    {
        setRoot (f);
        if ((flags & Flags::doNotClearFileNameOnRootChange) == 0)
            filenameBox.setText ({});
    }
    else
    {
        // From /a, typing b/c.syx opens /a/b and leaves c.syx in the box. The folder changes first
        // because getCurrentFile() joins the name to currentRoot.
        setRoot (f.getParentDirectory());
        chosenFiles.add (f);
        filenameBox.setText (f.getFileName());
    }
}

void FileBrowserComponent::updateSelectedPath()
{
    const auto newText = currentPathBox.getText().trim().unquoted();
    if (newText.isEmpty())
        return;

    juce::StringArray rootNames, rootPaths;
    getRoots (rootNames, rootPaths);
    // Id 1 gives index 0, the home folder. Typed text that matches no item has id 0, and recent or
    // visited folders have ids beyond the fixed places; both give an index outside rootPaths, for
    // which StringArray returns an empty string, and the text itself is used below.
    const auto index = currentPathBox.getSelectedId() - 1;
    if (rootPaths[index].isNotEmpty())
    {
        setRoot (juce::File (rootPaths[index]));
        return;
    }

    auto f = juce::File::isAbsolutePath (newText) ? juce::File (newText) : currentRoot.getChildFile (newText);
    // Climbs until a folder exists. With only /a present, /a/x/y.syx puts y.syx and then x in the
    // name box and opens /a. At the top, where the parent is the path itself, it gives up without
    // changing the folder.
    while (! f.isDirectory())
    {
        // a file named in the box (a recent preset, say) opens its folder with its name filled in
        filenameBox.setText (f.getFileName(), true);
        const auto parent = f.getParentDirectory();
        if (parent == f)
            return;
        f = parent;
    }
    setRoot (f);
}

void FileBrowserComponent::timerCallback()
{
    const auto isProcessActive = juce::Process::isForegroundProcess();
    // Acts on a change only: going to the back just records the state, coming to the front
    // re-reads the folder once. As wasProcessActive starts true, the first tick of a browser
    // opened in front does not refresh it.
    if (wasProcessActive != isProcessActive)
    {
        wasProcessActive = isProcessActive;
        if (isProcessActive && fileList != nullptr)
            refresh();
    }
}
} // namespace nyo
