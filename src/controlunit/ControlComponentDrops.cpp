#include "ControlComponent.h"

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/views/DBHostComponent.h"
#include "AssetManager/views/XMLFunctionMapper.h"
#include "core/SettingsKeys.h"
#include "windows/MDICursorManager.h"

// The panel's drop logic: rows dragged out of an asset list (a table inside the list's database host) and files
// dragged onto the preset display (the shared DBHostComponent, whose database has the dropped files selected). A
// drop opens the first dragged asset in the editor when it suits the unit model in use; anything else shows the
// no-drop cursor and its drop does nothing.

namespace
{
/** The database host of an asset list whose table is the drag's source: the table's nearest host ancestor. */
iDBHost* listHostOf (juce::Component* source)
{
    if (dynamic_cast<juce::TableListBox*> (source) == nullptr)
        return nullptr;
    for (auto* c = source->getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* host = dynamic_cast<iDBHost*> (c))
            return host;
    return nullptr;
}

/** The one asset a drag is about: the first selected one; for a list without a selection its first asset. */
struct DraggedAsset
{
    AssetDB* database = nullptr;
    int index = -1;
    const QMDBObject::AssetInfo* info = nullptr;
};

DraggedAsset draggedAsset (juce::Component* source)
{
    DraggedAsset dragged;
    iDBHost* host = listHostOf (source);
    const bool fromList = host != nullptr;
    if (! fromList)
        host = dynamic_cast<DBHostComponent*> (source);
    if (host == nullptr || (dragged.database = host->getDataBase()) == nullptr)
        return dragged;

    const auto* selection = host->getCurrentlySelectedIndexes();
    if (selection != nullptr && ! selection->isEmpty())
        dragged.index = selection->getFirst();
    else if (fromList)
        dragged.index = 0;

    if (dragged.index >= 0)
        dragged.info = dragged.database->getAssetInfo (dragged.index, AssetTypes::ANY);
    return dragged;
}

/** Whether the unit model in use takes the asset: its own model, and a preset or bank of its generation. */
bool suitsModelInUse (const QMDBObject::AssetInfo* info)
{
    if (info == nullptr || info->product != gQOR_FX_MODEL_NUM)
        return false;
    switch (gQOR_FX_MODEL_NUM)
    {
        case 3:
            return info->sysexType == SysexTypes::BANK2 || info->sysexType == SysexTypes::PRESET2;
        case 0:
        case 1:
            return info->sysexType == SysexTypes::BANK || info->sysexType == SysexTypes::PRESET;
        case 2:
            return true;
        default:
            return false;
    }
}

/** A host whose selection is one asset of a database, so a command acts on exactly that asset. */
struct OneAssetHost final : iDBHost
{
    OneAssetHost (AssetDB* db, int index)
      : database (db)
    {
        selection.add (index);
    }
    AssetDB* getDataBase() override { return database; }
    juce::Array<int>* getCurrentlySelectedIndexes() override { return &selection; }
    int getLastSelectedIndex() override { return selection.getFirst(); }

    AssetDB* database;
    juce::Array<int> selection;
};

/** The asset list's action for the held keys: its edit options for Command, Shift and no key; Alt is the commands'
    option. */
void openListAsset (iDBHost& host, const juce::ModifierKeys& mods)
{
    const int option = mods.isCommandDown() ? gQOR_FX_EDIT_OPTION_COMMAND
                       : mods.isShiftDown() ? gQOR_FX_EDIT_OPTION_SHIFT
                                            : gQOR_FX_EDIT_OPTION_DEFAULT;
    auto* commands = XMLFunctionMapper::getInstance();
    if (commands == nullptr)
        return;
    if (option == 1)
        commands->editAssetAtImport (&host, mods.isAltDown());
    else if (option == 2)
        commands->editAssetAtSource (&host, mods.isAltDown());
    else if (option == 3)
        commands->auditionAsset (&host, mods.isAltDown());
}

/** Dropped files: Ctrl opens the file where it lives (its folder, or the bank, becomes the source), Shift lets the
    unit play a preset, anything else loads the preset as an imported copy. Alt is the commands' option. */
void openDroppedFile (AssetDB& database, const juce::ModifierKeys& mods)
{
    auto* commands = XMLFunctionMapper::getInstance();
    if (commands == nullptr)
        return;
    const bool option = mods.isAltDown();
    if (mods.isCommandDown())
        commands->editAssetAtSource (&database, option);
    else if (mods.isShiftDown())
        commands->auditionAsset (&database, option);
    else
        commands->editAssetAtImport (&database, option);
}

juce::Component* listComponentOf (juce::Component* source)
{
    return dynamic_cast<juce::Component*> (listHostOf (source));
}

void showNormalCursor (juce::Component* panel, juce::Component* source)
{
    if (auto* cursors = MDICursorManager::getInstance())
    {
        cursors->setCursorNormal (panel);
        if (auto* list = listComponentOf (source))
            cursors->setCursorNormal (list);
    }
}
} // namespace

bool ControlComponent::isInterestedInDragSource (const juce::String&, juce::Component* source)
{
    return source != nullptr
           && (dynamic_cast<juce::TableListBox*> (source) != nullptr
               || dynamic_cast<DBHostComponent*> (source) != nullptr);
}

void ControlComponent::itemDragEnter (const juce::String&, juce::Component*, int, int) {}

void ControlComponent::itemDragMove (const juce::String&, juce::Component* source, int, int, const juce::MouseEvent&)
{
    if (listHostOf (source) == nullptr && dynamic_cast<DBHostComponent*> (source) == nullptr)
        return;

    dropRejected = ! suitsModelInUse (draggedAsset (source).info);
    if (auto* cursors = MDICursorManager::getInstance())
        cursors->setCursorCustom (this, dropRejected ? cursorTypes::NOOP : cursorTypes::COPY);
}

void ControlComponent::itemDragExit (const juce::String&, juce::Component* source)
{
    showNormalCursor (this, source);
    repaint();
}

void ControlComponent::itemDropped (const juce::String&, juce::Component* source, int, int, const juce::MouseEvent& e)
{
    showNormalCursor (this, source);

    auto* list = listHostOf (source);
    auto* files = dynamic_cast<DBHostComponent*> (source);
    if (list == nullptr && files == nullptr)
        return;

    // Decided again here: a drop may come without a move before it, and must never act on a refused asset.
    const auto dragged = draggedAsset (source);
    dropRejected = ! suitsModelInUse (dragged.info);
    if (dropRejected)
        return;

    if (list != nullptr)
    {
        OneAssetHost host (dragged.database, dragged.index);
        openListAsset (host, e.mods);
    }
    else
    {
        openDroppedFile (*dragged.database, e.mods);
    }
}
