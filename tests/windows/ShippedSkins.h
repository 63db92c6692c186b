#pragma once

// A scratch executable folder whose "Skins" holds a copy of the shipped skins, with a skin manager of its own over it;
// the skin setting is kept as it was.

#include "core/SettingsKeys.h"
#include "skins/SkinManager.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedDialogs.h"

#include <cstring>
#include <memory>

struct ShippedSkins
{
    ShippedSkins()
    {
        std::memcpy (savedSetting, gQOR_FX_DEFAULT_SKIN_FILE, sizeof (savedSetting));
        gQOR_FX_DEFAULT_SKIN_FILE[0] = 0;
        juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins").copyDirectoryTo (root.getChildFile ("Skins"));
        manager = std::make_unique<SkinManager> (root);
    }
    ~ShippedSkins()
    {
        manager.reset();
        std::memcpy (gQOR_FX_DEFAULT_SKIN_FILE, savedSetting, sizeof (savedSetting));
        root.deleteRecursively();
    }
    ShippedSkins (const ShippedSkins&) = delete;
    ShippedSkins& operator= (const ShippedSkins&) = delete;

    ScriptedDialogsScope dialogs;
    char savedSetting[sizeof (gQOR_FX_DEFAULT_SKIN_FILE)] {};
    juce::File root = makeScratchFolder ("qe-window-skin");
    std::unique_ptr<SkinManager> manager;
};
