#pragma once

// Fixtures of the command layer's menu, condition and dispatch tests: a view with its own skin document (MENUS and
// CONDITIONS written in the test), an asset list and an optional source tree whose items describe themselves; a
// database host with a fixed selection; the GUI log's lines while a test runs; and a menu written out as text.

#include "AssetListFixtures.h"
#include "AssetManager/tree/SourceTreeView.h"
#include "AssetManager/views/XMLFunctionMapper.h"
#include "core/GUILogger.h"

namespace MenuFixtures
{
/** A view whose skin document, tree and panels the test sets. */
struct MenuView : AssetListFixtures::TestView
{
    MenuView() = default;

    /** The view's skin document: QMSKIN holding the given children (MENUS, CONDITIONS ...). */
    void setDocument (const juce::String& children)
    {
        document = juce::parseXML ("<QMSKIN name=\"test\">" + children + "</QMSKIN>");
        ASSERT_NE (document, nullptr) << children;
    }

    juce::XmlElement* getViewDocument() override { return document.get(); }
    Nyo_ListViewComponent* getAssetList() override { return &list; }
    AssetDB* getViewDatabase() override { return viewDatabase.get(); }
    SourceTreeView* getSourceTree() override { return tree; }
    bool isTreePanelCollapsed() override { return treeCollapsed; }
    void setTreePanelCollapsed (bool collapsed) override { treeCollapsed = collapsed; }
    bool isInfoPanelCollapsed() override { return infoCollapsed; }
    void goHistory (int step) override { history.add (step); }
    void saveViewXMLToFavorites (bool) override { ++favouritesSaved; }

    std::unique_ptr<juce::XmlElement> document;
    AssetDB::Ptr viewDatabase; // null: the list's
    SourceTreeView* tree = nullptr;
    bool treeCollapsed = false, infoCollapsed = true;
    juce::Array<int> history;
    int favouritesSaved = 0;
};

/** A database host with a selection of its own. */
struct FixedHost : iDBHost
{
    FixedHost (AssetDB* d, juce::Array<int> s)
      : db (d),
        selection (std::move (s))
    {
    }
    AssetDB* getDataBase() override { return db; }
    juce::Array<int>* getCurrentlySelectedIndexes() override { return &selection; }
    int getLastSelectedIndex() override { return selection.isEmpty() ? -1 : selection.getLast(); }

    AssetDB* db = nullptr;
    juce::Array<int> selection;
};

/** A source-tree item that says what it is: its node's function, kind, file and SysEx kind. */
struct TreeItem : SourceTreeViewItem
{
    explicit TreeItem (juce::String f, int type = nodeTypes::xmlNode, juce::File file = {}, int sysex = 0)
      : function (std::move (f)),
        itemFile (std::move (file))
    {
        itemXML = node.get();
        itemType = type;
        sysexType = sysex;
    }

    bool mightContainSubItems() override { return getNumSubItems() > 0; }
    const juce::File* getFile() const override { return &itemFile; }

    TreeItem* add (TreeItem* child)
    {
        addSubItem (child);
        return child;
    }

    juce::String function;
    std::unique_ptr<juce::XmlElement> node = juce::parseXML ("<NODE function=\"" + function + "\"/>");
    juce::File itemFile;
};

/** The folder list a test tree is made with (built before the tree that keeps a reference to it). */
struct TreeListHolder
{
    juce::TimeSliceThread thread { "test tree list" };
    juce::DirectoryContentsList list { nullptr, thread };
};

/** Our source tree over plain test items, answering as a database host with no database. */
struct TreeHost : TreeListHolder, SourceTreeView
{
    TreeHost()
      : SourceTreeView ("tree", list)
    {
        setRootItem (&rootItem);
        setRootItemVisible (false);
    }
    ~TreeHost() override { setRootItem (nullptr); }

    AssetDB* getDataBase() override { return nullptr; }
    juce::Array<int>* getCurrentlySelectedIndexes() override { return &none; }
    int getLastSelectedIndex() override { return -1; }

    TreeItem rootItem { "ROOT" };
    TreeItem* root = &rootItem;
    juce::Array<int> none;
};

/** The GUI log's lines (without their times) from construction on; the log is enabled for the scope. */
struct LogLines
{
    LogLines()
    {
        logger = GUILogger::getInstance();
        wasDisabled = logger->disabled.load();
        logger->disabled = false;
        logger->getLog();
    }
    ~LogLines() { logger->disabled = wasDisabled; }

    juce::StringArray take()
    {
        juce::StringArray lines;
        for (const auto& line : juce::StringArray::fromLines (logger->getLog()))
            if (line.isNotEmpty())
                lines.add (line.fromFirstOccurrenceOf (" : ", false, false).dropLastCharacters (1));
        return lines;
    }

    GUILogger* logger = nullptr;
    bool wasDisabled = true;
};

/** A menu as text: "id:text" per plain entry ("-" disabled, "+" ticked), "[text:...]" per submenu (greyed "[-text"),
    "|" per separator. */
inline juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray parts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            parts.add ("|");
        else if (item.subMenu != nullptr)
            parts.add (juce::String ("[") + (item.isEnabled ? "" : "-") + item.text + ":" + describe (*item.subMenu)
                       + "]");
        else
            parts.add (juce::String (item.itemID) + ":" + (item.isEnabled ? "" : "-") + (item.isTicked ? "+" : "")
                       + item.text);
    }
    return parts.joinIntoString (" ");
}
} // namespace MenuFixtures
