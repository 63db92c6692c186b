/*
 * Keeps the tree and the list on one source, working from a private copy of the skin's view
 * element. setSources is the hub: it expands the path, points the tree at it unless the tree was
 * the caller, fetches the database and moves the change listener over to it. Later change messages
 * reload only the list, while a new skin replaces the view copy and feeds the current source
 * through tree and list again. The constructor makes the copy first, because the other methods
 * rely on it.
 */
#include "AssetListPane.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "framework/XmlAttributeReader.h"
#include "skins/SkinManager.h"

AssetListPane::AssetListPane (const juce::String& title)
{
    setName (title);
    copyViewFromSkin();
    addAndMakeVisible (treePanel);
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
    // A deep copy, so the attributes setSources writes do not reach the skin document. Without a
    // skin view an empty VIEW stands in, as other methods dereference viewXml unchecked.
    viewXml =
        view != nullptr ? std::make_unique<juce::XmlElement> (*view) : std::make_unique<juce::XmlElement> ("VIEW");
    if (auto* panel = viewXml->getChildByName ("TREEPANEL"))
        treeWidth = lastTreeWidth = juce::jmax (0, panel->getIntAttribute ("defaultWidth", 200));
    treePanel.setColor (juce::Colour ((juce::uint32) viewXml->getStringAttribute ("baseColor").getHexValue64()));
}

juce::XmlElement* AssetListPane::findTreeViewXml() const
{
    auto* skins = SkinManager::getInstanceWithoutCreating();
    auto* document = skins != nullptr ? skins->getQMXML() : nullptr;
    return document != nullptr ? QMXMLParserHelper::getTreeViewFromView (document, viewXml.get()) : nullptr;
}

void AssetListPane::setTreePanelWidth (int width)
{
    // A width of 0 or 1 is applied but not remembered: after 240 and then 0, a call with -1 brings
    // back 240.
    treeWidth = width < 0 ? lastTreeWidth : width;
    if (width > 1)
        lastTreeWidth = width;
    resized();
}

Nyo_ListViewComponent::ListMode AssetListPane::modeOfView() const
{
    return XmlAttributeReader::getString (*viewXml, "defaultViewportMode") == "LISTVIEW" ? Nyo_ListViewComponent::GRID
                                                                                         : Nyo_ListViewComponent::TABLE;
}

void AssetListPane::setSources (const juce::String& path, void* caller, juce::XmlElement* node)
{
    auto* helper = QMXMLParserHelper::getInstance();
    sourcePath = helper != nullptr ? helper->expandWorkspaceDirectory (path) : path;

    // A source asked for from elsewhere than the tree is selected in the tree too.
    if (caller != &treePanel && caller != treePanel.getSourceTree())
    {
        viewXml->setAttribute ("defaultViewPath", path);
        if (helper != nullptr && helper->getPathFromXMLDefine (path).isNotEmpty())
            viewXml->setAttribute ("defaultTreeNode", path);
        treePanel.setSource (sourcePath, findTreeViewXml());
    }

    AssetDB::Ptr db;
    if (sourcePath.isNotEmpty())
        if (auto* manager = AssetManager::getInstance())
            db = manager->getDatabaseForPath (sourcePath);

    if (db != shown)
    {
        // Listening stops before shown is reassigned, as that may release the last reference to
        // the old database.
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
    if (sourcePath.isNotEmpty())
    {
        // The fresh copy lacks the path setSources wrote, so it goes back in before the tree is
        // set.
        viewXml->setAttribute ("defaultViewPath", sourcePath);
        treePanel.setSource (sourcePath, findTreeViewXml());
    }
    list.setListModeAndLoadData (shown.get(), list.viewNodeXml, modeOfView());
}

void AssetListPane::resized()
{
    auto area = getLocalBounds();
    // In a pane 150 wide, a tree width of 200 is cut to 150 and the list gets 0.
    treePanel.setBounds (area.removeFromLeft (juce::jmin (treeWidth, area.getWidth())));
    list.setBounds (area);
}

void AssetListPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
