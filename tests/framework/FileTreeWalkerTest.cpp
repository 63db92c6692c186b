/*
 * Builds small folder trees under a temporary name and checks which files the walker returns, in
 * which order and down to which depth. The first tree mixes real folders with links that lead back
 * into the tree or out of it, and with matching names that are not regular files. The second has
 * one file near the top and one deep down, counted under two limits.
 */
#include "framework/FileTreeWalker.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST (FileTreeWalker, FollowsLinkedFoldersOnceAndReturnsOnlyRegularFiles)
{
    // This only picks an unused name; the folder comes into being with the first createDirectory
    // below, which also makes missing parents.
    const auto scratch = juce::File::createTempFile ("walk");
    const auto root = scratch.getChildFile ("Skins");
    const auto outside = scratch.getChildFile ("Elsewhere");
    for (const auto* path : { "good", "good/deep", "other" })
        ASSERT_TRUE (root.getChildFile (path).createDirectory());
    ASSERT_TRUE (outside.createDirectory());

    for (const auto* path : { "good/a.sqory", "good/deep/b.sqory", "other/c.sqory", "other/readme.txt" })
        ASSERT_TRUE (root.getChildFile (path).replaceWithText ("<SKIN/>"));
    ASSERT_TRUE (outside.getChildFile ("d.sqory").replaceWithText ("<SKIN/>"));

    // Cycles of every shape, a folder linked from outside, and special files that a reader must never open.
    ASSERT_EQ (::symlink ("..", root.getChildFile ("good/up").getFullPathName().toRawUTF8()), 0);
    // A relative target is resolved from the folder that holds the link, so this one leads to
    // good/deep itself and the one above to the root.
    ASSERT_EQ (::symlink (".", root.getChildFile ("good/deep/self").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("../other", root.getChildFile ("good/deep/across").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("../good", root.getChildFile ("other/back").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (
        ::symlink (outside.getFullPathName().toRawUTF8(), root.getChildFile ("linked").getFullPathName().toRawUTF8()),
        0);
    ASSERT_EQ (
        ::symlink (outside.getFullPathName().toRawUTF8(), root.getChildFile ("twice").getFullPathName().toRawUTF8()),
        0);
    // This name and the next two match the pattern, so only the kind of file can rule them out:
    // opening a pipe without a writer blocks, /dev/zero never ends, and the last link has no
    // target.
    ASSERT_EQ (::mkfifo (root.getChildFile ("good/pipe.sqory").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (::symlink ("/dev/zero", root.getChildFile ("zero.sqory").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("../gone", root.getChildFile ("dangling.sqory").getFullPathName().toRawUTF8()), 0);

    juce::StringArray found;
    // The order is checked too: upper levels come first, sorted by name, so good/deep/b.sqory is
    // last and linked is met before twice.
    for (const auto& file : FileTreeWalker::findRegularFiles (root, "*.sqory"))
        found.add (file.getRelativePathFrom (root));

    // Each folder once, by its shortest path: the outside folder under its first name only.
    EXPECT_EQ (found.joinIntoString (" "), "good/a.sqory linked/d.sqory other/c.sqory good/deep/b.sqory");
    scratch.deleteRecursively();
}

TEST (FileTreeWalker, StopsAtTheDepthLimit)
{
    const auto scratch = juce::File::createTempFile ("walk");
    ASSERT_TRUE (scratch.getChildFile ("1/2/3").createDirectory());
    ASSERT_TRUE (scratch.getChildFile ("1/one.sqory").replaceWithText ("x"));
    ASSERT_TRUE (scratch.getChildFile ("1/2/3/three.sqory").replaceWithText ("x"));

    // The limit counts folder levels below the start: one.sqory lies at level 1, three.sqory at
    // level 3.
    EXPECT_EQ (FileTreeWalker::findRegularFiles (scratch, "*.sqory", 1).size(), 1);
    EXPECT_EQ (FileTreeWalker::findRegularFiles (scratch, "*.sqory", 3).size(), 2);
    scratch.deleteRecursively();
}
