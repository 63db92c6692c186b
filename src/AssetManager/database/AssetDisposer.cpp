#include "AssetDisposer.h"

AssetDisposer::AssetDisposer (juce::TimeSliceThread& t)
  : thread (t)
{
}

AssetDisposer::~AssetDisposer()
{
    thread.removeTimeSliceClient (this); // waits for a running turn to finish
    const juce::ScopedLock sl (lock);
    waiting.clear();
}

int AssetDisposer::getNumWaiting() const
{
    const juce::ScopedLock sl (lock);
    return waiting.size();
}

int AssetDisposer::useTimeSlice()
{
    juce::OwnedArray<QMDBObject> batch;
    bool more = false;
    {
        const juce::ScopedLock sl (lock);
        for (int i = 0; i < batchSize && ! waiting.isEmpty(); ++i)
            batch.add (waiting.removeAndReturn (waiting.size() - 1));
        more = ! waiting.isEmpty();
    }
    batch.clear(); // outside the lock: a retire on the message thread never waits for the deleting

    // Staying registered costs nothing (the thread wakes every half second anyway) and leaves no window in which
    // objects retired just now could wait behind a client that is being removed.
    return more ? 0 : 1000;
}
