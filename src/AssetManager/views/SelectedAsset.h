#pragma once

// SelectedAsset: what an asset command reads of its host before it runs: the host's database, its last selected index
// and that asset, all null (index -1) when there is no host, no database or no selection. Also the few lookups the
// command routines share: the asset list of a view, and how a failure is told. Message thread.

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/views/Nyo_ListViewComponent.h"
#include "AssetManager/views/iAssetListOwner.h"
#include "framework/DialogService.h"

struct SelectedAsset
{
    explicit SelectedAsset (iDBHost* host)
    {
        database = host != nullptr ? host->getDataBase() : nullptr;
        index = database != nullptr ? host->getLastSelectedIndex() : -1;
        asset = index >= 0 ? database->getAsset (index, AssetTypes::ANY) : nullptr;
        if (asset == nullptr)
            index = -1;
    }

    int assetType() const { return asset != nullptr ? asset->getAssetInfo()->assetType : 0; }
    const QMDBObject::AssetInfo* info() const { return asset != nullptr ? asset->getAssetInfo() : nullptr; }

    AssetDB* database = nullptr;
    int index = -1;
    QMDBObject* asset = nullptr;

    /** The asset list the view holds (its first one, depth first), or null. */
    static Nyo_ListViewComponent* listOf (iAssetListOwner* view)
    {
        auto* component = dynamic_cast<juce::Component*> (view);
        if (component == nullptr)
            return nullptr;
        if (auto* list = dynamic_cast<Nyo_ListViewComponent*> (component))
            return list;
        std::function<Nyo_ListViewComponent*(juce::Component&)> search = [&search] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                if (auto* list = dynamic_cast<Nyo_ListViewComponent*> (child))
                    return list;
                if (auto* found = search (*child))
                    return found;
            }
            return static_cast<Nyo_ListViewComponent*> (nullptr);
        };
        return search (*component);
    }

    /** Tells the user that a step failed (title and the reason). */
    static void showFailure (const juce::String& title, const juce::String& what, const juce::Result& result)
    {
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, title,
                                          what + "\n\n" + result.getErrorMessage());
    }
};
