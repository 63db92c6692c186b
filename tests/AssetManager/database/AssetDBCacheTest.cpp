#include "AssetDBFixtures.h"
#include "framework/XmlAttributeReader.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace AssetDBFixtures;

namespace
{
struct AssetDBCache : Workspace
{
    AssetDB::Ptr loadedCabCache()
    {
        auto cabs = AssetManager::getInstance()->getQorFxCabDB();
        EXPECT_TRUE (MessageLoop::runUntil ([&cabs] { return cabs->getNumItems() == 10; }, 10000));
        return cabs;
    }

    struct HostStub : juce::ChangeBroadcaster
    {
    };
};
} // namespace

TEST_F (AssetDBCache, StrayFilesOfTheCabinetCacheGoToTheTrash)
{
    auto cabs = loadedCabCache();
    const auto folder = workspace.place (25);
    for (int slot = 1; slot <= 10; ++slot)
        EXPECT_TRUE (folder.getChildFile (juce::String (slot).paddedLeft ('0', 3) + ".syx").existsAsFile()) << slot;

    ASSERT_TRUE (folder.getChildFile ("notes.txt").replaceWithText ("mine"));
    cabs->getScanner()->refresh();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return trash.getChildFile ("notes.txt").existsAsFile(); }, 10000));
    EXPECT_FALSE (folder.getChildFile ("notes.txt").exists());
    EXPECT_EQ (trash.getChildFile ("notes.txt").loadFileAsString(), "mine");
}

TEST_F (AssetDBCache, InsertingIntoTheCabinetCacheNeverTouchesTheSourceFile)
{
    auto cabs = loadedCabCache();
    const auto source = workspace.place (6).getChildFile ("My Cab.syx");
    const auto image = AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::CAB, 4, {});
    ASSERT_TRUE (SafeFileWriter::write (source, image.data(), image.size()).wasOk());
    auto folder = openFolder (workspace.place (6));
    folder->selectAll (true);

    cabs->moveAssets (folder.get(), cabs.get(), cabs->getAssetInfo (3, AssetTypes::ANY)->uid, true,
                      AssetDB::SELECTION_ORDER);

    ASSERT_EQ (cabs->getNumItems(), 10);
    juce::MemoryBlock after;
    ASSERT_TRUE (source.loadFileAsData (after) || trash.getChildFile ("My Cab.syx").loadFileAsData (after));
    EXPECT_EQ (after.getSize(), image.size());
    EXPECT_EQ (std::memcmp (after.getData(), image.data(), image.size()), 0);

    const auto* inserted = cabs->getAssetInfo (3, AssetTypes::ANY);
    EXPECT_EQ (juce::File (inserted->path).getParentDirectory(), workspace.place (25));
    EXPECT_TRUE (juce::File (inserted->path).existsAsFile());
}

TEST_F (AssetDBCache, TransferHostMessagesNameTheCabinets)
{
    gQOR_FX_MODEL_NUM = 1;
    auto cabs = loadedCabCache();
    HostStub host;
    AssetDB::setUnitServices ({ [&host]() -> juce::ChangeBroadcaster* { return &host; }, {}, {}, {} });

    cabs->changeListenerCallback (&host);
    for (int i = 0; i < cabs->getNumItems(); ++i)
        EXPECT_EQ (cabs->getAssetInfo (i, AssetTypes::ANY)->userAssetName, "(empty)");

    HostStub stranger;
    cabs->setAssetProperty (0, 26, "kept");
    cabs->changeListenerCallback (&stranger);
    EXPECT_EQ (cabs->getAssetInfo (0, AssetTypes::ANY)->userAssetName, "kept");

    auto bankA = AssetManager::getInstance()->getQorFxBankDB (0);
    bankA->changeListenerCallback (&host); // a bank cache ignores the host
    AssetDB::setUnitServices ({});
}

TEST_F (AssetDBCache, ImportBankOverwritesFromTheFirstSlotOrOnlyRefreshes)
{
    ScriptedDialogsScope scope;
    auto target = openBank ("target.syx", bankNames ("T"));
    const auto imported = writeBankFile ("import.syx", bankNames ("I"));

    scope.dialogs.answerFiles ({}); // cancelled
    target->importBank();
    EXPECT_EQ (nameOf (target->getAsset (0, AssetTypes::ANY)->getSysexData()), "T 0");

    const auto unreadable = workspace.place (3).getChildFile ("dir.syx");
    ASSERT_TRUE (unreadable.createDirectory());
    scope.dialogs.answerFiles ({ unreadable });
    scope.dialogs.answer (0); // the warning
    target->importBank();
    ASSERT_FALSE (scope.dialogs.getShown().empty());
    EXPECT_EQ (scope.dialogs.getShown().back().message, "Couldn't read from the specified file!");

    scope.dialogs.answerFiles ({ imported });
    target->importBank();
    EXPECT_EQ (nameOf (target->getAsset (0, AssetTypes::ANY)->getSysexData()), "I 0");
    EXPECT_EQ (nameOf (target->getAsset (127, AssetTypes::ANY)->getSysexData()), "I 127");
    EXPECT_TRUE (limbo().getChildFile ("T 0.syx").existsAsFile()); // overwritten presets are kept
    EXPECT_FALSE (scope.dialogs.hasUnusedAnswers());
}

TEST_F (AssetDBCache, TreeNodeDatabaseListsChildNodesAndDrives)
{
    auto node = juce::parseXML ("<NODE name='Root' function='QORFX_ROOT'>"
                                "<NODE name='A' function='QORFX_BANKA' type='xmlNode'/>"
                                "<OTHER/>"
                                "<NODE name='Plain' function='/no/such/folder'/>"
                                "<NODE name='B' function='QORFX_BANKB'/></NODE>");
    auto db = AssetManager::getInstance()->getDatabaseForXML (node.get());
    ASSERT_EQ (db->getNumItems(), 3);
    EXPECT_EQ (db->dbPath, workspace.place (21).getFullPathName() + "/");
    EXPECT_EQ (db->getAssetInfo (2, AssetTypes::ANY)->uid, 2);
    EXPECT_EQ (db->getAssetInfo (1, AssetTypes::ANY)->fileSize, 0);
    EXPECT_EQ (db->getNodeFunction (0, AssetTypes::ANY), "QORFX_BANKA");
    EXPECT_EQ (db->getNodeType (0, AssetTypes::ANY), 0);
    EXPECT_EQ (db->getNodeType (1, AssetTypes::ANY), 3);
    EXPECT_EQ (AssetManager::getInstance()->getDatabaseForXML (node.get()).get(), db.get());

    auto drives = juce::parseXML ("<NODE name='Drives' function='COMPUTER_ROOT_DRIVES' viewport='V'/>");
    auto driveDb = AssetManager::getInstance()->getDatabaseForXML (drives.get());
    ASSERT_GE (driveDb->getNumItems(), 1); // "/" is always mounted
    const auto* root = driveDb->getAssetInfo (0, AssetTypes::ANY);
    EXPECT_TRUE (root->isFolder);
    EXPECT_GT (root->volumeSize, 0);
    EXPECT_EQ (XmlAttributeReader::getString (*root->nodeXml, "viewport"), "V");
    EXPECT_EQ (AssetManager::getInstance()->getDatabaseForXML (nullptr), nullptr);
}
