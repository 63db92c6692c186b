#pragma once

// A skin made in code with everything the look-and-feel and the drag cursors read, and switches to leave out each
// element, loaded into a skin manager of its own (not the singleton).

#include "../skins/SkinFixtures.h"
#include "skins/SkinManager.h"
#include "support/ScriptedDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct WindowSkinFixture
{
    /** Parts of the skin that can be left out. */
    struct Without
    {
        bool menuSkin = false, titlebarSkin = false, treeViews = false, titleBars = false, mainStyleName = false,
             defaultView = false, defaultViewTitleBar = false, cursors = false, copyCursor = false,
             missingPicture = false;
    };

    WindowSkinFixture();
    explicit WindowSkinFixture (Without without);

    static constexpr juce::uint32 iconColour = 0xffff0000;         // red: grey once read
    static constexpr juce::uint32 openedColour = 0xff00ff00;       // the tree's open box
    static constexpr juce::uint32 closedColour = 0xff0000ff;       // the tree's closed box
    static constexpr juce::uint32 missingColour = 0xffff00ff;      // the missing-image picture
    static constexpr juce::uint32 mainGradientColour = 0xff204060; // the main style's active gradient, both ends
    static constexpr juce::uint32 mainInactiveColour = 0xff605040;
    static constexpr juce::uint32 documentGradientColour = 0xff306030;
    static constexpr juce::uint32 tabGradientColour = 0xff303060;
    static constexpr juce::uint32 tabFontColour = 0xffffff00;

    ScriptedDialogsScope dialogs;
    SkinFixtures::SkinFolder folder;
    SkinManager skins { folder.root };
    bool loaded = false;
};
