// The shipped asset-manager document: every menu and condition that a NODE, VIEWPORT, COLUMN, ITEM or WIDGET names
// exists, every condition reference resolves, and every working command is reachable from a menu or a toolbar.

#include "AssetManager/views/QM_XML.h"
#include "AssetManager/views/XMLFunctions.h"

#include <gtest/gtest.h>

namespace
{
// Parses the skin document afresh for each test and gives the tests two ways into it: namesUnder
// lists the names one group defines, and forEach walks the whole tree. Both use document without a
// null check, so they rely on SetUp having passed.
struct AssetMenuShipped : testing::Test
{
    void SetUp() override
    {
        document = juce::parseXML (juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins/QM.sqory"));
        // A fatal failure in SetUp keeps the test body from running, so no test walks a null
        // document.
        ASSERT_NE (document, nullptr);
    }

    juce::StringArray namesUnder (const char* group, const char* tag) const
    {
        // Reads the first group element of that name and its direct children. A missing group
        // gives an empty list, and a child without a name adds an empty string, which an empty
        // reference would then match.
        juce::StringArray names;
        if (auto* parent = document->getChildByName (group))
            for (auto* e : parent->getChildWithTagNameIterator (tag))
                names.add (e->getStringAttribute ("name"));
        return names;
    }

    /** Every element of the document, depth first. */
    void forEach (const std::function<void (const juce::XmlElement&)>& visit) const
    {
        // An explicit stack replaces recursion, so deep nesting costs no call stack. Children are
        // pushed in order and popped from the back, so siblings are visited last to first; the
        // callers must not depend on document order.
        std::vector<const juce::XmlElement*> stack { document.get() };
        while (! stack.empty())
        {
            const auto* e = stack.back();
            stack.pop_back();
            visit (*e);
            for (auto* child : e->getChildIterator())
                stack.push_back (child);
        }
    }

    std::unique_ptr<juce::XmlElement> document;
};
} // namespace

TEST_F (AssetMenuShipped, EveryNamedMenuAndConditionExists)
{
    const auto menus = namesUnder ("MENUS", "MENU");
    const auto conditions = namesUnder ("CONDITIONS", "CONDITION");
    // Without this stop, a missing MENUS group would show up as one failure for each reference in
    // the document.
    ASSERT_FALSE (menus.isEmpty());
    ASSERT_TRUE (conditions.contains ("DETAILVIEW"));

    // Counts the references checked, so a walk that meets hardly any of them fails at the end
    // instead of passing with nothing tested.
    int named = 0;
    forEach (
        [&] (const juce::XmlElement& e)
        {
            const auto tag = e.getTagName();
            for (const auto* attribute : { "nodeContextMenu", "assetContextMenu", "viewportContextMenu", "fileMenu",
                                           "editMenu", "viewMenu", "viewModeMenu", "searchFilterMenu" })
                if (e.hasAttribute (attribute))
                {
                    ++named;
                    EXPECT_TRUE (menus.contains (e.getStringAttribute (attribute)))
                        << tag << " " << attribute << " = " << e.getStringAttribute (attribute);
                }
            // A gate names a condition only when its value is CONDITION; the name then stands in a
            // second attribute, visible="CONDITION" reading visibleCondition. Other gate values
            // refer to nothing.
            for (const auto* gate : { "visible", "enabled" })
                if (e.getStringAttribute (gate) == "CONDITION")
                {
                    ++named;
                    const auto name = e.getStringAttribute (juce::String (gate) + "Condition");
                    EXPECT_TRUE (conditions.contains (name)) << tag << " " << gate << "Condition = " << name;
                }
            if (e.hasAttribute ("condition"))
            {
                EXPECT_TRUE (conditions.contains (e.getStringAttribute ("condition")))
                    << "a term refers to " << e.getStringAttribute ("condition");
            }
            if (tag == "ITEM" || tag == "WIDGET")
            {
                const auto function = e.getStringAttribute ("function");
                const auto arguments = e.getStringAttribute ("arguments");
                // An ITEM without a function counts as a submenu, a WIDGET without one does not.
                // Empty arguments leave nothing to look up, and arguments starting with SHOW_ are
                // exempt from the lookup.
                if (function == "SUB_MENU" || (tag == "ITEM" && function.isEmpty()))
                {
                    if (arguments.isNotEmpty() && ! arguments.startsWith ("SHOW_"))
                    {
                        EXPECT_TRUE (menus.contains (arguments)) << "submenu " << arguments;
                    }
                }
                else if (function.isNotEmpty())
                {
                    EXPECT_GT (XMLFunctions::getFunctionIDFromXMLDefine (function), 0) << tag << " " << function;
                    if (function == "SHOW_MENU")
                    {
                        EXPECT_TRUE (menus.contains (arguments)) << "SHOW_MENU " << arguments;
                    }
                    if (function == "SHOW_VIEWPORT_MENU" || function == "SHOW_NODE_MENU")
                    {
                        // "attribute,fallback": the attribute a viewport or node names its menu in, and the menu
                        // shown when it names none. Without them the button shows nothing.
                        const auto tokens = juce::StringArray::fromTokens (arguments, ",", {});
                        // ASSERT returns from the lambda alone: this element's remaining checks
                        // are skipped and the walk goes on.
                        ASSERT_EQ (tokens.size(), 2) << function << " " << arguments;
                        EXPECT_TRUE (
                            juce::StringArray ({ "nodeContextMenu", "assetContextMenu", "viewportContextMenu" })
                                .contains (tokens[0].trim()))
                            << function << " reads " << tokens[0];
                        EXPECT_TRUE (menus.contains (tokens[1].trim())) << function << " falls back on " << tokens[1];
                    }
                }
            }
        });
    EXPECT_GT (named, 20);
}

TEST_F (AssetMenuShipped, EveryWorkingCommandIsReachable)
{
    juce::Array<int> reached;
    forEach (
        [&] (const juce::XmlElement& e)
        {
            if (e.getTagName() != "ITEM" && e.getTagName() != "WIDGET")
                return;
            const auto function = e.getStringAttribute ("function");
            const auto arguments = e.getStringAttribute ("arguments");
            // Entries without a function are looked up too; an id outside 1 to 97 is not compared
            // below.
            reached.addIfNotAlreadyThere (XMLFunctions::getFunctionIDFromXMLDefine (function));
            // The field menus count as a way to SET_SORT_FIELD, so the document needs no entry
            // that names that command.
            if (arguments == QM_XML::FUNCTIONS::_SHOW_VISIBLE_FIELDS_MENU
                || arguments == QM_XML::FUNCTIONS::_SHOW_ALL_FIELDS_MENU)
                reached.addIfNotAlreadyThere (XMLFunctions::SET_SORT_FIELD);
            if (arguments == QM_XML::FUNCTIONS::_SHOW_SEND_TO_CAB_MENU)
                reached.addIfNotAlreadyThere (XMLFunctions::SEND_CAB_TO_SLOT);
        });

    // Without the toolbars' widgets, the menu commands they carry are theirs alone.
    juce::Array<int> unreachable { 1, 60, 61, 64, 71, 74, 82, 83, 85 };
    if (document->getChildByName ("WIDGETS") == nullptr)
        unreachable.addArray (juce::Array<int> { 53, 54, 55, 94, 95, 96 });
    // The comparison works both ways: a command missing from the document fails, and so does one
    // listed as unreachable that an entry now carries. Id 53, for example, must be absent without
    // a WIDGETS group and present with one.
    for (int id = 1; id <= 97; ++id)
        EXPECT_EQ (reached.contains (id), ! unreachable.contains (id))
            << id << " " << XMLFunctions::getXMLDefineFromFunctionID (id);
}
