#pragma once

// Every file and folder dialog of the editor. A chooser is made for one question on the caller's stack; its browse
// calls ask DialogService (so tests script them), whose native service shows runDialog: the editor's own browser in its
// own dialog box, with the workspace, the mounted volumes, recent places, a file menu and two option toggles. After a
// confirmed dialog the caller reads getResult() and the toggle states. Message thread.

#include "framework/DialogService.h"

namespace nyo
{
/** One file or folder question; see the file comment. */
class FileChooser
{
public:
    /** patterns: one wildcard pattern ("*.syx", "*.*", or "?" to show almost no files while choosing a folder);
        extraRoots (may be null) is read during each browse call. */
    FileChooser (const juce::String& title, const juce::File& initialFileOrDirectory, const juce::String& patterns,
                 bool useNativeDialog = false, const juce::StringArray* extraRoots = nullptr,
                 const juce::String& workspaceFolder = {}, bool showStripPresetNumbers = false,
                 bool showUnlinkGlobalBlocks = false);

    /** Choose one existing file. True when one was chosen. */
    bool browseForFileToOpen (juce::FilePreviewComponent* preview = nullptr);
    /** Name a file to write; the pattern's extension is added when missing. */
    bool browseForFileToSave (bool warnAboutOverwriting);
    /** Choose a folder. */
    bool browseForDirectory();

    /** The chosen file, or none. */
    juce::File getResult() const { return results.isEmpty() ? juce::File() : results.getFirst(); }

    /** The toggles' states after a confirmed dialog; unchanged by a cancelled one. */
    bool stripPresetNumbers = false, unlinkGlobalBlocks = false;
    bool showStripPresetNumbers, showUnlinkGlobalBlocks;

    /** Shows the editor's dialog for a request, modally: the native service's file dialog. A preview (may be null)
        joins the browser. */
    static DialogService::FileResult runDialog (const DialogService::FileRequest& request,
                                                juce::FilePreviewComponent* preview = nullptr);

    /** The top-left corner that centres a 600 x 600 area over window; (-1, -1) without one (the box centres). */
    static juce::Point<int> placementOver (const juce::Component* window);

private:
    bool showDialog (int browserFlags, juce::FilePreviewComponent* preview);

    juce::String title, filters, workspaceFolder;
    juce::File startingFile;
    juce::Array<juce::File> results;
    bool useNativeDialogBox;
    const juce::StringArray* extraRoots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileChooser)
};
} // namespace nyo
