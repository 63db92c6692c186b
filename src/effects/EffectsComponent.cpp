/*
 * Runs the effect editor panel: a skin-built header (title, icon, type, config, library, X/Y and
 * global widgets) and a layout manager that shows the block's pages. A selection message from the
 * grid is parsed into a request, the header is rebuilt if the effect type differs, and the layout
 * manager then loads the block. Choices in the library, X/Y and global menus write the shared
 * patch under the model lock, mark or store the preset and, for global blocks, send commands to
 * the unit. Work that must wait runs on timer 0 (select the block again), timer 1 (wait for the
 * unit's global blocks) or the paced X/Y steps. The header widgets are raw pointers that clear()
 * deletes and nulls, so it must run before each build.
 */
#include "EffectsComponent.h"

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "ModifierDialogBase.h"
#include "core/QorFxFilter.h"
#include "core/QorFxMessage.h"
#include "core/SettingsKeys.h"
#include "core/UnitModelLock.h"
#include "framework/Clock.h"
#include "framework/DialogService.h"
#include "framework/DrawableButton.h"
#include "grid/BlockComponentGrid.h"
#include "grid/FilterBlock.h"
#include "grid/GridComponent.h"
#include "grid/GridFilterGraph.h"
#include "midi/MidiManager.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "midi/QorFxMidiProtocol2Host.h"
#include "presets/PresetManager.h"
#include "skins/SkinManager.h"
#include "skins/SkinPictures.h"
#include "unitmodel2/Protocol2Clipboard.h"
#include "unitmodel2/Protocol2Records.h"
#include "unitmodel2/ProtocolProxy.h"
#include "widgets/EffectLibraryMenu.h"
#include "widgets/QorFxDisplayMenu.h"
#include "widgets/QorFxToggleButton.h"
#include "widgets/WidgetStyle.h"

#include <limits>

namespace
{
// Ids from here up are shunts, which get no X/Y sets, no library menu and no global button: 199 is
// still an ordinary block, 200 is not.
constexpr int firstShuntId = 200;
// These four blocks never show the global button. The first three are also pasted in place when a
// library entry is loaded, while the tone match block goes through its grid cell like any other
// block.
constexpr int inputBlockId = 139, outputBlockId = 140, controllersBlockId = 141, toneMatchBlockId = 170;
constexpr juce::uint32 globalCaptionColour = 0xff909090;
// The fixed size that resized() gives the type and config menus, whatever size they were built
// with.
constexpr int menuBoundsWidth = 196, menuBoundsHeight = 60;

/** The first child of parent with this tag whose "name" is exactly name; null when none. */
const juce::XmlElement* childNamed (const juce::XmlElement* parent, const juce::String& tag, const juce::String& name)
{
    // A null parent is accepted so that the result of skinSection can be passed straight in. The
    // name must match in case too, and a child without the attribute counts as having an empty
    // name.
    if (parent != nullptr)
        for (auto* child : parent->getChildWithTagNameIterator (tag))
            if (child->getStringAttribute ("name") == name)
                return child;
    return nullptr;
}

/** The skin's child element of the root, or null without a skin. */
const juce::XmlElement* skinSection (const SkinManager* skins, const char* tag)
{
    // A missing skin, a skin without a root and a root without the section all come out as null,
    // so callers need only one test.
    auto* root = skins != nullptr ? skins->getSkinXML() : nullptr;
    return root != nullptr ? root->getChildByName (tag) : nullptr;
}

// Only model number 3 counts here; every other number takes the branch without X/Y sets and global
// blocks.
bool isSecondGeneration() noexcept
{
    return gQOR_FX_MODEL_NUM == 3;
}

/** The block-library menu as the effect library's own menu (save, save as, rename, delete) sees it. */
struct LibraryMenuHost final : EffectLibraryMenu::Host
{
    // The effect id is copied, so the host keeps acting on the block it was opened for. The menu
    // is held by reference and must outlive the host.
    LibraryMenuHost (QorFxDisplayMenu& m, AssetDB* fallback, int effect)
      : menu (m),
        library (fallback),
        effectId (effect)
    {
    }

    AssetDB* getLibrary() override
    {
        // A library set on the menu itself wins over the panel's, which serves as the fallback.
        auto* own = menu.getLibraryDB();
        return own != nullptr ? own : library;
    }
    int getEffectID() const override { return effectId; }
    int getParameterID() const override { return menu.getParameterID(); }
    void setParameterID (int uid) override { menu.setParameterID (uid); }
    void setSelectedId (int id) override { menu.setSelectedId (id); }
    void libraryChanged (bool saved) override
    {
        // The flag has to be set before the change message goes out: librarySelectionChanged takes
        // it as the sign that the block was stored, and without it would load the selected entry
        // over the block.
        if (saved)
            menu.libraryUpdated = true;
        menu.sendChangeMessage();
    }

    QorFxDisplayMenu& menu;
    AssetDB* library;
    int effectId;
};

/** Shows a header menu at its widget (at the mouse without one); the chosen id, 0 when dismissed. */
int showMenuAt (const juce::PopupMenu& menu, juce::Component* widget)
{
    auto options = juce::PopupMenu::Options();
    if (widget != nullptr)
        options = options.withTargetComponent (widget);
    return DialogService::get().showPopupMenu (menu, options);
}

// Tells the blocks whose parameters are pasted in place from those that get a fresh instance in
// their grid cell.
bool isInputOutputOrControllers (int effectId) noexcept
{
    return effectId == inputBlockId || effectId == outputBlockId || effectId == controllersBlockId;
}
} // namespace

// The block whose sets were last copied to the X/Y clipboard; a negative value means the clipboard
// is empty and disables the paste items.
int paramEffectUID = -1;
// Which set of that block was meant by the copy: 0 for X, 1 for Y. The paste items hand it on as
// the source set.
int paramLastCopyIndex = -1;

//======================================================================================================================
int EffectsComponent::trailingInteger (const juce::String& text)
{
    // Walks back from the end over the digits, so only the last number counts: "a_12_106" gives
    // 106. Text that does not end in a digit gives 0, the same value as no effect.
    int start = text.length();
    while (start > 0 && juce::CharacterFunctions::isDigit (text[start - 1]))
        --start;
    if (start == text.length())
        return 0;

    const auto digits = text.substring (start);
    // A run too long for an int selects nothing rather than an effect of a wrapped-around number.
    if (digits.length() > 10)
        return 0;
    // Read as 64 bits because ten digits can exceed an int: "9999999999" passes the length test
    // and is turned into 0 by the range test below.
    auto value = digits.getLargeIntValue();
    // The sign is applied before the range test, so that "-2147483648", whose digits alone do not
    // fit an int, is still accepted.
    if (start > 0 && text[start - 1] == '-')
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return 0;
    return (int) value;
}

// Turns a broadcast text into a request by looking for known words anywhere in it. A text with
// none of them keeps the default kind, which actionListenerCallback ignores.
EffectsComponent::Request EffectsComponent::parseMessage (const juce::String& message)
{
    Request request;
    if (message.contains (QorFxMessage::kMessage_GridFilterSelected))
    {
        // The source words are tried in a fixed order and the first one found wins; with none of
        // them the request keeps its default source.
        request.kind = Request::Kind::selection;
        if (message.contains ("NEW"))
            request.source = EffectsLayoutManager::kSource_New;
        else if (message.contains ("SELECTED"))
            request.source = EffectsLayoutManager::kSource_Selected;
        else if (message.contains ("PASTED"))
            request.source = EffectsLayoutManager::kSource_Pasted;
        // The effect id is the number at the very end of the message, after the library uid if
        // there is one.
        request.effectId = trailingInteger (message);

        if (message.contains ("LIBUID="))
        {
            // The uid stands between the first "=" and the last "_": "..._LIBUID=<uid>_<effect id>".
            request.hasLibraryUid = true;
            // In "X_LIBUID=42_106" the "=" is at index 8 and the last "_" at 11, so the piece read
            // is "=42" and the uid 42, while the effect id above is 106. A uid of -1 survives
            // because the minus sign lies inside the piece. Without an underscore after the "="
            // the uid is 0.
            const int from = message.indexOfChar ('=');
            const int to = message.lastIndexOfChar ('_');
            request.libraryUid = to > from ? trailingInteger (message.substring (from, to)) : 0;
        }
    }
    else if (message.contains (QorFxMessage::kMessage_TempoChanged))
    {
        request.kind = Request::Kind::tempo;
    }
    return request;
}

// Places a caption above its menu field. With a field offset of 40 and a label size of 12.5 the
// top is 40 - 12 - 26 = 2, since the size is cut to a whole number first; a small offset gives a
// negative top.
juce::Rectangle<int> EffectsComponent::headerMenuLabelBox (int fieldBackgroundOffsetY, float labelFontSize,
                                                           juce::Rectangle<int> labelTextRect) noexcept
{
    // Tall enough for the caption's font, descenders included: the skin's text box is made for smaller labels.
    return { 2, fieldBackgroundOffsetY - (int) labelFontSize - 26, labelTextRect.getWidth(),
             juce::jmax (labelTextRect.getHeight(), (int) std::ceil (headerCaptionHeight) + 4) };
}

//======================================================================================================================
EffectsComponent::EffectsComponent (QorFxFilter* filterToUse, PresetManager* presets, ConfigManager* configs,
                                    SkinManager* skins, juce::ActionBroadcaster* grid, juce::ActionBroadcaster* control)
  : filter (filterToUse),
    presetManager (presets),
    configManager (configs),
    skinManager (skins),
    gridMessages (grid),
    controlMessages (control)
{
    // The constructor accepts null for the broadcasters and the effect library. The layout manager
    // is created before the first load and the size is set last, so that resized() finds the
    // header widgets in place.
    setName ("EffectsEditor");

    // A popup click on a page's widget opens the modifier dialog of the unit's generation.
    iQorFxWidget::setModifierDialogFactory (&ModifierDialogBase::create);

    // The X/Y clipboard starts empty with the panel.
    std::memset (PROTOCOL2::paramMemory, 0, sizeof (PROTOCOL2::paramMemory));
    // Both clipboard areas are cleared together with the two indexes below, which describe what
    // the areas hold.
    std::memset (PROTOCOL2::paramBuffer, 0, sizeof (PROTOCOL2::paramBuffer));
    // A negative id keeps the paste items of the X/Y menu disabled until something has been
    // copied.
    paramEffectUID = -1;
    paramLastCopyIndex = -1;

    // Either broadcaster may be null. Each one registered here is released again in the
    // destructor, since it would otherwise keep a pointer to a deleted panel.
    if (gridMessages != nullptr)
        gridMessages->addActionListener (this);
    if (controlMessages != nullptr)
        controlMessages->addActionListener (this);

    // The library may stay null, for instance when there is no asset manager; the library menu
    // then offers nothing but "<NONE>".
    if (auto* assets = AssetManager::getInstance())
        effectLibrary = assets->getEffectSource();
    if (effectLibrary != nullptr)
        effectLibrary->addChangeListener (this);

    // Held as a raw pointer and deleted by hand in the destructor, because it has to go before the
    // header widgets.
    layoutManager = new EffectsLayoutManager (filter, configManager, skinManager);
    addAndMakeVisible (layoutManager);
    layoutManager->setBounds (0, 0, panelWidth, panelHeight);

    // This first call builds a header but only sets the initialised flag instead of loading a
    // page; the layout manager is asked to load from the second call on.
    loadLayoutForEffectType ("Dummy", 0, EffectsLayoutManager::kSource_None);
    setSize (panelWidth, panelHeight);
}

// Tears down in order of dependence: first what could still call back, then the layout manager,
// then the header, then any child that is left.
EffectsComponent::~EffectsComponent()
{
    // The pending steps and both timers use the preset manager, the widgets and the layout
    // manager, so they stop before any of these is touched.
    xySteps.cancel();
    stopTimer (0);
    stopTimer (1);
    if (gridMessages != nullptr)
        gridMessages->removeActionListener (this);
    if (controlMessages != nullptr)
        controlMessages->removeActionListener (this);
    if (effectLibrary != nullptr)
        effectLibrary->removeChangeListener (this);
    // The layout manager listens to the header's menus: it goes first.
    removeChildComponent (layoutManager);
    delete layoutManager;
    layoutManager = nullptr;
    // Deletes the header widgets and nulls their pointers. A deleted component leaves its parent,
    // so the call below does not meet them a second time.
    clear();
    deleteAllChildren();
}

//======================================================================================================================
void EffectsComponent::actionListenerCallback (const juce::String& message)
{
    // Receives messages from both broadcasters; anything that is neither a tempo change nor a
    // selection is dropped.
    const auto request = parseMessage (message);
    if (request.kind == Request::Kind::tempo)
    {
        // A tempo change refreshes the current page only. The selected block, the header and the
        // library link stay as they are.
        layoutManager->updateGUI();
        return;
    }
    if (request.kind != Request::Kind::selection)
        return;

    layoutManager->setPollIdle (false);
    juce::String typeName;
    // A negative id is raised to 0 before the cast: as an unsigned number -1 would become
    // 4294967295.
    layoutManager->getEffectTypeByID ((unsigned) juce::jmax (0, request.effectId), typeName);
    loadLayoutForEffectType (typeName, request.effectId, request.source);

    // Linking comes after the load because it works on currentEffectId and on the library menu,
    // and the load has just set the one and perhaps rebuilt the other.
    if (request.hasLibraryUid)
        linkLibraryEntry (request.libraryUid);
}

// Records uid as the library entry of the current block. Expects the block to be loaded already.
void EffectsComponent::linkLibraryEntry (int uid)
{
    // The block came from a library entry: it now matches that entry, so it is linked and not changed.
    if (libraryMenu != nullptr)
        libraryMenu->setParameterID (uid);
    if (presetManager != nullptr)
    {
        // The changed mark is cleared and the new link stored before the preset is reported as
        // changed and before the menu is refilled, since populateEffectLibraryWidget reads the
        // link back from the preset manager.
        presetManager->ClearEffectChanged (currentEffectId);
        presetManager->setEffectLibraryUID (currentEffectId, uid);
        presetManager->presetChanged (true, -1, -1);
    }
    populateEffectLibraryWidget();
}

// Makes effectId the current block. The header depends on the type alone, so moving between two
// blocks of one type keeps the widgets and only reloads the page.
void EffectsComponent::loadLayoutForEffectType (const juce::String& typeName, int effectId,
                                                EffectsLayoutManager::PollingSources source)
{
    if (! typeName.equalsIgnoreCase (currentTypeName))
        buildHeader (typeName, effectId);

    // Stored only now: the comparison above needs the previous name. changeSkinCallback blanks the
    // name to get past that comparison.
    currentTypeName = typeName;
    currentEffectId = effectId;
    repaint();

    // False only during the constructor's call, which wants a header but no page.
    if (initialised)
    {
        layoutManager->loadLayoutForEffectID ((unsigned) juce::jmax (0, effectId), source);
        // Runs after the layout has loaded, because it looks at how many values the menus hold by
        // then.
        updateHeaderVisibility();
        if (libraryMenu != nullptr && libraryMenu->isVisible())
            populateEffectLibraryWidget();
        // Comes last, since the colour of the library menu depends on the selection that the
        // refill above has just made.
        updateGlobalAndLibraryWidgets();
    }
    initialised = true;
}

// Rebuilds the header widgets from the skin. Returns false when the skin has no matching widget
// style, which leaves the panel without header widgets.
bool EffectsComponent::buildHeader (const juce::String& typeName, int effectId)
{
    // The build functions overwrite raw pointers and the loop below takes a null pointer to mean
    // "not built yet", so the old widgets must be gone first.
    clear();
    ++headerBuilds;

    juce::String styleName;
    // The layout is read before any widget is made because the build functions take their
    // positions from the fields it fills. Without a layout for the type the style name stays empty
    // and those fields keep their former values.
    if (auto* layout = childNamed (skinSection (skinManager, "EffectLayouts"), "EffectLayout", typeName))
    {
        readEffectLayout (*layout);
        styleName = layout->getStringAttribute ("widgetStyle");
    }

    auto* style = childNamed (skinSection (skinManager, "WidgetStyles"), "WidgetStyle", styleName);
    if (style == nullptr)
        return false;

    // Each role is built by its first widget; the walk ends once all four are built.
    int built = 0;
    // Widgets with other names are skipped, and a second widget for a role already built is
    // ignored. The order in the skin does not matter.
    for (auto* widget : style->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");
        bool made = false;
        if (name == "menu" && typeMenu == nullptr)
            made = buildMenus (*widget);
        else if (name == "library" && libraryMenu == nullptr)
            made = buildLibraryMenu (*widget, effectId);
        else if (name == "global" && globalButton == nullptr)
            made = buildGlobalButton (*widget);
        else if (name == "XY" && xyButton == nullptr)
            made = buildXYButton (*widget);
        // The four roles are menu, library, global and XY. "menu" makes two components, the type
        // and the config menu, but counts once.
        if (made && ++built == 4)
            break;
    }
    return true;
}

// Copies positions, colours, pictures and title settings out of the skin into fields, so that
// paint and resized need no access to the XML.
void EffectsComponent::readEffectLayout (const juce::XmlElement& element)
{
    const WidgetStyle layout (element);
    typePositionX = layout.integer ("typePositionX");
    typePositionY = layout.integer ("typePositionY");
    subtypePositionX = layout.integer ("subtypePositionX");
    subtypePositionY = layout.integer ("subtypePositionY");
    iconPositionX = layout.integer ("iconPositionX");
    iconPositionY = layout.integer ("iconPositionY");
    xyPositionX = layout.integer ("XYPositionX");
    xyPositionY = layout.integer ("XYPositionY");
    // Set afresh with each layout, which matters because buildGlobalButton later adds the widget's
    // own offset into these two fields.
    globalPositionX = layout.integer ("GlobalPositionX");
    globalPositionY = layout.integer ("GlobalPositionY");
    libraryPositionX = layout.integer ("LibraryPositionX");
    libraryPositionY = layout.integer ("LibraryPositionY");
    iconBorderColour = layout.colour ("iconBorderColor");
    iconBorderWidth = layout.integer ("iconBorderWidth");
    typeBackgroundX = layout.integer ("typeBackgroundX");
    typeBackgroundY = layout.integer ("typeBackgroundY");
    backgroundImage = SkinPictures::imageIfPresent (layout.text ("background")); // null: a plain fill
    iconImage = SkinPictures::image (layout.text ("icon"));
    typeBackgroundImage = SkinPictures::image (layout.text ("typeBackground"));
    // Read before the font, which is created at this height, and kept because paint sets the
    // height again on its copy.
    titleSize = layout.real ("textSize");
    titleFont = makeFont (layout.text ("textFont"), titleSize);
    titleColour = layout.colour ("textColor");
    // Read as every skin rectangle is: the framework's own parser takes "10, 6" for 10 and an empty y.
    titleRect = layout.rectangle ("textRect");
    titleJustification = layout.integer ("textJustify");
    // Only the exact text "true" switches this on; a missing attribute or another spelling leaves
    // the icon at its fixed position.
    pinIconToTextBottom = layout.text ("pinIconToTextBottom") == "true";
}

// Returns a font in the skin's typeface, or the default font when that typeface is not found, so
// the caller never receives null.
std::unique_ptr<juce::Font> EffectsComponent::makeFont (const juce::String& typeface, float height) const
{
    auto* custom = SkinManager::getTypefaceAssetByFileNameAndTest (typeface);
    auto font = custom != nullptr ? std::make_unique<juce::Font> (juce::Typeface::Ptr (custom))
                                  : std::make_unique<juce::Font> (height);
    // Needed for the typeface case, whose constructor takes no height; for the default font it
    // repeats the value already given.
    font->setHeight (height);
    return font;
}

// Makes the type and the config menu from one widget description. Both pointers are expected to be
// null, as clear() leaves them.
bool EffectsComponent::buildMenus (const juce::XmlElement& element)
{
    const WidgetStyle widget (element);
    // Not used by the menus themselves, which get the font by name: paint draws the "Global
    // Blocks" caption with it and leaves the caption out while it is null.
    if (labelFont == nullptr)
        labelFont = makeFont (widget.text ("labelFont"), 15.0f);

    const auto labelBox = headerMenuLabelBox (widget.integer ("fieldBackgroundOffsetY"), widget.real ("labelFontSize"),
                                              widget.rectangle ("labelTextRect"));
    // Both menus share every setting but their name and caption, so a change made here affects the
    // two alike.
    auto makeMenu = [&] (const char* menuName, const char* caption)
    {
        return new QorFxDisplayMenu (
            menuName, caption, widget.text ("labelFont"), widget.colour ("labelFontColor"), headerCaptionHeight, 9,
            labelBox,
            widget.text ("fieldBackgroundLarge"), 0, widget.integer ("fieldBackgroundOffsetY"),
            widget.text ("fieldFont"), widget.colour ("fieldFontColor"), widget.real ("fieldFontSize"),
            widget.rectangle ("fieldTextRectLarge"), widget.integer ("fieldTextJustify"), widget.text ("upButton"),
            widget.text ("upButtonOver"), widget.text ("upButtonDown"), widget.integer ("upButtonOffsetX"),
            widget.integer ("upButtonOffsetY"), widget.text ("downButton"), widget.text ("downButtonOver"),
            widget.text ("downButtonDown"), widget.integer ("downButtonOffsetX"), widget.integer ("downButtonOffsetY"),
            {}, {}, 0, 0, false);
    };

    typeMenu = makeMenu ("EFFECTS_TYPE_DISPLAY", "Effect Type");
    addAndMakeVisible (typeMenu);
    typeMenu->setBounds (typePositionX, typePositionY, typeMenu->getWidth(), typeMenu->getHeight());

    subtypeMenu = makeMenu ("EFFECTS_SUBTYPE_DISPLAY", "Config");
    addAndMakeVisible (subtypeMenu);
    // Takes its size from the type menu, which therefore has to be built first.
    subtypeMenu->setBounds (subtypePositionX, subtypePositionY, typeMenu->getWidth(), typeMenu->getHeight());
    return true;
}

// Makes the library menu, sets its place and connects it in two ways: a change message for a
// chosen entry and a callback for the save, rename and delete menu.
bool EffectsComponent::buildLibraryMenu (const juce::XmlElement& element, int effectId)
{
    const WidgetStyle widget (element);
    const auto size = widget.text ("size");
    // The suffix selects a family of attributes: "dropdownlarge" reads "labelTextRectLarge",
    // "fieldBackgroundLarge" and "fieldTextRectLarge". An unknown or missing size uses the names
    // without a suffix.
    const juce::String suffix = size == "dropdownsmall"   ? "Small"
                                : size == "dropdownlarge" ? "Large"
                                : size == "dropdownhuge"  ? "Huge"
                                                          : "";

    libraryMenu = new QorFxDisplayMenu (
        "EFFECT_BLOCK_LIBRARY", "Blocks Library", widget.text ("labelFont"), widget.colour ("labelFontColor"),
        widget.real ("labelFontSize"), widget.integer ("labelTextJustify"), widget.rectangle ("labelTextRect" + suffix),
        widget.text ("fieldBackground" + suffix), widget.integer ("fieldBackgroundOffsetX"),
        widget.integer ("fieldBackgroundOffsetY"), widget.text ("fieldFont"), widget.colour ("fieldFontColor"),
        widget.real ("fieldFontSize"), widget.rectangle ("fieldTextRect" + suffix), widget.integer ("fieldTextJustify"),
        widget.text ("upButton"), widget.text ("upButtonOver"), widget.text ("upButtonDown"),
        widget.integer ("upButtonAddOffsetX"), widget.integer ("upButtonAddOffsetY"), widget.text ("downButton"),
        widget.text ("downButtonOver"), widget.text ("downButtonDown"), widget.integer ("downButtonAddOffsetX"),
        widget.integer ("downButtonAddOffsetY"), widget.text ("backgroundAddOn"), widget.text ("backgroundAdd"),
        widget.integer ("addButtonOffsetX"), widget.integer ("addButtonOffsetY"), true);
    addAndMakeVisible (libraryMenu);
    // Both colours are kept because updateGlobalAndLibraryWidgets switches between them as the
    // block is edited.
    libraryFontColor = widget.colour ("fieldFontColor");
    libraryFontColorModified = widget.colour ("fieldFontColorModified");
    libraryMenu->setBounds (0, 0, libraryMenu->getWidth(), libraryMenu->getHeight());
    // The place is the sum of the layout's position for this effect type and the offset of the
    // widget style: 300 and 5 give 305.
    libraryMenu->setTopLeftPosition (libraryPositionX + widget.integer ("positionX"),
                                     libraryPositionY + widget.integer ("positionY"));
    libraryMenu->setEffectID (effectId);
    libraryMenu->addChangeListener (this);
    libraryMenu->onLibraryMenu = [this] (QorFxDisplayMenu& menu, juce::Point<int>)
    {
        // The id is read when the menu opens, not when it is built, since the header stays in use
        // for other blocks of the same type. The host is a local object and is valid only until
        // show returns.
        LibraryMenuHost host (menu, effectLibrary.get(), currentEffectId);
        EffectLibraryMenu::show (host);
    };
    return true;
}

// Makes the global block button. Its caption text is not set here; updateGlobalAndLibraryWidgets
// writes the link state into it.
bool EffectsComponent::buildGlobalButton (const juce::XmlElement& element)
{
    const WidgetStyle widget (element);
    const auto off = SkinPictures::drawable (widget.text ("imageOff"));
    const auto on = SkinPictures::drawable (widget.text ("imageOn"));
    const auto downOn = SkinPictures::drawable (widget.text ("imageDownOn"));
    // The label colours go into fields because they are set again with each update, when the
    // normal colour may give way to the changed one.
    globalLabelColour = widget.colour ("labelFontColor");
    globalLabelColourOver = widget.colour ("labelFontColorOver");
    globalLabelColourDown = widget.colour ("labelFontColorDown");
    globalLabelColourChanged = widget.colour ("labelFontColorChanged");

    globalButton = new nyo::DrawableButton ("GLOBAL", nyo::DrawableButton::ImageRawWithText);
    addAndMakeVisible (globalButton);
    globalButton->setImages (off.get(), on.get(), downOn.get(), downOn.get(), off.get(), on.get(), downOn.get(),
                             nullptr);
    globalButton->setTextColours (globalLabelColour, globalLabelColourOver, globalLabelColourDown,
                                  globalLabelColourDown, globalLabelColour, globalLabelColourOver,
                                  globalLabelColourDown, 0);
    // Without the skin's typeface (nor its stand-in) the button keeps the look-and-feel's font.
    if (auto* typeface = SkinManager::getTypefaceAssetByFileNameAndTest (widget.text ("labelFont")))
        globalButton->setTextFont (juce::Typeface::Ptr (typeface),
                                   (unsigned int) juce::jmax (0.0f, widget.real ("labelFontSize")));
    globalButton->setBackgroundColours (juce::Colours::transparentBlack, juce::Colours::transparentBlack);
    // Without its picture the button is drawn plainly with its caption, at a size that holds it.
    const auto image = SkinPictures::imageIfPresent (widget.text ("imageOff"));
    // The bounds follow the "off" picture; the other pictures have no say in the size.
    if (image.isValid())
        globalButton->setBounds (0, 0, image.getWidth(), image.getHeight());
    else
        globalButton->setBounds (0, 0, plainGlobalWidth, plainGlobalHeight);
    globalButton->setTooltip (widget.text ("toolTip"));
    // The offset is added to the fields rather than to a local sum, because paint places the
    // caption and resized the button by the same two fields.
    globalPositionX += widget.integer ("positionX");
    globalPositionY += widget.integer ("positionY");
    globalButton->setTopLeftPosition (globalPositionX, globalPositionY);
    globalButton->addListener (this);
    return true;
}

// Makes the switch between the X and Y sets. Whether it is shown is decided later for each block
// by updateHeaderVisibility.
bool EffectsComponent::buildXYButton (const juce::XmlElement& element)
{
    const WidgetStyle widget (element);
    xyButton = new QorFxToggleButton (
        "EFFECTS_XY", {}, widget.text ("labelFont"), widget.colour ("labelFontColor"), widget.real ("labelFontSize"),
        widget.integer ("labelTextJustify"), widget.rectangle ("labelTextRect"), widget.text ("imageOff"),
        widget.text ("imageDownOff"), widget.text ("imageOn"), widget.text ("imageDownOn"),
        widget.integer ("knobCenterOffsetX"), widget.integer ("knobCenterOffsetY"), widget.text ("backgroundModifier"),
        widget.text ("backgroundModifierOn"));
    addAndMakeVisible (xyButton);
    xyButton->setBounds (xyPositionX, xyPositionY, xyButton->getWidth(), xyButton->getHeight());
    // Both a toggle and a pop-up click arrive as a change message; changeListenerCallback tells
    // them apart with wasPopupClick.
    xyButton->addChangeListener (this);
    // A pop-up click asks for the X/Y menu: it must not switch the set.
    xyButton->setPopupClickReportsChange (true);
    return true;
}

// Hides the header widgets that mean nothing for the current block and unit model. It relies on
// currentEffectId and on menus already filled by the layout load.
void EffectsComponent::updateHeaderVisibility()
{
    if (typeMenu != nullptr)
    {
        typeMenu->toFront (false);
        // A menu with one value or none offers no choice. paint applies the same limit to the
        // picture behind the type menu.
        if (typeMenu->getValues().size() < 2)
            typeMenu->setVisible (false);
    }
    if (subtypeMenu != nullptr && subtypeMenu->getValues().size() < 2)
        subtypeMenu->setVisible (false);

    if (isSecondGeneration())
    {
        // Null when the model has no such block, in which case there is no flag to ask about X/Y
        // sets.
        auto* block = PROTOCOL2::findEffect (currentEffectId);
        if (block != nullptr && xyButton != nullptr && currentEffectId < firstShuntId)
        {
            // The patch holds one word per effect id for the selected set; zero means X and
            // anything else Y.
            const bool useY = PROTOCOL2::getPatch()[PROTOCOL2::patchSelectedSetBase + currentEffectId] != 0;
            xyButton->setValue (useY ? 1.0 : 0.0, false);
            // A block with a single parameter set hides the button, although its position was
            // still brought up to date.
            xyButton->setVisible (block->hasXY != 0);
        }
        else if (xyButton != nullptr)
        {
            xyButton->setVisible (false); // no block, or a shunt: no parameter sets to switch
        }
    }
    else
    {
        // Other models get neither X/Y sets nor global blocks in this panel.
        if (xyButton != nullptr)
            xyButton->setVisible (false);
        if (globalButton != nullptr)
            globalButton->setVisible (false);
    }

    // Covers the empty selection (0 or below) and the shunts (200 and up), neither of which can be
    // linked to a library entry or a global block.
    if (currentEffectId <= 0 || currentEffectId >= firstShuntId)
    {
        if (libraryMenu != nullptr)
            libraryMenu->setVisible (false);
        if (globalButton != nullptr)
            globalButton->setVisible (false);
    }
    else if (currentEffectId == inputBlockId || currentEffectId == outputBlockId
             || currentEffectId == controllersBlockId || currentEffectId == toneMatchBlockId)
    {
        // These blocks keep their library menu and lose only the global button.
        if (globalButton != nullptr)
            globalButton->setVisible (false);
    }
}

// Takes the header back to its unbuilt state. buildHeader depends on the pointers being null
// afterwards.
void EffectsComponent::clear()
{
    titleFont.reset();
    // A null label font also makes buildMenus create it anew, so that a changed skin brings its
    // own typeface.
    labelFont.reset();
    // The loop goes over the addresses of the members, so that the members themselves are nulled
    // and not copies. Removing a listener that was never added, as for the first two menus, has no
    // effect.
    for (auto** menu : { &typeMenu, &subtypeMenu, &libraryMenu })
    {
        if (*menu != nullptr)
            (*menu)->removeChangeListener (this);
        delete *menu;
        *menu = nullptr;
    }
    if (xyButton != nullptr)
        xyButton->removeChangeListener (this);
    delete xyButton;
    xyButton = nullptr;
    delete globalButton;
    globalButton = nullptr;
}

//======================================================================================================================
void EffectsComponent::populateEffectLibraryWidget()
{
    // Only ids 1 to 199 can have library entries; for others the menu is hidden and left as it is.
    if (libraryMenu == nullptr || currentEffectId < 1 || currentEffectId >= firstShuntId)
        return;

    const int linked = presetManager != nullptr ? presetManager->getEffectLibraryUID (currentEffectId) : -1;
    auto* graph = GridFilterGraph::getInstance();
    // An effect id stands for one instance of a type. Comparing type names lets an entry saved
    // from one instance appear for every other instance of that type.
    auto typeNameOf = [graph] (int effectId) -> juce::String
    {
        auto* entry = graph != nullptr ? graph->getFilterListFilterByUID (effectId) : nullptr;
        return entry != nullptr ? entry->type : juce::String();
    };
    const auto wanted = typeNameOf (currentEffectId);

    // Position 0 is always "<NONE>", so the first matching entry gets position 1.
    // librarySelectionChanged counts on this shift by one.
    libraryMenu->clearValues();
    libraryMenu->addValue ("<NONE>");
    int selected = 0;
    if (effectLibrary != nullptr)
    {
        // The entries must be added in the same order in which getMatchingLibraryUids collects
        // them, because a choice is turned back into a uid by position alone.
        for (int i = 0; i < effectLibrary->getNumItems(); ++i)
        {
            auto* info = effectLibrary->getAssetInfo (i, AssetTypes::EFFECT);
            if (info == nullptr || typeNameOf (info->effectType) != wanted)
                continue;
            libraryMenu->addValue (info->assetName);
            // Taken right after adding: if this is the third match the menu holds four values and
            // the entry's position is 3.
            if (info->uid == linked)
                selected = libraryMenu->getValues().size() - 1;
        }
    }
    // When the linked entry is no longer in the library "<NONE>" is shown, yet the next line still
    // hands the menu the stored uid.
    libraryMenu->setSelectedId (selected);
    libraryMenu->setParameterID (linked);
}

void EffectsComponent::updateGlobalAndLibraryWidgets()
{
    // The changed marks of the preset and of the block are separate; the coloured text for a
    // modified library entry needs both.
    const bool presetChanged = presetManager != nullptr && presetManager->hasChanged();
    const bool effectChanged = presetManager != nullptr && presetManager->hasEffectChanged (currentEffectId);

    // The modified colour also needs a real entry to be selected, since a block at "<NONE>" has
    // nothing to differ from.
    if (libraryMenu != nullptr && libraryMenu->isVisible())
        libraryMenu->setFontColor ((int) (presetChanged && effectChanged && libraryMenu->getSelectedId() > 0
                                              ? libraryFontColorModified
                                              : libraryFontColor));

    if (globalButton == nullptr || ! globalButton->isVisible() || PROTOCOL2::findEffect (currentEffectId) == nullptr)
        return;

    // The link word holds the block's own id when it is not linked, and id + 256 * n when it is
    // linked to global block n. Zero also counts as not linked.
    const int link = PROTOCOL2::getPatch()[PROTOCOL2::patchLinkWordBase + currentEffectId];
    const bool linked = link > 0 && link != currentEffectId;
    // For block 106 a link word of 618 gives (618 - 106) / 256 = 2 and the text "2 (Linked)".
    globalButton->setButtonText (linked ? juce::String ((link - currentEffectId) / 256) + " (Linked)" : "(Unlinked)");
    // Two ways lead to the changed colour: a linked block that was edited, or a mark the preset
    // manager keeps for the global block itself.
    const bool changed = (presetChanged && effectChanged && link != 0 && link != currentEffectId)
                         || (presetManager != nullptr && presetManager->hasglobalChanged (currentEffectId));
    const auto normal = changed ? globalLabelColourChanged : globalLabelColour;
    globalButton->setTextColours (normal, globalLabelColourOver, globalLabelColourDown, globalLabelColourDown, normal,
                                  globalLabelColourOver, globalLabelColourDown, 0);
}

//======================================================================================================================
void EffectsComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The source is compared with the widgets that exist now; each pointer is tested for null
    // first because a header may lack that role.
    if (xyButton != nullptr && source == xyButton)
    {
        if (xyButton->wasPopupClick())
            showXYMenu();
        else
            xyToggled();
    }
    else if (libraryMenu != nullptr && source == static_cast<juce::ChangeBroadcaster*> (libraryMenu))
        librarySelectionChanged();
    else if (effectLibrary != nullptr && source == effectLibrary.get())
        populateEffectLibraryWidget();
}

//======================================================================================================================
juce::Array<int> EffectsComponent::getMatchingLibraryUids() const
{
    // Position i in this list belongs to position i + 1 of the library menu, which begins with
    // "<NONE>". The loop must therefore filter and order as populateEffectLibraryWidget does.
    juce::Array<int> uids;
    auto* graph = GridFilterGraph::getInstance();
    if (effectLibrary == nullptr || graph == nullptr)
        return uids;
    auto typeNameOf = [graph] (int effectId) -> juce::String
    {
        auto* entry = graph->getFilterListFilterByUID (effectId);
        return entry != nullptr ? entry->type : juce::String();
    };
    const auto wanted = typeNameOf (currentEffectId);
    for (int i = 0; i < effectLibrary->getNumItems(); ++i)
        if (auto* info = effectLibrary->getAssetInfo (i, AssetTypes::EFFECT))
            if (typeNameOf (info->effectType) == wanted)
                uids.add (info->uid);
    return uids;
}

// Reports why an entry cannot be loaded. It is called before the link or the model has changed,
// which is why refilling the menu from the stored link is enough to undo the choice.
void EffectsComponent::refuseLibraryEntry (const juce::String& reason)
{
    DialogService::get().showMessage (DialogService::Icon::WarningIcon, libraryErrorTitle, reason, {}, this);
    // The menu goes back to the entry the block is still linked to.
    populateEffectLibraryWidget();
}

void EffectsComponent::librarySelectionChanged()
{
    if (libraryMenu == nullptr)
        return;
    // The flag is read and cleared in one step, so that it covers one change message and the next
    // real choice is handled as such.
    if (std::exchange (libraryMenu->libraryUpdated, false))
    {
        // The library's own menu stored the block: the re-selection refills the menu.
        startTimer (0, reselectDelayMs);
        return;
    }

    // Copied because currentEffectId may move to another instance before this method ends.
    const int effectId = currentEffectId;
    // Menu position 3 is the third entry and has index 2 in the uid list; "<NONE>" becomes -1.
    const int ordinal = libraryMenu->getSelectedId() - 1;
    if (ordinal < 0)
    {
        // "<NONE>": the block keeps its parameters and is linked to no entry.
        libraryMenu->setParameterID (-1);
        if (presetManager != nullptr)
        {
            // The link is removed before the change is reported. No parameter is written, so the
            // model lock is not needed.
            presetManager->setEffectLibraryUID (effectId, -1);
            presetManager->presetChanged (true, -1, -1);
        }
        updateGlobalAndLibraryWidgets();
        return;
    }

    // Collected again at the time of the choice. The library may have shrunk since the menu was
    // filled, hence the range test and the refusal further down.
    const auto uids = getMatchingLibraryUids();
    auto* asset =
        ordinal < uids.size() && effectLibrary != nullptr ? effectLibrary->getAssetByUID (uids[ordinal]) : nullptr;
    const auto* info = asset != nullptr ? asset->getAssetInfo() : nullptr;
    if (info == nullptr)
        return refuseLibraryEntry ("The chosen block is no longer in the library.");

    const auto name = "\"" + info->assetName.trimEnd() + "\"";
    if (! AssetUtilities::isCurrentConfigCompatible (info->product, gQOR_FX_MODEL_NUM))
        return refuseLibraryEntry (name + " was saved for the other unit generation.");

    // Everything is checked before the grid or the model change: the entry must hold all of its effect's words.
    std::vector<int> words;
    // The size comes from the block, not from the entry. It is checked against the entry's words,
    // so the copy cannot read past them, and against the paste buffer, so it cannot write past
    // that.
    const int needed = AssetUtilities::getEffectDataSize (effectId);
    if (! asset->getAssetData (words) || (int) words.size() < needed || needed > PROTOCOL2::pasteBufferWords)
        return refuseLibraryEntry (name + " is too short for its effect and was not loaded.");

    auto* graph = GridFilterGraph::getInstance();
    const int cell = graph != nullptr ? graph->getFilterBlockIDByFilterID (effectId) : -1;
    // Past this point every block outside the input, output and controllers group has a cell,
    // which also means graph is not null in the branch that uses it without a test.
    if (! isInputOutputOrControllers (effectId) && cell < 0)
        return refuseLibraryEntry ("The block is not in the grid.");

    // The uid and the product are copied here, so the paste and the new link below do not go back
    // to the library's own record.
    const int uid = info->uid;
    const auto product = info->product;
    const auto version = AssetUtilities::getEffectVersionFromSysex (asset->getSysexData());
    libraryMenu->setParameterID (uid);

    // Writes the checked words into paste buffer 1 and applies them to target. The same buffer
    // number must be given in both calls.
    auto paste = [&words, needed, product, version] (int target)
    {
        // The paste writes the block that the clock thread steps.
        const UnitModelLock::Scope modelLocked;
        auto* buffer = PROTOCOL2::getPasteBuffer (1);
        std::copy_n (words.begin(), needed, buffer);
        // Clears the rest of the buffer, so that no words from an earlier, longer paste stay
        // behind this entry.
        std::fill (buffer + needed, buffer + PROTOCOL2::pasteBufferWords, 0);
        ProtocolProxy::getInstance()->pasteEffectParamsToBuffForModel (target, 1, product, version);
    };

    int target = effectId;
    int delay = libraryPasteDelayMs;
    // These blocks are not replaced by a fresh instance: the entry goes directly into the existing
    // one, and the shorter path uses its own delay.
    if (isInputOutputOrControllers (effectId))
    {
        paste (effectId);
    }
    else
    {
        // A fresh instance of the block's type takes the cell, with the cell's bypass.
        const auto* placed = graph->getFilterBlockByID ((juce::uint32) cell);
        // Bypass and type are copied before the cell is turned into a shunt, since after that the
        // cell no longer describes the old block.
        const bool bypass = placed != nullptr && placed->bypass;
        const auto typeName = placed != nullptr ? placed->type : juce::String();
        // Turning the cell into a shunt releases its instance. The search for a free id of that
        // type then has at least this one to find.
        graph->setShuntBlock ((juce::uint32) cell, true);
        target = graph->getNextAvailableFilterUIDOfType (typeName);
        const auto* fresh = graph->getFilterListFilterByUID (target);
        if (fresh == nullptr)
            target = effectId; // not reached: the cell's own instance was released just now
        // Looked up again because target may just have fallen back to the old id.
        fresh = graph->getFilterListFilterByUID (target);
        if (fresh != nullptr)
        {
            // A copy, so that the graph is not handed a reference into its own list while it
            // changes the cell.
            const auto entry = *fresh;
            graph->setFilterBlock ((juce::uint32) cell, entry, false, true);
            graph->setBypassBlock ((juce::uint32) cell, bypass, false);
        }
        // Goes to the instance now in the cell, whose id can differ from the one the user had
        // selected.
        paste (target);
        delay = libraryRebuildDelayMs;
    }

    // The re-selection shows the block that now holds the entry.
    currentEffectId = target;
    // When the timer fires it sends a selection message with currentEffectId, so the new id had to
    // be stored first.
    startTimer (0, delay);
    if (presetManager != nullptr)
    {
        // The link is recorded under the new id; the refill after the re-selection looks it up
        // there.
        presetManager->setEffectLibraryUID (target, uid);
        presetManager->presetChanged (true, -1, -1);
    }
}

// Switches the block to the set shown by the button (on means Y) and then loads page and variant
// again, so that the widgets show the values of that set.
void EffectsComponent::xyToggled()
{
    if (filter == nullptr)
        return;
    filter->setParamSet (currentEffectId, xyButton->getToggleState());
    layoutManager->loadLayoutForPage ({});
    // The variant is the current value of the parameter behind the type menu; a header without
    // that menu uses variant 0.
    const int variant = typeMenu != nullptr ? (int) filter->getParameter (typeMenu->getParameterID()) : 0;
    layoutManager->loadLayoutForVariant (variant, true);
}

//======================================================================================================================
int EffectsComponent::linkValueOf (int effectId) const noexcept
{
    // An id outside the patch's range returns itself, which by the rule of the link word means
    // "not linked", and nothing is read out of bounds.
    if (! juce::isPositiveAndBelow (effectId, PresetManager::numEffectIds))
        return effectId;
    const UnitModelLock::Scope modelLocked;
    return PROTOCOL2::getPatch()[PROTOCOL2::patchLinkWordBase + effectId];
}

// The counterpart of linkValueOf: passing the block's own id as value marks it as unlinked. Ids
// out of range are ignored.
void EffectsComponent::setLinkValue (int effectId, int value) noexcept
{
    if (! juce::isPositiveAndBelow (effectId, PresetManager::numEffectIds))
        return;
    const UnitModelLock::Scope modelLocked;
    PROTOCOL2::getPatch()[PROTOCOL2::patchLinkWordBase + effectId] = value;
}

// Gives the label for the paste items, such as "Amp 1-X", or an empty text while nothing has been
// copied.
juce::String EffectsComponent::xyClipboardName() const
{
    if (paramEffectUID < 0)
        return {};
    auto* graph = GridFilterGraph::getInstance();
    auto* entry = graph != nullptr ? graph->getFilterListFilterByUID (paramEffectUID) : nullptr;
    // A block the effect list no longer holds (another unit model) still names its set.
    const auto name = entry != nullptr ? entry->name : juce::String (paramEffectUID);
    return name + (paramLastCopyIndex == 0 ? "-X" : "-Y");
}

// The item ids are those runXYMenuItem acts on, so both must change together. It uses only its
// arguments and can be built without a panel.
juce::PopupMenu EffectsComponent::buildXYMenu (const juce::String& clipboardName, bool clipboardFull)
{
    juce::PopupMenu menu;
    menu.addItem (1, "X  -> Y (copy X to Y)");
    menu.addItem (2, "X <-  Y (copy Y to X)");
    menu.addItem (3, "X <-> Y (swap X and Y)");
    menu.addSeparator();
    menu.addItem (4, "X  -> [] (copy X to clipboard [])");
    menu.addItem (5, "Y  -> [] (copy Y to clipboard [])");
    menu.addSeparator();
    // The two paste items stay visible but disabled while the clipboard is empty, so ids 6 and 7
    // normally arrive only with a valid source set.
    menu.addItem (6, "X <-  [] (paste to X from clipboard [" + clipboardName + "])", clipboardFull);
    menu.addItem (7, "Y <-  [] (paste to Y from clipboard [" + clipboardName + "])", clipboardFull);
    return menu;
}

// Shows the menu at the X/Y button and runs the choice; 0 means that it was dismissed.
void EffectsComponent::showXYMenu()
{
    const int chosen = showMenuAt (buildXYMenu (xyClipboardName(), paramEffectUID >= 0), xyButton);
    if (chosen != 0)
        runXYMenuItem (chosen);
}

void EffectsComponent::runXYMenuItem (int id)
{
    const int e = currentEffectId;
    auto* proxy = PresetManager::getProxy();
    // Guards direct calls too: an id outside 1 to 7 would otherwise fall through the switch and
    // still store the preset.
    if (proxy == nullptr || id < 1 || id > 7)
        return;

    // Items 4 and 5 only fill the clipboard, so they stay allowed while the steps of an earlier
    // change are running.
    const bool changesBlock = id != 4 && id != 5;
    if (changesBlock && xySteps.isRunning())
    {
        // The unit is still taking the last change of a linked block: a second one would interleave its commands.
        DialogService::get().showMessage (DialogService::Icon::WarningIcon, xyBusyTitle, xyBusyText, {}, this);
        return;
    }

    // Read before the sets change, so that the decision and the steps below rest on the link as it
    // was when the user chose.
    const int linkBefore = linkValueOf (e);
    {
        // The clock thread steps the block whose sets change here.
        const UnitModelLock::Scope modelLocked;
        // The second argument is the set written and the third the set read, with 0 for X and 1
        // for Y: item 1 passes 1 and 0, which copies X to Y. The last argument tells a clipboard
        // paste (1), a copy within the block (2) and a swap (3) apart.
        switch (id)
        {
            case 1:
                proxy->pasteXYParamsFromBuffForModel (e, 1, 0, 2);
                break;
            case 2:
                proxy->pasteXYParamsFromBuffForModel (e, 0, 1, 2);
                break;
            case 3:
                proxy->pasteXYParamsFromBuffForModel (e, 0, 1, 3);
                break;
            case 4:
            case 5:
                paramEffectUID = e;
                // Item 4 gives 0 for X and item 5 gives 1 for Y. The copy call below takes no set
                // number, so the choice is remembered here and applied when pasting.
                paramLastCopyIndex = id - 4;
                proxy->copyXYParamsToBuffForModel (e);
                break;
            case 6:
                proxy->pasteXYParamsFromBuffForModel (e, 0, paramLastCopyIndex, 1);
                break;
            case 7:
                proxy->pasteXYParamsFromBuffForModel (e, 1, paramLastCopyIndex, 1);
                break;
            default:
                break;
        }
    }

    // A copy to the clipboard changes no block. A changed block goes to the unit's edit buffer, whatever the source.
    if (! changesBlock || presetManager == nullptr)
        return;

    // A link word of zero, or one equal to the block's own id, means no link; such a block only
    // needs the edited preset stored.
    const bool linked = linkBefore > 0 && linkBefore != e;
    if (! linked)
    {
        presetManager->storePreset (-1, PresetManager::unit, -1);
        return;
    }

    // The block is linked to global block n (slot n - 1): unlink it, save the unit's preset, store the edited one
    // unlinked, then save the block into its global block again once the unit has taken the preset. The steps are
    // made for this preset on this unit: once another preset loads (a recall, a step, a program change from a foot
    // controller, another model) or the protocol is replaced, they are dropped, since they would save the other
    // preset's block into this global block and give the other preset this block's link.
    const int slot = (linkBefore - e) / 256 - 1;
    // One less than the current index, in the form that is later passed to savePatchRemote. It is
    // read now because the steps run after this method has returned.
    const int presetIndex = presetManager->getCurrentPresetIndex() - 1;
    // Only with the unit as the source is the unit's location of the preset the preset being edited.
    const bool saveUnitPreset = presetManager->getSourceMode() == PresetManager::unitSource;
    // The load count and the protocol pointer are remembered as they are now; the condition
    // compares both before the steps go on.
    const auto loads = presetManager->getPresetLoadCount();
    auto* unitAtStart = unitProtocol2();
    // Starts from an empty list, so that the pauses below count for this change alone.
    xySteps.cancel();
    xySteps.setCondition ([this, loads, unitAtStart]
                          { return presetManager->getPresetLoadCount() == loads && unitProtocol2() == unitAtStart; });
    // Each step asks for the protocol again instead of keeping the pointer from above, and does
    // nothing if there is none.
    xySteps.add (0,
                 [this, e, slot]
                 {
                     if (auto* unit = unitProtocol2())
                         unit->callGlobalFunction (e, slot, QorFxMIDIProtocol2::unlink);
                 });
    if (saveUnitPreset)
        xySteps.add (xyCommandPauseMs,
                     [this, presetIndex]
                     {
                         if (auto* unit = unitProtocol2())
                             unit->savePatchRemote (presetIndex);
                     });
    xySteps.add (xyCommandPauseMs,
                 [this, e, linkBefore]
                 {
                     // The link word is set to "unlinked" only while the preset is stored, then
                     // put back, so that the editor goes on showing the block as linked. The lock
                     // is taken for each write and not held during the store.
                     setLinkValue (e, e);
                     presetManager->storePreset (-1, PresetManager::unit, -1);
                     setLinkValue (e, linkBefore);
                 });
    // Saves the edited block into the slot it came from and links it there, which brings the unit
    // back in line with the link word kept in the patch.
    xySteps.add (xyRelinkPauseMs,
                 [this, e, slot]
                 {
                     if (auto* unit = unitProtocol2())
                         unit->callGlobalFunction (e, slot, QorFxMIDIProtocol2::saveAndLink);
                 });
}

// Returns null when there is no MIDI manager, no protocol for the current device, or a protocol of
// another kind. Asking does not create the manager, so callers must test the result each time.
QorFxMIDIProtocol2* EffectsComponent::unitProtocol2() const
{
    auto* midi = MidiManager::getInstanceWithoutCreating();
    return midi != nullptr
               ? dynamic_cast<QorFxMIDIProtocol2*> (midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID))
               : nullptr;
}

// Global block n has three ids: n to save, n + 10 to load with a link and n + 20 to load without
// one. Block 3 thus uses 3, 13 and 23, and is looked up as slot 2.
juce::PopupMenu EffectsComponent::buildGlobalMenu (const juce::String& effectName, int linkValue, int effectId,
                                                   const std::function<bool (int slot)>& usedSlot)
{
    juce::PopupMenu save, load, loadOnly;
    for (int n = 1; n <= 10; ++n)
    {
        const bool used = usedSlot != nullptr && usedSlot (n - 1);
        const auto text = juce::String (n) + " " + (used ? effectName : juce::String ("(empty)"));
        save.addItem (n, text);
        // An empty slot can be saved to but not loaded from. Without a usedSlot function all slots
        // count as empty.
        load.addItem (n + 10, text, used);
        loadOnly.addItem (n + 20, text, used);
    }
    juce::PopupMenu menu;
    menu.addSubMenu ("Save and Link", save);
    menu.addSeparator();
    menu.addSubMenu ("Load and Link", load);
    menu.addSeparator();
    menu.addSubMenu ("Load (No Link)", loadOnly);
    menu.addSeparator();
    // Available only for a linked block: neither zero nor the block's own id is a link.
    menu.addItem (1000, "Unlink", linkValue != 0 && linkValue != effectId);
    menu.addSeparator();
    return menu;
}

void EffectsComponent::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == globalButton)
        showGlobalMenu();
}

// Without a second-generation host the slots are all shown as empty, so only the save items and
// perhaps "Unlink" can be chosen.
void EffectsComponent::showGlobalMenu()
{
    auto* midi = MidiManager::getInstanceWithoutCreating();
    auto* host = midi != nullptr ? dynamic_cast<QorFxMidiProtocol2Host*> (midi->getCurrentHost()) : nullptr;
    const int effectId = currentEffectId;
    auto* graph = GridFilterGraph::getInstance();
    auto* entry = graph != nullptr ? graph->getFilterListFilterByUID (effectId) : nullptr;
    const auto menu = buildGlobalMenu (
        entry != nullptr ? entry->name : juce::String(), linkValueOf (effectId), effectId,
        [host, effectId] (int slot) { return host != nullptr && host->isGlobalBlockUsed (effectId, slot); });
    const int chosen = showMenuAt (menu, globalButton);
    if (chosen != 0)
        runGlobalMenuItem (chosen);
}

// Carries out a choice from the global menu: the command goes to the unit first, then the link
// word in the patch is adjusted where the result is already known.
void EffectsComponent::runGlobalMenuItem (int id)
{
    const int e = currentEffectId;
    auto* unit = unitProtocol2();
    auto* midi = MidiManager::getInstanceWithoutCreating();
    auto* host = midi != nullptr ? dynamic_cast<QorFxMidiProtocol2Host*> (midi->getCurrentHost()) : nullptr;
    // Refused before anything changes, since a link word without the matching block on the unit
    // would point at nothing.
    if (unit == nullptr)
    {
        DialogService::get().showMessage (DialogService::Icon::WarningIcon, "Global Blocks",
                                          "Global blocks are kept on the unit: connect it first.", {}, this);
        return;
    }

    // Taken before the branches write the link word; the unlink branch needs it to find the slot.
    const int linkBefore = linkValueOf (e);
    if (id >= 1 && id <= 10)
    {
        // Global block n lives in the unit's slot n - 1.
        unit->callGlobalFunction (e, id - 1, QorFxMIDIProtocol2::saveAndLink);
        // For block 106 and global block 2 this is 106 + 512 = 618, the form that the button text
        // and the menu decode again.
        setLinkValue (e, e + 256 * id);
        if (gQOR_FX_TAVO_SHOW_SAVE_GLOBSL_CONFIRMATION != 0)
        {
            bool dontShowAgain = false;
            DialogService::get().showWithToggle (DialogService::Icon::WarningIcon, TRANS ("Operation Complete..."),
                                                 TRANS ("You must save this preset to commit changes!"),
                                                 DialogService::dontShowAgainText, dontShowAgain, "OK");
            // The setting is stored the other way round: a ticked "don't show again" becomes 0,
            // which skips this message from then on.
            gQOR_FX_TAVO_SHOW_SAVE_GLOBSL_CONFIRMATION = dontShowAgain ? 0 : 1;
        }
        // The save may have filled an empty slot, so the list of used slots is asked for again.
        if (host != nullptr)
            host->updateGlobalBlocksUsedFromHardware (e);
    }
    else if (id >= 11 && id <= 20)
    {
        // The link word is left alone here; timer 1 recalls the preset once the unit has reported
        // its global blocks.
        unit->callGlobalFunction (e, id - 11, QorFxMIDIProtocol2::loadAndLink);
        startGlobalWait();
    }
    else if (id >= 21 && id <= 30)
    {
        unit->callGlobalFunction (e, id - 21, QorFxMIDIProtocol2::loadWithoutLink);
        // The block takes the parameters without a link, so its word becomes its own id at once.
        setLinkValue (e, e);
        startGlobalWait();
    }
    else if (id == 1000)
    {
        // For an unlinked block the division gives 0, and no command is sent because its slot
        // would be -1. The link word is reset in either case.
        const int n = (linkBefore - e) / 256;
        if (n >= 1)
            unit->callGlobalFunction (e, n - 1, QorFxMIDIProtocol2::unlink);
        setLinkValue (e, e);
        if (host != nullptr)
            host->updateGlobalBlocksUsedFromHardware (e);
    }
    else
    {
        // An unknown id leaves early, so the preset is not marked as changed.
        return;
    }

    if (globalButton != nullptr)
    {
        // Read back from the patch so that the button shows what was really written;
        // updateGlobalAndLibraryWidgets sets the colours later.
        const int link = linkValueOf (e);
        globalButton->setButtonText (link == e ? juce::String ("(Unlinked)")
                                               : juce::String ((link - e) / 256) + " (Linked)");
    }
    if (presetManager != nullptr)
        presetManager->presetChanged (true, -1, e);
}

// Starts the wait after a global block load. A second load during the wait moves the deadline and
// restarts the same timer, so there is one recall at the end.
void EffectsComponent::startGlobalWait()
{
    globalWaitDeadlineMs = Clock::get().getMillisecondsHiRes() + globalBlockWaitMs;
    startTimer (1, globalBlockPollMs);
}

// Timer 0 selects the current block again after a library change. Timer 1 polls until the unit has
// reported its global blocks and then recalls the preset.
void EffectsComponent::timerCallback (int timerId)
{
    if (timerId == 0)
    {
        // Stopped first, so that the timer acts once for each start.
        stopTimer (0);
        // The broadcaster is also the grid component in the running editor; with any other
        // broadcaster the positions are simply not updated.
        if (auto* grid = dynamic_cast<GridComponent*> (gridMessages))
            if (auto* blocks = grid->getBlockGrid())
                blocks->updateAllItemPositions (true);
        if (auto* graph = GridFilterGraph::getInstance())
            graph->saveCurrentState();
        // The message returns to this panel through actionListenerCallback, which reads the id
        // from its end. Loading the block this way also lets other listeners of the grid follow.
        if (gridMessages != nullptr)
            gridMessages->sendActionMessage (juce::String (QorFxMessage::kMessage_GridFilterSelected) + "_"
                                             + juce::String (currentEffectId));
    }
    else if (timerId == 1)
    {
        // The unit model may have been switched while waiting; the recall was meant for the former
        // one and is dropped.
        if (! isSecondGeneration())
        {
            stopTimer (1);
            return;
        }
        auto* midi = MidiManager::getInstanceWithoutCreating();
        auto* host = midi != nullptr ? dynamic_cast<QorFxMidiProtocol2Host*> (midi->getCurrentHost()) : nullptr;
        if (host != nullptr && host->isUpdatingGlobalBlockUsedFromHardware())
        {
            // Still within the time allowed: the timer keeps running and looks again at the next
            // tick.
            if (Clock::get().getMillisecondsHiRes() < globalWaitDeadlineMs)
                return;
            stopTimer (1);
            DialogService::get().showMessage (
                DialogService::Icon::WarningIcon, "Global Blocks",
                "The unit did not report its global blocks within 10 seconds, so the preset was not read again. "
                "Recall the preset to see the loaded block.",
                {}, this);
            return;
        }
        // Reached when the report is complete, and also when there is no host to wait for.
        stopTimer (1);
        if (presetManager != nullptr)
            presetManager->recallPreset (-1, 1, -1);
    }
}

void EffectsComponent::changeSkinCallback()
{
    // The layout manager lets go of the old skin's elements before anything builds from the new one.
    layoutManager->changeSkinCallback();
    // The header takes the new skin's look at once, not at the next change of effect type.
    const auto typeName = currentTypeName;
    // An empty name differs from the real type, which makes the load below rebuild the header
    // although the block is the same.
    currentTypeName = {};
    loadLayoutForEffectType (typeName, currentEffectId, EffectsLayoutManager::kSource_None);
    // The panel keeps its size, so nothing else would place the new widgets by the new skin's
    // positions.
    resized();
}

//======================================================================================================================
juce::String EffectsComponent::getTitle() const
{
    // Id 0 means that nothing is selected. An id missing from the effect list falls back to the
    // same default title.
    if (currentEffectId != 0)
        if (auto* graph = GridFilterGraph::getInstance())
            if (auto* entry = graph->getFilterListFilterByUID (currentEffectId))
                return entry->name;
    return noEffectTitle;
}

// With pinning on, the skin's y value becomes a gap below the title: a gap of 4, a title box at y
// 10 and a font height of 20 put the icon at 34.
juce::Point<int> EffectsComponent::getIconPosition() const noexcept
{
    int top = iconPositionY;
    if (pinIconToTextBottom && titleFont != nullptr)
        top += (int) ((float) titleRect.getY() + titleFont->getHeight());
    return { iconPositionX, top };
}

// Draws from back to front: background, title, icon with its border, the picture behind the type
// menu and the global caption. The widgets are children and paint themselves.
void EffectsComponent::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);
    else
        g.fillAll (juce::Colour (SkinPictures::plainBackgroundArgb));

    if (titleFont != nullptr)
    {
        // Works on a copy, because getIconPosition measures with the stored font.
        auto font = *titleFont;
        font.setHeight (titleSize); // a skin typeface is plain; restyling would drop it for a system font
        g.setColour (juce::Colour (titleColour));
        g.setFont (font);
        g.drawFittedText (getTitle(), titleRect, juce::Justification (titleJustification), 2, 1.0f);
    }

    const auto icon = getIconPosition();
    // Images are drawn with the current opacity, which the title's colour may have lowered.
    g.setOpacity (1.0f);
    g.drawImageAt (iconImage, icon.x, icon.y);
    const int w = iconBorderWidth;
    if (w > 0)
    {
        g.setColour (juce::Colour (iconBorderColour));
        const int width = iconImage.isValid() ? iconImage.getWidth() : 0;
        const int height = iconImage.isValid() ? iconImage.getHeight() : 0;
        // The frame lies outside the icon: with a width of 2, an icon 40 wide at x 10 gets a
        // rectangle from x 8 that is 44 wide.
        g.drawRect (icon.x - w, icon.y - w, width + 2 * w, height + 2 * w, w);
    }

    // Follows the rule that hides a type menu with fewer than two values, so that no empty frame
    // is left behind.
    if (typeBackgroundImage.isValid() && typeMenu != nullptr && typeMenu->getValues().size() > 1)
    {
        g.setOpacity (1.0f);
        g.drawImageAt (typeBackgroundImage, typeBackgroundX, typeBackgroundY);
    }

    // The caption belongs to the panel and not to the button, so it has to follow the button's
    // visibility here.
    if (globalButton != nullptr && globalButton->isVisible() && labelFont != nullptr)
    {
        auto font = *labelFont;
        font.setHeight (15.0f);
        g.setColour (juce::Colour (globalCaptionColour));
        g.setFont (font);
        g.drawText ("Global Blocks", globalPositionX + 4, globalPositionY - 16, 100, 20, juce::Justification::topLeft);
    }
}

// Puts the header widgets in place from the stored positions. Any of them may be missing,
// depending on the skin and on whether the header has been built.
void EffectsComponent::resized()
{
    if (typeMenu != nullptr)
        typeMenu->setBounds (typePositionX, typePositionY, menuBoundsWidth, menuBoundsHeight);
    if (subtypeMenu != nullptr)
        subtypeMenu->setBounds (subtypePositionX, subtypePositionY, menuBoundsWidth, menuBoundsHeight);
    if (xyButton != nullptr)
        xyButton->setTopLeftPosition (xyPositionX, xyPositionY);
    // These fields already contain the widget's offset, so it must not be added again.
    if (globalButton != nullptr)
        globalButton->setTopLeftPosition (globalPositionX, globalPositionY);
    if (libraryMenu != nullptr)
        libraryMenu->setTopLeftPosition (libraryPositionX, libraryPositionY);
}
