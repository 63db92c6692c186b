#pragma once

// AssetFileHistory: the one step of undo that a move or copy between folders leaves: where each file was and where it
// went. Undo puts moved files back where they were (a rename on one device) and takes the copies away (to the trash,
// so nothing the user might want is lost); redo does the step again. The folder databases on both sides share it, so
// the step can be undone from either folder. Message thread.

#include <juce_core/juce_core.h>

#include <vector>

class AssetFileHistory
{
public:
    /** One file of the step: moved from `from` to `to`, or, when copied, `to` is a new copy of `from`. */
    struct Step
    {
        juce::File from;
        juce::File to;
        bool copied = false;
    };

    explicit AssetFileHistory (std::vector<Step> stepsDone);

    /** True until the step is undone, and again once it is redone. */
    bool isDone() const noexcept { return done; }

    /** Moves each moved file back to its folder under its old name (a free one when that is taken meanwhile) and
        trashes each copy, last file first. Files that cannot be put back stay where they are; the failure names
        them. Nothing when already undone. */
    juce::Result undo();

    /** Does the step again: each file moves to the folder it went to, each copy is made again from its original.
        Nothing when not undone. */
    juce::Result redo();

    /** The folders the step touches (each once), so that their databases can scan again. */
    juce::Array<juce::File> getFolders() const;

    const std::vector<Step>& getSteps() const noexcept { return steps; }

private:
    std::vector<Step> steps;
    bool done = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssetFileHistory)
};
