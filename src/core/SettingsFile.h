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
    /** Reads the file named by the options and saves changes after the options' delay. The file is read through the
        guarded XML entry, at most maxFileBytes; one that cannot be read gives no values. */
    explicit SettingsFile (const Options& fileOptions);

    /** The same for a file of the caller's choice. */
    SettingsFile (const juce::File& fileToUse, const Options& fileOptions);

    /** The values of a document already read from fileToUse, which is written on save. */
    SettingsFile (const juce::File& fileToUse, const Options& fileOptions, const juce::XmlElement& document);

    /** The file that saves write (the framework's own member stays empty, so that its reader never runs: it costs a
        search of every key read so far for each key it adds). */
    const juce::File& getFile() const noexcept { return file; }

    /** The values of a "PROPERTIES" document as the framework's property file reads them (each "VALUE" element's
        "val", or its first child element as text; of a repeated key the last), added to values in time proportional
        to their number. */
    static void readValues (const juce::XmlElement& document, juce::StringPairArray& values);

    /** Settings files larger than this are not read. */
    static constexpr size_t maxFileBytes = 4 * 1024 * 1024;

    /** Saves what changed; a failure is only remembered (see getLastSaveResult). */
    ~SettingsFile() override;

    /** Writes every value now. */
    juce::Result saveChecked();

    /** Writes every value when something changed since the last successful save. */
    juce::Result saveCheckedIfNeeded();

    /** The result of the last save that ran (ok before the first). */
    juce::Result getLastSaveResult() const;

    /** How many times the file was written (or a write was tried) since this object was made. */
    int getWriteCount() const noexcept { return writeCount; }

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

    void readFile();

    const juce::File file;
    const int saveDelayMs;
    const bool savingDisabled;
    SaveTimer saveTimer { *this };
    juce::Result lastSaveResult = juce::Result::ok();
    int immediateSaveScopes = 0;
    int writeCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFile)
};
