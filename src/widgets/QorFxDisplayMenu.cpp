/*
 * Shows a list of values as a captioned field with up and down buttons, an invisible button that
 * opens the list as a pop-up menu, and an indicator image for a modifier or the library. Setters,
 * buttons, wheel and menu all end in a selected index and a display text that paint draws, and
 * user actions are reported by a change message. The values and their enabled flags are parallel
 * arrays that must grow and shrink together. Effect and parameter ids have to be set before values
 * are added, since they decide whether cabinet names replace the texts, and the range has to be
 * set after the values, since its maximum comes from their number. In note-name mode the value and
 * the name shown for it are two separate indices.
 */
#include "QorFxDisplayMenu.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "core/EngineConstants.h"
#include "core/ProfileManager.h"
#include "core/QorFxComponent.h"
#include "core/SettingsKeys.h"
#include "core/StandaloneFilterWindow.h"
#include "framework/DialogService.h"
#include "framework/PopupMenu.h"
#include "presets/PresetManager.h"
#include "skins/SkinManager.h"
#include "widgets/QorFxLabel.h"
#include "widgets/WidgetDimEffect.h"
#include "widgets/WidgetValueMappings.h"

#include <cmath>
#include <utility>

namespace
{
// The managers exist from the editor's start-up on; a menu made without them (or after them) keeps its own texts.
AssetDB::Ptr cabinetDatabase()
{
    auto* assets = AssetManager::getInstanceWithoutCreating();
    return assets != nullptr ? assets->getQorFxCabDB() : nullptr;
}

// An empty result means that there is no name, and callers then keep the text they already have.
juce::String profileCabinetName (int index, bool fallBack)
{
    auto* profiles = ProfileManager::getInstanceWithoutCreating();
    return profiles != nullptr ? profiles->getCabName (index, fallBack) : juce::String();
}

juce::Image cabinetIcon (int effectId, bool edited, bool unknown)
{
    auto* helper = QMXMLParserHelper::getInstanceWithoutCreating();
    return helper != nullptr ? helper->getIconForFileType (AssetTypes::CAB, effectId, edited, unknown, false)
                             : juce::Image();
}

constexpr int effectsLibraryPlace = 5; // the workspace's effects folder
constexpr int anyAssetType = AssetTypes::ANY;
constexpr int firstGenerationFactoryCabinets = 39;

juce::Image skinImage (const juce::String& name)
{
    return SkinManager::getImageFromHashcodeAndTest (name.hashCode64());
}

// A missing image counts as 0 by 0, so the layout can still be computed without it.
juce::Point<int> sizeOf (const juce::Image& image)
{
    return image.isValid() ? juce::Point<int> { image.getWidth(), image.getHeight() } : juce::Point<int>();
}

void setButtonImages (juce::ImageButton& button, const juce::String& normal, const juce::String& over,
                      const juce::String& down)
{
    // The first flag resizes the button to its normal image, and the layout later reads the button
    // sizes from there. The final 0.0f is the alpha threshold: transparent parts of the image take
    // clicks as well.
    button.setImages (true, false, false, skinImage (normal), 1.0f, juce::Colours::transparentBlack, skinImage (over),
                      1.0f, juce::Colours::transparentBlack, skinImage (down), 1.0f, juce::Colours::transparentBlack,
                      0.0f);
}

/** x mod 12 with the sign of x, as the note-name rotation uses it. */
int noteMod (int x) noexcept
{
    // The remainder keeps the sign: 14 gives 2, but -1 stays -1 and is not turned into 11.
    return x % 12;
}
} // namespace

// Works out all positions from the skin's offsets without touching a component. Label and field
// are moved first, because the buttons and the indicator are placed from the field's final
// position.
QorFxDisplayMenu::Layout QorFxDisplayMenu::Layout::compute (juce::Rectangle<int> labelBounds, juce::Point<int> field,
                                                            juce::Point<int> fieldSize, juce::Point<int> upOffset,
                                                            juce::Point<int> upSize, juce::Point<int> downOffset,
                                                            juce::Point<int> downSize, juce::Point<int> indicatorOffset)
{
    Layout l;
    l.label = labelBounds;
    l.field = field;

    if (l.field.x < 0 || l.label.getX() < 0)
    {
        // The smaller of the two x values is the shift, so the leftmost part lands on 0 and the
        // distance between them stays: field 0 and label -10 become field 10 and label 0.
        const int shift = juce::jmin (l.field.x, l.label.getX());
        l.field.x -= shift;
        l.label.setX (l.label.getX() - shift);
    }

    if (l.field.y < 0 || l.label.getY() < 0 || upOffset.y < 0)
    {
        if (upOffset.y < l.field.y)
        {
            l.field.y -= upOffset.y;
            l.label.setY (l.label.getY() + l.field.y);
        }
        else
        {
            // Moves both by the smaller y: label -14 and field 0 become label 0 and field 14.
            const int shift = l.label.getY() <= l.field.y ? l.label.getY() : l.field.y;
            l.field.y -= shift;
            l.label.setY (l.label.getY() - shift);
        }
    }

    // Button and indicator offsets count from the field's right edge horizontally and from its top
    // edge vertically.
    const int right = l.field.x + fieldSize.x;
    l.upButton = { right + upOffset.x, l.field.y + upOffset.y };
    l.downButton = { right + downOffset.x, l.field.y + downOffset.y };
    l.indicator = { right + indicatorOffset.x, l.field.y + indicatorOffset.y };
    l.width = juce::jmax (right + upOffset.x + upSize.x, l.label.getRight());
    l.height = juce::jmax (l.field.y + downOffset.y + downSize.y, l.label.getBottom());
    return l;
}

// Wraps a value outside the range to the opposite end and returns its zero-based index. With a
// start of 1 and 5 values, 6 becomes index 0 and 0 becomes index 4. A single value gives index 0
// for any input, and an empty list gives -1.
int QorFxDisplayMenu::indexForValue (int value, int rangeStart, int count) noexcept
{
    const int lo = rangeStart;
    const int hi = lo + count - 1;

    if (value > hi)
        value = hi <= lo ? hi : lo;
    else if (value < lo)
        value = hi;

    return value - lo;
}

// Scales a value from the full 16-bit range to a list index: with 12 values, 32767 gives index 6.
// An empty list returns 0 early, since the limits below would otherwise be 0 and -1.
int QorFxDisplayMenu::indexFor16BitValue (double value, int count) noexcept
{
    if (count <= 0)
        return 0;
    // The full scale 65534 would land one past the last value and wrap to the first; it means the last.
    const auto index = WidgetValueMappings::truncToInt ((double) count * value / 65534.0);
    return juce::jlimit (0, count - 1, index);
}

QorFxDisplayMenu::QorFxDisplayMenu (
    const juce::String& name, const juce::String& caption, const juce::String& labelTypeface, juce::uint32 labelColour,
    float labelFontHeight, int labelJustification, juce::Rectangle<int> labelBounds, const juce::String& fieldImageName,
    int fieldX, int fieldY, const juce::String& fieldTypeface, juce::uint32 fieldColour, float fieldFontHeight,
    juce::Rectangle<int> fieldTextRect, int fieldTextJustification, const juce::String& upImage,
    const juce::String& upOverImage, const juce::String& upDownImage, int upOffsetX, int upOffsetY,
    const juce::String& downImage, const juce::String& downOverImage, const juce::String& downDownImage,
    int downOffsetX, int downOffsetY, const juce::String& indicatorOnName, const juce::String& indicatorOffName,
    int indicatorOffsetX, int indicatorOffsetY, bool library)
  : QorFxBoundWidget (name),
    labelText (caption),
    isLibrary (library),
    opacityEffect (std::make_unique<WidgetDimEffect> (disabledOpacity)),
    fieldImage (skinImage (fieldImageName)),
    fontHeight (fieldFontHeight),
    typefaceName (fieldTypeface),
    fontColour (fieldColour),
    textJustification (fieldTextJustification),
    textRect (fieldTextRect)
{
    // Without a name both indicator images stay invalid, and mouseDown then finds no indicator to
    // click.
    if (indicatorOnName.isNotEmpty())
    {
        indicatorOnImage = skinImage (indicatorOnName);
        indicatorOffImage = skinImage (indicatorOffName);
    }

    // The images must be set before the layout is computed, because they give the buttons their
    // size.
    setButtonImages (upButton, upImage, upOverImage, upDownImage);
    setButtonImages (downButton, downImage, downOverImage, downDownImage);

    layout =
        Layout::compute (labelBounds, { fieldX, fieldY }, sizeOf (fieldImage), { upOffsetX, upOffsetY },
                         { upButton.getWidth(), upButton.getHeight() }, { downOffsetX, downOffsetY },
                         { downButton.getWidth(), downButton.getHeight() }, { indicatorOffsetX, indicatorOffsetY });

    auto* label = new QorFxLabel (caption, labelTypeface, labelFontHeight, labelColour,
                                  juce::Justification (labelJustification), false);
    addAndMakeVisible (label); // owned through the children, deleted with them
    label->setBounds (layout.label);

    upButton.setTopLeftPosition (layout.upButton);
    downButton.setTopLeftPosition (layout.downButton);
    addAndMakeVisible (upButton);
    addAndMakeVisible (downButton);

    // An invisible button over the field: it takes the clicks that open the pop-up menu.
    juce::DrawablePath nothing;
    juce::Path empty;
    empty.addRectangle (0.0f, 0.0f, -30.0f, 30.0f);
    nothing.setPath (empty);
    nothing.setFill (juce::Colours::transparentBlack);
    dropdownButton.setImages (&nothing, &nothing, &nothing);
    dropdownButton.setBounds (layout.field.x, layout.field.y, fieldImage.getWidth(), fieldImage.getHeight());
    addAndMakeVisible (dropdownButton);

    upButton.addListener (this);
    downButton.addListener (this);
    dropdownButton.addListener (this);
    // Presses, moves and double clicks on the field's button now reach this component's own mouse
    // methods as well. Those tell the source apart by eventComponent.
    dropdownButton.addMouseListener (this, false);

    setSize (layout.width, layout.height);
}

QorFxDisplayMenu::~QorFxDisplayMenu()
{
    // The three buttons are members, so they have to leave the child list before
    // deleteAllChildren, which would otherwise delete objects that were not allocated on their
    // own. The effect is detached because the component holds just a pointer to it, and
    // opacityEffect is destroyed before the base class.
    dropdownButton.removeMouseListener (this);
    setComponentEffect (nullptr);
    for (auto* member :
         { (juce::Component*) &upButton, (juce::Component*) &downButton, (juce::Component*) &dropdownButton })
        removeChildComponent (member);
    deleteAllChildren(); // the caption
}

bool QorFxDisplayMenu::isCabinetMenu() const noexcept
{
    return ! isLibrary && (effectID == 108 || effectID == 109) && (parameterID == 0 || parameterID == 2);
}

int QorFxDisplayMenu::factoryCabinetCount() noexcept
{
    return isSecondGeneration() ? gQOR_FX_TAVO_NUM_CABS_FACTORY : firstGenerationFactoryCabinets;
}

// The cabinet database counts from the first user cabinet, so the factory cabinets are subtracted:
// with 39 of them, list index 41 is database entry 2. On the second generation a name from the
// profile replaces the file name in brackets. The result is empty when neither source has a name.
juce::String QorFxDisplayMenu::userCabinetName (int index) const
{
    juce::String text;

    if (auto cabinets = cabinetDatabase())
        if (auto* info = cabinets->getAssetInfo (index - factoryCabinetCount(), anyAssetType))
            text = "(" + info->fileName + ")";

    if (isSecondGeneration())
        if (auto name = profileCabinetName (index, false); name.isNotEmpty())
            text = name;

    return text;
}

// In a cabinet menu the position the value is about to take decides which cabinet it names, so
// values must be added in unit order and without gaps.
void QorFxDisplayMenu::addValue (juce::String text)
{
    if (isCabinetMenu())
    {
        const int n = values.size();

        // Names from the profile or the cabinet cache; without one the passed text stays rather than a blank item.
        const auto name = n < factoryCabinetCount() ? profileCabinetName (n, true) : userCabinetName (n);
        if (name.isNotEmpty())
            text = name;
    }

    values.add (text);
    itemEnabled.add (1);
}

void QorFxDisplayMenu::clearValues()
{
    values.clear();
    itemEnabled.clear();
}

// The maximum and the interval passed in are ignored. The top follows from the number of values
// already added: a minimum of 3 with 5 values gives 7, always in steps of 1.
void QorFxDisplayMenu::setRange (double min, double, double)
{
    rangeStart = WidgetValueMappings::truncToInt (min);
    realMinimumValue = min;
    minimumValue = (float) min;
    realMaximumValue = min + values.size() - 1;
    maximumValue = (float) realMaximumValue;
    interval = 1.0;
}

// Selects by zero-based index and wraps at both ends, so stepping past the last value comes back
// to the first. It sends no change message; callers do that themselves. On an empty list the text
// becomes empty, as a StringArray returns an empty string for an index outside it.
void QorFxDisplayMenu::setSelectedId (int index)
{
    if (index < 0)
        index = values.size() - 1;
    else if (index > values.size() - 1)
        index = 0;

    selectedIndex = index;
    const auto text = values[index];

    if (text != displayText)
    {
        displayText = text;
        repaint();
    }
}

// In note-name mode this is the index of the name on display, which can differ from the index of
// the value.
int QorFxDisplayMenu::getSelectedId() const noexcept
{
    return noteNameMode ? noteIndex : selectedIndex;
}

// A text that is not in the list leaves the selection alone.
void QorFxDisplayMenu::setSelectedIdByValue (const juce::String& text)
{
    const int index = values.indexOf (text);
    if (index >= 0)
        setSelectedId (index);
}

// Shows one entry's name while another entry is the value, and switches note-name mode on, which
// changes how setValue, chooseItem and the pop-up menu work from then on. Called from setValue
// with an offset of 3 and a value of 10 it shows entry 1, since 13 mod 12 is 1.
void QorFxDisplayMenu::setFakeValue (int value, int index, int offset)
{
    noteOffset = offset;
    noteIndex = index;
    noteNameMode = true;
    const int last = values.size() - 1;

    // A value below the list goes to the last entry, while one above it is folded by octaves of
    // 12. The note index gets the same treatment.
    if (value < 0)
        value = last;
    else if (value > last)
        value = noteMod (value);

    if (noteIndex < 0)
        noteIndex = last;
    else if (noteIndex > last)
        noteIndex = noteMod (noteIndex);

    currentValue = value;
    selectedIndex = value;
    displayText = values[noteIndex];
    repaint();
}

// Enables just the names that lie in the playable range. It uses the offset stored by
// setFakeValue, so that call has to come first.
void QorFxDisplayMenu::setFakeRange (int low, int high)
{
    noteRangeStart = low + noteOffset;
    noteRangeEnd = high + noteOffset;

    for (int i = 0; i < itemEnabled.size(); ++i)
    {
        bool enabled = noteRangeStart <= i && i <= noteRangeEnd;
        // A range reaching past the twelfth name continues at the start of the list. With an
        // offset of 3 and limits 0 and 10 the range is 3 to 13: entries 3 to 11 are enabled, and
        // also 0 and 1, which leaves entry 2 disabled.
        if (noteRangeEnd >= 12 && i <= noteMod (noteRangeEnd))
            enabled = true;
        itemEnabled.set (i, enabled ? 1 : 0);
    }
}

void QorFxDisplayMenu::setFontColor (int argb)
{
    fontColour = (juce::uint32) argb;
    repaint();
}

void QorFxDisplayMenu::setModifier (int newModifier)
{
    modifier = newModifier;
    // Modifier 0 means none on the second generation but is a real modifier on the first, where
    // only negative numbers mean none.
    hasModifier = isSecondGeneration() ? newModifier > 0 : newModifier >= 0;
    repaint();
}

void QorFxDisplayMenu::setValue (double value, bool notify)
{
    if (std::isnan (value))
        return; // nothing to select; the menu keeps its value

    const int r = WidgetValueMappings::truncToInt (WidgetValueMappings::roundHalfEven (value));

    // Compares with the old value, so it must run before currentValue is overwritten. Setting the
    // same value again leaves the preset's change mark as it is.
    if (isLibrary && r != currentValue)
        if (auto* presets = PresetManager::getInstanceWithoutCreating())
            presets->ClearEffectChanged (effectID);

    currentValue = r;

    // currentValue keeps the rounded number even when it lies outside the range; the wrapping
    // applies to the selected index.
    if (noteNameMode)
        setFakeValue (r, noteMod (r + noteOffset), noteOffset);
    else
        setSelectedId (indexForValue (r, rangeStart, values.size()));

    if (notify)
        sendChangeMessage();
}

void QorFxDisplayMenu::set16BitNormalValue (double value, bool notify)
{
    if (std::isnan (value))
        return;

    const int index = indexFor16BitValue (value, values.size());
    // The index is turned back into a value of the menu's range, so currentValue means the same as
    // after setValue.
    currentValue = index + rangeStart;
    setSelectedId (index);

    if (notify)
        sendChangeMessage();
}

// Reading the flag also clears it, so a double click is reported once. A listener asks for it when
// the change message arrives.
bool QorFxDisplayMenu::wasDoubleClicked()
{
    const bool was = doubleClicked;
    doubleClicked = false;
    return was;
}

void QorFxDisplayMenu::setDisabled (bool shouldBeDisabled)
{
    // The component stays enabled as far as JUCE is concerned and still receives mouse events, so
    // each handler has to test this flag itself.
    disabled = shouldBeDisabled;
    setComponentEffect (disabled ? opacityEffect.get() : nullptr);
}

AssetDB* QorFxDisplayMenu::getLibraryDB()
{
    // The flag is separate from the pointer so that a failed lookup is remembered too: a null
    // result is returned from then on without another search.
    if (! libraryLookedUp)
    {
        libraryLookedUp = true;
        auto* helper = QMXMLParserHelper::getInstance();
        auto* assets = AssetManager::getInstance();
        if (helper != nullptr && assets != nullptr) // the registry keeps the database alive
            libraryDB = assets->getDatabaseForPath (helper->getWorkspaceFolderPath (effectsLibraryPlace)).get();
    }
    return libraryDB;
}

// Item ids are the list index plus 1, because a pop-up menu returns 0 when it is dismissed;
// chooseItem subtracts the 1 again. Factory cabinets and ordinary values go into the main menu,
// user cabinets into a submenu.
juce::PopupMenu QorFxDisplayMenu::buildPopupMenu()
{
    nyo::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel()); // the editor's, which draws the coloured items
    const int selected = noteNameMode ? noteIndex : selectedIndex;
    const bool cabinets = isCabinetMenu();
    const int factory = factoryCabinetCount();
    nyo::PopupMenu userCabinets;
    AssetDB::Ptr cabinetDB;

    if (cabinets && values.size() > factory)
        cabinetDB = cabinetDatabase();

    for (int i = 0; i < values.size(); ++i)
    {
        // The enabled flags count in note-name mode alone; otherwise each item can be chosen.
        const bool enabled = itemEnabled[i] == 1 || ! noteNameMode;

        if (! cabinets || i < factory)
        {
            menu.addItem (i + 1, values[i], enabled, i == selected);
            continue;
        }

        // A user cabinet: its file name (or its profile name), with the skin's icon for edited or unknown entries.
        auto* info = cabinetDB != nullptr ? cabinetDB->getAssetInfo (i - factory, anyAssetType) : nullptr;
        juce::String text = info != nullptr ? "(" + info->fileName + ")" : values[i];

        if (isSecondGeneration())
            if (auto name = profileCabinetName (i, false); name.isNotEmpty())
                text = name;

        // The fresh name is written back to the list, so choosing the item shows the same text in
        // the field as in the menu.
        values.set (i, text);
        // An entry without database information counts as known, so it is not greyed. Half
        // transparency is kept for entries whose type is really UNKNOWN.
        const bool known = info == nullptr || info->sysexType != SysexTypes::UNKNOWN;
        const auto icon = cabinetIcon (0, info != nullptr && info->isChanged, ! known);
        auto textColour = findColour (juce::PopupMenu::textColourId);
        if (! known)
            textColour = textColour.withAlpha (0.5f);
        const auto background =
            i == selected ? juce::Colours::darkgrey : findColour (juce::PopupMenu::backgroundColourId);
        userCabinets.addColouredItem (i + 1, text, textColour, true, false, icon, &background);
    }

    if (cabinets && values.size() > factory)
    {
        // The submenu itself is ticked when the selection lies inside it, so the user can see
        // where the current cabinet is.
        menu.addSubMenu ("USER CABS", userCabinets, true, cabinetIcon (-1, false, false), selected >= factory);
    }

    return menu;
}

void QorFxDisplayMenu::chooseItem (int itemId)
{
    if (itemId <= 0)
        return; // dismissed

    const int index = itemId - 1;

    if (noteNameMode)
        setFakeValue (noteMod (index + noteOffset), index, noteOffset);
    else
        setSelectedId (index);

    // The message goes out even when the chosen item was selected already.
    sendChangeMessage();
}

void QorFxDisplayMenu::showMenu()
{
    const auto menu = buildPopupMenu();
    chooseItem (
        DialogService::get().showPopupMenu (menu, juce::PopupMenu::Options().withTargetComponent (&dropdownButton)));
}

bool QorFxDisplayMenu::showDialog()
{
    // Without a filter for this widget no dialog opens, and the caller gets false.
    if (auto* filter = findFilterFor (*this))
    {
        showModifierDialogForModel (this, filter);
        return true;
    }
    return false;
}

void QorFxDisplayMenu::paint (juce::Graphics& g)
{
    if (findParentComponentOfClass<QorFxComponent>() == nullptr)
        return;

    g.drawImageAt (fieldImage, layout.field.x, layout.field.y);

    // The font is made at the first paint and kept. If the skin lacks the typeface, JUCE's default
    // font is used at the same height.
    if (font == nullptr)
    {
        auto* typeface = SkinManager::getTypefaceAssetByFileNameAndTest (typefaceName);
        font = typeface != nullptr ? std::make_unique<juce::Font> (juce::Typeface::Ptr (typeface))
                                   : std::make_unique<juce::Font> (fontHeight);
        font->setHeight (fontHeight);
    }

    g.setFont (*font);
    g.setColour (juce::Colour (fontColour));
    // The text rectangle is relative to the field's top left corner, so it is moved by the field's
    // position. Brackets mark a disabled menu.
    g.drawText (disabled ? "(" + displayText + ")" : displayText, textRect + layout.field,
                juce::Justification (textJustification), true);

    if (modifierID > 199 || isLibrary)
    {
        g.setOpacity (1.0f); // images are drawn at the current colour's opacity, which the text set
        g.drawImageAt (hasModifier ? indicatorOnImage : indicatorOffImage, layout.indicator.x, layout.indicator.y);
    }
}

void QorFxDisplayMenu::buttonClicked (juce::Button* button)
{
    if (disabled)
        return;

    // popupClickTaken is read and cleared in one step: a click that mouseDown gave to the modifier
    // dialog suppresses the list once, and the next click opens it again.
    if (button == &downButton)
        incrementValue (1);
    else if (button == &upButton)
        decrementValue (1);
    else if (button == &dropdownButton && ! std::exchange (popupClickTaken, false))
        showMenu();
}

void QorFxDisplayMenu::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel turn over the field's button arrives twice, once through the mouse listener and once
    // passed up from the child with this component as its target. Counting just the second keeps
    // one turn to one step. A disabled menu swallows the turn, so it does not reach the parent.
    if (disabled || e.eventComponent != this || wheel.deltaY == 0.0f)
    {
        if (! disabled)
            juce::Component::mouseWheelMove (e, wheel);
        return;
    }

    // Turning the wheel down does the same as the down button.
    if (wheel.deltaY < 0.0f)
        incrementValue (1);
    else
        decrementValue (1);
}

void QorFxDisplayMenu::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (disabled || e.eventComponent != &dropdownButton)
        return;

    // The flag has to be set before the message, since wasDoubleClicked is how a listener tells a
    // double click from a change of value.
    doubleClicked = true;
    sendChangeMessage();
}

void QorFxDisplayMenu::mouseMove (const juce::MouseEvent& e)
{
    if (! disabled && isMouseOver (true) && gQOR_FX_SHOW_WIDGET_TOOLTIPS != 0)
    {
        // The bubble is made on first use as a desktop window of its own, so it can reach beyond
        // the edges of this small component.
        if (bubble == nullptr)
        {
            bubble = std::make_unique<juce::BubbleMessageComponent> (150);
            bubble->setAlwaysOnTop (true);
            bubble->addToDesktop (0);
        }
        // The current text shows for 500 ms or until a click. The last argument stops the bubble
        // from deleting itself, as the unique_ptr owns it.
        bubble->showAt (this, juce::AttributedString (displayText), 500, true, false);
    }

    juce::Component::mouseMove (e);
}

void QorFxDisplayMenu::mouseDown (const juce::MouseEvent& e)
{
    if (disabled)
        return;

    // Cleared at each press, so a mark left by a press that never became a click cannot suppress a
    // later one.
    popupClickTaken = false;

    // From 200 upwards the id stands for a parameter that takes a modifier. Such a menu ends here
    // for any button, so its indicator never opens the library menu.
    if (modifierID > 199)
    {
        // The pop-up click: the right button, or a click with Control held. It belongs to the modifier dialog, so
        // the field's button, which sees the same click, does not open the value list after it.
        if (e.mods.isPopupMenu() || e.mods.isCtrlDown())
        {
            // Only a press on the field's button is followed by a click that would open the list,
            // so only that one is marked.
            popupClickTaken = e.eventComponent == &dropdownButton;
            showDialog();
        }
        return;
    }

    const auto& indicator = indicatorOnImage;
    const auto position = e.getPosition();
    const bool onIndicator =
        indicator.isValid() && position.x > layout.indicator.x && position.x < layout.indicator.x + indicator.getWidth()
        && position.y > layout.indicator.y && position.y < layout.indicator.y + indicator.getHeight();

    // The library menu needs a bound effect and an installed callback. It gets the position in
    // screen coordinates, so it does not depend on which component was pressed.
    if (onIndicator && effectID != 0 && onLibraryMenu)
        onLibraryMenu (*this, e.getScreenPosition());
}
