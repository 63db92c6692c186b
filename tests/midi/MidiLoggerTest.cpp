#include "midi/MidiLogger.h"
#include "core/SettingsKeys.h"

#include <gtest/gtest.h>

namespace
{
struct MidiLoggerFixture : testing::Test
{
    juce::TemporaryFile folderHolder;
    juce::File folder;
    juce::File file;
    int savedLogSetting = gQOR_FX_MIDI_LOG_ENABLED;

    void SetUp() override
    {
        folder = folderHolder.getFile();
        ASSERT_TRUE (folder.createDirectory());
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

    logger.logMessage ("  Port <-- SYSEX : PARAM_SET : x\r\n");
    const auto text = logger.getLog();
    EXPECT_TRUE (
        text.startsWith ("**********************************************************\r\nHello\r\nLog started: "))
        << text;
    EXPECT_TRUE (text.endsWith ("\r\nPort <-- SYSEX : PARAM_SET : x\r\n"));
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
    logger.getLog();

    juce::String all;
    for (int i = 0; i < 600; ++i)
    {
        const auto piece =
            juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) ('a' + i % 26)), 1000);
        logger.logMessage (piece);
        all += piece;
    }
    EXPECT_EQ (logger.getLog(), all.getLastCharacters (MidiLogger::maxWindowChars));

    logger.logMessage (juce::String::repeatedString ("x", 5000));
    EXPECT_EQ (logger.getLog().length(), MidiLogger::maxPieceChars);
}

TEST_F (MidiLoggerFixture, TrimmingKeepsTheTailFromItsFirstLineBreak)
{
    ASSERT_TRUE (file.create().wasOk());
    juce::MemoryOutputStream stream;
    for (int i = 0; stream.getDataSize() < 200000; ++i)
        stream << "line " << i << "\n";
    const auto content = stream.toString();
    ASSERT_TRUE (file.replaceWithText (content, false, false, nullptr));

    {
        MidiLogger logger (file, "", MidiLogger::maxFileBytes);
    }

    const auto tail = content.getLastCharacters (MidiLogger::maxFileBytes);
    const auto expected = tail.substring (tail.indexOfChar ('\n'));
    EXPECT_EQ (file.loadFileAsString(), expected);
}

TEST_F (MidiLoggerFixture, FileLoggingWritesOnSaveAndTrimsTheFile)
{
    MidiLogger logger (file, "", -1);
    logger.setFileLoggingEnabled (true);
    for (int i = 0; i < 200; ++i)
        logger.logMessage (juce::String::repeatedString ("y", 1000) + "\n");
    logger.saveLog();

    EXPECT_LE (file.getSize(), MidiLogger::maxFileBytes);
    EXPECT_GT (file.getSize(), 100000);
    EXPECT_TRUE (file.loadFileAsString().startsWith ("\n"));

    EXPECT_TRUE (logger.trimFileSize (0).wasOk());
    EXPECT_FALSE (file.existsAsFile());
}

TEST_F (MidiLoggerFixture, AFileThatCannotBeOpenedStillFeedsTheWindow)
{
    const auto blocked = folder.getChildFile ("file-not-folder");
    ASSERT_TRUE (blocked.replaceWithText ("x"));
    MidiLogger logger (blocked.getChildFile ("Qor-Edit.log"), "", MidiLogger::maxFileBytes);
    logger.getLog();
    logger.logMessage ("still here\r\n");
    logger.saveLog();
    EXPECT_EQ (logger.getLog(), "still here\r\n");
}

TEST_F (MidiLoggerFixture, TheDefaultLoggerWritesInTheUserStateFolder)
{
    const auto* previous = std::getenv ("XDG_STATE_HOME");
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
