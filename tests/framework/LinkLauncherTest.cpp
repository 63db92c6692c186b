#include "framework/LinkLauncher.h"

#include "support/RecordingLinkLauncher.h"

#include <gtest/gtest.h>

TEST (LinkLauncher, OpensNothingUntilALauncherIsInstalled)
{
    EXPECT_FALSE (LinkLauncher::launch (LinkLauncher::getSupportLink()));
    {
        RecordingLinkLauncher links;
        EXPECT_TRUE (LinkLauncher::launch (LinkLauncher::getSupportLink()));
        EXPECT_EQ (links.opened, std::vector<juce::String> { LinkLauncher::supportPage });
    }
    EXPECT_EQ (LinkLauncher::getInstalled(), nullptr);
}

TEST (LinkLauncher, ShippedManualIsWhereTheLauncherLooksBesideTheProgram)
{
    // The build copies resources/ beside the program.
    const auto manual = LinkLauncher::getManualFile (juce::File (QE_SOURCE_DIR).getChildFile ("resources"));
    ASSERT_TRUE (manual.existsAsFile()) << manual.getFullPathName();
    EXPECT_TRUE (manual.loadFileAsString().contains ("<title>Qor-Edit Manual</title>"));
}
