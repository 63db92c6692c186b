// The hold that keeps the start's messages back until there is a window to show them over.

#include "framework/DialogService.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <tuple>

TEST (DialogServiceHold, KeepsMessagesBackAndShowsThemInOrderOverTheWindowGiven)
{
    ScriptedDialogsScope scope;
    juce::Component window, other;
    {
        DialogService::MessageHold hold;
        ASSERT_TRUE (hold.isHolding());
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, "First", "one");
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Second", "two", {}, &other);
        EXPECT_TRUE (scope.dialogs.getShown().empty());

        // A question needs its answer now: it is never held.
        scope.dialogs.answer (1);
        EXPECT_TRUE (DialogService::get().showOkCancel (juce::MessageBoxIconType::QuestionIcon, "Sure?", "ask"));
        ASSERT_EQ (scope.dialogs.getShown().size(), 1u);

        {
            DialogService::MessageHold second;
            EXPECT_FALSE (second.isHolding()) << "one hold at a time";
        }

        scope.dialogs.answer (0);
        scope.dialogs.answer (0);
        hold.show (&window);
        EXPECT_FALSE (hold.isHolding());
        ASSERT_EQ (scope.dialogs.getShown().size(), 3u);
        EXPECT_EQ (scope.dialogs.getShown()[1].title, "First");
        EXPECT_EQ (scope.dialogs.getShown()[2].title, "Second");
        EXPECT_EQ (scope.dialogs.getShown()[1].over, &window);
        EXPECT_EQ (scope.dialogs.getShown()[2].over, &window);

        scope.dialogs.answer (0);
        DialogService::get().showMessage (juce::MessageBoxIconType::InfoIcon, "After", "shown at once");
        EXPECT_EQ (scope.dialogs.getShown().size(), 4u);
    }

    // A hold that is never shown writes its messages to the log and shows nothing.
    {
        DialogService::MessageHold hold;
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Lost", "never shown");
        EXPECT_EQ (hold.getHeldMessages(), juce::StringArray ("Lost: never shown"));
    }
    EXPECT_EQ (scope.dialogs.getShown().size(), 4u);
    EXPECT_EQ (&DialogService::get(), &scope.dialogs) << "no hold is left behind";
}

TEST (NativeDialogServiceText, LongWordsBreakAfterTheirSeparatorsAndShortTextStaysAsItIs)
{
    const juce::String longPath =
        "/home/player/Documents/Corvane Audio/Workspace/Utilities/Backups/SYNC_AND_BACKUP_A_24-05-01_10-11-12/"
        "a_very_long_file_name_that_goes_on_and_on.syx";
    const std::tuple<const char*, juce::String, juce::String> cases[] = {
        { "short text", "The archive is damaged.", "The archive is damaged." },
        { "line breaks kept", "one\n\ntwo three", "one\n\ntwo three" },
        { "a long word without separators is cut at the limit", juce::String::repeatedString ("x", 130),
          juce::String::repeatedString ("x", 60) + "\n" + juce::String::repeatedString ("x", 60) + "\n"
              + juce::String::repeatedString ("x", 10) },
    };
    for (const auto& [name, text, expected] : cases)
        EXPECT_EQ (NativeDialogService::wrapLongWords (text, 60), expected) << name;

    const auto wrapped = NativeDialogService::wrapLongWords ("There was an error:\n\n" + longPath + "\n\nDone.", 60);
    EXPECT_EQ (wrapped.removeCharacters ("\n"), ("There was an error:" + longPath + "Done.").removeCharacters ("\n"))
        << "nothing is lost, only lines added";
    for (const auto& line : juce::StringArray::fromLines (wrapped))
        for (const auto& word : juce::StringArray::fromTokens (line, " ", ""))
            EXPECT_LE (word.length(), 60) << word;
    EXPECT_TRUE (wrapped.contains ("/Documents/")) << "path pieces end after a separator";
    for (const auto& line : juce::StringArray::fromLines (wrapped))
        if (line.startsWith ("/home") || line.startsWith ("SYNC"))
        {
            EXPECT_TRUE (line.endsWithChar ('/')) << line;
        }
}
