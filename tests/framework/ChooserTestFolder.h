#pragma once

// A scratch folder for the file chooser's tests, deleted with the object, with small helpers to fill it and to wait
// for a browser to finish reading a folder.

#include "framework/FileBrowserComponent.h"
#include "support/MessageLoop.h"
#include "support/ScratchFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct ChooserTestFolder
{
    ChooserTestFolder() { root = makeScratchFolder ("qe-chooser"); }
    ~ChooserTestFolder() { root.deleteRecursively(); }

    juce::File file (const juce::String& relativePath, const juce::String& text = "x") const
    {
        const auto f = root.getChildFile (relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
        return f;
    }

    juce::File folder (const juce::String& relativePath) const
    {
        const auto f = root.getChildFile (relativePath);
        f.createDirectory();
        return f;
    }

    /** The names in a folder, sorted, hidden ones included. */
    static juce::StringArray namesIn (const juce::File& f)
    {
        juce::StringArray names;
        for (const auto& child : f.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (child.getFileName());
        names.sort (false);
        return names;
    }

    juce::StringArray names() const { return namesIn (root); }

    static bool waitForList (const nyo::FileBrowserComponent& browser)
    {
        return MessageLoop::runUntil ([&] { return ! browser.getContentsList().isStillLoading(); });
    }

    juce::File root;
};
