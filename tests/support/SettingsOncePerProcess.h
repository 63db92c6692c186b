#pragma once

// Window tests share one settings file per test program: the settings manager keeps the settings object of the first
// binding, which binding again would delete. Message thread.

#include "core/SettingsKeys.h"
#include "core/SettingsStorage.h"

#include <juce_core/juce_core.h>

/** Binds the settings storage to a scratch folder unless some test of this program already bound it. The settings
    name the default workspace (in the test program's scratch home, made there) as a user's would after the first
    start, so that an editor built by a test does not stop to ask for one; a test of the first start takes the key
    away. */
inline void bindSettingsOncePerProcess()
{
    static juce::TemporaryFile configFolder;
    auto* storage = SettingsStorage::getInstance();
    if (! storage->isBound())
        storage->bind (configFolder.getFile(), "Qor-Edit");
    const auto workspace = juce::File ("~/Documents/Corvane Audio/Workspace").getFullPathName();
    // Made, as the first start made it: a workspace named but missing stops the start to ask.
    juce::File (workspace).createDirectory();
    if (auto* settings = storage->getUserSettings(); settings != nullptr)
        if (settings->getValue ("defaultWorkspaceFolder").isEmpty())
            settings->setValue ("defaultWorkspaceFolder", workspace);
    // A settings manager made by an earlier test before any file was bound reads none when the editor loads it: the
    // setting itself names the workspace too (the test program puts it back after the test).
    if (gQOR_FX_DEFAULT_WORKSPACE_FOLDER[0] == 0)
        copyTextToSettingBuffer (gQOR_FX_DEFAULT_WORKSPACE_FOLDER, sizeof (gQOR_FX_DEFAULT_WORKSPACE_FOLDER),
                                 workspace.toRawUTF8());
}
