#pragma once

// AssetDisposer: deletes the items a database has replaced on the databases' "Nyo Database" thread, so that a
// refresh of a large folder never pauses the message thread while thousands of old records are freed. Whatever is
// still waiting when the disposer goes is deleted then, on the thread that deletes it.

#include "AssetManager/database/QMDBObject.h"

#include <juce_core/juce_core.h>

class AssetDisposer final : private juce::TimeSliceClient
{
public:
    /** thread must outlive the disposer. */
    explicit AssetDisposer (juce::TimeSliceThread& thread);
    ~AssetDisposer() override;

    /** Takes every object out of array and deletes them on the thread, or at once when the thread does not run.
        Any thread. */
    template <typename OwnedArrayType>
    void retire (OwnedArrayType& array)
    {
        if (array.isEmpty())
            return;
        if (! thread.isThreadRunning())
        {
            array.clear();
            return;
        }
        {
            const juce::ScopedLock sl (lock);
            for (int i = array.size(); --i >= 0;)
                waiting.add (array.removeAndReturn (i));
        }
        thread.addTimeSliceClient (this); // also brings a registered client forward to now
    }

    /** Objects not yet deleted. */
    int getNumWaiting() const;

    /** Objects deleted per turn of the thread, so that a stop of the thread is never kept waiting long. */
    static constexpr int batchSize = 256;

private:
    int useTimeSlice() override;

    juce::TimeSliceThread& thread;
    mutable juce::CriticalSection lock;
    juce::OwnedArray<QMDBObject> waiting;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssetDisposer)
};
