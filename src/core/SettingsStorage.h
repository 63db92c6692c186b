#pragma once

// Binds the framework's settings storage: the XML property file "Qor-Edit.settings" in the folder
// "Corvane Audio/<bundle name>" under the user's configuration folder, saved 1000 ms after a change. Created first at
// start-up, so it is deleted last at shutdown; a settings reset confirmed at start-up deletes the file then, after the
// last write. Every write goes through SettingsFile (SafeFileWriter); a failed save is reported through the dialog
// seam. Message thread.

#include "SettingsFile.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

namespace juce
{
class Component;
}

#include <functional>
#include <memory>

class SettingsStorage : public juce::DeletedAtShutdown
{
public:
    /** The storage, created on first use (and again after deletion, like the framework's own). */
    static SettingsStorage* getInstance();
    static SettingsStorage* getInstanceWithoutCreating() noexcept;
    static void deleteInstance();

    ~SettingsStorage() override;

    /** True once bind() has named the settings file. */
    bool isBound() const noexcept { return options.applicationName.isNotEmpty(); }

    /** The user settings, opened on first use; null before bind(). The file is checked before the framework reads
        it: one that the guarded XML entry refuses (not a regular file, too large, hostile or damaged XML) or that holds
        far more values than the editor's settings (maxSettingsValues) is renamed
        beside itself with ".damaged" appended, so the editor starts on defaults and the file is kept; stored values
        that the framework's parser must not see are dropped. getLoadProblem then says what happened. A file that no
        one may write (see SafeFileWriter::isWriteProtected) is read and never saved; getLoadProblem says so once. */
    SettingsFile* getUserSettings();

    /** Saves the user settings when they changed; a failure is reported through the dialog seam and returned. */
    juce::Result saveAndReport();

    /** Shows a failed settings save through the dialog seam, over the component given (or none), once for each
        reason (message thread only; elsewhere nothing is shown). */
    static void reportSaveFailure (const juce::Result& result, juce::Component* over = nullptr);

    /** True once the settings file has been read (getUserSettings was called since the last bind). */
    bool areSettingsOpen() const noexcept { return opened; }

    /** Why the settings file could not be used as it was, or empty. */
    const juce::String& getLoadProblem() const noexcept { return loadProblem; }

    /** Removes every property for which shouldRemove (key, value) is true in one pass, and marks a properties file
        as needing a save when anything went. Returns the number removed. */
    static int removeProperties (juce::PropertySet& set,
                                 const std::function<bool (const juce::String&, const juce::String&)>& shouldRemove);

    static constexpr size_t maxSettingsFileBytes = SettingsFile::maxFileBytes;
    /** A settings file holding more values than this (recent-list entries aside, whose surplus is dropped once read)
        is set aside as a damaged one is: the editor writes a few hundred, and every value, known or not, would be
        looked up among all the others and written back at every save. */
    static constexpr int maxSettingsValues = 10000;

    /** Binds the storage to the editor's settings file below configFolder (normally the user's configuration
        folder). */
    void bind (const juce::File& configFolder, const juce::String& bundleName);

    /** The settings file that the storage reads and writes. */
    juce::File getSettingsFile() const;

    /** Deletes the file at the end of this storage's life, after its last write. */
    void deleteFileAtShutdown (const juce::File& file) { fileToDelete = file; }

    /** The bundle name: the folder three levels above the executable (a bundle's "Contents/MacOS"), cut before its last
        "."; at most 256 characters. An executable that does not lie in a bundle gives "Qor-Edit". */
    static juce::String getBundleNameForExecutable (const juce::File& executable);

    /** The folder string of the storage: "Corvane Audio", a separator, the bundle name. */
    static juce::String getStorageFolderName (const juce::String& bundleName);

    static constexpr const char* applicationName = "Qor-Edit";
    static constexpr const char* makerName = "Corvane Audio";
    static constexpr int saveDelayMs = 1000;
    static constexpr const char* saveFailedTitle = "Settings Not Saved";
    static constexpr const char* saveFailedMessage = "Your settings could not be saved.";
    static constexpr const char* writeProtectedProblem =
        "The settings file is write-protected: it is read, and changes made now are not saved.";

private:
    SettingsStorage() = default;

    /** The settings document when the file can be used as it is; otherwise moves it aside (or keeps the settings in
        memory) and notes why in loadProblem. Null too when there is no file. */
    std::unique_ptr<juce::XmlElement> checkFileBeforeReading();

    std::unique_ptr<SettingsFile> userSettings;
    juce::PropertiesFile::Options options;
    juce::File fileToDelete;
    std::unique_ptr<SettingsFile> memoryOnly; // when a refused file could not be moved aside: never saved
    juce::String loadProblem;
    bool opened = false;
    const juce::PropertiesFile* scrubbed = nullptr; // the opened file whose values were checked

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsStorage)
};
