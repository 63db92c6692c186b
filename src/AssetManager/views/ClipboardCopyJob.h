#pragma once

// The file work of a copy to the clipboard folder, on a thread of its own: the folder is emptied, then every copied
// asset becomes a file there (a folder's file is copied as it is, a slot's bytes are written under its name and dated
// later by its offset). The message thread starts it, polls its progress and reads its problems once it has ended;
// nothing is shared but the counters. The bytes are the records' shared buffers, held, never copied.

#include "AssetManager/database/QMDBObject.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

class ClipboardCopyJob final : private juce::Thread
{
public:
    struct Entry
    {
        juce::File file;           // a file to copy as it is; or, when none,
        QMDBObject::Bytes bytes;   // the bytes to write as "<name>.syx"
        juce::String name;         // the written file's name without extension
        juce::int64 laterByMs = 0; // added to the written file's modification time
    };

    /** Copies into folder, which is emptied first; folder must lie inside workspaceRoot (see
        AssetFileOps::clearFolderInside). */
    ClipboardCopyJob (juce::File folder, juce::File workspaceRoot, std::vector<Entry> entries);
    /** Stops the copy between two files and waits for it, at most stopWaitMs. */
    ~ClipboardCopyJob() override;

    void start();
    /** Asks the copy to stop before its next file. Any thread. */
    void cancel();
    /** Waits until the copy ended, at most ms; true once it has. */
    bool waitForEnd (int ms);

    bool hasEnded() const noexcept { return ended.load(); }
    int getNumEntries() const noexcept { return (int) entries.size(); }
    int getNumHandled() const noexcept { return handled.load(); }
    /** 0 .. 1. Any thread. */
    double getProgress() const noexcept;

    /** Once ended (message thread): why the folder could not be emptied (then nothing was copied), and each entry that
        could not be copied, with its reason. */
    const juce::Result& getClearResult() const noexcept { return clearResult; }
    const juce::StringArray& getProblems() const noexcept { return problems; }

    static constexpr int stopWaitMs = 10000;

private:
    void run() override;

    const juce::File folder, workspaceRoot;
    const std::vector<Entry> entries;
    std::atomic<int> handled { 0 };
    std::atomic<bool> ended { false };
    juce::WaitableEvent endEvent { true };
    juce::Result clearResult = juce::Result::ok();
    juce::StringArray problems; // written by the thread before ended is set, read after

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipboardCopyJob)
};
