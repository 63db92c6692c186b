// Importing a bank file into a bank database: the one operation of AssetDB that asks the user.

#include "AssetDB.h"

#include "AssetManager/database/AssetManager.h"
#include "framework/BoundedFileReader.h"
#include "framework/DialogService.h"

// Asks for a .syx file and copies its assets into this bank or preset cache. The file is read and
// passed through translateAsset first; only if that accepts it is it opened as a database of its
// own and copied with copyAssets. In other modes nothing happens.
void AssetDB::importBank()
{
    if (editMode != BANK_FILE && editMode != UNIT_BANK_CACHE)
        return;

    auto* dialogs = &DialogService::get();
    const auto chosen =
        dialogs->chooseFiles (TRANS ("Import Bank..."), juce::File (dbPath), "*.syx",
                              juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);
    if (! chosen.isEmpty())
    {
        juce::MemoryBlock block;
        const auto file = chosen.getFirst();
        if (! BoundedFileReader::read (file, AssetFolderScanner::maxReadBytes, block).wasOk())
        {
            dialogs->showMessage (juce::MessageBoxIconType::WarningIcon, TRANS ("Error whilst loading"),
                                  TRANS ("Couldn't read from the specified file!"), "OK");
        }
        else
        {
            const std::span<const uint8_t> bytes (static_cast<const uint8_t*> (block.getData()), block.getSize());
            // The length translateAsset is told to expect follows the product of this bank, not
            // the chosen file.
            const auto expectedLength = bankProduct == 3 ? 830336 : 262156;
            if (utilities->translateAsset (bytes, expectedLength, bankProduct, false))
                if (auto* manager = AssetManager::getInstance())
                    if (auto bank = manager->getDatabaseForPath (file.getFullPathName()))
                    {
                        // The whole source is selected for the copy and deselected afterwards,
                        // since the manager may hand the same database to others.
                        bank->selectAll (true);
                        // Copying starts at this database's first item, or at -1 when it is empty.
                        auto* first = getAssetInfo (0, AssetTypes::ANY);
                        copyAssets (bank.get(), this, first != nullptr ? first->uid : -1, false, BY_MODIFICATION_TIME);
                        bank->selectAll (false);
                    }
        }
    }
    updateBankStates (true, true);
}
