/*
 * Checks the lookup of parameter numbers by name and the shape of the table behind it.
 */
#include "unitmodel1/core/ParameterNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace PROTOCOL1;

TEST (ParameterNames, LooksNamesUpExactly)
{
    // Matching is exact: a changed case or a trailing space gives -1, while two names may share a
    // number, as 14 does here.
    const std::pair<const char*, int> cases[] = {
        { "CABINET_TYPEL", 0 },   { "DISTORT_TIMECONST", 35 },
        { "MOD_OFFVAL", 12 },     { "GATE_GAIN", 10004 },
        { "GLOBAL_OFFSET1", 14 }, { "GLOBAL_END", 14 },
        { "PTICH_RUNCTRL", 211 }, { "PITCH_RUNCTRL", -1 },
        { "cabinet_typel", -1 },  { "", -1 },
        { "CABINET_TYPEL ", -1 },
    };
    for (const auto& [name, number] : cases)
        EXPECT_EQ (getGlobalParameterIDFromName (name), number) << name;
}

TEST (ParameterNames, TableHoldsUniqueNamesAndClosingRows)
{
    std::set<std::string> names;
    for (int row = 0; row < parameterNamesUsed; ++row)
    {
        ASSERT_NE (GlobalParamMap[row].name, nullptr) << row;
        names.insert (GlobalParamMap[row].name);
    }
    // A set drops duplicates, so equal sizes mean that no name occurs twice.
    EXPECT_EQ (names.size(), static_cast<size_t> (parameterNamesUsed));
    for (int row = parameterNamesUsed; row < parameterNameRows; ++row)
        EXPECT_EQ (GlobalParamMap[row].name, nullptr);
}
