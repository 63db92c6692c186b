/*
 * Sends each dialog request to one of three places: a live message hold, an installed service, or
 * the framework's own modal windows. Callers enter through get(), which prefers the hold; the hold
 * queues messages and forwards the rest through target(), which never returns the hold, so a
 * forwarded call cannot loop back. Two process-wide pointers carry that choice and own nothing, so
 * a service has to be uninstalled before it is destroyed. The native service blocks until the user
 * has answered, and it hands file requests to an installed file dialog when there is one.
 */
#include "DialogService.h"

#include <atomic>

namespace
{
// Null stands for the native service, which target() then supplies.
std::atomic<DialogService*> installedService { nullptr };
// Changed only by compare-exchange: a hold can claim the place only while it is empty, and can
// clear it only while it is the registered one.
std::atomic<DialogService::MessageHold*> activeHold { nullptr };

// For windows assembled button by button: addButton shows the text as given, so an empty one would
// leave a blank button.
juce::String orDefault (const juce::String& text, const char* fallback)
{
    return text.isNotEmpty() ? text : juce::String (fallback);
}
} // namespace

DialogService& DialogService::get()
{
    if (auto* hold = activeHold.load())
        return *hold;
    return target();
}

DialogService& DialogService::target()
{
    // Read once into a local, so the pointer tested is the pointer returned even if install() runs
    // in between.
    if (auto* service = installedService.load())
        return *service;

    // Built at the first call that finds nothing installed and kept until the program ends, so the
    // returned reference stays valid.
    static NativeDialogService native;
    return native;
}

DialogService::MessageHold::MessageHold()
{
    // The exchange succeeds only while no hold is registered. Otherwise active stays false, and
    // this hold passes its messages straight on instead of queueing them.
    MessageHold* none = nullptr;
    active = activeHold.compare_exchange_strong (none, this);
}

DialogService::MessageHold::~MessageHold()
{
    // Nothing to undo or log: this hold either never registered, or show() has already ended it
    // and emptied its queue.
    if (! active)
        return;
    MessageHold* self = this;
    activeHold.compare_exchange_strong (self, nullptr);
    // Never shown: there was no window to show them over. The log keeps them.
    for (const auto& message : held)
        juce::Logger::writeToLog ("Not shown: " + message.title + ": " + message.message);
}

bool DialogService::MessageHold::isHolding() const noexcept
{
    return active;
}

juce::StringArray DialogService::MessageHold::getHeldMessages() const
{
    juce::StringArray texts;
    for (const auto& message : held)
        texts.add (message.title + ": " + message.message);
    return texts;
}

void DialogService::MessageHold::show (juce::Component* over)
{
    // A second show(), or one on a hold that never took effect, does nothing.
    if (! active)
        return;
    // The hold ends before the first message appears. A message box runs a modal loop, and dialogs
    // requested from inside it must reach the service directly instead of being queued in a hold
    // that is already being emptied.
    active = false;
    MessageHold* self = this;
    activeHold.compare_exchange_strong (self, nullptr);

    // From here on the loop uses the local list and the static target(), not the hold's members.
    // The clear() is there because a moved-from vector has no guaranteed content.
    const auto messages = std::move (held);
    held.clear();
    // The component passed in is a plain pointer, so it has to outlive the last message. Without
    // one, each message falls back to its own component, which reads as null if it was deleted
    // while the message waited.
    for (const auto& message : messages)
        target().showMessage (message.icon, message.title, message.message, message.buttonText,
                              over != nullptr ? over : message.associated.getComponent());
}

void DialogService::MessageHold::showMessage (Icon icon, const juce::String& title, const juce::String& message,
                                              const juce::String& buttonText, juce::Component* associated)
{
    // A message over a window on the screen (the first start's workspace window) has somewhere to show.
    if (! active || (associated != nullptr && associated->isShowing()))
    {
        target().showMessage (icon, title, message, buttonText, associated);
        return;
    }
    // The component is kept as a SafePointer, because it may be deleted long before the message is
    // shown.
    held.push_back ({ icon, title, message, buttonText, associated });
}

bool DialogService::MessageHold::showOkCancel (Icon icon, const juce::String& title, const juce::String& message,
                                               const juce::String& okText, const juce::String& cancelText,
                                               juce::Component* associated)
{
    return target().showOkCancel (icon, title, message, okText, cancelText, associated);
}

int DialogService::MessageHold::showYesNoCancel (Icon icon, const juce::String& title, const juce::String& message,
                                                 const juce::String& yesText, const juce::String& noText,
                                                 const juce::String& cancelText, juce::Component* associated)
{
    return target().showYesNoCancel (icon, title, message, yesText, noText, cancelText, associated);
}

bool DialogService::MessageHold::showWithToggle (Icon icon, const juce::String& title, const juce::String& message,
                                                 const juce::String& toggleText, bool& toggled,
                                                 const juce::String& okText, const juce::String& cancelText)
{
    // The caller's toggled goes through by reference, so the service in use writes the final state
    // straight into it.
    return target().showWithToggle (icon, title, message, toggleText, toggled, okText, cancelText);
}

juce::Array<juce::File> DialogService::MessageHold::chooseFiles (const juce::String& title,
                                                                 const juce::File& initialLocation,
                                                                 const juce::String& patterns, int browserFlags)
{
    return target().chooseFiles (title, initialLocation, patterns, browserFlags);
}

int DialogService::MessageHold::showPopupMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options)
{
    return target().showPopupMenu (menu, options);
}

// This call, showTextEntry and runProgressWindow have base versions that answer "cancelled"
// without showing anything. They must be forwarded here, or each would look cancelled to its
// caller while a hold lives.
int DialogService::MessageHold::showModalComponent (const juce::String& title, juce::Component& content,
                                                    juce::Component* centreAround, juce::Colour background,
                                                    bool escapeKeyCloses, bool resizable)
{
    return target().showModalComponent (title, content, centreAround, background, escapeKeyCloses, resizable);
}

bool DialogService::MessageHold::showTextEntry (Icon icon, const juce::String& title, const juce::String& message,
                                                const juce::String& fieldName, juce::String& text,
                                                const juce::String& okText, const juce::String& cancelText)
{
    return target().showTextEntry (icon, title, message, fieldName, text, okText, cancelText);
}

bool DialogService::MessageHold::runProgressWindow (const ProgressPanel::Request& request)
{
    return target().runProgressWindow (request);
}

DialogService::FileResult DialogService::MessageHold::chooseFile (const FileRequest& request)
{
    // Forwarded whole. The base version would go through chooseFiles, which returns files only,
    // and the states of the two toggles would be lost.
    return target().chooseFile (request);
}

void DialogService::install (DialogService* service) noexcept
{
    // Takes effect at the next get() or target(); a reference obtained earlier still points at the
    // former service.
    installedService.store (service);
}

void NativeDialogService::showMessage (Icon icon, const juce::String& title, const juce::String& message,
                                       const juce::String& buttonText, juce::Component* associatedComponent)
{
    // The console keeps what the user was told, for support and for the end-to-end scripts.
    juce::Logger::outputDebugString ("Alert: " + title + "\n" + message);
    // Only the box gets the wrapped text; the console line keeps long paths in one piece.
    juce::AlertWindow::showMessageBox (icon, title, wrapLongWords (message), buttonText, associatedComponent);
}

bool NativeDialogService::showOkCancel (Icon icon, const juce::String& title, const juce::String& message,
                                        const juce::String& okText, const juce::String& cancelText,
                                        juce::Component* associatedComponent)
{
    // The framework's box fills in empty button texts itself, so orDefault is not needed here.
    return juce::AlertWindow::showOkCancelBox (icon, title, wrapLongWords (message), okText, cancelText,
                                               associatedComponent);
}

int NativeDialogService::showYesNoCancel (Icon icon, const juce::String& title, const juce::String& message,
                                          const juce::String& yesText, const juce::String& noText,
                                          const juce::String& cancelText, juce::Component* associatedComponent)
{
    // The number given to each button is what the modal loop returns: 1 for yes, 2 for no, 0 for
    // cancel. Return and Escape press the first and the last; "no" has no key, so it takes a
    // deliberate click.
    juce::AlertWindow window (title, wrapLongWords (message), icon, associatedComponent);
    window.addButton (orDefault (yesText, "Yes"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton (orDefault (noText, "No"), 2);
    window.addButton (orDefault (cancelText, "Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
    return window.runModalLoop();
}

bool NativeDialogService::showWithToggle (Icon icon, const juce::String& title, const juce::String& message,
                                          const juce::String& toggleText, bool& toggled, const juce::String& okText,
                                          const juce::String& cancelText)
{
    juce::AlertWindow window (title, wrapLongWords (message), icon);
    // The window does not take ownership of the toggle. Both live on the stack, and the modal loop
    // is over before either goes.
    juce::ToggleButton toggle (toggleText);
    toggle.setName ({}); // the alert would write a custom component's name above it: the toggle's text once only
    // The alert lays out a custom component at the size it already has, so the size is set before
    // the toggle is added.
    toggle.setSize (300, 24);
    toggle.setToggleState (toggled, juce::dontSendNotification);
    window.addCustomComponent (&toggle);
    window.addButton (orDefault (okText, "OK"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    if (cancelText.isNotEmpty())
        window.addButton (cancelText, 0, juce::KeyPress (juce::KeyPress::escapeKey));
    const auto result = window.runModalLoop();
    // Written back on Cancel too, so a caller that must ignore the toggle then has to check the
    // result first.
    toggled = toggle.getToggleState();
    return result == 1;
}

// Splits the text at whitespace, which is copied through unchanged, and breaks only the words
// between. The limit counts characters within one word, not in the whole line. With a limit of 10,
// "/home/user/file.txt" becomes the lines "/home/", "user/" and "file.txt".
juce::String NativeDialogService::wrapLongWords (const juce::String& text, int maxCharacters)
{
    // The floor keeps the loop below moving: with a limit of 0, end would equal i and the loop
    // would never finish.
    if (maxCharacters < 8)
        maxCharacters = 8;
    juce::String out;
    juce::String word;
    const auto flushWord = [&]
    {
        // Lines end after a separator once they would grow past the limit; a run without one is cut at the limit.
        juce::String line;
        // An empty word adds nothing, so runs of whitespace come through as they were.
        for (int i = 0; i < word.length();)
        {
            auto end = juce::jmin (word.length(), i + maxCharacters);
            // The rest fits on one line when end reaches the word's length, and then no separator
            // is looked for.
            if (end < word.length())
            {
                // Searches backwards for the last separator that fits, but not into the first
                // third of the line, which would leave very short lines. At the default of 60, a
                // line broken at a separator has 21 to 60 characters. The separator stays at the
                // end of its line; if none is found, end keeps the full limit.
                for (int k = end; k > i + maxCharacters / 3; --k)
                    if (word[k - 1] == '/' || word[k - 1] == '\\')
                    {
                        end = k;
                        break;
                    }
            }
            // The break goes before every piece except the first, so a word that fits is left
            // untouched.
            out << (i > 0 ? "\n" : "") << word.substring (i, end);
            i = end;
        }
        word.clear();
    };
    // Steps by whole characters, not bytes, so text outside ASCII is never cut inside a character.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (juce::CharacterFunctions::isWhitespace (c))
        {
            flushWord();
            out << juce::String::charToString (c);
        }
        else
        {
            word << juce::String::charToString (c);
        }
    }
    // The last word has no whitespace after it to trigger the flush; without this call it would be
    // missing from the result.
    flushWord();
    return out;
}

DialogService::FileResult DialogService::chooseFile (const FileRequest& request)
{
    // Only the title, location, patterns and flags travel on; chooseFiles has no place for the
    // extra roots, the workspace folder or the toggles.
    const auto files = chooseFiles (request.title, request.initialLocation, request.patterns, request.browserFlags);
    FileResult result;
    // A default File is what wasChosen() reads as cancelled. Of several files, the first is taken.
    result.file = files.isEmpty() ? juce::File() : files.getFirst();
    return result;
}

// Holds the file dialog in a function-local static, so it is constructed before its first use,
// whatever the order in which the program's other statics are set up.
static NativeDialogService::FileDialog& installedFileDialog()
{
    static NativeDialogService::FileDialog dialog;
    return dialog;
}

void NativeDialogService::setFileDialog (FileDialog dialog)
{
    installedFileDialog() = std::move (dialog);
}

bool NativeDialogService::hasFileDialog()
{
    return installedFileDialog() != nullptr;
}

DialogService::FileResult NativeDialogService::chooseFile (const FileRequest& request)
{
    // An empty function tests as false. The base version then calls chooseFiles, which finds no
    // dialog either and opens the framework's chooser.
    if (auto& dialog = installedFileDialog())
        return dialog (request);
    return DialogService::chooseFile (request);
}

juce::Array<juce::File> NativeDialogService::chooseFiles (const juce::String& title, const juce::File& initialLocation,
                                                          const juce::String& patterns, int browserFlags)
{
    // Calls the installed dialog directly, so file dialogs look the same whichever method asked
    // for them. The result holds one file at most, even when the flags allow several.
    if (installedFileDialog() != nullptr)
    {
        FileRequest request;
        request.title = title;
        request.initialLocation = initialLocation;
        request.patterns = patterns;
        request.browserFlags = browserFlags;
        const auto result = installedFileDialog() (request);
        return result.wasChosen() ? juce::Array<juce::File> { result.file } : juce::Array<juce::File>();
    }

    juce::FileChooser chooser (title, initialLocation, patterns);
    // The flags are tested in a fixed order: saving wins over directories, and directories over
    // multiple files. Saving together with canSelectDirectories therefore opens the save dialog.
    // The true passed for saving asks before an existing file is overwritten.
    const bool saving = (browserFlags & juce::FileBrowserComponent::saveMode) != 0;
    const bool directories = (browserFlags & juce::FileBrowserComponent::canSelectDirectories) != 0;
    const bool multiple = (browserFlags & juce::FileBrowserComponent::canSelectMultipleItems) != 0;

    bool chosen = false;
    if (saving)
        chosen = chooser.browseForFileToSave (true);
    else if (directories)
        chosen = chooser.browseForDirectory();
    else if (multiple)
        chosen = chooser.browseForMultipleFilesToOpen();
    else
        chosen = chooser.browseForFileToOpen();

    return chosen ? chooser.getResults() : juce::Array<juce::File>();
}

namespace
{
/** The component of a menu that holds nothing but one component of its own (a colour selector), else null. */
juce::Component* soleCustomComponent (const juce::PopupMenu& menu)
{
    // Stays null when the only item has no component of its own. Items are counted to the end, so
    // a second one of any kind rules the call-out box out. The pointer is borrowed from the menu
    // and is valid only as long as the menu is.
    juce::Component* sole = nullptr;
    int items = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (++items == 1)
            sole = it.getItem().customComponent.get();
    return items == 1 ? sole : nullptr;
}
} // namespace

int NativeDialogService::showPopupMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options)
{
    // A menu that is one component of its own, shown at a component, opens as a call-out box: the framework's menu
    // window takes the first click on such a component for itself and stays open on clicks outside it, while the box
    // hands every click to the component and closes on a click anywhere else or on Escape. Nothing is chosen in it.
    if (auto* sole = soleCustomComponent (menu); sole != nullptr && options.getTargetComponent() != nullptr)
    {
        // The box takes its size from its content, so the component gets its ideal size first. If
        // no positive size is reported, it keeps the one it has.
        int width = 0, height = 0;
        if (auto* custom = dynamic_cast<juce::PopupMenu::CustomComponent*> (sole))
            custom->getIdealSize (width, height);
        if (width > 0 && height > 0)
            sole->setSize (width, height);
        // With no parent component the box opens on the desktop, so the area it points at is given
        // in screen coordinates.
        juce::CallOutBox box (*sole, options.getTargetComponent()->getScreenBounds(), nullptr);
        box.setVisible (true);
        box.runModalLoop();
        // The component belongs to the menu and is detached before the box is destroyed.
        box.removeChildComponent (sole);
        return 0;
    }
    auto copy = menu; // showing a menu is not const in the framework
    return copy.showMenu (options);
}

int NativeDialogService::showModalComponent (const juce::String& title, juce::Component& content,
                                             juce::Component* centreAround, juce::Colour background,
                                             bool escapeKeyCloses, bool resizable)
{
    juce::DialogWindow::LaunchOptions options;
    // The window borrows the content. The caller keeps it alive during the call and can read its
    // state afterwards, as runProgressWindow does with its panel.
    options.content.setNonOwned (&content);
    options.dialogTitle = title;
    options.dialogBackgroundColour = background;
    options.escapeKeyTriggersCloseButton = escapeKeyCloses;
    options.useNativeTitleBar = false;
    options.resizable = resizable;
    options.componentToCentreAround = centreAround;
    return options.runModal();
}

bool NativeDialogService::showTextEntry (Icon icon, const juce::String& title, const juce::String& message,
                                         const juce::String& fieldName, juce::String& text, const juce::String& okText,
                                         const juce::String& cancelText)
{
    juce::AlertWindow window (title, wrapLongWords (message), icon);
    window.addTextEditor (fieldName, text);
    window.addButton (orDefault (cancelText, "Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
    window.addButton (orDefault (okText, "OK"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.setVisible (true);
    // Comes to the front and takes the keyboard focus, so the user can type at once.
    window.toFront (true);
    // Any result but 1 counts as Cancel and leaves before the caller's text is touched.
    if (window.runModalLoop() != 1)
        return false;
    // The editor is found by its name, so this must be the name given to addTextEditor above.
    text = window.getTextEditorContents (fieldName);
    return true;
}

int DialogService::showModalComponent (const juce::String&, juce::Component&, juce::Component*, juce::Colour, bool,
                                       bool)
{
    return 0;
}

bool DialogService::showTextEntry (Icon, const juce::String&, const juce::String&, const juce::String&, juce::String&,
                                   const juce::String&, const juce::String&)
{
    return false;
}

bool DialogService::runProgressWindow (const ProgressPanel::Request&)
{
    return false;
}

bool NativeDialogService::runProgressWindow (const ProgressPanel::Request& request)
{
    ProgressPanel panel (request);
    // Started before any window exists, so that work which ends at once can be noticed below.
    panel.start();
    if (! panel.hasEnded()) // work that was over before the window opened shows no window
        showModalComponent (request.title, panel, request.centreAround, juce::Colours::lightgrey, false, false);
    // The panel is asked, not the modal call, so work that ended before a window opened is judged
    // in the same way as work that ended inside one.
    return panel.getEndResult() == 1; // the window's close button cancels as the button does
}
