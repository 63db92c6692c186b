/*
 * Draws menus, scrollbars, tables, trees, buttons, alerts, file lists, title bars and tabs in the
 * colours, fonts and pictures of the loaded skin. initSkin copies the skin's XML into members and
 * JUCE colour ids; many drawing methods call it first while skinInitialised is false, so a skin
 * that loads late is picked up by a later paint. changeSkinCallback reads it again on a change.
 * Windows fall into two groups by name: the main windows use mainStyle and show the global status
 * text, the others use documentStyle. LnF points to the shared instance, created by installDefault
 * and destroyed by deleteDefault.
 */
#include "Nyo_LookAndFeel.h"

#include "AssetManager/database/QMXMLParserHelper.h"
#include "GlassWindowButton.h"
#include "core/EngineConstants.h"
#include "framework/FileChooserDialogBox.h"
#include "framework/PopupMenu.h"
#include "framework/TextDrawing.h"
#include "iViewColourSource.h"
#include "skins/SkinManager.h"

Nyo_LookAndFeel* LnF = nullptr;
// Angle of the title bar's status icon in radians. It is static, so the main windows share it and
// a busy paint of either turns it further.
double Nyo_LookAndFeel::rotation = 0.0;

namespace
{
// The text is read as hexadecimal AARRGGBB, so the alpha digits must be there: "ff8a8a8a" is an
// opaque grey, "8a8a8a" has alpha 0 and is invisible. A missing attribute reads as 0, which is
// transparent black.
juce::Colour colourOf (const juce::XmlElement& element, const char* attribute)
{
    return juce::Colour ((juce::uint32) element.getStringAttribute (attribute).getHexValue32());
}

// An unknown typeface keeps JUCE's default one. A missing size reads as 0 and leaves a font too
// small to see, which is why getPopupMenuFont checks the size separately.
juce::Font fontOf (SkinManager& skins, const juce::XmlElement& element, const char* fileAttribute,
                   const char* sizeAttribute)
{
    juce::Font font;
    if (auto* typeface = skins.findTypeface (element.getStringAttribute (fileAttribute)))
        font = juce::Font (juce::Typeface::Ptr (typeface));
    font.setHeight ((float) element.getIntAttribute (sizeAttribute));
    return font;
}

// The picture is looked up by the 64-bit hash of the attribute's text, so even a difference in
// case asks for another picture.
juce::Image imageOf (SkinManager& skins, const juce::XmlElement& element, const char* attribute)
{
    return skins.findImageOrMissing (element.getStringAttribute (attribute).hashCode64());
}

/** The "TITLEBAR" of "TITLEBARS" whose "name" is name; null when there is none. */
const juce::XmlElement* findTitleBarStyle (const juce::XmlElement& qmRoot, const juce::String& name)
{
    if (auto* styles = qmRoot.getChildByName ("TITLEBARS"))
        for (auto* style : styles->getChildWithTagNameIterator ("TITLEBAR"))
            if (style->getStringAttribute ("name") == name)
                return style;
    return nullptr;
}

// Reads the part that the main, document and tab styles share. Tabs pass withText as false,
// because drawCustomTabButton works out the position of its text itself; the justification and
// offsets of style then stay as they were.
void readCommonStyle (SkinManager& skins, const juce::XmlElement& element, Nyo_LookAndFeel::TitleBarStyle& style,
                      bool withText)
{
    style.gradientActive = Nyo_LookAndFeel::createGradientFromString (element.getStringAttribute ("gradientActive"));
    style.gradientInactive =
        Nyo_LookAndFeel::createGradientFromString (element.getStringAttribute ("gradientInactive"));
    style.font = fontOf (skins, element, "font", "fontSize");
    style.fontColourActive = colourOf (element, "fontColorActive");
    style.fontColourInactive = colourOf (element, "fontColorInactive");
    // A missing value gives 0, which makes styleColour use the two font colours instead of a
    // contrast.
    style.contrast = element.getDoubleAttribute ("fontUseContrast");
    if (withText)
    {
        style.justification = element.getIntAttribute ("textAlign");
        style.textOffsetX = element.getIntAttribute ("textOffsetX");
        style.textOffsetY = element.getIntAttribute ("textOffsetY");
    }
}

void fillGradient (juce::Graphics& g, const juce::ColourGradient& gradient)
{
    if (gradient.getNumColours() < 2)
        return; // never read from a skin: nothing to add
    g.setGradientFill (gradient);
    g.fillAll();
}

/** The text colour of a style: the background contrasting by the style's amount, else its font colours. */
juce::Colour styleColour (double contrast, juce::Colour background, juce::Colour active, juce::Colour inactive,
                          bool isActive)
{
    // An inactive window or tab gets half the contrast: with 0.8 the active text contrasts by 0.8
    // and the inactive by 0.4. The font colours of the skin are ignored in this branch.
    if (contrast != 0.0)
        return background.contrasting ((float) (isActive ? contrast : contrast * 0.5));
    return isActive ? active : inactive;
}

// Keyboard focus raises the saturation and its absence lowers it a little. A pressed button is
// usually under the mouse too, so the pressed state is tested first to get the stronger contrast.
juce::Colour createBaseColour (juce::Colour buttonColour, bool hasKeyboardFocus, bool isMouseOverButton,
                               bool isButtonDown) noexcept
{
    const auto baseColour = buttonColour.withMultipliedSaturation (hasKeyboardFocus ? 1.3f : 0.9f);
    if (isButtonDown)
        return baseColour.contrasting (0.2f);
    if (isMouseOverButton)
        return baseColour.contrasting (0.1f);
    return baseColour;
}
} // namespace

// Nothing is read from the skin here, as it may not be loaded yet. A null skins makes getSkins
// look up the SkinManager singleton at every call.
Nyo_LookAndFeel::Nyo_LookAndFeel (SkinManager* skins)
  : FileBrowserLookAndFeel (static_cast<juce::LookAndFeel&> (*this)),
    skinSource (skins)
{
}

Nyo_LookAndFeel::~Nyo_LookAndFeel()
{
    if (LnF == this)
        LnF = nullptr;
}

// Null when no manager was given and none exists, since the lookup doesn't create one; initSkin
// then leaves everything as it is.
SkinManager* Nyo_LookAndFeel::getSkins() const
{
    return skinSource != nullptr ? skinSource : SkinManager::getInstanceWithoutCreating();
}

// The text is "colour,x1,y1,colour,x2,y2". "ff202020,0,0,ff404040,0,24" runs downwards from dark
// to lighter grey over 24 pixels. Missing parts read as 0 and coordinates lose their decimals, so
// an empty text still gives a gradient of two transparent colours, which fillGradient doesn't
// skip.
juce::ColourGradient Nyo_LookAndFeel::createGradientFromString (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text.trim(), ",", "");
    auto token = [&tokens] (int i) { return tokens[i].trim(); };
    auto coordinate = [&token] (int i) { return (float) token (i).getIntValue(); };

    return juce::ColourGradient (juce::Colour ((juce::uint32) token (0).getHexValue32()), coordinate (1),
                                 coordinate (2), juce::Colour ((juce::uint32) token (3).getHexValue32()),
                                 coordinate (4), coordinate (5), false);
}

// Copies the skin's values into this object. Sections the skin lacks leave the earlier values in
// place. Until the manager reports a loaded skin the method returns without setting
// skinInitialised, so later drawing calls try again.
void Nyo_LookAndFeel::initSkin()
{
    auto* skins = getSkins();
    if (skins == nullptr || ! skins->skinLoaded)
        return;

    const auto* skin = skins->getSkinXML();
    const auto* qm = skins->getQMXML();

    if (auto* menu = skin != nullptr ? skin->getChildByName ("MenuSkin") : nullptr)
    {
        menuFont = std::make_unique<juce::Font> (fontOf (*skins, *menu, "font", "fontSize"));
        menuFontSize = (float) menu->getIntAttribute ("fontSize");
        menuBorderColour = colourOf (*menu, "menuBorderColor");
        itemBorderColour = colourOf (*menu, "itemBorderColor");
        itemHighlightedBorderColour = colourOf (*menu, "itemHighlightedBorderColor");

        // Stored under JUCE's colour ids, so the framework's own menu and menu bar drawing picks
        // them up as well as the methods here.
        setColour (juce::PopupMenu::backgroundColourId, colourOf (*menu, "menuBackgroundColor"));
        setColour (juce::PopupMenu::highlightedBackgroundColourId, colourOf (*menu, "itemHighlightedColor"));
        setColour (juce::PopupMenu::textColourId, colourOf (*menu, "fontColor"));
        setColour (juce::PopupMenu::headerTextColourId, colourOf (*menu, "fontHeaderColor"));
        setColour (juce::PopupMenu::highlightedTextColourId, colourOf (*menu, "fontHighlightedColor"));
    }

    if (auto* titleBar = skin != nullptr ? skin->getChildByName ("TitlebarSkin") : nullptr)
    {
        titleBarIcon = imageOf (*skins, *titleBar, "iconImage");
        // Shared with the skin's image cache: whoever shows the same picture shows it grey from now on.
        titleBarIcon.desaturate();
    }

    if (auto* trees = qm != nullptr ? qm->getChildByName ("TREEVIEWS") : nullptr)
    {
        treeOpenedImage = imageOf (*skins, *trees, "openedImage");
        treeClosedImage = imageOf (*skins, *trees, "closedImage");
    }

    // These colours don't come from the skin. They are set again at every skin change, so a value
    // put under one of these ids from elsewhere lasts until then.
    const std::pair<int, juce::uint32> fixedColours[] = {
        { juce::TooltipWindow::backgroundColourId, 0xffaaaaaa },
        { juce::TextEditor::highlightColourId, 0xffaaaaaa },
        { juce::TextEditor::focusedOutlineColourId, 0xffaaaaaa },
        { juce::Slider::thumbColourId, 0xff8a8a8a },
        { juce::ProgressBar::foregroundColourId, 0xff8a8a8a },
        { juce::ProgressBar::backgroundColourId, 0xff555555 },
        { juce::DirectoryContentsDisplayComponent::highlightColourId, 0xffaaaaaa },
        { juce::AlertWindow::backgroundColourId, 0xffababab },
        { juce::TextButton::buttonColourId, 0xff8a8a8a },
        { juce::TextButton::buttonOnColourId, 0xff5b5b5b },
        { juce::ComboBox::buttonColourId, 0xff8a8a8a },
    };
    for (const auto& [id, argb] : fixedColours)
        setColour (id, juce::Colour (argb));

    if (qm != nullptr)
    {
        // The root's "titlebar" attribute names the style of the main windows; the styles of
        // document windows and tabs are named by the "DEFAULT" view below.
        if (auto* main = findTitleBarStyle (*qm, qm->getStringAttribute ("titlebar")))
            readMainStyle (*main);

        auto* view = QMXMLParserHelper::getViewXMLByNameFromQMSKIN (const_cast<juce::XmlElement*> (qm), "DEFAULT");
        if (auto* titleBars = view != nullptr ? view->getChildByName ("TITLEBAR") : nullptr)
        {
            if (auto* document = findTitleBarStyle (*qm, titleBars->getStringAttribute ("titlebar")))
                readCommonStyle (*skins, *document, documentStyle, true);
            if (auto* tab = findTitleBarStyle (*qm, titleBars->getStringAttribute ("tab")))
                readCommonStyle (*skins, *tab, tabStyle, false);
        }
    }

    // Set even when sections or the XML were absent, which keeps each paint from searching the
    // skin again.
    skinInitialised = true;
}

juce::Rectangle<int> Nyo_LookAndFeel::alertIconArea (int alertHeight, int textHeight) noexcept
{
    // The alert lays its text out 80 pixels right of its 10-pixel edge; its fields start 40 pixels below the top of
    // the text's layout.
    constexpr int margin = 16, largest = 56;
    // The icon ends 4 pixels above the alert's fields and keeps a margin at the bottom of the
    // window. With a height of 150 and text 20 high the smaller limit is 20 + 40 - 16 - 4 = 40,
    // giving a 40-pixel square; with text 60 high it is 80, cut to 56. Since 16 + 56 is 72, even
    // the largest icon stays inside the 80 pixels kept for it.
    const int size = juce::jlimit (16, largest, juce::jmin (alertHeight - 2 * margin, textHeight + 40 - margin - 4));
    return { margin, margin, size, size };
}

void Nyo_LookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                    juce::TextLayout& textLayout)
{
    constexpr int iconSpace = 80, frame = 2;
    g.fillAll (alert.findColour (juce::AlertWindow::backgroundColourId));

    int iconSpaceUsed = 0;
    const auto type = alert.getAlertType();
    if (type != juce::MessageBoxIconType::NoIcon)
    {
        const auto area = alertIconArea (alert.getHeight(), (int) textLayout.getHeight()).toFloat();
        juce::Path icon;
        juce::Colour colour;
        char character = '!';
        if (type == juce::MessageBoxIconType::WarningIcon)
        {
            icon.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(),
                              area.getBottom());
            icon = icon.createPathWithRoundedCorners (4.0f);
            colour = juce::Colour (0xffe0662a);
        }
        else
        {
            icon.addEllipse (area);
            character = type == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
            colour = juce::Colour (0xff3a7fc0);
        }
        g.setColour (colour);
        g.fillPath (icon);
        // The sign sits in the lower part of the triangle, in the middle of the circle.
        const auto signArea =
            type == juce::MessageBoxIconType::WarningIcon
                ? area.withTrimmedTop (area.getHeight() * 0.3f).withTrimmedBottom (area.getHeight() * 0.08f)
                : area;
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (signArea.getHeight() * 0.75f, juce::Font::bold));
        g.drawText (juce::String::charToString ((juce::juce_wchar) (juce::uint8) character), signArea,
                    juce::Justification::centred, false);
        iconSpaceUsed = iconSpace;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, juce::Rectangle<int> (textArea.getX() + iconSpaceUsed, textArea.getY(),
                                              textArea.getWidth() - iconSpaceUsed, textArea.getHeight())
                            .toFloat());

    g.setColour (mainExtras.baseColour.darker (0.5f));
    g.drawRect (alert.getLocalBounds(), frame);
}

// Relies on getSkins not being null; initSkin has checked that before calling. The file chooser
// colours come last because they are derived from the base and font colours read here.
void Nyo_LookAndFeel::readMainStyle (const juce::XmlElement& style)
{
    auto& skins = *getSkins();
    readCommonStyle (skins, style, mainStyle, true);
    mainExtras.baseColour = colourOf (style, "baseColor");
    mainExtras.iconOffsetX = style.getIntAttribute ("iconOffsetX");
    mainExtras.iconOffsetY = style.getIntAttribute ("iconOffsetY");
    mainExtras.messageFont = fontOf (skins, style, "messageFont", "messageFontSize");
    mainExtras.messageColourActive = colourOf (style, "messageFontColorActive");
    mainExtras.messageColourInactive = colourOf (style, "messageFontColorInactive");
    mainExtras.messageContrast = style.getDoubleAttribute ("messageFontUseContrast");
    mainExtras.messageOffsetX = style.getIntAttribute ("messageTextOffsetX");
    mainExtras.messageOffsetY = style.getIntAttribute ("messageTextOffsetY");
    applyFileChooserColours();
}

void Nyo_LookAndFeel::applyFileChooserColours()
{
    // The file dialogs sit over the editor in the main windows' own colours: their base colour behind, their title
    // text for captions, darker fields and list. A style whose title text would not read on its base gets black or
    // white text; a style without a base colour leaves the dialogs as they were.
    const auto base = mainExtras.baseColour;
    if (base.isTransparent())
        return;
    auto text = mainStyle.fontColourActive;
    // Perceived brightness runs from 0 to 1. A text of 0.6 on a base of 0.3 differs by 0.3 and is
    // replaced, here by white since the base is darker than 0.5.
    if (std::abs (text.getPerceivedBrightness() - base.getPerceivedBrightness()) < 0.5f)
        text = base.contrasting (1.0f);
    // The fields move away from the text: darker under light text on a dark base, lighter under
    // dark text on a light one.
    const auto field = base.getPerceivedBrightness() < 0.5f ? base.darker (0.3f) : base.brighter (0.3f);

    setColour (nyo::FileChooserDialogBox::backgroundColourId, base);
    setColour (juce::FileChooserDialogBox::titleTextColourId, text);
    setColour (juce::FileBrowserComponent::currentPathBoxBackgroundColourId, field);
    setColour (juce::FileBrowserComponent::currentPathBoxTextColourId, text);
    setColour (juce::FileBrowserComponent::currentPathBoxArrowColourId, text);
    setColour (juce::FileBrowserComponent::filenameBoxBackgroundColourId, field);
    setColour (juce::FileBrowserComponent::filenameBoxTextColourId, text);
}

void Nyo_LookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                          const juce::String& filename, juce::Image* icon,
                                          const juce::String& fileSizeDescription,
                                          const juce::String& fileTimeDescription, bool isDirectory,
                                          bool isItemSelected, int, juce::DirectoryContentsDisplayComponent& dcc)
{
    using Ids = juce::DirectoryContentsDisplayComponent::ColourIds;
    // The contents component isn't a juce::Component by type. When the cast succeeds, colours set
    // on the list itself take effect; otherwise this look-and-feel's colours are used.
    auto* list = dynamic_cast<juce::Component*> (&dcc);
    const auto colour = [this, list] (int id) { return list != nullptr ? list->findColour (id) : findColour (id); };

    if (isItemSelected)
        g.fillAll (colour (Ids::highlightColourId));

    constexpr int x = 32;
    const juce::Rectangle<float> iconArea (2.0f, 2.0f, x - 4.0f, (float) height - 4.0f);
    constexpr auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    // Large pictures are shrunk to the icon area, small ones keep their size. With neither an icon
    // nor a default picture the space stays empty, and the name still starts at x.
    if (icon != nullptr && icon->isValid())
        g.drawImage (*icon, iconArea, placement);
    else if (auto* picture = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
        picture->drawWithin (g, iconArea, placement, 1.0f);

    const auto text = colour (isItemSelected ? Ids::highlightedTextColourId : Ids::textColourId);
    g.setColour (text);
    g.setFont ((float) height * 0.7f);
    if (width <= 450 || isDirectory)
    {
        g.drawFittedText (filename, x, 0, width - x, height, juce::Justification::centredLeft, 1);
        return;
    }

    // Three columns: at a width of 500 the size column starts at 350 and the date at 400, so the
    // name gets 318 pixels, the size 42 and the date 92.
    const auto sizeX = juce::roundToInt ((float) width * 0.7f);
    const auto dateX = juce::roundToInt ((float) width * 0.8f);
    g.drawFittedText (filename, x, 0, sizeX - x, height, juce::Justification::centredLeft, 1);
    g.setFont ((float) height * 0.5f);
    g.setColour (text.withMultipliedAlpha (0.7f));
    g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height, juce::Justification::centredRight, 1);
    g.drawFittedText (fileTimeDescription, dateX, 0, width - 8 - dateX, height, juce::Justification::centredRight, 1);
}

void Nyo_LookAndFeel::changeSkinCallback()
{
    // Called directly, without looking at skinInitialised, so a changed skin replaces the old
    // values. The colours must be in place before the default is set, because JUCE then tells the
    // open windows about the look change.
    initSkin();
    juce::LookAndFeel::setDefaultLookAndFeel (this);
}

Nyo_LookAndFeel* Nyo_LookAndFeel::installDefault()
{
    if (LnF == nullptr)
        LnF = new Nyo_LookAndFeel();
    juce::LookAndFeel::setDefaultLookAndFeel (LnF);
    return LnF;
}

void Nyo_LookAndFeel::deleteDefault()
{
    if (LnF == nullptr)
        return;
    // JUCE must stop using this object before it is deleted; null makes it fall back to its
    // built-in look. A default installed by someone else stays.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == LnF)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    delete LnF; // clears LnF
}

bool Nyo_LookAndFeel::isMainWindowName (const juce::String& name)
{
    // An exact comparison of window names. It decides between mainStyle and documentStyle and
    // whether the status text is drawn, so a main window renamed elsewhere would be drawn as a
    // document.
    return name == "Qor-Edit" || name == "Qor-Manage";
}

bool Nyo_LookAndFeel::isStatusBusy (const juce::String& status)
{
    // A percent sign anywhere counts, so a progress text such as "Loading 40%" keeps the icon
    // turning.
    return status.contains ("%") || status.containsIgnoreCase ("busy") || status.containsIgnoreCase ("get version");
}

// Tells a caller that keeps the last shown text whether to repaint. An unchanged idle text needs
// nothing; an unchanged busy text still does, because drawDocumentWindowTitleBar turns the icon
// one step at each paint. shown changes just when the answer is true.
bool Nyo_LookAndFeel::statusNeedsPainting (juce::String& shown)
{
    const auto status = juce::String::fromUTF8 (gStatusText);
    if (status == shown && ! isStatusBusy (status))
        return false;
    shown = status;
    return true;
}

// Starts at the parent, so the component's own type is not considered. The first loop finds the
// nearest view, the second the nearest document window, and a component outside both gets the
// fallback.
juce::Colour Nyo_LookAndFeel::findEnclosingViewColour (const juce::Component& component, juce::Colour fallback)
{
    // Views first over the whole chain: a window inside a view takes the view's colour, not its own background.
    for (auto* parent = component.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* view = dynamic_cast<const iViewColourSource*> (parent))
            return view->getViewColour();
    for (auto* parent = component.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* window = dynamic_cast<const juce::DocumentWindow*> (parent))
            return window->getBackgroundColour();
    return fallback;
}

//==============================================================================
void Nyo_LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // A popup may be the first thing drawn with this look, so the skin is read here if that hasn't
    // happened.
    if (! skinInitialised)
        initSkin();
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (menuBorderColour);
    g.drawRect (0, 0, width, height, 1);
}

// JUCE's entry point for a menu item. It unpacks the item and passes it to the overload that also
// takes a background colour, which JUCE's own signature has no place for.
void Nyo_LookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                    bool isHighlighted, const juce::PopupMenu::Item& item,
                                                    const juce::PopupMenu::Options&)
{
    // An item uses its colours when it was given a text colour; otherwise neither colour is passed.
    const bool usesColours = item.colour != juce::Colour();
    // An empty submenu shows its arrow just when the item has no ID of its own; with an ID it is
    // drawn as an ordinary item.
    const bool hasSubMenu = item.subMenu != nullptr && (item.itemID == 0 || item.subMenu->getNumItems() > 0);
    drawPopupMenuItem (g, area, item.isSeparator, item.isEnabled, isHighlighted, item.isTicked, hasSubMenu, item.text,
                       item.shortcutKeyDescription, item.image.get(), usesColours ? &item.colour : nullptr,
                       usesColours ? nyo::PopupMenu::getBackgroundColour (item) : nullptr);
}

void Nyo_LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                         bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                         const juce::String& text, const juce::String& shortcutKeyText,
                                         const juce::Drawable* icon, const juce::Colour* textColour)
{
    drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text, shortcutKeyText, icon,
                       textColour, nullptr);
}

// Does the drawing for both routes above. The order is the layering: own background, highlight or
// border, icon or tick, text, shortcut, arrow.
void Nyo_LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                         bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                         const juce::String& text, const juce::String& shortcutKeyText,
                                         const juce::Drawable* icon, const juce::Colour* textColour,
                                         const juce::Colour* backgroundColour)
{
    if (! skinInitialised)
        initSkin();

    const auto w = area.getWidth();
    const auto h = area.getHeight();
    // Moves the origin to the item, so the coordinates below start at 0. The saved state puts the
    // origin, font and colour back on every return.
    const juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (area.getPosition());

    if (isSeparator)
    {
        const auto y = (float) (h / 2);
        g.setColour (juce::Colour (0x33000000));
        g.drawLine (5.5f, y, (float) w - 5.5f, y, 1.0f);
        g.setColour (juce::Colour (0x66ffffff));
        g.drawLine (5.5f, y + 1.0f, (float) w - 5.5f, y + 1.0f, 1.0f);
        return;
    }

    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    // The highlight below is painted over this, so a highlighted item loses its own background and
    // text colour.
    if (textColour != nullptr && backgroundColour != nullptr)
    {
        g.setColour (*backgroundColour);
        g.fillRect (0, 0, w, h);
    }

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (1, 1, w - 2, h - 1);
        g.setColour (itemHighlightedBorderColour);
        g.drawRect (1, 1, w - 2, h - 1, 1);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }
    else
    {
        g.setColour (itemBorderColour);
        g.drawRect (1, 0, w - 2, h, 1);
    }

    const auto opacity = isActive ? 1.0f : 0.3f;
    colour = colour.withMultipliedAlpha (opacity);
    g.setColour (colour);

    auto font = getPopupMenuFont();
    // Keeps the text inside a low item: at a height of 26 the font is limited to 20.
    if (font.getHeight() > (float) h / 1.3f)
        font.setHeight ((float) h / 1.3f);
    g.setFont (font);

    // Room for the icon or tick, kept even when there is neither so that the texts line up. An
    // item 20 high has its text start at 25.
    const auto leftBorder = h * 5 / 4;
    if (icon != nullptr)
    {
        icon->drawWithin (g, juce::Rectangle<float> (2.0f, 1.0f, (float) (leftBorder - 4), (float) (h - 2)),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, opacity);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        const auto ascent = font.getAscent();
        g.fillPath (tick, tick.getTransformToScaleToFit (2.0f, (float) h / 2.0f - ascent / 2.0f,
                                                         (float) (leftBorder - 4), ascent, true));
    }

    g.drawFittedText (text, leftBorder, 0, w - leftBorder - 4, h, juce::Justification::centredLeft, 1, 0.7f);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, leftBorder, 0, w - leftBorder - 8, h, juce::Justification::centredRight, true);
    }

    if (hasSubMenu)
    {
        const auto a = font.getAscent() * 0.6f;
        const auto x = (float) w - (float) h * 0.6f;
        const auto mid = (float) h / 2.0f;
        juce::Path arrow;
        arrow.addTriangle (x, mid - a / 2.0f, x, mid + a / 2.0f, x + a * 0.6f, mid);
        g.fillPath (arrow);
    }
}

juce::Font Nyo_LookAndFeel::getPopupMenuFont()
{
    if (! skinInitialised)
        initSkin();
    if (menuFont == nullptr)
        return juce::LookAndFeel_V2::getPopupMenuFont();
    // A skin without a usable size keeps the framework's menu height rather than an invisible font.
    menuFont->setHeight (menuFontSize > 0.0f ? menuFontSize : juce::LookAndFeel_V2::getPopupMenuFont().getHeight());
    // Returned by value, so the shrinking in drawPopupMenuItem doesn't touch the stored font.
    return *menuFont;
}

void Nyo_LookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    if (! skinInitialised)
        initSkin();
    juce::LookAndFeel_V2::drawPopupMenuUpDownArrow (g, width, height, isScrollUpArrow);
}

void Nyo_LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                 int& idealWidth, int& idealHeight)
{
    if (! skinInitialised)
        initSkin();
    // JUCE measures with getPopupMenuFont, which is overridden here, so the sizes follow the
    // skin's font.
    juce::LookAndFeel_V2::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth,
                                                     idealHeight);
}

void Nyo_LookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool isMouseOverBar,
                                             juce::MenuBarComponent& bar)
{
    // None of the menu bar overrides changes the drawing; each makes sure the skin's colours are
    // in place before JUCE's version runs.
    if (! skinInitialised)
        initSkin();
    juce::LookAndFeel_V2::drawMenuBarBackground (g, width, height, isMouseOverBar, bar);
}

int Nyo_LookAndFeel::getMenuBarItemWidth (juce::MenuBarComponent& bar, int itemIndex, const juce::String& itemText)
{
    if (! skinInitialised)
        initSkin();
    return juce::LookAndFeel_V2::getMenuBarItemWidth (bar, itemIndex, itemText);
}

juce::Font Nyo_LookAndFeel::getMenuBarFont (juce::MenuBarComponent& bar, int itemIndex, const juce::String& itemText)
{
    if (! skinInitialised)
        initSkin();
    return juce::LookAndFeel_V2::getMenuBarFont (bar, itemIndex, itemText);
}

void Nyo_LookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                       const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen,
                                       bool isMouseOverBar, juce::MenuBarComponent& bar)
{
    if (! skinInitialised)
        initSkin();
    // JUCE takes the item colours from the popup menu ids, which initSkin fills from the skin.
    juce::LookAndFeel_V2::drawMenuBarItem (g, width, height, itemIndex, itemText, isMouseOverItem, isMenuOpen,
                                           isMouseOverBar, bar);
}

//==============================================================================
void Nyo_LookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                     bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                     bool isMouseDown)
{
    const auto base = findEnclosingViewColour (bar, juce::Colours::grey);
    g.fillAll (base.withAlpha (0.9f));

    // Bars thinner than 16 pixels give up the slot's indent to leave more for the thumb. A
    // vertical bar 12 wide at x 0 and y 0 with a thumb start of 40 and size of 30 gets the thumb
    // rectangle (1, 41, 10, 28).
    const auto slotIndent = juce::jmin (width, height) < 16 ? 0 : 1;
    const auto thumbIndent = slotIndent + 1;
    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat();
    const auto slot = bounds.reduced ((float) slotIndent);

    juce::Rectangle<float> thumb;
    if (thumbSize > 0)
        thumb = isScrollbarVertical ? juce::Rectangle<int> (x + thumbIndent, thumbStartPosition + thumbIndent,
                                                            width - 2 * thumbIndent, thumbSize - 2 * thumbIndent)
                                          .toFloat()
                                    : juce::Rectangle<int> (thumbStartPosition + thumbIndent, y + thumbIndent,
                                                            thumbSize - 2 * thumbIndent, height - 2 * thumbIndent)
                                          .toFloat();

    const auto across = [isScrollbarVertical] (juce::Rectangle<float> r)
    { return isScrollbarVertical ? r.getWidth() : r.getHeight(); };
    // A point at a fraction of the bar's thickness, measured across it from its near edge.
    const auto acrossPoint = [&] (float fraction)
    {
        // The other coordinate stays fixed, so the gradients built from these points shade across
        // the bar and not along it. On a bar 10 wide, 0.7 means 7 pixels in.
        return isScrollbarVertical ? juce::Point<float> (bounds.getX() + bounds.getWidth() * fraction, bounds.getY())
                                   : juce::Point<float> (bounds.getX(), bounds.getY() + bounds.getHeight() * fraction);
    };

    // Pressed wins over hovered: 0.6 opacity while pressed, 1.0 under the mouse, 0.8 at rest.
    const auto thumbColour = base.brighter (0.65f).withAlpha (isMouseDown ? 0.6f : (isMouseOver ? 1.0f : 0.8f));

    juce::Path slotPath;
    slotPath.addRoundedRectangle (slot, across (slot) * 0.2f);
    g.setGradientFill (juce::ColourGradient (thumbColour.overlaidWith (juce::Colour (0x44000000)), acrossPoint (0.0f),
                                             thumbColour.overlaidWith (juce::Colour (0x19000000)), acrossPoint (0.7f),
                                             false));
    g.fillPath (slotPath);
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, acrossPoint (0.6f),
                                             juce::Colour (0x19000000), acrossPoint (1.0f), false));
    g.fillPath (slotPath);

    // The slot is complete without a thumb. A thumb no longer than twice its indent has no area
    // left and is skipped, such as a size of 2 with an indent of 1.
    if (thumbSize <= 0 || thumb.isEmpty())
        return;

    juce::Path thumbPath;
    thumbPath.addRoundedRectangle (thumb, across (thumb) * 0.2f);
    g.setColour (thumbColour);
    g.fillPath (thumbPath);

    {
        // The shadow is limited to the far half of the bar. The saved state ends the clip before
        // the outline is stroked, which would otherwise lose its near half.
        const juce::Graphics::ScopedSaveState state (g);
        if (isScrollbarVertical)
            g.reduceClipRegion (bounds.withTrimmedLeft (bounds.getWidth() * 0.5f).getSmallestIntegerContainer());
        else
            g.reduceClipRegion (bounds.withTrimmedTop (bounds.getHeight() * 0.5f).getSmallestIntegerContainer());
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x10000000), acrossPoint (0.6f),
                                                 juce::Colours::transparentBlack, acrossPoint (1.0f), false));
        g.fillPath (thumbPath);
    }

    g.setColour (juce::Colour (0x4c000000));
    g.strokePath (thumbPath, juce::PathStrokeType (0.4f));
}

void Nyo_LookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int width, int height,
                                           int buttonDirection, bool /*isScrollbarVertical*/,
                                           bool /*isMouseOverButton*/, bool isButtonDown)
{
    const auto w = (float) width, h = (float) height;
    juce::Path p;
    // The tips point up, right and down for 0, 1 and 2, and left for anything else.
    switch (buttonDirection)
    {
        case 0:
            p.addTriangle (w * 0.5f, h * 0.2f, w * 0.1f, h * 0.7f, w * 0.9f, h * 0.7f);
            break;
        case 1:
            p.addTriangle (w * 0.8f, h * 0.5f, w * 0.3f, h * 0.1f, w * 0.3f, h * 0.9f);
            break;
        case 2:
            p.addTriangle (w * 0.5f, h * 0.8f, w * 0.1f, h * 0.3f, w * 0.9f, h * 0.3f);
            break;
        default:
            p.addTriangle (w * 0.2f, h * 0.5f, w * 0.7f, h * 0.1f, w * 0.7f, h * 0.9f);
            break;
    }

    auto colour = findEnclosingViewColour (bar, juce::Colours::grey).brighter (0.6f);
    if (isButtonDown)
        colour = colour.contrasting (0.2f);
    g.setColour (colour);
    g.fillPath (p);
    g.setColour (juce::Colour (0x80000000));
    g.strokePath (p, juce::PathStrokeType (0.5f));
}

// Light falls from the top: the gradient starts opaque and bright and is almost clear at the
// bottom, letting the plain colour through.
void Nyo_LookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    const auto c = findEnclosingViewColour (header, juce::Colours::lightgrey);
    const auto w = header.getWidth(), h = header.getHeight();
    g.fillAll (c);
    g.setGradientFill (juce::ColourGradient (c.brighter (1.0f).withAlpha (1.0f), 0.0f, 0.0f, c.withAlpha (0.1f), 0.0f,
                                             (float) h, false));
    g.fillRect (0, 0, w, h);

    g.setColour (juce::Colour (0x33000000));
    g.fillRect (0, h - 1, w, 1);
    // Counts visible columns, since getColumnPosition expects an index among those. The separators
    // stop a pixel above the bottom line: both are translucent and would look darker where they
    // overlapped.
    for (int i = header.getNumColumns (true); --i >= 0;)
        g.fillRect (header.getColumnPosition (i).getRight() - 1, 0, 1, h - 1);
}

void Nyo_LookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&,
                                             const juce::String& columnName, int /*columnId*/, int width, int height,
                                             bool isMouseOver, bool isMouseDown, int columnFlags)
{
    if (! skinInitialised)
        initSkin();

    // The tint is translucent, so a background painted before stays visible under it. A pressed
    // column is usually under the mouse too, so that state is tested first.
    if (isMouseDown)
        g.fillAll (juce::Colour (0x88999999));
    else if (isMouseOver)
        g.fillAll (juce::Colour (0x55999999));

    auto textEnd = (float) (width - 4);
    const auto forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const auto backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;
    if (forwards || backwards)
    {
        const auto hh = (float) height * 0.5f;
        const auto x = textEnd - 1.25f * hh;
        // The two values of t flip the triangle. In a column 100 wide and 20 high, x is 96 - 12.5
        // = 83.5; forwards gives t = 7, with the base at y 13 and the tip at 7, pointing up, and
        // backwards gives 13, pointing down. The text then ends at 83.
        const auto t = (float) height * (forwards ? 0.35f : 0.65f);
        juce::Path arrow;
        arrow.addTriangle (x, (float) height - t, x + 0.5f * hh, t, x + hh, (float) height - t);
        g.setColour (juce::Colour (0x99000000));
        g.fillPath (arrow);
        textEnd = x;
    }

    g.setColour (juce::Colours::black);
    g.setFont (juce::Font ((float) height * 0.5f, juce::Font::bold));
    g.drawFittedText (columnName, 4, 0, (int) textEnd - 4, height, juce::Justification::centredLeft, 1, 0.7f);
}

void Nyo_LookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour,
                                                bool isOpen, bool)
{
    const auto x = (int) area.getX(), y = (int) area.getY();
    const auto w = (int) area.getWidth(), h = (int) area.getHeight();
    // Two thirds of the smaller side, made odd: 16 gives 10, then 11, and an offset of 2. The
    // picture isn't scaled to this size; it just sets the top left corner.
    const auto s = (juce::jmin (w, h) * 2 / 3) | 1;
    const auto& image = isOpen ? treeOpenedImage : treeClosedImage;
    if (image.isValid())
        g.drawImageAt (image, x + (w - s) / 2, y + (h - s) / 2);
}

void Nyo_LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                            const juce::Colour& backgroundColour, bool isMouseOverButton,
                                            bool isButtonDown)
{
    const auto width = (float) button.getWidth(), height = (float) button.getHeight();
    const auto outline = button.isEnabled() ? ((isButtonDown || isMouseOverButton) ? 1.2f : 0.7f) : 0.4f;
    const auto half = outline * 0.5f;
    // Half the outline stays inside the button so that the stroke isn't cut off at the edge. Sides
    // joined to a neighbour go almost to the edge, which lets connected buttons meet with hardly a
    // gap.
    const auto indentL = button.isConnectedOnLeft() ? 0.1f : half;
    const auto indentR = button.isConnectedOnRight() ? 0.1f : half;
    const auto indentT = button.isConnectedOnTop() ? 0.1f : half;
    const auto indentB = button.isConnectedOnBottom() ? 0.1f : half;

    const auto colour =
        createBaseColour (backgroundColour, button.hasKeyboardFocus (true), isMouseOverButton, isButtonDown)
            .withAlpha (0.9f);
    drawGlassLozenge (g, indentL, indentT, width - indentL - indentR, height - indentT - indentB, colour, outline, 4.0f,
                      button.isConnectedOnLeft(), button.isConnectedOnRight(), button.isConnectedOnTop(),
                      button.isConnectedOnBottom());
}

void Nyo_LookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                       double progress, const juce::String& textToShow)
{
    if (! skinInitialised)
        initSkin();

    const auto background = bar.findColour (juce::ProgressBar::backgroundColourId);
    const auto foreground = bar.findColour (juce::ProgressBar::foregroundColourId);
    g.fillAll (background);

    // A value outside 0 to 1 means that the progress is unknown and shows the moving stripes. At a
    // width of 102, 0.5 fills 50 pixels.
    if (progress >= 0.0 && progress <= 1.0)
    {
        drawGlassLozenge (g, 1.0f, 1.0f, (float) juce::jlimit (0.0, (double) width - 2.0, (width - 2) * progress),
                          (float) (height - 2), foreground, 0.5f, 0.0f, true, true, true, true);
    }
    else if (width > 2 && height > 2)
    {
        // Moving stripes, cut out of a full-width lozenge.
        juce::Image tile (juce::Image::ARGB, width, height, true);
        {
            // This Graphics has to be gone before the picture is used as a fill, hence the block
            // around it.
            juce::Graphics tileGraphics (tile);
            drawGlassLozenge (tileGraphics, 1.0f, 1.0f, (float) (width - 2), (float) (height - 2), foreground, 0.5f,
                              0.0f, true, true, true, true);
        }

        const auto stripeWidth = height * 2;
        // The stripes shift left by a pixel every 15 ms. With a height of 20 the pattern repeats
        // every 40 pixels, so a round takes 600 ms. The movement comes from the clock and needs
        // regular repaints, not stored state.
        const auto start = -(int) ((juce::Time::getMillisecondCounter() / 15) % (juce::uint32) stripeWidth);
        juce::Path stripes;
        // Each stripe is as wide as the bar is high and leans by the same amount, so half of the
        // pattern stays empty. Running one stripe width past the end fills the right corner too.
        for (auto x = (float) start; x < (float) (width + stripeWidth); x += (float) stripeWidth)
            stripes.addQuadrilateral (x, 0.0f, x + (float) height, 0.0f, x, (float) height, x - (float) height,
                                      (float) height);

        g.setTiledImageFill (tile, 0, 0, 0.85f);
        g.fillPath (stripes);
    }

    if (textToShow.isNotEmpty())
    {
        // A colour that stands out against both, as the text may lie partly on the filled part and
        // partly on the background.
        g.setColour (juce::Colour::contrasting (background, foreground));
        g.setFont ((float) height * 0.6f);
        g.drawText (textToShow, 0, 0, width, height, juce::Justification::centred, false);
    }
}

//==============================================================================
void Nyo_LookAndFeel::drawResizableWindowBorder (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border,
                                                 juce::ResizableWindow& window)
{
    g.setColour (juce::Colour (window.isActiveWindow() ? 0x88aaaaaa : 0x70707070));
    g.drawRect (0, 0, w, h, 2);
    g.setColour (juce::Colour (0x19000000));
    // This line runs one pixel outside the content. With a border of 4 all round and a width of
    // 200 it spans x 3 to 196, around content from 4 to 195.
    g.drawRect (border.getLeft() - 1, border.getTop() - 1, w - border.getLeftAndRight() + 2,
                h - border.getTopAndBottom() + 2, 1);
}

void Nyo_LookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                  int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                                  bool drawTitleTextOnLeft)
{
    if (! skinInitialised)
        initSkin();

    const auto isActive = window.isActiveWindow();
    const auto name = window.getName();
    const auto main = isMainWindowName (name);
    const auto& style = main ? mainStyle : documentStyle;
    const auto background = main ? mainExtras.baseColour : window.getBackgroundColour();

    g.fillAll (background);
    fillGradient (g, isActive ? style.gradientActive : style.gradientInactive);
    g.setFont (style.font);

    const auto hasIcon = icon != nullptr && icon->isValid();
    auto textW = style.font.getStringWidth (name);
    int iconW = 0, iconH = 0;
    if (hasIcon)
    {
        iconH = (int) style.font.getHeight();
        // The icon is scaled to the font's height and followed by 4 pixels: a 32 x 32 icon with a
        // 16-pixel font takes 20.
        iconW = iconH * icon->getWidth() / icon->getHeight() + 4;
    }
    textW = juce::jmin (textW + iconW, titleSpaceW);
    // Centred in the whole bar, then pushed back into the title space. With w 400, a space of 200
    // from x 6 and a text of 100, the centre gives 150, which would end at 250, so it becomes 106.
    auto textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax (titleSpaceX, (w - textW) / 2);
    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (hasIcon)
    {
        g.setOpacity (isActive ? 1.0f : 0.55f);
        // Main windows scale the icon into the space reserved above; other windows draw it at its
        // own size, and the text then starts after its real width.
        if (main)
        {
            g.drawImageWithin (*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
            textX += iconW;
        }
        else
        {
            g.drawImageAt (*icon, textX + mainExtras.iconOffsetX, (h - icon->getHeight()) / 2 + mainExtras.iconOffsetY);
            textX += icon->getWidth();
        }
    }
    else if (main && titleBarIcon.isValid())
    {
        textX += titleBarIcon.getWidth(); // room for the status icon
    }

    g.setColour (styleColour (style.contrast, background, style.fontColourActive, style.fontColourInactive, isActive));
    nyo::drawText (g, name, textX + style.textOffsetX, style.textOffsetY, textW, h,
                   juce::Justification (style.justification), true, true);

    if (! main)
        return;

    const auto status = juce::String::fromUTF8 (gStatusText);
    if (titleBarIcon.isValid())
    {
        // The colour set for the title may be translucent, and its alpha would also apply to the
        // picture.
        g.setOpacity (1.0f);
        if (isStatusBusy (status))
        {
            // Turns about the icon's own centre and then moves it to (2, -2), the place of the
            // resting icon. The minus sign makes it turn anticlockwise.
            const auto transform = juce::AffineTransform::rotation ((float) -rotation, titleBarIcon.getWidth() * 0.5f,
                                                                    titleBarIcon.getHeight() * 0.5f)
                                       .translated (2.0f, -2.0f);
            g.drawImageTransformed (titleBarIcon, transform);
            // Each paint is one step, about 63 to a turn, so the speed follows the repaint rate.
            // statusNeedsPainting keeps asking for repaints while the status is busy.
            rotation += 0.1;
        }
        else
        {
            g.drawImageAt (titleBarIcon, 2, -2);
        }
    }

    g.setFont (mainExtras.messageFont);
    g.setColour (styleColour (mainExtras.messageContrast, mainExtras.baseColour, mainExtras.messageColourActive,
                              mainExtras.messageColourInactive, isActive));
    // Fitted text loses leading blanks: the blank before the dash is kept as room before the text.
    const auto message = drawTitleTextOnLeft ? "- " + status : status;
    const auto blank = drawTitleTextOnLeft ? juce::roundToInt (mainExtras.messageFont.getStringWidthFloat (" ")) : 0;
    // Under a centred title the status starts at the left edge, after the status icon drawn there.
    const auto statusIconW = ! hasIcon && titleBarIcon.isValid() ? titleBarIcon.getWidth() : 0;
    const auto messageX = drawTitleTextOnLeft
                              ? mainExtras.messageOffsetX + mainStyle.textOffsetX + iconW + textW + textX + blank
                              : iconW + statusIconW + mainStyle.textOffsetX;
    // The room for the status is fixed and doesn't follow the window's width; a longer text is
    // squeezed to no less than 70 % and then shortened.
    g.drawFittedText (message, messageX, mainExtras.messageOffsetY, iconW + 400, h,
                      juce::Justification (mainStyle.justification), 1, 0.7f);
}

juce::Button* Nyo_LookAndFeel::createToolbarMissingItemsButton (juce::Toolbar&)
{
    // The framework's own mark shrinks to a faint dot at the size a toolbar gives it.
    juce::Path chevrons;
    for (const auto x : { 10.0f, 55.0f })
    {
        chevrons.startNewSubPath (x, 15.0f);
        chevrons.lineTo (x + 35.0f, 50.0f);
        chevrons.lineTo (x, 85.0f);
    }
    const auto drawn = [&chevrons] (juce::Colour colour)
    {
        juce::DrawablePath path;
        path.setPath (chevrons);
        path.setFill (juce::Colours::transparentBlack);
        path.setStrokeFill (colour);
        path.setStrokeType (juce::PathStrokeType (16.0f));
        return path;
    };
    const auto normal = drawn (juce::Colour (0xffd8dce2)), over = drawn (juce::Colours::white);
    auto* button = new juce::DrawableButton ("more", juce::DrawableButton::ImageStretched);
    button->setEdgeIndent (0);
    // The button makes its own copies of the drawables, so the local ones may go out of scope.
    // Hovered and pressed look the same.
    button->setImages (&normal, &over, &over);
    button->setTooltip ("More");
    return button;
}

// The window that asks takes ownership of the returned button. The close and minimise buttons pass
// one shape twice; maximise passes two, a plus and a pair of squares.
juce::Button* Nyo_LookAndFeel::createDocumentWindowButton (int buttonType)
{
    if (! skinInitialised)
        initSkin();

    const juce::Colour colour (0xff5b5b5b);
    juce::Path shape;
    switch (buttonType)
    {
        case juce::DocumentWindow::closeButton:
            shape.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, 0.35f);
            shape.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, 0.35f);
            return new ::GlassWindowButton ("close", colour, shape, shape);

        case juce::DocumentWindow::minimiseButton:
            shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, 0.25f);
            return new ::GlassWindowButton ("minimise", colour, shape, shape);

        case juce::DocumentWindow::maximiseButton:
        {
            shape.addLineSegment ({ 0.5f, 0.0f, 0.5f, 1.0f }, 0.25f);
            shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, 0.25f);

            juce::Path twoSquares;
            twoSquares.startNewSubPath (45.0f, 100.0f);
            twoSquares.lineTo (0.0f, 100.0f);
            twoSquares.lineTo (0.0f, 0.0f);
            twoSquares.lineTo (100.0f, 0.0f);
            twoSquares.lineTo (100.0f, 45.0f);
            twoSquares.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
            // Turns the line drawing into a filled outline. Source and target may be the same
            // path, as JUCE then works from a copy.
            juce::PathStrokeType (30.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
                .createStrokedPath (twoSquares, twoSquares);
            return new ::GlassWindowButton ("maximise", colour, shape, twoSquares);
        }

        default:
            return nullptr;
    }
}

void Nyo_LookAndFeel::drawCustomTabButton (juce::Graphics& g, int w, int h, const juce::Colour& tabColour, int,
                                           const juce::String& text, juce::Button&, juce::TabbedButtonBar::Orientation,
                                           bool, bool, bool isFrontTab, const juce::Image& icon)
{
    if (! skinInitialised)
        initSkin();

    g.fillAll (tabColour);
    fillGradient (g, isFrontTab ? tabStyle.gradientActive : tabStyle.gradientInactive);
    g.setFont (tabStyle.font);

    const auto textW = tabStyle.font.getStringWidth (text);
    const auto extra = icon.isValid() ? (int) tabStyle.font.getHeight() * icon.getWidth() / icon.getHeight() + 4 : 0;
    // Keeps 4 pixels free on the left and 28 on the right. With w 100 and a text of 90 the width
    // is cut to 68, centring gives 16, and as 84 lies beyond 72 the text moves to 4. In a tab 120
    // wide a text of 50 stays centred at 35.
    auto contentW = juce::jmin (w - 32, textW + extra);
    auto x = juce::jmax ((w - contentW) / 2, 4);
    if (x + contentW > w - 28)
        x = w - 28 - contentW;

    if (icon.isValid())
    {
        g.setOpacity (isFrontTab ? 1.0f : 0.6f);
        g.drawImageAt (icon, x, (h - icon.getHeight()) / 2);
        x += icon.getWidth();
        contentW -= icon.getWidth();
    }

    // The front tab plays the part that the active window has in the title bars.
    g.setColour (
        styleColour (tabStyle.contrast, tabColour, tabStyle.fontColourActive, tabStyle.fontColourInactive, isFrontTab));
    nyo::drawText (g, text, x, 0, contentW, h, juce::Justification::centredLeft, true, true);
}
