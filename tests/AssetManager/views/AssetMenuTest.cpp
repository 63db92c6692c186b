// The command layer's menus: built from a view's MENUS (ids, hidden and greyed entries, submenus, the records a
// chosen id runs), shown through the dialog seam and run; a skin document's cycles and deep nests end in a log line.

#include "AssetManager/views/XMLFunctionMapperXml.h"
#include "MenuFixtures.h"
#include "support/MouseEvents.h"

#include <string>

using namespace AssetListFixtures;
using namespace MenuFixtures;

namespace
{
// Shared by the three suites named in the aliases below. The view supplies the document and the
// list, and the mapper is a singleton, so the records it holds are those of the latest build and
// have to be read before the next one.
struct AssetMenu : ListFixture
{
    MenuView view;
    XMLFunctionMapper& mapper = *XMLFunctionMapper::getInstance();

    // Builds the named menu and returns it as one line of text. In that text "1:A" is id and
    // label, "-" marks a greyed entry, "+" a ticked one, "|" a separator and "[S:...]" a submenu
    // with its entries. The argument is pasted between MENUS tags, so a caller can close that
    // group itself and add others, as the application log test does for CONDITIONS.
    juce::String build (const juce::String& menus, const juce::String& name = "m")
    {
        view.setDocument ("<MENUS>" + menus + "</MENUS>");
        return describe (mapper.getMenuFromXMLByName (name, &view.list, &view));
    }

    // Writes one "id=command" pair per record, with the arguments in brackets when there are any:
    // "1=38 2=41(NAMES)".
    juce::String records() const
    {
        juce::StringArray texts;
        for (auto* r : mapper.getMenuEntryRecords())
            texts.add (juce::String (r->menuItemId) + "=" + juce::String (r->command)
                       + (r->arguments.isNotEmpty() ? "(" + r->arguments + ")" : juce::String()));
        return texts.joinIntoString (" ");
    }

    // Counts lines, not occurrences: a line holding the text twice adds one.
    static int count (const juce::StringArray& lines, const juce::String& part)
    {
        int n = 0;
        for (const auto& line : lines)
            n += line.contains (part) ? 1 : 0;
        return n;
    }
};

using AssetMenuBuild = AssetMenu;
using AssetMenuShow = AssetMenu;
using AssetMenuOutsideDocuments = AssetMenu;

/** An inline nest of depth submenus, each holding one plain entry and the next submenu. */
juce::String inlineNest (int depth)
{
    // The opening loop leaves one ITEM open per level and the second loop closes them. Depth 2
    // gives L0 holding E0 and L1, and L1 holding E1. The L entries have no function, which is what
    // makes them inline submenus.
    std::string text = "<MENU name=\"m\">";
    for (int i = 0; i < depth; ++i)
        text += "<ITEM text=\"L" + std::to_string (i) + "\"><ITEM text=\"E" + std::to_string (i)
                + "\" function=\"COPY_ASSETS\"/>";
    for (int i = 0; i < depth; ++i)
        text += "</ITEM>";
    return juce::String (text + "</MENU>");
}
} // namespace

//==============================================================================
TEST_F (AssetMenuBuild, IdsRunDepthFirstOverTheVisiblePlainEntriesOnly)
{
    // The input is menus; menu and records are what build() and records() must return for it.
    struct Case
    {
        const char* what;
        juce::String menus, menu, records;
    };
    // Y names a command that does not exist. It still becomes an entry with an id, and its record
    // keeps the arguments and carries command -1.
    const juce::String sub = "<MENU name=\"sub\"><ITEM text=\"X\" function=\"SELECT_ALL_ASSETS\"/>"
                             "<ITEM text=\"Y\" function=\"NO_SUCH_COMMAND\" arguments=\"a,b\"/></MENU>";
    // Ids and records are handed out together while the menu is walked, and a submenu is built at
    // the point where its entry is met. In the separator case A takes 1, the separator and S take
    // none, X and Y inside S take 2 and 3, and C takes 4. Greying does not cost an entry its id or
    // record, as "1:-A" with "1=38" shows, while hiding costs it both.
    const Case cases[] = {
        { "a hidden entry between two visible ones takes no id",
          "<MENU name=\"m\"><ITEM text=\"A\" function=\"COPY_ASSETS\"/><ITEM text=\"H\" function=\"CUT_ASSETS\" "
          "visible=\"false\"/><ITEM text=\"B\" function=\"PASTE_ASSETS\" arguments=\"NAMES\"/></MENU>",
          "1:A 2:B", "1=38 2=41(NAMES)" },
        { "a submenu first: its entries take 1 and 2",
          "<MENU name=\"m\"><ITEM function=\"SUB_MENU\" text=\"S\" arguments=\"sub\"/>"
          "<ITEM text=\"A\" function=\"COPY_ASSETS\"/></MENU>"
              + sub,
          "[S:1:X 2:Y] 3:A", "1=50 2=-1(a,b) 3=38" },
        { "separators and submenu entries take no id",
          "<MENU name=\"m\"><ITEM text=\"A\" function=\"COPY_ASSETS\"/><SEPARATOR/><ITEM text=\"S\" "
          "arguments=\"sub\"/><ITEM text=\"C\" function=\"DELETE_ASSETS\"/></MENU>"
              + sub,
          "1:A | [S:2:X 3:Y] 4:C", "1=38 2=50 3=-1(a,b) 4=40" },
        { "an entry with neither function nor arguments nor children is a greyed, empty submenu",
          "<MENU name=\"m\"><ITEM text=\"E\"/><ITEM text=\"A\" function=\"COPY_ASSETS\"/></MENU>", "[-E:] 1:A",
          "1=38" },
        { "an inline submenu holds the entry's own children",
          "<MENU name=\"m\"><ITEM text=\"I\" function=\"SUB_MENU\"><ITEM text=\"X\" function=\"CUT_ASSETS\"/>"
          "<SEPARATOR/><ITEM text=\"Z\" function=\"COPY_ASSETS\"/></ITEM></MENU>",
          "[I:1:X | 2:Z]", "1=37 2=38" },
        { "a submenu that names no MENU is left out",
          "<MENU name=\"m\"><ITEM text=\"S\" function=\"SUB_MENU\" arguments=\"missing\"/>"
          "<ITEM text=\"A\" function=\"COPY_ASSETS\"/></MENU>",
          "1:A", "1=38" },
        { "greyed and hidden by their gates; a condition the document lacks hides",
          "<MENU name=\"m\"><ITEM text=\"A\" function=\"COPY_ASSETS\" enabled=\"no\"/><ITEM text=\"B\" "
          "function=\"CUT_ASSETS\" visible=\"CONDITION\" visibleCondition=\"NOWHERE\"/><ITEM text=\"C\" "
          "function=\"DELETE_ASSETS\" enabled=\"yes\" visible=\"1\"/></MENU>",
          "1:-A 2:C", "1=38 2=40" },
        { "a submenu whose entries are all greyed is greyed",
          "<MENU name=\"m\"><ITEM text=\"S\"><ITEM text=\"X\" function=\"COPY_ASSETS\" enabled=\"false\"/></ITEM>"
          "</MENU>",
          "[-S:1:-X]", "1=38" },
        { "a ticked entry: the list shows a table",
          "<MENU name=\"m\"><ITEM text=\"T\" function=\"DETAIL_VIEW\"/><ITEM text=\"L\" function=\"LIST_VIEW\"/>"
          "</MENU>",
          "1:+T 2:L", "1=56 2=57" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (build (c.menus), c.menu) << c.what;
        // Has to follow the build of the same case, since the records come from the mapper's last
        // build.
        EXPECT_EQ (records(), c.records) << c.what;
    }
}

TEST_F (AssetMenuBuild, TheLogShowsEveryStepAndASecondBannerForASubmenuFirst)
{
    // Created before the build so that it catches the lines the build writes.
    LogLines log;
    build ("<MENU name=\"m\"><ITEM function=\"SUB_MENU\" text=\"S\" arguments=\"sub\"/><SEPARATOR/>"
           "<ITEM text=\"A\" function=\"COPY_ASSETS\"/></MENU>"
           "<MENU name=\"sub\"><ITEM text=\"X\" function=\"CUT_ASSETS\"/></MENU>");
    const auto lines = log.take();
    const juce::String src = "XMLFunctionMapper::createMenuFromXML : ";
    const juce::String bar = "=========================";
    // The submenu's banner and entries stand between S and the separator because the submenu is
    // built as soon as S is met. The arrows follow the depth: one before m, two before sub.
    const juce::StringArray expected {
        src + "MENU" + bar + " m " + bar,
        src + "->m",
        src + "MENU->m_ S-> : function = SUB_MENU",
        src + "MENU" + bar + " sub " + bar,
        src + "->->sub",
        src + "MENU->->sub |_ X : function = CUT_ASSETS",
        src + "MENU->-------------------------",
        src + "MENU->m |_ A : function = COPY_ASSETS",
    };
    // Keeps the builder's own lines in their order, so other log output during the build cannot
    // upset the comparison. The failure message still prints the whole log.
    juce::StringArray built;
    for (const auto& line : lines)
        if (line.startsWith (src))
            built.add (line);
    EXPECT_EQ (built, expected) << lines.joinIntoString ("\n");
}

//==============================================================================
TEST_F (AssetMenuShow, AChosenEntryRunsItsCommandAndADismissedMenuRunsNothing)
{
    // Three real items in the list let the test see the effect of a chosen command and not just
    // its return value.
    auto db = openFolder (makeFolder ("Shown", { "One", "Two", "Three" }));
    view.list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE);
    view.setDocument ("<MENUS><MENU name=\"vp\"><ITEM text=\"Select All\" function=\"SELECT_ALL_ASSETS\"/>"
                      "<ITEM text=\"List\" function=\"LIST_VIEW\"/></MENU></MENUS>");
    // The element stands alone, outside the view's document: showMenu takes the menu's name from
    // it and the menu itself from the view.
    auto viewport = juce::parseXML ("<VIEWPORT viewportContextMenu=\"vp\"/>");
    LogLines log;

    // Answers are queued before the menu is shown, and each shown menu uses one. An answer of 0
    // stands for a dismissed menu.
    dialogs.dialogs.answer (0);
    EXPECT_EQ (mapper.showMenu (XMLFunctions::VIEWPORT_CONTEXT_MENU, viewport.get(), &view.list, &view, nullptr), 0);
    EXPECT_EQ (dialogs.dialogs.lastMenu.size(), 2u);
    // The return value 0 alone could not tell a dismissal from a menu that was never shown, hence
    // the checks of the entry count and of the log.
    EXPECT_FALSE (log.take().joinIntoString ("\n").contains ("executeFunction")) << "dismissed: no command";

    // The answer is a menu id, the result a command number: id 1 is looked up in the records and
    // comes back as SELECT_ALL_ASSETS, the 50 in the log line below.
    dialogs.dialogs.answer (1);
    EXPECT_EQ (mapper.showMenu (XMLFunctions::VIEWPORT_CONTEXT_MENU, viewport.get(), &view.list, &view, nullptr),
               XMLFunctions::SELECT_ALL_ASSETS);
    // Selecting through the list must reach the database behind it, so the flags are read there.
    for (int i = 0; i < db->getNumItems(); ++i)
        EXPECT_TRUE (db->getAssetInfo (i, AssetTypes::ANY)->isSelected) << i;
    EXPECT_TRUE (log.take().contains ("XMLFunctionMapper::executeFunction : func = 50 args =  result = OK"));

    dialogs.dialogs.answer (7); // an id the menu never had
    EXPECT_EQ (mapper.showMenu (XMLFunctions::VIEWPORT_CONTEXT_MENU, viewport.get(), &view.list, &view, nullptr), 0);
    // The answer 7 was used up, so the menu really was shown; the id has no record, and so no
    // command ran.
    EXPECT_FALSE (dialogs.dialogs.hasUnusedAnswers());
}

// Calls showMenu with plain kind numbers on small elements and looks at the first entry offered.
// For kinds 5 and 7 the element's type decides, not its tag: xmlNode leads to nodeContextMenu and
// fileNode to assetContextMenu, even on a VIEWPORT.
TEST_F (AssetMenuShow, EachKindReadsItsAttributeAndKindsAboveSevenShowNothing)
{
    view.setDocument ("<MENUS><MENU name=\"n\"><ITEM text=\"node\" function=\"OPEN_NODE\"/></MENU>"
                      "<MENU name=\"a\"><ITEM text=\"asset\" function=\"COPY_ASSETS\"/></MENU>"
                      "<MENU name=\"f\"><ITEM text=\"file\" function=\"NEW_VIEW_HERE\"/></MENU>"
                      "<MENU><ITEM text=\"unnamed\" function=\"REFRESH_VIEW\"/></MENU></MENUS>");
    struct Case
    {
        int kind;
        const char* element;
        const char* first; // the first entry shown, or nullptr for no menu
    };
    const Case cases[] = {
        { 5, "<NODE type=\"xmlNode\" nodeContextMenu=\"n\" assetContextMenu=\"a\"/>", "node" },
        { 5, "<NODE type=\"fileNode\" nodeContextMenu=\"n\" assetContextMenu=\"a\"/>", "asset" },
        { 7, "<VIEWPORT type=\"fileNode\" nodeContextMenu=\"n\" assetContextMenu=\"a\"/>", "asset" },
        { 7, "<NODE type=\"xmlNode\" nodeContextMenu=\"n\"/>", "node" },
        { 0, "<VIEW fileMenu=\"f\"/>", "file" },
        { 6, "<VIEWPORT viewportContextMenu=\"a\"/>", "asset" },
        { 6, "<VIEWPORT/>", "unnamed" }, // the empty name finds the MENU without one
        { 4, "<VIEW fileMenu=\"f\" searchFilterMenu=\"nothing\"/>", nullptr },
        { 8, "<VIEW fileMenu=\"f\"/>", nullptr },
        { -1, "<VIEW fileMenu=\"f\"/>", nullptr },
    };
    for (const auto& c : cases)
    {
        auto element = juce::parseXML (c.element);
        // Forgets the previous case's menu; otherwise a case that shows nothing could be judged by
        // the entries of the one before.
        dialogs.dialogs.lastMenu.clear();
        // An answer is queued only where a menu is expected. One queued for a case without a menu
        // would stay behind and be taken by the next menu shown.
        if (c.first != nullptr)
            dialogs.dialogs.answer (0);
        // The result is 0 for a dismissed menu as well as for no menu, so the difference is read
        // from lastMenu.
        EXPECT_EQ (mapper.showMenu (c.kind, element.get(), &view.list, &view, nullptr), 0);
        if (c.first == nullptr)
        {
            EXPECT_TRUE (dialogs.dialogs.lastMenu.empty()) << c.kind << " " << c.element;
            continue;
        }
        ASSERT_FALSE (dialogs.dialogs.lastMenu.empty()) << c.element;
        EXPECT_EQ (dialogs.dialogs.lastMenu.front().text, c.first) << c.kind << " " << c.element;
    }
    // A null element has to be refused before any attribute is read from it.
    EXPECT_EQ (mapper.showMenu (5, nullptr, &view.list, &view, nullptr), 0) << "no element, no menu";
}

TEST_F (AssetMenuShow, ARightClickOnTheListShowsTheViewportOrTheAssetMenu)
{
    auto db = openFolder (makeFolder ("Clicked", { "One", "Two" }));
    // Adds the two menu names to the test view's DEFAULT viewport by text replacement. Should the
    // view's text stop matching, nothing is replaced and the entry checks below fail.
    view.setView (testView ("ANY").replace ("<VIEWPORT name=\"DEFAULT\"",
                                            "<VIEWPORT name=\"DEFAULT\" viewportContextMenu=\"vp\" "
                                            "assetContextMenu=\"files\""));
    view.setDocument ("<MENUS><MENU name=\"vp\"><ITEM text=\"Paste\" function=\"PASTE_ASSETS\"/></MENU>"
                      "<MENU name=\"files\"><ITEM text=\"Copy\" function=\"COPY_ASSETS\"/></MENU></MENUS>");
    view.list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE);
    // The cell click below is aimed at row 0, so the rows must be there first.
    ASSERT_GE (view.list.getNumListRows(), 2);

    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    dialogs.dialogs.answer (0);
    // Calls the list's handler directly, so the handler chosen decides between background and row,
    // not the position of the mouse event.
    view.list.backgroundClicked (mouseEventOn (view.list, { 5.0f, 300.0f }, right));
    ASSERT_EQ (dialogs.dialogs.lastMenu.size(), 1u);
    EXPECT_EQ (dialogs.dialogs.lastMenu.front().text, "Paste");

    dialogs.dialogs.answer (0);
    // The same right click on a row leads to assetContextMenu, because the item under it is a
    // file.
    view.list.cellClicked (0, ColumnIDs::ASSET_NAME, mouseEventOn (view.list, { 5.0f, 5.0f }, right), false);
    ASSERT_EQ (dialogs.dialogs.lastMenu.size(), 1u);
    EXPECT_EQ (dialogs.dialogs.lastMenu.front().text, "Copy") << "a file asset: its viewport's asset menu";
}

//==============================================================================
TEST_F (AssetMenuOutsideDocuments, ASubmenuNamingAMenuBeingBuiltIsLeftOutAndLogged)
{
    // Three entries close a cycle: Again names m from inside m, Back names m from inside o while m
    // is still open, and Self names o from inside o. They vanish without using ids, so B still
    // gets 2, and each writes one log line.
    LogLines log;
    EXPECT_EQ (build ("<MENU name=\"m\"><ITEM text=\"A\" function=\"COPY_ASSETS\"/>"
                      "<ITEM text=\"Again\" function=\"SUB_MENU\" arguments=\"m\"/>"
                      "<ITEM text=\"Other\" arguments=\"o\"/></MENU>"
                      "<MENU name=\"o\"><ITEM text=\"B\" function=\"CUT_ASSETS\"/>"
                      "<ITEM text=\"Back\" arguments=\"m\"/><ITEM text=\"Self\" arguments=\"o\"/></MENU>"),
               "1:A [Other:2:B]");
    const auto lines = log.take();
    EXPECT_EQ (count (lines, "is already being built: left out"), 3) << lines.joinIntoString ("\n");

    // The same menu twice side by side is no cycle.
    EXPECT_EQ (build ("<MENU name=\"m\"><ITEM text=\"S\" arguments=\"s\"/><ITEM text=\"T\" arguments=\"s\"/></MENU>"
                      "<MENU name=\"s\"><ITEM text=\"X\" function=\"COPY_ASSETS\"/></MENU>"),
               "[S:1:X] [T:2:X]");
}

TEST_F (AssetMenuOutsideDocuments, NestingStopsAtSixteenMenus)
{
    // The menu itself and 15 submenus below it.
    for (const int depth : { 14, 15, 16, 10000 })
    {
        // A fresh log per depth keeps the count of refusals to this build.
        LogLines log;
        const auto text = build (inlineNest (depth));
        // Each submenu that is built adds one record, its E entry. With the outer menu counted, 16
        // menus leave room for 15 submenus: depth 14 gives 14 records, depth 15 gives 15, and
        // depths 16 and 10000 stop at 15 as well.
        EXPECT_EQ (mapper.getMenuEntryRecords().size(), juce::jmin (depth, 15)) << depth;
        // Building ends at the first submenu that is too deep, so nothing below it is reached and
        // even depth 10000 writes a single line.
        EXPECT_EQ (count (log.take(), "nested deeper than 16 menus: left out"), depth > 15 ? 1 : 0) << depth;
        EXPECT_TRUE (text.startsWith ("[L0:1:E0 [L1:2:E1")) << depth;
    }
}

TEST_F (AssetMenuOutsideDocuments, EachDefinitionLeftOutIsNamedOnceInTheApplicationsLog)
{
    /** The lines written to the application's log while it lives. */
    struct ApplicationLog final : juce::Logger
    {
        // Remembers the logger in place before taking over, so that the destructor can put it
        // back.
        ApplicationLog()
          : previous (juce::Logger::getCurrentLogger())
        {
            juce::Logger::setCurrentLogger (this);
        }
        // The logger is a local object; leaving it installed would have later log calls write to a
        // destroyed one.
        ~ApplicationLog() override { juce::Logger::setCurrentLogger (previous); }
        void logMessage (const juce::String& line) override { lines.add (line); }
        juce::Logger* previous;
        juce::StringArray lines;
    };

    // What has been reported is remembered beyond a single build. Without clearing it, refusals
    // reported by earlier tests would keep their lines out of this log.
    XMLFunctionMapperXml::forgetReportedRefusals();
    // Puts four refusals into one document: the cycle from m through o, a nest that is too deep,
    // conditions that refer to each other, and a condition of 1001 terms, one above the limit. The
    // nest loses its outer MENU tags, so its entries belong to m directly: L0 to L14 are the 15
    // submenus allowed and L15 is refused. The text closes the MENUS group that build() opens and
    // ends by opening another for build() to close.
    const auto menus =
        "<MENU name=\"m\"><ITEM text=\"A\" function=\"COPY_ASSETS\" visible=\"CONDITION\" "
        "visibleCondition=\"loop\"/><ITEM text=\"B\" function=\"CUT_ASSETS\" visible=\"CONDITION\" "
        "visibleCondition=\"endless\"/><ITEM text=\"Other\" arguments=\"o\"/>"
        + inlineNest (17).fromFirstOccurrenceOf (">", false, false).upToLastOccurrenceOf ("<", false, false)
        + "</MENU><MENU name=\"o\"><ITEM text=\"C\" function=\"COPY_ASSETS\"/>"
          "<ITEM text=\"Back\" arguments=\"m\"/></MENU></MENUS><CONDITIONS>"
          "<CONDITION name=\"loop\"><T condition=\"round\"/></CONDITION>"
          "<CONDITION name=\"round\"><T condition=\"loop\"/></CONDITION>"
          "<CONDITION name=\"endless\">"
        + juce::String::repeatedString ("<T operation=\"SELECTION_FILTER\"/>", 1001)
        + "</CONDITION></CONDITIONS><MENUS>";
    // Round 0 must write the lines and round 1, with the same document, none. A new logger in each
    // round keeps the two apart.
    for (int round = 0; round < 2; ++round)
    {
        ApplicationLog log;
        build (menus);
        if (round == 1)
        {
            EXPECT_TRUE (log.lines.isEmpty()) << "each line is written once: " << log.lines.joinIntoString ("\n");
            break;
        }
        // The cycle of the two conditions is reported once, under loop, the one the menu asks for;
        // round gets no line of its own.
        const juce::StringArray expected {
            "Skin menu \"m\" left out: a submenu of menu \"o\" names a menu already being built",
            "Skin menu \"L15\" left out: a submenu of menu \"L14\" nests deeper than 16 menus",
            "Skin condition \"loop\" left out: refers back to itself",
            "Skin condition \"endless\" left out: reads more than 1000 terms",
        };
        for (const auto& line : expected)
            EXPECT_EQ (count (log.lines, line), 1) << line << "\n" << log.lines.joinIntoString ("\n");
        // Together with the loop above this rules out extra lines, such as one for L16, which is
        // never reached.
        EXPECT_EQ (log.lines.size(), expected.size()) << log.lines.joinIntoString ("\n");
    }
    // Clears the memory again, so that the refusals of this test do not silence those of a later
    // one.
    XMLFunctionMapperXml::forgetReportedRefusals();
}

TEST_F (AssetMenuOutsideDocuments, HugeAttributesAreEntriesLikeAnyOther)
{
    // One mebibyte of text, 1048576 characters, used for attribute after attribute.
    const auto huge = juce::String::repeatedString ("x", 1 << 20);
    const auto text =
        build ("<MENU name=\"m\"><ITEM text=\"" + huge + "\" function=\"" + huge + "\" arguments=\"" + huge
               + "\" icon=\"" + huge + "\" visible=\"" + huge + "\"/><ITEM text=\"" + huge
               + "\" function=\"COPY_ASSETS\" arguments=\"" + huge + "\" enabled=\"" + huge + "\"/></MENU>");
    EXPECT_EQ (text, "1:-" + huge) << "the first is hidden (its gate is no true value), the second greyed";
    // Stops before the index below if no record was made. There is one record since the hidden
    // entry leaves none, while the greyed one does.
    ASSERT_EQ (mapper.getMenuEntryRecords().size(), 1);
    // The arguments reach the record at full length, not cut short.
    EXPECT_EQ (mapper.getMenuEntryRecords()[0]->arguments.length(), 1 << 20);
}

TEST_F (AssetMenuShow, TheShippedAssetMenuFitsTheSourceAndTheSelection)
{
    // Sets the parsed file as the view's document directly, since setDocument in this fixture is
    // given markup as text.
    view.document = juce::parseXML (juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins/QM.sqory"));
    ASSERT_NE (view.document, nullptr);
    // Builds the menu anew at each call, so the result fits the list's source and selection at
    // that moment. The iterator stays on the top level, so entries inside submenus are not listed.
    // Greyed entries are, which means that a match proves an entry visible, not enabled.
    const auto entries = [this]
    {
        juce::StringArray texts;
        const auto menu = mapper.getMenuFromXMLByName ("assetContextMenu", &view.list, &view);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                texts.add (it.getItem().text);
        return texts;
    };

    auto presets = openFolder (makeFolder ("Shipped", { "One", "Two" }));
    view.list.setListModeAndLoadData (presets.get(), nullptr, Nyo_ListViewComponent::TABLE);
    // Selected before the menu is built, because the gates are evaluated during the build.
    presets->setSelected (0, true);
    auto shown = entries();
    for (const auto* text : { "Edit", "Edit a Copy", "Audition", "Copy", "Delete", "Show in File Manager" })
        EXPECT_TRUE (shown.contains (text)) << text << " in " << shown.joinIntoString (", ");
    for (const auto* text : { "Clear", "Open", "Load Favorite", "Unit", "Undo" })
        EXPECT_FALSE (shown.contains (text)) << text << " in " << shown.joinIntoString (", ");

    // Switches the same list from a folder of files to a bank file. Undo is hidden for the folder
    // and must appear for the bank, while Show in File Manager goes the other way. The list is
    // given plain pointers, so presets and bank stay in scope to the end of the test.
    auto bank = openBank ("Shipped.syx", AssetDBFixtures::bankNames ("S"));
    view.list.setListModeAndLoadData (bank.get(), nullptr, Nyo_ListViewComponent::TABLE);
    bank->setSelected (4, true);
    shown = entries();
    for (const auto* text : { "Edit", "Clear", "Paste Special", "Undo", "Redo" })
        EXPECT_TRUE (shown.contains (text)) << text << " in " << shown.joinIntoString (", ");
    for (const auto* text : { "Show in File Manager", "Unit", "Open" })
        EXPECT_FALSE (shown.contains (text)) << text << " in " << shown.joinIntoString (", ");
}
