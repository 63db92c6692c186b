#include "IOBlockMenu.h"

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetFolderScanner.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "core/SettingsKeys.h"
#include "framework/Clock.h"
#include "framework/DialogService.h"
#include "grid/GridFilterGraph.h"
#include "presets/PasteEffectDialog.h"
#include "unitmodel1/core/ParameterClipboard.h"
#include "unitmodel2/Protocol2Clipboard.h"
#include "unitmodel2/ProtocolProxy.h"
#include "widgets/EffectLibraryMenu.h"

namespace
{
constexpr int inputEffectId = 139;
constexpr int nameWords = 32;
constexpr int minimumEffectWords = 35; // name (0 .. 31), spare, effect id (33), parameter count (34)

template <typename Function>
void underLock (juce::CriticalSection* lock, Function&& f)
{
    if (lock == nullptr)
    {
        f();
        return;
    }
    const juce::ScopedLock sl (*lock);
    f();
}

/** Copy buffer 1 of the unit model in use. */
int32_t* libraryBuffer() noexcept
{
    return gQOR_FX_MODEL_NUM == 3 ? PROTOCOL2::effectParamBuff2 : PROTOCOL1::effectParamBuff2;
}

juce::String typeOfEffect (const GridFilterGraph& graph, int effectId)
{
    auto* entry = graph.getFilterListFilterByUID (effectId);
    return entry != nullptr ? entry->type : juce::String();
}

bool isEffectId (int id)
{
    auto* proxy = ProtocolProxy::getInstance();
    return id >= proxy->getFirstEffectFromModel() && id <= proxy->getLastEffectFromModel();
}

IOBlockMenu::Outcome fail (const char* title, const juce::String& message)
{
    DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, title, message);
    return { IOBlockMenu::Outcome::failed, -1, message };
}
} // namespace

juce::String IOBlockMenu::getTypeName (int effectId)
{
    return effectId == inputEffectId ? "NoiseGate" : "Output";
}

juce::StringArray IOBlockMenu::getRecallTypes (const Context& context)
{
    // The configurations may name the input's type otherwise ("InputGate"): its own entry's type counts as well.
    const auto fixedName = getTypeName (context.effectId);
    const auto ownType = typeOfEffect (*context.graph, context.effectId);

    juce::StringArray types;
    for (int i = 0; i < context.graph->getFilterListSize(); ++i)
    {
        auto* entry = context.graph->getFilterListFilterByIndex (i);
        if (types.contains (entry->type))
            continue;
        if (entry->type.equalsIgnoreCase (fixedName) || (ownType.isNotEmpty() && entry->type == ownType))
            types.add (entry->type);
    }
    return types;
}

bool IOBlockMenu::isRecallable (const Context& context, int index, juce::String* typeOut)
{
    auto* info = context.library != nullptr ? context.library->getAssetInfo (index, AssetTypes::EFFECT) : nullptr;
    if (info == nullptr)
        return false;
    const auto type = typeOfEffect (*context.graph, info->effectType);
    if (typeOut != nullptr)
        *typeOut = type;
    const auto myType = typeOfEffect (*context.graph, context.effectId);
    const bool instanceFree = context.graph->getNextAvailableFilterUIDOfType (type) >= 0
                              || type == getTypeName (context.effectId) || type == myType;
    // Settings of the other generation are not converted on the way into the block: such entries are offered
    // disabled, as the cells' menus do.
    return instanceFree && AssetUtilities::isCurrentConfigCompatible (info->product, gQOR_FX_MODEL_NUM);
}

juce::PopupMenu IOBlockMenu::createMenu (const Context& context)
{
    const auto myId = context.effectId;
    const auto myType = getTypeName (myId);
    const auto clip = *context.clipboardEffectId;
    const auto clipEntry = isEffectId (clip) ? context.graph->getFilterListFilterByUID (clip) : nullptr;
    const auto clipType = clipEntry != nullptr ? clipEntry->type : juce::String();
    const auto clipName = clipEntry != nullptr ? clipEntry->name : juce::String();

    juce::PopupMenu edit;
    edit.addItem (copyId, "Copy", isEffectId (myId));
    edit.addItem (pasteId, "Paste (" + clipName + ")", isEffectId (clip) && (clip == myId || clipType == myType));

    juce::PopupMenu recall;
    if (context.library != nullptr)
    {
        auto* helper = QMXMLParserHelper::getInstance();
        for (const auto& type : getRecallTypes (context))
        {
            auto* first = context.graph->getFilterListFilterByType (type);
            const auto icon = helper->getIconForFileType (
                AssetTypes::EFFECT, first != nullptr ? (int) first->filterId : 0, false, false, false);
            juce::PopupMenu ofType;
            for (int i = 0; i < context.library->getNumItems(); ++i)
            {
                juce::String assetType;
                const bool enabled = isRecallable (context, i, &assetType);
                auto* info = context.library->getAssetInfo (i, AssetTypes::EFFECT);
                if (info == nullptr || assetType != type)
                    continue;
                juce::PopupMenu::Item item (info->assetName);
                item.itemID = recallBaseId + i;
                item.isEnabled = enabled;
                item.image = std::make_unique<juce::DrawableImage> (icon);
                ofType.addItem (std::move (item));
            }
            if (ofType.getNumItems() > 0)
                recall.addSubMenu (type, ofType, true, std::make_unique<juce::DrawableImage> (icon));
        }
    }

    juce::PopupMenu block;
    block.addItem (saveBlockId, "Save Block", isEffectId (myId));
    block.addSubMenu ("Recall Block", recall, true);

    juce::PopupMenu menu;
    menu.addSubMenu ("Edit", edit, true);
    menu.addSubMenu ("Block", block, true);
    menu.addSeparator();
    return menu;
}

IOBlockMenu::Outcome IOBlockMenu::show (const Context& context)
{
    const auto chosen =
        DialogService::get().showPopupMenu (createMenu (context), juce::PopupMenu::Options().withMousePosition());
    return chosen != 0 ? perform (context, chosen) : Outcome {};
}

IOBlockMenu::Outcome IOBlockMenu::perform (const Context& context, int itemId)
{
    switch (itemId)
    {
        case copyId:
            return copy (context);
        case pasteId:
            return paste (context);
        case saveBlockId:
            return save (context);
        default:
            break;
    }
    if (itemId >= recallBaseId && context.library != nullptr && itemId < recallBaseId + context.library->getNumItems())
        return recall (context, itemId - recallBaseId);
    return {};
}

IOBlockMenu::Outcome IOBlockMenu::copy (const Context& context)
{
    underLock (context.lock,
               [&] { ProtocolProxy::getInstance()->copyEffectParamsToBuffForModel (context.effectId, 0); });
    *context.clipboardEffectId = context.effectId;
    return { Outcome::copied, -1, {} };
}

IOBlockMenu::Outcome IOBlockMenu::paste (const Context& context)
{
    underLock (context.lock,
               [&] { ProtocolProxy::getInstance()->pasteEffectParamsToBuffForModel (context.effectId, 0, -1, 0); });
    return { Outcome::pasted, -1, {} };
}

IOBlockMenu::Outcome IOBlockMenu::save (const Context& context)
{
    const auto myType = getTypeName (context.effectId);
    underLock (context.lock,
               [&] { ProtocolProxy::getInstance()->copyEffectParamsToBuffForModel (context.effectId, 1); });
    if (context.library == nullptr)
        return {};

    auto name = EffectLibraryMenu::proposeName (myType, EffectLibraryMenu::getEffectNames (*context.library));
    {
        PasteEffectDialog dialog (name);
        const auto result = DialogService::get().showModalComponent (
            nameDialogTitle, dialog, juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(),
            juce::Colours::lightgrey, true, false);
        if (result <= 0)
            return {};
    }

    const auto padded = name.paddedRight (' ', nameWords);
    const auto words = EffectLibraryMenu::nameWords (padded);
    auto* buffer = libraryBuffer();
    std::copy (words.begin(), words.end(), buffer);

    const auto size = AssetUtilities::getEffectSysexFileSize (context.effectId);
    const auto data = AssetUtilities::getInstance()->createSysexFromEffectData (
        std::span<const int> (buffer, (size_t) PROTOCOL2::pasteBufferWords));
    if ((int) data.size() != size)
        return fail (saveErrorTitle, "The block's settings do not make an effect file");

    auto& library = *context.library;
    auto* scanner = library.getScanner();
    const auto filesBefore = scanner != nullptr ? scanner->getNumFiles() : 0;
    const auto file = library.addFile (data.data(), (int) data.size(), padded.trimEnd(), true);
    if (file == juce::File() || ! file.existsAsFile())
        return fail (saveErrorTitle, "The effect \"" + padded.trimEnd() + "\" could not be written into the library");

    // The listing rescans on its own thread: wait for the new file, but not for ever.
    if (scanner != nullptr)
    {
        auto& clock = Clock::get();
        const auto deadline = clock.getMillisecondsHiRes() + newFileWaitMs;
        if (! scanner->isStillLoading() && scanner->getNumFiles() == filesBefore)
            scanner->refresh();
        while (scanner->isStillLoading() || scanner->getNumFiles() == filesBefore)
        {
            if (clock.getMillisecondsHiRes() >= deadline)
                return fail (saveErrorTitle, "The new effect did not appear in the library: " + file.getFullPathName());
            clock.sleepMs (newFilePollMs);
        }
        library.loadDBFromDirectory (scanner);
    }
    else
    {
        library.loadDBFromDirectory();
    }
    return { Outcome::saved, library.getAssetUIDFromFileName (file.getFileName()), {} };
}

IOBlockMenu::Outcome IOBlockMenu::recall (const Context& context, int index)
{
    auto& library = *context.library;
    auto* info = library.getAssetInfo (index, AssetTypes::EFFECT);
    if (info == nullptr)
        return {};
    if (! isRecallable (context, index, nullptr))
        return fail (loadErrorTitle, "\"" + info->assetName.trimEnd() + "\" cannot be recalled into this block");

    const auto uid = info->uid;
    auto* asset = library.getAssetByUID (uid);
    if (asset == nullptr)
        return fail (loadErrorTitle, "The library entry has gone");

    const auto savedFrom = info->effectType;
    if (context.graph->getFilterListFilterByUID (savedFrom) == nullptr)
        return fail (loadErrorTitle,
                     "\"" + info->assetName.trimEnd() + "\" holds the unknown effect " + juce::String (savedFrom));

    // The stored parameter count (word 34) must be covered by the words the entry holds.
    std::vector<int> words;
    const bool decoded = asset->getAssetData (words);
    const auto held = (juce::int64) words.size();
    if (! decoded || held < minimumEffectWords || words[34] < 0 || held < minimumEffectWords + (juce::int64) words[34])
        return fail (loadErrorTitle, "\"" + info->assetName.trimEnd() + "\" is too short to hold an effect");

    // The copy is bounded by the buffer whatever the asset claims to hold.
    const auto count = std::min<size_t> (words.size(), (size_t) PROTOCOL2::pasteBufferWords);
    const auto version = AssetUtilities::getEffectVersionFromSysex (asset->getSysexData());
    const auto product = info->product;
    underLock (context.lock,
               [&]
               {
                   auto* buffer = libraryBuffer();
                   std::fill (buffer, buffer + PROTOCOL2::pasteBufferWords, 0);
                   std::copy (words.begin(), words.begin() + (std::ptrdiff_t) count, buffer);
                   ProtocolProxy::getInstance()->pasteEffectParamsToBuffForModel (context.effectId, 1, product,
                                                                                  version);
               });
    return { Outcome::recalled, uid, {} };
}
