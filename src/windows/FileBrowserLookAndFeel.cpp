/*
 * Draws and lays out the file browser's own parts: pictures painted in code, buttons made from
 * them, file rows and the placing of the browser's components. Callers come in through of(), which
 * casts the component's look-and-feel to these methods or falls back on one shared plain set. The
 * pictures are painted on demand and kept in the framework's image cache, from which the button
 * methods take them. Row drawing reads its text colour and default icons from owner, the
 * look-and-feel this object is part of.
 */
#include "FileBrowserLookAndFeel.h"

namespace
{
/** The look-and-feel whose file-browser methods serve components drawn by a look-and-feel without them. */
class PlainFileBrowserLookAndFeel final : public juce::LookAndFeel_V2,
                                          public FileBrowserLookAndFeel,
                                          private juce::DeletedAtShutdown
{
public:
    // LookAndFeel_V2 comes first in the list of bases, so it is already built when its reference
    // is handed to the second base.
    PlainFileBrowserLookAndFeel()
      : FileBrowserLookAndFeel (static_cast<juce::LookAndFeel&> (*this))
    {
    }
    // DeletedAtShutdown deletes the object when the framework closes down; clearing the instance
    // pointer here keeps it from pointing at the deleted object.
    ~PlainFileBrowserLookAndFeel() override { clearSingletonInstance(); }

    using FileBrowserLookAndFeel::drawFileBrowserRow;
    using FileBrowserLookAndFeel::layoutFileBrowserComponent;
    using juce::LookAndFeel_V2::drawFileBrowserRow;
    using juce::LookAndFeel_V2::layoutFileBrowserComponent;

    // This kind of singleton takes no lock, so getInstance() belongs on one thread.
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (PlainFileBrowserLookAndFeel)
};

JUCE_IMPLEMENT_SINGLETON (PlainFileBrowserLookAndFeel)

const juce::Colour symbolColour (0xff3c3c3c);

/** The picture cached under the hash of key, drawn by paint into a new w x h image the first time. */
template <typename Paint>
juce::Image cachedPicture (const char* key, int w, int h, Paint&& paint)
{
    // The key alone identifies the picture: size and paint function are not part of the hash, so
    // two pictures sharing a key would both show whichever was cached first.
    const auto hash = juce::String (key).hashCode64();
    auto image = juce::ImageCache::getFromHashCode (hash);
    if (image.isValid())
        return image;

    // The last argument clears the image to transparent, which the paint functions rely on since
    // they leave pixels uncovered.
    image = juce::Image (juce::Image::ARGB, w, h, true);
    {
        // The inner scope ends the drawing context before the image is cached and returned.
        juce::Graphics g (image);
        paint (g);
    }
    // The cache drops images that have gone unused for a while, so a later call may paint the
    // picture again.
    juce::ImageCache::addImageToCache (image, hash);
    // Images share their pixels when copied: drawing into the returned one would change the cached
    // picture for everybody.
    return image;
}

juce::DrawableButton* pictureButton (const juce::Image& picture)
{
    auto* button = new juce::DrawableButton ("new", juce::DrawableButton::ImageOnButtonBackground);
    juce::DrawableImage normal;
    normal.setImage (picture);
    // The button keeps its own copy of the drawable, so the local one may go out of scope. The
    // other states are left null and fall back on this picture.
    button->setImages (&normal);
    return button;
}
} // namespace

FileBrowserLookAndFeel::FileBrowserLookAndFeel (juce::LookAndFeel& ownerToUse)
  : owner (ownerToUse)
{
}

FileBrowserLookAndFeel::~FileBrowserLookAndFeel() = default;

FileBrowserLookAndFeel* FileBrowserLookAndFeel::find (juce::LookAndFeel& lookAndFeel)
{
    // A cast sideways between two bases of the same object; it gives null when the look-and-feel
    // does not mix these methods in.
    return dynamic_cast<FileBrowserLookAndFeel*> (&lookAndFeel);
}

FileBrowserLookAndFeel& FileBrowserLookAndFeel::of (juce::Component& component)
{
    // A component without a look-and-feel of its own reports its nearest parent's, or else the
    // default one.
    if (auto* methods = find (component.getLookAndFeel()))
        return *methods;
    // The shared set is its own owner, so rows drawn through it use its colours and icons, not
    // those of the component's look-and-feel.
    return *PlainFileBrowserLookAndFeel::getInstance();
}

juce::Image FileBrowserLookAndFeel::getNewFolderImage()
{
    return cachedPicture ("FileBrowserLookAndFeel/newFolder", 24, 22,
                          [] (juce::Graphics& g)
                          {
                              // A folder with its tab, and a plus at its top right corner.
                              juce::Path folder;
                              // Corners on half pixels keep the 1 pixel outline sharp: a line
                              // centred on 1.5 fills exactly the pixel from 1 to 2.
                              folder.startNewSubPath (1.5f, 5.5f);
                              folder.lineTo (8.0f, 5.5f);
                              folder.lineTo (10.0f, 7.5f);
                              folder.lineTo (18.5f, 7.5f);
                              folder.lineTo (18.5f, 20.5f);
                              folder.lineTo (1.5f, 20.5f);
                              folder.closeSubPath();
                              g.setColour (juce::Colour (0xffe8c15a));
                              g.fillPath (folder);
                              g.setColour (symbolColour);
                              g.strokePath (folder, juce::PathStrokeType (1.0f));
                              g.setColour (juce::Colour (0xff2f8f2f));
                              // Both bars are centred on (19, 5): this one spans 1 to 9 downwards,
                              // the next 15 to 23 across.
                              g.fillRect (18.0f, 1.0f, 2.0f, 8.0f);
                              g.fillRect (15.0f, 4.0f, 8.0f, 2.0f);
                          });
}

juce::Image FileBrowserLookAndFeel::getRefreshImage()
{
    return cachedPicture ("FileBrowserLookAndFeel/refresh", 16, 16,
                          [] (juce::Graphics& g)
                          {
                              // Three quarters of a circle ending in an arrow head.
                              juce::Path arc;
                              // Angles are in radians, clockwise from the top. The arc ends at the
                              // top, at (8, 8.5 - 5.5) = (8, 3), which is the middle of the arrow
                              // head's base.
                              arc.addCentredArc (8.0f, 8.5f, 5.5f, 5.5f, 0.0f, 0.5f, juce::MathConstants<float>::twoPi,
                                                 true);
                              g.setColour (symbolColour);
                              g.strokePath (arc, juce::PathStrokeType (2.0f));
                              juce::Path head;
                              head.addTriangle (8.0f, 0.0f, 12.5f, 3.0f, 8.0f, 6.0f);
                              g.fillPath (head);
                          });
}

juce::Image FileBrowserLookAndFeel::getGoHomeImage()
{
    return cachedPicture ("FileBrowserLookAndFeel/home", 16, 16,
                          [] (juce::Graphics& g)
                          {
                              // A roof over a house body with a door.
                              g.setColour (symbolColour);
                              juce::Path roof;
                              roof.addTriangle (8.0f, 1.0f, 15.5f, 8.0f, 0.5f, 8.0f);
                              g.fillPath (roof);
                              g.fillRect (3.0f, 8.0f, 10.0f, 7.0f);
                              // The door is painted over the body, so it must come after it. It is
                              // opaque white, not a hole, and reaches the body's lower edge at 15.
                              g.setColour (juce::Colours::white);
                              g.fillRect (7.0f, 10.0f, 3.0f, 5.0f);
                          });
}

void FileBrowserLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::String& filename,
                                                 const juce::Image* icon, bool isDirectory, bool /*isItemSelected*/)
{
    constexpr int textX = 32;
    const auto textColourId = juce::DirectoryContentsDisplayComponent::textColourId;
    // findColour expects a registered colour, so the owner is asked first whether it has one.
    g.setColour (owner.isColourSpecified (textColourId) ? owner.findColour (textColourId) : juce::Colours::black);
    g.setFont ((float) height * 0.7f);

    // Icons smaller than their box keep their size and are centred; larger ones shrink in
    // proportion.
    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    if (icon != nullptr && icon->isValid())
    {
        // The icon's box runs from 2 to 30 across, which leaves 2 pixels before the text at 32.
        g.drawImageWithin (*icon, 2, 2, textX - 4, height - 4, placement, false);
    }
    else if (auto* methods = dynamic_cast<juce::FileBrowserComponent::LookAndFeelMethods*> (&owner))
    {
        // The row shows just the name when the owner returns no picture or lacks the framework's
        // file-browser methods.
        if (auto* picture = isDirectory ? methods->getDefaultFolderImage() : methods->getDefaultDocumentFileImage())
            picture->drawWithin (g, juce::Rectangle<float> (2.0f, 2.0f, textX - 4.0f, (float) height - 4.0f), placement,
                                 1.0f);
    }

    // The last argument turns the ellipsis off, so a name too long for the row is simply cut.
    g.drawText (filename, textX, 0, width - textX, height, juce::Justification::centredLeft, false);
}

juce::DrawableButton* FileBrowserLookAndFeel::createFileBrowserGoBackButton()
{
    auto* button = new juce::DrawableButton ("back", juce::DrawableButton::ImageOnButtonBackground);

    juce::Path arrow;
    // The line runs from x = 100 to x = 0, which makes the arrow point left. The button scales the
    // image to fit, so these numbers only set its proportions.
    arrow.addArrow ({ 100.0f, 50.0f, 0.0f, 50.0f }, 40.0f, 100.0f, 50.0f);
    juce::DrawablePath normal;
    normal.setFill (juce::Colours::black.withAlpha (0.4f));
    normal.setPath (arrow);
    button->setImages (&normal);
    return button;
}

juce::DrawableButton* FileBrowserLookAndFeel::createFileBrowserNewFolderButton()
{
    // The picture getter is virtual: a look-and-feel that overrides it changes this button too.
    return pictureButton (getNewFolderImage());
}

juce::DrawableButton* FileBrowserLookAndFeel::createFileBrowserHomeButton()
{
    return pictureButton (getGoHomeImage());
}

juce::DrawableButton* FileBrowserLookAndFeel::createFileBrowserRefreshButton()
{
    return pictureButton (getRefreshImage());
}

void FileBrowserLookAndFeel::layoutFileBrowserComponent (juce::Component& browser,
                                                         juce::DirectoryContentsDisplayComponent* list,
                                                         juce::FilePreviewComponent* preview, juce::ComboBox* pathBox,
                                                         juce::TextEditor* nameBox, juce::Button* upButton,
                                                         juce::Button* backButton, juce::Button* homeButton,
                                                         juce::Button* refreshButton, juce::Button* newFolderButton)
{
    constexpr int x = 8, top = 4;
    // From here on w is the width left for the list side, without the margins. A browser 400 wide
    // starts with 384.
    auto w = browser.getWidth() - 2 * x;

    if (preview != nullptr)
    {
        // With w = 384 the preview is 128 wide and starts at 264; w then drops to 252, so the list
        // ends at 260, 4 pixels short of it.
        const auto previewWidth = w / 3;
        preview->setBounds (w + x - previewWidth, 0, previewWidth, browser.getHeight());
        w -= previewWidth + 4;
    }

    if (pathBox != nullptr)
        pathBox->setBounds (x, top, w - 150, buttonHeight);

    // Right to left, 30 pixels apart: new folder, home, refresh, up, back.
    const std::pair<juce::Button*, int> row[] = {
        { newFolderButton, w - 16 }, { homeButton, w - 46 },  { refreshButton, w - 76 },
        { upButton, w - 106 },       { backButton, w - 136 },
    };
    // Positions are fixed: a missing button leaves its gap and the others stay put. The new-folder
    // button ends at w + 8, level with the list's right edge.
    for (const auto& [button, buttonX] : row)
        if (button != nullptr)
            button->setBounds (buttonX, top, buttonWidth, buttonHeight);

    // The same place the list branch arrives at: 30 + (height - 60) + 4 is also height - 26.
    auto nameY = browser.getHeight() - 26;
    if (auto* listComponent = dynamic_cast<juce::Component*> (list))
    {
        // The top of 30 is the row's 4 + 22 plus a gap of 4.
        listComponent->setBounds (x, 30, w, browser.getHeight() - 60);
        nameY = listComponent->getBottom() + 4;
    }

    if (nameBox != nullptr)
        nameBox->setBounds (x + 50, nameY, w - 50, buttonHeight);
}
