/*
 * Checks the two integer helpers on fixed tables: applyIntAction, which picks a new value from the
 * action code, and wrapInt, which brings a value back into an inclusive range.
 */
#include "core/IntegerActions.h"

#include <gtest/gtest.h>

namespace
{
struct ActionCase
{
    int action;
    bool acceptsSetInteger;
    int32_t expected;
};

TEST (IntegerActions, StepActionsMoveBySetActionsTakeTheValueOthersKeepTheCurrent)
{
    constexpr int32_t current = 10, value = 42, step = 3;
    // From 10 with step 3, the steps give 13 and 7. setInteger takes 42 only where it is accepted;
    // setValue and setRaw ignore that flag.
    const ActionCase cases[] = {
        { IntegerActions::stepUp, true, 13 },
        { IntegerActions::stepDown, true, 7 },
        { IntegerActions::setInteger, true, 42 },
        { IntegerActions::setInteger, false, 10 },
        { IntegerActions::setValue, false, 42 },
        { IntegerActions::setRaw, false, 42 },
        { 0, true, 10 },
        { 24, true, 10 },
        { 27, true, 10 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.action);
        EXPECT_EQ (IntegerActions::applyIntAction (current, c.action, value, step, c.acceptsSetInteger), c.expected);
    }
}

TEST (IntegerActions, WrapJumpsToTheOtherEndOnlyOutsideTheRange)
{
    EXPECT_EQ (IntegerActions::wrapInt (5, 0, 9), 5);
    EXPECT_EQ (IntegerActions::wrapInt (0, 0, 9), 0);
    EXPECT_EQ (IntegerActions::wrapInt (9, 0, 9), 9);
    // One past either end lands on the opposite one.
    EXPECT_EQ (IntegerActions::wrapInt (10, 0, 9), 0);
    EXPECT_EQ (IntegerActions::wrapInt (-1, 0, 9), 9);
}
} // namespace
