/*
 * Turns the description tables of both generations into a configuration and a profile for each
 * model on disk. Control runs from a check of both tables, through building the configuration
 * text, to a profiler run that reads this text from a scratch folder, and only then to the output
 * folder. The configuration-only path skips the scratch folder and the profiler. No state is kept
 * here between calls; errors travel up as juce::Result, and the loops over the models stop at the
 * first one.
 */
#include "ConfigGenerator.h"

#include "DescriptionChecks.h"
#include "FirstGenerationDescription.h"
#include "ProfileMaker.h"
#include "SecondGenerationDescription.h"

#include "framework/SafeFileWriter.h"

namespace configgen
{
const std::vector<EffectDescription>& descriptionOf (Generation generation)
{
    // Any value other than first selects the second generation's table.
    return generation == Generation::first ? firstGenerationDescription() : secondGenerationDescription();
}

juce::StringArray checkTables (const std::vector<EffectDescription>& first,
                               const std::vector<EffectDescription>& second)
{
    // Problems keep a fixed order: the first table's, the second's, then the disagreements between
    // the two.
    juce::StringArray problems;
    problems.addArray (checkDescription (first, Generation::first));
    problems.addArray (checkDescription (second, Generation::second));
    problems.addArray (checkGenerationsAgree (first, second));
    return problems;
}

juce::StringArray checkTables()
{
    return checkTables (firstGenerationDescription(), secondGenerationDescription());
}

juce::Result generateModel (const ModelTarget& target, const juce::File& outputFolder)
{
    return generateModel (target, firstGenerationDescription(), secondGenerationDescription(), outputFolder);
}

juce::Result generateModel (const ModelTarget& target, const std::vector<EffectDescription>& first,
                            const std::vector<EffectDescription>& second, const juce::File& outputFolder)
{
    // Both tables must pass even though the target uses only one, because the check also compares
    // them with each other.
    if (const auto problems = checkTables (first, second); ! problems.isEmpty())
        return juce::Result::fail ("The description tables have " + juce::String (problems.size()) + " problems:\n"
                                   + problems.joinIntoString ("\n"));

    const auto& table = target.generation == Generation::first ? first : second;
    const auto configText = toDocumentText (*buildConfiguration (target, table));

    // The profiler reads the configuration from a scratch folder laid out as beside the executable.
    const juce::TemporaryFile scratchName;
    // TemporaryFile only picks an unused name here; the folder itself comes into being with
    // createDirectory below.
    const auto scratch = scratchName.getFile();
    const auto scratchConfig =
        scratch.getChildFile ("Configs").getChildFile (target.name).getChildFile ("default.qorml");
    if (! scratchConfig.getParentDirectory().createDirectory()
        || SafeFileWriter::writeText (scratchConfig, configText).failed())
        return juce::Result::fail ("Could not write " + scratchConfig.getFullPathName());

    // The run depends on timers: one that a loaded machine stalls is run once more.
    juce::String profileText;
    // Any failure leads to the second run, not just a stall, and the second run's result is the
    // one that counts.
    auto result = makeProfile (target, table, scratch, profileText);
    if (result.failed())
        result = makeProfile (target, table, scratch, profileText);
    // Comes before the result is tested, so the folder goes after a failed run too. It must be
    // recursive, since TemporaryFile's own cleanup does not remove a folder that still has
    // contents.
    scratch.deleteRecursively();
    if (result.failed())
        return juce::Result::fail (juce::String (target.name) + ": " + result.getErrorMessage());

    const auto config = outputFolder.getChildFile ("Configs").getChildFile (target.name).getChildFile ("default.qorml");
    const auto profile =
        outputFolder.getChildFile ("Profiles").getChildFile (target.name).getChildFile ("default.profile");
    // Both texts are complete by now, so a profiler failure never touches the output folder. The
    // configuration goes first, then the profile.
    for (const auto& [file, text] : { std::pair { config, configText }, std::pair { profile, profileText } })
    {
        if (! file.getParentDirectory().createDirectory())
            return juce::Result::fail ("Could not create " + file.getParentDirectory().getFullPathName());
        if (auto written = SafeFileWriter::writeText (file, text); written.failed())
            return written;
    }
    return juce::Result::ok();
}

juce::Result generateConfigurations (const juce::File& outputFolder,
                                     const std::function<void (const juce::String&)>& log)
{
    // One check before the loop covers all models, since descriptionOf hands out the same shipped
    // tables.
    if (const auto problems = checkTables(); ! problems.isEmpty())
        return juce::Result::fail ("The description tables have " + juce::String (problems.size()) + " problems:\n"
                                   + problems.joinIntoString ("\n"));
    for (const auto& target : modelTargets)
    {
        const auto file =
            outputFolder.getChildFile ("Configs").getChildFile (target.name).getChildFile ("default.qorml");
        if (! file.getParentDirectory().createDirectory())
            return juce::Result::fail ("Could not create " + file.getParentDirectory().getFullPathName());
        const auto text = toDocumentText (*buildConfiguration (target, descriptionOf (target.generation)));
        if (auto written = SafeFileWriter::writeText (file, text); written.failed())
            return written;
        // Called without a test, so log must hold a function: an empty std::function throws here.
        log (juce::String (target.name) + ": configuration written");
    }
    return juce::Result::ok();
}

juce::Result generateAll (const juce::File& outputFolder, const std::function<void (const juce::String&)>& log)
{
    for (const auto& target : modelTargets)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        // A failure ends the loop, and models finished earlier keep their new files.
        if (auto result = generateModel (target, outputFolder); result.failed())
            return result;
        // Milliseconds become seconds with one decimal: 2340 ms is logged as "2.3 s".
        log (juce::String (target.name) + ": written in "
             + juce::String ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0, 1) + " s");
    }
    return juce::Result::ok();
}
} // namespace configgen
