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
    return generation == Generation::first ? firstGenerationDescription() : secondGenerationDescription();
}

juce::StringArray checkTables()
{
    juce::StringArray problems;
    problems.addArray (checkDescription (firstGenerationDescription(), Generation::first));
    problems.addArray (checkDescription (secondGenerationDescription(), Generation::second));
    problems.addArray (checkGenerationsAgree (firstGenerationDescription(), secondGenerationDescription()));
    return problems;
}

juce::Result generateModel (const ModelTarget& target, const juce::File& outputFolder)
{
    if (const auto problems = checkTables(); ! problems.isEmpty())
        return juce::Result::fail ("The description tables have " + juce::String (problems.size()) + " problems:\n"
                                   + problems.joinIntoString ("\n"));

    const auto& table = descriptionOf (target.generation);
    const auto configText = toDocumentText (*buildConfiguration (target, table));

    // The profiler reads the configuration from a scratch folder laid out as beside the executable.
    const juce::TemporaryFile scratchName;
    const auto scratch = scratchName.getFile();
    const auto scratchConfig =
        scratch.getChildFile ("Configs").getChildFile (target.name).getChildFile ("default.qorml");
    if (! scratchConfig.getParentDirectory().createDirectory()
        || SafeFileWriter::writeText (scratchConfig, configText).failed())
        return juce::Result::fail ("Could not write " + scratchConfig.getFullPathName());

    juce::String profileText;
    auto result = makeProfile (target, table, scratch, profileText);
    scratch.deleteRecursively();
    if (result.failed())
        return juce::Result::fail (juce::String (target.name) + ": " + result.getErrorMessage());

    const auto config = outputFolder.getChildFile ("Configs").getChildFile (target.name).getChildFile ("default.qorml");
    const auto profile =
        outputFolder.getChildFile ("Profiles").getChildFile (target.name).getChildFile ("default.profile");
    for (const auto& [file, text] : { std::pair { config, configText }, std::pair { profile, profileText } })
    {
        if (! file.getParentDirectory().createDirectory())
            return juce::Result::fail ("Could not create " + file.getParentDirectory().getFullPathName());
        if (auto written = SafeFileWriter::writeText (file, text); written.failed())
            return written;
    }
    return juce::Result::ok();
}

juce::Result generateAll (const juce::File& outputFolder, const std::function<void (const juce::String&)>& log)
{
    for (const auto& target : modelTargets)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        if (auto result = generateModel (target, outputFolder); result.failed())
            return result;
        log (juce::String (target.name) + ": written in "
             + juce::String ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0, 1) + " s");
    }
    return juce::Result::ok();
}
} // namespace configgen
