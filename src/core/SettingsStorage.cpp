/*
 * Opens the editor's XML settings file on demand, after vetting it, and owns it until shutdown.
 * bind() only works out the path; the first getUserSettings() call parses the file under guard,
 * moves a refused one aside, picks a file-backed or in-memory store and drops unacceptable values.
 * Explicit saves go through saveAndReport(), which passes failures to a shared reporter. A single
 * instance is published through an atomic pointer, with a lock around its creation and deletion.
 */
#include "SettingsStorage.h"

#include "SettingsManager.h"
#include "framework/DialogService.h"
#include "framework/GuardedXml.h"
#include "framework/SafeFileWriter.h"

#include <map>

#include <atomic>

namespace
{
std::atomic<SettingsStorage*> storageInstance { nullptr };
juce::CriticalSection storageLock;
} // namespace

// The first load keeps the usual call free of the lock. The pointer is tested again under the lock
// because another thread may have created the storage in between.
SettingsStorage* SettingsStorage::getInstance()
{
    if (auto* existing = storageInstance.load())
        return existing;

    const juce::ScopedLock sl (storageLock);
    if (storageInstance.load() == nullptr)
        storageInstance.store (new SettingsStorage());
    return storageInstance.load();
}

SettingsStorage* SettingsStorage::getInstanceWithoutCreating() noexcept
{
    return storageInstance.load();
}

void SettingsStorage::deleteInstance()
{
    const juce::ScopedLock sl (storageLock);
    // The pointer is emptied before the destructor runs, so the exchange in there finds no match
    // and leaves it alone.
    delete storageInstance.exchange (nullptr);
}

SettingsStorage::~SettingsStorage()
{
    auto* self = this;
    // Covers a deletion that bypasses deleteInstance(), such as the framework's own at shutdown.
    // The pointer is cleared only if it still names this object, so a newer storage would stay
    // registered.
    storageInstance.compare_exchange_strong (self, nullptr);

    // Closing writes whatever is pending; only after that may a reset delete the file.
    if (userSettings != nullptr)
        saveAndReport();
    userSettings.reset();
    memoryOnly.reset();
    if (fileToDelete != juce::File() && fileToDelete.existsAsFile())
        fileToDelete.deleteFile();
}

void SettingsStorage::bind (const juce::File& configFolder, const juce::String& bundleName)
{
    options = {};
    options.applicationName = applicationName;
    options.filenameSuffix = "settings";
    // An absolute folder: the framework joins it to the home folder, which keeps an absolute path as it is.
    options.folderName = configFolder.getChildFile (getStorageFolderName (bundleName)).getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.millisecondsBeforeSaving = saveDelayMs;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    // Pending changes still go to the previously bound file: the open SettingsFile was built with
    // its own path, not with the options just replaced.
    if (userSettings != nullptr)
        saveAndReport();
    userSettings.reset();
    memoryOnly.reset();
    // Compared by address only, so a stale value could match a new file allocated at the same
    // place and skip its value check.
    scrubbed = nullptr;
    loadProblem.clear();
    opened = false;
}

SettingsFile* SettingsStorage::getUserSettings()
{
    if (! isBound())
        return nullptr;

    std::unique_ptr<juce::XmlElement> document;
    if (! opened)
    {
        // Set before the check, so that it runs once per bind() whatever its outcome.
        opened = true;
        document = checkFileBeforeReading();
    }

    if (memoryOnly != nullptr)
        return memoryOnly.get();

    if (userSettings == nullptr)
    {
        const auto file = getSettingsFile();
        auto fileOptions = options;
        // A file nobody may write is the user's to keep as it is: it is read and never written; the start says so once,
        // and no save complains about it.
        fileOptions.doNotSave = SafeFileWriter::isWriteProtected (file);
        if (fileOptions.doNotSave)
            loadProblem << (loadProblem.isEmpty() ? "" : "\n") << writeProtectedProblem;
        // A document that passed the check is handed over already parsed. Without one, the path
        // holds no file or its file has just been moved aside, and the settings start empty.
        userSettings = document != nullptr ? std::make_unique<SettingsFile> (file, fileOptions, *document)
                                           : std::make_unique<SettingsFile> (file, fileOptions);
    }

    auto* settings = userSettings.get();
    // Values are checked once per opened file; later calls return it directly.
    if (settings != scrubbed)
    {
        scrubbed = settings;
        // The framework parses every stored value again when it saves and when a value is read as XML.
        const auto dropped = removeProperties (*settings, [] (const juce::String&, const juce::String& value)
                                               { return ! GuardedXml::isHarmlessToParser (value); });
        if (dropped > 0)
            loadProblem << (loadProblem.isEmpty() ? "" : "\n") << juce::String (dropped)
                        << " unreadable settings were dropped.";
    }
    return settings;
}

std::unique_ptr<juce::XmlElement> SettingsStorage::checkFileBeforeReading()
{
    if (options.applicationName.isEmpty())
        return nullptr;

    const auto file = getSettingsFile();
    // A symbolic link whose target is gone does not "exist", yet it must not pass for a missing
    // file, so it goes on to the guarded parse.
    if (! file.exists() && ! file.isSymbolicLink())
        return nullptr;

    std::unique_ptr<juce::XmlElement> root;
    const auto result = GuardedXml::parse (file, root, maxSettingsFileBytes);
    // The second text serves a document that parses well but has another root element.
    auto reason = result.failed() ? result.getErrorMessage() : juce::String ("The settings file holds no settings");
    if (result.wasOk() && root->hasTagName ("PROPERTIES"))
    {
        int values = 0;
        // Recent-list entries are skipped before the counter moves. Counting stops at the first
        // value over the limit: 10000 pass, the 10001st ends the loop and refuses the file.
        for (auto* value : root->getChildWithTagNameIterator ("VALUE"))
            if (! SettingsManager::isRecentEntry (value->getStringAttribute ("name")) && ++values > maxSettingsValues)
                break;
        if (values <= maxSettingsValues)
            return root;
        reason = "The settings file holds more than " + juce::String (maxSettingsValues)
                 + " values, far more than the editor's own settings";
    }

    auto aside = file.getSiblingFile (file.getFileName() + ".damaged");
    // An earlier damaged copy is never overwritten; the new one gets a numbered name instead.
    if (aside.exists())
        aside = aside.getNonexistentSibling (false);

    if (file.moveFileTo (aside))
    {
        loadProblem = reason + "\nThe file was kept as " + aside.getFullPathName()
                      + " and the editor starts with default settings.";
        return nullptr;
    }

    // The framework would read the file again: keep the settings in memory for this run instead.
    loadProblem = reason + "\nThe file could not be moved aside; settings changed in this run will not be saved.";
    auto memoryOptions = options;
    memoryOptions.doNotSave = true;
    // userSettings stays null in this case, so saveAndReport() returns ok without writing or
    // showing anything.
    memoryOnly = std::make_unique<SettingsFile> (juce::File(), memoryOptions);
    return nullptr;
}

juce::Result SettingsStorage::saveAndReport()
{
    if (userSettings == nullptr)
        return juce::Result::ok();

    const auto result = userSettings->saveCheckedIfNeeded();
    reportSaveFailure (result);
    return result;
}

void SettingsStorage::reportSaveFailure (const juce::Result& result, juce::Component* over)
{
    static juce::String lastReported; // message thread only
    // Only the latest text is remembered: the same failure in a row is shown once, and a success
    // in between does not reset that.
    if (result.wasOk() || result.getErrorMessage() == lastReported)
        return;

    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    // Leaves before the text is remembered, so a failure met on another thread can still be shown
    // later.
    if (messages == nullptr || ! messages->isThisTheMessageThread())
        return;

    // Remembered before the box opens, so a save failing for the same reason meanwhile adds no
    // second box.
    lastReported = result.getErrorMessage();
    DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, saveFailedTitle,
                                      juce::String (saveFailedMessage) + "\n\n" + result.getErrorMessage(), {}, over);
}

int SettingsStorage::removeProperties (
    juce::PropertySet& set, const std::function<bool (const juce::String&, const juce::String&)>& shouldRemove)
{
    const juce::ScopedLock sl (set.getLock());
    auto& all = set.getAllProperties();
    // These refer to the live arrays, so whatever stays must be copied out before the set is
    // cleared.
    const auto& keys = all.getAllKeys();
    const auto& values = all.getAllValues();

    std::map<juce::String, juce::String> kept;
    int removed = 0;
    for (int i = 0; i < keys.size(); ++i)
    {
        if (shouldRemove (keys[i], values[i]))
            ++removed;
        else
            kept.emplace (keys[i], values[i]);
    }

    if (removed == 0)
        return 0;

    // Rebuilt in one go: removing keys one by one costs a search of the whole set each.
    all.clear();
    all.addMap (kept);
    // Editing the array directly bypasses the set's change notification, so a properties file has
    // to be marked by hand or the removal would not reach the disk.
    if (auto* file = dynamic_cast<juce::PropertiesFile*> (&set))
        file->setNeedsToBeSaved (true);
    return removed;
}

juce::File SettingsStorage::getSettingsFile() const
{
    return options.getDefaultFile();
}

juce::String SettingsStorage::getBundleNameForExecutable (const juce::File& executable)
{
    const auto macOSFolder = executable.getParentDirectory();
    const auto contents = macOSFolder.getParentDirectory();
    const auto bundle = contents.getParentDirectory();

    // Example: "/Applications/Qor.Two.app/Contents/MacOS/Qor-Edit" gives "Qor.Two". With
    // "Contents" directly below the root the bundle has no name, and the default is used.
    if (macOSFolder.getFileName() != "MacOS" || contents.getFileName() != "Contents" || bundle.getFileName().isEmpty())
        return applicationName;

    auto name = bundle.getFileName();
    if (name.containsChar ('.'))
        name = name.upToLastOccurrenceOf (".", false, false);

    return name.substring (0, 256);
}

juce::String SettingsStorage::getStorageFolderName (const juce::String& bundleName)
{
    return juce::String (makerName) + juce::File::getSeparatorString() + bundleName;
}
