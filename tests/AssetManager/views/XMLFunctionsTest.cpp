/*
 * Checks the lookups between the words of the menu XML and the numeric command ids. getAllDefines
 * supplies the whole set for a round trip, a table of fixed pairs pins single numbers and the
 * words that must be refused, and the menu kinds and vocabulary constants are compared with
 * literal text. The lookups are called without an object, so no fixture is needed.
 */
#include "AssetManager/views/XMLFunctions.h"
#include "AssetManager/views/QM_XML.h"

#include <gtest/gtest.h>

// Every define maps to its id and back; nothing else is a define.
TEST (XMLFunctionMapperDefines, NinetySevenDefinesBothWays)
{
    const auto& all = XMLFunctions::getAllDefines();
    ASSERT_EQ (all.size(), 97u) << "96 ids with a define, 65 with two";

    // Holds distinct ids, so the two defines that share id 65 count once: 97 defines leave 96
    // entries.
    juce::Array<int> seen;
    for (const auto& d : all)
    {
        EXPECT_EQ (XMLFunctions::getFunctionIDFromXMLDefine (d.define), d.id) << d.define;
        seen.addIfNotAlreadyThere (d.id);
        // The way back from an id gives one define, and id 65 has two, so an exact round trip is
        // asked of the other ids only.
        if (d.id != XMLFunctions::LOAD_SELECTED_FAVORITE)
        {
            EXPECT_EQ (XMLFunctions::getXMLDefineFromFunctionID (d.id), juce::String (d.define));
        }
    }
    EXPECT_EQ (seen.size(), 96) << "1 .. 97 without 64";
    for (int id = 1; id <= 97; ++id)
        EXPECT_EQ (seen.contains (id), id != 64) << id;
}

TEST (XMLFunctionMapperDefines, FixedPairsAndWhatIsNoDefine)
{
    struct Case
    {
        const char* text;
        int id;
    };
    // Matching is exact. COPY_ASSETS gives 38, but the same word in another case or with a blank
    // before or after it gives -1. SUB_MENU belongs to the XML vocabulary without being a command,
    // so it gives -1 too.
    const Case cases[] = {
        { "NEW_ASSET", 1 },
        { "SAVE", 2 },
        { "SHOW_ASSET_IN_OS", 19 },
        { "COPY_ASSETS", 38 },
        { "UNDO_DB_OPERATION", 45 },
        { "REDO_DB_OPERATION", 46 },
        { "ADD_VIEW_TO_FAVORITES", 63 },
        { "LOAD_SELECTED_FAVORITE", 65 },
        { "LOAD_SELECTED_FAVORITE_AND_SET_SOURCE", 65 },
        { "SHOW_HIDDEN_FILES_TOGGLE", 66 },
        { "OPEN_NODE", 75 },
        { "SET_SORT_FIELD", 93 },
        { "SEND_CAB_TO_SLOT", 97 },
        { "", -1 },
        { "copy_assets", -1 },
        { "Copy_Assets", -1 },
        { " COPY_ASSETS", -1 },
        { "COPY_ASSETS ", -1 },
        { "SUB_MENU", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (XMLFunctions::getFunctionIDFromXMLDefine (c.text), c.id) << '"' << c.text << '"';

    // 0 and 98 lie just outside the range 1 to 97, and 64 is the gap inside it.
    for (int id : { -1, 0, 64, 98, 1000 })
        EXPECT_TRUE (XMLFunctions::getXMLDefineFromFunctionID (id).isEmpty()) << id;
}

TEST (XMLFunctionMapperDefines, MenuKindsNameTheirAttribute)
{
    const char* expected[] = { "fileMenu",
                               "editMenu",
                               "viewMenu",
                               "viewModeMenu",
                               "searchFilterMenu",
                               "nodeContextMenu",
                               "viewportContextMenu",
                               "nodeContextMenu" };
    // The kind is the index into expected. Kinds 5 and 7 share one attribute, so the attribute
    // alone does not tell the kind.
    for (int kind = 0; kind <= 7; ++kind)
        EXPECT_EQ (XMLFunctions::getMenuAttributeForType (kind), juce::String (expected[kind])) << kind;
    EXPECT_TRUE (XMLFunctions::getMenuAttributeForType (8).isEmpty());
    EXPECT_TRUE (XMLFunctions::getMenuAttributeForType (-1).isEmpty());
}

TEST (XMLFunctionMapperDefines, VocabularyConstantsHoldTheirOwnNames)
{
    EXPECT_STREQ (QM_XML::TAGS::_MENUS, "MENUS");
    EXPECT_STREQ (QM_XML::FUNCTIONS::_SUB_MENU, "SUB_MENU");
    EXPECT_STREQ (QM_XML::ATTRIBUTES::_visibleCondition, "visibleCondition");
    EXPECT_STREQ (QM_XML::OPERATIONS::_APP_ENABLED_FILTER, "APP_ENABLED_FILTER");
    EXPECT_STREQ (QM_XML::OPERATORS::_AND, "AND");
    EXPECT_STREQ (QM_XML::OPERANDS::_USE_VIEWPORT_FOR_FILE_FILTER, "USE_VIEWPORT_FOR_FILE_FILTER");
    EXPECT_STREQ (QM_XML::OPERANDS::_WILDCARD, "*.*");
    // Ids start at 1 and an unknown word gives -1, so a result above 0 means the word was found.
    for (const char* f : { QM_XML::FUNCTIONS::_UNDO_DB_OPERATION, QM_XML::FUNCTIONS::_REDO_DB_OPERATION,
                           QM_XML::FUNCTIONS::_SHOW_VISIBLE_FIELDS_MENU, QM_XML::FUNCTIONS::_SHOW_ALL_FIELDS_MENU,
                           QM_XML::FUNCTIONS::_SHOW_SEND_TO_CAB_MENU })
        EXPECT_GT (XMLFunctions::getFunctionIDFromXMLDefine (f), 0) << f << " is a command define too";
}
