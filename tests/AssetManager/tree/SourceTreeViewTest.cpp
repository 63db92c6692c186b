// The source tree's own classes with plain test items: rows and positions of items, openness and selection, the
// view's keys and recalculation, the content's presses, drags and double clicks, and the lookups by NODE elements.

#include "AssetManager/tree/SourceTreeView.h"
#include "framework/DragAndDropContainer.h"
#include "skins/SkinManager.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

namespace
{
/** An item with a name, an optional NODE element and file, that says whether it may hold sub-items. */
struct TestItem : SourceTreeViewItem
{
    explicit TestItem (juce::String itemName, bool container = true, int height = 20)
        : name (std::move (itemName)), mayContain (container), rowHeight (height)
    {
    }

    bool mightContainSubItems() override { return mayContain; }
    juce::String getUniqueName() const override { return name; }
    int getItemHeight() const override { return rowHeight; }
    const juce::File* getFile() const override { return file == juce::File() ? nullptr : &file; }
    bool canBeSelected() const override { return selectable; }
    juce::String getDragSourceDescription() override { return file.getFullPathName(); }
    void itemClicked (const juce::MouseEvent& e) override
    {
        clicks.add (e.getPosition());
        SourceTreeViewItem::itemClicked (e);
    }
    void itemDoubleClicked (const juce::MouseEvent& e) override
    {
        ++doubleClicks;
        SourceTreeViewItem::itemDoubleClicked (e);
    }
    void itemOpennessChanged (bool isNowOpen) override
    {
        opennessCalls.add (isNowOpen);
        SourceTreeViewItem::itemOpennessChanged (isNowOpen);
    }
    void setXml (const juce::String& text)
    {
        xml = juce::parseXML (text);
        itemXML = xml.get();
        itemType = xml != nullptr && xml->getStringAttribute ("type") == "xmlNode" ? nodeTypes::xmlNode
                                                                                    : nodeTypes::fileNode;
    }
    TestItem* add (TestItem* sub)
    {
        addSubItem (sub);
        return sub;
    }

    juce::String name;
    bool mayContain, selectable = true;
    int rowHeight;
    juce::File file;
    std::unique_ptr<juce::XmlElement> xml;
    juce::Array<juce::Point<int>> clicks;
    juce::Array<bool> opennessCalls;
    int doubleClicks = 0;
};

/** A view over root (hidden) with children A (A1, A2, A3) and B (B1), laid out 200 x 100. */
struct Tree
{
    Tree()
    {
        a = root.add (new TestItem ("A"));
        a1 = a->add (new TestItem ("A1", false));
        a2 = a->add (new TestItem ("A2"));
        a3 = a->add (new TestItem ("A3", false));
        b = root.add (new TestItem ("B"));
        b1 = b->add (new TestItem ("B1", false));
        view.setBounds (0, 0, 200, 100);
        view.setRootItem (&root);
        view.setRootItemVisible (false);
        view.setIndentSize (16);
        view.handleAsyncUpdate();
    }
    ~Tree() { view.setRootItem (nullptr); }

    juce::StringArray rows()
    {
        juce::StringArray names;
        for (int r = 0; r < view.getNumRowsInTree(); ++r)
            names.add (view.getItemOnRow (r)->getUniqueName());
        return names;
    }
    juce::String selected() const
    {
        auto* item = view.getSelectedItem (0);
        return item != nullptr ? item->getUniqueName() : "-";
    }
    void layout()
    {
        view.itemsChanged();
        view.handleAsyncUpdate();
    }

    juce::TimeSliceThread thread { "test list" };
    juce::DirectoryContentsList list { nullptr, thread };
    SourceTreeView view { "tree", list };
    TestItem root { "root" };
    TestItem *a, *a1, *a2, *a3, *b, *b1;
};

TestItem* findItem (SourceTreeViewItem* item, const juce::String& name)
{
    if (item == nullptr)
        return nullptr;
    if (item->getUniqueName() == name)
        return dynamic_cast<TestItem*> (item);
    for (int i = 0; i < item->getNumSubItems(); ++i)
        if (auto* found = findItem (item->getSubItem (i), name))
            return found;
    return nullptr;
}

juce::MouseEvent press (juce::Component& c, int x, int y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                        int clicks = 1, bool dragged = false, juce::Point<int> down = { -1, -1 })
{
    const auto at = juce::Point<float> ((float) x, (float) y);
    return mouseEventOn (c, at, mods, down.x < 0 ? at : down.toFloat(), clicks, dragged);
}
} // namespace

//==============================================================================
TEST (SourceTreeItem, RowsFollowOpennessAndAHiddenRoot)
{
    Tree t;
    EXPECT_EQ (t.rows(), juce::StringArray ({ "A", "B" })); // never opened counts as closed
    t.a->setOpen (true);
    EXPECT_EQ (t.rows(), juce::StringArray ({ "A", "A1", "A2", "A3", "B" }));
    EXPECT_EQ (t.view.getItemOnRow (-1), &t.root);
    EXPECT_EQ (t.a->getRowNumberInTree(), 0);
    EXPECT_EQ (t.b->getRowNumberInTree(), 4);
    EXPECT_EQ (t.a->getSubItem (-1), nullptr);
    EXPECT_EQ (t.a->getSubItem (3), nullptr);
    EXPECT_EQ (t.a2->getNextVisibleItem (true), t.a3);
    EXPECT_EQ (t.a3->getNextVisibleItem (true), t.b);

    // The first shown row begins at 0, its box in the first indent column, the row one indent in.
    t.layout();
    EXPECT_EQ (t.a->getItemPosition (false), juce::Rectangle<int> (16, 0, 184, 80));
    EXPECT_EQ (t.a1->getItemPosition (false).getPosition(), juce::Point<int> (32, 20));
}

TEST (SourceTreeItem, FindsItemsInHalfOpenRanges)
{
    Tree t;
    t.a->setOpen (true);
    t.layout();
    struct Case
    {
        int y;
        const char* expected;
    };
    for (const auto& c : { Case { -1, "-" }, Case { 0, "A" }, Case { 19, "A" }, Case { 20, "A1" }, Case { 79, "A3" },
                           Case { 80, "-" } })
    {
        auto* found = t.a->findItemRecursively (c.y);
        EXPECT_EQ (found != nullptr ? found->getUniqueName() : juce::String ("-"), c.expected) << c.y;
    }
}

TEST (SourceTreeItem, SelectionKeepsItsRulesAndRecordsTheRow)
{
    Tree t;
    t.a->setOpen (true);
    t.a2->setSelected (true, true);
    EXPECT_EQ (t.view.getLastSelectedRow(), 2);

    // An item that cannot be selected changes nothing, not even the others.
    t.a3->selectable = false;
    t.a3->setSelected (true, true);
    EXPECT_TRUE (t.a2->isSelected());
    EXPECT_FALSE (t.a3->isSelected());

    // A right-button selection keeps the recorded row.
    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    t.b->setSelected (true, true);
    juce::ModifierKeys::currentModifiers = saved;
    EXPECT_EQ (t.view.getLastSelectedRow(), 2);
    EXPECT_EQ (t.selected(), "B");
    EXPECT_EQ (t.view.getNumSelectedFiles(), 1);
}

TEST (SourceTreeItem, ATreeWithoutLineColourPaintsNoLines)
{
    Tree t;
    t.a->setOpen (true);
    t.view.setColor (juce::Colours::black);
    t.layout();
    auto* content = t.view.getContentComponent();
    const auto image = content->createComponentSnapshot (content->getLocalBounds(), false);
    // The line of A's children runs at x = 1.5 indents (24).
    EXPECT_EQ (image.getPixelAt (24, 30).getAlpha(), 0);

    t.view.setLineColour (juce::Colours::white);
    const auto lined = content->createComponentSnapshot (content->getLocalBounds(), false);
    EXPECT_GT (lined.getPixelAt (24, 30).getBrightness(), 0.4f);
}

//==============================================================================
TEST (SourceTreeView, KeysMoveTheSelection)
{
    struct Case
    {
        const char* start;
        int key;
        const char* expected;
    };
    for (const auto& c : { Case { "A", juce::KeyPress::downKey, "A1" }, Case { "A1", juce::KeyPress::upKey, "A" },
                           Case { "A2", juce::KeyPress::endKey, "B" }, Case { "B", juce::KeyPress::homeKey, "A" },
                           Case { "A3", juce::KeyPress::leftKey, "A" }, Case { "B", juce::KeyPress::rightKey, "B" },
                           Case { "A1", juce::KeyPress::rightKey, "A2" }, Case { "A", juce::KeyPress::pageDownKey, "B" },
                           Case { "B", juce::KeyPress::pageUpKey, "A" } })
    {
        Tree t;
        t.a->setOpen (true);
        t.layout();
        auto* start = findItem (&t.root, c.start);
        start->setSelected (true, true);
        EXPECT_TRUE (t.view.keyPressed (juce::KeyPress (c.key)));
        EXPECT_EQ (t.selected(), c.expected) << c.start << " key " << c.key;
    }
}

TEST (SourceTreeView, KeysAtTheEdges)
{
    Tree t;
    // Without a selection keys do nothing but are handled.
    EXPECT_TRUE (t.view.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (t.selected(), "-");
    EXPECT_FALSE (t.view.keyPressed (juce::KeyPress ('x')));

    // Left on a closed top-level node under the hidden root keeps it selected.
    t.b->setSelected (true, true);
    t.view.keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_EQ (t.selected(), "B");

    // Return toggles, right opens a closed container, left closes an open one.
    t.view.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (t.b->isOpen());
    t.view.keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_FALSE (t.b->isOpen());
    t.view.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_TRUE (t.b->isOpen());

    // A key that moves the selection tells the new item, as a closing of it.
    t.b->opennessCalls.clear();
    t.b1->opennessCalls.clear();
    t.view.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (t.selected(), "B1");
    EXPECT_EQ (t.b1->opennessCalls, juce::Array<bool> ({ false }));

    // deselectAllFiles leaves the selection.
    t.view.deselectAllFiles();
    EXPECT_EQ (t.selected(), "B1");
}

TEST (SourceTreeView, PageKeysWithARootOfHeightZeroDivideByOne)
{
    Tree t;
    t.root.rowHeight = 0;
    t.a->setOpen (true);
    t.layout();
    t.a->setSelected (true, true);
    t.view.keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey));
    EXPECT_EQ (t.selected(), "B"); // 100 rows down, limited to the last
}

TEST (SourceTreeView, ShortContentGoesBackToTheTop)
{
    Tree t;
    t.a->setOpen (true);
    t.b->setOpen (true);
    t.view.setBounds (0, 0, 200, 60);
    t.layout();
    t.b1->setSelected (true, true);
    t.layout();
    EXPECT_GT (t.view.getViewport()->getViewPositionY(), 0); // the selection is kept in view
    t.a->setOpen (false);
    t.layout();
    EXPECT_EQ (t.view.getViewport()->getViewPositionY(), 0);
}

TEST (SourceTreeView, AResizeDuringASkinChangeOnlySchedulesTheRecalculation)
{
    Tree t;
    t.a->setOpen (true);
    t.layout();
    auto* skins = SkinManager::getInstance();
    skins->changingSkin = true;
    t.view.setBounds (0, 0, 150, 100);
    skins->changingSkin = false;
    EXPECT_TRUE (t.view.isUpdatePending());
    EXPECT_EQ (t.view.getContentComponent()->getWidth(), 200); // still the old width
    t.view.setBounds (0, 0, 120, 100);
    EXPECT_LE (t.view.getContentComponent()->getWidth(), 120); // recalculated at once
}

//==============================================================================
TEST (SourceTreeContent, PressesInTheIndentToggleAndRecordTheItem)
{
    Tree t;
    t.a->setOpen (true);
    t.layout();
    auto& content = *t.view.getContentComponent();

    // A2's own indent column is 16..31 at rows 40..59: a press there toggles it (and records it).
    content.mouseDown (press (content, 20, 45));
    EXPECT_TRUE (t.a2->isOpen());
    EXPECT_EQ (t.view.getClickedButtonItem(), t.a2);
    EXPECT_TRUE (t.a2->clicks.isEmpty());
    EXPECT_FALSE (t.a2->isSelected());

    // A1 cannot hold items but its own column still toggles it.
    content.mouseDown (press (content, 20, 25));
    EXPECT_TRUE (t.a1->isOpen());

    // Further left (A's column) only records.
    content.mouseDown (press (content, 5, 65));
    EXPECT_FALSE (t.a3->isOpen());
    EXPECT_EQ (t.view.getClickedButtonItem(), t.a3);

    // A press on a row clears it and reaches the item relative to its row.
    content.mouseDown (press (content, 40, 68));
    EXPECT_EQ (t.view.getClickedButtonItem(), nullptr);
    ASSERT_EQ (t.a3->clicks.size(), 1);
    EXPECT_EQ (t.a3->clicks[0], juce::Point<int> (8, 8));
    EXPECT_EQ (t.selected(), "A3");
}

TEST (SourceTreeContent, APressRecordsTheRowOfTheSelectionBeforeIt)
{
    Tree t;
    t.a->setOpen (true);
    t.layout();
    auto& content = *t.view.getContentComponent();
    t.a3->setSelected (true, true);
    const auto saved = juce::ModifierKeys::currentModifiers; // what the framework holds during a right press
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    content.mouseDown (press (content, 40, 5, juce::ModifierKeys::rightButtonModifier));
    juce::ModifierKeys::currentModifiers = saved;
    EXPECT_EQ (t.selected(), "A");
    EXPECT_EQ (t.view.getLastSelectedRow(), 3); // a right press neither records A3's row nor A's
    content.mouseDown (press (content, 40, 25));
    EXPECT_EQ (t.view.getLastSelectedRow(), 1);
}

TEST (SourceTreeContent, ARightPressOnASelectedItemKeepsAMultiSelection)
{
    Tree t;
    t.view.setMultiSelectEnabled (true);
    t.layout();
    auto& content = *t.view.getContentComponent();
    t.a->setSelected (true, true);
    t.b->setSelected (true, false);
    content.mouseDown (press (content, 40, 5, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (t.a->isSelected() && t.b->isSelected());
    EXPECT_FALSE (content.selectionWaitsForMouseUp());
    content.mouseDown (press (content, 40, 5));
    EXPECT_TRUE (content.selectionWaitsForMouseUp());
}

TEST (SourceTreeContent, DoubleClicksOfThreeAreIgnored)
{
    for (const auto& [count, reaches] : { std::pair { 2, true }, std::pair { 3, false }, std::pair { 4, true } })
    {
        Tree t;
        t.layout();
        auto& content = *t.view.getContentComponent();
        content.mouseDoubleClick (press (content, 40, 5, juce::ModifierKeys::leftButtonModifier, count));
        EXPECT_EQ (t.a->doubleClicks, reaches ? 1 : 0) << count;
        EXPECT_EQ (t.a->isOpen(), reaches) << count;
    }
}

TEST (SourceTreeContent, WithAHiddenRootTheTopIsTheFirstChild)
{
    Tree t;
    t.layout();
    juce::Rectangle<int> position;
    EXPECT_EQ (t.view.getContentComponent()->findItemAt (0, position), t.a);
    EXPECT_EQ (position.getPosition(), juce::Point<int> (16, 0));
    juce::Rectangle<int> untouched (1, 2, 3, 4);
    EXPECT_EQ (t.view.getContentComponent()->findItemAt (500, untouched), nullptr);
    EXPECT_EQ (untouched, juce::Rectangle<int> (1, 2, 3, 4));
}

TEST (SourceTreeContent, ARightButtonDragStartsADrag)
{
    Tree t;
    t.layout();
    t.a->file = juce::File::getSpecialLocation (juce::File::tempDirectory);
    auto& content = *t.view.getContentComponent();
    const auto mods = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    content.mouseDown (press (content, 40, 5, mods));
    content.mouseDrag (press (content, 60, 30, mods, 1, true, { 40, 5 }));
    EXPECT_TRUE (content.isDraggingNow());
}

//==============================================================================
// A rescan deletes the nodes of a folder: the view and its content must not keep pointing at them.
TEST (SourceTreeContent, DeletingAnItemClearsThePointersAtIt)
{
    Tree t;
    t.a->setOpen (true);
    t.layout();
    auto& content = *t.view.getContentComponent();
    content.mouseDown (press (content, 20, 45)); // A2's box: the clicked box item
    content.mouseMove (press (content, 20, 45, {}));
    ASSERT_EQ (t.view.getClickedButtonItem(), t.a2);
    ASSERT_EQ (content.getButtonUnderMouse(), t.a2);

    t.a->clearSubItems();
    EXPECT_EQ (t.view.getClickedButtonItem(), nullptr);
    EXPECT_EQ (content.getButtonUnderMouse(), nullptr);
    t.layout(); // the recalculation keeps its focus item in view: it must not reach the deleted item
    const auto image = content.createComponentSnapshot (content.getLocalBounds(), false);
    EXPECT_TRUE (image.isValid());
}

//==============================================================================
namespace
{
/** A tree with NODE elements: root / Place (xmlNode QOREDIT_PRESETS) / Sub (fileNode) / File (fileNode). */
struct XmlTree : Tree
{
    XmlTree()
    {
        root.setXml ("<TREEVIEW name='T' type='xmlNode'/>");
        a->setXml ("<NODE name='A' type='xmlNode' function='QOREDIT_PRESETS_ROOT'/>");
        a2->setXml ("<NODE name='A2' type='xmlNode' function='QOREDIT_PRESETS'/>");
        a1->setXml ("<NODE name='A1' type='fileNode' function='/x/a1' favoriteFilePath='/fav/a1.sqory'/>");
        b->setXml ("<NODE name='B' type='xmlNode' FUNCTION='NOT_A_DEFINE'/>");
        sub = a2->add (new TestItem ("Sub", true));
        sub->setXml ("<NODE name='Sub' type='fileNode' function='/w/Sub'/>");
        leaf = sub->add (new TestItem ("Leaf", false));
        leaf2 = leaf->add (new TestItem ("Leaf2", false)); // no element
    }
    TestItem *sub, *leaf, *leaf2;
};
} // namespace

TEST (SourceTreeLookup, FindsNodesByTheirElements)
{
    XmlTree t;
    const auto name = [] (SourceTreeViewItem* item) { return item != nullptr ? item->getUniqueName() : "-"; };
    EXPECT_EQ (name (t.view.findChildItemMatchingXML (&t.root, "function", "QOREDIT_PRESETS")), "A2");
    EXPECT_EQ (name (t.view.findChildItemMatchingXML (&t.root, "FUNCTION", "QOREDIT_PRESETS")), "A2");
    EXPECT_EQ (name (t.view.findChildItemMatchingXML (&t.root, "function", "qoredit_presets")), "-");
    EXPECT_EQ (name (t.view.findChildItemMatchingXML (nullptr, "function", "x")), "-");
    EXPECT_EQ (name (t.view.findParentItemContainingXML (t.leaf2, "function", "_ROOT")), "A");
    EXPECT_EQ (name (t.view.findParentItemContainingXML (t.leaf2, "function", "_root")), "-");
    EXPECT_EQ (name (t.view.findParentItemContainingXML (t.sub, "function", "")), "Sub");
    EXPECT_EQ (name (t.view.findParentItemMatchingXML (t.leaf2, "function", "QOREDIT_PRESETS")), "A2");
    EXPECT_EQ (name (t.view.findRootNodeOfItem (t.leaf2)), "A");
    EXPECT_EQ (name (t.view.findRootNodeOfItem (&t.root)), "root");
    EXPECT_EQ (name (t.view.findRootNodeOfItem (t.b1)), "B");
    t.b->setXml ({}); // a top-level node without an element gives none
    EXPECT_EQ (name (t.view.findRootNodeOfItem (t.b1)), "-");
}

TEST (SourceTreeLookup, WalksUpFromTheSelection)
{
    XmlTree t;
    t.a->setOpen (true);
    t.a2->setOpen (true);
    t.sub->setOpen (true);
    t.leaf2->setSelected (true, true);
    // The selected item without an element reads its nearest ancestor's.
    EXPECT_EQ (t.view.getSelectedItemParentXML (0), t.sub->xml.get());
    EXPECT_EQ (t.view.getSelectedItemParentXMLNodeXML (0), t.a2->xml.get());
    // The nearest xmlNode whose function is a workspace folder: A2 (QOREDIT_PRESETS), not A.
    EXPECT_EQ (t.view.getSelectedItemTreeNodeParent(), t.a2);
    EXPECT_EQ (t.view.getSelectedItemTreeNodeParentXML (0), t.a2->xml.get());
    EXPECT_EQ (t.view.getSelectedItemParentXML (1), nullptr);

    t.b->setSelected (true, true); // no folder define on the way up
    EXPECT_EQ (t.view.getSelectedItemTreeNodeParent(), nullptr);
}
