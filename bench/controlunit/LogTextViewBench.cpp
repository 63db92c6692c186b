// Cost of a log window's view taking a megabyte of log lines of 80 characters: as pieces the window's timer hands over
// (one a second), as one piece (the MIDI log opened after a bank transfer), and line by line; on an empty view and on
// a view already at its cap, where each append also drops old lines. Also the cost of drawing a full view, and the
// heap the view holds once full.

#include "controlunit/LogTextView.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace
{
/** Log lines of 80 characters (the break included), numbered from first, up to about bytes. */
juce::String linesOf80 (int bytes, int first = 0)
{
    juce::MemoryOutputStream text;
    for (int i = first; (int) text.getDataSize() < bytes; ++i)
        text << "12:00:00 : Qor-Fx --> SYSEX : PARAM_SET : SET_PARAM : Effect=3 Param="
             << juce::String (i).paddedLeft ('0', 10) << "\n";
    return text.toString();
}

void fill (LogTextView& view)
{
    view.append (linesOf80 (LogTextView::maxChars + LogTextView::trimSlack, 1000000));
}

void appendInPieces (benchmark::State& state, bool startFull)
{
    const auto piece = linesOf80 ((int) state.range (0));
    const int pieces = LogTextView::maxChars / piece.length() + 1;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto view = std::make_unique<LogTextView>();
        if (startFull)
            fill (*view);
        state.ResumeTiming();
        for (int i = 0; i < pieces; ++i)
            view->append (piece);
        benchmark::DoNotOptimize (view->getTotalNumChars());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed (state.iterations() * (int64_t) pieces * piece.length());
}

void LogTextView_MegabyteIntoEmptyView (benchmark::State& state)
{
    appendInPieces (state, false);
}

void LogTextView_MegabyteIntoFullView (benchmark::State& state)
{
    appendInPieces (state, true);
}

/** 13,107 lines of 80 characters appended one by one. */
void appendLineByLine (benchmark::State& state, bool startFull)
{
    juce::StringArray lines;
    lines.addLines (linesOf80 (LogTextView::maxChars));
    lines.removeEmptyStrings();
    for (auto& line : lines)
        line << "\n";
    AllocationCounter::Counts allocations;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto view = std::make_unique<LogTextView>();
        if (startFull)
            fill (*view);
        AllocationCounter::start();
        state.ResumeTiming();
        for (const auto& line : lines)
            view->append (line);
        benchmark::DoNotOptimize (view->getTotalNumChars());
        state.PauseTiming();
        allocations = AllocationCounter::stop();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines.size();
    state.counters["allocs/line"] = (double) allocations.allocations / lines.size();
    state.SetBytesProcessed (state.iterations() * (int64_t) lines.size() * 80);
}

void LogTextView_MegabyteLineByLineIntoEmptyView (benchmark::State& state)
{
    appendLineByLine (state, false);
}

void LogTextView_MegabyteLineByLineIntoFullView (benchmark::State& state)
{
    appendLineByLine (state, true);
}

void LogTextView_MegabyteAtOnce (benchmark::State& state)
{
    const auto text = linesOf80 (LogTextView::maxChars - 80);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto view = std::make_unique<LogTextView>();
        state.ResumeTiming();
        view->append (text);
        benchmark::DoNotOptimize (view->getTotalNumChars());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed (state.iterations() * (int64_t) text.length());
}

/** Drawing a window-sized full view scrolled to its end, as each repaint after an append does. */
void LogTextView_PaintFullView (benchmark::State& state)
{
    LogTextView view;
    view.setSize (1024, 640);
    fill (view);
    view.moveCaretTo (view.getEndPosition(), false);
    view.keyPressed (juce::KeyPress (juce::KeyPress::endKey, juce::ModifierKeys::commandModifier, 0));
    juce::Image image (juce::Image::ARGB, 1024, 640, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
    }
}

/** The heap a full view holds, against the megabyte of text it shows. */
void LogTextView_HeapOfFullView (benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto before = AllocationCounter::heapBytesInUse();
        auto view = std::make_unique<LogTextView>();
        fill (*view);
        state.counters["heapBytes"] = (double) (AllocationCounter::heapBytesInUse() - before);
        state.counters["textChars"] = view->getTotalNumChars();
    }
}
} // namespace

BENCHMARK (LogTextView_MegabyteIntoEmptyView)->Arg (4096)->Arg (65536)->Unit (benchmark::kMillisecond);
BENCHMARK (LogTextView_MegabyteIntoFullView)->Arg (4096)->Arg (65536)->Unit (benchmark::kMillisecond);
BENCHMARK (LogTextView_MegabyteAtOnce)->Unit (benchmark::kMillisecond);
BENCHMARK (LogTextView_MegabyteLineByLineIntoEmptyView)->Unit (benchmark::kMillisecond);
BENCHMARK (LogTextView_MegabyteLineByLineIntoFullView)->Unit (benchmark::kMillisecond);
BENCHMARK (LogTextView_PaintFullView)->Unit (benchmark::kMillisecond);
BENCHMARK (LogTextView_HeapOfFullView)->Iterations (1)->Unit (benchmark::kMillisecond);
