#include "SettingsFile.h"

#include "framework/GuardedXml.h"
#include "framework/SafeFileWriter.h"

namespace
{
/** A value is kept as an XML child, as the framework's writer keeps it, only when it is a plain element that the
    guarded entry accepts: anything else stays an attribute, which reads back as the same text. */
std::unique_ptr<juce::XmlElement> parsePlainElement (const juce::String& value)
{
    std::unique_ptr<juce::XmlElement> element;
    if (! value.startsWithChar ('<') || GuardedXml::parse (value, element).failed())
        return nullptr;
    return element;
}
} // namespace

SettingsFile::SettingsFile (const Options& fileOptions)
  : PropertiesFile (withoutFrameworkSaving (fileOptions)),
    saveDelayMs (fileOptions.millisecondsBeforeSaving),
    savingDisabled (fileOptions.doNotSave)
{
}

SettingsFile::SettingsFile (const juce::File& fileToUse, const Options& fileOptions)
  : PropertiesFile (fileToUse, withoutFrameworkSaving (fileOptions)),
    saveDelayMs (fileOptions.millisecondsBeforeSaving),
    savingDisabled (fileOptions.doNotSave)
{
}

SettingsFile::~SettingsFile()
{
    saveTimer.stopTimer();
    saveCheckedIfNeeded();
    setNeedsToBeSaved (false); // the framework's destructor must not try its own path
}

juce::PropertiesFile::Options SettingsFile::withoutFrameworkSaving (Options fileOptions)
{
    fileOptions.doNotSave = true; // the framework's save() now writes nothing
    fileOptions.millisecondsBeforeSaving = -1;
    return fileOptions;
}

void SettingsFile::propertyChanged()
{
    PropertiesFile::propertyChanged(); // broadcasts and marks the file as needing a save

    if (immediateSaveScopes > 0)
        return; // saved when the scope ends
    if (saveDelayMs > 0)
        saveTimer.startTimer (saveDelayMs);
    else if (saveDelayMs == 0)
        saveCheckedIfNeeded();
}

void SettingsFile::SaveTimer::timerCallback()
{
    stopTimer();
    owner.saveCheckedIfNeeded();
}

juce::String SettingsFile::createDocumentText()
{
    juce::XmlElement doc ("PROPERTIES");
    {
        const juce::ScopedLock sl (getLock());
        const auto& props = getAllProperties();
        for (int i = 0; i < props.size(); ++i)
        {
            auto* e = doc.createNewChildElement ("VALUE");
            e->setAttribute ("name", props.getAllKeys()[i]);

            const auto& value = props.getAllValues()[i];
            if (auto child = parsePlainElement (value))
                e->addChildElement (child.release());
            else
                e->setAttribute ("val", value);
        }
    }
    return doc.toString();
}

juce::Result SettingsFile::saveChecked()
{
    saveTimer.stopTimer();

    if (savingDisabled)
        return lastSaveResult = juce::Result::ok();

    // Cleared before the write: a change made meanwhile on another thread marks the file again.
    setNeedsToBeSaved (false);
    lastSaveResult = SafeFileWriter::writeText (getFile(), createDocumentText());
    if (lastSaveResult.failed())
        setNeedsToBeSaved (true);
    return lastSaveResult;
}

juce::Result SettingsFile::saveCheckedIfNeeded()
{
    return needsToBeSaved() ? saveChecked() : juce::Result::ok();
}

juce::Result SettingsFile::getLastSaveResult() const
{
    return lastSaveResult;
}
