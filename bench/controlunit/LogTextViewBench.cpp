// Cost of a log window's view taking a megabyte of log lines, as its timer hands them over (one piece a second), on an
// empty view and on a view already at its cap, where each piece also drops old lines.

#include "controlunit/LogTextView.h"

#include <benchmark/benchmark.h>

namespace
{
juce::String pieceOfLines (int bytes)
{
    juce::MemoryOutputStream piece;
    for (int i = 0; (int) piece.getDataSize() < bytes; ++i)
        piece << "12:00:00 : OUT : SYSEX : PARAM_SET : SET_PARAM " << i << "\n";
    return piece.toString();
}

void appendMegabyte (benchmark::State& state, bool startFull)
{
    static auto* juce = new juce::ScopedJuceInitialiser_GUI(); // for the whole run, as the editor has it
    juce::ignoreUnused (juce);
    const auto piece = pieceOfLines ((int) state.range (0));
    const int pieces = LogTextView::maxChars / piece.length() + 1;
    for (auto _ : state)
    {
        state.PauseTiming();
        LogTextView view;
        if (startFull)
            for (int i = 0; i < pieces; ++i)
                view.append (piece);
        state.ResumeTiming();
        for (int i = 0; i < pieces; ++i)
            view.append (piece);
        benchmark::DoNotOptimize (view.getTotalNumChars());
    }
    state.SetBytesProcessed (state.iterations() * (int64_t) pieces * piece.length());
}

void LogTextView_MegabyteIntoEmptyView (benchmark::State& state)
{
    appendMegabyte (state, false);
}

void LogTextView_MegabyteIntoFullView (benchmark::State& state)
{
    appendMegabyte (state, true);
}
} // namespace

BENCHMARK (LogTextView_MegabyteIntoEmptyView)->Arg (4096)->Arg (65536)->Unit (benchmark::kMillisecond);
BENCHMARK (LogTextView_MegabyteIntoFullView)->Arg (4096)->Arg (65536)->Unit (benchmark::kMillisecond);
