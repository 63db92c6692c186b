#pragma once

// What the configuration and profile fuzz targets share: a dialog service that shows nothing, a scratch folder in place
// of the executable's, and a way to hand the input to a reader as the file it expects.

#include "core/ConfigManager.h"
#include "framework/DialogService.h"
#include "framework/SafeFileWriter.h"

#include <cstddef>
#include <cstdint>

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
    bool showOkCancelWithToggle (Icon, const juce::String&, const juce::String&, bool&, const juce::String&,
                                 const juce::String&) override
    {
        return false;
    }
    juce::Array<juce::File> chooseFiles (const juce::String&, const juce::File&, const juce::String&, int) override
    {
        return {};
    }
    int showPopupMenu (const juce::PopupMenu&, const juce::PopupMenu::Options&) override { return 0; }
};

/** Sets the process up once: message manager, silent dialogs, an empty scratch folder as the executable's folder.
    Returns the scratch folder. */
inline const juce::File& setUpOnce()
{
    static const juce::File folder = []
    {
        juce::MessageManager::getInstance();
        static SilentDialogs dialogs;
        DialogService::install (&dialogs);
        auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("qe-fuzz-" + juce::String (juce::Time::currentTimeMillis()));
        scratch.createDirectory();
        ConfigManager::setDocumentFolder (scratch);
        return scratch;
    }();
    return folder;
}

/** Writes the input as the file a reader expects. */
inline juce::File writeInput (const juce::String& name, const uint8_t* data, size_t size)
{
    auto file = setUpOnce().getChildFile (name);
    SafeFileWriter::write (file, data, size);
    return file;
}
} // namespace FuzzSupport
