#include "LinkLauncher.h"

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
