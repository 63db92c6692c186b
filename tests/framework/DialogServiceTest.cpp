// The hold that keeps the start's messages back until there is a window to show them over.

#include "framework/DialogService.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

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
