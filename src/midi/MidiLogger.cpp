/*
 * Gathers log text in two buffers: one that the log window drains and one that waits for the file.
 * logMessage fills them under textLock; the timer or an explicit saveLog then swaps the file
 * buffer out and appends it under fileLock, so threads that log do not wait for the disk. A file
 * that has grown too large is trimmed back to its tail. The welcome text is held until file
 * logging is enabled and goes ahead of the first line queued for the file.
 */
#include "MidiLogger.h"

#include "core/SettingsKeys.h"
#include "framework/BoundedFileReader.h"
#include "framework/DialogService.h"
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
    // A limit of 0 deletes the old file here, and the step below creates an empty one; a negative
    // limit keeps the file as it is.
    if (maxInitialBytes >= 0)
        trimFileSize (maxInitialBytes);

    if (! logFile.existsAsFile())
        logFile.create(); // a file that cannot be created shows as a failed append later

    welcome = "\r\n**********************************************************\r\n" + welcomeText
              + "\r\nLog started: " + juce::Time::getCurrentTime().toString (true, true, true, false) + "\r\n";
    // File logging is still suspended at this point, so this copy reaches just the window text;
    // logMessage queues the kept welcome for the file later.
    logMessage (welcome);
    startTimer (5000);
}

MidiLogger::~MidiLogger()
{
    // Stopped before the last save, which also writes a block still below the timer's threshold.
    stopTimer();
    saveLog();
}

void MidiLogger::logMessage (const juce::String& text)
{
    if (gQOR_FX_MIDI_LOG_ENABLED == 0)
        return;

    const auto line = text.trimStart().substring (0, maxPieceChars);

    const juce::ScopedLock sl (textLock);
    if (! fileLoggingSuspended)
    {
        if (! welcomeQueued)
            pendingText += welcome.trimStart();
        welcomeQueued = true;
        pendingText += line;
    }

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
        // Shorter blocks stay in memory: 40960 characters wait, 40961 are written at this tick.
        const juce::ScopedLock sl (textLock);
        shouldSave = ! fileLoggingSuspended && pendingText.length() > saveThresholdChars;
    }
    if (shouldSave)
        saveLog();
}

juce::Result MidiLogger::saveLog()
{
    return saveLog (nullptr);
}

juce::Result MidiLogger::saveLog (juce::Component* reportOver)
{
    juce::String text;
    {
        // The swap empties pendingText in one step, so lines logged during the write form the next
        // block and none is written twice.
        const juce::ScopedLock sl (textLock);
        text.swapWith (pendingText);
    }
    if (text.isEmpty())
        return juce::Result::ok();

    auto appended = juce::Result::ok();
    bool tooLarge = false;
    {
        const juce::ScopedLock sl (fileLock);
        // Opened for each block, so that neither a trim that failed nor a file replaced meanwhile stops the log.
        appended = SafeFileWriter::append (logFile, text.toRawUTF8(), text.getNumBytesAsUTF8());
        tooLarge = logFile.getSize() > maxFileBytes;
    }

    if (tooLarge)
        trimFileSize (maxFileBytes);

    reportAppendFailure (appended, reportOver);
    return appended;
}

void MidiLogger::reportAppendFailure (const juce::Result& result, juce::Component* over)
{
    if (result.wasOk())
        return;
    {
        // Test and set share one lock, so two threads failing together show a single message. The
        // lock is released before the dialog opens.
        const juce::ScopedLock sl (fileLock);
        if (appendFailureReported)
            return;
        appendFailureReported = true;
    }

    const auto message =
        "The MIDI log file could not be written; the log window still shows every line.\n\n" + result.getErrorMessage();
    // Captures the message by value because callAsync runs it after this method has returned; the
    // raw pointer over is not carried along.
    const auto show = [message]
    { DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, appendFailedTitle, message); };

    if (juce::MessageManager::existsAndIsCurrentThread())
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, appendFailedTitle, message, {}, over);
    else if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        juce::MessageManager::callAsync (show);
}

juce::Result MidiLogger::trimFileSize (juce::int64 maxBytes)
{
    const juce::ScopedLock sl (fileLock);

    if (maxBytes <= 0)
    {
        if (logFile.exists() && ! logFile.deleteFile())
            return juce::Result::fail ("Could not delete " + logFile.getFullPathName());
        return juce::Result::ok();
    }

    if (logFile.getSize() <= maxBytes)
        return juce::Result::ok();
    // Never opened for reading unless it is a regular file: a named pipe would wait for a writer.
    if (! BoundedFileReader::isRegularFile (logFile))
        return juce::Result::fail ("Could not read " + logFile.getFullPathName() + ": not a regular file");

    juce::MemoryBlock tail;
    {
        juce::FileInputStream in (logFile);
        if (! in.openedOk())
            return juce::Result::fail ("Could not read " + logFile.getFullPathName());
        // With a file of 200000 bytes and a limit of 131072, reading starts at byte 68928. The
        // inner scope closes the file before it is replaced.
        in.setPosition (in.getTotalLength() - maxBytes);
        in.readIntoMemoryBlock (tail, (ssize_t) maxBytes);
    }

    // The cut may fall inside a line or a UTF-8 character, so the broken start is skipped up to
    // the first line break, which is itself kept.
    const auto* bytes = static_cast<const char*> (tail.getData());
    size_t start = 0;
    while (start < tail.getSize() && bytes[start] != '\n' && bytes[start] != '\r')
        ++start;

    return SafeFileWriter::write (logFile, bytes + start, tail.getSize() - start);
}

bool MidiLogger::wasAppendFailureReported() const
{
    const juce::ScopedLock sl (fileLock);
    return appendFailureReported;
}

void MidiLogger::setAppendFailureReported (bool reported)
{
    const juce::ScopedLock sl (fileLock);
    appendFailureReported = reported;
}
