#include "SettingsFile.h"

#include "framework/GuardedXml.h"
#include "framework/SafeFileWriter.h"

#include <unordered_map>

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
  : SettingsFile (fileOptions.getDefaultFile(), fileOptions)
{
}

SettingsFile::SettingsFile (const juce::File& fileToUse, const Options& fileOptions)
  : PropertiesFile (juce::File(), withoutFrameworkSaving (fileOptions)),
    file (fileToUse),
    saveDelayMs (fileOptions.millisecondsBeforeSaving),
    savingDisabled (fileOptions.doNotSave)
{
    readFile();
}

SettingsFile::SettingsFile (const juce::File& fileToUse, const Options& fileOptions, const juce::XmlElement& document)
  : PropertiesFile (juce::File(), withoutFrameworkSaving (fileOptions)),
    file (fileToUse),
    saveDelayMs (fileOptions.millisecondsBeforeSaving),
    savingDisabled (fileOptions.doNotSave)
{
    const juce::ScopedLock sl (getLock());
    readValues (document, getAllProperties());
}

void SettingsFile::readFile()
{
    if (! file.exists())
        return;

    std::unique_ptr<juce::XmlElement> document;
    if (GuardedXml::parse (file, document, maxFileBytes).failed() || ! document->hasTagName ("PROPERTIES"))
        return;

    const juce::ScopedLock sl (getLock());
    readValues (*document, getAllProperties());
}

void SettingsFile::readValues (const juce::XmlElement& document, juce::StringPairArray& values)
{
    // The text last read under each key, the key spelt as first seen (as the framework keeps it when it ignores case).
    const bool ignoreCase = values.getIgnoresCase();
    std::unordered_map<juce::String, juce::String> read, firstSpelling;
    const auto put = [&] (const juce::String& key, juce::String text)
    {
        const auto& spelling = ignoreCase ? firstSpelling.emplace (key.toLowerCase(), key).first->second : key;
        read[spelling] = std::move (text);
    };

    for (int i = 0; i < values.size(); ++i)
        put (values.getAllKeys()[i], values.getAllValues()[i]);

    for (const auto* entry : document.getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = entry->getStringAttribute ("name");
        if (name.isEmpty())
            continue;
        const auto* child = entry->getFirstChildElement();
        put (name, child != nullptr ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                    : entry->getStringAttribute ("val"));
    }

    // Every key is new to an emptied array, so adding them all at once makes no search per key.
    values.clear();
    values.addUnorderedMap (read);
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
        // Put in front, the last first: adding at the end walks every element added before.
        for (int i = props.size(); --i >= 0;)
        {
            auto* e = new juce::XmlElement ("VALUE");
            doc.prependChildElement (e);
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
    ++writeCount;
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
