#pragma once

// Window tests share one settings file per test program: the settings manager keeps the settings object of the first
// binding, which binding again would delete. Message thread.

#include "core/SettingsStorage.h"

#include <juce_core/juce_core.h>

/** Binds the settings storage to a scratch folder unless some test of this program already bound it. */
inline void bindSettingsOncePerProcess()
{
    static juce::TemporaryFile configFolder;
    auto* storage = SettingsStorage::getInstance();
    if (! storage->isBound())
        storage->bind (configFolder.getFile(), "Qor-Edit");
}
