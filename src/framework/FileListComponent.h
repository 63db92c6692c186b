#pragma once

// The file list of the editor's file browser: a list box over the browser's folder list (FolderContentsList) that
// draws each entry through the look-and-feel's drawFileBrowserRow and answers the framework's display-component calls
// (selection, clicks, double clicks, listeners) as the framework's file list does; a popup click on the empty part of
// the list is reported as a click on a file named "<none>", so the file menu can offer what needs no file. Message
// thread.

#include "framework/FolderContentsList.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace nyo
{
namespace detail
{
/** The framework's display base refers to a framework folder list. Ours is never given a folder and nothing reads it:
    the look-and-feel's row drawing and the browser's layout ask only for the display base itself. A base of
    FileListComponent, so that it is made before the display base that refers to it. */
struct UnusedFrameworkList
{
    explicit UnusedFrameworkList (juce::TimeSliceThread& thread)
      : unusedList (nullptr, thread)
    {
    }
    juce::DirectoryContentsList unusedList;
};
} // namespace detail

/** A list box of a FolderContentsList's entries, with the framework file list's selection and click messages. */
class FileListComponent : private detail::UnusedFrameworkList,
                          private juce::ListBoxModel,
                          public juce::ListBox,
                          public juce::DirectoryContentsDisplayComponent,
                          private juce::ChangeListener
{
public:
    /** Shows listToShow (not owned; it must outlive this list) and follows its change messages. */
    explicit FileListComponent (FolderContentsList& listToShow);
    ~FileListComponent() override;

    FolderContentsList& getContentsList() const noexcept { return contents; }

    int getNumSelectedFiles() const override;
    juce::File getSelectedFile (int index = 0) const override;
    void deselectAllFiles() override;
    void scrollToTop() override;
    /** Selects file alone when it is listed; else deselects all and, while the folder is still read, selects it as
        soon as it comes. */
    void setSelectedFile (const juce::File& file) override;

    /** A popup click on the list itself (rows take their own clicks) goes to the listeners as a click on "<none>". */
    void mouseDown (const juce::MouseEvent& e) override;

    /** Tells the listeners again that the selection changed (after the file menu changed the folder). */
    void resendSelectionChange() { sendSelectionChangeMessage(); }

    /** Tell the listeners of a click or a double click on file, unless the folder shown is gone. They stand in for the
        display base's calls of the same names, which would ask the unused framework list for the folder. */
    void sendMouseClickMessage (const juce::File& file, const juce::MouseEvent& e);
    void sendDoubleClickMessage (const juce::File& file);

    /** The name of the file that a click outside the rows reports. */
    static constexpr const char* noneFileName = "<none>";

    /** True for the file that stands for a click outside the rows. */
    static bool isNoneFile (const juce::File& file) { return file.getFileName() == noneFileName; }

private:
    class ItemComponent;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    int getNumRows() override;
    juce::String getNameForRow (int rowNumber) override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected, juce::Component* existing) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int currentSelectedRow) override;

    FolderContentsList& contents;
    juce::File lastDirectory, fileWaitingToBeSelected;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileListComponent)
};
} // namespace nyo
