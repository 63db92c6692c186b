/*
 * Exercises the MIDI log's two outputs: the window text that getLog hands over, and the file that
 * saveLog or the logger's destruction writes. A logged line goes to both while the log setting is
 * on and file logging is enabled. The tests check the size bounds of each, then provoke failures
 * with file size limits, descriptor limits, an impossible path and a named pipe. A failure of the
 * file must leave the window text working. Several tests put the logger in an inner block because
 * its destruction is the step under test.
 */
#include "midi/MidiLogger.h"
#include "core/SettingsKeys.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct MidiLoggerFixture : testing::Test
{
    // Used only for its unique path, at which SetUp creates a folder. TearDown deletes that folder
    // with its contents, since removing a directory as a single file works only when it is empty.
    juce::TemporaryFile folderHolder;
    juce::File folder;
    juce::File file;
    // Read when the fixture is constructed, before SetUp switches the log on, so TearDown restores
    // the setting found.
    int savedLogSetting = gQOR_FX_MIDI_LOG_ENABLED;

    void SetUp() override
    {
        folder = folderHolder.getFile();
        ASSERT_TRUE (folder.createDirectory());
        // The logs folder is not created here, so the logger has to make it.
        file = folder.getChildFile ("logs/Qor-Edit.log");
        gQOR_FX_MIDI_LOG_ENABLED = 1;
    }

    void TearDown() override
    {
        gQOR_FX_MIDI_LOG_ENABLED = savedLogSetting;
        folder.deleteRecursively();
    }
};
} // namespace

TEST_F (MidiLoggerFixture, TheWelcomeComesFirstAndEachTakeEmptiesTheText)
{
    MidiLogger logger (file, "Hello", MidiLogger::maxFileBytes);
    EXPECT_TRUE (file.existsAsFile());

    // The two leading blanks are missing from the expected text below: the logger strips them but
    // keeps the line end.
    logger.logMessage ("  Port <-- SYSEX : PARAM_SET : x\r\n");
    const auto text = logger.getLog();
    EXPECT_TRUE (
        text.startsWith ("**********************************************************\r\nHello\r\nLog started: "))
        << text;
    EXPECT_TRUE (text.endsWith ("\r\nPort <-- SYSEX : PARAM_SET : x\r\n"));
    // The first getLog took everything, so a second one returns nothing.
    EXPECT_EQ (logger.getLog(), "");
}

TEST_F (MidiLoggerFixture, WithTheLogSwitchedOffNothingIsKept)
{
    gQOR_FX_MIDI_LOG_ENABLED = 0;
    MidiLogger logger (file, "", MidiLogger::maxFileBytes);
    logger.logMessage ("line\r\n");
    EXPECT_EQ (logger.getLog(), "");
}

TEST_F (MidiLoggerFixture, KeepsTheNewestWindowTextAndCutsLongPieces)
{
    MidiLogger logger (file, "", MidiLogger::maxFileBytes);
    // Discards whatever the constructor put into the window text, so that only the pieces below
    // count.
    logger.getLog();

    juce::String all;
    // Logs 600 × 1000 = 600000 characters. The letter changes from piece to piece, so a window cut
    // at the wrong place would not match.
    for (int i = 0; i < 600; ++i)
    {
        const auto piece =
            juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) ('a' + i % 26)), 1000);
        logger.logMessage (piece);
        all += piece;
    }
    EXPECT_EQ (logger.getLog(), all.getLastCharacters (MidiLogger::maxWindowChars));

    logger.logMessage (juce::String::repeatedString ("x", 5000));
    // The window text was emptied by the call above, so this length is that of the one cut piece.
    EXPECT_EQ (logger.getLog().length(), MidiLogger::maxPieceChars);
}

TEST_F (MidiLoggerFixture, TrimmingKeepsTheTailFromItsFirstLineBreak)
{
    // Creating the file also creates its parent folder, which does not exist yet.
    ASSERT_TRUE (file.create().wasOk());
    juce::MemoryOutputStream stream;
    for (int i = 0; stream.getDataSize() < 200000; ++i)
        stream << "line " << i << "\n";
    const auto content = stream.toString();
    // The nullptr keeps the line ends as they are; the default would turn them into "\r\n" and
    // change the expected text.
    ASSERT_TRUE (file.replaceWithText (content, false, false, nullptr));

    {
        // Constructing the logger is enough to trim an existing file.
        MidiLogger logger (file, "", MidiLogger::maxFileBytes);
    }

    const auto tail = content.getLastCharacters (MidiLogger::maxFileBytes);
    // The cut falls somewhere inside a line, so the rest of that line is dropped. The substring
    // starts at the line break itself, which is why a trimmed file begins with "\n".
    const auto expected = tail.substring (tail.indexOfChar ('\n'));
    EXPECT_EQ (file.loadFileAsString(), expected);
}

TEST_F (MidiLoggerFixture, FileLoggingWritesOnSaveAndTrimsTheFile)
{
    MidiLogger logger (file, "", -1);
    logger.setFileLoggingEnabled (true);
    // 200 lines of 1001 bytes make 200200 bytes, more than the file may hold. The lower bound
    // below makes sure that trimming keeps a large tail and does not empty the file.
    for (int i = 0; i < 200; ++i)
        logger.logMessage (juce::String::repeatedString ("y", 1000) + "\n");
    logger.saveLog();

    EXPECT_LE (file.getSize(), MidiLogger::maxFileBytes);
    EXPECT_GT (file.getSize(), 100000);
    EXPECT_TRUE (file.loadFileAsString().startsWith ("\n"));

    // Trimming to 0 removes the file altogether.
    EXPECT_TRUE (logger.trimFileSize (0).wasOk());
    EXPECT_FALSE (file.existsAsFile());
}

TEST_F (MidiLoggerFixture, LinesReachTheFileAfterTheWelcomeOnlyWhileTheLogIsOn)
{
    {
        MidiLogger logger (file, "Hello", MidiLogger::maxFileBytes);
        logger.setFileLoggingEnabled (true);
        logger.logMessage ("first\r\n");
        // The setting counts when a line is logged, not when it is written: "hidden" stays out
        // although the log is on again by the time the file is written.
        gQOR_FX_MIDI_LOG_ENABLED = 0;
        logger.logMessage ("hidden\r\n");
        gQOR_FX_MIDI_LOG_ENABLED = 1;
        logger.logMessage ("second\r\n");
    } // written at the end
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (
        text.startsWith ("**********************************************************\r\nHello\r\nLog started: "))
        << text;
    EXPECT_TRUE (text.endsWith ("\r\nfirst\r\nsecond\r\n")) << text;

    {
        MidiLogger logger (file, "Again", MidiLogger::maxFileBytes);
        logger.setFileLoggingEnabled (true);
        logger.logMessage ("third\r\n");
    }
    // The whole text of the first session must still stand at the front.
    EXPECT_TRUE (file.loadFileAsString().startsWith (text)) << "a new session appends";
    EXPECT_TRUE (file.loadFileAsString().endsWith ("third\r\n"));
}

TEST_F (MidiLoggerFixture, AFailedAppendIsReportedOnceAndTheLogGoesOn)
{
    MidiLogger logger (file, "", MidiLogger::maxFileBytes);
    logger.setFileLoggingEnabled (true);
    ScriptedDialogsScope scope;
    scope.dialogs.answer (0);
    {
        // Two lines of 1001 bytes cannot both fit below 1024 bytes, so the save fails in both
        // rounds. Only one dialog answer is queued, as the second failure must not open another.
        ScopedFileSizeLimit limited (1024);
        ASSERT_TRUE (limited.isActive());
        for (int i = 0; i < 2; ++i)
        {
            logger.logMessage (juce::String::repeatedString ("z", 1000) + "\n");
            logger.logMessage (juce::String::repeatedString ("z", 1000) + "\n");
            EXPECT_TRUE (logger.saveLog().getErrorMessage().contains ("File too large"));
        }
    }
    ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
    EXPECT_EQ (scope.dialogs.getShown()[0].title, MidiLogger::appendFailedTitle);

    // The size limit ended with the block above, and the same logger must now write again without
    // being set up anew.
    logger.logMessage ("after the disk had room\n");
    EXPECT_TRUE (logger.saveLog().wasOk());
    EXPECT_TRUE (file.loadFileAsString().endsWith ("after the disk had room\n"));
}

TEST_F (MidiLoggerFixture, TheLogKeepsWritingAfterAFailedTrim)
{
    MidiLogger logger (file, "", -1);
    logger.setFileLoggingEnabled (true);
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("old line\n", 20000), false, false, nullptr));

    {
        // No file can be opened meanwhile: the trim cannot even read the file.
        const auto lowestFree = ::dup (0);
        // POSIX dup returns the lowest free descriptor, so every smaller number is in use.
        ASSERT_GE (lowestFree, 0);
        ::close (lowestFree);
        struct rlimit saved
        {
        };
        ASSERT_EQ (::getrlimit (RLIMIT_NOFILE, &saved), 0);
        auto limited = saved;
        // The limit is one above the highest number allowed. If 5 is the lowest free descriptor, a
        // limit of 5 allows only 0 to 4, which are taken, so the next open fails while files
        // already open keep working.
        limited.rlim_cur = (rlim_t) lowestFree;
        ASSERT_EQ (::setrlimit (RLIMIT_NOFILE, &limited), 0);
        // The limit applies to the whole process, so it is lifted right after this one call and
        // before the result is checked.
        const auto trimmed = logger.trimFileSize (MidiLogger::maxFileBytes);
        ::setrlimit (RLIMIT_NOFILE, &saved);
        EXPECT_TRUE (trimmed.failed());
    }

    logger.logMessage ("still logging\n");
    EXPECT_TRUE (logger.saveLog().wasOk());
    EXPECT_TRUE (file.loadFileAsString().endsWith ("still logging\n"));
    EXPECT_LE (file.getSize(), MidiLogger::maxFileBytes) << "the next save trims again";
}

TEST_F (MidiLoggerFixture, AFileThatCannotBeOpenedStillFeedsTheWindow)
{
    const auto blocked = folder.getChildFile ("file-not-folder");
    ASSERT_TRUE (blocked.replaceWithText ("x"));
    // The parent of this path is a regular file, so neither the folder nor the log file can be
    // created.
    MidiLogger logger (blocked.getChildFile ("Qor-Edit.log"), "", MidiLogger::maxFileBytes);
    logger.getLog();
    logger.logMessage ("still here\r\n");
    logger.saveLog();
    EXPECT_EQ (logger.getLog(), "still here\r\n");
}

TEST_F (MidiLoggerFixture, TheDefaultLoggerWritesInTheUserStateFolder)
{
    const auto* previous = std::getenv ("XDG_STATE_HOME");
    // The value is copied because changing the environment may invalidate the pointer from getenv;
    // afterwards the pointer is only compared with null.
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv ("XDG_STATE_HOME", folder.getFullPathName().toRawUTF8(), 1);

    auto logger = MidiLogger::createDefaultAppLogger ("ignored", "Qor-Edit.log", "", MidiLogger::maxFileBytes);
    EXPECT_EQ (logger->getLogFile(), folder.getChildFile ("Qor-Edit.log"));
    EXPECT_TRUE (logger->getLogFile().existsAsFile());
    logger.reset();

    if (previous != nullptr)
        ::setenv ("XDG_STATE_HOME", saved.c_str(), 1);
    else
        ::unsetenv ("XDG_STATE_HOME");
}

TEST_F (MidiLoggerFixture, ANamedPipeInPlaceOfTheFileIsNeverWrittenAndTheEndDoesNotWait)
{
    // mkfifo does not create missing folders, so the parent has to come first.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    // A reader that takes nothing, so that a write would not block but fill the pipe.
    const auto reader = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE (reader, 0);

    ScriptedDialogsScope scope;
    scope.dialogs.answer (0);
    {
        MidiLogger logger (file, "", MidiLogger::maxFileBytes);
        logger.setFileLoggingEnabled (true);
        logger.logMessage (juce::String::repeatedString ("x", 1000) + "\n");
        EXPECT_TRUE (logger.getLog().endsWith ("x\n")) << "the window still gets every line";
        logger.logMessage ("last line\n");
    } // the exit writes what is pending
    char taken[8];
    // With nothing in the pipe, read gives 0 if no writer has it open and -1 if one does. A
    // positive result would mean that bytes were written.
    EXPECT_LE (::read (reader, taken, sizeof (taken)), 0) << "nothing was written into the pipe";
    ::close (reader);
    // Two lines were logged, but the failure is shown once.
    ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
    EXPECT_EQ (scope.dialogs.getShown()[0].title, MidiLogger::appendFailedTitle);
    EXPECT_TRUE (scope.dialogs.getShown()[0].message.contains ("not a regular file"));

    // Without a reader, opening the pipe for writing would wait for one for ever.
    scope.dialogs.answer (0);
    // A new logger reports its own first failure, hence the fresh answer queued above. With the
    // reader closed, saveLog has to return an error instead of waiting.
    MidiLogger logger (file, "", MidiLogger::maxFileBytes);
    logger.setFileLoggingEnabled (true);
    logger.logMessage ("line\n");
    EXPECT_TRUE (logger.saveLog().failed());
}
