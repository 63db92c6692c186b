/*
 * Covers opening links through the installed launcher, finding the manual, and following the
 * program started to show a folder. A link launch fails while no launcher is installed. A folder
 * launch reports success once it has started, and a failure appears later as a dialog while the
 * message loop runs, so that test queues its answer first and then waits until nothing is watched.
 */
#include "framework/LinkLauncher.h"

#include "support/MessageLoop.h"
#include "support/RecordingLinkLauncher.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST (LinkLauncher, OpensNothingUntilALauncherIsInstalled)
{
    EXPECT_FALSE (LinkLauncher::launch (LinkLauncher::getSupportLink()));
    {
        RecordingLinkLauncher links;
        EXPECT_TRUE (LinkLauncher::launch (LinkLauncher::getSupportLink()));
        EXPECT_EQ (links.opened, std::vector<juce::String> { LinkLauncher::supportPage });
    }
    // The recording launcher was installed only for the block above, and its end must leave none
    // behind.
    EXPECT_EQ (LinkLauncher::getInstalled(), nullptr);
}

TEST (LinkLauncher, ShippedManualIsWhereTheLauncherLooksBesideTheProgram)
{
    // The build copies resources/ beside the program.
    const auto manual = LinkLauncher::getManualFile (juce::File (QE_SOURCE_DIR).getChildFile ("resources"));
    ASSERT_TRUE (manual.existsAsFile()) << manual.getFullPathName();
    EXPECT_TRUE (manual.loadFileAsString().contains ("<title>Qor-Edit Manual</title>"));
}

namespace
{
/** The defunct children of this process (ended, never collected), read from /proc. */
int defunctChildren()
{
    int count = 0;
    const auto self = juce::String (static_cast<int> (getpid()));
    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // "pid (name) state ppid ...": the name may hold blanks, so the fields are read after its closing bracket.
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        // For "42 (a) b) Z 7 1" the text after the last bracket gives "Z" and "7", the state and
        // the parent.
        const auto fields =
            juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", {});
        // A process may end between the listing and the read, and /proc also has directories
        // without a stat file. Both give too few fields and are passed over.
        if (fields.size() > 1 && fields[0] == "Z" && fields[1] == self)
            ++count;
    }
    return count;
}
} // namespace

TEST (LinkLauncher, AFileManagerThatCannotShowTheFolderIsReportedAndCollected)
{
    ScriptedDialogsScope dialogs;
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    struct Case
    {
        juce::StringArray program;
        bool reported;
        const char* what;
    };
    const Case cases[] = {
        { { "/nonexistent/qe-file-manager" }, true, "no file manager at all" },
        { { "false" }, true, "one that fails" },
        { { "true" }, false, "one that shows the folder" },
    };
    // Counted as a baseline, so defunct children left by earlier tests do not matter.
    const auto defunctBefore = defunctChildren();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SystemLinkLauncher launcher (c.program);
        const auto shownBefore = dialogs.dialogs.getShown().size();
        // Queued before the launch because the dialog opens inside the message loop run below.
        if (c.reported)
            dialogs.dialogs.answer (0);
        EXPECT_TRUE (launcher.openFolder (folder)); // started: only its end tells
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return launcher.getNumWatched() == 0; }));
        EXPECT_EQ (defunctChildren(), defunctBefore) << "every ended launch is collected";
        // Fatal on a mismatch, so back() below is not reached without a dialog to read.
        ASSERT_EQ (dialogs.dialogs.getShown().size(), shownBefore + (c.reported ? 1 : 0));
        if (c.reported)
        {
            EXPECT_EQ (dialogs.dialogs.getShown().back().title, SystemLinkLauncher::notShownTitle);
            EXPECT_TRUE (dialogs.dialogs.getShown().back().message.contains (folder.getFullPathName()));
        }
    }
}
