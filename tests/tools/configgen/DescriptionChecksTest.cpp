/*
 * Exercises the checks that a description table has to pass before documents are generated from
 * it. The main test damages a small one-type table in one way per case, runs checkDescription
 * before and after the change, and looks for a fragment of the expected problem text, so the
 * wording of the messages is under test too. The other tests run the checks on the built-in
 * tables, compare the two generations' type names, and confirm that generateModel fails on a
 * faulty table and leaves no output behind.
 */
#include "DescriptionChecks.h"

#include "ConfigGenerator.h"

#include <gtest/gtest.h>

#include <functional>

using namespace configgen;

namespace
{
// The one-type table that the cases damage. Its ids run 0, 1 and the bypass refers to id 1. It
// need not pass every check: the case loop only requires that the problem a case looks for is
// absent before the change.
EffectDescription sound()
{
    return { .name = "Comp",
             .typeID = 2,
             .bypassParam = 1,
             .parameters = {
                 { .id = 0, .name = "X_AMOUNT", .maximum = 100.0, .unit = "%" },
                 { .id = 1, .name = "X_BYPASS", .kind = ParamKind::intList, .valueNames = { "OFF", "ON" } } } };
}

// Matches by substring, so a case can quote just the telling part of a message, and other problems
// caused by the same change do not matter. An empty list mentions nothing.
bool mentions (const juce::StringArray& problems, const juce::String& text)
{
    for (const auto& problem : problems)
        if (problem.contains (text))
            return true;
    return false;
}
} // namespace

TEST (ConfigGenChecks, TheShippedTablesHaveNoProblem)
{
    const auto problems = checkTables();
    EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString ("\n");
}

TEST (ConfigGenChecks, EachFaultIsNamedWithItsEntry)
{
    using Change = std::function<void (std::vector<EffectDescription>&)>;
    // Each case holds a label for failures, the generation whose rules apply, the change to the
    // table, and a fragment of the problem it must cause.
    const std::tuple<const char*, Generation, Change, const char*> cases[] = {
        { "ids out of order", Generation::second, [] (auto& t) { t[0].parameters[1].id = 5; }, "ids must run" },
        { "a name used for two numbers", Generation::second,
          [] (auto& t)
          {
              // X_AMOUNT is number 0 in Comp and becomes number 1 here as well. The new type has
              // its own id and name, so the clash lies in the parameter, and the message must
              // point at the second use.
              auto other = sound();
              other.typeID = 3;
              other.name = "Geq";
              other.parameters[1].name = "X_AMOUNT";
              t.push_back (other);
          },
          "Geq (type 3) parameter 1 X_AMOUNT: the name is taken" },
        { "a comma in a value name", Generation::second,
          [] (auto& t) {
              t[0].parameters[1].valueNames = { "OFF", "ON,LOUD" };
          },
          "does not accept" },
        { "an empty value name", Generation::second,
          [] (auto& t) {
              t[0].parameters[1].valueNames = { "OFF", "" };
          },
          "an empty text" },
        { "a first name reading as a percentage", Generation::second,
          [] (auto& t) {
              // The fault is in the form of the first name, "0 %", not in the number of names: the
              // list still has two entries like the one it replaces.
              t[0].parameters[1].valueNames = { "0 %", "50 %" };
          },
          "reads as a percentage" },
        { "a logarithm the unit's texts show as linear", Generation::second,
          [] (auto& t)
          {
              // Over 1.0 to 1.4 the two curves nearly coincide: halfway, a logarithmic one gives
              // about 1.18 and a linear one 1.20, too close for the shown texts to reveal a
              // logarithm.
              auto& p = t[0].parameters[0];
              p.kind = ParamKind::log;
              p.minimum = 1.0;
              p.maximum = 1.4;
          },
          "described as LOG but the unit's texts read as LIN" },
        { "a second-generation logarithm from zero", Generation::second,
          [] (auto& t) { t[0].parameters[0].kind = ParamKind::log; }, "must start above zero" },
        { "a 16-bit value on the second generation", Generation::second,
          [] (auto& t)
          {
              // 31 to 2000 is a range that a 16-bit value could have on the first generation, so
              // what is wrong here is the kind, not its limits.
              auto& p = t[0].parameters[0];
              p.kind = ParamKind::b16;
              p.minimum = 31.0;
              p.maximum = 2000.0;
          },
          "\"16B\" is a first-generation kind" },
        { "a default outside the raw range", Generation::second, [] (auto& t) { t[0].parameters[1].defaultRaw = 2; },
          "lies outside the raw range" },
        { "a named list too long for the profiler", Generation::second,
          [] (auto& t) { t[0].parameters[1].valueNames.assign (1001, "NAME"); }, "takes for a continuous parameter" },
        { "a type parameter that is no list", Generation::second, [] (auto& t) { t[0].typeParam = 0; },
          "the type parameter 0 is not a list" },
        { "a type no block has", Generation::second, [] (auto& t) { t[0].typeID = 99; },
          "no block of the unit model has this type" },
        { "more words than the block keeps", Generation::second,
          [] (auto& t)
          {
              t[0].typeID = 23; // the feedback send keeps two words
              // Ids 0 and 1 already fill the two words, so id 2 is the first that has no place. It
              // also follows on densely, which keeps the id order intact.
              t[0].parameters.push_back ({ .id = 2, .name = "X_MORE" });
          },
          "parameter 2 X_MORE: the block keeps only 2 words per set" },
        { "a first-generation name the model does not know", Generation::first,
          [] (auto& t) { t[0].parameters[0].name = "COMP_AMOUNT"; }, "not in the unit model's name table" },
        { "a first-generation name under another number", Generation::first,
          [] (auto& t) { t[0].parameters[0].name = "COMP_RATIO"; }, "the name table numbers it 1" },
        { "a first-generation name of another type", Generation::first,
          [] (auto& t) { t[0].parameters[0].name = "DISTORT_TYPE"; }, "lists it under DISTORT_, not COMP_" },
        { "a first-generation text longer than the display", Generation::first,
          [] (auto& t) {
              // The second text has 16 characters, four over the limit of 12.
              t[0].parameters[1].valueNames = { "OFF", "ON AND VERY LOUD" };
          },
          "longer than the unit's 12" },
        { "an apostrophe on the first generation", Generation::first,
          [] (auto& t) {
              t[0].parameters[1].valueNames = { "OFF", "ROCK'N" };
          },
          "does not accept" },
        { "the amplifier under another name", Generation::second,
          [] (auto& t)
          {
              // Added as a second type with parameter names of its own, so that type id 5 combined
              // with a name other than Amp is what the check has to notice.
              auto amp = sound();
              amp.typeID = 5;
              amp.name = "Amplifier";
              amp.parameters[0].name = "Y_AMOUNT";
              amp.parameters[1].name = "Y_BYPASS";
              t.push_back (amp);
          },
          "the editor knows this type as Amp" },
    };

    // The loop uses EXPECT rather than ASSERT, so one failing case does not hide the results of
    // those after it.
    for (const auto& [what, generation, change, expected] : cases)
    {
        std::vector<EffectDescription> table { sound() };
        if (generation == Generation::first)
        {
            // First-generation names are looked up in the unit model's name table, where the X_
            // names are missing. Without real names the sound table would already report the
            // unknown-name problem, and the "before" check of that case would fail.
            table[0].parameters[0].name = "COMP_THRESH";
            table[0].parameters[1].name = "COMP_RATIO";
            table[0].parameters[1].id = 1;
        }
        // The check runs on both states because a message found only afterwards would prove
        // little: it has to be the change that brings it out.
        const auto before = checkDescription (table, generation);
        change (table);
        const auto after = checkDescription (table, generation);
        EXPECT_FALSE (mentions (before, expected)) << what << ": the sound table already has it";
        EXPECT_TRUE (mentions (after, expected)) << what << "\n" << after.joinIntoString ("\n");
    }
}

// Both tables describe type 2 and differ only in its name, so exactly one problem is expected,
// worded from the first generation's side.
TEST (ConfigGenChecks, TheGenerationsMustNameATypeAlike)
{
    auto first = sound();
    auto second = sound();
    second.name = "Compressor";
    const auto problems = checkGenerationsAgree ({ first }, { second });
    ASSERT_EQ (problems.size(), 1);
    EXPECT_TRUE (problems[0].contains ("the first generation calls type 2 Comp"));
}

TEST (ConfigGenChecks, TheGeneratorStopsBeforeWritingAnythingWhenATableIsFaulty)
{
    // This is a copy, so the fault planted below stays inside this test and the built-in table is
    // unchanged for the others. The comma makes value 0 of the amplifier's type list unacceptable,
    // and the error must lead to that very entry.
    auto first = descriptionOf (Generation::first);
    for (auto& type : first)
        if (type.typeID == 5)
            type.parameters[0].valueNames[0] = "CLEAN, LOUD";

    // A TemporaryFile only picks an unused name and creates nothing on disk. That is why the path
    // not existing at the end shows that generation stopped before its first write.
    const juce::TemporaryFile output;
    const auto result = generateModel (modelTargets[0], first, descriptionOf (Generation::second), output.getFile());
    ASSERT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("Amp (type 5) parameter 0 DISTORT_TYPE value 0"))
        << result.getErrorMessage();
    EXPECT_FALSE (output.getFile().exists()) << "nothing was written";
}
