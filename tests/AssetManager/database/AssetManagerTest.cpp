#include "AssetDBFixtures.h"

#include <gtest/gtest.h>

using namespace AssetDBFixtures;

namespace
{
struct AssetManagerTest : Workspace
{
    AssetManager& registry() { return *AssetManager::getInstance(); }
};
} // namespace

TEST_F (AssetManagerTest, OneDatabasePerPathWithOrWithoutSeparator)
{
    const auto folder = workspace.place (4).getFullPathName();
    auto first = registry().getDatabaseForPath (folder);
    auto second = registry().getDatabaseForPath (folder + "/");
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first.get(), second.get());
    EXPECT_EQ (first->dbPath, folder + "/");

    const auto before = registry().getAllDatabases().size();
    EXPECT_EQ (registry().getDatabaseForPath (folder + "/missing"), nullptr);
    EXPECT_EQ (registry().getDatabaseForPath ("relative/path"), nullptr);
    EXPECT_EQ (registry().getAllDatabases().size(), before);
}

TEST_F (AssetManagerTest, FixedDatabasesAreBoundToTheWorkspace)
{
    EXPECT_EQ (registry().getQorFxBankDB (1)->editMode, AssetDB::UNIT_BANK_CACHE);
    EXPECT_EQ (registry().getQorFxBankDB (7).get(), registry().getQorFxBankDB (2).get());
    EXPECT_EQ (registry().getQorFxBankDBFromPresetNumber (128).get(), registry().getQorFxBankDB (1).get());
    EXPECT_EQ (registry().getCopyAndPasteDB (false)->dbPath, workspace.place (27).getFullPathName() + "/");

    ASSERT_TRUE (MessageLoop::runUntil ([this] { return registry().getQorFxBankDB (2)->getNumItems() == 128; }, 10000));
    EXPECT_EQ (registry().getQorFxPreset (383), registry().getQorFxBankDB (2)->getAsset (127, AssetTypes::ANY));
    EXPECT_NE (registry().getQorFxCabDB(), nullptr);

    auto old = registry().getBankSource();
    registry().reloadDefaultDBs (true);
    EXPECT_NE (registry().getBankSource().get(), old.get());
    EXPECT_EQ (old->editMode, AssetDB::DIRECTORY); // a held reference keeps working
}

TEST_F (AssetManagerTest, ACutRemembersTheAssetsNotTheirPlaces)
{
    auto bank = openBank ("cut.syx", bankNames ("C"));
    bank->setSelected (5, true);
    registry().setCutDB (bank.get());

    bank->selectAll (false);
    bank->setSelected (9, true);
    bank->moveAsset (5, 0); // the cut asset moves to the front

    auto* cut = registry().getCutDB();
    ASSERT_NE (cut, nullptr);
    EXPECT_EQ (cut->getLastSelectedIndex(), 0);
    EXPECT_EQ (*cut->getCurrentlySelectedIndexes(), juce::Array<int> ({ 0 }));

    registry().setCutDB (nullptr);
    EXPECT_EQ (registry().getCutDB(), nullptr);
}
