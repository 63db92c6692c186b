#pragma once

// FileAccessProbe: a view of the file-system calls the program makes, for tests that check which thread touches which
// files. The test program links its own stat, lstat, open and opendir in front of the C library's (they hand each
// call on unchanged), and while a probe lives it records every path under its folder that the probe's own thread
// (the message thread in a window test) examines or opens, and it can hold the calls of every other thread on one
// path until the test lets them go: a folder on a slow disk, without one.
//
// Only one probe lives at a time. Linked into the window tests' program only.

#include <juce_core/juce_core.h>

class FileAccessProbe
{
public:
    /** Watches the paths at or under folder; the calling thread is the one whose calls are recorded. */
    explicit FileAccessProbe (const juce::File& folder);
    ~FileAccessProbe();

    /** The paths the probe's thread examined or opened under the folder, in order, each as often as it was touched. */
    juce::StringArray getPathsTouchedByOwnThread() const;
    void forgetTouchedPaths();

    /** Makes every other thread named threadName (any other thread when empty) that examines or opens this path (or a
        path under it) wait there until release(), the probe's end, or at most maxHoldMs (a test whose code under test
        waits for the held thread ends instead of hanging; wasAnyHoldCutShort() tells). */
    void hold (const juce::File& path, const juce::String& threadName = {}, int maxHoldMs = 20000);
    /** Whether a held call went on because its hold lasted maxHoldMs. */
    bool wasAnyHoldCutShort() const;
    /** Lets the held calls go on. */
    void release();
    /** Waits (without dispatching messages) until another thread is held, or timeoutMs pass. */
    bool waitUntilSomethingIsHeld (int timeoutMs) const;
    /** How many calls are held now. */
    int getNumHeld() const;

    JUCE_DECLARE_NON_COPYABLE (FileAccessProbe)
};
