// The command layer's conditions: the gate attributes, each operation, how terms combine, and what a skin document
// cannot do to them (references in a cycle, endless terms, indexes a database lacks, no database at all).

#include "MenuFixtures.h"

using namespace AssetListFixtures;
using namespace MenuFixtures;

namespace
{
// Evaluates menu conditions written as XML and compares the results with expected values. A test
// sets up a list, a tree or a fixed selection as the host, then evaluate or single puts a
// CONDITION in the view's document and passes that element, the host and the view to the shared
// mapper. evaluate takes TERM children and can add further conditions to refer to, while single
// puts one operation on the CONDITION itself. showFive has to run before select, which works on
// the folder it opens. Where the result alone can't tell how it was reached, the tests also read
// the log.
struct MenuCondition : ListFixture
{
    MenuView view;
    XMLFunctionMapper& mapper = *XMLFunctionMapper::getInstance();
    AssetDB::Ptr folder;

    /** The list shows a folder of five presets, the first `selected` of them selected. */
    void showFive (int selected)
    {
        folder = openFolder (makeFolder ("Five", { "A", "B", "C", "D", "E" }));
        view.list.setListModeAndLoadData (folder.get(), nullptr, Nyo_ListViewComponent::TABLE);
        // The selection cases count on five items, where 5 means all and 4 does not. A failed
        // ASSERT leaves just this helper, and the calling test goes on.
        ASSERT_EQ (folder->getNumItems(), 5);
        select (selected);
    }

    void select (int count)
    {
        // Every flag is written, not just the first ones, so a smaller count clears what an
        // earlier call selected: select (2) after select (5) leaves items 0 and 1.
        for (int i = 0; i < folder->getNumItems(); ++i)
            folder->setSelected (i, i < count);
    }

    /** Evaluates the CONDITION "T" (its terms written in the test) beside the other conditions given. */
    bool evaluate (const juce::String& terms, iDBHost* host, const juce::String& others = {})
    {
        view.setDocument ("<CONDITIONS><CONDITION name=\"T\">" + terms + "</CONDITION>" + others + "</CONDITIONS>");
        // getChildByName returns the first match, so T has to stand before the other conditions in
        // the document. The pointer is valid until the next setDocument, which replaces the whole
        // document.
        auto* condition = view.document->getChildByName ("CONDITIONS")->getChildByName ("CONDITION");
        return mapper.evaluateXMLExpression (condition, host, &view);
    }

    /** One term as a condition of its own. */
    bool single (const juce::String& attributes, iDBHost* host)
    {
        // The attributes sit on the CONDITION itself, with no TERM below it, so this also covers
        // conditions without children.
        view.setDocument ("<CONDITIONS><CONDITION name=\"T\" " + attributes + "/></CONDITIONS>");
        auto* condition = view.document->getChildByName ("CONDITIONS")->getChildByName ("CONDITION");
        return mapper.evaluateXMLExpression (condition, host, &view);
    }

    static juce::String term (const juce::String& attributes) { return "<TERM " + attributes + "/>"; }
};

using MenuConditionGates = MenuCondition;
using MenuConditionOperations = MenuCondition;
using MenuConditionExpression = MenuCondition;
using MenuConditionOutsideDocuments = MenuCondition;

// These two have fixed values just while something is selected, so tests that combine them call
// showFive (1) first.
const juce::String yes = "<TERM operation=\"SELECTION_FILTER\" operand=\"ANY\"/>"; // true with a selection
const juce::String no = "<TERM operation=\"SELECTION_FILTER\" operand=\"NONE\"/>"; // false with a selection
// A term with an operator and no operation has no value of its own. OR separates groups of terms,
// and AND leaves its neighbours in the same group.
const juce::String orTerm = "<TERM operator=\"OR\"/>", andTerm = "<TERM operator=\"AND\"/>";
} // namespace

//==============================================================================
TEST_F (MenuConditionGates, TrueValuesEmptyAndHoldingConditionsPassEverythingElseFails)
{
    // Nothing is selected here, so NONE makes ON hold and ANY makes OFF fail.
    view.setDocument ("<CONDITIONS><CONDITION name=\"ON\" operation=\"SELECTION_FILTER\" operand=\"NONE\"/>"
                      "<CONDITION name=\"OFF\" operation=\"SELECTION_FILTER\" operand=\"ANY\"/></CONDITIONS>");
    struct Case
    {
        const char* attributes;
        bool passes;
    };
    // Plain values are trimmed and may be in either case, as "  Y" shows. The keyword CONDITION is
    // matched exactly: in lower case it fails even though ON holds. A missing or unknown reference
    // fails too, while the attribute names themselves may differ in case.
    const Case cases[] = {
        { "", true },
        { "visible=\"\"", true },
        { "visible=\"true\"", true },
        { "visible=\"yes\"", true },
        { "visible=\"1\"", true },
        { "visible=\"  Y\"", true },
        { "visible=\"false\"", false },
        { "visible=\"0\"", false },
        { "visible=\"abc\"", false },
        { "visible=\"condition\" visibleCondition=\"ON\"", false },
        { "visible=\"CONDITION\"", false },
        { "visible=\"CONDITION\" visibleCondition=\"NOWHERE\"", false },
        { "visible=\"CONDITION\" visibleCondition=\"ON\"", true },
        { "visible=\"CONDITION\" visibleCondition=\"OFF\"", false },
        { "VISIBLE=\"CONDITION\" VisibleCondition=\"ON\"", true },
    };
    for (const auto& c : cases)
    {
        // The empty case gives an ITEM with no attributes, which must pass: an item is shown
        // unless a gate says otherwise.
        auto item = juce::parseXML (juce::String ("<ITEM ") + c.attributes + "/>");
        EXPECT_EQ (mapper.getItemMatchesConditionFromXML (item.get(), "visible", &view.list, &view), c.passes)
            << c.attributes;
    }
}

//==============================================================================
TEST_F (MenuConditionOperations, SelectionCountsTheListsSelection)
{
    showFive (0);
    struct Case
    {
        int selected;
        const char* operand;
        const char* op;
        bool holds;
    };
    // With five items, SOME fails at 1, holds at 2 and fails at 5, so it means more than one but
    // not all. NE turns the result round. An empty operand holds with nothing selected, as NONE
    // does, and an unknown word fails.
    const Case cases[] = {
        { 1, "ANY", "", true },
        { 0, "ANY", "", false },
        { 1, "ANY", "NE", false },
        { 0, "ANY", "NE", true },
        { 1, "SOME", "", false },
        { 2, "SOME", "", true },
        { 5, "SOME", "", false },
        { 5, "ALL", "", true },
        { 4, "ALL", "", false },
        { 1, "ONE", "", true },
        { 2, "ONE", "", false },
        { 2, "MORE_THAN_ONE", "", true },
        { 1, "MORE_THAN_ONE", "", false },
        { 0, "NONE", "", true },
        { 0, "", "", true },
        { 3, "NONE", "", false },
        { 3, "BOGUS", "", false },
        { 3, " ANY ", "", true },
    };
    for (const auto& c : cases)
    {
        // Each case sets the selection afresh, so the order of the cases doesn't matter.
        select (c.selected);
        EXPECT_EQ (single (juce::String ("operation=\"SELECTION_FILTER\" operator=\"") + c.op + "\" operand=\""
                               + c.operand + "\"",
                           &view.list),
                   c.holds)
            << c.selected << " " << c.operand << " " << c.op;
    }
}

TEST_F (MenuConditionOperations, AllOfAnEmptyFolderHoldsAndOneFromTheTreeAlwaysHolds)
{
    auto empty = openFolder (makeFolder ("Empty", {}));
    view.list.setListModeAndLoadData (empty.get(), nullptr, Nyo_ListViewComponent::TABLE);
    // None selected out of none counts as all. This needs a database: without one the same operand
    // fails, as a later test checks.
    EXPECT_TRUE (single ("operation=\"SELECTION_FILTER\" operand=\"ALL\"", &view.list));

    TreeHost tree;
    showFive (3);
    // The tree host has no database and reports an empty selection, yet ONE holds for it. The list
    // with three selected shows that this comes from the host and not from the operand.
    EXPECT_TRUE (single ("operation=\"SELECTION_FILTER\" operand=\"ONE\"", &tree));
    EXPECT_FALSE (single ("operation=\"SELECTION_FILTER\" operand=\"ONE\"", &view.list));
}

TEST_F (MenuConditionOperations, TypeFiltersTestEverySelectedItem)
{
    auto folderWithBank = makeFolder ("Mixed", { "P1", "P2" });
    writeBankFile ("unused.syx", AssetDBFixtures::bankNames ("K"));
    // The bank file is made under another name and copied in before the folder is opened, so the
    // database finds it beside the presets.
    workspace.place (3).getChildFile ("unused.syx").copyFileTo (folderWithBank.getChildFile ("Gig.syx"));
    auto db = openFolder (folderWithBank);
    int preset = -1, bank = -1;
    // The indexes are looked up by kind, so the test doesn't depend on the order in which the
    // database lists its files. With two presets, the later one is kept.
    for (int i = 0; i < db->getNumItems(); ++i)
    {
        const auto kind = db->getAssetInfo (i, AssetTypes::ANY)->assetType;
        (kind == AssetTypes::BANK ? bank : preset) = i;
    }
    ASSERT_GE (preset, 0);
    ASSERT_GE (bank, 0);

    struct Case
    {
        juce::Array<int> selection;
        const char* attributes;
        bool holds;
    };
    // EQ asks that every selected item is of a listed kind, so the bank makes { preset, bank }
    // fail against PRESET and pass against "PRESET, BANK". With nothing selected, EQ PRESET fails
    // and EQ NONE holds, while the same PRESET filter without an operator holds.
    const Case cases[] = {
        { { preset, bank }, "operation=\"FILE_TYPE_FILTER\" operator=\"EQ\" operand=\"PRESET\"", false },
        { { preset, bank }, "operation=\"FILE_TYPE_FILTER\" operator=\"EQ\" operand=\"PRESET, BANK\"", true },
        { { preset }, "operation=\"FILE_TYPE_FILTER\" operator=\"EQ\" operand=\"PRESET\"", true },
        { { preset }, "operation=\"FILE_TYPE_FILTER\" operator=\"NE\" operand=\"PRESET\"", false },
        { {}, "operation=\"FILE_TYPE_FILTER\" operator=\"EQ\" operand=\"PRESET\"", false },
        { {}, "operation=\"FILE_TYPE_FILTER\" operand=\"PRESET\"", true },
        { {}, "operation=\"FILE_TYPE_FILTER\" operator=\"EQ\" operand=\"NONE\"", true },
        { { preset }, "operation=\"SYSEX_TYPE_FILTER\" operator=\"EQ\" operand=\"PRESET\"", true },
        { { preset }, "operation=\"SYSEX_TYPE_FILTER\" operator=\"EQ\" operand=\"PRESET2, CAB\"", false },
        { { preset }, "operation=\"FILE_TYPE_FILTER\" operator=\"EQ\" operand=\"CAB,UNKNOWN_FUNCTION\"", true },
    };
    for (const auto& c : cases)
    {
        // The host carries the selection of the case, so the list's own selection plays no part.
        FixedHost host (db.get(), c.selection);
        EXPECT_EQ (single (c.attributes, &host), c.holds) << c.attributes << " " << c.selection.size();
    }
}

TEST_F (MenuConditionOperations, ViewAndEditModesAndApplicationStates)
{
    showFive (0);
    struct Case
    {
        const char* attributes;
        bool holds;
    };
    // A comma-separated operand holds when one of its words does: OS_IS_WINDOWS fails alone and
    // passes together with TREE_PANEL_TOGGLE. Spaces around a word are ignored, and an unknown
    // state fails.
    const Case tableCases[] = {
        { "operation=\"VIEW_MODE_FILTER\" operand=\"TABLEVIEW\"", true },
        { "operation=\"VIEW_MODE_FILTER\" operand=\"LISTVIEW\"", false },
        { "operation=\"EDIT_MODE_FILTER\" operand=\" FILE_SYSTEM_EDIT \"", true },
        { "operation=\"EDIT_MODE_FILTER\" operand=\"BANK_FILE_EDIT, QOR_FX_BANK_EDIT\"", false },
        { "operation=\"APP_ENABLED_FILTER\" operand=\"DETAIL_VIEW\"", true },
        { "operation=\"APP_ENABLED_FILTER\" operand=\"LIST_VIEW\"", false },
        { "operation=\"APP_ENABLED_FILTER\" operand=\"OS_IS_WINDOWS\"", false },
        { "operation=\"APP_ENABLED_FILTER\" operand=\"OS_IS_WINDOWS, TREE_PANEL_TOGGLE\"", true },
        { "operation=\"APP_ENABLED_FILTER\" operand=\"NO_SUCH_STATE\"", false },
    };
    for (const auto& c : tableCases)
        EXPECT_EQ (single (c.attributes, &view.list), c.holds) << c.attributes;

    // LISTVIEW and LIST_VIEW both failed in table mode above and hold in grid mode, so the answer
    // follows the list's current mode.
    view.list.setListModeAndReloadData (Nyo_ListViewComponent::GRID);
    EXPECT_TRUE (single ("operation=\"VIEW_MODE_FILTER\" operand=\"LISTVIEW\"", &view.list));
    EXPECT_TRUE (single ("operation=\"APP_ENABLED_FILTER\" operand=\"LIST_VIEW\"", &view.list));

    // This is a global, so the value set last outlives the test. With 3 the condition holds and
    // with 1 it doesn't.
    gQOR_FX_MODEL_NUM = 3;
    EXPECT_TRUE (single ("operation=\"APP_ENABLED_FILTER\" operand=\"QOR_FX_MODEL_TAVO\"", &view.list));
    gQOR_FX_MODEL_NUM = 1;
    EXPECT_FALSE (single ("operation=\"APP_ENABLED_FILTER\" operand=\"QOR_FX_MODEL_TAVO\"", &view.list));
}

TEST_F (MenuConditionOperations, UndoAndRedoFollowTheViewDatabasesHistory)
{
    showFive (0);
    // The view gets a database other than the one its list shows. The undo states must follow this
    // one, as the calls below change its history and leave the folder alone.
    view.viewDatabase = openBank ("History.syx", AssetDBFixtures::bankNames ("H"));
    auto& db = *view.viewDatabase;
    // Both conditions are evaluated again at every call and joined as text, so one comparison
    // checks the pair and a failure shows both.
    const auto states = [this]
    {
        return juce::String (
                   single ("operation=\"APP_ENABLED_FILTER\" operand=\"UNDO_DB_OPERATION\"", &view.list) ? "undo" : "-")
               + " "
               + (single ("operation=\"APP_ENABLED_FILTER\" operand=\"REDO_DB_OPERATION\"", &view.list) ? "redo" : "-");
    };
    EXPECT_EQ (states(), "- -") << db.getUndoIndex() << " of " << db.getNumUndos();
    db.saveCurrentState();
    EXPECT_EQ (states(), "undo -");
    db.undo();
    EXPECT_EQ (states(), "- redo");
    db.redo();
    EXPECT_EQ (states(), "undo -") << "redo after undo and redo: the newest state has nothing to redo";
    // A second saved state followed by one undo leaves a step on either side, the one point in
    // this sequence where both conditions hold.
    db.saveCurrentState();
    db.undo();
    EXPECT_EQ (states(), "undo redo");
}

TEST_F (MenuConditionOperations, NodeContextWalksTheSelectedSourceNode)
{
    TreeHost tree;
    view.tree = &tree;
    // The nodes form a single line: QOREDIT_ROOT, QOREDIT_PRESETS, /a, /a/b, /a/b/c. Every
    // addSubItem call hands the new item to its parent, which deletes it.
    auto* workspaceNode = tree.root->add (new TreeItem ("QOREDIT_ROOT"));
    auto* presetsNode = workspaceNode->add (new TreeItem ("QOREDIT_PRESETS"));
    auto* a = presetsNode->add (new TreeItem ("/a", 1, workspace.root));
    auto* b = a->add (new TreeItem ("/a/b", 1, workspace.root));
    auto* c = b->add (new TreeItem ("/a/b/c", 1, workspace.root));
    tree.root->setOpen (true);

    struct Case
    {
        TreeItem* selected;
        const char* op;
        const char* operand;
        bool holds;
    };
    // LT and LE look for the operand above the selected node, and GT and GE look below it, at any
    // depth: /a/b/c is found four levels under QOREDIT_ROOT. The node itself satisfies GE but not
    // LT or GT. Without an operator, c fails against its ancestor just as it does with EQ.
    const Case cases[] = {
        { c, "LE", "QOREDIT_PRESETS", true },
        { c, "EQ", "QOREDIT_PRESETS", false },
        { c, "LT", "QOREDIT_PRESETS", true },
        { presetsNode, "LT", "QOREDIT_PRESETS", false },
        { presetsNode, "EQ", "QOREDIT_PRESETS", true },
        { presetsNode, "EQ", "NODE", true },
        { c, "EQ", "NODE", false },
        { c, "EQ", "FOLDER", true },
        { workspaceNode, "GE", "QOREDIT_PRESETS", true },
        { workspaceNode, "GT", "/a/b/c", true },
        { presetsNode, "GT", "QOREDIT_PRESETS", false },
        { presetsNode, "GE", "QOREDIT_PRESETS", true },
        { c, "GE", "QOREDIT_PRESETS", false },
        { c, "", "QOREDIT_PRESETS", false },
    };
    for (const auto& k : cases)
    {
        // The second argument deselects the other items first, so the tree has one selected node
        // in each case.
        k.selected->setSelected (true, true);
        EXPECT_EQ (single (juce::String ("operation=\"NODE_CONTEXT_FILTER\" operator=\"") + k.op + "\" operand=\""
                               + k.operand + "\"",
                           &tree),
                   k.holds)
            << k.selected->function << " " << k.op << " " << k.operand;
    }
}

//==============================================================================
TEST_F (MenuConditionExpression, GroupsBetweenOrSeparatorsDecide)
{
    // One selected preset makes yes true and no false in all the cases below.
    showFive (1);
    struct Case
    {
        juce::String terms;
        bool holds;
        const char* what;
    };
    // OR splits the terms into groups, the terms of a group must all hold, and one holding group
    // is enough. So [F, T, OR, T] is true by its second group. An empty group counts as true after
    // an OR, but not before one: [F, OR] holds and [OR, F] doesn't. An unknown operation gives no
    // value, which is not true, and NE turns that into true.
    const Case cases[] = {
        { no + orTerm + yes, true, "[F, OR, T]" },
        { no + orTerm, true, "[F, OR]: the empty group after OR" },
        { orTerm + no, false, "[OR, F]" },
        { "", false, "[]" },
        { yes + andTerm + no, false, "[T, AND, F]" },
        { yes + andTerm + yes, true, "[T, AND, T]" },
        { no + yes + orTerm + yes, true, "[F, T, OR, T]" },
        { no + orTerm + no, false, "[F, OR, F]" },
        { yes + orTerm + no, true, "[T, OR, F]" },
        { "<TERM operation=\"BOGUS\"/>", false, "no value" },
        { "<TERM operation=\"BOGUS\" operator=\"NE\"/>", true, "no value, negated" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (evaluate (c.terms, &view.list), c.holds) << c.what;

    // A condition without terms is one with no value.
    EXPECT_FALSE (single ("", &view.list));
}

TEST_F (MenuConditionExpression, AReferenceStandsForTheTermsItNames)
{
    showFive (1);
    // Made before the evaluation, because the log is enabled from here on and the lines checked
    // below are written while the condition is evaluated.
    LogLines log;
    EXPECT_FALSE (evaluate ("<TERM condition=\"THREE\"/>" + no, &view.list,
                            "<CONDITION name=\"THREE\">" + no + orTerm + yes + "</CONDITION>"))
        << "[F, OR, T, F]: the last group is T, F";
    const auto lines = log.take().joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("nestedCondition = THREE")) << lines;
    // The result can't show how the reference was read: (F or T) and F is false as well. The
    // numbering can. The three terms of THREE take places 0 to 2 and the test's own term follows
    // as 3, so they form one flat list. The separator is logged as -1.
    for (const auto* line : { "condition[0] = 0 (SELECTION_FILTER  NONE)", "condition[1] = -1 ( OR )",
                              "condition[2] = 1 (SELECTION_FILTER  ANY)", "condition[3] = 0 (SELECTION_FILTER  NONE)" })
        EXPECT_TRUE (lines.contains (line)) << line << "\n" << lines;
    EXPECT_TRUE (lines.contains ("expression matched = 0"));
}

//==============================================================================
TEST_F (MenuConditionOutsideDocuments, ReferencesThatComeBackEndResolving)
{
    showFive (1);
    struct Case
    {
        juce::String terms, others;
        bool holds;
        const char* what;
    };
    // A reference that comes back adds nothing, and the terms around it still count. The first two
    // cases have no other term, so they end without a value and fail. In the third, the yes of C
    // and the yes of D remain, so it holds. The last puts the reference on the CONDITION itself,
    // without children.
    const Case cases[] = {
        { "<TERM condition=\"T\"/>", {}, false, "itself" },
        { "<TERM condition=\"A\"/>",
          "<CONDITION name=\"A\"><TERM condition=\"B\"/></CONDITION>"
          "<CONDITION name=\"B\"><TERM condition=\"A\"/></CONDITION>",
          false, "a pair" },
        { "<TERM condition=\"C\"/>",
          "<CONDITION name=\"C\">" + yes + "<TERM condition=\"D\"/></CONDITION><CONDITION name=\"D\">" + yes
              + "<TERM condition=\"C\"/></CONDITION>",
          true, "a pair through their later terms" },
        { "<TERM condition=\"S\"/>" + yes, "<CONDITION name=\"S\" condition=\"S\"/>", true, "a childless self" },
    };
    for (const auto& c : cases)
    {
        // A new log for each case ties the message to that case's own evaluation.
        LogLines log;
        EXPECT_EQ (evaluate (c.terms, &view.list, c.others), c.holds) << c.what;
        EXPECT_TRUE (log.take().joinIntoString ("\n").contains ("refers back to itself")) << c.what;
    }
}

TEST_F (MenuConditionOutsideDocuments, AChainOfReferencesIsFollowedToItsEndOrToTheLinkThatComesBack)
{
    showFive (1);
    for (const bool closed : { false, true })
    {
        SCOPED_TRACE (closed ? "a ring of 300" : "a chain of 400");
        // The links are c1 up to c399 for the chain and c299 for the ring, with T itself as the
        // first. Even if references count as terms, the chain has 399 of them and 400 yes terms,
        // which stays under the limit of 1000 tested below.
        const int links = closed ? 300 : 400;
        juce::String others;
        for (int i = 1; i < links; ++i)
        {
            // The last link names nothing in the chain and T in the ring. For the chain, c398
            // refers to c399 and c399 has just its yes.
            const auto next = i + 1 < links ? "c" + juce::String (i + 1) : juce::String (closed ? "T" : "");
            // The reference stands before the yes, so the evaluation has to go down to the last
            // link before it meets the first term with a value.
            others << "<CONDITION name=\"c" << i << "\">"
                   << (next.isNotEmpty() ? "<TERM condition=\"" + next + "\"/>" : juce::String()) << yes
                   << "</CONDITION>";
        }
        LogLines log;
        EXPECT_TRUE (evaluate ("<TERM condition=\"c1\"/>" + yes, &view.list, others));
        const auto lines = log.take().joinIntoString ("\n");
        // The line break ties the name to the end of its line, so a line that goes on after the
        // name doesn't match.
        EXPECT_TRUE (lines.contains ("nestedCondition = c" + juce::String (links - 1) + "\n")) << "the last link";
        // Compared with closed, this checks both that the ring is reported and that the long chain
        // is not mistaken for one.
        EXPECT_EQ (lines.contains ("nestedCondition = T refers back to itself"), closed);
    }
}

TEST_F (MenuConditionOutsideDocuments, AnEvaluationReadsAtMostAThousandTerms)
{
    showFive (1);
    for (const int terms : { 999, 1000, 1001, 100000 })
    {
        LogLines log;
        // Every term is true, so a false result can come just from the limit. 1000 terms still
        // pass, and one more makes the whole condition fail instead of being decided by the first
        // 1000.
        EXPECT_EQ (evaluate (juce::String::repeatedString (yes, terms), &view.list), terms <= 1000) << terms;
        EXPECT_EQ (log.take().joinIntoString ("\n").contains ("more than 1000 terms"), terms > 1000) << terms;
    }
}

TEST_F (MenuConditionOutsideDocuments, AnIndexTheDatabaseLacksFailsTheItemTest)
{
    showFive (0);
    struct Case
    {
        juce::Array<int> selection;
        const char* attributes;
        bool holds;
    };
    // The folder has indexes 0 to 4. One that it lacks fails the test even beside a good one, as {
    // 0, 99 } shows, and even when the operand lists several kinds.
    const Case cases[] = {
        { { 0 }, "operation=\"FILE_TYPE_FILTER\" operator=\"EQ\" operand=\"PRESET\"", true },
        { { 0, 99 }, "operation=\"FILE_TYPE_FILTER\" operator=\"EQ\" operand=\"PRESET\"", false },
        { { -1 }, "operation=\"SYSEX_TYPE_FILTER\" operator=\"EQ\" operand=\"PRESET\"", false },
        { { 99 }, "operation=\"FILE_TYPE_FILTER\" operator=\"EQ\" operand=\"NODE\"", false },
        { { 99 }, "operation=\"NODE_CONTEXT_FILTER\" operator=\"EQ\" operand=\"NODE, FOLDER, BANK\"", false },
    };
    for (const auto& c : cases)
    {
        FixedHost host (folder.get(), c.selection);
        EXPECT_EQ (single (c.attributes, &host), c.holds) << c.attributes;
    }
    // With no database at all, a selected index has nothing to refer to, so the filter fails in
    // the same way.
    FixedHost noDatabase (nullptr, { 0 });
    EXPECT_FALSE (single ("operation=\"FILE_TYPE_FILTER\" operator=\"EQ\" operand=\"PRESET\"", &noDatabase));
}

TEST_F (MenuConditionOutsideDocuments, WithoutADatabaseTheFactsAboutItDoNotHold)
{
    // The list shows nothing: no database of the list, none of the view.
    const char* facts[] = {
        "operation=\"SELECTION_FILTER\" operand=\"ALL\"",
        "operation=\"SELECTION_FILTER\" operand=\"SOME\"",
        "operation=\"EDIT_MODE_FILTER\" operand=\"FILE_SYSTEM_EDIT,BANK_FILE_EDIT,QOR_FX_BANK_EDIT,QOR_FX_CAB_EDIT\"",
        "operation=\"APP_ENABLED_FILTER\" operand=\"QOR_FX_BANK_SYNCD\"",
        "operation=\"APP_ENABLED_FILTER\" operand=\"UNDO_DB_OPERATION\"",
        "operation=\"APP_ENABLED_FILTER\" operand=\"REDO_DB_OPERATION\"",
        "operation=\"APP_ENABLED_FILTER\" operand=\"DOWNLOAD_UNKNOWN_ASSETS\"",
        "operation=\"APP_ENABLED_FILTER\" operand=\"UPLOAD_CHANGED_ASSETS\"",
        "operation=\"APP_ENABLED_FILTER\" operand=\"HIDE_SYSTEM_FILES_TOGGLE\"",
    };
    for (const auto* fact : facts)
    {
        // Each fact is tried three ways. It fails for a list without a database, its negation
        // holds there, and it fails again without a host. The middle check shows that NE is still
        // applied when the fact can't be looked up.
        EXPECT_FALSE (single (fact, &view.list)) << fact;
        EXPECT_TRUE (single (juce::String (fact) + " operator=\"NE\"", &view.list)) << fact;
        EXPECT_FALSE (single (fact, nullptr)) << fact << " without a host";
    }
    // Without a host nothing counts as selected, so NONE holds although the facts above fail.
    EXPECT_TRUE (single ("operation=\"SELECTION_FILTER\" operand=\"NONE\"", nullptr));
}
