/*
 * Draws the current preset's number and name and two amp lines over a skin picture, and lets the
 * user edit number and name in place, pick from a menu, step with the wheel and drag files in and
 * out. The skin's XML supplies pictures, fonts and positions, from which initSkin() builds the
 * menu button and the invisible zones whose clicks open the text editors. paint() and
 * updateDisplay() both work from getLinesToPaint(), so a refresh that changes nothing costs no
 * repaint. Recalls, renames and drops go on to the preset manager, the strip or the panel, looked
 * up at each use.
 */
#include "PresetDisplayComponent.h"

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/views/DBHostComponent.h"
#include "controlunit/ControlComponent.h"
#include "controlunit/ControlLayoutManager.h"
#include "controlunit/PresetSelectMenu.h"
#include "core/QorFxComponent.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "presets/PresetManager.h"
#include "skins/SkinManager.h"
#include "skins/SkinPictures.h"
#include "widgets/WidgetStyle.h"
#include "windows/MagnifiableTextEditor.h"

namespace
{
constexpr int unitSource = 2, bankFileSource = 1, folderSource = 0, noSource = 6;
constexpr int syncedSlotState = 2;
// Digits and the letters A to C in either case; the number editor accepts no other character.
constexpr auto numberCharacters = "0123456789ABCabc";

// Falls back to the default typeface when the skin's font is not found. The height is set in both
// cases, because a font made from a typeface alone starts at a default height.
std::unique_ptr<juce::Font> makeFont (const juce::String& typeface, float height)
{
    auto* custom = SkinManager::getTypefaceAssetByFileNameAndTest (typeface);
    auto font = custom != nullptr ? std::make_unique<juce::Font> (juce::Typeface::Ptr (custom))
                                  : std::make_unique<juce::Font> (height);
    font->setHeight (height);
    return font;
}

// Gives null when the manager, the skin's XML or the child is missing. The element belongs to the
// skin's XML tree, so the pointer has to be looked up again when the skin changes.
juce::XmlElement* skinChild (const char* name)
{
    auto* skins = SkinManager::getInstance();
    auto* root = skins != nullptr ? skins->getSkinXML() : nullptr;
    return root != nullptr ? root->getChildByName (name) : nullptr;
}

// Space to tilde, 95 characters: the set the name editor lets through.
juce::String printableAscii()
{
    juce::String characters;
    for (juce::juce_wchar c = 0x20; c <= 0x7E; ++c)
        characters += juce::String::charToString (c);
    return characters;
}

// True for the area itself as well as for anything nested in it. A null on either side gives
// false, so an editor or zone that does not exist counts as not pressed.
bool isInside (const juce::Component* child, const juce::Component* area)
{
    return child != nullptr && area != nullptr && (child == area || area->isParentOf (child));
}
} // namespace

PresetDisplayComponent::PresetDisplayComponent()
  : juce::Component ("PresetDisplayComponent")
{
    skinManager = SkinManager::getInstance();
    lookUpSkinElements();
    initSkin();
}

PresetDisplayComponent::~PresetDisplayComponent()
{
    // The main editor may live longer than this display and would keep calling the watcher, which
    // dies with it. The guarded pointer is null if the main editor went first.
    if (auto* editor = watchedEditor.getComponent())
        editor->removeMouseListener (&pressWatcher);
    clearSkin();
}

void PresetDisplayComponent::lookUpSkinElements()
{
    skinXml = skinChild ("ControlUnitSkin");
    collapsedSkinXml = skinChild ("ControlUnitSkinCollapsed");
}

//==============================================================================
void PresetDisplayComponent::initSkin()
{
    // Dropping the old parts first lets this run again at any time, for a new skin or from a
    // display that has none yet.
    clearSkin();
    backgroundImage = {};
    // Without a "presetDisplay" entry the sizes stay 0 and the picture empty; the code below then
    // builds zones of no size instead of failing.
    fontSize = ampFontSize1 = ampFontSize2 = 0.0f;
    if (skinXml != nullptr)
        for (auto* entry : skinXml->getChildWithTagNameIterator ("Widget"))
            if (entry->getStringAttribute ("name") == "presetDisplay")
                readEntry (*entry);

    // The zone, and the number editor over it, cover the widest number the display paints with its separator
    // ("C128 : "), so that the editor hides the old number whole.
    numberZoneWidth = (int) (2.0f * fontSize);
    // Two font heights are the least width. At a font size of 14 that is 28 pixels; a measured
    // text of 45.2 pixels raises it to 46, rounded up so that the last character is not cut.
    if (textFont != nullptr)
        numberZoneWidth = juce::jmax (
            numberZoneWidth, (int) std::ceil (textFont->withHeight (fontSize).getStringWidthFloat ("C128 : ")));
    const int menuWidth = presetMenuButton != nullptr ? presetMenuButton->getWidth() : 0;
    const int height = presetMenuButton != nullptr ? presetMenuButton->getHeight() : 0;
    const int width = backgroundImage.getWidth() - menuWidth;

    // Fills the display behind the other children, so a press beside the button and the zones
    // still lands on a child. mouseDrag() starts a drag only for events that come from a child.
    backgroundZone = std::make_unique<juce::Component> ("presetDisplayBackground");
    addAndMakeVisible (*backgroundZone);
    backgroundZone->addMouseListener (this, true);
    backgroundZone->toBack();

    nameZone = makeZone ("presetDisplayTextEditButton", width - numberZoneWidth, height);
    numberZone = makeZone ("presetDisplayNumberEditButton", numberZoneWidth, height);

    skinLoaded = true;
    // layOut() leaves room for the number whatever the mode; the call after it applies folder mode
    // again, which hides the number and gives its room to the name.
    layOut();
    setUsingPresetFolder (usingPresetFolder);
}

void PresetDisplayComponent::readEntry (const juce::XmlElement& entry)
{
    const WidgetStyle widget (entry);
    backgroundImage = SkinPictures::image (widget.text ("background"));
    textOrigin = {};
    fontSize = widget.real ("fontSize");
    textFont = makeFont (widget.text ("font"), fontSize);
    textColour = widget.colour ("fontColor");
    textOffset = { widget.integer ("textOffsetX"), widget.integer ("textOffsetY") };

    const auto up = SkinPictures::drawable (widget.text ("presetMenuImageUp"));
    const auto over = SkinPictures::drawable (widget.text ("presetMenuImageOver"));
    const auto down = SkinPictures::drawable (widget.text ("presetMenuImageDown"));
    presetMenuPosition = { widget.integer ("presetMenuOffsetX"), widget.integer ("presetMenuOffsetX") };

    presetMenuButton = std::make_unique<nyo::DrawableButton> ("presetMenu", nyo::DrawableButton::ImageRaw);
    addAndMakeVisible (*presetMenuButton);
    presetMenuButton->setImages (up.get(), over.get(), down.get(), down.get(), up.get(), over.get(), down.get(),
                                 nullptr);
    presetMenuButton->setBackgroundColours (juce::Colours::transparentBlack, juce::Colours::transparentBlack);
    // The button takes the natural size of its "up" picture. initSkin() and layOut() derive the
    // height and the left edge of both zones from these bounds, so they must be set before the
    // zones are made.
    const auto upImage = SkinPictures::image (widget.text ("presetMenuImageUp"));
    presetMenuButton->setBounds (
        juce::Rectangle<int> (upImage.getWidth(), upImage.getHeight()).withPosition (presetMenuPosition));
    presetMenuButton->addListener (this);
    presetMenuButton->setTooltip (widget.text ("toolTip"));

    ampFontSize1 = widget.real ("amp1FontSize");
    ampFontSize2 = widget.real ("amp2FontSize");
    ampFont1 = makeFont (widget.text ("amp1Font"), ampFontSize1);
    ampFont2 = makeFont (widget.text ("amp2Font"), ampFontSize2);
    // The second amp line takes the first line's colour: the skin names only one.
    ampColour1 = ampColour2 = widget.colour ("amp1FontColor");
    ampPosition1 = { widget.integer ("amp1positionX"), widget.integer ("amp1positionY") };
    ampPosition2 = { widget.integer ("amp2positionX"), widget.integer ("amp2positionY") };
}

// Makes a button that is clickable but not seen. Clicks arrive through buttonClicked(), while
// presses and drags on it also reach this display's mouse methods through the mouse listener.
// Sizes below zero become 0: a picture leaving 80 pixels for a number zone of 100 would otherwise
// ask for a name zone of -20.
std::unique_ptr<nyo::DrawableButton> PresetDisplayComponent::makeZone (const juce::String& name, int width, int height)
{
    juce::DrawablePath area;
    juce::Path rectangle;
    rectangle.addRectangle (0.0f, 0.0f, (float) juce::jmax (0, width), (float) juce::jmax (0, height));
    area.setPath (rectangle);
    area.setFill (juce::Colours::transparentBlack);

    auto zone = std::make_unique<nyo::DrawableButton> (name, nyo::DrawableButton::ImageRaw);
    addAndMakeVisible (*zone);
    zone->setImages (&area, &area, &area);
    zone->addListener (this);
    zone->addMouseListener (this, true);
    zone->toFront (false);
    return zone;
}

std::unique_ptr<MagnifiableTextEditor> PresetDisplayComponent::makeEditor (int maxLength,
                                                                           const juce::String& allowedCharacters)
{
    // The wrapper starts hidden while the editor inside it is visible, so the wrapper's visibility
    // alone tells whether an edit is open.
    auto wrapper = std::make_unique<MagnifiableTextEditor>();
    addChildComponent (*wrapper);
    auto& editor = wrapper->editor;
    editor.setInputRestrictions (maxLength, allowedCharacters);
    editor.setVisible (true);
    editor.setSelectAllWhenFocused (true);
    editor.addListener (this);
    editor.setFont (juce::Font (editorFontHeight, juce::Font::plain));
    return wrapper;
}

// Makes the editor on first use and hands back the same one while it exists; the length and
// character limits count only at its making. An editor that was hidden but not yet released is
// reused too, and being visible again it survives the pending releaseHiddenEditors().
MagnifiableTextEditor& PresetDisplayComponent::ensureEditor (std::unique_ptr<MagnifiableTextEditor>& slot,
                                                             int maxLength, const juce::String& allowedCharacters,
                                                             const juce::Component& zone)
{
    if (slot == nullptr)
    {
        slot = makeEditor (maxLength, allowedCharacters);
        slot->setBounds (zone.getBounds());
    }
    return *slot;
}

// Hides the editor at once but destroys it later, from the message loop. The close may come from
// the editor's own return, escape or focus callback, and deleting it there would destroy an object
// whose method is still running. The guarded pointer covers a display deleted before the message
// arrives.
void PresetDisplayComponent::closeEditor (MagnifiableTextEditor& wrapper)
{
    wrapper.setVisible (false);
    juce::MessageManager::callAsync (
        [self = juce::Component::SafePointer<PresetDisplayComponent> (this)]
        {
            if (self != nullptr)
                self->releaseHiddenEditors();
        });
}

void PresetDisplayComponent::releaseHiddenEditors()
{
    // An editor opened again since the message was posted is visible and stays.
    for (auto* slot : { &nameEditor, &numberEditor })
        if (*slot != nullptr && ! (*slot)->isVisible())
        {
            (*slot)->editor.removeListener (this);
            slot->reset();
        }
}

void PresetDisplayComponent::clearSkin()
{
    // The editors stop reporting before anything is destroyed, so that taking them down cannot
    // apply a text or reach a zone that is already gone. Parts that were never made are skipped,
    // so calling this twice does no harm.
    for (auto* wrapper : { nameEditor.get(), numberEditor.get() })
        if (wrapper != nullptr)
            wrapper->editor.removeListener (this);
    nameEditor.reset();
    numberEditor.reset();
    nameZone.reset();
    numberZone.reset();
    presetMenuButton.reset();
    backgroundZone.reset();
    textFont.reset();
    collapsedFont.reset();
    ampFont1.reset();
    ampFont2.reset();
}

void PresetDisplayComponent::changeSkinCallback()
{
    clearSkin();
    // Must come before initSkin(), which reads the entry through these pointers; until then they
    // point into the previous skin's XML.
    lookUpSkinElements();
    initSkin();
    repaint();
}

// Lines up menu button, number zone and name zone from left to right, moving open editors along.
// With a picture 300 wide, a 20 wide button at x 5 and a number zone of 50, the number takes 25 ..
// 75 and the name 75 .. 280, ending one button width short of the right edge.
void PresetDisplayComponent::layOut()
{
    const auto menu = presetMenuButton != nullptr ? presetMenuButton->getBounds() : juce::Rectangle<int>();
    if (presetMenuButton != nullptr)
    {
        presetMenuButton->setTopLeftPosition (textOrigin + presetMenuPosition);
        presetMenuButton->setVisible (true);
    }
    // Read again, because the button has just been moved.
    const auto button = presetMenuButton != nullptr ? presetMenuButton->getBounds() : menu;
    const int width = backgroundImage.getWidth() - button.getWidth();

    numberZone->setBounds (button.getRight(), button.getY(), numberZoneWidth, button.getHeight());
    nameZone->setBounds (numberZone->getRight(), button.getY(), juce::jmax (0, width - numberZone->getRight()),
                         button.getHeight());
    if (numberEditor != nullptr)
        numberEditor->setBounds (numberZone->getBounds());
    if (nameEditor != nullptr)
        nameEditor->setBounds (nameZone->getBounds());
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());
    // Has to follow setSize(), since the local bounds come from it.
    backgroundZone->setBounds (getLocalBounds());
}

void PresetDisplayComponent::setCollapsed (bool shouldCollapse)
{
    if (! skinLoaded)
        initSkin();
    // Only the change back to the full display places the zones anew, and folder mode must be
    // applied again after that. The resized() and repaint() below run even when the state stays
    // the same.
    if (shouldCollapse != collapsed)
    {
        collapsed = shouldCollapse;
        if (! collapsed)
        {
            layOut();
            setUsingPresetFolder (usingPresetFolder);
        }
    }
    resized();
    repaint();
}

void PresetDisplayComponent::updateDisplay()
{
    if (! skinLoaded)
        return;
    // Compares what the last full paint showed with what a paint would show now. Collapsed, there
    // is no text to compare, so the same state is enough. After a partial paint shownValid is
    // false and the repaint goes ahead regardless.
    if (shownValid && shownCollapsed == collapsed && (collapsed || shownLines == getLinesToPaint()))
        return;
    if (collapsed)
        repaint (juce::Rectangle<int> (collapsedBackground.getWidth(), collapsedBackground.getHeight())
                     .withPosition (collapsedOrigin));
    else
        repaint (
            juce::Rectangle<int> (backgroundImage.getWidth(), backgroundImage.getHeight()).withPosition (textOrigin));
}

void PresetDisplayComponent::setAmpName (const juce::String& name, int index)
{
    // Index 1 and the name "Clean" give "AMP 2 : Clean"; indexes other than 0 and 1 are ignored.
    // This only stores the text, which shows once updateDisplay() or another repaint follows.
    if (index == 0 || index == 1)
        ampLines.set (index, "AMP " + juce::String (index + 1) + " : " + name.substring (0, 256));
}

void PresetDisplayComponent::setUsingPresetFolder (bool usingFolder)
{
    // Stored before the check for zones, so that a mode set while there is no skin still takes
    // effect when initSkin() calls this again.
    usingPresetFolder = usingFolder;
    if (numberZone == nullptr || nameZone == nullptr)
        return;

    numberZone->setVisible (! usingFolder);
    const auto button = presetMenuButton != nullptr ? presetMenuButton->getBounds() : juce::Rectangle<int>();
    // In folder mode the name starts right at the button, over the hidden number zone. With a 300
    // wide picture and a 20 wide button ending at 25, it becomes 255 wide instead of 205 beside a
    // 50 wide number; its right edge stays at 280.
    const int x = usingFolder ? button.getRight() : numberZone->getRight();
    nameZone->setBounds (x, button.getY(), juce::jmax (0, backgroundImage.getWidth() - button.getWidth() - x),
                         button.getHeight());
    if (nameEditor != nullptr)
        nameEditor->setBounds (nameZone->getBounds());
    // A number edit still open would float over the name, so it is closed and its text discarded.
    if (usingFolder)
        showPresetNumberEdit (false);
}

//==============================================================================
ControlLayoutManager* PresetDisplayComponent::getStrip() const
{
    return findParentComponentOfClass<ControlLayoutManager>();
}

ControlComponent* PresetDisplayComponent::getPanel() const
{
    return findParentComponentOfClass<ControlComponent>();
}

PresetManager* PresetDisplayComponent::getPresetManager() const
{
    // Inside a strip the strip's own manager counts, even when it is null; the singleton serves
    // only a display that stands outside one.
    if (auto* strip = getStrip())
        return strip->getPresetManager();
    return PresetManager::getInstanceWithoutCreating();
}

int PresetDisplayComponent::getStripPresetNumber() const
{
    auto* strip = getStrip();
    // Preset numbers count from 1 here, so without a strip the display acts as if on the first
    // preset; callers subtract 1 to get an index.
    return strip != nullptr ? strip->presetNumber : 1;
}

juce::String PresetDisplayComponent::getStripPresetName() const
{
    auto* strip = getStrip();
    return strip != nullptr ? strip->presetName : juce::String();
}

PresetNumberText::Source PresetDisplayComponent::numberSource (AssetDB* database) const
{
    PresetNumberText::Source source;
    source.displayOffset = gQOR_FX_DISPLAY_OFFSET;
    if (auto* presets = getPresetManager())
        source.count = presets->getNumPresets();
    // A bank file shows its bank's actual numbers when asked: typed and wheeled numbers are read the same way.
    if (database != nullptr && database->editMode == AssetDB::BANK_FILE
        && gQOR_FX_USE_ACTUAL_PRESET_NUMBERS_IN_BANK_FILES != 0)
        source.numberBase = PresetNumberText::presetsPerBank * juce::jlimit (0, 2, database->bankNumber);
    return source;
}

// The index counts from 0. Without a loaded database no numbering is passed, rather than an empty
// one.
juce::String PresetDisplayComponent::formatNumber (int index, bool letter, AssetDB* database) const
{
    PresetNumbering numbering;
    if (database != nullptr)
        numbering = { database->editMode, database->bankNumber };
    return AssetUtilities::getInstance()->formatPresetNumber (index, letter, true,
                                                              database != nullptr ? &numbering : nullptr);
}

//==============================================================================
std::vector<PresetDisplayComponent::Line> PresetDisplayComponent::getLinesToPaint()
{
    std::vector<Line> lines;
    if (! skinLoaded || collapsed)
        return lines;

    // Each text area has the size of the whole picture and is only shifted. As the text is centred
    // vertically, the offset moves its middle: in a picture 40 high, an offset of -10 puts the
    // middle at 10.
    const juce::Rectangle<int> size (backgroundImage.getWidth(), backgroundImage.getHeight());
    if (textFont != nullptr)
    {
        const int n = getStripPresetNumber();
        auto* presets = getPresetManager();
        const bool letter = presets != nullptr && presets->getSourceMode() == unitSource;
        auto* database = presets != nullptr ? presets->getCurrentlyLoadedDatabase() : nullptr;
        // The state is asked for by index, one less than the shown number. Without a preset
        // manager the slot counts as not synced and its text is drawn at half opacity.
        const bool synced = presets != nullptr && presets->getPresetState (n - 1) == syncedSlotState;

        auto text = getStripPresetName().trimStart();
        if (! usingPresetFolder)
            text = formatNumber (n - 1, letter, database) + " : " + text;
        const auto colour = juce::Colour (textColour);
        lines.push_back ({ text, synced ? colour : colour.withMultipliedAlpha (0.5f),
                           size.withPosition (textOrigin + textOffset), textFont->withHeight (fontSize) });
    }

    const auto ampLine =
        [&] (const juce::Font* font, float height, juce::uint32 colour, juce::Point<int> position, int index)
    {
        if (font == nullptr)
            return;
        // A StringArray gives an empty string for an index it does not hold, so an amp that was
        // not named yet draws nothing.
        const auto& text = ampLines[index];
        const auto c = juce::Colour (colour);
        lines.push_back ({ text, text.contains ("NOT USED") ? c.withMultipliedAlpha (0.5f) : c,
                           size.withPosition (textOrigin + position), font->withHeight (height) });
    };
    ampLine (ampFont1.get(), ampFontSize1, ampColour1, ampPosition1, 0);
    ampLine (ampFont2.get(), ampFontSize2, ampColour2, ampPosition2, 1);
    return lines;
}

void PresetDisplayComponent::paint (juce::Graphics& g)
{
    if (! skinLoaded)
        initSkin();

    // Only a paint of the whole display counts as what it shows.
    const auto clip = g.getClipBounds();
    if (collapsed)
    {
        g.drawImageAt (collapsedBackground, collapsedOrigin.x, collapsedOrigin.y);
        shownValid =
            clip.contains (getLocalBounds().getIntersection (collapsedBackground.getBounds() + collapsedOrigin));
        shownCollapsed = true;
        // shownLines keeps its earlier content here. That does not mislead updateDisplay(), which
        // checks shownCollapsed before it compares lines.
        return;
    }

    g.drawImageAt (backgroundImage, textOrigin.x, textOrigin.y);

    auto lines = getLinesToPaint();
    for (const auto& line : lines)
    {
        g.setFont (line.font);
        g.setColour (line.colour);
        // A least scale of 1.0 forbids squeezing: text too long for its single line is cut short
        // with an ellipsis.
        g.drawFittedText (line.text, line.area, juce::Justification::centredLeft, 1, 1.0f);
    }
    // Only the part of the picture that lies within the component has to be in the clip. After a
    // smaller paint the next updateDisplay() repaints even if the lines are equal.
    shownValid = clip.contains (getLocalBounds().getIntersection (backgroundImage.getBounds() + textOrigin));
    shownCollapsed = false;
    shownLines = std::move (lines);
}

//==============================================================================
juce::TextEditor* PresetDisplayComponent::getNameEditor() const noexcept
{
    return nameEditor != nullptr ? &nameEditor->editor : nullptr;
}

juce::TextEditor* PresetDisplayComponent::getNumberEditor() const noexcept
{
    return numberEditor != nullptr ? &numberEditor->editor : nullptr;
}

bool PresetDisplayComponent::isNameEditorShowing() const
{
    return nameEditor != nullptr && nameEditor->isVisible();
}

bool PresetDisplayComponent::isNumberEditorShowing() const
{
    return numberEditor != nullptr && numberEditor->isVisible();
}

void PresetDisplayComponent::watchMainEditor()
{
    if (watchedEditor != nullptr)
        return;
    if (auto* editor = findParentComponentOfClass<QorFxComponent>())
    {
        // Registered on the first opening of an editor, when this display has its parents, and for
        // nested children too. watchedEditor keeps it from being added twice and becomes null by
        // itself if the main editor is deleted.
        editor->addMouseListener (&pressWatcher, true);
        watchedEditor = editor;
    }
}

// Hiding is also what applies the name, so each way of ending an edit except escape goes through
// here. Showing while already open changes nothing and keeps what was typed.
void PresetDisplayComponent::showPresetNameEdit (bool show)
{
    if (nameZone == nullptr)
        return;

    if (! show)
    {
        if (nameEditor == nullptr || ! nameEditor->isVisible())
            return;
        // Read before the close. A focus loss that follows the hiding comes back here, finds the
        // editor invisible and returns, so the name is written once.
        const auto typed = nameEditor->editor.getText();
        closeEditor (*nameEditor);
        if (typed == nameBeforeEdit)
            return;
        if (auto* presets = getPresetManager())
        {
            presets->setPresetName (typed);
            if (auto* panel = getPanel())
                panel->updateParametersFromPreset();
        }
        return;
    }

    if (nameEditor != nullptr && nameEditor->isVisible())
        return;
    // A flag left from an earlier escape would make this edit ignore its first focus loss.
    escapePressed = false;
    // Trailing spaces are taken off before the text is kept for comparison, so opening and closing
    // a name padded with spaces does not count as a change.
    nameBeforeEdit = getStripPresetName().trimEnd();
    openEditor (ensureEditor (nameEditor, maxNameLength, printableAscii(), *nameZone), nameBeforeEdit);
}

// Unlike the name, a number is dropped on hiding; only applyTypedNumber() recalls a preset. There
// is no number to edit in folder mode, so the request to show is ignored there.
void PresetDisplayComponent::showPresetNumberEdit (bool show)
{
    if (numberZone == nullptr)
        return;
    if (! show)
    {
        if (numberEditor != nullptr && numberEditor->isVisible())
            closeEditor (*numberEditor);
        return;
    }
    if ((numberEditor != nullptr && numberEditor->isVisible()) || usingPresetFolder)
        return;

    escapePressed = false;
    auto* presets = getPresetManager();
    auto* database = presets != nullptr ? presets->getCurrentlyLoadedDatabase() : nullptr;
    // Kept exactly as the editor will show it, so that return on an untouched number closes the
    // edit without recalling anything.
    numberBeforeEdit = formatNumber (getStripPresetNumber() - 1, false, database);
    openEditor (ensureEditor (numberEditor, maxNumberLength, numberCharacters, *numberZone), numberBeforeEdit);
}

void PresetDisplayComponent::openEditor (MagnifiableTextEditor& wrapper, const juce::String& text)
{
    // Comes first, because the editor can take the keyboard focus only when it and its parents are
    // showing, which is tested at the end.
    wrapper.setVisible (true);
    watchMainEditor();
    auto& editor = wrapper.editor;
    // Set without notifying listeners. With everything selected afterwards, the first key typed
    // replaces the old text.
    editor.setText (text, false);
    editor.setSelectAllWhenFocused (true);
    editor.setReadOnly (false);
    editor.selectAll();
    editor.setFont (juce::Font (editorFontHeight, juce::Font::plain));
    if (editor.isShowing())
        editor.grabKeyboardFocus();
}

// Needs an existing number editor, which the return key handler checks first. An unchanged text
// just closes the edit; without a preset manager the editor stays open.
void PresetDisplayComponent::applyTypedNumber()
{
    const auto typed = numberEditor->editor.getText();
    if (typed == numberBeforeEdit)
    {
        showPresetNumberEdit (false);
        return;
    }

    auto* presets = getPresetManager();
    if (presets == nullptr)
        return;
    const auto index = PresetNumberText::sourceIndex (typed, numberSource (presets->getCurrentlyLoadedDatabase()));
    if (! index.has_value())
    {
        // The source has no such preset: nothing is recalled and the text stays for the user to correct.
        numberEditor->editor.selectAll();
        return;
    }

    showPresetNumberEdit (false);
    // The index counts from 0 and recallPreset() from 1, so index 4 recalls preset 5.
    presets->recallPreset (*index + 1, PresetManager::currentSource, -1);
}

void PresetDisplayComponent::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    if (nameEditor != nullptr && &editor == &nameEditor->editor)
        showPresetNameEdit (false);
    else if (numberEditor != nullptr && &editor == &numberEditor->editor && isNumberEditorShowing())
        applyTypedNumber();
}

void PresetDisplayComponent::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    // Set first: hiding the editor takes its focus away, and that loss must not apply the text. Hidden without going
    // through showPresetNameEdit (false), which would apply the name.
    escapePressed = true;
    if (nameEditor != nullptr && &editor == &nameEditor->editor)
        closeEditor (*nameEditor);
    else if (numberEditor != nullptr && &editor == &numberEditor->editor)
        closeEditor (*numberEditor);
}

void PresetDisplayComponent::textEditorFocusLost (juce::TextEditor& editor)
{
    // The flag uses up a single focus loss, the one the escape itself caused. Later losses apply
    // the name or drop the number as usual.
    if (escapePressed)
    {
        escapePressed = false;
        return;
    }
    if (nameEditor != nullptr && &editor == &nameEditor->editor)
        showPresetNameEdit (false);
    else if (numberEditor != nullptr && &editor == &numberEditor->editor)
        showPresetNumberEdit (false);
}

// A press inside an open editor or on its own zone leaves it open; a press elsewhere ends it,
// applying the name but discarding the number.
void PresetDisplayComponent::closeEditorsForPress (const juce::MouseEvent& e)
{
    const auto* pressed = e.eventComponent;
    if (isNameEditorShowing() && ! isInside (pressed, nameEditor.get()) && ! isInside (pressed, nameZone.get()))
        showPresetNameEdit (false);
    if (isNumberEditorShowing() && ! isInside (pressed, numberEditor.get()) && ! isInside (pressed, numberZone.get()))
        showPresetNumberEdit (false);
}

void PresetDisplayComponent::buttonClicked (juce::Button* button)
{
    if (button == presetMenuButton.get())
        showPresetSelectMenu();
    else if (button == nameZone.get())
        showPresetNameEdit (true);
    else if (button == numberZone.get())
        showPresetNumberEdit (true);
}

//==============================================================================
void PresetDisplayComponent::showPresetSelectMenu()
{
    auto* presets = getPresetManager();
    if (presets == nullptr)
        return;

    AssetDB::Ptr database (presets->getCurrentlyLoadedDatabase()); // kept for the time of the menu
    const PresetSelectMenu::Colours colours { getLookAndFeel().findColour (juce::PopupMenu::textColourId),
                                              getLookAndFeel().findColour (juce::PopupMenu::backgroundColourId) };
    // Lets the menu builder fetch presets of the unit by index without knowing the asset manager;
    // null when there is none.
    const auto unitPreset = [] (int index) -> QMDBObject*
    {
        auto* assets = AssetManager::getInstance();
        return assets != nullptr ? assets->getQorFxPreset (index) : nullptr;
    };

    nyo::PopupMenu menu;
    if (! PresetSelectMenu::build (menu, presets->getSourceMode(), database.get(), colours, unitPreset))
        return;

    // The call below returns only once the menu is closed, and the display may be deleted while it
    // is open. No member may be touched after it before this pointer has been checked.
    juce::Component::SafePointer<PresetDisplayComponent> self (this);
    const int chosen = DialogService::get().showPopupMenu (
        menu, juce::PopupMenu::Options().withTargetComponent (presetMenuButton.get()));
    if (self == nullptr)
        return;

    const auto choice = PresetSelectMenu::interpret (chosen);
    auto* strip = getStrip();
    // A recall works without a strip, a sync needs one. A result that is neither, such as a
    // dismissed menu, does nothing.
    if (choice.kind == PresetSelectMenu::Choice::recall)
    {
        if (strip != nullptr)
        {
            // Set ahead of the recall; this is the number getLinesToPaint() draws, counted from 1
            // like the one recallPreset() takes.
            strip->presetNumber = choice.value;
            strip->setTunerCollapsed (true);
        }
        presets->recallPreset (choice.value, PresetManager::currentSource, -1);
    }
    else if (choice.kind == PresetSelectMenu::Choice::sync && strip != nullptr)
    {
        strip->showSyncDialog (choice.value);
    }
}

//==============================================================================
void PresetDisplayComponent::mouseDown (const juce::MouseEvent& e)
{
    // Allows one new drag for each press.
    dragStarted = false;
    closeEditorsForPress (e);
}

void PresetDisplayComponent::mouseDrag (const juce::MouseEvent& e)
{
    // Drag events keep coming while the mouse moves, so dragStarted limits them to one start.
    // While an editor is open a drag belongs to its text selection and must not carry the preset
    // away.
    if (e.mouseWasDraggedSinceMouseDown() && ! dragStarted && e.eventComponent != this && isParentOf (e.eventComponent)
        && ! isNameEditorShowing() && ! isNumberEditorShowing())
    {
        // The display runs its own drag so that a drag out of the window asks the rule of
        // shouldDropFilesWhenDraggedExternally; targets inside the editor are found as with any container.
        dragStarted = true;
        startDragging ({}, this, {}, true);
    }
    juce::Component::mouseDrag (e);
}

void PresetDisplayComponent::mouseUp (const juce::MouseEvent& e)
{
    juce::Component::mouseUp (e);
}

void PresetDisplayComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Heard as a listener of a child: that child passes the turn on to this display itself.
    if (e.eventComponent != this)
        return;

    auto* presets = getPresetManager();
    // A purely sideways turn has a deltaY of 0 and steps nothing.
    if (presets != nullptr && presets->getSourceMode() != noSource && wheel.deltaY != 0.0f)
    {
        // During a number edit the wheel only rewrites the typed text; the preset is recalled when
        // return is pressed.
        if (isNumberEditorShowing())
        {
            auto* database = presets->getCurrentlyLoadedDatabase();
            const auto index = PresetNumberText::wheelIndex (numberEditor->editor.getText(), wheel.deltaY > 0.0f,
                                                             numberSource (database));
            numberEditor->editor.setText (formatNumber (index, false, database), false);
        }
        else if (auto* strip = getStrip())
        {
            // The position is relative to this display, as events from children were turned away
            // above. Everything left of the zone's right edge counts as the number, the menu
            // button included. Option 1 steps anywhere, option 2 only there, and other values do
            // not step.
            const bool overNumber = numberZone != nullptr && e.position.x < (float) numberZone->getRight();
            if (gQOR_FX_PSM_MOUSEWHEEL_OPTION == 1 || (gQOR_FX_PSM_MOUSEWHEEL_OPTION == 2 && overNumber))
                strip->mouseWheelMove (e, wheel); // the strip steps only for turns over the display itself
        }
    }
    juce::Component::mouseWheelMove (e, wheel);
}

//==============================================================================
juce::String PresetDisplayComponent::describeFiles (const juce::StringArray& files)
{
    // Two paths /a and /b give "files /a,/b", the description handed to the panel in every file
    // drag call.
    return "files " + files.joinIntoString (",");
}

// Makes files from outside look like a drag from the asset browser: the host is given the database
// of their folder, with the dragged files selected in it. Only the first file's folder is used, so
// files from other folders stay unselected. False means there are no files, no asset manager or no
// host; true can still leave the host without a database.
bool PresetDisplayComponent::prepareFileDrag (const juce::StringArray& files)
{
    if (files.isEmpty())
        return false;

    auto* assets = AssetManager::getInstance();
    auto* host = DBHostComponent::getInstance();
    if (assets == nullptr || host == nullptr)
        return false;

    auto database = assets->getDatabaseForPath (juce::File (files[0]).getParentDirectory().getFullPathName());
    // A folder met for the first time is still being read: wait for it, bounded, so the drop sees its files.
    if (database != nullptr && ! database->isLoaded)
        if (auto* scanner = database->getScanner(); scanner != nullptr && scanner->waitForScan (AssetDB::maxScanWaitMs))
            database->loadDBFromDirectory (scanner);

    host->setDatabase (database.get());
    if (database != nullptr)
        for (int i = 0; i < database->getNumItems(); ++i)
            if (auto* info = database->getAssetInfo (i, AssetTypes::ANY))
                database->setSelected (i, files.contains (info->path));
    return true;
}

// A file drag brings only coordinates, while the panel's drag methods want a mouse event. This
// makes one at that place, relative to this display, reading the modifier keys afresh since no
// real mouse event delivered them.
juce::MouseEvent PresetDisplayComponent::fileDragEvent (int x, int y)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> position ((float) x, (float) y);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys::getCurrentModifiersRealtime(), juce::MouseInputSource::defaultPressure,
                             0.0f, 0.0f, 0.0f, 0.0f, this, this, now, position, now, 1, false);
}

bool PresetDisplayComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    auto* panel = getPanel();
    if (panel == nullptr)
        return false;
    if (! prepareFileDrag (files))
        return panel->isInterestedInDragSource (describeFiles (files), nullptr);
    return panel->isInterestedInDragSource (describeFiles (files), DBHostComponent::getInstance());
}

void PresetDisplayComponent::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    if (auto* panel = getPanel())
    {
        const bool prepared = prepareFileDrag (files);
        panel->itemDragEnter (describeFiles (files), prepared ? DBHostComponent::getInstance() : nullptr, x, y);
    }
}

void PresetDisplayComponent::fileDragMove (const juce::StringArray& files, int x, int y)
{
    // Relies on the database fileDragEnter() set up; preparing it at every move would repeat the
    // folder lookup and the selection.
    if (auto* panel = getPanel())
        panel->itemDragMove (describeFiles (files), DBHostComponent::getInstance(), x, y, fileDragEvent (x, y));
}

void PresetDisplayComponent::fileDragExit (const juce::StringArray& files)
{
    auto* host = DBHostComponent::getInstance();
    if (host != nullptr)
        host->setDatabase (nullptr);
    if (auto* panel = getPanel())
        panel->itemDragExit (describeFiles (files), host);
}

void PresetDisplayComponent::filesDropped (const juce::StringArray& files, int x, int y)
{
    auto* panel = getPanel();
    if (panel == nullptr)
        return;
    prepareFileDrag (files);
    auto* host = DBHostComponent::getInstance();
    auto* database = host != nullptr ? host->getDataBase() : nullptr;
    // The host counts as the source only if its folder holds any items; otherwise the panel gets
    // null and has just the description to go by.
    juce::Component* source = database != nullptr && database->getNumItems() > 0 ? host : nullptr;
    panel->itemDropped (describeFiles (files), source, x, y, fileDragEvent (x, y));
}

bool PresetDisplayComponent::shouldDropFilesWhenDraggedExternally (const juce::String&, juce::Component*,
                                                                   juce::StringArray& files, bool& canMoveFiles)
{
    const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();
    // Dragging files out needs Alt together with Shift or Command; without them the drag stays
    // inside the program.
    if (! mods.isAltDown() || ! (mods.isShiftDown() || mods.isCommandDown()))
        return false;

    auto* strip = getStrip();
    auto* presets = getPresetManager();
    if (strip == nullptr || presets == nullptr)
        return false;
    const int mode = presets->getSourceMode();
    // Only the unit and folder sources get past this point.
    if (mode == bankFileSource || mode == noSource)
        return false;

    auto* database = strip->getDataBase();
    if (database == nullptr)
        return false;
    for (const int index : *database->getCurrentlySelectedIndexes())
        if (auto* info = database->getAssetInfo (index, AssetTypes::ANY))
            files.add (info->path);
    // Files may be moved only when they come from a preset folder; from the other source they can
    // only be copied. With no path collected the external drag is refused.
    canMoveFiles = mode == folderSource;
    return ! files.isEmpty();
}
