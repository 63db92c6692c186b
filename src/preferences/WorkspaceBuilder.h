#pragma once

// Makes a workspace's folder tree and copies folder trees into it (the current workspace, the shipped banks) without
// ever replacing a file or following a link: a file already at the destination is kept and named in the report, a
// link or special file of the source is left out and named, and each copied file appears under its name only once it
// is complete. Nothing stops at the first failure; the report lists every folder or file that could not be made, so
// that the caller decides whether the new workspace may be used. Message thread (it blocks until done).

#include <juce_core/juce_core.h>

#include <functional>

class WorkspaceBuilder
{
public:
    /** What one run did besides copying. */
    struct Report
    {
        juce::StringArray notMade; // folders or files that could not be made: "path: reason"
        juce::StringArray kept;    // files already at the destination, left as they were
        juce::StringArray skipped; // links and special files of the source, not copied
        int filesCopied = 0, foldersMade = 0;
        juce::Array<juce::File> made; // the folders made and files copied, in the order they were made

        bool failed() const noexcept { return ! notMade.isEmpty(); }
    };

    /** The file-system calls that can fail, so that a failure can be shown where the system would allow the call
        (the superuser may write anywhere). */
    struct Operations
    {
        std::function<juce::Result (const juce::File& folder)> makeFolder;
        /** Copies a regular file to a name that must be free (never replacing anything there). */
        std::function<juce::Result (const juce::File& source, const juce::File& target)> copyNewFile;
    };
    static Operations systemOperations();

    explicit WorkspaceBuilder (Operations operations = systemOperations());

    /** Makes root and the workspace places 1 .. 27 below it; existing folders stay as they are. */
    void makeWorkspace (const juce::File& root, Report& report) const;

    /** Copies everything inside source into target, folder by folder; target must exist. Hidden files and folders
        are copied unless skipHidden is set. */
    void copyTree (const juce::File& source, const juce::File& target, Report& report, bool skipHidden = false) const;

    /** Looks, making nothing, for what would stop makeWorkspace at root: something other than a folder where a folder
        goes (or on the way to it), a folder to make under one that cannot be written. Each goes into notMade. */
    static void checkWorkspace (const juce::File& root, Report& report);

    /** Looks, making nothing, for what would stop copyTree from source into target, and adds the bytes that the copy
        would write (whole blocks) to bytesNeeded. It is copyTree's own walk in a mode that makes nothing. */
    static void checkTree (const juce::File& source, const juce::File& target, Report& report, bool skipHidden,
                           juce::int64& bytesNeeded);

    /** Adds to notMade when the device that root is (or would be) on has less room than bytesNeeded. */
    static void checkRoom (const juce::File& root, juce::int64 bytesNeeded, Report& report);

    /** Takes away what a run made (the files it copied, the folders it made, newest first), so that a workspace that
        is not used leaves nothing behind; a folder is removed only when empty. */
    static void takeBack (Report& report);

    /** True when either folder lies inside the other or both are the same, also once links on the way to them are
        resolved: a copy from one into the other would reach its own destination. */
    static bool overlaps (const juce::File& a, const juce::File& b);

    static constexpr int firstPlace = 1, lastPlace = 27;

private:
    Operations operations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WorkspaceBuilder)
};
