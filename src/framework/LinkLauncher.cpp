/*
 * Opens web links and shows folders through whichever launcher is installed; with none installed,
 * both requests return false. The system launcher passes links to the default browser and starts a
 * file manager as a child process for a folder. A timer then watches the started processes and
 * reports those that ended with a failure code.
 */
#include "LinkLauncher.h"

#include "DialogService.h"

#include <algorithm>
#include <atomic>

namespace
{
// Holds no ownership: installing another launcher deletes nothing, and a launcher must be
// uninstalled with null before it is destroyed.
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

// Only builds the path; whether the file exists is left to the caller.
juce::File LinkLauncher::getManualFile (const juce::File& programFolder)
{
    return programFolder.getChildFile (manualFolderName).getChildFile (manualFileName);
}

SystemLinkLauncher::SystemLinkLauncher (juce::StringArray programToUse)
  : program (std::move (programToUse))
{
}

SystemLinkLauncher::~SystemLinkLauncher()
{
    stopTimer();
    // A file manager still running at exit goes on by itself; an ended one is reaped now.
    for (auto& launch : started)
        launch.process->isRunning();
}

bool SystemLinkLauncher::open (const juce::URL& link)
{
    return link.launchInDefaultBrowser();
}

juce::StringArray SystemLinkLauncher::folderCommand (const juce::File& folder) const
{
    auto command = program;
    // Added as an argument of its own, so a path with spaces needs no quoting here.
    command.add (folder.getFullPathName());
    return command;
}

juce::String SystemLinkLauncher::notShownMessage (const juce::File& folder)
{
    return "No file manager could show the folder\n" + folder.getFullPathName()
           + "\nInstall a file manager, or open the folder by hand.";
}

// True means only that the process was started; a later failure is reported by timerCallback. The
// list has no lock, so this must run on the message thread, as the timer does.
bool SystemLinkLauncher::openFolder (const juce::File& folder)
{
    auto process = std::make_unique<juce::ChildProcess>();
    // Flags 0 capture no output, so there is no pipe that someone would have to read.
    if (! process->start (folderCommand (folder), 0))
        return false;
    started.push_back ({ std::move (process), folder });
    startTimer (watchIntervalMs);
    return true;
}

void SystemLinkLauncher::timerCallback()
{
    // isRunning collects an ended child without blocking; its exit code says whether a file manager took the folder
    // (a program that could not be started at all ends at once with a failure code).
    juce::Array<juce::File> failed;
    // If one process has ended with code 3 and another still runs, the first is removed and its
    // folder noted, while the second keeps the timer going.
    started.erase (std::remove_if (started.begin(), started.end(),
                                   [&failed] (Launch& launch)
                                   {
                                       if (launch.process->isRunning())
                                           return false;
                                       if (launch.process->getExitCode() != 0)
                                           failed.add (launch.folder);
                                       return true;
                                   }),
                   started.end());
    if (started.empty())
        stopTimer();
    // Messages wait until the list is settled, so nothing a dialog sets off can meet it half
    // erased.
    for (const auto& folder : failed)
        DialogService::get().showMessage (DialogService::Icon::WarningIcon, notShownTitle, notShownMessage (folder));
}
