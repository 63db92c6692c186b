/*
 * Exercises the ways a preset leaves or enters the manager: storing into a slot, snapshot files,
 * the open database, and the document load and save calls. The tests drive one manager and compare
 * what it holds in memory with the bytes that reach the disk. Preset numbers passed to the manager
 * count from one, while its name and image arrays count from zero, so preset 5 is checked at index
 * 4.
 */
#include "PresetTestSupport.h"

#include "support/ScopedFileSizeLimit.h"

using PresetDocumentFixture = PresetFixture;

TEST_F (PresetDocumentFixture, StorePatchFillsTheTemporaryImageAndTheSlotOnlyWhenAsked)
{
    openBankSource ("patch.syx", "P");
    // A copy is needed, since the slot is memory the manager overwrites in place; a pointer would
    // compare the slot with itself.
    const std::vector<uint8_t> slotBefore (manager->getPresetImages()[4], manager->getPresetImages()[4] + 2060);
    // With false the name list and the temporary image change, but the slot's 2060 bytes must stay
    // as they were.
    ASSERT_TRUE (manager->storePatch (5, "Fifth", false));
    EXPECT_EQ (manager->getPresetNames()[4], "Fifth");
    EXPECT_EQ (AssetDBFixtures::nameOf (tempImage()), "Fifth");
    EXPECT_EQ (std::vector<uint8_t> (manager->getPresetImages()[4], manager->getPresetImages()[4] + 2060), slotBefore);

    ASSERT_TRUE (manager->storePatch (5, "Fifth", true));
    EXPECT_EQ (std::vector<uint8_t> (manager->getPresetImages()[4], manager->getPresetImages()[4] + 2060), tempImage());
    // Valid numbers run from 1 to 384, so 0 and 385 are the nearest values on either side that
    // must be refused.
    EXPECT_FALSE (manager->storePatch (0, "None", true));
    EXPECT_FALSE (manager->storePatch (385, "None", true));
}

TEST_F (PresetDocumentFixture, SnapshotsAreNamedAfterThePresetAndNeverOverwriteEachOther)
{
    openBankSource ("snap.syx", "S");
    manager->setCurrentPresetIndex (2);
    // The trailing spaces must not reach the file name, which is expected as "Big Sky.syx".
    manager->setPresetName ("Big Sky   ");
    ASSERT_TRUE (manager->saveToSnapshots (2));
    ASSERT_TRUE (manager->saveToSnapshots (2));
    const auto snapshots = workspace.place (11);
    auto files = snapshots.findChildFiles (juce::File::findFiles, false, "*.syx");
    ASSERT_EQ (files.size(), 2);
    // Directory order is not guaranteed. Sorted, the name with "(" comes before the one with ".",
    // so the numbered second snapshot is at index 0.
    files.sort();
    EXPECT_TRUE (files[0].getFileName().startsWith ("Big Sky(")) << files[0].getFileName();
    EXPECT_EQ (files[1].getFileName(), "Big Sky.syx");
    EXPECT_EQ (files[1].getSize(), 2060);
}

TEST_F (PresetDocumentFixture, AFailedSnapshotIsReported)
{
    manager->getCurrentlyLoadedDatabase(); // the freeform preset first: its file is written before the limit
    dialogs.answer (1);
    {
        // 512 bytes is less than the 2060 of one image, so the snapshot cannot be written whole.
        // The limit ends with this scope.
        ScopedFileSizeLimit nearlyFull (512);
        ASSERT_TRUE (nearlyFull.isActive());
        EXPECT_FALSE (manager->saveToSnapshots (1));
    }
    ASSERT_FALSE (dialogs.getShown().empty());
    EXPECT_TRUE (dialogs.getShown().back().message.startsWith ("Couldn't write to the specified file!"));
}

TEST_F (PresetDocumentFixture, TheDatabaseGetsTheEditBufferButTheBankFileStaysOnDisk)
{
    const auto file = openBankSource ("memory.syx", "M");
    const auto before = file.getLastModificationTime();
    const auto bytesBefore = file.loadFileAsString();
    manager->setCurrentPresetIndex (8);
    manager->setPresetName ("In Memory");
    manager->storeBufferToDatabase();
    EXPECT_EQ (manager->getAssetFromSourceMode (8)->getAssetInfo()->assetName.trimEnd(), "In Memory");
    EXPECT_EQ (file.loadFileAsString(), bytesBefore);

    manager->setSourceMode (PresetManager::noSource, false);
    manager->setPresetName ("Free");
    manager->storeBufferToDatabase();
    auto* temp = manager->getCurrentlyLoadedDatabase();
    ASSERT_NE (temp, nullptr);
    // The first store's file shows up as an item through the message loop, so its path can't be
    // read before this wait.
    ASSERT_TRUE (MessageLoop::runUntil ([temp] { return temp->getNumItems() == 1; }));
    manager->storeBufferToDatabase();
    const juce::File tempFile (temp->getAssetInfo (0, AssetTypes::ANY)->path);
    juce::MemoryBlock written;
    ASSERT_TRUE (tempFile.loadFileAsData (written));
    EXPECT_EQ (AssetDBFixtures::nameOf (std::vector<uint8_t> ((const uint8_t*) written.getData(),
                                                              (const uint8_t*) written.getData() + written.getSize())),
               "Free")
        << "with no source the temporary file is rewritten";
}

TEST_F (PresetDocumentFixture, TheDocumentInterface)
{
    EXPECT_EQ (manager->getDocumentTitle(), "preset1");
    const auto wrong = workspace.root.getChildFile ("wrong.syx");
    // A well-formed image of the second-generation type, so the refusal comes from the kind of
    // preset and not from damaged bytes.
    const auto image2 = AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::PRESET2, 0, "Two");
    SafeFileWriter::write (wrong, image2.data(), image2.size());
    EXPECT_EQ (manager->loadDocument (wrong).getErrorMessage(), "Not a valid preset file!");

    const auto right = workspace.root.getChildFile ("right.syx");
    const auto image1 = AssetDBFixtures::preset1 (0, "Document");
    SafeFileWriter::write (right, image1.data(), image1.size());
    EXPECT_TRUE (manager->loadDocument (right).wasOk());

    manager->targetPresetNumber = 1;
    const auto saved = workspace.root.getChildFile ("saved.syx");
    EXPECT_TRUE (manager->saveDocument (saved).wasOk());
    EXPECT_EQ (saved.getSize(), 2060);
    // Without a target preset the save must fail, even though the same file was written
    // successfully just before.
    manager->targetPresetNumber = -1;
    EXPECT_EQ (manager->saveDocument (saved).getErrorMessage(), "Could not write preset!");
}
