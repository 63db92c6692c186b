#pragma once

// AssetDBThread: the one "Nyo Database" thread that every asset database shares for its folder scans
// (AssetFolderScanner) and for deleting the items it replaced (AssetDisposer). It exists, running, while at least
// one database holds it: a database holds it through AssetDBThread::Ptr. Scans of different folders take turns on
// it: each client runs in turn, the most recently asked-for scan first, and a scan that is no longer wanted stops at
// its next file.

#include <juce_events/juce_events.h>

class AssetDBThread final : public juce::TimeSliceThread
{
public:
    /** A holder's reference to the shared thread: the first one made starts it, the last one gone stops it (waiting
        for a running turn to end). Message thread. */
    using Ptr = juce::SharedResourcePointer<AssetDBThread>;

    AssetDBThread();
    ~AssetDBThread() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssetDBThread)
};
