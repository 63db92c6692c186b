#pragma once

// What the fuzz targets that read files share: a dialog service that shows nothing, a scratch folder of the process
// in place of the executable's, and a way to hand the input to a reader as the file it expects.

#include "core/ConfigManager.h"
#include "framework/DialogService.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace FuzzSupport
{
/** Answers every dialog at once with cancel, so a failed load never waits for a user. */
class SilentDialogs final : public DialogService
{
public:
    void showMessage (Icon, const juce::String&, const juce::String&, const juce::String&, juce::Component*) override {}
    bool showOkCancel (Icon, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                       juce::Component*) override
    {
        return false;
    }
    int showYesNoCancel (Icon, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                         const juce::String&, juce::Component*) override
    {
        return 0;
    }
    bool showWithToggle (Icon, const juce::String&, const juce::String&, const juce::String&, bool&,
                         const juce::String&, const juce::String&) override
    {
        return false;
    }
    juce::Array<juce::File> chooseFiles (const juce::String&, const juce::File&, const juce::String&, int) override
    {
        return {};
    }
    int showPopupMenu (const juce::PopupMenu&, const juce::PopupMenu::Options&) override { return 0; }
    bool showTextEntry (Icon, const juce::String&, const juce::String&, const juce::String&, juce::String&,
                        const juce::String&, const juce::String&) override
    {
        return false;
    }
};

/** An empty folder of this process (fuzzing jobs run side by side), removed when the process ends. */
struct ScratchFolder
{
    ScratchFolder()
      : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("qe-fuzz-" + juce::String (static_cast<int> (getpid())), {}, false))
    {
        folder.createDirectory();
    }
    ~ScratchFolder() { folder.deleteRecursively(); }

    const juce::File folder;
};

/** Sets the process up once: message manager, silent dialogs, an empty scratch folder as the executable's folder.
    Returns the scratch folder. */
inline const juce::File& setUpOnce()
{
    static const ScratchFolder scratch;
    static const bool done = []
    {
        juce::MessageManager::getInstance();
        static SilentDialogs dialogs;
        DialogService::install (&dialogs);
        ConfigManager::setDocumentFolder (scratch.folder);
        return true;
    }();
    juce::ignoreUnused (done);
    return scratch.folder;
}

/** Writes the input as the whole content of the file a reader expects, and reads it back: a reader must see exactly
    this input, never the previous one or a part of this one. A file that does not hold the input stops the process
    (a full disk, say), as the fuzzer would otherwise go on testing something else than what it reports. */
inline juce::File writeInput (const juce::String& name, const uint8_t* data, size_t size)
{
    const auto file = setUpOnce().getChildFile (name);
    {
        juce::FileOutputStream out (file);
        if (out.openedOk() && out.setPosition (0) && out.truncate().wasOk() && (size == 0 || out.write (data, size)))
            out.flush();
    } // closed before the read-back

    juce::MemoryBlock back;
    // An empty input may come with no data at all, which memcmp must not be given.
    if (! file.loadFileAsData (back) || (size == 0 ? ! back.isEmpty() : ! back.matches (data, size)))
    {
        std::fprintf (stderr, "The input could not be written whole to %s\n", file.getFullPathName().toRawUTF8());
        std::abort();
    }
    return file;
}
} // namespace FuzzSupport
