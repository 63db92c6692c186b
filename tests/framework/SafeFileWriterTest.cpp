#include "framework/SafeFileWriter.h"

#include <gtest/gtest.h>

namespace
{
struct SafeFileWriterFixture : testing::Test
{
    juce::TemporaryFile folderHolder;
    juce::File folder;

    void SetUp() override
    {
        folder = folderHolder.getFile();
        ASSERT_TRUE (folder.createDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }
};
} // namespace

TEST_F (SafeFileWriterFixture, WritesNewAndReplacesOldContent)
{
    const auto target = folder.getChildFile ("sub/preset.syx");
    ASSERT_TRUE (SafeFileWriter::writeText (target, "first").wasOk());
    ASSERT_TRUE (SafeFileWriter::writeText (target, "second").wasOk());
    EXPECT_EQ (target.loadFileAsString(), "second");

    ASSERT_TRUE (SafeFileWriter::write (target, nullptr, 0).wasOk());
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (target.getSize(), 0);
    EXPECT_EQ (folder.getChildFile ("sub").getNumberOfChildFiles (juce::File::findFilesAndDirectories
                                                                  + juce::File::ignoreHiddenFiles),
               1);
}

TEST_F (SafeFileWriterFixture, AFailedWriteLeavesTheOldFileAsItWas)
{
    const auto target = folder.getChildFile ("bank.syx");
    ASSERT_TRUE (target.replaceWithText ("precious"));

    const auto result = SafeFileWriter::writeWith (target,
                                                   [] (juce::OutputStream& out)
                                                   {
                                                       out.writeText ("half", false, false, nullptr);
                                                       return false;
                                                   });
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("bank.syx"));
    EXPECT_EQ (target.loadFileAsString(), "precious");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1); // no temporary left behind
}

TEST_F (SafeFileWriterFixture, RefusesAFolderAsTarget)
{
    EXPECT_TRUE (SafeFileWriter::writeText (folder, "x").failed());
    EXPECT_TRUE (folder.isDirectory());
}
