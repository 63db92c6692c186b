#include "SettingsStorage.h"

#include "framework/DialogService.h"

#include <atomic>

namespace
{
std::atomic<SettingsStorage*> storageInstance { nullptr };
juce::CriticalSection storageLock;
} // namespace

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
    delete storageInstance.exchange (nullptr);
}

SettingsStorage::~SettingsStorage()
{
    auto* self = this;
    storageInstance.compare_exchange_strong (self, nullptr);

    // Closing writes whatever is pending; only after that may a reset delete the file.
    if (userSettings != nullptr)
        saveAndReport();
    userSettings.reset();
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
    if (userSettings != nullptr)
        saveAndReport();
    userSettings.reset();
}

SettingsFile* SettingsStorage::getUserSettings()
{
    if (userSettings == nullptr && isBound())
        userSettings = std::make_unique<SettingsFile> (options);
    return userSettings.get();
}

juce::Result SettingsStorage::saveAndReport()
{
    if (userSettings == nullptr)
        return juce::Result::ok();

    const auto result = userSettings->saveCheckedIfNeeded();
    reportSaveFailure (result);
    return result;
}

void SettingsStorage::reportSaveFailure (const juce::Result& result)
{
    static juce::String lastReported; // message thread only
    if (result.wasOk() || result.getErrorMessage() == lastReported)
        return;

    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || ! messages->isThisTheMessageThread())
        return;

    lastReported = result.getErrorMessage();
    DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, saveFailedTitle,
                                      juce::String (saveFailedMessage) + "\n\n" + result.getErrorMessage());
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
