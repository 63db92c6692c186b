#pragma once

// The editor's settings file: the framework's properties file in its XML form, written only through SafeFileWriter,
// so that a full disk or a write-protected file is reported and never leaves a cut file behind. The framework's own
// save path is switched off: call saveChecked() or saveCheckedIfNeeded(), never save() or saveIfNeeded(). Changes are
// saved by a timer after the options' delay, and at the end of the object's life. Message thread.

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

class SettingsFile final : public juce::PropertiesFile
{
public:
    /** Reads the file named by the options (the framework's reader) and saves changes after the options' delay. */
    explicit SettingsFile (const Options& fileOptions);

    /** The same for a file of the caller's choice. */
    SettingsFile (const juce::File& fileToUse, const Options& fileOptions);

    /** Saves what changed; a failure is only remembered (see getLastSaveResult). */
    ~SettingsFile() override;

    /** Writes every value now. */
    juce::Result saveChecked();

    /** Writes every value when something changed since the last successful save. */
    juce::Result saveCheckedIfNeeded();

    /** The result of the last save that ran (ok before the first). */
    juce::Result getLastSaveResult() const;

    /** While one lives, changes are saved when it goes instead of by the timer: for writers that may run while the
        framework is shutting down (a destructor of a singleton), when no timer may be started any more. */
    struct ScopedImmediateSave
    {
        explicit ScopedImmediateSave (SettingsFile& fileToSave)
          : file (fileToSave)
        {
            ++file.immediateSaveScopes;
        }
        ~ScopedImmediateSave()
        {
            if (--file.immediateSaveScopes == 0)
                file.saveCheckedIfNeeded();
        }
        SettingsFile& file;
        JUCE_DECLARE_NON_COPYABLE (ScopedImmediateSave)
    };

    /** The XML text that a save writes: the framework's "PROPERTIES" document, one "VALUE" per key. */
    juce::String createDocumentText();

protected:
    void propertyChanged() override;

private:
    struct SaveTimer final : juce::Timer
    {
        explicit SaveTimer (SettingsFile& ownerToUse)
          : owner (ownerToUse)
        {
        }
        void timerCallback() override;
        SettingsFile& owner;
    };

    static Options withoutFrameworkSaving (Options fileOptions);

    const int saveDelayMs;
    const bool savingDisabled;
    SaveTimer saveTimer { *this };
    juce::Result lastSaveResult = juce::Result::ok();
    int immediateSaveScopes = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFile)
};
