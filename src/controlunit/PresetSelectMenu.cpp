/*
 * Fills a popup menu with presets and turns a chosen item id back into a command. build clears the
 * menu and picks one of three fillers by source mode. The fillers give a preset the id of its
 * 1-based number, which interpret reads back, so the id ranges and interpret must change together.
 * The bank file and folder fillers read their presets from the database, while the unit filler
 * asks the lookup and lists a slot even when it has no asset.
 */
#include "PresetSelectMenu.h"

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "core/SettingsKeys.h"

namespace
{
constexpr int sourceFolder = 0, sourceBankFile = 1, sourceUnit = 2;

juce::String number (int index, bool letter, AssetDB* database)
{
    PresetNumbering numbering;
    // Without a database the formatter gets a null numbering rather than a default one.
    if (database != nullptr)
        numbering = { database->editMode, database->bankNumber };
    return AssetUtilities::getInstance()->formatPresetNumber (index, letter, true,
                                                              database != nullptr ? &numbering : nullptr);
}

juce::Image presetIcon (bool modified, bool unsynced)
{
    return QMXMLParserHelper::getInstance()->getIconForFileType (AssetTypes::PRESET, 0, modified, unsynced, false);
}

/** One preset item in the look of its asset: faded text when not in step with the unit, the row marked while the
    editor holds it (orange with unsaved changes, grey without). */
void addAssetItem (nyo::PopupMenu& menu, int id, const juce::String& text, const QMDBObject::AssetInfo& info,
                   const PresetSelectMenu::Colours& colours)
{
    const auto textColour = info.isSyncd ? colours.text : colours.text.withMultipliedAlpha (0.5f);
    auto background = colours.background;
    // isEdited counts only while isBeingEdited is set.
    if (info.isBeingEdited)
        background = info.isEdited ? juce::Colours::darkorange : juce::Colours::darkgrey;
    menu.addColouredItem (id, text, textColour, true, false, presetIcon (info.isModified, ! info.isSyncd), &background);
}
} // namespace

bool PresetSelectMenu::build (nyo::PopupMenu& menu, int sourceMode, AssetDB* database, const Colours& colours,
                              const UnitPresetLookup& unitPreset)
{
    // Cleared first, so a source that is refused leaves an empty menu.
    menu.clear();
    switch (sourceMode)
    {
        case sourceBankFile:
            return database != nullptr && addBankFile (menu, *database, colours);
        case sourceFolder:
            return database != nullptr && addFolder (menu, *database, colours);
        case sourceUnit:
            // The lookup supplies the presets, so a null database does not stop the unit's menu.
            addUnit (menu, database, colours, unitPreset);
            return true;
        default:
            return false;
    }
}

// The id follows the slot, but the number in the label follows info->presetNumber. A file with
// only slots 0 and 5 gives the ids 1 and 6.
bool PresetSelectMenu::addBankFile (nyo::PopupMenu& menu, AssetDB& database, const Colours& colours)
{
    // A short bank file lists the presets it has, each under its own slot's id.
    for (int index = 0; index < presetsPerBank; ++index)
        if (const auto* info = database.getAssetInfo (index, AssetTypes::ANY))
            addAssetItem (menu, index + 1, number (info->presetNumber, false, &database) + " : " + info->assetName,
                          *info, colours);
    return menu.getNumItems() > 0;
}

bool PresetSelectMenu::addFolder (nyo::PopupMenu& menu, AssetDB& database, const Colours& colours)
{
    // Presets of other models are left out but still counted, so the ids keep the folder's preset numbering.
    int presetNumber = 0;
    for (int index = 0; index < database.getNumItems(); ++index)
    {
        const auto* info = database.getAssetInfo (index, AssetTypes::ANY);
        if (info == nullptr || info->assetType != AssetTypes::PRESET)
            continue;
        // Counted before the model test: presets of this model, another model and this model again
        // give the ids 1 and 3.
        ++presetNumber;
        // The limit keeps preset ids below syncAllBanksId, from where interpret reads a sync
        // command.
        if (info->product == gQOR_FX_MODEL_NUM && presetNumber <= lastPresetId)
            addAssetItem (menu, presetNumber, info->assetName, *info, colours);
    }
    return menu.getNumItems() > 0;
}

void PresetSelectMenu::addUnit (nyo::PopupMenu& menu, AssetDB* database, const Colours& colours,
                                const UnitPresetLookup& unitPreset)
{
    // Made once, as the slots without an asset share one look.
    const auto unsyncedIcon = presetIcon (false, true);
    const auto unsyncedText = colours.text.withMultipliedAlpha (0.5f);
    auto unsyncedBackground = colours.background;

    for (int bank = 0; bank < unitPresets / presetsPerBank; ++bank)
    {
        nyo::PopupMenu bankMenu;
        bankMenu.addItem (syncFirstBankId + bank, "Sync This Bank From Hardware...");
        bankMenu.addSeparator();

        // Indexes run on across the banks, so item ids stay unique over the sub-menus: bank 1
        // covers indexes 128 to 255 and ids 129 to 256.
        for (int index = bank * presetsPerBank; index < (bank + 1) * presetsPerBank; ++index)
        {
            const auto numberText = number (index, true, database) + " : ";
            // Calling an empty std::function throws, so it is tested first.
            auto* asset = unitPreset ? unitPreset (index) : nullptr;
            if (asset != nullptr)
                addAssetItem (bankMenu, index + 1, numberText + asset->getAssetInfo()->assetName,
                              *asset->getAssetInfo(), colours);
            else
                bankMenu.addColouredItem (index + 1, numberText + "(unsyncd)", unsyncedText, true, false, unsyncedIcon,
                                          &unsyncedBackground);
        }

        menu.addSubMenu ("BANK " + juce::String::charToString ((juce::juce_wchar) ('A' + bank)), bankMenu);
    }

    menu.addSeparator();
    menu.addItem (syncAllBanksId, "Sync Banks From Hardware...");
}

PresetSelectMenu::Choice PresetSelectMenu::interpret (int itemId) noexcept
{
    if (itemId >= 1 && itemId <= lastPresetId)
        return { Choice::recall, itemId };
    // Id 10000 gives -1, and 10002 gives 1, the second bank.
    if (itemId >= syncAllBanksId)
        return { Choice::sync, itemId - syncFirstBankId };
    // Only ids below 1 get here, as lastPresetId + 1 is already syncAllBanksId.
    return {};
}
