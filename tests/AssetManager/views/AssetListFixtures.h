#pragma once

// Fixtures of the asset-list tests: a test view that owns a list and hands it a VIEW description written in the test,
// an asset-manager skin of solid colours and solid-colour pictures put in place of the skin manager's document (and
// put back afterwards), and a scratch workspace whose folders the lists show.

#include "AssetManager/database/AssetDBFixtures.h"
#include "AssetManager/views/Nyo_ListViewComponent.h"
#include "AssetManager/views/iAssetListOwner.h"
#include "skins/SkinManager.h"
#include "support/GlobalSettingsGuard.h"
#include "support/MessageLoop.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace AssetListFixtures
{
/** The look of the test skin: each state its own colour. */
namespace Look
{
constexpr juce::uint32 cell = 0xff000010, selected = 0xff0000f0, loaded = 0xff00f000, edited = 0xfff00000,
                       unsynced = 0xff101000, unsaved = 0xff303030, target = 0xfff0f000, border = 0xff808080,
                       keeper = 0xffffa000, keeperOff = 0xff402000, star = 0xffffff00, starEmpty = 0xff404000,
                       clip = 0xff00ffff, text = 0xffe0e0e0;
constexpr int cellHeight = 20, headerHeight = 18;
} // namespace Look

inline juce::String hex (juce::uint32 colour)
{
    return juce::String::toHexString ((juce::int64) colour).paddedLeft ('0', 8).toUpperCase();
}

inline juce::String rootViewports()
{
    using namespace Look;
    return "<VIEWPORTS font=\"none.stf\" fontSize=\"12\" fontColor=\"" + hex (text) + "\" fontColorSelected=\""
           + hex (text) + "\" fontColorUnknown=\"" + hex (text) + "\" cellColor=\"" + hex (cell)
           + "\" cellColorSelected=\"" + hex (selected) + "\" cellColorLoaded=\"" + hex (loaded)
           + "\" cellColorEdited=\"" + hex (edited) + "\" cellColorUnknown=\"" + hex (unsynced)
           + "\" cellColorUnsaved=\"" + hex (unsaved) + "\" cellColorTarget=\"" + hex (target)
           + "\" cellBorderBottomColor=\"" + hex (border) + "\" cellBorderBottomThickness=\"1\" cellHeight=\""
           + juce::String (cellHeight) + "\" headerHeight=\"" + juce::String (headerHeight)
           + "\" cellAlign=\"33\" cellPaddingX=\"0\" cellPaddingY=\"0\"/>";
}

/** The DEFAULT viewport's columns, then a viewport "SOME" that shows two of them in its own order. */
inline juce::String testView (const juce::String& fileFilter = "ANY", const juce::String& extraViewports = {})
{
    return "<VIEW name=\"DEFAULT\"><VIEWPORTS headerHeight=\"" + juce::String (Look::headerHeight)
           + "\"><VIEWPORT name=\"DEFAULT\" fileFilter=\"" + fileFilter
           + "\" defaultSort=\"DB_ID\" sortForward=\"true\">"
             "<COLUMN id=\"USER_KEEPER\" text=\"K\" defaultWidth=\"20\" visible=\"true\"/>"
             "<COLUMN id=\"DB_ICON\" text=\"\" defaultWidth=\"20\" visible=\"true\"/>"
             "<COLUMN id=\"DB_ID\" text=\"#\" defaultWidth=\"30\" visible=\"true\"/>"
             "<COLUMN id=\"ASSET_NAME\" text=\"Name\" defaultWidth=\"120\" visible=\"true\"/>"
             "<COLUMN id=\"ASSET_TYPE\" text=\"Kind\" defaultWidth=\"60\" visible=\"true\"/>"
             "<COLUMN id=\"DB_FILE_SIZE\" text=\"Size\" defaultWidth=\"60\" visible=\"true\"/>"
             "<COLUMN id=\"DB_RATING\" text=\"Rating\" defaultWidth=\"60\" visible=\"true\"/>"
             "<COLUMN id=\"DB_FILE_NAME\" text=\"File\" defaultWidth=\"AUTO\" visible=\"false\"/>"
             "<COLUMN id=\"ASSET_EFFECTS_USED\" text=\"Effects\" defaultWidth=\"100\" visible=\"true\"/>"
             "</VIEWPORT>"
             "<VIEWPORT name=\"SOME\" fileFilter=\"ANY\" defaultSort=\"ASSET_NAME\">"
             "<COLUMN id=\"ASSET_NAME\" text=\"Title\" defaultWidth=\"90\" visible=\"true\"/>"
             "<COLUMN id=\"DB_ID\" text=\"No\" defaultWidth=\"AUTO\" visible=\"true\"/>"
             "<COLUMN id=\"NOT_A_COLUMN\" text=\"x\" defaultWidth=\"10\"/>"
             "</VIEWPORT>"
           + extraViewports + "</VIEWPORTS></VIEW>";
}

/** A view holding one list; records what the list asks of it. */
struct TestView : juce::Component, iAssetListOwner
{
    explicit TestView (const juce::String& viewText = testView())
    {
        setView (viewText);
        addAndMakeVisible (list);
        setSize (500, 20 * Look::cellHeight + Look::headerHeight);
    }

    void setView (const juce::String& viewText) { view = juce::parseXML (viewText); }

    juce::XmlElement* getViewXml() override { return view.get(); }
    juce::XmlElement* getCurrentTreeNodeXML() override { return node.get(); }
    void storeCurrentViewState (juce::XmlElement*, int mode, bool) override { storedModes.add (mode); }
    void setSources (const juce::String& path, void*, juce::XmlElement*) override { shownPaths.add (path); }
    void loadViewXMLFromFavorites (const juce::File& file, bool) override { favourites.add (file.getFullPathName()); }
    void clearSearchWidget (const juce::String& name) override { clearedSearches.add (name); }
    void resized() override { list.setBounds (getLocalBounds()); }

    std::unique_ptr<juce::XmlElement> view, node;
    Nyo_ListViewComponent list;
    juce::Array<int> storedModes;
    juce::StringArray shownPaths, favourites, clearedSearches;
};

/** A solid-colour picture in the framework's image cache under a skin file name. The cache lets go of pictures nobody
    else holds after a few seconds, so the caller keeps the one returned. */
inline juce::Image addPicture (const juce::String& name, juce::uint32 colour, int width = 8, int height = 8)
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), juce::Colour (colour));
    juce::ImageCache::addImageToCache (image, name.hashCode64());
    return image;
}

/** The test skin as the skin manager's asset-manager document, for the fixture's lifetime. */
struct TestSkin
{
    explicit TestSkin (const juce::String& children = rootViewports())
    {
        skins = SkinManager::getInstance();
        saved = std::move (skins->qmXML);
        skins->qmXML = juce::parseXML ("<QMSKIN name=\"test\">" + children + "</QMSKIN>");
        pictures = { addPicture ("keepers.png", Look::keeper), addPicture ("keepers_off.png", Look::keeperOff),
                     addPicture ("rate.png", Look::star, 6, 6), addPicture ("rate-empty.png", Look::starEmpty, 6, 6),
                     addPicture ("clip-play.png", Look::clip) };
    }

    ~TestSkin() { skins->qmXML = std::move (saved); }

    SkinManager* skins = nullptr;
    std::unique_ptr<juce::XmlElement> saved;
    std::vector<juce::Image> pictures;
};

/** A scratch workspace with presets and folders to list. */
struct ListFixture : AssetDBFixtures::Workspace
{
    ScriptedDialogsScope dialogs;
    TestSkin skin;
    GlobalSettingsGuard settingsGuard;

    /** A folder below the workspace's presets place with the presets named (sizes grow with the order) and the
        sub-folders named. */
    juce::File makeFolder (const juce::String& name, const juce::StringArray& presets,
                           const juce::StringArray& folders = {})
    {
        auto folder = workspace.place (4).getChildFile (name);
        folder.createDirectory();
        for (int i = 0; i < presets.size(); ++i)
        {
            const auto image = AssetDBFixtures::preset1 (i, presets[i]);
            EXPECT_TRUE (
                SafeFileWriter::write (folder.getChildFile (presets[i] + ".syx"), image.data(), image.size()).wasOk());
        }
        for (const auto& sub : folders)
            folder.getChildFile (sub).createDirectory();
        return folder;
    }

    /** The list's texts of one column in display order. */
    static juce::StringArray column (Nyo_ListViewComponent& list, int columnId)
    {
        juce::StringArray texts;
        for (int i = 0; i < list.getNumListRows(); ++i)
            texts.add ((*list.getRow (i))[columnId]);
        return texts;
    }

    /** The colour at a point of the list painted into an image. */
    static juce::Colour pixelAt (juce::Component& c, int x, int y)
    {
        const auto image = c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f);
        return image.getPixelAt (x, y);
    }
};
} // namespace AssetListFixtures
