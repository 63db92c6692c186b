/*
 * Each dialog the code under test opens ends up here instead of on screen: the call is recorded in
 * shown, then the front entry of the queue for that kind of dialog decides the result. Messages,
 * questions, toggle alerts and menus share one queue of integers through nextAnswer, while files,
 * modal components, text entries and progress windows have queues of their own, so answers must be
 * queued in the order the dialogs of one queue appear. An empty queue adds a test failure and
 * returns a cancel-like value, which lets the code under test carry on to its end.
 */
#include "ScriptedDialogs.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>

int ScriptedDialogs::nextAnswer (const char* kind, const juce::String& title, const juce::String& message)
{
    shown.push_back ({ kind, title, message, nullptr });
    // Runs before the queue is looked at, so the callback can still queue the very answer this
    // dialog takes.
    if (onShow)
        onShow (shown.back());
    if (answers.empty())
    {
        // The failure does not stop the test; the 0 returned next reads as Cancel, or as nothing
        // chosen in a menu.
        ADD_FAILURE() << "Unscripted " << kind << " dialog: \"" << title << "\": " << message;
        return 0;
    }
    const auto value = answers.front();
    answers.pop_front();
    return value;
}

void ScriptedDialogs::showMessage (Icon, const juce::String& title, const juce::String& message, const juce::String&,
                                   juce::Component* over)
{
    // A message takes an entry from the queue too, although its value is ignored. The component is
    // filled in afterwards, so onShow sees a null over.
    nextAnswer ("message", title, message);
    shown.back().over = over;
}

bool ScriptedDialogs::showOkCancel (Icon, const juce::String& title, const juce::String& message, const juce::String&,
                                    const juce::String&, juce::Component*)
{
    return nextAnswer ("okCancel", title, message) == 1;
}

int ScriptedDialogs::showYesNoCancel (Icon, const juce::String& title, const juce::String& message,
                                      const juce::String&, const juce::String&, const juce::String&, juce::Component*)
{
    return nextAnswer ("yesNoCancel", title, message);
}

bool ScriptedDialogs::showWithToggle (Icon, const juce::String& title, const juce::String& message,
                                      const juce::String& toggleText, bool& toggled, const juce::String&,
                                      const juce::String&)
{
    // Both are taken before nextAnswer, so onShow can read them, and before toggled is
    // overwritten.
    lastToggleText = toggleText;
    lastToggleInitialState = toggled;
    const auto value = nextAnswer ("toggle", title, message);
    // Written on Cancel as well: 3 is OK with the toggle on, 2 is Cancel with it on, and 1 is OK
    // with it off even if it was shown ticked.
    toggled = (value & 2) != 0; // bit 1 ticks the toggle
    return (value & 1) != 0;
}

juce::Array<juce::File> ScriptedDialogs::chooseFiles (const juce::String& title, const juce::File&,
                                                      const juce::String& patterns, int)
{
    shown.push_back ({ "chooser", title, patterns, nullptr });
    if (fileAnswers.empty())
    {
        ADD_FAILURE() << "Unscripted file chooser: \"" << title << "\"";
        return {};
    }
    auto files = fileAnswers.front();
    fileAnswers.pop_front();
    return files;
}

int ScriptedDialogs::showPopupMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options&)
{
    // Filled before the answer is taken, so onShow can inspect the menu. The scripted id is not
    // checked against these items.
    lastMenu.clear();
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
    {
        const auto& item = items.getItem();
        if (! item.isSeparator)
            lastMenu.push_back ({ item.itemID, item.text, item.isEnabled });
    }
    return nextAnswer ("menu", {}, {});
}

int ScriptedDialogs::showModalComponent (const juce::String& title, juce::Component& content, juce::Component*,
                                         juce::Colour, bool, bool)
{
    shown.push_back ({ "modal", title, content.getName(), nullptr });
    if (modalAnswers.empty())
    {
        ADD_FAILURE() << "Unscripted modal dialog: \"" << title << "\"";
        return 0;
    }
    // Taken off the queue before it runs, so a modal dialog opened from inside act gets the next
    // entry.
    auto act = std::move (modalAnswers.front());
    modalAnswers.pop_front();
    return act (content);
}

bool ScriptedDialogs::showTextEntry (Icon, const juce::String& title, const juce::String& message, const juce::String&,
                                     juce::String& text, const juce::String&, const juce::String&)
{
    shown.push_back ({ "text", title, message, nullptr });
    lastTextShown = text;
    textInitials.add (text);
    if (textAnswers.empty())
    {
        ADD_FAILURE() << "Unscripted text entry: \"" << title << "\"";
        return false;
    }
    const auto [ok, typed] = textAnswers.front();
    textAnswers.pop_front();
    // On Cancel the caller's text stays as it was.
    if (ok)
        text = typed;
    return ok;
}

DialogService::FileResult ScriptedDialogs::chooseFile (const FileRequest& request)
{
    fileRequests.push_back (request);
    // The qualified call reaches the base implementation rather than this override, which would
    // recurse without end.
    if (fileResults.empty())
        return DialogService::chooseFile (request);
    shown.push_back ({ "chooser", request.title, request.patterns, nullptr });
    auto result = fileResults.front();
    fileResults.pop_front();
    return result;
}

bool ScriptedDialogs::runProgressWindow (const ProgressPanel::Request& request)
{
    shown.push_back ({ "progress", request.title, request.initialStatus, nullptr });
    if (progressAnswers.empty())
    {
        ADD_FAILURE() << "Unscripted progress window: \"" << request.title << "\"";
        return false;
    }
    auto act = std::move (progressAnswers.front());
    progressAnswers.pop_front();
    ProgressPanel panel (request);
    panel.start();
    const auto finished = act (panel);
    panel.end (false); // a window the act left running is cancelled, as closing it would
    // Both must agree: an act that returns true counts only when the panel's end result is 1.
    return finished && panel.getEndResult() == 1;
}

void ScriptedDialogs::answerProgressUntilEnd (int timeoutMs)
{
    // The lambda runs later, inside runProgressWindow, so it holds timeoutMs by value.
    answerProgress (
        [timeoutMs] (ProgressPanel& panel)
        {
            EXPECT_TRUE (MessageLoop::runUntil ([&panel] { return panel.hasEnded(); }, timeoutMs))
                << "the progress window never ended";
            return panel.getEndResult() == 1;
        });
}
