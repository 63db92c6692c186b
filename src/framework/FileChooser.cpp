/*
 * Turns one file or folder question into a request, gets it answered and keeps the answer for the
 * caller. The three browse calls differ in the browser flags they hand to showDialog, which takes
 * one of three routes: the platform's dialog, DialogService, or runDialog directly when there is a
 * preview. runDialog is static and works from its arguments alone, so it needs no chooser object.
 */
#include "FileChooser.h"

#include "framework/FileChooserDialogBox.h"

namespace nyo
{
using Flags = juce::FileBrowserComponent::FileChooserFlags;

// A blank pattern becomes "*", so later code has a pattern to work with. recentPlaces is kept as a
// pointer, so the array must outlive the browse calls, while the strings are copied.
FileChooser::FileChooser (const juce::String& chooserTitle, const juce::File& initialFileOrDirectory,
                          const juce::String& patterns, bool useNativeDialog, const juce::StringArray* recentPlaces,
                          const juce::String& workspace, bool showStrip, bool showUnlink)
  : showStripPresetNumbers (showStrip),
    showUnlinkGlobalBlocks (showUnlink),
    title (chooserTitle),
    filters (patterns.containsNonWhitespaceChars() ? patterns : juce::String ("*")),
    workspaceFolder (workspace),
    startingFile (initialFileOrDirectory),
    useNativeDialogBox (useNativeDialog),
    extraRoots (recentPlaces)
{
}

bool FileChooser::browseForFileToOpen (juce::FilePreviewComponent* preview)
{
    return showDialog (Flags::openMode | Flags::canSelectFiles, preview);
}

bool FileChooser::browseForFileToSave (bool warnAboutOverwriting)
{
    return showDialog (
        Flags::saveMode | Flags::canSelectFiles | (warnAboutOverwriting ? Flags::warnAboutOverwriting : 0), nullptr);
}

bool FileChooser::browseForDirectory()
{
    return showDialog (Flags::openMode | Flags::canSelectDirectories, nullptr);
}

bool FileChooser::showDialog (int browserFlags, juce::FilePreviewComponent* preview)
{
    // Cleared before anything is asked, so a chooser used twice does not return the first file
    // after the second dialog is cancelled.
    results.clear();

    DialogService::FileRequest request;
    request.title = title;
    request.initialLocation = startingFile;
    request.patterns = filters;
    request.browserFlags = browserFlags;
    // The list is copied into the request here, so changes the caller makes between two browse
    // calls are picked up.
    if (extraRoots != nullptr)
        request.extraRoots = *extraRoots;
    request.workspaceFolder = workspaceFolder;
    request.showStripPresetNumbers = showStripPresetNumbers;
    request.showUnlinkGlobalBlocks = showUnlinkGlobalBlocks;

    if (useNativeDialogBox && preview == nullptr)
    {
        // the platform's dialog: no toggles, both flags stay as they are
        juce::FileChooser native (title, startingFile, filters, true);
        bool chosen = false;
        // The folder flag is tested before the save mode; with neither set, the question is an
        // open.
        if ((browserFlags & Flags::canSelectDirectories) != 0)
            chosen = native.browseForDirectory();
        else if ((browserFlags & Flags::saveMode) != 0)
            chosen = native.browseForFileToSave ((browserFlags & Flags::warnAboutOverwriting) != 0);
        else
            chosen = native.browseForFileToOpen();
        if (chosen)
            results.add (native.getResult());
        return chosen;
    }

    // A preview is a live component: it cannot travel through the seam, so the dialog shows here.
    const auto answer = preview != nullptr ? runDialog (request, preview) : DialogService::get().chooseFile (request);
    // Leaving before the assignments keeps both toggle members at their earlier values after a
    // cancel.
    if (! answer.wasChosen())
        return false;
    results.add (answer.file);
    stripPresetNumbers = answer.stripPresetNumbers;
    unlinkGlobalBlocks = answer.unlinkGlobalBlocks;
    return true;
}

juce::Point<int> FileChooser::placementOver (const juce::Component* window)
{
    // A window at (100, 50) of 1000 x 800 gives (300, 150). One at (0, 0) that is 400 wide gives x
    // = -100, which showAt answers by centring the box.
    if (window == nullptr)
        return { -1, -1 };
    const auto position = window->getScreenPosition();
    return { position.x + window->getWidth() / 2 - 300, position.y + window->getHeight() / 2 - 300 };
}

DialogService::FileResult FileChooser::runDialog (const DialogService::FileRequest& request,
                                                  juce::FilePreviewComponent* preview)
{
    // Held weakly because the component can be deleted while the modal loop runs.
    const juce::WeakReference<juce::Component> focused (juce::Component::getCurrentlyFocusedComponent());
    const auto selectsFolders = (request.browserFlags & Flags::canSelectDirectories) != 0;
    const auto selectsFiles = (request.browserFlags & Flags::canSelectFiles) != 0;
    const auto isSave = (request.browserFlags & Flags::saveMode) != 0;
    const auto patterns = request.patterns.containsNonWhitespaceChars() ? request.patterns : juce::String ("*");

    // No description is passed, so the filter's description is the pattern itself, which the box's
    // New File reads its extension from.
    juce::WildcardFileFilter filter (patterns, selectsFolders ? "*" : "", {});
    int flags = isSave ? Flags::saveMode : Flags::openMode;
    if (selectsFiles)
        flags |= Flags::canSelectFiles;
    // When opening a folder the name box is read-only, so the folder comes from the list; in save
    // mode it can be typed.
    if (selectsFolders)
        flags |= Flags::canSelectDirectories | (isSave ? 0 : Flags::filenameBoxIsReadOnly);

    DialogService::FileResult result;
    {
        // The filter, the browser and the box are declared in order of dependence: the box
        // unregisters from the browser in its destructor, so it must go first.
        FileBrowserComponent browser (flags, request.initialLocation, &filter, preview, request.workspaceFolder,
                                      &request.extraRoots);
        FileChooserDialogBox box (request.title, {}, browser, (request.browserFlags & Flags::warnAboutOverwriting) != 0,
                                  FileChooserDialogBox::backgroundFor (browser.getLookAndFeel()),
                                  request.showStripPresetNumbers, request.showUnlinkGlobalBlocks);
        // Dropping the first character turns "*.syx" into ".syx" and "*.*" into ".*".
        box.setResultExtension (patterns.substring (1));

        const auto corner = placementOver (focused != nullptr ? focused->getTopLevelComponent() : nullptr);
        if (box.showAt (corner.x, corner.y, 0, 0))
        {
            result.file = box.getResultFile();
            result.stripPresetNumbers = box.stripPresetNumbers;
            result.unlinkGlobalBlocks = box.unlinkGlobalBlocks;
        }
    }

    // The inner scope has already destroyed the box, so it cannot take the focus back. A component
    // that is gone or no longer showing is left alone.
    if (auto* component = focused.get(); component != nullptr && component->isShowing())
        component->grabKeyboardFocus();
    return result;
}
} // namespace nyo
