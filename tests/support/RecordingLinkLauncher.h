#pragma once

// A link launcher for tests: records every link it is asked to open and opens nothing. Installed for its lifetime.

#include "framework/LinkLauncher.h"

#include <vector>

struct RecordingLinkLauncher final : LinkLauncher
{
    RecordingLinkLauncher() { LinkLauncher::install (this); }
    ~RecordingLinkLauncher() override { LinkLauncher::install (nullptr); }

    bool open (const juce::URL& link) override
    {
        opened.push_back (link.toString (true));
        return true;
    }

    bool openFolder (const juce::File& folder) override
    {
        folders.push_back (folder.getFullPathName());
        return true;
    }

    std::vector<juce::String> opened;
    std::vector<juce::String> folders;
};
