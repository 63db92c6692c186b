/*
 * Checks that the dialog writes the edited name back to the caller's string on either button and
 * filters typed text.
 */
#include "presets/PasteEffectDialog.h"

#include <gtest/gtest.h>

TEST (PasteEffectDialog, EitherButtonHandsTheEditedNameBackWithItsResult)
{
    for (const auto save : { true, false })
    {
        juce::String name ("Start");
        PasteEffectDialog dialog (name);
        EXPECT_EQ (dialog.getNameEditor().getText(), "Start");
        EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 360, 200));

        // Selecting first makes the insertion replace "Start".
        dialog.getNameEditor().selectAll();
        dialog.getNameEditor().insertTextAtCaret ("Edited");
        EXPECT_EQ (dialog.finish (save), save ? 7 : 0);
        EXPECT_EQ (name, "Edited") << "cancelling hands the text back as well";
    }
}

TEST (PasteEffectDialog, TypedNamesKeepToTwentyCharactersOfTheAllowedSet)
{
    juce::String name;
    PasteEffectDialog dialog (name);
    dialog.getNameEditor().insertTextAtCaret (juce::String::fromUTF8 ("Tab\tQuote\"\xc3\xa9 0123456789ABCDEFGH"));
    // The tab and the accented letter are dropped without using up room: ten characters plus ten
    // digits make twenty, and the letters behind them are cut.
    EXPECT_EQ (dialog.getNameEditor().getText(), "TabQuote\" 0123456789");
    EXPECT_EQ (PasteEffectDialog::getAllowedCharacters().length(), 1 + 10 + 52 + 32);
}
