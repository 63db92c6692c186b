#include "LinkLauncher.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<LinkLauncher*> installedLauncher { nullptr };
}

bool LinkLauncher::launch (const juce::URL& link)
{
    auto* launcher = installedLauncher.load();
    return launcher != nullptr && link.isWellFormed() && launcher->open (link);
}

void LinkLauncher::install (LinkLauncher* launcher) noexcept
{
    installedLauncher.store (launcher);
}

bool LinkLauncher::revealFolder (const juce::File& folder)
{
    auto* launcher = installedLauncher.load();
    return launcher != nullptr && folder.isDirectory() && launcher->openFolder (folder);
}

LinkLauncher* LinkLauncher::getInstalled() noexcept
{
    return installedLauncher.load();
}

juce::URL LinkLauncher::getWebSiteLink()
{
    return juce::URL (makerWebSite).withParameter ("ref", "QorEdit");
}

juce::URL LinkLauncher::getSupportLink()
{
    return juce::URL (supportPage);
}

juce::File LinkLauncher::getManualFile (const juce::File& programFolder)
{
    return programFolder.getChildFile (manualFolderName).getChildFile (manualFileName);
}

bool SystemLinkLauncher::open (const juce::URL& link)
{
    return link.launchInDefaultBrowser();
}

juce::StringArray SystemLinkLauncher::folderCommand (const juce::File& folder)
{
    return { "xdg-open", folder.getFullPathName() };
}

bool SystemLinkLauncher::openFolder (const juce::File& folder)
{
    // Finished launches are reaped here (isRunning waits for an ended child without blocking).
    started.erase (std::remove_if (started.begin(), started.end(), [] (const auto& p) { return ! p->isRunning(); }),
                   started.end());
    auto process = std::make_unique<juce::ChildProcess>();
    if (! process->start (folderCommand (folder), 0))
        return false;
    started.push_back (std::move (process));
    return true;
}
