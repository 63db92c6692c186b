/*
 * Paints the cells of the asset list: each paintCell call turns a table row and column into a list
 * row, looks up that row's asset, and layers the cell from the back forwards. The state background
 * comes first, then the drop marks, then the column's images, and last the text and borders. The
 * switch on the column id either draws images directly or fills text, link and imageOffset, which
 * drawText then uses. Colours, fonts, padding and alignment come from look, so the skin must be
 * set up before anything is drawn.
 */
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "Nyo_ListViewComponent.h"
#include "core/SettingsKeys.h"
#include "framework/XmlAttributeReader.h"
#include "grid/FilterBlock.h"
#include "grid/GridFilterGraph.h"
#include "skins/SkinManager.h"

namespace
{
juce::Image listImage (const char* fileName)
{
    return SkinManager::getImageFromHashcodeAndTest (juce::String (fileName).hashCode64());
}
} // namespace

// Aligns the image in the cell by look.cellAlign and then adds the padding as a plain shift. With
// centred alignment, a 16 by 16 image in a 100 by 20 cell lands at 42, 2, and a padding of 3, 0
// moves it to 45, 2.
juce::Rectangle<int> Nyo_ListViewComponent::alignedPlace (const juce::Image& image, int width, int height) const
{
    const juce::Justification justification (look.cellAlign);
    const auto area = justification.appliedToRectangle (juce::Rectangle<int> (image.getWidth(), image.getHeight()),
                                                        juce::Rectangle<int> (width, height));
    return area.translated (look.paddingX, look.paddingY);
}

void Nyo_ListViewComponent::drawText (juce::Graphics& g, const juce::String& text, int columnId,
                                      const QMDBObject::AssetInfo& info, bool targetCell, bool link, int width,
                                      int height, juce::Point<int> imageOffset)
{
    if (text.isEmpty())
        return;

    // The first matching state wins, so the order of these tests is the priority. An asset that is
    // both edited and unsynced takes textUnsaved, because isEdited is tested before isSyncd. A
    // link keeps its link look unless the asset is both selected and being edited.
    juce::Colour colour;
    juce::Font font;
    if (info.isSelected && info.isBeingEdited)
        colour = look.textSelectedLoaded, font = look.loaded;
    else if (link)
        colour = look.textLink, font = look.link;
    else if (info.isBeingEdited && info.isEdited)
        colour = look.textEdited, font = look.edited;
    else if (info.isBeingEdited)
        colour = look.textLoaded, font = look.loaded;
    else if (info.isSelected)
        colour = look.textSelected, font = look.normal;
    else if (info.isEdited)
        colour = look.textUnsaved, font = look.unsaved;
    else if (targetCell && dragIsOver)
        colour = look.textTarget, font = look.normal;
    else if (info.isSyncd)
        colour = look.text, font = look.normal;
    else
        colour = look.textUnsynced, font = look.unsynced;

    g.setColour (colour);
    g.setFont (font);
    // Asset names in grid mode are cut off without dots; text anywhere else ends in an ellipsis
    // when it is too long.
    const auto ellipsis = ! (columnId == ColumnIDs::ASSET_NAME && listMode == GRID);
    g.drawText (text,
                juce::Rectangle<int> (look.paddingX + imageOffset.x, look.paddingY + imageOffset.y, width - 4, height),
                juce::Justification (look.cellAlign), ellipsis);
}

void Nyo_ListViewComponent::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    if (! skinInitialised)
        initSkin();

    int gridColumn = 0;
    baseOfGridColumn (columnId, gridColumn);
    // The grid shows one list in side-by-side columns, each holding rowsPerGridColumn assets. With
    // 10 rows per column, row 3 of grid column 2 is list row 23; in grid column 0 the list row is
    // the table row.
    const auto listRow = rowNumber + gridColumn * rowsPerGridColumn;

    // Kept as a lambda because a cell without data needs its borders too. A thickness of 0 skips
    // that side. The right and bottom edges are measured back from the cell size: width 100 and
    // thickness 2 fill from x 98.
    const auto drawBorders = [&]
    {
        if (look.borderLeftThickness > 0)
            g.setColour (look.borderLeft), g.fillRect (0, 0, look.borderLeftThickness, height);
        if (look.borderTopThickness > 0)
            g.setColour (look.borderTop), g.fillRect (0, 0, width, look.borderTopThickness);
        if (look.borderRightThickness > 0)
            g.setColour (look.borderRight),
                g.fillRect (width - look.borderRightThickness, 0, look.borderRightThickness, height);
        if (look.borderBottomThickness > 0)
            g.setColour (look.borderBottom),
                g.fillRect (0, height - look.borderBottomThickness, width, look.borderBottomThickness);
    };

    auto* row = rows[listRow];
    // This must come before the lookups below, which dereference row and database and index the
    // row by columnId. Valid ids run from 0 to NUM_ENTRIES - 1.
    if (row == nullptr || database == nullptr || ! juce::isPositiveAndBelow (columnId, ColumnIDs::NUM_ENTRIES))
    {
        drawBorders();
        return;
    }
    const auto entry = (*row)[columnId];
    // Read as 64 bits because file and volume sizes can pass the 32-bit range; the cases that need
    // an int narrow it themselves.
    const auto value = entry.getLargeIntValue();
    auto* info = database->getAssetInfo ((*row)[ColumnIDs::DB_ID].getIntValue(), AssetTypes::ANY);
    if (info == nullptr)
        return;

    // Background by state.
    if (info->isBeingEdited && info->isEdited)
        g.fillAll (look.cellEdited);
    else if (info->isBeingEdited)
        g.fillAll (look.cellLoaded);
    else if (info->isSelected)
        g.fillAll (look.cellSelected);
    else if (! info->isSyncd)
        g.fillAll (look.cellUnsynced);
    else if (info->isEdited)
        g.fillAll (look.cellUnsaved);
    else
        g.fillAll (look.cell);

    // Drop marks while a drag is over the list.
    bool targetCell = false;
    if (dragIsOver)
    {
        // The range is half open: a target row of 4 with a dropCount of 3 covers rows 4, 5 and 6.
        const auto inDropRange = listRow >= dropTargetRow && listRow < dropTargetRow + dropCount;
        if (listRow == dropTargetRow && info->isFolder)
            g.fillAll (look.cellTarget);
        const auto mode = database->editMode;
        if (mode == AssetDB::BANK_FILE || mode == AssetDB::UNIT_BANK_CACHE || mode == AssetDB::UNIT_CAB_CACHE)
        {
            // Position 3 marks the target row with a 3-pixel line instead of filling the cells,
            // and leaves targetCell false so the text keeps its usual colour.
            if (listRow == dropTargetRow && dropPosition == 3)
            {
                g.setColour (look.cellTarget);
                g.fillRect (0, dropTargetRow >= rows.size() ? height - 3 : 0, width, 3);
            }
            else if (inDropRange && dropPosition != 3)
            {
                g.fillAll (look.cellTarget);
                // drawText uses textTarget only when no selected, edited or link state claims the
                // text first.
                targetCell = true;
            }
        }
        else if (mode == AssetDB::DIRECTORY && dropPosition == 2 && inDropRange)
        {
            g.fillAll (look.cellTarget);
            targetCell = true;
        }
    }

    juce::String text;
    bool link = false;
    juce::Point<int> imageOffset;
    using namespace ColumnIDs;
    // A folder has no slot, no size of its own worth showing and no unit: those cells stay blank.
    const auto blankForFolder =
        info->isFolder && (columnId == ASSET_LOCATION || columnId == DB_FILE_SIZE || columnId == ASSET_PRODUCT);
    switch (columnId)
    {
        case USER_KEEPER:
        {
            const auto image = listImage (value != 0 ? "keepers.png" : "keepers_off.png");
            g.drawImageAt (image, alignedPlace (image, width, height).getX(),
                           alignedPlace (image, width, height).getY());
            break;
        }
        case DB_ICON:
        {
            // An icon named in the asset's own NODE element wins over the one for its file type.
            // With neither, the image stays null and drawing it has no effect.
            juce::Image icon;
            if (auto* node = info->nodeXml; node != nullptr && node->hasTagName ("NODE") && node->getNumAttributes() > 0
                                            && XmlAttributeReader::getString (*node, "icon").isNotEmpty())
                icon = SkinManager::getImageFromHashcodeAndTest (
                    XmlAttributeReader::getString (*node, "icon").hashCode64());
            else if (auto* helper = QMXMLParserHelper::getInstance())
                icon = helper->getIconForFileType ((*row)[ASSET_TYPE].getIntValue(),
                                                   (*row)[ASSET_EFFECT_TYPE].getIntValue(), info->isChanged,
                                                   ! info->isSyncd, false);
            const auto place = alignedPlace (icon, width, height);
            g.drawImageAt (icon, place.getX(), place.getY());
            const auto product = (*row)[ASSET_PRODUCT].getIntValue();
            // Both overlays go at the icon's own position, so they must follow it. The two tests
            // are independent, and when both hold the product 3 overlay ends up on top.
            if (! AssetUtilities::isCurrentConfigCompatible (product, gQOR_FX_MODEL_NUM)
                && (*row)[ASSET_TYPE].getIntValue() <= 31)
                g.drawImageAt (look.noopOverlay, place.getX(), place.getY());
            if (product == 3)
                g.drawImageAt (look.qor2Overlay, place.getX(), place.getY());
            break;
        }
        case ASSET_LOCATION:
        {
            PresetNumbering numbering;
            numbering.editMode = database->editMode;
            numbering.bankNumber = database->bankNumber;
            text = utilities->formatPresetNumber (static_cast<int> (value), false, true, &numbering);
            break;
        }
        case ASSET_TYPE:
            text = utilities->getFileTypeNameFromType (static_cast<int> (value));
            break;
        case DB_FILE_SIZE:
        case DB_VOLUME_SIZE:
        case DB_VOLUME_FREE:
            text = juce::File::descriptionOfSizeInBytes (value);
            break;
        case DB_DATE_CREATED:
        case DB_DATE_MODIFIED:
        case DB_DATE_UPLOADED:
            text = formatDate (value);
            break;
        case ASSET_PRODUCT:
            text = AssetUtilities::getNameFromModelNum (entry.getIntValue());
            break;
        case ASSET_EFFECT_TYPE:
            // Painting must not create the filter graph as a side effect. Without a graph or a
            // matching block the text stays empty and drawText returns at once.
            if (auto* graph = GridFilterGraph::getInstanceWithoutCreating())
                if (auto* block = graph->getFilterListFilterByUID (entry.getIntValue()))
                    text = block->name;
            break;
        case ASSET_EFFECTS_USED:
            if (effectsIconsShown)
            {
                auto* helper = QMXMLParserHelper::getInstance();
                int k = 0;
                for (const auto id : info->effectsUsed)
                {
                    const auto icon = helper != nullptr
                                          ? helper->getIconForFileType (AssetTypes::EFFECT, id, false, false, false)
                                          : juce::Image();
                    const auto place = alignedPlace (icon, width, height);
                    // Only the first icon is aligned in the cell; the others follow to its right.
                    // Icons 16 wide starting at x 45 are drawn at 45, 61 and 77.
                    g.drawImageAt (icon, place.getX() + k * icon.getWidth(), place.getY());
                    ++k;
                }
            }
            else
            {
                text = entry;
            }
            break;
        case DB_RATING:
        {
            // A rating of 3 gives full stars for k 0 to 2 and empty ones for 3 and 4. Values of 0
            // or less show five empty stars, and values above 5 show five full ones.
            for (int k = 0; k < 5; ++k)
            {
                const auto star = listImage (k < value ? "rate.png" : "rate-empty.png");
                g.drawImageAt (star, look.paddingX + k * star.getWidth(), look.paddingY);
            }
            break;
        }
        case USER_CLIP_URL:
        {
            const auto image = listImage ("clip-play.png");
            const auto place = alignedPlace (image, width, height);
            g.drawImageAt (image, place.getX(), place.getY());
            text = entry;
            link = true;
            // Moves the text right by the image's width and level with its top. The vertical
            // padding is taken off because place already includes it and drawText adds it again:
            // with padding 2 and place at y 5, the offset is 3 and the text starts at 5.
            imageOffset = { image.getWidth(), place.getY() - look.paddingY };
            break;
        }
        case DB_URL:
        case USER_URL:
        case USER_CABS_USED:
            text = entry;
            link = true;
            break;
        default:
            text = entry;
            break;
    }
    // Clearing the text is enough, since these three columns draw no images in the switch.
    if (blankForFolder)
        text.clear();

    // The borders come last so that neither the fills nor the content cover them.
    drawText (g, text, columnId, *info, targetCell, link, width, height, imageOffset);
    drawBorders();
}
