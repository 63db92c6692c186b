/*
 * Keeps a list box in step with a folder list that fills in batches from a scanning thread. Change
 * messages make the list box count its rows again, drop what belonged to a former folder and retry
 * a selection still waiting for its file. The list box then asks for row components, which are
 * reused and refilled with a file, its texts and its icon. Clicks on a row go back to the list,
 * which passes them on to the browser's listeners.
 */
#include "FileListComponent.h"

namespace juce
{
// The platform's icon for a file (none on Linux), as the framework's file list shows it; defined in juce_gui_basics.
Image juce_createIconForFile (const File& file);
} // namespace juce

namespace nyo
{
/** One row: the entry drawn by the look-and-feel, its icon fetched on the scanning thread when not yet cached. */
class FileListComponent::ItemComponent : public juce::Component,
                                         private juce::TimeSliceClient,
                                         private juce::AsyncUpdater
{
public:
    ItemComponent (FileListComponent& list, juce::TimeSliceThread& iconThread)
      : owner (list),
        thread (iconThread)
    {
    }

    // Waits for a slice in progress, so the scanning thread cannot be inside a row that is being
    // destroyed.
    ~ItemComponent() override { thread.removeTimeSliceClient (this); }

    void paint (juce::Graphics& g) override
    {
        getLookAndFeel().drawFileBrowserRow (g, getWidth(), getHeight(), file, file.getFileName(), &icon, fileSize,
                                             modTime, isDirectory, highlighted, index, owner);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        // Selects before the click is reported, so a listener that asks for the selection finds it
        // up to date. With true, a plain click on one of several selected rows leaves that row
        // alone selected.
        owner.selectRowsBasedOnModifierKeys (index, e.mods, true);
        owner.sendMouseClickMessage (file, e);
    }

    void mouseDoubleClick (const juce::MouseEvent&) override { owner.sendDoubleClickMessage (file); }

    void update (const juce::File& root, const FolderContentsList::FileInfo* info, int newIndex, bool nowHighlighted)
    {
        // The scanning thread reads file and writes icon without a lock, so it must let go of this
        // row before they change. The row is handed back at the end if it still needs an icon.
        thread.removeTimeSliceClient (this);

        if (nowHighlighted != highlighted || newIndex != index)
        {
            index = newIndex;
            highlighted = nowHighlighted;
            repaint();
        }

        juce::File newFile;
        juce::String newFileSize, newModTime;
        if (info != nullptr)
        {
            newFile = root.getChildFile (info->filename);
            newFileSize = juce::File::descriptionOfSizeInBytes (info->fileSize);
            // 5 March 2024, 14:07 reads "05 Mar '24 14:07" with English month names.
            newModTime = info->modificationTime.formatted ("%d %b '%y %H:%M");
        }

        // The texts are compared, not the raw values: a second write within the same minute that
        // leaves the size text alike keeps the row as it is.
        if (newFile != file || fileSize != newFileSize || modTime != newModTime)
        {
            file = newFile;
            fileSize = newFileSize;
            modTime = newModTime;
            icon = juce::Image();
            isDirectory = info != nullptr && info->isDirectory;
            repaint();
        }

        if (file != juce::File() && icon.isNull() && ! isDirectory)
        {
            // A cached icon is taken at once on this thread; only a miss costs a time slice.
            updateIcon (true);
            if (! icon.isValid())
                thread.addTimeSliceClient (this);
        }
    }

private:
    int useTimeSlice() override
    {
        updateIcon (false);
        // A negative result takes the row off the thread, so a file without an icon is tried once
        // per update, not over and over.
        return -1;
    }

    // The icon may arrive on the scanning thread, but repaint belongs to the message thread.
    void handleAsyncUpdate() override { repaint(); }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return createIgnoredAccessibilityHandler (*this); // the list box speaks for its rows
    }

    void updateIcon (bool onlyUpdateIfCached)
    {
        if (! icon.isNull())
            return;
        const auto hashCode = (file.getFullPathName() + "_iconCacheSalt").hashCode();
        auto image = juce::ImageCache::getFromHashCode (hashCode);
        if (image.isNull() && ! onlyUpdateIfCached)
        {
            image = juce::juce_createIconForFile (file);
            if (image.isValid())
                juce::ImageCache::addImageToCache (image, hashCode);
        }
        if (image.isValid())
        {
            icon = image;
            triggerAsyncUpdate();
        }
    }

    FileListComponent& owner;
    juce::TimeSliceThread& thread;
    juce::File file;
    juce::String fileSize, modTime;
    juce::Image icon;
    int index = 0;
    bool highlighted = false, isDirectory = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ItemComponent)
};

// Starting lastDirectory at the present folder keeps the first change message from passing for a
// change of folder, which would drop a waiting selection.
FileListComponent::FileListComponent (FolderContentsList& listToShow)
  : detail::UnusedFrameworkList (listToShow.getTimeSliceThread()),
    juce::ListBox ({}, this),
    juce::DirectoryContentsDisplayComponent (unusedList),
    contents (listToShow),
    lastDirectory (listToShow.getDirectory())
{
    setTitle ("Files");
    contents.addChangeListener (this);
}

FileListComponent::~FileListComponent()
{
    contents.removeChangeListener (this);
}

int FileListComponent::getNumSelectedFiles() const
{
    return getNumSelectedRows();
}

juce::File FileListComponent::getSelectedFile (int index) const
{
    // A selection index out of range gives row -1, for which the folder list returns an empty
    // file.
    return contents.getFile (getSelectedRow (index));
}

void FileListComponent::deselectAllFiles()
{
    deselectAllRows();
}

void FileListComponent::scrollToTop()
{
    getVerticalScrollBar().setCurrentRangeStart (0);
}

void FileListComponent::setSelectedFile (const juce::File& f)
{
    // Rows are selected by number, and a batch merged in later can shift them: a file at row 3
    // moves to row 5 when two earlier names arrive. So the selection waits for the end of the
    // reading.
    if (! contents.isStillLoading())
    {
        if (const auto row = contents.indexOf (f); row >= 0)
        {
            // f may refer to this very member when the change callback calls, so the row must be
            // looked up before it is emptied.
            fileWaitingToBeSelected = juce::File();
            // The list box ignores a row beyond the count it last took, and the change message for
            // the newest entries may still be on its way.
            updateContent();
            selectRow (row);
            return;
        }
    }
    deselectAllRows();
    fileWaitingToBeSelected = f;
}

void FileListComponent::mouseDown (const juce::MouseEvent& e)
{
    juce::ListBox::mouseDown (e);
    if (e.mods.isPopupMenu() && e.eventComponent == this)
        sendMouseClickMessage (contents.getDirectory().getChildFile (noneFileName), e);
}

void FileListComponent::sendMouseClickMessage (const juce::File& file, const juce::MouseEvent& e)
{
    if (! contents.getDirectory().exists())
        return;
    // A listener may delete this list in answer to the call; the checker then ends the round.
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileClicked (file, e); });
}

void FileListComponent::sendDoubleClickMessage (const juce::File& file)
{
    if (! contents.getDirectory().exists())
        return;
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileDoubleClicked (file); });
}

void FileListComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateContent();

    if (lastDirectory != contents.getDirectory())
    {
        fileWaitingToBeSelected = juce::File();
        lastDirectory = contents.getDirectory();
        deselectAllRows();
    }

    if (fileWaitingToBeSelected != juce::File())
        setSelectedFile (fileWaitingToBeSelected);
}

int FileListComponent::getNumRows()
{
    return contents.getNumFiles();
}

juce::String FileListComponent::getNameForRow (int rowNumber)
{
    return contents.getFile (rowNumber).getFileName();
}

// The list box owns the returned component and offers it again as existing, so it is refilled
// rather than replaced.
juce::Component* FileListComponent::refreshComponentForRow (int row, bool isSelected, juce::Component* existing)
{
    jassert (existing == nullptr || dynamic_cast<ItemComponent*> (existing) != nullptr);
    auto* item = static_cast<ItemComponent*> (existing);
    if (item == nullptr)
        item = new ItemComponent (*this, contents.getTimeSliceThread());

    FolderContentsList::FileInfo info;
    // Null empties the row: the list box also asks for rows past the last entry, and the folder
    // list may have been emptied since the rows were counted.
    item->update (contents.getDirectory(), contents.getFileInfo (row, info) ? &info : nullptr, row, isSelected);
    return item;
}

void FileListComponent::selectedRowsChanged (int)
{
    sendSelectionChangeMessage();
}

void FileListComponent::returnKeyPressed (int currentSelectedRow)
{
    sendDoubleClickMessage (contents.getFile (currentSelectedRow));
}
} // namespace nyo
