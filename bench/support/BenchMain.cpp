// The benchmark program's entry. It holds JUCE's initialiser for the whole run: the initialisers that benchmarks make
// for themselves are then nested in it, and none of them deletes the process-wide managers when it goes, whichever
// benchmarks a filter leaves out. At the end, what benchmarks keep for the whole run goes first, then the managers.

#include "support/ExitCleanup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ExitCleanup::deleteEverything();
    return 0;
}
