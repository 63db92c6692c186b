#pragma once

// Fixtures of the toolbar, footer and widget tests: a test skin (widgets, toolbars, swatches) put in place of the skin
// manager's asset-manager document with solid-colour pictures for the button states, and a test view that holds a
// copy of that document, records the commands its toolbars run and answers their toggle states.

#include "AssetManager/views/AssetListFixtures.h"
#include "AssetManager/views/iAssetView.h"

#include <map>

namespace ToolbarFixtures
{
/** The colours of the test pictures. */
namespace Look
{
constexpr juce::uint32 up = 0xff102030, over = 0xff203040, down = 0xff304050, disabled = 0xff405060, upOn = 0xff506070,
                       overOn = 0xff607080, downOn = 0xff708090, wide = 0xff8090a0, label = 0xffff00ff;
constexpr int imageSize = 16, wideWidth = 40, wideHeight = 12;
} // namespace Look

/** One widget definition. */
inline juce::String widget (const juce::String& name, const juce::String& type, const juce::String& function,
                            const juce::String& extra = {})
{
    return "<WIDGET name=\"" + name + "\" type=\"" + type + "\" function=\"" + function + "\" " + extra + "/>";
}

/** Every image attribute of a button, each naming its own picture. */
inline juce::String allImages()
{
    return "upImage=\"t-up.png\" overImage=\"t-over.png\" downImage=\"t-down.png\" disabledImage=\"t-disabled.png\" "
           "upImageOn=\"t-upOn.png\" overImageOn=\"t-overOn.png\" downImageOn=\"t-downOn.png\"";
}

/** The widget definitions of the test skin. */
inline juce::String testWidgets()
{
    return "<WIDGETS>" + widget ("BACK", "IMAGE_BUTTON", "GO_BACK_HISTORY", allImages() + " toolTip=\"Back\"")
           + widget ("LIST", "TOGGLE_BUTTON", "LIST_VIEW", "upImage=\"t-up.png\" upImageOn=\"t-upOn.png\" text=\"L\"")
           + widget ("LABEL", "TEXT_BUTTON", "SHOW_MENU", "arguments=\"fileMenu\" text=\"File\"")
           + widget ("PLATE", "TEXT_BUTTON", "SHOW_MENU", "arguments=\"editMenu\" text=\"Edit\" upImage=\"t-wide.png\"")
           + widget ("WIDE", "IMAGE_BUTTON", "REFRESH_VIEW", "upImage=\"t-wide.png\"")
           + widget ("NOIMAGE", "IMAGE_BUTTON", "REFRESH_VIEW", "upImage=\"not-in-the-skin.png\"")
           + widget ("SEARCH", "TEXT_EDITOR_SINGLE_LINE", "", "toolTip=\"Search the list\"")
           + widget ("ODD", "NOT_A_TYPE", "") + "</WIDGETS>";
}

/** A toolbar definition of the items given. */
inline juce::String toolbar (const juce::String& name, const juce::String& items)
{
    return "<TOOLBAR name=\"" + name + "\">" + items + "</TOOLBAR>";
}

/** An item entry of a toolbar definition. */
inline juce::String item (const juce::String& widgetName, const juce::String& size = "AUTO",
                          const juce::String& align = "CENTER")
{
    return "<WIDGET widget=\"" + widgetName + "\" widgetSize=\"" + size + "\" widgetAlign=\"" + align + "\"/>";
}

/** The asset-manager test skin: its widgets, the toolbars given and the swatches given. */
inline juce::String testDocumentChildren (const juce::String& toolbars, const juce::String& swatches = {})
{
    return AssetListFixtures::rootViewports() + testWidgets() + "<TOOLBARS>" + toolbars + "</TOOLBARS>" + swatches;
}

/** The test skin in the skin manager, with the pictures its buttons name. */
struct ToolbarSkin : AssetListFixtures::TestSkin
{
    explicit ToolbarSkin (const juce::String& toolbars = {}, const juce::String& swatches = {})
      : AssetListFixtures::TestSkin (testDocumentChildren (toolbars, swatches))
    {
        using namespace Look;
        using AssetListFixtures::addPicture;
        for (auto [name, colour] : { std::pair { "t-up.png", up },
                                     { "t-over.png", over },
                                     { "t-down.png", down },
                                     { "t-disabled.png", disabled },
                                     { "t-upOn.png", upOn },
                                     { "t-overOn.png", overOn },
                                     { "t-downOn.png", downOn } })
            pictures.push_back (addPicture (name, colour, imageSize, imageSize));
        pictures.push_back (addPicture ("t-wide.png", wide, wideWidth, wideHeight));
    }

    /** Puts a new document in place (the pictures stay). */
    void setDocument (const juce::String& children)
    {
        skins->qmXML = juce::parseXML ("<QMSKIN name=\"test\">" + children + "</QMSKIN>");
    }
};

/** A view that holds a copy of the skin document; its toolbars run their commands and read toggle states here. */
struct TestAssetView : juce::Component, iAssetView
{
    explicit TestAssetView (const juce::String& viewToolbars = "<TOOLBARS toolbar=\"group\" defaultDepth=\"24\"/>")
    {
        if (auto* skin = SkinManager::getInstance()->getQMXML())
            document = std::make_unique<juce::XmlElement> (*skin);
        else
            document = std::make_unique<juce::XmlElement> ("QMSKIN");
        auto* views = document->createNewChildElement ("VIEWS");
        view = juce::parseXML ("<VIEW name=\"DEFAULT\">" + viewToolbars + "</VIEW>").release();
        views->addChildElement (view);
    }

    juce::XmlElement* getViewDocument() override { return document.get(); }
    juce::XmlElement* getViewXml() override { return view; }

    void runWidgetCommand (const juce::XmlElement& w, juce::Button*) override
    {
        commands.add (w.getStringAttribute ("function") + ":" + w.getStringAttribute ("arguments"));
    }

    bool isWidgetToggled (const juce::XmlElement& w) override { return toggled[w.getStringAttribute ("function")]; }

    juce::Colour getColor() const override { return colour; }
    void setColor (juce::Colour c) override
    {
        colour = c;
        colourChanges.add (c);
    }

    std::unique_ptr<juce::XmlElement> document;
    juce::XmlElement* view = nullptr;
    juce::StringArray commands;
    std::map<juce::String, bool> toggled;
    juce::Colour colour { juce::Colours::grey };
    juce::Array<juce::Colour> colourChanges;
};
} // namespace ToolbarFixtures
