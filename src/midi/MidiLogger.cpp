#include "MidiLogger.h"

#include "core/SettingsKeys.h"
#include "framework/PlatformPaths.h"
#include "framework/SafeFileWriter.h"

std::unique_ptr<MidiLogger> MidiLogger::createDefaultAppLogger (const juce::String&, const juce::String& fileName,
                                                                const juce::String& welcomeText,
                                                                juce::int64 maxInitialBytes)
{
    return std::make_unique<MidiLogger> (PlatformPaths::getUserLogsFolder().getChildFile (fileName), welcomeText,
                                         maxInitialBytes);
}

MidiLogger::MidiLogger (const juce::File& file, const juce::String& welcomeText, juce::int64 maxInitialBytes)
  : logFile (file)
{
    if (maxInitialBytes >= 0)
        trimFileSize (maxInitialBytes);

    openStream();

    const juce::String welcome = "\r\n**********************************************************\r\n" + welcomeText
                                 + "\r\nLog started: " + juce::Time::getCurrentTime().toString (true, true, true, false)
                                 + "\r\n";
    logMessage (welcome);
    startTimer (5000);
}

MidiLogger::~MidiLogger()
{
    stopTimer();
    saveLog();
    const juce::ScopedLock sl (fileLock);
    fileStream.reset();
}

void MidiLogger::openStream()
{
    const juce::ScopedLock sl (fileLock);
    fileStream.reset();

    if (! logFile.existsAsFile() && ! logFile.create().wasOk())
        return;

    auto stream = std::make_unique<juce::FileOutputStream> (logFile, 256);
    if (stream->openedOk())
        fileStream = std::move (stream);
}

void MidiLogger::logMessage (const juce::String& text)
{
    if (gQOR_FX_MIDI_LOG_ENABLED == 0)
        return;

    const auto line = text.trimStart().substring (0, maxPieceChars);

    const juce::ScopedLock sl (textLock);
    if (! fileLoggingSuspended)
        pendingText += line;

    windowText += line;
    if (windowText.length() > maxWindowChars)
        windowText = windowText.getLastCharacters (maxWindowChars);
}

juce::String MidiLogger::getLog()
{
    const juce::ScopedLock sl (textLock);
    juce::String taken;
    taken.swapWith (windowText);
    return taken;
}

void MidiLogger::setFileLoggingEnabled (bool enabled)
{
    const juce::ScopedLock sl (textLock);
    fileLoggingSuspended = ! enabled;
}

void MidiLogger::timerCallback()
{
    bool shouldSave = false;
    {
        const juce::ScopedLock sl (textLock);
        shouldSave = ! fileLoggingSuspended && pendingText.length() > saveThresholdChars;
    }
    if (shouldSave)
        saveLog();
}

void MidiLogger::saveLog()
{
    juce::String text;
    {
        const juce::ScopedLock sl (textLock);
        text.swapWith (pendingText);
    }

    bool tooLarge = false;
    {
        const juce::ScopedLock sl (fileLock);
        if (fileStream == nullptr || text.isEmpty())
            return;

        fileStream->writeText (text, false, false, nullptr);
        fileStream->flush();
        tooLarge = logFile.getSize() > maxFileBytes;
    }

    if (tooLarge)
        trimFileSize (maxFileBytes);
}

juce::Result MidiLogger::trimFileSize (juce::int64 maxBytes)
{
    const juce::ScopedLock sl (fileLock);
    const bool wasOpen = fileStream != nullptr;
    fileStream.reset(); // the file is replaced underneath the stream

    auto result = juce::Result::ok();

    if (maxBytes <= 0)
    {
        if (logFile.exists() && ! logFile.deleteFile())
            result = juce::Result::fail ("Could not delete " + logFile.getFullPathName());
    }
    else if (logFile.getSize() > maxBytes)
    {
        juce::MemoryBlock tail;
        {
            juce::FileInputStream in (logFile);
            if (! in.openedOk())
                return juce::Result::fail ("Could not read " + logFile.getFullPathName());
            in.setPosition (in.getTotalLength() - maxBytes);
            in.readIntoMemoryBlock (tail, (ssize_t) maxBytes);
        }

        const auto* bytes = static_cast<const char*> (tail.getData());
        size_t start = 0;
        while (start < tail.getSize() && bytes[start] != '\n' && bytes[start] != '\r')
            ++start;

        result = SafeFileWriter::write (logFile, bytes + start, tail.getSize() - start);
    }

    if (wasOpen && maxBytes > 0) // a deleted log stays deleted
    {
        auto stream = std::make_unique<juce::FileOutputStream> (logFile, 256);
        if (stream->openedOk())
            fileStream = std::move (stream);
    }
    return result;
}
