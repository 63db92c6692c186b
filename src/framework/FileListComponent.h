#pragma once

// The file list of the editor's file browser: the framework's list, plus a popup click on the empty part of the list
// reported as a click on a file named "<none>", so the file menu can offer what needs no file. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

namespace nyo
{
/** juce::FileListComponent that reports popup clicks outside its rows. */
class FileListComponent : public juce::FileListComponent
{
public:
    explicit FileListComponent (juce::DirectoryContentsList& listToShow);

    /** A popup click on the list itself (rows take their own clicks) goes to the listeners as a click on "<none>". */
    void mouseDown (const juce::MouseEvent& e) override;

    /** Tells the listeners again that the selection changed (after the file menu changed the folder). */
    void resendSelectionChange() { sendSelectionChangeMessage(); }

    /** The name of the file that a click outside the rows reports. */
    static constexpr const char* noneFileName = "<none>";

    /** True for the file that stands for a click outside the rows. */
    static bool isNoneFile (const juce::File& file) { return file.getFileName() == noneFileName; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileListComponent)
};
} // namespace nyo
