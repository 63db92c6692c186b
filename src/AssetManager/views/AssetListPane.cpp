#include "AssetListPane.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "framework/XmlAttributeReader.h"
#include "skins/SkinManager.h"

AssetListPane::AssetListPane (const juce::String& title)
{
    setName (title);
    copyViewFromSkin();
    addAndMakeVisible (list);
    setSize (1000, 600);
}

AssetListPane::~AssetListPane()
{
    if (shown != nullptr)
        shown->removeChangeListener (this);
}

void AssetListPane::copyViewFromSkin()
{
    auto* skins = SkinManager::getInstanceWithoutCreating();
    auto* document = skins != nullptr ? skins->getQMXML() : nullptr;
    auto* view = document != nullptr ? QMXMLParserHelper::getViewXMLByNameFromQMSKIN (document, "DEFAULT") : nullptr;
    viewXml =
        view != nullptr ? std::make_unique<juce::XmlElement> (*view) : std::make_unique<juce::XmlElement> ("VIEW");
}

Nyo_ListViewComponent::ListMode AssetListPane::modeOfView() const
{
    return XmlAttributeReader::getString (*viewXml, "defaultViewportMode") == "LISTVIEW" ? Nyo_ListViewComponent::GRID
                                                                                         : Nyo_ListViewComponent::TABLE;
}

void AssetListPane::setSources (const juce::String& path, void*, juce::XmlElement* node)
{
    auto* helper = QMXMLParserHelper::getInstance();
    sourcePath = helper != nullptr ? helper->expandWorkspaceDirectory (path) : path;

    AssetDB::Ptr db;
    if (sourcePath.isNotEmpty())
        if (auto* manager = AssetManager::getInstance())
            db = manager->getDatabaseForPath (sourcePath);

    if (db != shown)
    {
        if (shown != nullptr)
            shown->removeChangeListener (this);
        shown = db;
        if (shown != nullptr)
            shown->addChangeListener (this);
    }
    list.setListModeAndLoadData (shown.get(), node, modeOfView());
    repaint();
}

void AssetListPane::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (shown != nullptr && source == shown.get())
        list.loadData (shown, list.viewNodeXml, false);
}

void AssetListPane::changeSkinCallback()
{
    copyViewFromSkin();
    list.setListModeAndLoadData (shown.get(), list.viewNodeXml, modeOfView());
}

void AssetListPane::resized()
{
    list.setBounds (getLocalBounds());
}

void AssetListPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
