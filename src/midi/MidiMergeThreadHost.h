#pragma once

// Owns the foot-controller merge objects: one per direction between the unit's ports and the foot controller's.
// The firmware update switches merging off for its duration and back; the main window shuts it down. Message thread.

#include "core/ManagerSingleton.h"
#include "core/iResourceManager.h"
#include "midi/MidiMergeThread.h"

class MidiMergeThreadHost final : public iResourceManager
{
public:
    QE_DECLARE_SINGLETON (MidiMergeThreadHost)

    MidiMergeThreadHost() = default;
    ~MidiMergeThreadHost() override;

    juce::String getName() const override { return "MidiMergeThreadHost"; }

    /** Where the merge objects created from now on log and what their following acts on. */
    void setLoggerAndFollowers (MidiLogger* logger, MidiMergeThread::Followers followers);

    void createMergeThreadForDeviceID (int outputDeviceID, int inputDeviceID, MidiDeviceManager& deviceManager);
    void setMergeEnabled (bool flag);
    void restorePreviousState();
    void shutDown();

    int getNumMergeThreads() const noexcept { return threads.size(); }
    MidiMergeThread* getMergeThread (int index) const noexcept { return threads[index]; }

    /** Deletes every merge object, the last created first (also done by the destructor). */
    void deleteMergeThreads();

private:
    juce::OwnedArray<MidiMergeThread> threads;
    MidiLogger* logger = nullptr;
    MidiMergeThread::Followers followers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiMergeThreadHost)
};
