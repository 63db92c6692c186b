/*
 * Shows and edits one cell of the effect grid. It mirrors the graph's block of the same id, paints
 * it with the skin's entry for its type, and turns clicks, menu choices and drops into changes of
 * the graph. A menu edit changes the graph first, then has the grid lay its blocks out again, then
 * saves the state. The settings of an effect travel separately, through paste buffers used under
 * the model lock. For Command-drags the block also acts as an asset list with one entry, backed by
 * the copy-and-paste folder.
 */
#include "BlockComponent.h"

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "BlockComponentGrid.h"
#include "GridFilterGraph.h"
#include "GridToolComponent.h"
#include "JackComponent.h"
#include "core/QorFxMessage.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "iGridPanel.h"
#include "presets/PresetManager.h"
#include "skins/SkinManager.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel2/Protocol2Clipboard.h"
#include "unitmodel2/Protocol2Records.h"
#include "unitmodel2/ProtocolProxy.h"
#include "widgets/EffectLibraryMenu.h"
#include "windows/MDICursorManager.h"

namespace
{
int firstEffect()
{
    // Effect ids form one closed range from firstEffect() to lastEffect(). Without a proxy it is
    // 100 to 168, so 168 still counts as an effect and 169 does not.
    auto* proxy = ProtocolProxy::getInstance();
    return proxy != nullptr ? proxy->getFirstEffectFromModel() : 100;
}

int lastEffect()
{
    auto* proxy = ProtocolProxy::getInstance();
    return proxy != nullptr ? proxy->getLastEffectFromModel() : 168;
}

/** The input, output and controllers blocks have places of their own and are never offered for a cell. */
bool isHiddenType (const GridFilterGraph& graph, const juce::String& type)
{
    if (type.equalsIgnoreCase ("noisegate") || type.equalsIgnoreCase ("output")
        || type.equalsIgnoreCase ("controllers"))
        return true;
    // The configurations may name their types otherwise (the input is an "InputGate"): the fixed blocks' own
    // entries tell.
    for (const auto fixedBlock : { 139, 140, 141 })
        if (const auto* entry = graph.getFilterListFilterByUID (fixedBlock); entry != nullptr && entry->type == type)
            return true;
    return false;
}

/** The effect types of the offered list in order of first appearance, with the positions of their entries. */
std::vector<std::pair<juce::String, juce::Array<int>>> effectTypes (const GridFilterGraph& graph)
{
    // A vector of pairs, not a map, keeps the order in which the types first appear. Entries of
    // types A, B, A at positions 0, 1, 2 give A with 0 and 2, then B with 1.
    std::vector<std::pair<juce::String, juce::Array<int>>> types;
    for (int n = 0; n < graph.getFilterListSize(); ++n)
    {
        const auto& type = graph.getFilterListFilterByIndex (n)->type;
        auto known = std::find_if (types.begin(), types.end(), [&type] (const auto& t) { return t.first == type; });
        if (known == types.end())
            types.push_back ({ type, { n } });
        else
            known->second.add (n);
    }
    return types;
}

juce::Image effectIcon (int effectId, bool overlay)
{
    auto* helper = QMXMLParserHelper::getInstance();
    return helper != nullptr ? helper->getIconForFileType (AssetTypes::EFFECT, effectId, false, false, overlay)
                             : juce::Image();
}

juce::Result fail (const char* title, const juce::String& message)
{
    // Shows the message and also returns it, so a caller can report and leave in one statement;
    // whoever receives the result need not show it again.
    DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, title, message);
    return juce::Result::fail (message);
}
} // namespace

BlockComponent::BlockComponent (GridFilterGraph* g, int type, unsigned int id, const juce::String& name)
  : juce::Button (name),
    blockType (type),
    blockId (id),
    iconName (name),
    graph (g)
{
    // The array owns the jacks. Each is given the block id at this point, so a later change of the
    // id has to be passed on to them, as setBlockInfo() does.
    for (int pin = 0; pin < numInputs; ++pin)
        addAndMakeVisible (jacks.add (new JackComponent (graph, blockId, pin, true)));
    for (int pin = 0; pin < numOutputs; ++pin)
        addAndMakeVisible (jacks.add (new JackComponent (graph, blockId, pin, false)));
    // Every block polls at the same period: one shared timer wakes the editor once for all of them.
    modifierPoll.start (modifierPollMs, [this] { timerCallback (modifierPollTimer); });
}

BlockComponent::~BlockComponent()
{
    // The timers and the shared poll call back into this block, and the poll's callback holds a
    // plain this, so they end before anything they use is destroyed.
    stopTimer (selectionMessageTimer);
    stopTimer (modifierTimer);
    modifierPoll.reset();
    font.reset();
    jacks.clear();
}

BlockComponentGrid* BlockComponent::getGrid() const
{
    return findParentComponentOfClass<BlockComponentGrid>();
}

bool BlockComponent::isEffect (int effectId) const
{
    return effectId >= firstEffect() && effectId <= lastEffect();
}

juce::String BlockComponent::getDisplayText (const juce::String& typeName)
{
    auto text = typeName;
    // Removes each occurrence whatever its case; 8 is the length of the word. "Feedback Send"
    // becomes " Send", with the space left in.
    for (auto at = text.indexOfIgnoreCase ("Feedback"); at >= 0; at = text.indexOfIgnoreCase ("Feedback"))
        text = text.replaceSection (at, 8, {});
    return text;
}

juce::GlyphArrangement BlockComponent::layOutCaption (const juce::Font& font, const juce::String& text,
                                                      juce::Rectangle<float> area, juce::Justification justification)
{
    juce::GlyphArrangement glyphs;
    // The text is kept on one line and may be squeezed to 70 % of its width before it is cut short
    // with an ellipsis.
    glyphs.addFittedText (font, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification, 1,
                          0.7f);
    return glyphs;
}

JackComponent* BlockComponent::getJack (int pin, bool isInput) const
{
    for (auto* jack : jacks)
        if (jack->getPin() == pin && jack->isInputJack() == isInput)
            return jack;
    return nullptr;
}

void BlockComponent::getPinPos (int pin, bool isInput, float& x, float& y) const
{
    // The result is the jack's centre in the parent's coordinates: a block at x 100 with a jack at
    // 40 that is 10 wide gives 145. Without such a jack x and y keep their values, so the caller
    // has to set them beforehand.
    if (auto* jack = getJack (pin, isInput))
    {
        x = (float) getX() + (float) jack->getX() + (float) jack->getWidth() * 0.5f;
        y = (float) getY() + (float) jack->getY() + (float) jack->getHeight() * 0.5f;
    }
}

void BlockComponent::update()
{
    resized();
}

void BlockComponent::resized()
{
    // Inputs sit at the left edge and outputs at the right, centred in height. The pin number
    // plays no part, so jacks on the same side share the same bounds.
    for (auto* jack : jacks)
        jack->setBounds (jack->isInputJack() ? 0 : getWidth() - pinSize, getHeight() / 2 - pinSize / 2, pinSize,
                         pinSize);
    juce::Button::resized();
}

//======================================================================================================================
void BlockComponent::initSkin()
{
    gridPanel = iGridPanel::findFor (*this);
    // Leaving here keeps skinLoaded false, so the next paint tries again once the block sits
    // inside a panel.
    if (gridPanel == nullptr)
        return;

    auto* grid0 = getGrid();
    auto* skins = grid0 != nullptr ? grid0->getSkinManager() : nullptr;
    auto* section = gridPanel->getGridUnitSkin();
    const auto* grid = section != nullptr ? section->getChildByName ("Grid") : nullptr;
    cableThickness = grid != nullptr ? grid->getDoubleAttribute ("cableThickness", 0.0) : 0.0;
    blockIcons = section != nullptr ? section->getChildByName ("BlockIcons") : nullptr;

    // Emptied first, so a type without an entry in the skin shows no icon rather than the previous
    // one. Colours, widths and font are not touched in that case.
    icons = {};
    const juce::XmlElement* entry = nullptr;
    if (blockIcons != nullptr)
        for (auto* icon : blockIcons->getChildWithTagNameIterator ("BlockIcon"))
            if (icon->getStringAttribute ("name") == iconName)
            {
                entry = icon;
                break;
            }

    if (entry != nullptr && skins != nullptr)
    {
        // The order has to match the icon slots, since the slot number indexes both this table and
        // the icons that paintButton() picks from.
        static constexpr const char* iconAttributes[numIconSlots] = { "icon",          "iconOver",   "iconDown",
                                                                      "iconBypassed",  "bypassIcon", "bypassIconOver",
                                                                      "bypassIconDown" };
        for (int slot = 0; slot < numIconSlots; ++slot)
        {
            const auto value = entry->getStringAttribute (iconAttributes[slot]);
            // The file name decides how a slot is filled: "amp.svg" becomes a drawing, other names
            // are looked up as images by their hash. As the slots were emptied above, a slot holds
            // one or the other, and drawIcon() tries the drawing first.
            if (value.contains (".svg"))
                icons[(size_t) slot].drawing = skins->getDrawableAssetByFileName (value);
            else
                icons[(size_t) slot].image = skins->findImageOrMissing (value.hashCode64());
        }

        // A font face the skin does not have leaves no font, and paintButton() then draws no
        // caption.
        if (auto* typeface = skins->findTypeface (entry->getStringAttribute ("fontFace")))
            font = std::make_unique<juce::Font> (juce::Typeface::Ptr (typeface));
        else
            font.reset();

        // Colours are hexadecimal ARGB text: "ff202020" is an opaque dark grey. An absent
        // attribute reads as 0, which is fully transparent.
        const auto colour = [entry] (const char* name)
        { return (juce::uint32) entry->getStringAttribute (name).getHexValue32(); };
        fontColour = colour ("fontColor");
        fontColourOver = colour ("fontColorOver");
        fontColourDown = colour ("fontColorDown");
        fontColourBypassed = colour ("fontColorBypassed");
        borderColour = colour ("borderColor");
        borderColourOver = colour ("borderColorOver");
        borderColourDown = colour ("borderColorDown");
        borderColourBypassed = colour ("borderColorBypassed");
        bypassCableColour = colour ("bypassCableColor");
        bypassCableColourOver = colour ("bypassCableColorOver");
        bypassCableColourDown = colour ("bypassCableColorDown");
        bgFill = colour ("bgFill");
        bgFillOver = colour ("bgFillOver");
        bgFillDown = colour ("bgFillDown");
        bgFillBypassed = colour ("bgFillBypassed");
        borderWidth = entry->getIntAttribute ("borderWidth");
        borderWidthOver = entry->getIntAttribute ("borderWidthOver");
        borderWidthDown = entry->getIntAttribute ("borderWidthDown");
        borderWidthBypassed = entry->getIntAttribute ("borderWidthBypassed");
        scaleIcon = entry->getStringAttribute ("scaleIcon") == "true";
        const auto justify = entry->getStringAttribute ("justifyText");
        // An absent or unknown value puts the caption at the bottom.
        justification = justify == "top"      ? juce::Justification::centredTop
                        : justify == "center" ? juce::Justification::centred
                                              : juce::Justification::centredBottom;
    }
    // Set even when the skin has no entry for this block, so that painting does not repeat the
    // search each time. A new skin or a new type calls initSkin() directly.
    skinLoaded = true;
}

void BlockComponent::changeSkinCallback()
{
    // Dropped before loading, as initSkin() may return early or find no entry and would then leave
    // the old skin's font in use.
    font.reset();
    initSkin();
    repaint();
}

juce::Rectangle<int> BlockComponent::getBody() const
{
    auto* grid = getGrid();
    // Outside a grid the body is worked out from the bounds, with half a pin left free on each
    // side for the jacks: with a pinSize of 10, a width of 80 gives a body 70 wide that starts at
    // 5. Bounds smaller than a pin give 0, not a negative size.
    const auto w = grid != nullptr ? grid->getBlockWidth() : juce::jmax (0, getWidth() - pinSize);
    const auto h = grid != nullptr ? grid->getBlockHeight() : juce::jmax (0, getHeight() - pinSize);
    return { pinSize / 2, pinSize / 2, w, h };
}

void BlockComponent::drawIcon (juce::Graphics& g, const Look& look, juce::Rectangle<int> body) const
{
    // With scaleIcon the icon is stretched to the body without regard to its proportions;
    // otherwise it keeps its own size and is centred.
    const auto placement = scaleIcon ? juce::RectanglePlacement::stretchToFit
                                     : juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize;
    if (look.drawing != nullptr)
        look.drawing->drawWithin (g, body.toFloat(), placement, 1.0f);
    else if (look.image.isValid())
        g.drawImage (look.image, body.toFloat(), placement);
}

void BlockComponent::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    // Loaded at the first paint and not in the constructor, because the grid and its skins are
    // found through the parents, which a new block does not have yet.
    if (! skinLoaded)
        initSkin();

    const auto body = getBody();
    // The states are ranked. Being pressed or toggled on counts as down and beats over, which
    // includes a drag above the block; the bypassed look of the fill shows when neither holds.
    const auto down = isButtonDown || getToggleState();
    const auto over = ! down && (isMouseOverButton || dragOver);

    g.setColour (juce::Colour (down ? bgFillDown : over ? bgFillOver : bypassed ? bgFillBypassed : bgFill));
    g.fillRect (body);

    // A bypassed block has one main icon for all mouse states. The state shows in the bypass icon
    // that is drawn on top of it afterwards.
    if (bypassed)
        drawIcon (g, icons[iconBypassed], body);
    else
        drawIcon (g, icons[down ? iconDown : over ? iconOver : iconNormal], body);
    if (bypassed)
        drawIcon (g, icons[down ? bypassIconDown : isMouseOverButton ? bypassIconOver : bypassIconNormal], body);

    // The border follows the same ranking with one difference: a drag above a bypassed block keeps
    // the bypassed border, though the fill changes.
    int width = borderWidth;
    auto colour = borderColour;
    if (down)
        width = borderWidthDown, colour = borderColourDown;
    else if (isMouseOverButton || (dragOver && ! bypassed))
        width = borderWidthOver, colour = borderColourOver;
    else if (bypassed)
        width = borderWidthBypassed, colour = borderColourBypassed;
    if (width > 0)
    {
        // The frame grows outwards so that it covers none of the body: a width of 2 starts 2
        // pixels before the body and makes the rectangle 4 pixels larger each way.
        g.setColour (juce::Colour (colour));
        g.drawRect (pinSize / 2 - width, pinSize / 2 - width, body.getWidth() + 2 * width, body.getHeight() + 2 * width,
                    width);
    }

    // A bypassed effect and a shunt both show a piece of cable across the body, as if the signal
    // ran straight through.
    if (bypassed || blockType == FilterBlock::shuntBlock)
    {
        g.setColour (juce::Colour (down                ? bypassCableColourDown
                                   : isMouseOverButton ? bypassCableColourOver
                                                       : bypassCableColour));
        // The middle of the body, moved down by the half-pin margin, up by half the cable and down
        // by one pixel. With a body height of 60, a pinSize of 10 and a cable of 4 that is 30 + 5
        // - 2 + 1 = 34.
        const auto y = body.getHeight() * 0.5 + pinSize * 0.5 - cableThickness * 0.5 + 1.0;
        g.fillRect (juce::Rectangle<double> (pinSize * 0.5, y, body.getWidth(), cableThickness).toFloat());
    }

    if (blockType == FilterBlock::effectBlock && font != nullptr)
    {
        // The caption scales with the cell: a body 60 pixels high gives text 18 high.
        g.setFont (font->withHeight ((float) body.getHeight() * 0.3f));
        g.setColour (juce::Colour (down                ? fontColourDown
                                   : isMouseOverButton ? fontColourOver
                                   : bypassed          ? fontColourBypassed
                                                       : fontColour));
        layOutCaption (
            g.getCurrentFont(), getDisplayText (iconName),
            juce::Rectangle<int> (pinSize / 2 + 1, pinSize / 2 + 1, body.getWidth(), body.getHeight()).toFloat(),
            justification)
            .draw (g);
    }
}

//======================================================================================================================
void BlockComponent::setBlockInfo (const FilterBlock& block, bool takeId)
{
    // The icon name serves both as the key of the skin entry and as the caption, so a new type
    // means loading the entry again.
    if (iconName != block.type)
    {
        // Shunts and empty cells use fixed skin entries. The button text keeps the last effect's
        // type, which does not show, as captions are drawn for effects alone.
        if (block.blockType == FilterBlock::shuntBlock)
            iconName = "shunt";
        else if (block.blockType == FilterBlock::emptyBlock)
            iconName = "block";
        else
        {
            iconName = block.type;
            setButtonText (block.type);
        }
        if (skinLoaded)
            font.reset();
        initSkin();
    }

    if (blockType != block.blockType)
    {
        blockType = block.blockType;
        repaint();
    }
    if (bypassed != block.bypass)
    {
        bypassed = block.bypass;
        repaint();
    }

    // An attached modifier can change the drawn bypass again at its next tick. That affects this
    // component's picture; the timer does not write the bypass into the graph.
    takeModifier (block.modifier);

    // The jacks carry their own copy of the id, so block and jacks have to change together or
    // cables would attach to the former block.
    if (takeId)
    {
        blockId = block.blockId;
        for (auto* jack : jacks)
            jack->setBlockId (blockId);
    }
}

void BlockComponent::takeModifier (int newModifier)
{
    // The poll calls this again and again with the same number. Without this return each poll
    // would restart the timer and could keep it from ever firing.
    if (newModifier == modifier)
        return;
    modifier = newModifier;
    // With model number 3 a modifier of 0 means none, with the others 0 is the first usable slot.
    // So 0 stops the timer in the one case and starts it in the other.
    const auto none = gQOR_FX_MODEL_NUM == 3 ? modifier <= 0 : modifier < 0;
    if (none)
    {
        stopTimer (modifierTimer);
        if (auto* grid = getGrid())
            grid->updateAllItemPositions (true); // the drawn bypass returns to the model's
    }
    else
    {
        startTimer (modifierTimer, juce::jmax (1, gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS));
    }
}

void BlockComponent::timerCallback (int timerId)
{
    // The shared poll comes in here under an id of its own, next to the two timers that the block
    // starts itself.
    if (timerId == modifierPollTimer)
    {
        auto* block = graph != nullptr ? graph->getFilterBlockByID (blockId) : nullptr;
        if (block == nullptr)
            return;
        // Written back into the graph's block, not just into a copy: 103 becomes 3 there, and
        // later polls find the plain number. Exactly 100 is left alone.
        if (gQOR_FX_MODEL_NUM == 3 && block->modifier > 100)
            block->modifier -= 100;
        takeModifier (block->modifier);
    }
    else if (timerId == modifierTimer)
    {
        // The modifier's output decides the drawn bypass. A slot number outside the table returns
        // early and leaves the picture as it is.
        float value = 0.5f;
        if (gQOR_FX_MODEL_NUM == 3)
        {
            if (! juce::isPositiveAndBelow (modifier, PROTOCOL2::numModifiers))
                return;
            value = PROTOCOL2::getModifiers()[modifier].output;
        }
        else
        {
            if (! juce::isPositiveAndBelow (modifier, PROTOCOL1::modifierSlots))
                return;
            value = PROTOCOL1::modifiers[modifier].output;
        }
        // Below 0.5 the block shows as bypassed, above 0.5 as active. At exactly 0.5 neither test
        // holds and the state stays, so the picture does not flicker there.
        if (! bypassed && value < 0.5f)
        {
            bypassed = true;
            repaint();
        }
        else if (bypassed && value > 0.5f)
        {
            bypassed = false;
            repaint();
        }
    }
    else if (timerId == selectionMessageTimer)
    {
        // These timers repeat until stopped; stopping first makes this one fire once per
        // announcement.
        stopTimer (selectionMessageTimer);
        if (gridPanel == nullptr)
            gridPanel = iGridPanel::findFor (*this);
        // Library uid 12 and effect 106 append "_LIBUID=12_106"; a paste announces -1, for no
        // library entry. An effect id of 0, as for a cell that is gone, sends nothing.
        if (gridPanel != nullptr && announced.effectId > 0)
            gridPanel->sendPanelActionMessage (juce::String (QorFxMessage::kMessage_GridFilterSelected)
                                               + "_LIBUID=" + juce::String (announced.libraryUid) + "_"
                                               + juce::String (announced.effectId));
    }
}

//======================================================================================================================
void BlockComponent::mouseDown (const juce::MouseEvent& e)
{
    dragStarted = false;
    // Tells clicked() that a press on this cell caused the click. The press selects the block
    // right here, so clicked() must not select it a second time.
    clickedByMouse = true;
    auto* grid = getGrid();
    // A cable that is following the mouse is finished by this press, before the selection changes.
    if (grid != nullptr && grid->isFollowingMouse())
        grid->endDraggingConnector (e);
    if (graph != nullptr)
        graph->setCurrentlySelectedBlockID ((int) blockId, true);
    juce::Button::mouseDown (e);
    if (grid != nullptr)
        grid->mouseDown (e);
}

void BlockComponent::mouseUp (const juce::MouseEvent& e)
{
    // Set once more, since another click message may have cleared the flag between press and
    // release.
    clickedByMouse = true;
    // The menu and the graph change below can lead to this block being deleted. The pointer turns
    // null then, and the base class is not called on a dead object.
    juce::Component::SafePointer<BlockComponent> self (this);
    if (e.mods.isPopupMenu())
        showMenu();
    else if (e.mods.isMiddleButtonDown() && graph != nullptr)
        graph->toggleBypassBlock (blockId);
    if (self != nullptr)
        juce::Button::mouseUp (e);
}

void BlockComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() || e.getLengthOfMousePress() == 0 || graph == nullptr)
        return;
    // Saved straight after the toggle, so that undo can take the double click back as a step of
    // its own.
    graph->toggleBypassBlock (blockId);
    graph->saveCurrentState();
}

void BlockComponent::mouseMove (const juce::MouseEvent& e)
{
    if (auto* grid = getGrid())
        grid->mouseMove (e);
}

void BlockComponent::clicked()
{
    // Switching one cell on switches the others of the group off with a click message each: only the cell that is
    // on now selects its block.
    if (! clickedByMouse && getToggleState() && graph != nullptr)
        graph->setCurrentlySelectedBlockID ((int) blockId, false);
    // Cleared after each click, so that the next toggle that comes without a press is recognised
    // as such.
    clickedByMouse = false;
}

//======================================================================================================================
AssetDB* BlockComponent::getEffectLibrary()
{
    auto* helper = QMXMLParserHelper::getInstance();
    auto* assets = AssetManager::getInstance();
    // Null is an ordinary answer: createMenu() then offers no saved blocks, and saveBlock()
    // reports the missing library.
    if (helper == nullptr || assets == nullptr)
        return nullptr;
    const auto path = helper->getWorkspaceFolderPath (WorkspaceFolders::QOREDIT_EFFECTS);
    return path.isEmpty() ? nullptr : assets->getDatabaseForPath (path).get();
}

juce::PopupMenu BlockComponent::createMenu (AssetDB* library)
{
    juce::PopupMenu menu;
    if (graph == nullptr)
        return menu;

    // A missing cell reads as effect id 0 with an empty type, which disables the items that need
    // an effect.
    const auto* cell = graph->getFilterBlockByID (blockId);
    const auto effectId = cell != nullptr ? (int) cell->filterId : 0;
    const auto typeHere = cell != nullptr ? cell->type : juce::String();
    const auto holdsEffect = isEffect (effectId);
    auto* grid = getGrid();
    const auto clip = grid != nullptr ? grid->getClipboardEffectId() : -1;
    const auto* clipEntry = isEffect (clip) ? graph->getFilterListFilterByUID (clip) : nullptr;
    const auto clipType = clipEntry != nullptr ? clipEntry->type : juce::String();
    const auto clipName = clipEntry != nullptr ? clipEntry->name : juce::String();

    menu.addItem (bypassItem, "Bypass", holdsEffect, cell != nullptr && cell->bypass);
    // Shunt is enabled for ids up to the last effect, 0 included. Delete and Disconnect are
    // enabled from the first effect upwards, so they also apply to ids above the effects.
    menu.addItem (shuntItem, "Shunt", effectId <= lastEffect(), false,
                  effectIcon (GridFilterGraph::firstShuntId, false));
    menu.addItem (deleteItem, "Delete", effectId >= firstEffect());
    menu.addItem (disconnectItem, "Disconnect", effectId >= firstEffect());
    menu.addSeparator();

    // Paste goes into a cell of the clipboard's type (its own instance takes the settings) or into an empty cell or
    // a shunt (a free instance of that type does).
    bool canPaste = false;
    // With 106 in the cell and 107 of the same type on the clipboard, paste is enabled even if no
    // instance is free, because 106 takes the settings. The second case refuses when the copied
    // effect is in use and its type has no free instance left.
    if (isEffect (clip) && (clip == effectId || (holdsEffect && clipType == typeHere)))
        canPaste = true;
    else if (graph->isFilterInUse ((juce::uint32) clip, false) && ! graph->isFilterTypeAvailable (clipType, false))
        canPaste = false;
    else
        canPaste = ! holdsEffect && isEffect (clip);

    juce::PopupMenu edit;
    edit.addItem (cutItem, "Cut", holdsEffect);
    edit.addItem (copyItem, "Copy", holdsEffect);
    edit.addItem (pasteItem, "Paste (" + clipName + ")", canPaste);
    menu.addSubMenu ("Edit", edit);

    juce::PopupMenu block, recall;
    block.addItem (saveBlockItem, "Save Block", holdsEffect);
    const auto types = effectTypes (*graph);
    for (const auto& [type, entries] : types)
    {
        if (isHiddenType (*graph, type) || library == nullptr)
            continue;
        const auto firstId = (int) graph->getFilterListFilterByIndex (entries[0])->filterId;
        juce::PopupMenu ofType;
        for (int i = 0; i < library->getNumItems(); ++i)
        {
            // A saved entry is listed under the type the graph gives its effect id. Entries with
            // an id the graph does not know are left out.
            const auto* info = library->getAssetInfo (i, AssetTypes::EFFECT);
            const auto* saved = info != nullptr ? graph->getFilterListFilterByUID (info->effectType) : nullptr;
            if (saved == nullptr || saved->type != type)
                continue;
            const auto compatible = AssetUtilities::isCurrentConfigCompatible (info->product, gQOR_FX_MODEL_NUM);
            // A cell that already holds this type needs no further instance, since a recall turns
            // it into a shunt first and so releases its own.
            const auto free = graph->getNextAvailableFilterUIDOfType (type) >= 0 || typeHere == type;
            // The menu id carries the position in the library: the third entry gets
            // recallBlockBase + 2, and performMenuItem() subtracts the base again.
            ofType.addItem (recallBlockBase + i, info->assetName.trimEnd(), compatible && free, false,
                            effectIcon (firstId, ! compatible));
        }
        if (ofType.getNumItems() > 0)
            recall.addSubMenu (type, ofType, true, effectIcon (firstId, false));
    }
    block.addSubMenu ("Recall Block", recall);
    menu.addSubMenu ("Block", block);
    menu.addSeparator();

    for (const auto& [type, entries] : types)
    {
        if (isHiddenType (*graph, type))
            continue;
        juce::PopupMenu ofType;
        // A type with a single entry goes straight into the main menu; several entries share a
        // submenu, which the same test adds after the loop.
        auto& target = entries.size() > 1 ? ofType : menu;
        for (auto n : entries)
        {
            const auto* entry = graph->getFilterListFilterByIndex (n);
            // The id is the list position plus 1, because a menu returns 0 when nothing was
            // chosen. These ids have to stay clear of the command ids, which performMenuItem()
            // tests first, and below recallBlockBase.
            target.addItem (n + 1, entry->name, ! graph->isFilterInUse (entry->filterId, false), false,
                            effectIcon ((int) entry->filterId, false));
        }
        if (entries.size() > 1)
            menu.addSubMenu (type, ofType, true,
                             effectIcon ((int) graph->getFilterListFilterByIndex (entries[0])->filterId, false));
    }
    return menu;
}

void BlockComponent::showMenu()
{
    clickedByMouse = true;
    // The library that fills the menu is also the one the choice is carried out on, as the recall
    // ids are positions in it.
    auto* library = getEffectLibrary();
    const auto menu = createMenu (library);
    // Opening the menu ends the link to a library entry, even if nothing is chosen; a successful
    // recall sets it again.
    libraryUid = -1;
    const auto chosen = DialogService::get().showPopupMenu (
        menu,
        juce::PopupMenu::Options().withItemThatMustBeVisible (1).withMinimumWidth (100).withMaximumNumColumns (1));
    if (chosen != 0)
        performMenuItem (chosen, library);
}

juce::Result BlockComponent::performMenuItem (int itemId, AssetDB* library)
{
    if (graph == nullptr || itemId == 0)
        return juce::Result::ok();

    const auto* cell = graph->getFilterBlockByID (blockId);
    const auto effectId = cell != nullptr ? (int) cell->filterId : 0;
    auto* grid = getGrid();
    auto result = juce::Result::ok();
    // Decides whether the state is saved at the end. The cases that leave the grid as it was clear
    // it.
    bool edited = true;

    switch (itemId)
    {
        case deleteItem:
            graph->setEmptyBlock (blockId, true);
            break;
        case shuntItem:
            graph->setShuntBlock (blockId, true);
            break;
        case bypassItem:
            graph->toggleBypassBlock (blockId);
            break;
        case disconnectItem:
            graph->disconnectFilter (blockId);
            break;
        case copyItem:
        case cutItem:
            if (isEffect (effectId))
            {
                // The settings have to be in the buffer before a cut empties the cell. The grid
                // keeps the effect's id beside them, from which a paste learns the type.
                BlockComponentGrid::withModelLock (
                    [effectId] { ProtocolProxy::getInstance()->copyEffectParamsToBuffForModel (effectId, 0); });
                if (grid != nullptr)
                    grid->setClipboardEffectId (effectId);
                if (itemId == cutItem)
                    graph->setEmptyBlock (blockId, true);
            }
            edited = itemId == cutItem; // a copy changes nothing and must not drop the redo history
            break;
        case pasteItem:
        {
            const auto clip = grid != nullptr ? grid->getClipboardEffectId() : -1;
            const auto* clipEntry = isEffect (clip) ? graph->getFilterListFilterByUID (clip) : nullptr;
            if (clipEntry == nullptr)
            {
                edited = false;
                break;
            }
            // A cell of the copied type keeps its own instance and just takes the settings: 106 in
            // the cell and 107 on the clipboard gives target 106. Another cell gets a free
            // instance of the type.
            const auto target = isEffect (effectId) && cell->type == clipEntry->type
                                    ? effectId
                                    : graph->getNextAvailableFilterUIDOfType (clipEntry->type);
            const auto* entry = graph->getFilterListFilterByUID (target);
            // Nothing has changed up to here, so without an entry for the target the cell keeps
            // what it holds.
            if (entry == nullptr)
            {
                edited = false;
                break;
            }
            // A copy, so that the values to place do not depend on a pointer into the graph while
            // the graph changes.
            const auto placed = *entry;
            // The cell lets go of its present effect first, so that its own instance can be placed
            // in it again.
            graph->setShuntBlock (blockId, true);
            graph->setFilterBlock (blockId, placed, false, true);
            BlockComponentGrid::withModelLock (
                [target] { ProtocolProxy::getInstance()->pasteEffectParamsToBuffForModel (target, 0, -1, 0); });
            // Gives the placed effect the bypass state this component holds, so pasting does not
            // itself decide it.
            graph->setBypassBlock (blockId, bypassed, false);
            announceLater ({ -1, target }, pasteMessageDelayMs);
            break;
        }
        case saveBlockItem:
            result = saveBlock (library);
            edited = false; // the grid is as it was
            break;
        default:
            // What is left are two ranges: from recallBlockBase upwards a library position, below
            // it a position in the offered list plus 1. Id 5 places the entry at position 4.
            if (itemId >= recallBlockBase)
            {
                if (library != nullptr)
                    recallBlock (*library, itemId - recallBlockBase, result);
                edited = result.wasOk();
            }
            else if (const auto* entry = graph->getFilterListFilterByIndex (itemId - 1))
            {
                const auto placed = *entry;
                graph->setFilterBlock (blockId, placed, true, false);
            }
            else
            {
                edited = false;
            }
            break;
    }

    if (grid != nullptr)
        grid->updateAllItemPositions (true);
    // A failed recall or a paste without a target is not saved, as it would add an undo step with
    // nothing to undo.
    if (edited)
        graph->saveCurrentState();
    return result;
}

juce::Result BlockComponent::saveBlock (AssetDB* library)
{
    const auto* cell = graph->getFilterBlockByID (blockId);
    // A cell without an effect counts as nothing to do, not as an error, so no message appears; a
    // missing library does show one.
    if (cell == nullptr || ! isEffect ((int) cell->filterId))
        return juce::Result::ok();
    if (library == nullptr)
        return fail (saveErrorTitle, "There is no effect library in the workspace");

    const auto effectId = (int) cell->filterId;
    int uid = -1;
    const auto saved = EffectLibraryMenu::saveNewEntry (*library, effectId, cell->type, uid);
    // A successful result with a uid still at -1 also ends here, since there is no entry to
    // announce.
    if (saved.failed() || uid < 0)
        return saved;

    if (gridPanel == nullptr)
        gridPanel = iGridPanel::findFor (*this);
    // Sent at once and not through the timer: the cell's effect has not changed, only the library
    // entry it belongs to.
    if (gridPanel != nullptr)
        gridPanel->sendPanelActionMessage (juce::String (QorFxMessage::kMessage_GridFilterSelected)
                                           + "_LIBUID=" + juce::String (uid) + "_" + juce::String (effectId));
    return juce::Result::ok();
}

void BlockComponent::recallBlock (AssetDB& library, int index, juce::Result& result)
{
    // The result goes back through the parameter, so that performMenuItem() can tell whether there
    // is an edit to save.
    result = placeEffectAsset (library, index);
    if (result.failed())
        return;
    const auto* info = library.getAssetInfo (index, AssetTypes::EFFECT);
    libraryUid = info != nullptr ? info->uid : -1; // the entry the block now follows
    // Read after the placing, as the instance can differ from the one in the file: a block saved
    // as 106 may end up as 107 when 106 is taken.
    const auto* cell = graph->getFilterBlockByID (blockId);
    announceLater ({ libraryUid, cell != nullptr ? (int) cell->filterId : 0 }, recallMessageDelayMs);
}

void BlockComponent::announceLater (Announcement what, int delayMs)
{
    // What is announced is taken now: by the time the timer fires the cell may hold something else already.
    announced = what;
    // A second call before the timer fires replaces both the content and the delay, so the last
    // announcement is the one sent.
    startTimer (selectionMessageTimer, delayMs);
}

juce::Result BlockComponent::placeEffectAsset (AssetDB& library, int index)
{
    auto result = juce::Result::ok();
    auto* asset = library.getAsset (index, AssetTypes::EFFECT);
    const auto* info = asset != nullptr ? asset->getAssetInfo() : nullptr;
    if (info == nullptr)
        return fail (recallErrorTitle, "The effect is no longer in the library");
    if (! AssetUtilities::isCurrentConfigCompatible (info->product, gQOR_FX_MODEL_NUM))
        return fail (recallErrorTitle, "\"" + info->assetName.trimEnd() + "\" was saved for the other unit generation");

    // Everything taken from the file is checked before anything changes: the effect it names, and that it holds
    // as many words as that effect's settings take (never more than the buffer holds).
    std::vector<int> words;
    asset->getAssetData (words);
    // The effect id is the word at index 33, so at least 34 words are needed. A shorter file gives
    // -1, which fails the range test below.
    const auto savedEffect = words.size() > 33 ? words[33] : -1;
    const auto* savedEntry = isEffect (savedEffect) ? graph->getFilterListFilterByUID (savedEffect) : nullptr;
    if (savedEntry == nullptr)
        return fail (recallErrorTitle, "\"" + info->assetName.trimEnd() + "\" holds an unknown effect");
    const auto needed = AssetUtilities::getEffectDataSize (savedEffect);
    if ((int) words.size() < needed || needed > PROTOCOL2::pasteBufferWords)
        return fail (recallErrorTitle, "\"" + info->assetName.trimEnd() + "\" is too short for its effect");

    const auto type = savedEntry->type;
    const auto model = info->product;
    const auto version = AssetUtilities::getEffectVersionFromSysex (asset->getSysexData());
    const auto* cell = graph->getFilterBlockByID (blockId);
    // A type without a free instance is still accepted if this cell holds it, because the next
    // step releases that instance.
    if (graph->getNextAvailableFilterUIDOfType (type) < 0 && (cell == nullptr || cell->type != type))
        return fail (recallErrorTitle, "No further " + type + " is free");

    // The first change to the graph; the checks that can report a failure all lie above. The
    // target is asked for after this step, so that the cell's own instance can be found as free.
    graph->setShuntBlock (blockId, true);
    const auto target = graph->getNextAvailableFilterUIDOfType (type);
    const auto* entry = graph->getFilterListFilterByUID (target);
    if (entry == nullptr)
        return result; // not reached: the cell's own instance was released just now
    const auto placed = *entry;
    graph->setFilterBlock (blockId, placed, false, true);
    graph->setBypassBlock (blockId, bypassed, false);
    // Recalls use buffer 1 while copy and paste use buffer 0, so a recall leaves the copied
    // settings alone. Filling and pasting share one lock, so no other holder of it can change the
    // buffer in between. The words are captured by reference, so the lambda has to run before this
    // method returns.
    BlockComponentGrid::withModelLock (
        [&words, needed, target, model, version]
        {
            std::copy_n (words.begin(), needed, PROTOCOL2::getPasteBuffer (1));
            ProtocolProxy::getInstance()->pasteEffectParamsToBuffForModel (target, 1, model, version);
        });
    return result;
}

//======================================================================================================================
AssetDB* BlockComponent::getDataBase()
{
    auto* assets = AssetManager::getInstance();
    return assets != nullptr ? assets->getCopyAndPasteDB (true).get() : nullptr;
}

juce::Array<int>* BlockComponent::getCurrentlySelectedIndexes()
{
    // The block poses as a list with its first entry selected. That fits, because the folder is
    // emptied before each effect is written and the new file is entry 0. The array belongs to the
    // block; callers get a pointer to it.
    selectedIndexes.clearQuick();
    selectedIndexes.add (0);
    return &selectedIndexes;
}

juce::Result BlockComponent::addCurrentSelectedEffectToCnPDatabase()
{
    auto* clipboard = getDataBase();
    const auto* cell = graph != nullptr ? graph->getFilterBlockByID (blockId) : nullptr;
    if (clipboard == nullptr || cell == nullptr)
        return fail (saveErrorTitle, "There is no copy-and-paste folder in the workspace");

    const auto effectId = (int) cell->filterId;
    const auto type = cell->type;
    // Emptied first, so that the new file becomes entry 0, the one waited for below and read by a
    // drop.
    const auto cleared = clipboard->clearDirectory();
    if (cleared.failed())
        return fail (saveErrorTitle, cleared.getErrorMessage());

    // The press that started the drag selected this cell: the image is of its effect.
    auto* presets = PresetManager::getInstance();
    const auto* image = presets != nullptr ? presets->getSysexDataFromCurrentlySelectedEffect (type) : nullptr;
    const auto size = AssetUtilities::getEffectSysexFileSize (effectId);
    // The sizes have to match exactly, since that many bytes of the image are written as the file.
    if (image == nullptr || presets->getEffectImageSize() != size)
        return fail (saveErrorTitle, "The block's settings do not make an effect file");

    const auto file = clipboard->addFile (image, size, type, true);
    if (file == juce::File() || ! file.existsAsFile())
        return fail (saveErrorTitle, "The effect could not be written into " + clipboard->dbPath);
    // A drop reads the database and not the file itself, so writing counts as done when the entry
    // is listed.
    if (! EffectLibraryMenu::waitForListing (*clipboard, 0))
        return fail (saveErrorTitle, "The effect did not appear in " + clipboard->dbPath);
    return juce::Result::ok();
}

bool BlockComponent::isAssetListDrag (juce::Component* source) const
{
    // A drag from an asset list is recognised by its source being a table; its description is not
    // looked at.
    return dynamic_cast<juce::TableListBox*> (source) != nullptr;
}

AssetDB* BlockComponent::findDraggedAsset (juce::Component* source, int& index) const
{
    index = -1;
    // The table is not the host itself: the nearest parent that is one supplies the database and
    // the selection. Of several selected rows the first counts, and without a selection index 0 is
    // used. The index stays -1 when there is no database.
    auto* list = source != nullptr ? source->findParentComponentOfClass<iDBHost>() : nullptr;
    auto* database = list != nullptr ? list->getDataBase() : nullptr;
    if (database == nullptr)
        return nullptr;
    const auto* selection = list->getCurrentlySelectedIndexes();
    index = selection != nullptr && ! selection->isEmpty() ? selection->getFirst() : 0;
    return database;
}

namespace
{
int toolTypeOf (juce::Component* source)
{
    auto* tool = dynamic_cast<GridToolComponent*> (source);
    // A source that is not a tool gives 0, for which dropItem() has no case.
    return tool != nullptr ? tool->getToolType() : 0;
}

bool hasFreeInstanceOfBlock (const GridFilterGraph& graph, juce::Component* source)
{
    auto* cell = dynamic_cast<BlockComponent*> (source);
    const auto* block = cell != nullptr ? graph.getFilterBlockByID (cell->getBlockId()) : nullptr;
    return block != nullptr && graph.isFilterTypeAvailable (block->type, false);
}
} // namespace

int BlockComponent::getDropCursor (const juce::String& description, juce::Component* source,
                                   juce::ModifierKeys modifiers)
{
    // The answer serves both the pointer during the drag and the decision in dropItem(). There
    // NOOP alone refuses a drop; NORM lets it go on, as it does for the tools.
    if (source == this || graph == nullptr)
        return cursorTypes::NORM;

    if (isAssetListDrag (source))
    {
        int index = -1;
        auto* database = findDraggedAsset (source, index);
        const auto* info = database != nullptr ? database->getAssetInfo (index, AssetTypes::ANY) : nullptr;
        if (info == nullptr)
            return cursorTypes::NORM;
        if (info->assetType == AssetTypes::EFFECT)
        {
            const auto* entry = graph->getFilterListFilterByUID (info->effectType);
            if (entry == nullptr || ! graph->isFilterTypeAvailable (entry->type, false))
                return cursorTypes::NOOP;
            return info->product == gQOR_FX_MODEL_NUM
                           || AssetUtilities::isCurrentConfigCompatible (info->product, gQOR_FX_MODEL_NUM)
                       ? cursorTypes::COPY
                       : cursorTypes::NOOP;
        }
        // Assets that are not effects need exactly the current model number. Model 2 then shows
        // the normal pointer for each of them, the others for their own effect sysex type.
        // Whatever the pointer, dropItem() changes nothing for such assets.
        if (info->product != gQOR_FX_MODEL_NUM)
            return cursorTypes::NOOP;
        if (gQOR_FX_MODEL_NUM == 3)
            return info->sysexType == SysexTypes::EFFECT2 ? cursorTypes::NORM : cursorTypes::NOOP;
        if (gQOR_FX_MODEL_NUM == 2)
            return cursorTypes::NORM;
        return info->sysexType == SysexTypes::EFFECT ? cursorTypes::NORM : cursorTypes::NOOP;
    }

    if (description == blockDragDescription)
    {
        if (dynamic_cast<BlockComponent*> (source) == nullptr)
            return cursorTypes::KEEP;
        // Command (Ctrl on Windows) copies and wins over Alt, which swaps; without either the
        // block moves. dropItem() tests the keys in the same order, so pointer and effect agree. A
        // copy leaves the source in place and therefore needs another free instance of its type.
        if (modifiers.isCommandDown())
            return hasFreeInstanceOfBlock (*graph, source) ? cursorTypes::COPY : cursorTypes::NOOP;
        return modifiers.isAltDown() ? cursorTypes::SWAP : cursorTypes::MOVE;
    }
    if (description == toolDragDescription)
        return cursorTypes::NORM;
    return cursorTypes::NORM;
}

bool BlockComponent::isInterestedInDrag (const juce::String& description, juce::Component* source)
{
    if (source == this)
        return false;
    return description == blockDragDescription || description == toolDragDescription || isAssetListDrag (source);
}

void BlockComponent::dragEntered (const juce::String& description, juce::Component* source, int, int)
{
    if (source != this && isInterestedInDrag (description, source))
    {
        dragOver = true;
        repaint();
    }
    else if (auto* cursors = MDICursorManager::getInstance())
    {
        cursors->setCursorNormal (this);
    }
}

void BlockComponent::dragMoved (const juce::String& description, juce::Component* source, int, int,
                                const juce::MouseEvent& e)
{
    auto* cursors = MDICursorManager::getInstance();
    if (source == this || ! isInterestedInDrag (description, source))
    {
        if (cursors != nullptr)
            cursors->setCursorNormal (this);
        return;
    }
    // Worked out again at each move, so pressing or releasing a modifier key during the drag
    // changes the pointer with the next movement.
    const auto pointer = getDropCursor (description, source, e.mods);
    if (cursors != nullptr)
        cursors->setCursorCustom (this, (cursorTypes::cursorTypes) pointer);
    dragOver = true;
    repaint();
}

void BlockComponent::dragExited (const juce::String&, juce::Component*)
{
    if (auto* cursors = MDICursorManager::getInstance())
        cursors->setCursorNormal (this);
    dragOver = false;
    repaint();
}

void BlockComponent::dragDropped (const juce::String& description, juce::Component* source, int x, int y,
                                  const juce::MouseEvent& e)
{
    dropItem (description, source, x, y, e.mods);
}

void BlockComponent::dropItem (const juce::String& description, juce::Component* source, int x, int y,
                               juce::ModifierKeys modifiers)
{
    // Pointer and highlight are reset before the first return, so a refused drop does not leave
    // them behind.
    if (auto* cursors = MDICursorManager::getInstance())
        cursors->setCursorNormal (this);
    dragOver = false;
    repaint();
    if (graph == nullptr || source == this)
        return;

    // What the pointer said is what happens: a drop under the no-drop pointer changes nothing.
    const auto pointer = getDropCursor (description, source, modifiers);
    if (pointer == cursorTypes::NOOP)
        return;

    auto* grid = getGrid();
    if (isAssetListDrag (source))
    {
        int index = -1;
        auto* database = findDraggedAsset (source, index);
        const auto* info = database != nullptr ? database->getAssetInfo (index, AssetTypes::ANY) : nullptr;
        if (info != nullptr && info->assetType == AssetTypes::EFFECT)
        {
            // The cell is selected first, because the preset manager loads the effect into
            // whichever block is selected.
            graph->setCurrentlySelectedBlockID ((int) blockId, true);
            if (auto* presets = PresetManager::getInstance())
                presets->setCurrentlySelectedBlockToEffect (database, index);
        }
        return;
    }

    const auto kind = description;
    if (kind == blockDragDescription)
    {
        auto* from = dynamic_cast<BlockComponent*> (source);
        if (from == nullptr)
            return;
        const auto s = (int) from->getBlockId(), d = (int) blockId;
        if (modifiers.isCommandDown())
        {
            // Entry 0 of the source's copy-and-paste folder is the effect that mouseDrag() wrote
            // there when this drag began.
            auto* clipboard = from->getDataBase();
            const auto* info = clipboard != nullptr ? clipboard->getAssetInfo (0, AssetTypes::ANY) : nullptr;
            if (info != nullptr && info->assetType == AssetTypes::EFFECT)
            {
                // The destination has to be selected by now, since the drag's press had selected
                // the source and the effect would go there.
                graph->setCurrentlySelectedBlockID (d, true);
                if (auto* presets = PresetManager::getInstance())
                    presets->setCurrentlySelectedBlockToEffect (clipboard, 0);
            }
        }
        else if (grid != nullptr && modifiers.isAltDown())
        {
            grid->swapBlocks (s, d);
        }
        else if (grid != nullptr)
        {
            grid->moveBlock (s, d);
        }
        if (grid != nullptr)
            grid->updateAllItemPositions (true);
        // One save for the whole drop, after the grid has carried out the copy, swap or move.
        graph->saveCurrentState();
        return;
    }

    // The panel is checked here once for all tools; the tool that initialises a block relies on it
    // below.
    if (kind != toolDragDescription || iGridPanel::findFor (*this) == nullptr)
        return;
    const auto tool = toolTypeOf (source);
    // Tools that change the block save the state themselves. The layout after the switch runs for
    // each tool, including a number without a case.
    switch (tool)
    {
        case 2:
            // Starts a cable at the drop position; while it follows the mouse, the next press on a
            // block ends it in mouseDown().
            if (grid != nullptr)
                grid->startMoveDragConnector ((int) blockId, x, y);
            break;
        case 3:
            graph->toggleBypassBlock (blockId);
            graph->saveCurrentState();
            break;
        case 1:
        case 4:
            graph->setShuntBlock (blockId, true);
            // The bypass is switched off too, so that the former effect's flag does not stay on
            // the cell.
            graph->setBypassBlock (blockId, false, true);
            graph->saveCurrentState();
            break;
        case 5:
            graph->setEmptyBlock (blockId, true);
            graph->setBypassBlock (blockId, false, true);
            graph->saveCurrentState();
            break;
        case 6:
            // This goes back to a state saved earlier, so no save follows it.
            graph->restorePreviousState();
            break;
        case 8:
            iGridPanel::findFor (*this)->initializeBlock ((int) blockId);
            break;
        default:
            break;
    }
    if (grid != nullptr)
        grid->updateAllItemPositions (true);
}

void BlockComponent::mouseDrag (const juce::MouseEvent& e)
{
    // A press that has not yet moved far enough still counts as a click. After that dragStarted
    // allows one drag per press, until mouseDown() clears it.
    if (e.mouseWasClicked() || dragStarted)
        return;
    dragStarted = true;
    if (auto* container = nyo::DragAndDropContainer::findParentDragContainerFor (this))
        container->startDragging (blockDragDescription, this, {}, true, nullptr, true);

    // Written at the start of each effect's drag, whether or not Command is held, because the keys
    // that turn it into a copy are read at the drop. Shunts and empty cells have no settings to
    // write.
    const auto* cell = graph != nullptr ? graph->getFilterBlockByID (blockId) : nullptr;
    if (cell != nullptr && isEffect ((int) cell->filterId))
        addCurrentSelectedEffectToCnPDatabase();
}
