#include "RetiredTreeScans.h"

#include <algorithm>

RetiredTreeScans& RetiredTreeScans::get()
{
    static RetiredTreeScans instance;
    return instance;
}

RetiredTreeScans::~RetiredTreeScans()
{
    stopTimer();
    for (auto& remains : waiting)
    {
        remains.thread->stopThread (lastWaitMs);
        remains.owned.clear();
        remains.thread.reset();
    }
}

void RetiredTreeScans::retire (Remains remains)
{
    if (remains.thread == nullptr)
        return;
    remains.thread->signalThreadShouldExit();
    remains.thread->notify(); // a thread waiting for its next turn wakes and ends
    auto& self = get();
    self.waiting.push_back (std::move (remains));
    self.timerCallback(); // an idle thread may have stopped already
}

int RetiredTreeScans::getNumWaiting()
{
    return (int) get().waiting.size();
}

void RetiredTreeScans::timerCallback()
{
    // What the thread called is deleted only once it has stopped: a client's removal from a running thread would wait
    // for the client's turn to end.
    waiting.erase (std::remove_if (waiting.begin(), waiting.end(),
                                   [] (Remains& remains)
                                   {
                                       if (remains.thread->isThreadRunning())
                                           return false;
                                       remains.owned.clear();
                                       remains.thread.reset();
                                       return true;
                                   }),
                   waiting.end());
    if (waiting.empty())
        stopTimer();
    else if (! isTimerRunning())
        startTimer (sweepIntervalMs);
}
