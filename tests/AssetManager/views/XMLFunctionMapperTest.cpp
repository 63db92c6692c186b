#include "AssetManager/views/XMLFunctionMapper.h"

#include "AssetManager/database/AssetDBFixtures.h"

#include <gtest/gtest.h>

using XMLFunctionMapperBackups = AssetDBFixtures::Workspace;

TEST_F (XMLFunctionMapperBackups, NamesFollowTheBankAndTwoBackupsInOneSecondStayApart)
{
    const juce::Time when (2026, 11, 16, 18, 5, 9); // 16 December 2026, 18:05:09 local time
    auto bankB = AssetManager::getInstance()->getQorFxBankDB (1);
    ASSERT_NE (bankB, nullptr);
    EXPECT_EQ (XMLFunctionMapper::backupBaseName (*bankB, true, when), "SYNC_AND_BACKUP_B_26-12-16_18-05-09");
    EXPECT_EQ (XMLFunctionMapper::backupBaseName (*bankB, false, when), "BACKUP_BANK_B_26-12-16_18-05-09");

    auto bankFile = openBank ("My Bank.syx", AssetDBFixtures::bankNames ("M"));
    EXPECT_EQ (XMLFunctionMapper::backupBaseName (*bankFile, true, when), "My Bank_26-12-16_18-05-09");

    auto& mapper = *XMLFunctionMapper::getInstance();
    ASSERT_TRUE (mapper.saveBankToBackups (bankFile.get(), false).wasOk());
    ASSERT_TRUE (mapper.saveBankToBackups (bankFile.get(), false).wasOk());
    const auto files = workspace.place (9).findChildFiles (juce::File::findFiles, false, "My Bank_*.syx");
    ASSERT_GE (files.size(), 2) << "a second backup in the same second gets a name of its own";
    for (const auto& file : files)
        EXPECT_EQ (file.getSize(), 262156);
}
