#pragma once

// The one seam through which every modal alert, confirmation, file chooser and popup menu of the editor is shown.
// The app installs nothing and gets the framework's synchronous dialogs; tests install a scripted service that
// answers from a queue, so no test ever blocks on a dialog. Message thread only.

#include "framework/ProgressPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class DialogService
{
public:
    virtual ~DialogService() = default;

    using Icon = juce::MessageBoxIconType;

    /** A message with one button. */
    virtual void showMessage (Icon icon, const juce::String& title, const juce::String& message,
                              const juce::String& buttonText = {}, juce::Component* associatedComponent = nullptr)
        = 0;

    /** A question with two buttons; true for the first (OK) button. Empty button texts take the framework's. */
    virtual bool showOkCancel (Icon icon, const juce::String& title, const juce::String& message,
                               const juce::String& okText = {}, const juce::String& cancelText = {},
                               juce::Component* associatedComponent = nullptr)
        = 0;

    /** A question with three buttons: 1 for yes, 2 for no, 0 for cancel. */
    virtual int showYesNoCancel (Icon icon, const juce::String& title, const juce::String& message,
                                 const juce::String& yesText = {}, const juce::String& noText = {},
                                 const juce::String& cancelText = {}, juce::Component* associatedComponent = nullptr)
        = 0;

    /** An alert that carries a toggle (toggled gives its initial state and receives its final one). Without a
        cancelText it has one button, okText or "OK", bound to the return key. True for OK. */
    virtual bool showWithToggle (Icon icon, const juce::String& title, const juce::String& message,
                                 const juce::String& toggleText, bool& toggled, const juce::String& okText = {},
                                 const juce::String& cancelText = {})
        = 0;

    /** A confirmation that carries the "Don't show me this warning again." toggle, with OK and Cancel. Returns true
        for OK and sets dontShowAgain from the toggle. */
    bool showOkCancelWithToggle (Icon icon, const juce::String& title, const juce::String& message,
                                 bool& dontShowAgain, const juce::String& okText = {},
                                 const juce::String& cancelText = {})
    {
        return showWithToggle (icon, title, message, dontShowAgainText, dontShowAgain, okText,
                               cancelText.isNotEmpty() ? cancelText : juce::String ("Cancel"));
    }

    /** Lets the user pick files (flags as juce::FileBrowserComponent's). Empty when cancelled. */
    virtual juce::Array<juce::File> chooseFiles (const juce::String& title, const juce::File& initialLocation,
                                                 const juce::String& patterns, int browserFlags)
        = 0;

    /** Shows a popup menu and returns the chosen item id, 0 when dismissed. */
    virtual int showPopupMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) = 0;

    /** Shows content (not owned) in a modal dialog window and returns the result its modal state ended with (0
        when the window was closed). Centred around centreAround, or the screen when null. A service that does not
        show it answers 0, as a closed window does. */
    virtual int showModalComponent (const juce::String& title, juce::Component& content, juce::Component* centreAround,
                                    juce::Colour background, bool escapeKeyCloses, bool resizable);

    /** An alert with one text field named fieldName holding text, the buttons cancelText (Escape) and okText
        (Return), in that order. True for OK, with the field's content in text; text is untouched on Cancel. A
        service that does not show it answers Cancel. */
    virtual bool showTextEntry (Icon icon, const juce::String& title, const juce::String& message,
                                const juce::String& fieldName, juce::String& text, const juce::String& okText = {},
                                const juce::String& cancelText = {});

    /** Shows a modal progress window (a ProgressPanel) until the work finishes (true) or the user cancels it or
        closes the window (false). The window polls; the work goes on beside it on timers, messages or a thread.
        A service that does not show it answers false, as a cancelled window does. */
    virtual bool runProgressWindow (const ProgressPanel::Request& request);

    /** One file or folder dialog of the editor: what it shows and offers. */
    struct FileRequest
    {
        juce::String title;
        juce::File initialLocation;   // the folder to open, or a file whose folder opens with its name filled in
        juce::String patterns;        // one wildcard pattern ("*.syx", "*.*", "?" to show almost no files)
        int browserFlags = 0;         // juce::FileBrowserComponent's flags: mode, what can be chosen, overwrite warning
        juce::StringArray extraRoots; // recent files or folders offered beside the fixed places
        juce::String workspaceFolder; // full path of the workspace root
        bool showStripPresetNumbers = false, showUnlinkGlobalBlocks = false;
    };

    /** The answer of a file dialog: the chosen file (none when cancelled) and the states of both toggles. */
    struct FileResult
    {
        juce::File file;
        bool stripPresetNumbers = false, unlinkGlobalBlocks = false;
        bool wasChosen() const noexcept { return file != juce::File(); }
    };

    /** Shows one file dialog. This default asks chooseFiles and leaves both toggles off. */
    virtual FileResult chooseFile (const FileRequest& request);

    /** The service in use: the installed one, else the framework's dialogs; while a MessageHold lives, one that keeps
        one-button messages back and passes everything else on to that service. */
    static DialogService& get();

    /** Keeps one-button messages back while there is no window to show them over (the editor's start): they are
        shown, in order and over a component, when show() is called. Questions, choosers, menus and modal windows
        are never held: their callers need the answer at once. One hold at a time; a second one made while another
        lives holds nothing. Messages still held when the hold goes are written to the log, not shown. Message
        thread. */
    class MessageHold;

private:
    /** The installed service, else the framework's dialogs: what get() gives when nothing is held. */
    static DialogService& target();

public:
    /** Installs a service (tests); null puts the framework's dialogs back. Not owned. */
    static void install (DialogService* service) noexcept;

    /** The text of the toggle that lets a user silence a warning. */
    static constexpr const char* dontShowAgainText = "Don't show me this warning again.";
};

/** DialogService through the framework's synchronous modal windows. */
class NativeDialogService final : public DialogService
{
public:
    void showMessage (Icon, const juce::String&, const juce::String&, const juce::String&, juce::Component*) override;
    bool showOkCancel (Icon, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                       juce::Component*) override;
    int showYesNoCancel (Icon, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                         const juce::String&, juce::Component*) override;
    bool showWithToggle (Icon, const juce::String&, const juce::String&, const juce::String&, bool&,
                         const juce::String&, const juce::String&) override;
    juce::Array<juce::File> chooseFiles (const juce::String&, const juce::File&, const juce::String&, int) override;
    int showPopupMenu (const juce::PopupMenu&, const juce::PopupMenu::Options&) override;
    int showModalComponent (const juce::String&, juce::Component&, juce::Component*, juce::Colour, bool, bool) override;
    bool showTextEntry (Icon, const juce::String&, const juce::String&, const juce::String&, juce::String&,
                        const juce::String&, const juce::String&) override;
    bool runProgressWindow (const ProgressPanel::Request&) override;
    FileResult chooseFile (const FileRequest&) override;

    /** The text as the alert boxes show it: a word longer than maxCharacters (a long path) is broken into lines
        after its path separators, or every maxCharacters where it has none, so that the box keeps a readable width
        and no line runs out of it. Any thread. */
    static juce::String wrapLongWords (const juce::String& text, int maxCharacters = 60);

    /** The dialog that every file dialog of this service shows; the editor installs its own chooser at start-up.
        Null puts the framework's chooser back. */
    using FileDialog = std::function<FileResult (const FileRequest&)>;
    static void setFileDialog (FileDialog dialog);
    static bool hasFileDialog();
};

class DialogService::MessageHold final : public DialogService
{
public:
    MessageHold();
    ~MessageHold() override;

    /** Whether this hold is the one in effect (not yet shown, and not made while another lived). */
    bool isHolding() const noexcept;

    /** The messages held so far, as "title: message". */
    juce::StringArray getHeldMessages() const;

    /** Ends the hold and shows what it kept with the service in use, each over the component given (or the one it
        was shown with when that is null). */
    void show (juce::Component* over);

    void showMessage (Icon, const juce::String&, const juce::String&, const juce::String&, juce::Component*) override;
    bool showOkCancel (Icon, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                       juce::Component*) override;
    int showYesNoCancel (Icon, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                         const juce::String&, juce::Component*) override;
    bool showWithToggle (Icon, const juce::String&, const juce::String&, const juce::String&, bool&,
                         const juce::String&, const juce::String&) override;
    juce::Array<juce::File> chooseFiles (const juce::String&, const juce::File&, const juce::String&, int) override;
    int showPopupMenu (const juce::PopupMenu&, const juce::PopupMenu::Options&) override;
    int showModalComponent (const juce::String&, juce::Component&, juce::Component*, juce::Colour, bool, bool) override;
    bool showTextEntry (Icon, const juce::String&, const juce::String&, const juce::String&, juce::String&,
                        const juce::String&, const juce::String&) override;
    bool runProgressWindow (const ProgressPanel::Request&) override;
    FileResult chooseFile (const FileRequest&) override;

private:
    struct Held
    {
        Icon icon;
        juce::String title, message, buttonText;
        juce::Component::SafePointer<juce::Component> associated;
    };

    std::vector<Held> held;
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE (MessageHold)
};
