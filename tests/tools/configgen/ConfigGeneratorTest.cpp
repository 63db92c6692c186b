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

/** Regenerates one model into a temporary folder and compares both documents with the shipped ones. */
void expectRegeneratesByteForByte (const configgen::ModelTarget& target)
{
    const juce::TemporaryFile output;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto result = configgen::generateModel (target, output.getFile());
    std::cout << target.name << " regenerated in " << (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0
              << " s" << std::endl;
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    for (const auto& path : shippedFiles (target))
    {
        juce::MemoryBlock made, shipped;
        ASSERT_TRUE (output.getFile().getChildFile (path).loadFileAsData (made)) << path;
        ASSERT_TRUE (resources.getChildFile (path).loadFileAsData (shipped)) << path;
        EXPECT_TRUE (made == shipped) << path << " differs from what the generator writes";
    }
    output.getFile().deleteRecursively();
}

// Each runs for about a minute or more: the profilers probe every parameter of every type variant against the virtual
// units, at the pace of the protocols' own reply timers.
TEST (ConfigGenRegeneration, OrlaRegeneratesByteForByte)
{
    expectRegeneratesByteForByte (configgen::modelTargets[0]);
}

TEST (ConfigGenRegeneration, BrioRegeneratesByteForByte)
{
    expectRegeneratesByteForByte (configgen::modelTargets[1]);
}

TEST (ConfigGenRegeneration, TavoRegeneratesByteForByte)
{
    expectRegeneratesByteForByte (configgen::modelTargets[2]);
}
