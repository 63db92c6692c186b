#pragma once

// The MIDI log: collects the lines that describe the traffic with the unit (the protocol objects and the
// foot-controller merge hand them over in batches), keeps the newest text for the "MIDI I/O Log..." window and owns
// the log file "Qor-Edit.log" in the user's logs folder. It is also the framework's current logger, so its lines
// may come from any thread; its text is guarded by a lock of its own, never by the message-thread lock. With file
// logging on, the lines are appended to the file in blocks through SafeFileWriter; the first append that fails is
// reported through the dialog seam, and the log keeps going (a failed trim or append stops nothing).

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

namespace juce
{
class Component;
}

class MidiLogger final : public juce::Logger, private juce::Timer
{
public:
    static constexpr int maxPieceChars = 1024;
    static constexpr int maxWindowChars = 524288;
    static constexpr int maxFileBytes = 131072;
    static constexpr int saveThresholdChars = 40960;

    /** A logger for fileName directly in the user's logs folder (folderName is not used). */
    static std::unique_ptr<MidiLogger> createDefaultAppLogger (const juce::String& folderName,
                                                               const juce::String& fileName,
                                                               const juce::String& welcomeText,
                                                               juce::int64 maxInitialBytes);

    /** Trims the file to maxInitialBytes (when 0 or more), creates it when missing and logs the welcome text. File
        logging starts suspended: lines reach only the window text. */
    MidiLogger (const juce::File& file, const juce::String& welcomeText, juce::int64 maxInitialBytes);
    ~MidiLogger() override;

    /** Adds a piece of text (callers put their own line breaks), cut to 1024 characters, while the setting
        "MIDILogEnabled" is on. Any thread. */
    void logMessage (const juce::String& text) override;

    /** The text gathered for the window since the last call; empties it. Any thread. */
    juce::String getLog();

    /** Appends the lines waiting for the file, trimming the file when it grew beyond 131072 bytes. The first failed
        append is reported (once for the logger's life) and returned. */
    juce::Result saveLog();
    /** saveLog, with a failure shown over reportOver (the editor's window, before it closes). */
    juce::Result saveLog (juce::Component* reportOver);

    /** Shortens the file to its last maxBytes bytes, starting at a line break; 0 or less deletes it. The new file is
        written through a temporary file, so a failure leaves the old one. */
    juce::Result trimFileSize (juce::int64 maxBytes);

    /** Lines are collected for the file too while enabled (off by default); the welcome text heads the first block
        written. */
    void setFileLoggingEnabled (bool enabled);

    bool isFileLoggingEnabled() const
    {
        const juce::ScopedLock sl (textLock);
        return ! fileLoggingSuspended;
    }

    static constexpr const char* appendFailedTitle = "MIDI Log";

    /** Whether a failed append has been reported yet; setting it back lets a test that stages a failure see it
        reported again, and restore what it found. Any thread. */
    bool wasAppendFailureReported() const;
    void setAppendFailureReported (bool reported);

    const juce::File& getLogFile() const noexcept { return logFile; }

private:
    void timerCallback() override;
    void reportAppendFailure (const juce::Result& result, juce::Component* over = nullptr);

    const juce::File logFile;
    juce::CriticalSection fileLock; // appending and trimming, and the flag below
    bool appendFailureReported = false;

    juce::CriticalSection textLock; // the texts and flags below
    juce::String pendingText, windowText, welcome;
    bool fileLoggingSuspended = true;
    bool welcomeQueued = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLogger)
};
