#include "ConfigGenerator.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
const juce::File resources (QE_SHIPPED_RESOURCES);

juce::StringArray shippedFiles (const configgen::ModelTarget& target)
{
    return { juce::String ("Configs/") + target.name + "/default.qorml",
             juce::String ("Profiles/") + target.name + "/default.profile" };
}
} // namespace

// Runs for minutes: the profilers probe every parameter of every type variant against the virtual units, at the pace
// of the protocols' own reply timers.
TEST (ConfigGenRegeneration, TheShippedDocumentsRegenerateByteForByte)
{
    const juce::TemporaryFile output;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto result =
        configgen::generateAll (output.getFile(), [] (const juce::String& line) { std::cout << line << std::endl; });
    std::cout << "Regenerated in " << (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0 << " s" << std::endl;
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    for (const auto& target : configgen::modelTargets)
        for (const auto& path : shippedFiles (target))
        {
            juce::MemoryBlock made, shipped;
            ASSERT_TRUE (output.getFile().getChildFile (path).loadFileAsData (made)) << path;
            ASSERT_TRUE (resources.getChildFile (path).loadFileAsData (shipped)) << path;
            EXPECT_TRUE (made == shipped) << path << " differs from what the generator writes";
        }
    output.getFile().deleteRecursively();
}
