/*
 * Saves, renames and deletes effect library entries for the block that a Host represents. Saving
 * goes through one shared buffer: the proxy copies the block's settings into it,
 * effectFileFromBuffer turns it into file data, and the data goes to the linked entry's file or to
 * a new one. Once that has worked, the block is marked as saved, linked where needed, and the host
 * is told. The steps depend on this order, since a failure returns early and leaves the block's
 * link and changed mark alone. A cancelled dialog counts as success, not as an error.
 */
#include "EffectLibraryMenu.h"

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetFolderScanner.h"
#include "AssetManager/database/AssetUtilities.h"
#include "framework/Clock.h"
#include "framework/DialogService.h"
#include "framework/SafeFileWriter.h"
#include "grid/FilterBlock.h"
#include "grid/GridFilterGraph.h"
#include "presets/PasteEffectDialog.h"
#include "presets/PresetManager.h"
#include "unitmodel2/Protocol2Clipboard.h"
#include "unitmodel2/ProtocolProxy.h"

#include <limits>

namespace
{
// Shows the message and also returns it as a failure, so a caller can report and leave in one
// statement.
juce::Result failSaving (const juce::String& message)
{
    DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, EffectLibraryMenu::saveErrorTitle,
                                      message);
    return juce::Result::fail (message);
}

/** The block's settings as an effect file, from effectParamBuff2; empty when they do not make one of the size the
    effect's files have. */
std::vector<uint8_t> effectFileFromBuffer (int effectId)
{
    const auto size = AssetUtilities::getEffectSysexFileSize (effectId);
    auto data = AssetUtilities::getInstance()->createSysexFromEffectData (
        std::span<const int> (PROTOCOL2::effectParamBuff2, (size_t) PROTOCOL2::pasteBufferWords));
    // Data of the wrong size is dropped, so callers need to test only for empty.
    if ((int) data.size() != size)
        data.clear();
    return data;
}

// linkedUid is used only with relink; -1 then removes the link. The preset is reported as changed
// either way.
void markBlockSaved (int effectId, int linkedUid, bool relink)
{
    if (auto* presets = PresetManager::getInstance())
    {
        presets->ClearEffectChanged (effectId);
        if (relink)
            presets->setEffectLibraryUID (effectId, linkedUid);
        presets->presetChanged (true, -1, -1);
    }
}
} // namespace

juce::PopupMenu EffectLibraryMenu::createMenu (int linkedUid)
{
    juce::PopupMenu menu;
    menu.addItem (saveBlockId, "Save Block");
    menu.addItem (saveBlockAsId, "Save Block As...");
    // 0 is a valid library id; a negative one means the block is not linked, which leaves nothing
    // to rename or delete.
    menu.addItem (renameId, "Rename", linkedUid >= 0);
    menu.addItem (deleteId, "Delete", linkedUid >= 0);
    return menu;
}

void EffectLibraryMenu::show (Host& host)
{
    const auto chosen = DialogService::get().showPopupMenu (createMenu (host.getParameterID()),
                                                            juce::PopupMenu::Options().withMousePosition());
    // 0 means the menu was closed without a choice.
    if (chosen != 0)
        perform (host, chosen);
}

juce::Result EffectLibraryMenu::perform (Host& host, int itemId)
{
    // The handlers below dereference the library without a check of their own, so this test
    // protects them all.
    if (host.getLibrary() == nullptr)
        return juce::Result::fail ("There is no effect library");

    switch (itemId)
    {
        case saveBlockId:
            return saveBlock (host);
        case saveBlockAsId:
            return saveBlockAs (host);
        case renameId:
            return rename (host);
        case deleteId:
            return remove (host);
        default:
            return juce::Result::ok();
    }
}

juce::Result EffectLibraryMenu::saveBlock (Host& host)
{
    const auto uid = host.getParameterID();
    // A block without a link has no file to overwrite, so a plain save asks for a name like Save
    // As.
    if (uid < 0)
        return saveBlockAs (host);

    auto& library = *host.getLibrary();
    auto* entry = library.getAssetByUID (uid);
    if (entry == nullptr)
        return juce::Result::ok(); // the entry has gone: nothing to save into

    const auto effectId = host.getEffectID();
    // Fills the shared buffer, so it must come before effectFileFromBuffer reads it.
    if (auto* proxy = ProtocolProxy::getInstance())
        proxy->copyEffectParamsToBuffForModel (effectId, 1);

    auto data = effectFileFromBuffer (effectId);
    const auto target = juce::File (entry->getAssetInfo()->path);
    if (data.empty())
        return failSaving ("The block's settings do not make an effect file: " + target.getFullPathName());
    // The file keeps the name of the library entry, whatever name the buffer held.
    AssetUtilities::getInstance()->setAssetNameInSysex (entry->getAssetInfo()->assetName, data);

    // The file first: a failed write leaves both the file and the library entry as they were.
    const auto written = SafeFileWriter::write (target, data.data(), data.size());
    if (written.failed())
        return failSaving (target.getFullPathName() + "\n\n" + written.getErrorMessage());

    entry->setSysexData (data.data(), (int) data.size(), true, false);
    library.setPresetIsBeingEdited (library.getAssetIndexFromUID (uid), true, false, false);
    // The block is already linked to this entry, so the link is left as it is.
    markBlockSaved (effectId, uid, false);
    host.libraryChanged (true);
    return juce::Result::ok();
}

juce::Result EffectLibraryMenu::saveBlockAs (Host& host)
{
    const auto effectId = host.getEffectID();
    juce::String typeName = "Effect";
    if (auto* graph = GridFilterGraph::getInstance())
        if (auto* block = graph->getFilterListFilterByUID (effectId); block != nullptr && block->type.isNotEmpty())
            typeName = block->type;

    int uid = -1;
    const auto saved = saveNewEntry (*host.getLibrary(), effectId, typeName, uid);
    // Success with a negative uid means that no entry can be linked, for example after a cancel;
    // the block keeps its old link.
    if (saved.failed() || uid < 0)
        return saved;

    host.setParameterID (uid);
    markBlockSaved (effectId, uid, true);
    host.libraryChanged (true);
    return juce::Result::ok();
}

// Has three outcomes: a failure already shown to the user, success with a uid, or success with uid
// still -1 when the name dialog was cancelled.
juce::Result EffectLibraryMenu::saveNewEntry (AssetDB& library, int effectId, const juce::String& typeName, int& uid)
{
    uid = -1;
    if (auto* proxy = ProtocolProxy::getInstance())
        proxy->copyEffectParamsToBuffForModel (effectId, 1);

    auto name = proposeName (typeName, getEffectNames (library));
    {
        PasteEffectDialog dialog (name);
        const auto result = DialogService::get().showModalComponent (
            nameDialogTitle, dialog, juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(),
            juce::Colours::lightgrey, true, false);
        if (result <= 0)
            return juce::Result::ok();
    }

    const auto padded = name.paddedRight (' ', 32);
    const auto words = nameWords (padded);
    // The name takes the first 32 words of the buffer. It has to be written after the settings
    // were copied in, which would overwrite it, and before the file data is made.
    std::copy (words.begin(), words.end(), PROTOCOL2::effectParamBuff2);

    auto* scanner = library.getScanner();
    // Counted before addFile, because waitForListing recognises the new file by a change from this
    // number.
    const auto filesBefore = scanner != nullptr ? scanner->getNumFiles() : 0;
    const auto data = effectFileFromBuffer (effectId);
    if (data.empty())
        return failSaving ("The block's settings do not make an effect file");

    const auto file = library.addFile (data.data(), (int) data.size(), padded.trimEnd(), true);
    if (file == juce::File() || ! file.existsAsFile())
        return failSaving ("The effect \"" + padded.trimEnd() + "\" could not be written into the library");

    // A failure here does not remove the file that addFile has just written; only the link to it
    // is missing.
    if (! waitForListing (library, filesBefore))
        return failSaving ("The new effect did not appear in the library: " + file.getFullPathName());

    // Searches by the file addFile returned, which works only once waitForListing has loaded the
    // new listing.
    uid = library.getAssetUIDFromFileName (file.getFileName());
    return juce::Result::ok();
}

// Blocks the calling thread, sleeping between checks, until the scan is idle and the file count
// differs from filesBefore. Returns false after newFileWaitMs.
bool EffectLibraryMenu::waitForListing (AssetDB& library, int filesBefore)
{
    auto* scanner = library.getScanner();
    if (scanner == nullptr)
    {
        // Without a scanner the folder is loaded directly, so there is nothing to wait for.
        library.loadDBFromDirectory();
        return true;
    }

    // The listing rescans on its own thread; wait for it, but not for ever.
    auto& clock = Clock::get();
    const auto deadline = clock.getMillisecondsHiRes() + newFileWaitMs;
    // An idle scanner that still shows the old count has not picked up the file, so a new scan is
    // started. A running scan is left to finish.
    if (! scanner->isStillLoading() && scanner->getNumFiles() == filesBefore)
        scanner->refresh();
    while (scanner->isStillLoading() || scanner->getNumFiles() == filesBefore)
    {
        if (clock.getMillisecondsHiRes() >= deadline)
            return false;
        clock.sleepMs (newFilePollMs);
    }
    library.loadDBFromDirectory (scanner);
    return true;
}

juce::Result EffectLibraryMenu::rename (Host& host)
{
    const auto uid = host.getParameterID();
    auto& library = *host.getLibrary();
    auto* entry = uid >= 0 ? library.getAssetByUID (uid) : nullptr;
    if (entry == nullptr)
        return juce::Result::ok();

    auto text = entry->getAssetInfo()->assetName.trimEnd();
    auto result = juce::Result::ok();
    if (DialogService::get().showTextEntry (juce::MessageBoxIconType::NoIcon, renameTitle, renameTitle, renameTitle,
                                            text, "OK", "Cancel"))
    {
        result = library.renameAsset (library.getAssetIndexFromUID (uid), text);
        // Called only to show the message; result already holds the failure that is returned.
        if (result.failed())
            failSaving (result.getErrorMessage());
    }
    // The host is told even when the user cancelled or the rename failed.
    host.libraryChanged (false);
    return result;
}

juce::Result EffectLibraryMenu::remove (Host& host)
{
    const auto uid = host.getParameterID();
    auto& library = *host.getLibrary();
    if (uid < 0 || library.getAssetByUID (uid) == nullptr)
        return juce::Result::ok();

    // Cancel keeps the entry and the block's link to it.
    if (! DialogService::get().showOkCancel (juce::MessageBoxIconType::WarningIcon, deleteTitle, deleteTitle, "OK",
                                             "Cancel"))
        return juce::Result::ok();

    // A failed deletion returns below before anything is unlinked, so the block still points to
    // the entry.
    const auto deleted = library.deleteFile (library.getAssetIndexFromUID (uid), false);
    if (deleted.failed())
    {
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, deleteTitle,
                                          deleted.getErrorMessage());
        return deleted;
    }

    // The id is gone from the library, so the host's link, its selection and the preset's link are
    // all cleared; a link left behind would name a missing entry.
    host.setParameterID (-1);
    host.setSelectedId (0);
    markBlockSaved (host.getEffectID(), -1, true);
    host.libraryChanged (false);
    return juce::Result::ok();
}

juce::StringArray EffectLibraryMenu::getEffectNames (AssetDB& library)
{
    juce::StringArray names;
    // Items without effect information are skipped. The names are trimmed because trailing spaces
    // would hide the number that proposeName looks for at the end.
    for (int i = 0; i < library.getNumItems(); ++i)
        if (auto* info = library.getAssetInfo (i, AssetTypes::EFFECT))
            names.add (info->assetName.trimEnd());
    return names;
}

// Takes the names in list order. With type "Drive", the name "Drive" brings n to 1, and "Drive_4"
// then sets it to 4 and raises it to 5, giving "Drive_5". Without a matching name the plain type
// name is proposed.
juce::String EffectLibraryMenu::proposeName (const juce::String& typeName, const juce::StringArray& libraryNames)
{
    int n = 0;
    for (const auto& name : libraryNames)
    {
        if (! name.startsWith (typeName))
            continue;
        if (const auto number = trailingInteger (name); number > 0)
            n = number;
        // Stops at the largest int instead of overflowing.
        n = n < std::numeric_limits<int>::max() ? n + 1 : n;
    }
    return n > 0 ? typeName + "_" + juce::String (n) : typeName;
}

// Reads the digits at the end, with a minus sign directly before them: "Drive_12" gives 12,
// "Amp-3" gives -3 and "Drive" gives 0. proposeName treats zero and negative results as no number.
int EffectLibraryMenu::trailingInteger (const juce::String& text)
{
    auto end = text.length();
    auto start = end;
    while (start > 0 && juce::CharacterFunctions::isDigit (text[start - 1]))
        --start;
    if (start == end)
        return 0;

    juce::int64 value = 0;
    // Capping at each digit keeps a long run of digits from overflowing 64 bits. The cap is one
    // above the largest int so that the smallest int, -2147483648, can still be reached.
    for (auto i = start; i < end; ++i)
        value = std::min<juce::int64> (value * 10 + (text[i] - '0'), (juce::int64) std::numeric_limits<int>::max() + 1);
    if (start > 0 && text[start - 1] == '-')
        return (int) std::max<juce::int64> (-value, std::numeric_limits<int>::min());
    return (int) std::min<juce::int64> (value, std::numeric_limits<int>::max());
}

// Holds one character per word. At most 31 are used, so the last word stays 0 as the end mark:
// "Lead" becomes 4 letters, 27 spaces and a zero.
std::array<int, 32> EffectLibraryMenu::nameWords (const juce::String& name)
{
    std::array<int, 32> words {};
    const auto padded = name.paddedRight (' ', 32);
    for (int i = 0; i < 31 && i < padded.length(); ++i)
    {
        const auto c = padded[i];
        // Codes from 128 up do not fit the 7-bit name and become question marks.
        words[(size_t) i] = c < 128 ? (int) c : (int) '?';
    }
    return words;
}
