#pragma once

// The preset select menu of the preset display: the presets of the current source as a popup menu (the 128 presets
// of a bank file, the presets of a folder that suit the unit model in use, or the unit's 384 presets in three bank
// sub-menus with the sync commands), and what a chosen item id asks for. Built afresh for every click; no window is
// needed to build it. Message thread (it reads the source's database).

#include "framework/PopupMenu.h"

#include <functional>

class AssetDB;
class QMDBObject;

class PresetSelectMenu
{
public:
    static constexpr int lastPresetId = 9999; // preset items: the 1-based preset number, 1 .. 9999
    static constexpr int syncAllBanksId = 10000;
    static constexpr int syncFirstBankId = 10001; // + bank index 0 .. 2
    static constexpr int unitPresets = 384;
    static constexpr int presetsPerBank = 128;

    /** The colours of the menu's look: its text and its background. */
    struct Colours
    {
        juce::Colour text, background;
    };

    /** The asset of one of the unit's presets (0 .. 383) in the unit's preset cache, or null. */
    using UnitPresetLookup = std::function<QMDBObject*(int index)>;

    /** Fills menu with the presets of the source of sourceMode (0 folder, 1 bank file, 2 the unit) from database,
        the source's database (for the unit the bank database of the edited preset, used for numbering only). False,
        with the menu left empty, when there is nothing to show: no source, no database, or no preset. */
    static bool build (nyo::PopupMenu& menu, int sourceMode, AssetDB* database, const Colours& colours,
                       const UnitPresetLookup& unitPreset);

    /** What a chosen item id asks for. */
    struct Choice
    {
        enum Kind
        {
            nothing, // dismissed
            recall,  // recall preset `value` (1-based) of the current source
            sync     // sync from the unit: bank `value` (0 .. 2), -1 every bank the user picks
        };
        Kind kind = nothing;
        int value = 0;
    };

    static Choice interpret (int itemId) noexcept;

private:
    static bool addBankFile (nyo::PopupMenu& menu, AssetDB& database, const Colours& colours);
    static bool addFolder (nyo::PopupMenu& menu, AssetDB& database, const Colours& colours);
    static void addUnit (nyo::PopupMenu& menu, AssetDB* database, const Colours& colours,
                         const UnitPresetLookup& unitPreset);
};
