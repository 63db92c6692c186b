/*
 * Checks a recent-files list kept as newline-separated text under one settings key, newest first.
 * Reading takes the first line alone, while adding rewrites the list and cuts it to its maximum.
 */
#include "core/RecentFilesSetting.h"

#include <gtest/gtest.h>

TEST (RecentFilesSetting, ALongStoredListIsCutWhenAddedToAndOnlyItsFirstLineIsRead)
{
    juce::TemporaryFile folder;
    auto* storage = SettingsStorage::getInstance();
    storage->bind (folder.getFile(), "Qor-Edit");

    juce::StringArray stored;
    for (int i = 0; i < 5000; ++i)
        stored.add ("/skins/" + juce::String (i) + ".qorml");
    storage->getUserSettings()->setValue ("recentSkinFiles", stored.joinIntoString ("\n"));

    EXPECT_EQ (RecentFilesSetting::getFirst ("recentSkinFiles"), juce::File ("/skins/0.qorml"));

    RecentFilesSetting::add ("recentSkinFiles", juce::File ("/skins/new.qorml"));
    const auto lines = juce::StringArray::fromLines (storage->getUserSettings()->getValue ("recentSkinFiles"));
    ASSERT_EQ (lines.size(), RecentFilesSetting::maxEntries);
    EXPECT_EQ (lines[0], "/skins/new.qorml");
    EXPECT_EQ (lines[9], "/skins/8.qorml");

    // A relative first line gives an empty File; the absolute second line is not tried instead.
    storage->getUserSettings()->setValue ("recentSkinFiles", "relative/skin.qorml\n/skins/1.qorml");
    EXPECT_EQ (RecentFilesSetting::getFirst ("recentSkinFiles"), juce::File());

    SettingsStorage::deleteInstance();
    folder.getFile().deleteRecursively();
}
