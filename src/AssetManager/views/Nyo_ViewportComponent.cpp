/*
 * Joins a lazily built toolbar strip, the list below it and the database that the list shows.
 * setSource drops the old database, picks a new one, listens to it and loads the list; later
 * reports from that database come back through changeListenerCallback as reloads. The component is
 * itself a broadcaster with the toolbar manager as listener, so the manager must be unregistered
 * before it is deleted and its successor registered anew. The first resized or setSource builds
 * the toolbars.
 */
#include "Nyo_ViewportComponent.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/views/AssetManagerComponent.h"
#include "AssetManager/views/Nyo_ViewportToolbarManager.h"
#include "framework/XmlAttributeReader.h"
#include "skins/SkinManager.h"

Nyo_ViewportComponent::Nyo_ViewportComponent (AssetManagerComponent* ownerView)
  : owner (ownerView)
{
    setName ("Nyo_ViewportComponent");
    assetManager = AssetManager::getInstance();
    addAndMakeVisible (listView);
}

Nyo_ViewportComponent::~Nyo_ViewportComponent()
{
    if (toolbarManager != nullptr)
        removeChangeListener (toolbarManager.get());
    toolbarManager.reset();
    clearDBs();
}

// Builds but does not lay out: the new manager has no size until resized runs.
void Nyo_ViewportComponent::initSkin()
{
    if (toolbarManager != nullptr)
    {
        removeChangeListener (toolbarManager.get());
        toolbarManager.reset();
    }

    auto* view = owner != nullptr ? owner->getViewXml() : nullptr;
    auto* toolbars = view != nullptr ? view->getChildByName ("TOOLBARS") : nullptr;
    const auto group = toolbars != nullptr ? XmlAttributeReader::getString (*toolbars, "toolbar") : juce::String();

    toolbarManager = std::make_unique<Nyo_ViewportToolbarManager> (false, group);
    addAndMakeVisible (*toolbarManager);
    addChangeListener (toolbarManager.get());
    skinInitialised = true;
}

void Nyo_ViewportComponent::resized()
{
    if (! skinInitialised)
        initSkin();
    if (toolbarManager == nullptr)
        return;

    const auto w = getWidth(), h = getHeight();
    // Two passes: the manager first gets the width with no height so it can count its rows, then
    // its real height. In an 800 x 600 pane, two rows of 24 give d = 48 and a list at (4, 52) of
    // 796 x 548.
    toolbarManager->setBounds (0, 0, w, 0);
    toolbarManager->resized(); // counts the rows the width needs
    const auto d = toolbarManager->getRowCount() * toolbarManager->getToolbarHeight();
    toolbarManager->setBounds (0, 0, w, d);
    listView.setBounds (margin, d + margin, w - margin, h - d - margin);
}

void Nyo_ViewportComponent::setSource (const juce::String& newPath, juce::XmlElement* newNode)
{
    if (! skinInitialised)
        initSkin();

    node = newNode;
    path = newPath;
    clearDBs();

    if (assetManager == nullptr)
        assetManager = AssetManager::getInstance();
    if (assetManager == nullptr)
        return;

    const auto nodeListsChildren = node != nullptr && XmlAttributeReader::getString (*node, "type") == "xmlNode"
                                   && XmlAttributeReader::getString (*node, "function").contains ("_ROOT");
    // A root node without a database does not fall back to the path.
    if (nodeListsChildren)
        database = assetManager->getDatabaseForXML (node);
    else if (path.isNotEmpty())
        database = assetManager->getDatabaseForPath (path);

    // The old database is already released here, so its changes no longer reload the list,
    // although the list still shows its content.
    if (database == nullptr)
        return; // no such file or folder: the list keeps what it showed

    database->addChangeListener (this);
    const auto listMode = node != nullptr && XmlAttributeReader::getString (*node, "defaultViewportMode") == "LISTVIEW"
                              ? Nyo_ListViewComponent::GRID
                              : Nyo_ListViewComponent::TABLE;
    listView.setListModeAndLoadData (database.get(), node, listMode);

    auto* skins = SkinManager::getInstanceWithoutCreating();
    if (toolbarManager != nullptr && ! (skins != nullptr && skins->changingSkin))
        sendChangeMessage(); // the toolbars refresh their toggle states
}

void Nyo_ViewportComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // With an owner, the node comes from the owner, so a reload after forgetViewDescription does
    // not depend on the cleared member.
    if (database != nullptr && source == database.get())
        listView.loadData (database, owner != nullptr ? owner->getCurrentTreeNodeXML() : node, false);
}

void Nyo_ViewportComponent::changeSkinCallback()
{
    initSkin();
    resized(); // the pane's size has not changed, so nothing else gives the new toolbars their rows
}

void Nyo_ViewportComponent::clearDBs()
{
    if (database != nullptr)
    {
        database->removeChangeListener (this);
        database = nullptr;
    }
}

// Must run before the XML is freed, since these are plain pointers into it.
void Nyo_ViewportComponent::forgetViewDescription()
{
    node = nullptr;
    listView.viewNodeXml = nullptr;
    listView.currentViewport = nullptr;
}
