#pragma once

// A DialogService for tests: answers each dialog from a queue of scripted answers, records what was shown, and fails
// the test on a dialog nobody scripted. Install it for a scope with ScriptedDialogsScope.

#include "framework/DialogService.h"

#include <deque>
#include <functional>
#include <vector>

class ScriptedDialogs final : public DialogService
{
public:
    struct Shown
    {
        juce::String kind, title, message;
        juce::Component* over = nullptr; // the component a message was shown over
    };

    /** Queues the answer of the next dialog: for an OK/Cancel question 1 is OK; for yes/no/cancel 1, 2 or 0; for a
        menu the item id; for a message any value; for an alert with a toggle bit 0 is OK and bit 1 the toggle. */
    void answer (int value) { answers.push_back (value); }

    /** Queues the files the next chooser returns. */
    void answerFiles (juce::Array<juce::File> files) { fileAnswers.push_back (std::move (files)); }

    /** Queues the answer of the next file dialog asked through chooseFile, toggles included. Without one, chooseFile
        answers from answerFiles with both toggles off. */
    void answerFile (const FileResult& result) { fileResults.push_back (result); }

    /** Every file dialog asked through chooseFile, in order. */
    const std::vector<FileRequest>& getFileRequests() const noexcept { return fileRequests; }

    /** The text each prompt started with, in order. */
    const juce::StringArray& getTextPromptInitialTexts() const noexcept { return textInitials; }

    /** Queues how the next modal component dialog goes: act works on the shown content (types, presses its
        buttons) and returns the result the dialog ends with. */
    void answerModal (std::function<int (juce::Component&)> act) { modalAnswers.push_back (std::move (act)); }

    /** Queues how the next progress window goes: act works on the shown panel (its timer runs while act pumps the
        message loop; it may press the cancel button) and returns whether the window ended finished. */
    void answerProgress (std::function<bool (ProgressPanel&)> act) { progressAnswers.push_back (std::move (act)); }

    /** Queues a progress window that runs until its work ends it (or timeoutMs pass, a failure). */
    void answerProgressUntilEnd (int timeoutMs = 10000);

    /** Queues the answer of the next text-entry alert: OK with text typed into the field, or Cancel. */
    void answerText (bool ok, const juce::String& typed = {}) { textAnswers.push_back ({ ok, typed }); }

    /** The text the last text-entry alert was shown with. */
    juce::String lastTextShown;

    const std::vector<Shown>& getShown() const noexcept { return shown; }

    /** Called with every alert, question or menu as it is shown, before its scripted answer is taken: a test acts
        while the dialog is up (the unit goes away, a port changes). */
    std::function<void (const Shown&)> onShow;

    /** The toggle text of the last alert with a toggle, and the state it was shown in. */
    juce::String lastToggleText;
    bool lastToggleInitialState = false;
    bool hasUnusedAnswers() const noexcept
    {
        return ! answers.empty() || ! fileAnswers.empty() || ! modalAnswers.empty() || ! textAnswers.empty()
               || ! fileResults.empty() || ! progressAnswers.empty();
    }

    void showMessage (Icon, const juce::String&, const juce::String&, const juce::String&, juce::Component*) override;
    bool showOkCancel (Icon, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                       juce::Component*) override;
    int showYesNoCancel (Icon, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                         const juce::String&, juce::Component*) override;
    bool showWithToggle (Icon, const juce::String&, const juce::String&, const juce::String&, bool&,
                         const juce::String&, const juce::String&) override;
    juce::Array<juce::File> chooseFiles (const juce::String&, const juce::File&, const juce::String&, int) override;
    int showPopupMenu (const juce::PopupMenu&, const juce::PopupMenu::Options&) override;
    FileResult chooseFile (const FileRequest&) override;

    /** The last menu shown: its items' ids, texts and whether each was enabled. */
    struct MenuItem
    {
        int id;
        juce::String text;
        bool enabled;
    };
    std::vector<MenuItem> lastMenu;

    int showModalComponent (const juce::String&, juce::Component&, juce::Component*, juce::Colour, bool, bool) override;
    bool showTextEntry (Icon, const juce::String&, const juce::String&, const juce::String&, juce::String&,
                        const juce::String&, const juce::String&) override;
    bool runProgressWindow (const ProgressPanel::Request&) override;

private:
    int nextAnswer (const char* kind, const juce::String& title, const juce::String& message);

    std::deque<int> answers;
    std::deque<juce::Array<juce::File>> fileAnswers;
    std::deque<std::function<int (juce::Component&)>> modalAnswers;
    std::deque<std::pair<bool, juce::String>> textAnswers;
    std::deque<FileResult> fileResults;
    std::deque<std::function<bool (ProgressPanel&)>> progressAnswers;
    std::vector<FileRequest> fileRequests;
    juce::StringArray textInitials;
    std::vector<Shown> shown;
};

/** Installs a ScriptedDialogs for its lifetime. */
struct ScriptedDialogsScope
{
    ScriptedDialogsScope() { DialogService::install (&dialogs); }
    ~ScriptedDialogsScope() { DialogService::install (nullptr); }
    ScriptedDialogs dialogs;
};
