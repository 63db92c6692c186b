/*
 * Runs a modal window around a file browser it does not own and offers file operations on the
 * browser's list. Confirming goes from a double click or the Return key through the OK button and
 * an optional overwrite question to closeWith, which ends the loop that showAt waits in. A popup
 * click opens the file menu, whose operations change the disk at once and report failures as
 * warnings; fileClicked then brings the browser up to date. Cut and copy only remember a path, and
 * paste does the work later. Typed names go through childForTypedName, and an empty File from it
 * is answered with unsafeNameMessage.
 */
#include "FileChooserDialogBox.h"

#include "framework/DialogService.h"
#include "framework/PlatformFiles.h"
#include "framework/PlatformPaths.h"

namespace nyo
{
// Lays out the title text, the browser, the toggles and the buttons. It makes no decisions: the
// window listens to the buttons and acts on them. The browser is only referenced and must outlive
// this component.
class FileChooserDialogBox::ContentComponent : public juce::Component
{
public:
    ContentComponent (const juce::String& name, const juce::String& desc, FileBrowserComponent& chooser)
      : juce::Component (name),
        chooserComponent (chooser),
        okButton (chooser.getActionVerb()),
        cancelButton (TRANS ("Cancel")),
        stripPresetNumbersToggle ("Strip Preset Numbers (to default)"),
        unlinkGlobalBlocksToggle ("Unlink Global Blocks (if present)"),
        instructions (desc)
    {
        addAndMakeVisible (chooserComponent);
        addAndMakeVisible (okButton);
        okButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
        addAndMakeVisible (cancelButton);
        cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
        // Must match the window's stripPresetNumbers, which also starts true: the member is
        // updated only by a click, so a different start here would show one state and return
        // another.
        stripPresetNumbersToggle.setToggleState (true, juce::dontSendNotification);
        // Added without being shown; the window's constructor decides which toggles appear.
        addChildComponent (stripPresetNumbersToggle);
        addChildComponent (unlinkGlobalBlocksToggle);
        // Clicks on the bare area pass through to the window behind, while the children still
        // receive theirs.
        setInterceptsMouseClicks (false, true);
        ContentComponent::lookAndFeelChanged();
    }

    void lookAndFeelChanged() override
    {
        // The toggles' captions and ticks read like the box's title, on the box's own background.
        const auto captions = findColour (juce::FileChooserDialogBox::titleTextColourId);
        for (auto* toggle : { &stripPresetNumbersToggle, &unlinkGlobalBlocksToggle })
        {
            toggle->setColour (juce::ToggleButton::textColourId, captions);
            toggle->setColour (juce::ToggleButton::tickColourId, captions);
            toggle->setColour (juce::ToggleButton::tickDisabledColourId, captions.withMultipliedAlpha (0.5f));
        }
        // During construction the bounds are still empty, so the layout waits for the first real
        // size.
        if (! getLocalBounds().isEmpty())
            resized(); // the title's layout carries its colour
        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        // The inset of 6 on each side matches the 12 taken off the width when resized lays out the
        // text.
        text.draw (g, getLocalBounds().reduced (6).removeFromTop ((int) text.getHeight()).toFloat());
    }

    void resized() override
    {
        const auto w = getWidth(), h = getHeight();
        const auto fraction = [w] (double f) { return juce::roundToInt (w * f); };
        // The text is laid out before anything is placed because its wrapped height decides where
        // the browser begins.
        text.createLayout (getLookAndFeel().createFileChooserHeaderText (getName(), instructions), (float) w - 12.0f);
        const auto y = juce::roundToInt (text.getHeight()) + 10;
        // With 600 x 500 content and a title 20 high, y is 30 and b is 466, so the browser is 416
        // high. OK then spans x 150 to 270 and Cancel 330 to 450. The toggles' row is reserved
        // even when both are hidden.
        const auto b = h - 34;
        chooserComponent.setBounds (0, y, w, b - y - 20);
        stripPresetNumbersToggle.setBounds (fraction (0.05), b - 24, fraction (0.45), 26);
        unlinkGlobalBlocksToggle.setBounds (fraction (0.55), b - 24, fraction (0.45), 26);
        okButton.setBounds (fraction (0.25), b, fraction (0.2), 26);
        cancelButton.setBounds (fraction (0.55), b, fraction (0.2), 26);
    }

    FileBrowserComponent& chooserComponent;
    juce::TextButton okButton, cancelButton;
    juce::ToggleButton stripPresetNumbersToggle, unlinkGlobalBlocksToggle;
    juce::String instructions;
    juce::TextLayout text;
};

FileChooserDialogBox::FileChooserDialogBox (const juce::String& title, const juce::String& instructions,
                                            FileBrowserComponent& chooserBrowser, bool shouldWarn,
                                            juce::Colour backgroundColour, bool showStripPresetNumbers,
                                            bool showUnlinkGlobalBlocks, juce::Component* parentComp)
  : juce::ResizableWindow (title, backgroundColour, parentComp == nullptr),
    browser (chooserBrowser),
    warnAboutOverwritingExistingFiles (shouldWarn)
{
    // setContentOwned hands the component to the window, which deletes it; the raw pointer is kept
    // just for access. Passing false keeps the content from setting the window's size, which
    // showAt chooses.
    content = new ContentComponent (title, instructions, browser);
    setContentOwned (content, false);
    setResizable (true, true);
    setResizeLimits (300, 300, 1200, 1000);

    content->okButton.addListener (this);
    content->cancelButton.addListener (this);
    content->stripPresetNumbersToggle.addListener (this);
    content->unlinkGlobalBlocksToggle.addListener (this);
    content->stripPresetNumbersToggle.setVisible (showStripPresetNumbers);
    content->unlinkGlobalBlocksToggle.setVisible (showUnlinkGlobalBlocks);

    // Registered once content exists, because the callbacks use its OK button.
    browser.addListener (this);
    // Sets OK for the file the browser starts with, as no selection event has arrived yet. The
    // qualified name shows that no override in a derived class can run from a constructor.
    FileChooserDialogBox::selectionChanged();

    if (parentComp != nullptr)
        parentComp->addAndMakeVisible (this);
}

FileChooserDialogBox::~FileChooserDialogBox()
{
    // The browser outlives the box, so without this it would go on notifying a destroyed listener.
    browser.removeListener (this);
}

juce::Colour FileChooserDialogBox::backgroundFor (juce::LookAndFeel& lookAndFeel)
{
    // The look-and-feel is asked first whether it has the box's own colour, since looking up an
    // unregistered id asserts in JUCE. The casts give both enum values one type.
    return lookAndFeel.findColour (lookAndFeel.isColourSpecified (backgroundColourId)
                                       ? (int) backgroundColourId
                                       : (int) juce::AlertWindow::backgroundColourId);
}

// ContentComponent is only declared in the header, so this getter and the three after it have to
// be defined here, where its members are known.
juce::TextButton& FileChooserDialogBox::getOkButton() noexcept
{
    return content->okButton;
}

juce::TextButton& FileChooserDialogBox::getCancelButton() noexcept
{
    return content->cancelButton;
}

juce::ToggleButton& FileChooserDialogBox::getStripPresetNumbersToggle() noexcept
{
    return content->stripPresetNumbersToggle;
}

juce::ToggleButton& FileChooserDialogBox::getUnlinkGlobalBlocksToggle() noexcept
{
    return content->unlinkGlobalBlocksToggle;
}

bool FileChooserDialogBox::showAt (int x, int y, int w, int h)
{
    if (w <= 0)
        w = getDefaultWidth();
    if (h <= 0)
        h = 500;
    // Zero is a valid coordinate; a single negative one is enough to centre the box.
    if (x < 0 || y < 0)
        centreWithSize (w, h);
    else
        setBounds (x, y, w, h);

    // Blocks until closeWith passes its result to exitModalState. The box is then hidden, not
    // deleted, so the caller can still read the file and the toggles.
    const bool ok = runModalLoop() != 0;
    setVisible (false);
    return ok;
}

int FileChooserDialogBox::getDefaultWidth() const
{
    // A preview 250 wide gives a box 650 wide, leaving 400 for the rest.
    if (auto* preview = browser.getPreviewComponent())
        return 400 + preview->getWidth();
    return 600;
}

void FileChooserDialogBox::focusGained (FocusChangeType)
{
    // The window itself takes no typing: the keyboard it gets (going modal, the window system's focus arriving, a
    // click on its background) goes on to the browser's name box or list.
    browser.grabKeyboardFocusForTyping();
}

void FileChooserDialogBox::closeWith (int result)
{
    // Stored as well as passed on, so getExitResult works even when no modal loop is running for
    // exitModalState to end.
    exitResult = result;
    exitModalState (result);
}

void FileChooserDialogBox::closeButtonPressed()
{
    closeWith (0);
}

void FileChooserDialogBox::okButtonPressed()
{
    // The result extension is already applied here, so the existence test looks at the same file
    // that the caller will receive.
    const auto result = getResultFile();
    if (warnAboutOverwritingExistingFiles && browser.isSaveMode() && result.exists())
    {
        const auto question = "There's already a file called:\n\n" + result.getFullPathName()
                              + "\n\nAre you sure you want to overwrite it?";
        // Declining leaves the box open with its selection, so another name can be entered.
        if (! DialogService::get().showOkCancel (DialogService::Icon::WarningIcon, "File already exists", question,
                                                 "overwrite", "cancel", this))
            return;
    }
    closeWith (1);
}

// Buttons are told apart by address. Toggle states are copied into the public members at each
// click, which is where runDialog reads them after the loop.
void FileChooserDialogBox::buttonClicked (juce::Button* button)
{
    if (button == &content->okButton)
        okButtonPressed();
    else if (button == &content->cancelButton)
        closeButtonPressed();
    else if (button == &content->stripPresetNumbersToggle)
        stripPresetNumbers = button->getToggleState();
    else if (button == &content->unlinkGlobalBlocksToggle)
        unlinkGlobalBlocks = button->getToggleState();
}

void FileChooserDialogBox::selectionChanged()
{
    content->okButton.setEnabled (browser.currentFileIsValid());
}

void FileChooserDialogBox::fileDoubleClicked (const juce::File&)
{
    // OK is brought up to date first because triggerClick has no effect on a disabled button: a
    // double click on something the browser does not accept as a result leaves the box open. Going
    // through the button also keeps the overwrite question in the path.
    selectionChanged();
    content->okButton.triggerClick();
}

void FileChooserDialogBox::fileClicked (const juce::File& file, const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        return;

    juce::PopupMenu menu;
    // The empty part of the list has no entry to delete, rename, cut or copy, so that menu offers
    // creation and Paste, which is greyed out until a path has been cut or copied.
    if (FileListComponent::isNoneFile (file))
    {
        menu.addItem (newFileItem, "New File");
        menu.addItem (newFolderItem, "New Folder");
        menu.addSeparator();
        menu.addItem (pasteItem, "Paste", copiedPath.isNotEmpty() || cutPath.isNotEmpty());
    }
    else
    {
        menu.addItem (deleteItem, "Delete");
        menu.addItem (renameItem, "Rename");
        menu.addSeparator();
        menu.addItem (cutItem, "Cut");
        menu.addItem (copyItem, "Copy");
        menu.addSeparator();
        menu.addItem (newFileItem, "New File");
        menu.addItem (newFolderItem, "New Folder");
    }

    const auto chosen =
        DialogService::get().showPopupMenu (menu, juce::PopupMenu::Options().withTargetComponent (e.eventComponent));
    // An operation can wait for the user in its own prompts, and the box may be deleted meanwhile.
    // If so, neither its members nor the browser may be touched afterwards.
    const juce::Component::SafePointer<FileChooserDialogBox> alive (this);
    performMenuItem (chosen, file);
    if (alive == nullptr)
        return;

    // whatever was chosen, also nothing: the list, the name box and OK catch up with the folder
    browser.refresh();
    browser.selectionChanged();
    if (auto* list = browser.getDisplayComponent())
        list->resendSelectionChange();
    selectionChanged();
}

void FileChooserDialogBox::performMenuItem (int itemId, const juce::File& file)
{
    // Checked again although the menu hides these entries on empty space, because this method is
    // public and takes any id with any file.
    const bool onEntry = ! FileListComponent::isNoneFile (file);
    switch (itemId)
    {
        case deleteItem:
            if (onEntry)
                deleteToTrash (file);
            break;
        case renameItem:
            if (onEntry)
                rename (file);
            break;
        case cutItem:
            if (onEntry)
            {
                // Only one of the two paths is set at a time, which is how paste tells a move from
                // a copy. The file itself stays where it is until then.
                cutPath = file.getFullPathName();
                copiedPath.clear();
            }
            break;
        case copyItem:
            if (onEntry)
            {
                copiedPath = file.getFullPathName();
                cutPath.clear();
            }
            break;
        case pasteItem:
            // The clicked file plays no part: pasting goes into the folder the browser shows.
            paste();
            break;
        case newFileItem:
            newFile();
            break;
        case newFolderItem:
            newFolder();
            break;
        // By JUCE's convention a dismissed menu gives 0, which is none of the ids, so nothing is
        // done.
        default:
            break;
    }
}

void FileChooserDialogBox::warn (const juce::String& title, const juce::String& message)
{
    DialogService::get().showMessage (DialogService::Icon::WarningIcon, title, message, "OK", this);
}

void FileChooserDialogBox::deleteToTrash (const juce::File& file)
{
    const juce::String title ("Delete File...");
    if (! DialogService::get().showOkCancel (DialogService::Icon::WarningIcon, title,
                                             "Are you want to move the selected file(s) to the trash?", "Yes", "Cancel",
                                             this))
        return;
    // The operation's own error text is added to the warning, so the user learns the reason as
    // well as the file name.
    if (const auto moved = PlatformFiles::moveToTrash (file); moved.failed())
        warn (title, "Could not move \"" + file.getFileName() + "\" to the trash: " + moved.getErrorMessage());
}

void FileChooserDialogBox::rename (const juce::File& file)
{
    const juce::String title ("Rename...");
    auto name = file.getFileName();
    if (! DialogService::get().showTextEntry (juce::MessageBoxIconType::NoIcon, title, title, title, name))
        return;

    // The name box starts with the present name. The target must be tested for existence before
    // the move, because moveFileTo deletes a file already at its destination.
    const auto target = childForTypedName (file.getParentDirectory(), name);
    if (target == juce::File())
        warn (title, unsafeNameMessage);
    else if (target.exists())
        warn ("Could not Rename File/Folder...", "File/Folder Already Exists!");
    else if (! file.moveFileTo (target)) // within one folder: a rename, never a half-done copy
        warn ("Could not Rename File/Folder...", "Could not rename \"" + file.getFileName() + "\".");
}

juce::File FileChooserDialogBox::pasteTargetFor (const juce::File& source, const juce::File& folder)
{
    auto name = source.getFileName();
    auto target = childForTypedName (folder, name);
    // With "a.syx" taken in the folder, the tries are "Copy (1) of a.syx", then "Copy (2) of
    // a.syx", until a name is free.
    for (int n = 1; target.exists(); ++n)
    {
        // Removes an earlier prefix so that copies of copies do not pile it up: "Copy (1) of
        // a.syx" is reduced to "a.syx" and, pasted beside itself, becomes "Copy (2) of a.syx".
        if (name.startsWith ("Copy (") && name.contains (") of "))
            name = name.fromFirstOccurrenceOf (") of ", false, false);
        target = childForTypedName (folder, "Copy (" + juce::String (n) + ") of " + name);
    }
    return target;
}

void FileChooserDialogBox::paste()
{
    const juce::String title ("Paste...");
    const bool isMove = cutPath.isNotEmpty();
    const auto sourcePath = isMove ? cutPath : copiedPath;
    // The paths are public members and can hold anything; juce::File expects an absolute path.
    if (sourcePath.isEmpty() || ! juce::File::isAbsolutePath (sourcePath))
        return;

    const juce::File source (sourcePath);
    const auto folder = browser.getRoot();
    if (! source.exists())
    {
        warn (title, "Could not paste \"" + source.getFileName() + "\": it no longer exists.");
        // A cut whose source has vanished is forgotten, so Paste is not offered for it again.
        if (isMove)
            cutPath.clear();
        return;
    }
    // A folder copied into its own tree would be copying its own growing copy. The cut path is
    // kept here, so the user can go to another folder and paste there.
    if (source.isDirectory() && (folder == source || folder.isAChildOf (source)))
    {
        warn (title, "Could not paste \"" + source.getFileName() + "\" into itself or one of its own folders.");
        return;
    }

    const auto target = pasteTargetFor (source, folder);
    // A move is also done as a copy followed by a delete, so the source is removed only once the
    // whole copy has succeeded.
    bool copied = source.isDirectory() ? source.copyDirectoryTo (target) : source.copyFileTo (target);
    if (! copied)
        target.deleteRecursively(); // the target was free before: leave no half copy behind
    // Kept apart from copied so that the warnings can tell a failed copy from a source that could
    // not be removed.
    bool done = copied;
    if (copied && isMove)
        done = source.isDirectory() ? source.deleteRecursively() : source.deleteFile();
    // A cut is used up by one attempt, whatever the outcome, whereas a copied path stays and can
    // be pasted repeatedly.
    if (isMove)
        cutPath.clear();

    if (! copied)
        warn (title, "Could not copy \"" + source.getFileName() + "\" to \"" + target.getFullPathName() + "\".");
    else if (! done)
        warn (title, "\"" + source.getFileName() + "\" was copied to \"" + target.getFileName()
                         + "\" but could not be removed from its folder.");
}

void FileChooserDialogBox::newFile()
{
    const juce::String title ("New File...");
    const auto folder = browser.getRoot();
    const auto current = browser.getCurrentFile();
    // With a file selected, its name is suggested, given a number in brackets if it is taken in
    // this folder. With no file, or the folder itself, the prompt starts empty.
    auto name =
        current != juce::File() && current != folder
            ? folder.getNonexistentChildFile (current.getFileNameWithoutExtension(), current.getFileExtension(), true)
                  .getFileName()
            : juce::String();
    if (! DialogService::get().showTextEntry (juce::MessageBoxIconType::NoIcon, title, title, title, name))
        return;

    // runDialog's filter describes itself by its pattern, so "*.syx" yields ".syx" here.
    const auto* filter = browser.getFileFilter();
    const auto extension = filter != nullptr ? filter->getDescription().substring (1) : juce::String();
    // Judged on the name as typed, before anything is appended, so an added extension cannot turn
    // a refused name into an accepted one. An empty name is left to childForTypedName.
    const auto typedIsSafe = name.isEmpty() || PlatformPaths::isSafeChildName (name);
    if (name.isNotEmpty() && extension != ".*" && name.indexOf (extension) != name.length() - extension.length())
        name += extension;

    // create() reports success for a file that already exists, so the separate exists test is what
    // tells the user that the name is taken.
    const auto target = typedIsSafe ? childForTypedName (folder, name) : juce::File();
    if (target == juce::File())
        warn (title, unsafeNameMessage);
    else if (target.exists())
        warn ("Could not Create File...", "File Already Exists!");
    else if (const auto created = target.create(); created.failed())
        warn ("Could not Create File...", created.getErrorMessage());
}

void FileChooserDialogBox::newFolder()
{
    const juce::String title ("New Folder...");
    juce::String name;
    if (! DialogService::get().showTextEntry (juce::MessageBoxIconType::NoIcon, title, title, title, name))
        return;

    // createDirectory() likewise succeeds on an existing folder, hence the test before it. The
    // test also catches a plain file of that name.
    const auto target = childForTypedName (browser.getRoot(), name);
    if (target == juce::File())
        warn (title, unsafeNameMessage);
    else if (target.exists())
        warn ("Could not Create Folder...", "Folder Already Exists!");
    else if (const auto created = target.createDirectory(); created.failed())
        warn ("Could not Create Folder...", created.getErrorMessage());
}
} // namespace nyo
