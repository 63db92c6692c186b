#pragma once

// A fresh, empty folder under the temporary directory, made atomically so that test programs started side by side
// never share one (a "next free name" can be taken by two processes at once).

#include <juce_core/juce_core.h>

#include <cstdlib>

inline juce::File makeScratchFolder (const juce::String& prefix)
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (prefix + "-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    if (mkdtemp (pattern.data()) == nullptr)
        return {};
    return juce::File (pattern);
}
