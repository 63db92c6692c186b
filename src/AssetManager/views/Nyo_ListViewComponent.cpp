/*
 * Turns the assets of a database into rows of text and shows them in a table, arranged by the
 * skin's XML. loadData builds one StringArray per asset, indexed by column id, drops those the
 * file filter refuses, keeps the rest in unsearchedRows and copies those matching the search into
 * rows, which is what gets sorted and shown. The same rows appear either as a plain table or as a
 * grid, where sets of columns repeat side by side with offset ids. The skin must be read before
 * the header is built, and the header must hold its columns before updateHeaders arranges them for
 * the current viewport. DB_ID in each row links it back to its database index after sorting and
 * filtering.
 */
#include "Nyo_ListViewComponent.h"

#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/AssetManagerWindow.h"
#include "AssetManager/views/GridPreviewComponent.h"
#include "AssetManager/views/XMLFunctionMapper.h"
#include "AssetManager/views/iAssetListOwner.h"
#include "core/ProfileManager.h"
#include "core/SettingsKeys.h"
#include "framework/ExternalFileDrag.h"
#include "framework/XmlAttributeReader.h"
#include "grid/FilterBlock.h"
#include "grid/GridFilterGraph.h"
#include "skins/SkinManager.h"

#include <algorithm>

namespace
{
// Pairs a column's number with the text that names it in the skin's XML. Both lookups below walk
// this table, so an entry added here works in both directions.
struct ColumnDefine
{
    // The same number serves as the column's position in a row and as its id in the table header,
    // so it must stay below ColumnIDs::NUM_ENTRIES.
    int id;
    const char* define;
};

// The numbers have gaps: 9 and 40 to 51 have no entry, so looking up one of them gives an empty
// text, just as an unknown name gives -1.
constexpr ColumnDefine columnDefines[] = {
    { 1, "USER_KEEPER" },
    { 2, "DB_ICON" },
    { 3, "DB_ID" },
    { 4, "ASSET_LOCATION" },
    { 5, "DB_UID" },
    { 6, "ASSET_NAME" },
    { 7, "DB_FILE_NAME" },
    { 8, "ASSET_TYPE" },
    { 10, "DB_FILE_TYPE" },
    { 11, "DB_FILE_SIZE" },
    { 12, "DB_DATE_CREATED" },
    { 13, "DB_DATE_MODIFIED" },
    { 14, "ASSET_PRODUCT" },
    { 15, "ASSET_VERSION" },
    { 16, "ASSET_EFFECT_TYPE" },
    { 17, "ASSET_EFFECTS_USED" },
    { 18, "ASSET_AMPS_USED" },
    { 19, "ASSET_CABS_USED" },
    { 20, "ASSET_GLOBAL_AMPS" },
    { 21, "USER_DESCRIPTION" },
    { 22, "DB_URL" },
    { 23, "USER_CLIP_URL" },
    { 24, "DB_RATING" },
    { 25, "DB_DOWNLOADS" },
    { 26, "USER_ASSET_NAME" },
    { 27, "USER_HANDLE" },
    { 28, "DB_DATE_UPLOADED" },
    { 29, "DB_USER_UPLOADS" },
    { 30, "USER_SETUP" },
    { 31, "USER_GUITAR" },
    { 32, "USER_CABS_USED" },
    { 33, "USER_GAIN" },
    { 34, "USER_MIX" },
    { 35, "USER_GENRE" },
    { 36, "USER_ARTIST" },
    { 37, "USER_SONG" },
    { 38, "USER_GUITARIST" },
    { 39, "USER_URL" },
    { 52, "DB_VOLUME_FREE" },
    { 53, "DB_VOLUME_SIZE" },
    { 54, "POLLED_ASSET_NAME" },
};

// Decides whether compareRows reads a column as 64-bit numbers or as text. Dates belong here
// because buildRow stores them as milliseconds; as text, "1000" would come before "999".
bool isNumericColumn (int columnId)
{
    switch (columnId)
    {
        case ColumnIDs::DB_ID:
        case ColumnIDs::ASSET_LOCATION:
        case ColumnIDs::DB_UID:
        case ColumnIDs::DB_FILE_SIZE:
        case ColumnIDs::DB_RATING:
        case ColumnIDs::DB_VOLUME_FREE:
        case ColumnIDs::DB_VOLUME_SIZE:
        case ColumnIDs::DB_DATE_CREATED:
        case ColumnIDs::DB_DATE_MODIFIED:
        case ColumnIDs::DB_DATE_UPLOADED:
            return true;
        default:
            return false;
    }
}

/** Leading characters that are neither letters nor digits skipped, then case ignored. */
int lexicographic (const juce::String& a, const juce::String& b)
{
    auto x = a.getCharPointer();
    auto y = b.getCharPointer();
    // The emptiness test has to come first, as a text of punctuation alone runs to its end here.
    // It then compares as empty and sorts ahead of texts with letters or digits.
    while (! x.isEmpty() && ! x.isLetterOrDigit())
        ++x;
    while (! y.isEmpty() && ! y.isLetterOrDigit())
        ++y;
    return x.compareIgnoreCase (y);
}

/** A column's width from the skin: "AUTO" (sized once its rows are known), a missing or bad width start at the
    smallest the header takes. */
int columnWidth (const juce::String& text)
{
    // "AUTO" has no leading digits, so it reads as 0 and becomes 1, while "120" stays 120. JUCE's
    // header expects a width above zero.
    return juce::jmax (1, text.getIntValue());
}

juce::String unsignedText (int value)
{
    // Shows the 32 bits of a signed field as an unsigned number: -1 becomes "4294967295", and
    // values from 0 up are unchanged.
    return juce::String (static_cast<juce::uint32> (value));
}

juce::Colour colourOf (const juce::XmlElement& element, const char* name)
{
    // The text is read as hexadecimal with alpha in the top byte: "FF202020" is an opaque dark
    // grey, while "202020" has alpha 0 and draws nothing.
    return juce::Colour (static_cast<juce::uint32> (XmlAttributeReader::getString (element, name).getHexValue32()));
}

juce::Image skinImage (const juce::String& fileName)
{
    // The lookup key is a hash of the file name's exact characters, so a name that differs in case
    // alone asks for a different image.
    return SkinManager::getImageFromHashcodeAndTest (fileName.hashCode64());
}

// Starts from the default font and replaces it when the skin supplies the typeface, so a missing
// font file still gives readable text. Both branches hold the height to at least 1, because the
// skin's font size defaults to 0.
juce::Font skinFont (const juce::XmlElement& element, const char* name, float height)
{
    juce::Font font (juce::jmax (1.0f, height));
    if (auto* typeface = SkinManager::getTypefaceAssetByFileNameAndTest (XmlAttributeReader::getString (element, name)))
        font = juce::Font (juce::Typeface::Ptr (typeface)).withHeight (juce::jmax (1.0f, height));
    return font;
}
} // namespace

//==============================================================================
Nyo_ListViewComponent::Nyo_ListViewComponent()
{
    utilities = AssetUtilities::getInstance();
    effectsIconsShown = gQOR_FX_SHOW_EEFECTS_ICONS_IN_QM != 0;
    setName ("Nyo_ListViewComponent");
    addAndMakeVisible (table);
    table.addKeyListener (this);
    // The second argument asks for events from the table's nested children too; without it, clicks
    // on rows and the header would not reach this listener.
    table.addMouseListener (this, true);
    table.setMultipleSelectionEnabled (true);
    gridPreview = std::make_unique<GridPreviewComponent> (*this);

    // These three commands look the mapper up at the time of the call instead of capturing it, so
    // a list built before the mapper exists still works later. With no mapper the command does
    // nothing.
    audition = [] (iDBHost* host, bool option)
    {
        if (auto* commands = XMLFunctionMapper::getInstance())
            commands->auditionAsset (host, option);
    };
    editAtImport = [] (iDBHost* host, bool option)
    {
        if (auto* commands = XMLFunctionMapper::getInstance())
            commands->editAssetAtImport (host, option);
    };
    editAtSource = [] (iDBHost* host, bool option)
    {
        if (auto* commands = XMLFunctionMapper::getInstance())
            commands->editAssetAtSource (host, option);
    };
    handOutFiles = &ExternalFileDrag::handToDesktop;
}

Nyo_ListViewComponent::~Nyo_ListViewComponent()
{
    // The timers stop before anything is torn down, so no timer callback can run against
    // half-destroyed state.
    stopTimer (clickTimerId);
    stopTimer (verticalScrollTimerId);
    stopTimer (horizontalScrollTimerId);
    stopTimer (dropRepaintTimerId);
    // The preview was constructed with a reference to this list, so it goes while the list's
    // members are still alive.
    gridPreview.reset();
    database = nullptr;
    viewNodeXml = nullptr;
    table.removeMouseListener (this);
    table.removeKeyListener (this);
    // The view and the window are not owned here and may be gone already, hence the test before
    // each removal. Leaving a listener on a surviving component would leave it calling a destroyed
    // list.
    if (auto* view = keyView.getComponent())
        view->removeKeyListener (this);
    if (auto* window = mouseWindow.getComponent())
        window->removeMouseListener (this);
    rows.clear();
    // Detaches the table from its model, so that it asks for no more rows or cells while the
    // remaining members are destroyed.
    table.setModel (nullptr);
}

//==============================================================================
// Columns
juce::String Nyo_ListViewComponent::getXMLDefineFromColumnID (int columnId)
{
    for (const auto& entry : columnDefines)
        if (entry.id == columnId)
            return entry.define;
    return {};
}

// Names not in the table give -1. Callers that build columns test for id <= 0, as a header column
// must not have id 0 in JUCE.
int Nyo_ListViewComponent::getColumnIDFromXMLDefine (const juce::String& define)
{
    for (const auto& entry : columnDefines)
        if (define == entry.define)
            return entry.id;
    return -1;
}

juce::String Nyo_ListViewComponent::formatDate (juce::int64 milliseconds)
{
    const juce::Time time (milliseconds);
    return time.formatted ("%m/%d/%y %I:%M ") + (time.getHours() >= 12 ? "PM" : "AM");
}

// Gives a negative, zero or positive result for the order of two rows by one column. For a column
// id outside the row, such as -1, both cells read as empty, compare equal, and the order falls
// through to DB_ID.
int Nyo_ListViewComponent::compareRows (const juce::StringArray& a, const juce::StringArray& b, int columnId)
{
    int result = 0;
    if (isNumericColumn (columnId))
    {
        // Sizes pass 2 GB on today's drives: every numeric key is read as 64 bits.
        const auto x = a[columnId].getLargeIntValue();
        const auto y = b[columnId].getLargeIntValue();
        // Compared rather than subtracted, because the difference of two 64-bit values need not
        // fit the int that is returned.
        result = x < y ? -1 : (x > y ? 1 : 0);
    }
    else
    {
        result = lexicographic (a[columnId], b[columnId]);
    }
    if (result != 0)
        return result;

    // Equal keys keep the database's order, DB_ID read as a number.
    const auto x = a[ColumnIDs::DB_ID].getLargeIntValue();
    const auto y = b[ColumnIDs::DB_ID].getLargeIntValue();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Builds one entry per effect, in the order stored: the block's full name, or a short grid name
// with the block's number. An id of 0, or one the graph does not know, has an empty long name but
// still gets its entry, so positions are kept.
juce::String Nyo_ListViewComponent::composeEffects (const QMDBObject::AssetInfo& info) const
{
    juce::StringArray names;
    auto* graph = GridFilterGraph::getInstanceWithoutCreating();
    for (const auto id : info.effectsUsed)
    {
        juce::String longName;
        if (id != 0 && graph != nullptr)
            if (auto* block = graph->getFilterListFilterByUID (id))
                longName = block->name.substring (0, 256);

        if (effectsUseFriendlyNames)
        {
            names.add (longName);
            continue;
        }
        // Walks back from the end to where the trailing digits begin. For "Delay 2" it stops at 6,
        // and the text from there on gives 2; a name with no trailing digits gives 0.
        int digits = longName.length();
        while (digits > 0 && juce::CharacterFunctions::isDigit (longName[digits - 1]))
            --digits;
        const auto number = longName.substring (digits).getIntValue();
        // The number follows the grid name and the whole is then cut to four characters, so a
        // three-character name has room for one digit.
        names.add ((AssetUtilities::getEffectGridNameFromUID (id) + juce::String (number)).substring (0, 4));
    }
    return names.joinIntoString (", ");
}

namespace
{
/** The profile's names of the amplifiers (else cabinets) ids, cut to 256 characters; a first-generation preset's
    ids all joined with " / ", with no pairing. */
struct BlockNames
{
    // Looks up a single id; without a profile manager the name is empty, and the separators around
    // it are still written by the callers.
    juce::String operator() (int id) const
    {
        if (profiles == nullptr)
            return {};
        return (cabinets ? profiles->getCabName (id, true) : profiles->getAmpName (id, 0)).substring (0, 256);
    }

    juce::String joined (const std::vector<int>& ids) const
    {
        juce::StringArray names;
        for (const auto id : ids)
            names.add ((*this) (id));
        return names.joinIntoString (" / ");
    }

    // Must stay the first member: BlockNames is built as { false } or { true }, which sets this
    // one and leaves profiles to its default.
    bool cabinets;
    // Fetched when the object is built, without creating the manager. Filling a row must not start
    // it up as a side effect.
    ProfileManager* profiles = ProfileManager::getInstanceWithoutCreating();
};
} // namespace

// For product 3 the number of ids decides the layout, and counts other than 1, 2 and 4 give an
// empty text. Other products list all their ids in order.
juce::String Nyo_ListViewComponent::composeAmps (const QMDBObject::AssetInfo& info) const
{
    const BlockNames name { false };
    const auto& amps = info.ampsUsed;
    if (info.product != 3)
        return name.joined (amps);
    switch (amps.size())
    {
        case 1:
            return name (amps[0]);
        case 2:
            return name (amps[0]) + " (" + name (amps[1]) + ") ";
        case 4:
            // Ids come in pairs, the second of each pair going into the brackets: A, B, C, D is
            // written as "A / C (B / D)".
            return name (amps[0]) + " / " + name (amps[2]) + " (" + name (amps[1]) + " / " + name (amps[3]) + ")";
        default:
            return {};
    }
}

// For product 3 the cabinets are read in groups of four, two before the brackets and two inside,
// so fewer than four ids give an empty text. Other products list all their ids in order.
juce::String Nyo_ListViewComponent::composeCabs (const QMDBObject::AssetInfo& info) const
{
    const BlockNames name { true };
    const auto& cabs = info.cabsUsed;
    if (info.product != 3)
        return name.joined (cabs);
    if (cabs.size() <= 3)
        return {};
    auto text = name (cabs[0]) + " | " + name (cabs[1]) + " ( " + name (cabs[2]) + " | " + name (cabs[3]) + " ) ";
    // Eight ids add a second group: A to H become "A | B ( C | D )  / E | F ( G | H ) ". With five
    // to seven ids just the first four are shown.
    if (cabs.size() == 8)
        text << " / " << name (cabs[4]) << " | " << name (cabs[5]) << " ( " << name (cabs[6]) << " | " << name (cabs[7])
             << " ) ";
    return text;
}

// Makes the text form of one asset, a cell per column id. Numbers and dates are kept in a sortable
// form here, not a display form, since compareRows reads them back from the text.
juce::StringArray Nyo_ListViewComponent::buildRow (int assetIndex, const QMDBObject::AssetInfo& info) const
{
    juce::StringArray row;
    row.ensureStorageAllocated (ColumnIDs::NUM_ENTRIES);
    // The row is filled to full length first because StringArray::set appends when the index lies
    // past the end, which would put cells in the wrong columns.
    for (int i = 0; i < ColumnIDs::NUM_ENTRIES; ++i)
        row.add ({});

    using namespace ColumnIDs;
    row.set (USER_KEEPER, info.keeper ? "1" : "0");
    row.set (DB_ICON, juce::String (info.assetType));
    // This is the asset's index in the database, not its uid. It breaks ties in sorting and lets
    // getAssetIndexFromID find the asset wherever its row has moved.
    row.set (DB_ID, juce::String (assetIndex));
    row.set (ASSET_LOCATION, juce::String (info.presetNumber));
    row.set (DB_UID, juce::String (info.uid));
    // Types above 31 may come without an asset name and then show their file name, so the column
    // is not blank. Lower types keep their empty name.
    row.set (ASSET_NAME, info.assetType > 31 && info.assetName.isEmpty() ? info.fileName : info.assetName);
    row.set (DB_FILE_NAME, info.fileName);
    row.set (ASSET_TYPE, juce::String (info.assetType));
    row.set (DB_FILE_TYPE, info.fileType);
    row.set (DB_FILE_SIZE, juce::String (info.fileSize));
    row.set (DB_DATE_CREATED, juce::String (info.dateCreated.toMilliseconds()));
    row.set (DB_DATE_MODIFIED, juce::String (info.dateModified.toMilliseconds()));
    row.set (ASSET_PRODUCT, juce::String (info.product));
    row.set (ASSET_VERSION, juce::String (info.productVersion));
    row.set (ASSET_EFFECT_TYPE, unsignedText (info.effectType));
    // Types are bit flags, as dataMatchesFileFilter shows, so this takes the five lowest bits, 1
    // to 16. For higher types the effect, amplifier and cabinet cells stay empty.
    if (info.assetType <= 31)
    {
        row.set (ASSET_EFFECTS_USED, composeEffects (info));
        row.set (ASSET_AMPS_USED, composeAmps (info));
        row.set (ASSET_CABS_USED, composeCabs (info));
        juce::StringArray userCabs;
        for (const auto cab : info.userCabsUsed)
            userCabs.add (unsignedText (cab).substring (0, 32));
        row.set (USER_CABS_USED, userCabs.joinIntoString (" / "));
    }
    // Just the first id is stored; an empty list is written as "0" because front() may not be
    // called on it.
    row.set (ASSET_GLOBAL_AMPS, info.globalAmps.empty() ? juce::String ("0") : unsignedText (info.globalAmps.front()));
    row.set (USER_DESCRIPTION, info.description);
    row.set (DB_URL, info.assetUrl);
    row.set (USER_CLIP_URL, info.clipUrl);
    row.set (DB_RATING, unsignedText (info.rating));
    row.set (DB_DOWNLOADS, unsignedText (info.downloads));
    row.set (USER_ASSET_NAME, info.userAssetName);
    row.set (USER_HANDLE, info.userHandle);
    row.set (DB_DATE_UPLOADED, juce::String (info.dateUploaded.toMilliseconds()));
    row.set (DB_USER_UPLOADS, unsignedText (info.userUploads));
    row.set (USER_SETUP, info.userSetup);
    row.set (USER_GUITAR, info.guitarUsed);
    row.set (USER_GAIN, juce::String (info.userGain));
    row.set (USER_MIX, juce::String (info.userMix));
    row.set (USER_GENRE, info.genre);
    row.set (USER_ARTIST, info.artist);
    row.set (USER_SONG, info.song);
    row.set (USER_GUITARIST, info.guitarist);
    row.set (USER_URL, info.userUrl);
    row.set (DB_VOLUME_FREE, juce::String (info.volumeFree));
    row.set (DB_VOLUME_SIZE, juce::String (info.volumeSize));
    row.set (POLLED_ASSET_NAME, info.polledAssetName);
    return row;
}

//==============================================================================
// The view description
iAssetListOwner* Nyo_ListViewComponent::findOwner() const
{
    // The owner is searched anew on each call, because the list can be moved to another parent. It
    // is null until the list sits inside an owner, and callers have to allow for that.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* owner = dynamic_cast<iAssetListOwner*> (parent))
            return owner;
    return nullptr;
}

juce::XmlElement* Nyo_ListViewComponent::findViewports() const
{
    if (auto* owner = findOwner())
        if (auto* view = owner->getViewXml())
            return view->getChildByName ("VIEWPORTS");
    return nullptr;
}

juce::XmlElement* Nyo_ListViewComponent::findViewportNamed (const juce::String& name) const
{
    if (auto* viewports = findViewports())
        for (auto* viewport : viewports->getChildWithTagNameIterator ("VIEWPORT"))
            if (XmlAttributeReader::getString (*viewport, "name") == name)
                return viewport;
    return nullptr;
}

// Picks the viewport for the tree node now selected, and along the way records that node in
// viewNodeXml and the viewport in currentViewport. With onlyWithDatabase set and no database
// loaded, the node is not consulted and "DEFAULT" is used.
juce::XmlElement* Nyo_ListViewComponent::findViewportForSource (bool onlyWithDatabase)
{
    juce::String name;
    if (auto* owner = findOwner(); owner != nullptr && (database != nullptr || ! onlyWithDatabase))
    {
        if (auto* node = owner->getCurrentTreeNodeXML())
        {
            viewNodeXml = node;
            // A node can name two viewports, one of them for bank editing, so the answer depends
            // on the database's edit mode and has to be asked again after the database changes.
            name = XmlAttributeReader::getString (*node, isBankEdit() ? "bankEditViewport" : "viewport");
        }
    }
    auto* viewport = findViewportNamed (name.isEmpty() ? juce::String ("DEFAULT") : name);
    // When the name matches no viewport, currentViewport keeps its previous value while the caller
    // receives null.
    if (viewport != nullptr)
        currentViewport = viewport;
    return viewport;
}

bool Nyo_ListViewComponent::isBankEdit() const
{
    return database != nullptr
           && (database->editMode == AssetDB::BANK_FILE || database->editMode == AssetDB::UNIT_BANK_CACHE);
}

bool Nyo_ListViewComponent::columnVisibleCondition (juce::XmlElement& column)
{
    auto* owner = findOwner();
    return XMLFunctionMapper::getInstance()->getItemMatchesConditionFromXML (&column, "visible", this, owner);
}

//==============================================================================
// Header
int Nyo_ListViewComponent::getNumColumns (bool onlyVisible)
{
    return table.getHeader().getNumColumns (onlyVisible);
}

// In grid mode the answer is the grid column, not the header position: with 3 columns per cell,
// header index 7 lies in grid column 2.
int Nyo_ListViewComponent::getColumnIndexFromModeID (int columnId)
{
    const auto index = table.getHeader().getIndexOfColumnId (columnId, false);
    if (listMode == GRID && columnsPerGridCell > 0)
        return index / columnsPerGridCell;
    return index;
}

// Splits a header id into the plain column id and the grid column, changing both arguments in
// place. With 3 columns per cell, id 116 at header index 7 gives grid column 2 and 116 - 2 * 55 =
// 6. In table mode the id is left as it is.
void Nyo_ListViewComponent::baseOfGridColumn (int& columnId, int& gridColumn)
{
    gridColumn = 0;
    if (listMode != GRID || columnsPerGridCell <= 0)
        return;
    const auto index = table.getHeader().getIndexOfColumnId (columnId, false);
    gridColumn = index > 0 ? index / columnsPerGridCell : 0;
    columnId -= ColumnIDs::NUM_ENTRIES * gridColumn;
}

juce::String Nyo_ListViewComponent::getColumnNameFromHeader (int index, bool onlyVisible)
{
    auto id = table.getHeader().getColumnIdOfIndex (index, onlyVisible);
    int grid = 0;
    baseOfGridColumn (id, grid);
    return table.getHeader().getColumnName (id);
}

// The id is reduced to its base first, because the name table knows nothing of the offset ids used
// by the grid's later sets.
juce::String Nyo_ListViewComponent::getColumnIDDefineFromHeader (int index, bool onlyVisible)
{
    auto id = table.getHeader().getColumnIdOfIndex (index, onlyVisible);
    int grid = 0;
    baseOfGridColumn (id, grid);
    return getXMLDefineFromColumnID (id);
}

void Nyo_ListViewComponent::setSortByField (const juce::String& define)
{
    sortColumnId = getColumnIDFromXMLDefine (define);
    table.getHeader().setSortColumnId (sortColumnId, sortForward);
}

// Rebuilds the header from the "DEFAULT" viewport, which makes that viewport the full stock of
// columns: in table mode updateHeaders can arrange or hide these but adds none of its own.
void Nyo_ListViewComponent::resetHeaders()
{
    auto& header = table.getHeader();
    header.removeAllColumns();
    auto* viewport = findViewportNamed ("DEFAULT");
    if (viewport == nullptr)
        return; // an empty header: the skin describes no columns

    const auto defaultSort = XmlAttributeReader::getString (*viewport, "defaultSort");
    // The attribute may be a number or a word: "1" and "true" in any case mean ascending, and a
    // missing or other text means descending.
    sortForward = XmlAttributeReader::getString (*viewport, "sortForward").getIntValue() != 0
                  || XmlAttributeReader::getString (*viewport, "sortForward").equalsIgnoreCase ("true");
    for (auto* column : viewport->getChildWithTagNameIterator ("COLUMN"))
    {
        const auto define = XmlAttributeReader::getString (*column, "id");
        const auto id = getColumnIDFromXMLDefine (define);
        if (id <= 0 || header.getIndexOfColumnId (id, false) >= 0)
            continue; // the header ignores what it cannot name, and names each column once
        header.addColumn (XmlAttributeReader::getString (*column, "text"), id,
                          columnWidth (XmlAttributeReader::getString (*column, "defaultWidth")), 30, -1,
                          juce::TableHeaderComponent::defaultFlags);
        if (define == defaultSort)
            sortColumnId = id;
    }
}

// Applies the current viewport to the header. In table mode it rearranges the columns already
// there, so resetHeaders must have run before; in grid mode it builds all columns again from the
// row count and the table's height. Without a viewport nothing changes.
void Nyo_ListViewComponent::updateHeaders()
{
    auto* viewport = findViewportForSource (true);
    if (viewport == nullptr)
        return;

    auto& header = table.getHeader();
    if (listMode == GRID)
    {
        // A grid repeats the same columns side by side, so it has neither a visible header nor the
        // menu for showing and hiding columns.
        table.setHeaderHeight (0);
        header.setPopupMenuActive (false);
    }
    else
    {
        if (auto* viewports = findViewports())
            table.setHeaderHeight (XmlAttributeReader::getInt (*viewports, "headerHeight", 0));
        header.setPopupMenuActive (true);
    }

    const auto defaultSort = XmlAttributeReader::getString (*viewport, "defaultSort");
    const auto forwardText = XmlAttributeReader::getString (*viewport, "sortForward");
    sortForward = forwardText.equalsIgnoreCase ("true") || forwardText.getIntValue() != 0;
    fileFilter = XmlAttributeReader::getString (*viewport, "fileFilter");
    // The viewport's own default replaces the present sort column. Without a usable default this
    // is -1, which sorts by database order.
    sortColumnId = getColumnIDFromXMLDefine (defaultSort);

    if (listMode == TABLE)
    {
        // Only the columns the header holds exist: the viewport arranges them (order, shown, name, width), the rest
        // stay hidden behind them.
        struct Column
        {
            int id;
            juce::String name;
            int width;
            bool visible;
        };
        std::vector<Column> arranged;
        std::vector<int> placed;
        for (auto* column : viewport->getChildWithTagNameIterator ("COLUMN"))
        {
            const auto define = XmlAttributeReader::getString (*column, "id");
            const auto id = getColumnIDFromXMLDefine (define);
            if (define == defaultSort)
                sortColumnId = id;
            // Three kinds are passed over: names not known, columns the header does not hold, and
            // a second mention of a column already placed. Header ids have to be unique.
            if (id <= 0 || header.getIndexOfColumnId (id, false) < 0
                || std::find (placed.begin(), placed.end(), id) != placed.end())
                continue;
            const auto width = XmlAttributeReader::getString (*column, "defaultWidth");
            arranged.push_back ({ id, XmlAttributeReader::getString (*column, "text"), columnWidth (width),
                                  columnVisibleCondition (*column) });
            placed.push_back (id);
        }
        // Columns the viewport leaves out are kept, hidden, at the end. If they were dropped, a
        // later viewport that names them would not find them in the header.
        for (int i = 0; i < header.getNumColumns (false); ++i)
        {
            const auto id = header.getColumnIdOfIndex (i, false);
            if (std::find (placed.begin(), placed.end(), id) == placed.end())
                arranged.push_back ({ id, header.getColumnName (id), header.getColumnWidth (id), false });
        }

        // The header is emptied only now, since the loops above still read its ids, names and
        // widths.
        header.removeAllColumns();
        for (const auto& column : arranged)
        {
            header.addColumn (column.name, column.id, juce::jmax (1, column.width), 30, -1,
                              juce::TableHeaderComponent::defaultFlags);
            header.setColumnVisible (column.id, column.visible);
        }
        sizeAutoColumns();
        return;
    }

    // Grid: a set of the viewport's visible columns per grid column, ids offset by 55 per set.
    header.removeAllColumns();
    auto height = table.getHeight();
    // A visible horizontal scroll bar covers the bottom of the table, so its height is taken off
    // before counting how many whole rows fit.
    if (auto& bar = table.getHorizontalScrollBar(); bar.isVisible())
        height -= bar.getHeight();
    rowsPerGridColumn = table.getRowHeight() > 0 ? height / table.getRowHeight() : 0;
    columnsPerGridCell = 0;
    if (rowsPerGridColumn <= 0)
    {
        rowsPerGridColumn = 0;
        // With no room for a row there is no grid. A count of 0 also makes the next loadData in
        // grid mode a full reload, so the columns are built once there is room.
        gridColumnCount = 0;
        return;
    }
    // Rounds up so the last grid column may be partly filled: 45 assets at 20 rows per column give
    // (45 + 19) / 20 = 3. No assets give 0 columns.
    gridColumnCount = (rows.size() + rowsPerGridColumn - 1) / rowsPerGridColumn;
    for (int g = 0; g < gridColumnCount; ++g)
    {
        juce::Array<int> autoColumns;
        for (auto* column : viewport->getChildWithTagNameIterator ("COLUMN"))
        {
            if (! columnVisibleCondition (*column))
                continue;
            const auto define = XmlAttributeReader::getString (*column, "id");
            const auto base = getColumnIDFromXMLDefine (define);
            if (base <= 0)
                continue;
            // The offset keeps ids unique across the sets: column 6 is 6 in the first set, 61 in
            // the second and 116 in the third.
            const auto id = base + ColumnIDs::NUM_ENTRIES * g;
            const auto width = XmlAttributeReader::getString (*column, "defaultWidth");
            header.addColumn (XmlAttributeReader::getString (*column, "text"), id, columnWidth (width), 30, -1,
                              juce::TableHeaderComponent::defaultFlags);
            // The sets are alike, so the first one alone gives the number of columns per cell and
            // the sort column.
            if (g == 0)
            {
                ++columnsPerGridCell;
                if (define == defaultSort)
                    sortColumnId = base;
            }
            if (width == "AUTO")
                autoColumns.add (id);
        }
        // Sizing waits until the whole set is in the header. It calls getColumnAutoSizeWidth,
        // which divides by columnsPerGridCell to find the set, and that count is still growing
        // while the first set is added.
        for (const auto id : autoColumns)
            table.autoSizeColumn (id);
    }
}

// Fits the "AUTO" columns of the table to their present rows. It relies on currentViewport, so
// findViewportForSource must have run; grid columns are sized in updateHeaders instead.
void Nyo_ListViewComponent::sizeAutoColumns()
{
    if (listMode != TABLE || currentViewport == nullptr)
        return;
    auto& header = table.getHeader();
    for (auto* column : currentViewport->getChildWithTagNameIterator ("COLUMN"))
    {
        const auto id = getColumnIDFromXMLDefine (XmlAttributeReader::getString (*column, "id"));
        if (id > 0 && XmlAttributeReader::getString (*column, "defaultWidth") == "AUTO"
            && header.isColumnVisible (id))
            table.autoSizeColumn (id);
    }
}

// Hands the owner the present layout for the node it belongs to. It uses listMode and the
// database's edit mode, so it has to be called before either of them changes.
void Nyo_ListViewComponent::storeCurrentView()
{
    auto* owner = findOwner();
    if (database == nullptr || owner == nullptr || owner->getCurrentTreeNodeXML() == nullptr || viewNodeXml == nullptr
        || ! viewNodeXml->hasTagName ("NODE"))
        return;
    owner->storeCurrentViewState (viewNodeXml, listMode, isBankEdit());
}

// Serves both as the header's callback and as the direct way to sort again after rows has been
// refilled. The choice is remembered, so later loads keep it.
void Nyo_ListViewComponent::sortOrderChanged (int columnId, bool forwards)
{
    sortColumnId = columnId;
    sortForward = forwards;
    // In JUCE's header, id 0 stands for no sort column, so the rows stay in their present order.
    if (columnId == 0)
        return;

    if (rows.size() >= 2)
    {
        auto* first = rows.getRawDataPointer();
        // Only the pointers inside the array are moved, so ownership is untouched. DB_ID is
        // compared within compareRows, so a descending sort also reverses rows with equal keys.
        std::stable_sort (first, first + rows.size(),
                          [columnId, forwards] (const juce::StringArray* a, const juce::StringArray* b)
                          {
                              const auto order = compareRows (*a, *b, columnId);
                              return forwards ? order < 0 : order > 0;
                          });
    }
    previewRow = -1; // another asset may sit in that row now: the next preview is built afresh
    table.updateContent();
    repaint();
}

// Measures the widest stored cell text of a column, in the normal font. It starts at 32 and adds
// 8, so the result is at least 40, the same width an empty list gets.
int Nyo_ListViewComponent::getColumnAutoSizeWidth (int columnId)
{
    const auto shown = getNumRows();
    if (shown <= 0)
        return 40;

    int gridColumn = 0;
    baseOfGridColumn (columnId, gridColumn);
    float widest = 32.0f;
    for (int i = 0; i < shown; ++i)
    {
        // In a grid each set covers its own slice of the rows: at 20 rows per column, set 2
        // measures rows 40 to 59. Indexes past the last asset give a null row and are skipped.
        const auto index = i + gridColumn * rowsPerGridColumn;
        if (auto* row = rows[index]; row != nullptr && juce::isPositiveAndBelow (columnId, ColumnIDs::NUM_ENTRIES))
            widest = juce::jmax (widest, look.normal.getStringWidthFloat ((*row)[columnId]));
    }
    return juce::roundToInt (widest) + 8;
}

//==============================================================================
// Loading and modes
void Nyo_ListViewComponent::loadData (AssetDB::Ptr db, juce::XmlElement* node, bool forceReload)
{
    if (! skinInitialised)
        initSkin();

    bool fullReload = false;
    const auto databaseChanged = db.get() != database.get();
    if (databaseChanged)
    {
        viewNodeXml = node;
        dropTargetRow = -1;
        dropCount = 0;
        // Cleared before the search field is: while there is no database, setSearchTerms stores
        // the text and returns, so the old rows are not filtered again on the way.
        database = nullptr;
        if (auto* owner = findOwner())
            owner->clearSearchWidget ("SEARCH_FIELD_WIDGET");
        fullReload = true;
    }
    else
    {
        viewNodeXml = node;
        fullReload = database == nullptr || forceReload || (listMode == GRID && gridColumnCount == 0);
    }

    database = db;
    // Has to be read before the rows go; showChangedRows compares it with the new count to decide
    // on an explicit repaint.
    const auto shownBefore = getNumRows();
    rows.clear();
    unsearchedRows.clear();

    if (database != nullptr)
    {
        const auto count = database->getNumItems();
        unsearchedRows.ensureStorageAllocated (count);
        rows.ensureStorageAllocated (count);
        // Holding the mask here saves each row from looking up the viewport and parsing the filter
        // again. The value -1, restored after the loop, means that no load is running.
        loadingFilterMask = fileFilterMask(); // one viewport for the whole load
        const SearchPass pass (*this);
        for (int i = 0; i < count; ++i)
        {
            auto* info = database->getAssetInfo (i, AssetTypes::ANY);
            if (info == nullptr)
                continue;
            auto row = std::make_unique<juce::StringArray> (buildRow (i, *info));
            // A row refused here enters neither list, so changing the search cannot bring it back;
            // that takes another load.
            if (! dataMatchesFileFilter (i, *row))
                continue;
            // The search affects just the shown list, which gets its own copy. The original goes
            // to unsearchedRows, from which setSearchTerms can filter again without asking the
            // database.
            if (dataMatchesSearchFilter (i, *row))
                rows.add (new juce::StringArray (*row));
            unsearchedRows.add (row.release());
        }
        loadingFilterMask = -1;
    }

    if (fullReload && ! headersNeedRebuild)
    {
        updateHeaders();
        sortOrderChanged (sortColumnId, sortForward);
        // Sets the arrow in the header to match the order just applied, since updateHeaders may
        // have taken a new sort column from the viewport.
        table.getHeader().setSortColumnId (sortColumnId, sortForward);
    }
    else
    {
        // A changed database forces a full reload, so arriving here with one means that
        // headersNeedRebuild was set. The rebuild is done now and the flag cleared.
        if (databaseChanged)
        {
            headersNeedRebuild = false;
            updateHeaders();
        }
        sortOrderChanged (sortColumnId, sortForward);
    }

    // A database still scanning is shown with the rows it holds, often none: its AUTO columns are sized again
    // when the first rows come with a later load, or the names would stay cut to the width of an empty column.
    if (fullReload)
    {
        autoWidthsAwaitRows = rows.isEmpty();
    }
    else if (autoWidthsAwaitRows && ! rows.isEmpty())
    {
        autoWidthsAwaitRows = false;
        sizeAutoColumns();
    }

    table.setMultipleSelectionEnabled (true);
    showChangedRows (shownBefore);

    if (fullReload)
    {
        table.updateContent();
        // When the visible range covers the whole range, everything fits, so a scroll offset left
        // from longer content is put back to 0. The vertical bar is handled the same way.
        if (auto& bar = table.getHorizontalScrollBar(); bar.getCurrentRangeSize() >= bar.getMaximumRangeLimit())
            table.getViewport()->setViewPosition (0, table.getViewport()->getViewPositionY());
        if (auto& bar = table.getVerticalScrollBar(); bar.getCurrentRangeSize() >= bar.getMaximumRangeLimit())
            table.getViewport()->setViewPosition (table.getViewport()->getViewPositionX(), 0);
        resized();
    }
}

// Common ending for a load and a search, called once rows has its final content and order.
void Nyo_ListViewComponent::showChangedRows (int shownBefore)
{
    previewRow = -1;
    table.updateContent();
    if (listMode == TABLE)
        reselectTableFromDatabase(); // the rows moved: the table's selection follows the database's
    // A list box told of an unchanged row count may see nothing to redraw although the cells
    // differ, so the repaint is asked for here. In grid mode the count is the rows per column and
    // often stays the same.
    if (getNumRows() == shownBefore)
        repaint();
    // In grid mode this works out the number of grid columns again for the new number of assets.
    resized();
}

// Filters the loaded rows again without going to the database. The text is stored even when
// nothing is loaded, so the next load applies it.
void Nyo_ListViewComponent::setSearchTerms (const juce::String& terms)
{
    const auto previous = std::exchange (searchTerms, terms);
    if (database == nullptr)
        return;

    const auto shownBefore = getNumRows();
    const SearchPass pass (*this);
    // Going from "cho" to "chor" can only remove rows, so filtering those shown is enough.
    // Wildcards are excluded because a longer pattern can match more, and an empty previous text
    // is handled by the full path.
    const auto narrows = previous.isNotEmpty() && ! searchUsesWildcards
                         && (searchIsCaseSensitive ? terms.contains (previous) : terms.containsIgnoreCase (previous));
    if (narrows)
    {
        // Whatever contains the longer text contains the shorter one: the rows shown keep their order, some go.
        juce::OwnedArray<juce::StringArray> kept;
        kept.ensureStorageAllocated (rows.size());
        for (auto* row : rows)
        {
            // The index argument is not used by the search, so 0 will do for a row whose database
            // index is not at hand.
            if (dataMatchesSearchFilter (0, *row))
                kept.add (row);
            else
                delete row;
        }
        // Emptied without deleting: by now each pointer has either moved to kept or been deleted,
        // and freeing them here would destroy the rows that were kept.
        rows.clearQuick (false);
        rows.swapWith (kept);
    }
    else
    {
        rows.clear();
        rows.ensureStorageAllocated (unsearchedRows.size());
        for (const auto* row : unsearchedRows)
            if (dataMatchesSearchFilter (0, *row))
                rows.add (new juce::StringArray (*row));
        // unsearchedRows is in database order, so rows rebuilt from it must be sorted again. The
        // narrowing path above keeps its order and needs no sort.
        sortOrderChanged (sortColumnId, sortForward);
    }
    showChangedRows (shownBefore);
}

// Makes the table's selection follow the one the database holds. The row count is brought up to
// date before the selection is shown, so that the rows to be selected exist in the table.
void Nyo_ListViewComponent::reselectTableFromDatabase()
{
    getCurrentlySelectedRowsFromDatabase();
    table.updateContent(); // the table's row count follows the mode
    showSelectionInTable();
}

void Nyo_ListViewComponent::setListModeAndLoadData (AssetDB* db, juce::XmlElement* node, ListMode mode)
{
    if (! skinInitialised)
        initSkin();

    auto* skins = SkinManager::getInstanceWithoutCreating();
    const auto changingSkin = skins != nullptr && skins->changingSkin;
    // Saves the view of the database being left, while database and listMode still describe it. A
    // bank file, a reload of the same database and a skin change are not saved.
    if (database != nullptr && database->editMode != AssetDB::BANK_FILE && db != database.get() && ! changingSkin)
        storeCurrentView();

    if (headersNeedRebuild)
    {
        // The node kind of the first selected asset decides; with nothing selected the header is rebuilt as well.
        int nodeType = 0;
        if (database != nullptr)
        {
            const auto& selection = *getCurrentlySelectedIndexes();
            if (! selection.isEmpty())
                nodeType = database->getNodeType (selection.getFirst(), AssetTypes::ANY);
        }
        // A node type of 0 also covers an empty selection and no database. For other types the
        // header is left for loadData, which rebuilds the arrangement when the database changes.
        if (nodeType == 0)
        {
            resetHeaders();
            listMode = mode;
            updateHeaders();
        }
        else
        {
            listMode = mode;
        }
    }
    else if (mode != listMode)
    {
        resetHeaders();
        if (mode == TABLE)
        {
            // Set before selecting again, because getNumRows depends on the mode and would
            // otherwise report the grid's row count to the table.
            listMode = mode;
            reselectTableFromDatabase();
        }
    }
    listMode = mode;
    loadData (AssetDB::Ptr (db), node, true);
}

// Changes the mode and fills the list again from the same database and node.
void Nyo_ListViewComponent::setListModeAndReloadData (ListMode mode)
{
    if (! skinInitialised)
        initSkin();
    // Compared before setListMode overwrites listMode. A real change forces the reload, which
    // arranges the fresh header; the same mode just refreshes the rows.
    const auto changed = mode != listMode;
    setListMode (mode);
    if (database != nullptr)
        loadData (database, viewNodeXml, changed);
}

void Nyo_ListViewComponent::setListMode (ListMode mode)
{
    if (! skinInitialised)
        initSkin();
    if (mode == listMode)
        return;
    // The old mode is still in place at this point, so the view is stored under the mode it was
    // shown in.
    if (database != nullptr)
        storeCurrentView();
    resetHeaders();
    listMode = mode;
    if (mode == TABLE)
        reselectTableFromDatabase();
}

// The flag is written to the global setting as well, which the constructor reads, so a list
// created afterwards starts with the same choice.
void Nyo_ListViewComponent::setEffectsIconsHidden (bool hidden)
{
    effectsIconsShown = ! hidden;
    gQOR_FX_SHOW_EEFECTS_ICONS_IN_QM = hidden ? 0 : 1;
    if (database != nullptr)
        loadData (database, viewNodeXml, false);
}

// Defines a setter that stores the value and loads the rows again. The reload is not forced, so
// the header keeps its arrangement and the present sort is applied again.
#define QE_LIST_SETTER(name, member, type)                                                                             \
    void Nyo_ListViewComponent::name (type value)                                                                      \
    {                                                                                                                  \
        member = value;                                                                                                \
        if (database != nullptr)                                                                                       \
            loadData (database, viewNodeXml, false);                                                                   \
    }
QE_LIST_SETTER (setSearchUsesWildcards, searchUsesWildcards, bool)
QE_LIST_SETTER (setSearchIsCaseSensitive, searchIsCaseSensitive, bool)
QE_LIST_SETTER (setSearchFields, searchFields, const juce::String&)
QE_LIST_SETTER (setSearchVisibleFieldsOnly, searchVisibleFieldsOnly, bool)
QE_LIST_SETTER (setEffectsUseFriendlyNames, effectsUseFriendlyNames, bool)
#undef QE_LIST_SETTER

void Nyo_ListViewComponent::toggleShowHiddenFiles()
{
    // While this is set, dataMatchesFileFilter accepts assets of every type, so the rows have to
    // be loaded again to gain or lose the filtered ones.
    showHiddenFiles = ! showHiddenFiles;
    if (database != nullptr)
        loadData (database, viewNodeXml, false);
}

// Translates a shown row to the asset's index in the database. A row outside the list gives -1.
int Nyo_ListViewComponent::getAssetIndexFromID (int row) const
{
    if (auto* entries = rows[row])
        return (*entries)[ColumnIDs::DB_ID].getIntValue();
    return -1;
}

// The table's row count is not the number of assets in grid mode: with 20 rows per column and 45
// assets it reports 20, the rest lying in further grid columns.
int Nyo_ListViewComponent::getNumRows()
{
    return listMode == GRID ? rowsPerGridColumn : rows.size();
}

juce::Component* Nyo_ListViewComponent::refreshComponentForCell (int, int, bool, juce::Component* existing)
{
    // JUCE hands over the old cell component, and the callback must either return it or delete it.
    delete existing; // cells are never edited in place
    return nullptr;
}

void Nyo_ListViewComponent::resized()
{
    if (! skinInitialised)
    {
        initSkin();
        return;
    }
    table.setBounds (getLocalBounds());
    // The height decides how many rows fit in a grid column and so how many columns are needed,
    // hence the rebuild whenever the size changes.
    if (listMode == GRID)
    {
        updateHeaders();
        table.updateContent();
    }
}

//==============================================================================
// Filter and search
juce::String Nyo_ListViewComponent::getFileFilterFromViewXML()
{
    // Passing false lets the selected node choose the viewport even when no database is loaded.
    auto* viewport = findViewportForSource (false);
    if (viewport == nullptr)
        return {};
    fileFilter = XmlAttributeReader::getString (*viewport, "fileFilter");
    return fileFilter;
}

// Combines the comma-separated kinds of the viewport's filter into one bit mask, ignoring spaces
// around each name.
int Nyo_ListViewComponent::fileFilterMask()
{
    int mask = 0;
    for (const auto& item : juce::StringArray::fromTokens (getFileFilterFromViewXML(), ",", {}))
        mask |= QMXMLParserHelper::getFileTypeFromXMLDefine (item.trim());
    return mask;
}

bool Nyo_ListViewComponent::dataMatchesFileFilter (int assetIndex, const juce::StringArray& row)
{
    if (database == nullptr)
        return false;
    // An entry that comes with its own XML node is let through whatever the filter says.
    if (auto* info = database->getAssetInfo (assetIndex, AssetTypes::ANY); info != nullptr && info->nodeXml != nullptr)
        return true;
    if (showHiddenFiles)
        return true;

    // An empty filter, or one of unknown kinds only, lets nothing through (mask 0).
    const auto mask = loadingFilterMask >= 0 ? loadingFilterMask : fileFilterMask();
    if (mask == AssetTypes::ANY)
        return true;
    // One shared bit is enough: a mask of 2 | 4 = 6 accepts type 4, as 6 & 4 is 4, and refuses
    // type 8, as 6 & 8 is 0.
    return (mask & row[ColumnIDs::ASSET_TYPE].getIntValue()) != 0;
}

// Works out which cells the search looks at, in ascending order and without duplicates.
juce::Array<int> Nyo_ListViewComponent::searchedColumns()
{
    juce::Array<int> ids;
    if (searchFields.contains ("ALL"))
    {
        for (int id = 0; id <= 53; ++id)
            ids.add (id);
    }
    else
    {
        // Items that name no column, such as "TEXT_ONLY", give -1 here and drop out below, where
        // ids are checked from 0 upwards.
        for (const auto& item : juce::StringArray::fromTokens (searchFields, ",", {}))
            ids.addIfNotAlreadyThere (getColumnIDFromXMLDefine (item.trim()));
    }

    juce::Array<int> searched;
    for (int id = 0; id < ColumnIDs::NUM_ENTRIES; ++id)
        // In grid mode the first set of columns stands for every set.
        if (ids.contains (id) && (! searchVisibleFieldsOnly || table.getHeader().isColumnVisible (id)))
            searched.add (id);
    return searched;
}

// Keeps the searched columns in the list for as long as this object lives, so a pass over many
// rows works them out once. The header and search fields must not change meanwhile, and passes
// must not be nested, as the inner one would end the outer.
Nyo_ListViewComponent::SearchPass::SearchPass (Nyo_ListViewComponent& l)
  : list (l)
{
    list.columnsOfThisPass = list.searchedColumns();
    list.searchPassRunning = true;
}

Nyo_ListViewComponent::SearchPass::~SearchPass()
{
    list.searchPassRunning = false;
}

// A row matches when any one of the searched cells does; an empty search text matches every row.
bool Nyo_ListViewComponent::dataMatchesSearchFilter (int, const juce::StringArray& row)
{
    if (searchTerms.isEmpty())
        return true;

    // A pass over many rows reads the fields and the header once (SearchPass), a single row here.
    juce::Array<int> single;
    // Both branches are existing arrays, so the reference binds without copying. That is why the
    // single-row result is assigned to a local, which lives to the end of the method.
    const auto& columns = searchPassRunning ? columnsOfThisPass : (single = searchedColumns());
    const auto textOnly = searchFields.contains ("TEXT_ONLY");
    const auto numbersOnly = searchFields.contains ("NUMBERS_ONLY");

    for (const auto id : columns)
    {
        const auto& entry = row[id];
        if (textOnly || numbersOnly)
        {
            // Digits and points alone count as a number, so "12.5" is one and "-5" is not. An
            // empty cell passes this test too and is therefore skipped by a text-only search.
            const auto isNumber = entry.containsOnly ("0123456789.");
            if ((textOnly && isNumber) || (numbersOnly && ! isNumber))
                continue;
        }
        // The pattern must match the whole cell. If it does not, the plain search below still
        // runs, so "cho" finds "Chorus" with wildcards on when case is ignored.
        if (searchUsesWildcards && entry.matchesWildcard (searchTerms, ! searchIsCaseSensitive))
            return true;
        if (searchIsCaseSensitive ? entry.contains (searchTerms) : entry.containsIgnoreCase (searchTerms))
            return true;
    }
    return false;
}

//==============================================================================
// Skin
void Nyo_ListViewComponent::initSkin()
{
    auto* skins = SkinManager::getInstanceWithoutCreating();
    auto* document = skins != nullptr ? skins->getQMXML() : nullptr;
    // Takes the place of a missing skin document or VIEWPORTS element, so the reads below need no
    // null checks and fall back to their defaults.
    juce::XmlElement empty ("VIEWPORTS");
    auto* viewports = document != nullptr ? document->getChildByName ("VIEWPORTS") : nullptr;
    const auto& v = viewports != nullptr ? *viewports : empty;

    const auto size = static_cast<float> (XmlAttributeReader::getDouble (v, "fontSize", 0.0));
    look.normal = skinFont (v, "font", size);
    look.unsynced = skinFont (v, "fontUnknown", size);
    look.edited = skinFont (v, "fontEdited", size);
    look.unsaved = skinFont (v, "fontUnsaved", size);
    look.loaded = skinFont (v, "fontLoaded", size);
    look.link = skinFont (v, "fontURL", size).withStyle (juce::Font::underlined);
    look.text = colourOf (v, "fontColor");
    look.textUnsynced = colourOf (v, "fontColorUnknown");
    look.textSelected = colourOf (v, "fontColorSelected");
    look.textSelectedLoaded = colourOf (v, "fontColorSelectedLoaded");
    look.textEdited = colourOf (v, "fontColorEdited");
    look.textUnsaved = colourOf (v, "fontColorUnsaved");
    look.textLoaded = colourOf (v, "fontColorLoaded");
    look.textLink = colourOf (v, "fontColorURL");
    look.textTarget = colourOf (v, "fontColorTarget");
    look.cell = colourOf (v, "cellColor");
    look.cellUnsynced = colourOf (v, "cellColorUnknown");
    look.cellSelected = colourOf (v, "cellColorSelected");
    look.cellEdited = colourOf (v, "cellColorEdited");
    look.cellUnsaved = colourOf (v, "cellColorUnsaved");
    look.cellLoaded = colourOf (v, "cellColorLoaded");
    look.cellTarget = colourOf (v, "cellColorTarget");
    look.borderLeft = colourOf (v, "cellBorderLeftColor");
    look.borderTop = colourOf (v, "cellBorderTopColor");
    look.borderRight = colourOf (v, "cellBorderRightColor");
    look.borderBottom = colourOf (v, "cellBorderBottomColor");
    look.borderLeftThickness = XmlAttributeReader::getInt (v, "cellBorderLeftThickness", 0);
    look.borderTopThickness = XmlAttributeReader::getInt (v, "cellBorderTopThickness", 0);
    look.borderRightThickness = XmlAttributeReader::getInt (v, "cellBorderRightThickness", 0);
    look.borderBottomThickness = XmlAttributeReader::getInt (v, "cellBorderBottomThickness", 0);
    look.cellAlign = XmlAttributeReader::getInt (v, "cellAlign", 0);
    look.paddingX = XmlAttributeReader::getInt (v, "cellPaddingX", 0);
    look.paddingY = XmlAttributeReader::getInt (v, "cellPaddingY", 0);

    // Cleared first, so that an overlay the new skin does not define is not carried over from the
    // old one.
    look.qor2Overlay = {};
    look.noopOverlay = {};
    if (auto* overlays = document != nullptr ? document->getChildByName ("ICONOVERLAYS") : nullptr)
    {
        if (auto* qor2 = overlays->getChildByName ("QOR2"))
            look.qor2Overlay = skinImage (XmlAttributeReader::getString (*qor2, "image"));
        if (auto* noop = overlays->getChildByName ("NOOP"))
            look.noopOverlay = skinImage (XmlAttributeReader::getString (*noop, "image"));
    }

    // Where no row or column reaches (below the last row, right of the last column, the corner between the scroll
    // bars) the table shows its own background: the skin's cell colour, not the look-and-feel's list colour.
    table.setColour (juce::ListBox::backgroundColourId, look.cell);
    // A missing cellHeight reads as 0, and the row height is raised to 1 so the table can still
    // lay out its rows.
    table.setRowHeight (juce::jmax (1, XmlAttributeReader::getInt (v, "cellHeight", 0)));
    table.setHeaderHeight (XmlAttributeReader::getInt (v, "headerHeight", 0));
    skinInitialised = true; // before the header: its callbacks paint
    resetHeaders();
    // resetHeaders removed the columns along with their sort mark, so the mark is set again on the
    // new ones.
    table.getHeader().setSortColumnId (sortColumnId, sortForward);
    table.setMultipleSelectionEnabled (true);
    table.addMouseListener (this, true);
    table.updateContent();
    listenToViewAndWindow();
}

void Nyo_ListViewComponent::listenToViewAndWindow()
{
    // Keys pressed anywhere in the view (its tree, its search field, its toolbars) reach the list's shortcuts, and
    // an Escape ends the list's drag wherever the focus is; the pointer moving anywhere in the asset manager window
    // lets the list take its preview bubble away.
    auto* view = dynamic_cast<juce::Component*> (findOwner());
    // Acting just on a change lets this run on every move in the component tree. The old view, if
    // it still exists, loses the listener before the new one gets it, so keys from a former view
    // no longer arrive.
    if (view != keyView.getComponent())
    {
        if (auto* old = keyView.getComponent())
            old->removeKeyListener (this);
        if (view != nullptr)
            view->addKeyListener (this);
        keyView = view;
    }

    juce::Component* window = findParentComponentOfClass<AssetManagerWindow>();
    // The list may sit outside the asset manager window in the component tree; then the existing
    // window is used, if there is one, without creating it.
    if (window == nullptr)
        window = AssetManagerWindow::getInstanceWithoutCreating();
    if (window != mouseWindow.getComponent())
    {
        if (auto* old = mouseWindow.getComponent())
            old->removeMouseListener (this);
        if (window != nullptr)
            window->addMouseListener (this, true);
        mouseWindow = window;
    }
}

void Nyo_ListViewComponent::parentHierarchyChanged()
{
    // Before the skin is read there is nothing to do, because initSkin ends with the same call.
    if (skinInitialised)
        listenToViewAndWindow();
}

void Nyo_ListViewComponent::changeSkinCallback()
{
    initSkin();
    // The reload is forced because initSkin has put the header back to the default columns; a
    // plain refresh would leave it that way instead of applying the current viewport.
    if (database != nullptr)
        loadData (database, viewNodeXml, true);
}
