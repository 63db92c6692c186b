/*
 * Exercises a settings file on a real disk: what is written must read back unchanged, a save that
 * cannot finish must leave the old file as it was, and reading must agree with the framework's own
 * class. Each test works in its own temporary folder, and most of them save through one object and
 * then look at the file or open it with another. An object with unsaved changes also tries to save
 * when it is destroyed, so blocks end before the checks that depend on that.
 */
#include "core/SettingsFile.h"
#include "support/MessageLoop.h"
#include "support/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>

namespace
{
struct SettingsFileFixture : testing::Test
{
    // TemporaryFile just picks an unused path, which serves here as a folder. It needs the
    // recursive delete in TearDown, because a plain delete fails on a folder that still has files
    // in it.
    juce::TemporaryFile folderHolder;
    juce::File file;

    void SetUp() override { file = folderHolder.getFile().getChildFile ("Qor-Edit.settings"); }
    void TearDown() override { folderHolder.getFile().deleteRecursively(); }

    // With the default of -1 no timer saves the file, so a write happens on request or on
    // destruction.
    juce::PropertiesFile::Options options (int delayMs = -1) const
    {
        juce::PropertiesFile::Options o;
        o.applicationName = "Qor-Edit";
        o.storageFormat = juce::PropertiesFile::storeAsXML;
        o.millisecondsBeforeSaving = delayMs;
        return o;
    }

    /** A settings file holding a large value, written while nothing limits the disk. */
    juce::String writeGoodFile()
    {
        SettingsFile good (file, options());
        good.setValue ("windowX", 12);
        // 8000 characters make the file larger than the 4096 bytes allowed later, so rewriting it
        // under that limit must fail.
        good.setValue ("padding", juce::String::repeatedString ("x", 8000));
        EXPECT_TRUE (good.saveChecked().wasOk());
        return file.loadFileAsString();
    }
};
} // namespace

TEST_F (SettingsFileFixture, ValuesRoundTripAndXmlValuesStayElements)
{
    const juce::String audioSetup = "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"hw:0\"/>";
    // Values that look like XML or contain its special characters, among them 5000 unclosed tags.
    // They must come back character for character, whether or not they parse.
    const juce::StringArray hostile = { "<a><?x?>b</a>", "<!DOCTYPE a>", juce::String::repeatedString ("<a>", 5000),
                                        "plain & <odd> \"text\"" };
    {
        SettingsFile writer (file, options());
        writer.setValue ("audioSetup", audioSetup);
        for (int i = 0; i < hostile.size(); ++i)
            writer.setValue ("hostile" + juce::String (i), hostile[i]);
        ASSERT_TRUE (writer.saveChecked().wasOk());
    }

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("<DEVICESETUP")) << "an element value is kept as an element";

    SettingsFile reader (file, options());
    // Compared as XML because saving may lay the element out differently; false means the order of
    // attributes still counts.
    EXPECT_TRUE (reader.getXmlValue ("audioSetup")->isEquivalentTo (juce::parseXML (audioSetup).get(), false));
    for (int i = 0; i < hostile.size(); ++i)
        EXPECT_EQ (reader.getValue ("hostile" + juce::String (i)), hostile[i]) << i;
}

TEST_F (SettingsFileFixture, AFailedSaveKeepsTheOldFileAndStaysPending)
{
    const auto good = writeGoodFile();

    SettingsFile settings (file, options());
    settings.setValue ("windowX", 99);
    juce::Result result = juce::Result::ok();
    {
        // The limit ends with this block, so the later save has room. The result is declared
        // outside to be checked after that.
        ScopedFileSizeLimit limited (4096);
        ASSERT_TRUE (limited.isActive());
        result = settings.saveCheckedIfNeeded();
    }
    EXPECT_TRUE (result.getErrorMessage().contains ("File too large")) << result.getErrorMessage();
    EXPECT_EQ (file.loadFileAsString(), good);
    EXPECT_TRUE (settings.needsToBeSaved()) << "the change is still to be written";

    // The framework's own save path writes nothing behind our back.
    EXPECT_FALSE (settings.save());
    // The size limit is already gone here, so the refusal comes from save() itself and not from a
    // full disk.
    EXPECT_EQ (file.loadFileAsString(), good);

    EXPECT_TRUE (settings.saveCheckedIfNeeded().wasOk()) << "written once the disk has room";
    EXPECT_FALSE (settings.needsToBeSaved());
    EXPECT_TRUE (file.loadFileAsString().contains ("99"));
}

TEST_F (SettingsFileFixture, AWriteProtectedFileIsNotReplaced)
{
    const auto good = writeGoodFile();
    // The folder stays writable, so renaming a new file over this one would still work. The save
    // has to look at the file's own permission to refuse.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);
    {
        SettingsFile settings (file, options());
        settings.setValue ("windowX", 99);
        const auto result = settings.saveChecked();
        EXPECT_TRUE (result.getErrorMessage().contains ("the file is write-protected")) << result.getErrorMessage();
    } // the final save fails the same way
    EXPECT_EQ (file.loadFileAsString(), good);
    ::chmod (file.getFullPathName().toRawUTF8(), 0644);
}

TEST_F (SettingsFileFixture, ChangesAreSavedAfterTheDelayAndAtTheEnd)
{
    {
        SettingsFile settings (file, options (20));
        settings.setValue ("windowX", 7);
        // The delayed save needs a running message loop, so the test runs one until the file
        // appears.
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return file.existsAsFile(); }));
        EXPECT_TRUE (file.loadFileAsString().contains ("windowX"));
        EXPECT_TRUE (settings.getLastSaveResult().wasOk());

        // No loop runs after this change, which leaves the destructor to write it.
        settings.setValue ("windowY", 8);
    }
    EXPECT_TRUE (file.loadFileAsString().contains ("windowY"));
}

TEST_F (SettingsFileFixture, ReadsEveryValueAsTheFrameworksPropertyFileDoes)
{
    // Written by hand: repeated keys (the last wins), keys differing in case only, an element value, an empty name,
    // other elements between the values, and a value with neither "val" nor a child.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // windowX is 1 at first and 3 at the end. When case is ignored, WindowX sets the same key to
    // "upper" in between, yet 3 still wins.
    ASSERT_TRUE (file.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="windowX" val="1"/>
  <VALUE name="audioSetup"><DEVICESETUP deviceType="ALSA" audioOutputDeviceName="hw:0"/></VALUE>
  <VALUE name="" val="nameless"/>
  <OTHER name="windowY" val="5"/>
  <VALUE name="WindowX" val="upper"/>
  <VALUE name="MRUPresetFiles0" val="/a &amp; b.syx"/>
  <VALUE name="windowX" val="3"/>
  <VALUE name="empty"/>
  <VALUE name="MRUPresetFiles0" val="/c.syx"/>
</PROPERTIES>
)"));

    // A sorted map makes the comparison independent of the order in which each class keeps its
    // keys.
    const auto valuesOf = [] (juce::PropertySet& set)
    {
        std::map<juce::String, juce::String> values;
        const auto& all = set.getAllProperties();
        for (int i = 0; i < all.size(); ++i)
            values[all.getAllKeys()[i]] = all.getAllValues()[i];
        return values;
    };
    for (const bool ignoreCase : { false, true })
    {
        SCOPED_TRACE (ignoreCase ? "keys ignoring case" : "keys as written");
        auto o = options();
        o.ignoreCaseOfKeyNames = ignoreCase;
        juce::PropertiesFile framework (file, o);
        SettingsFile ours (file, o);
        EXPECT_EQ (valuesOf (ours), valuesOf (framework));
        EXPECT_EQ (ours.getValue ("windowX"), "3");
        EXPECT_EQ (ours.getValue ("MRUPresetFiles0"), "/c.syx");
        // Dropping repeated keys while reading does not count as a change, so opening a file does
        // not cause a rewrite.
        EXPECT_FALSE (ours.needsToBeSaved());
    }
}
