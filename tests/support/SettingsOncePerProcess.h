#pragma once

// Window tests share one settings file per test program: the settings manager keeps the settings object of the first
// binding, which binding again would delete. Message thread.

#include "core/SettingsStorage.h"

#include <juce_core/juce_core.h>

/** Binds the settings storage to a scratch folder unless some test of this program already bound it. The settings
    name the default workspace (in the test program's scratch home) as a user's would after the first start, so that
    an editor built by a test does not stop to ask for one; a test of the first start takes the key away. */
inline void bindSettingsOncePerProcess()
{
    static juce::TemporaryFile configFolder;
    auto* storage = SettingsStorage::getInstance();
    if (! storage->isBound())
        storage->bind (configFolder.getFile(), "Qor-Edit");
    if (auto* settings = storage->getUserSettings(); settings != nullptr)
        if (settings->getValue ("defaultWorkspaceFolder").isEmpty())
            settings->setValue ("defaultWorkspaceFolder",
                                juce::File ("~/Documents/Corvane Audio/Workspace").getFullPathName());
}
