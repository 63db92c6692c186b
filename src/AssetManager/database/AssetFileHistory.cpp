/*
 * Replays a finished batch of file moves and copies backwards or forwards through AssetFileOps and
 * the trash. The done flag lets undo and redo only alternate, and both rewrite the stored paths to
 * where files really landed, so each starts from the other's result. A file that fails is reported
 * and skipped, and the rest still run.
 */
#include "AssetFileHistory.h"

#include "AssetManager/database/AssetFileOps.h"
#include "framework/PlatformFiles.h"

AssetFileHistory::AssetFileHistory (std::vector<Step> stepsDone)
  : steps (std::move (stepsDone))
{
}

juce::Result AssetFileHistory::undo()
{
    if (! done)
        return juce::Result::ok();

    juce::StringArray problems;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
    {
        if (step->copied)
        {
            // A copy that is already gone counts as undone, not as a failure.
            if (step->to.exists())
                if (const auto trashed = PlatformFiles::moveToTrash (step->to); trashed.failed())
                    problems.add (trashed.getErrorMessage());
            continue;
        }
        juce::File back;
        if (const auto moved =
                AssetFileOps::relocateInto (step->to, step->from.getParentDirectory(), step->from.getFileName(), back);
            moved.failed())
        {
            problems.add (moved.getErrorMessage());
            continue;
        }
        // If Lead.syx was taken meanwhile, back is Lead(2).syx; redo still asks for the name in
        // step.to.
        step->from = back; // where redo takes it from
    }
    done = false;
    return problems.isEmpty() ? juce::Result::ok() : juce::Result::fail (problems.joinIntoString ("\n"));
}

juce::Result AssetFileHistory::redo()
{
    if (done)
        return juce::Result::ok();

    juce::StringArray problems;
    for (auto& step : steps)
    {
        juce::File placed;
        // A copy is named after its original, a move after its last place in the target folder;
        // either gets a bracketed number if that name is taken.
        const auto result =
            step.copied ? AssetFileOps::copyInto (step.from, step.to.getParentDirectory(), placed)
                        : AssetFileOps::relocateInto (step.from, step.to.getParentDirectory(), step.to.getFileName(), placed);
        if (result.failed())
        {
            problems.add (result.getErrorMessage());
            continue;
        }
        step.to = placed; // where undo takes it from
    }
    done = true;
    return problems.isEmpty() ? juce::Result::ok() : juce::Result::fail (problems.joinIntoString ("\n"));
}

juce::Array<juce::File> AssetFileHistory::getFolders() const
{
    juce::Array<juce::File> folders;
    for (const auto& step : steps)
    {
        // Undo and redo change file names but never parent folders, so this list stays the same.
        folders.addIfNotAlreadyThere (step.from.getParentDirectory());
        folders.addIfNotAlreadyThere (step.to.getParentDirectory());
    }
    return folders;
}
