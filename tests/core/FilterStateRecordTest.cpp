/*
 * Checks how a FilterStateRecord is written as a binary XML block and read back, and which of its
 * attributes also reach process-wide settings such as the model number, the sysex id and the
 * tempo. Input goes in as Base64 text through restoreFromBase64 or as raw bytes through
 * setStateInformation, and the outcome is read from the record's fields and from those globals.
 * The globals outlive a test, so the fixture gives several of them known values before each one.
 * Refused input has to do more than return false: the record and the model number must stay as
 * they were.
 */
#include "core/FilterStateRecord.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "unitmodel1/core/BlockFramework.h"

#include <gtest/gtest.h>

namespace
{
struct FilterStateFixture : testing::Test
{
    // Model 3 and a matches flag of 0 are the baseline the tests measure against. Their XML mostly
    // carries modelNum 1, so a 1 in the global shows that a record was applied and a 3 shows that
    // nothing was.
    void SetUp() override
    {
        gQOR_FX_MODEL_NUM = 3;
        gQOR_FX_SYSEX_ID = gQOR_FX_DEFAULT_SYSEX_ID;
        gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES = 0;
        gQOR_FX_DEFAULT_TEMPO_IN_MILLISECONDS = 500;
        gInterpCutoff = 2.0f / 3.0f;
        // Noted before the test body runs, so that TearDown deletes the first-generation effects
        // only when this test put that model in use.
        firstGenerationInUse = PROTOCOL1::isModelInUse();
    }

    void TearDown() override
    {
        // A restored first-generation record puts that model in use, with its 12 MB of sample buffers; with no filter
        // to delete its blocks, they would stay for every later test.
        if (! firstGenerationInUse && PROTOCOL1::isModelInUse())
            PROTOCOL1::deleteEffects();
    }

    bool firstGenerationInUse = false;

    // Builds input for restoreFromBase64 from XML text. parseXML returns null for text it cannot
    // parse and the result is dereferenced here, so the argument must be well-formed XML; damaged
    // blocks have to be laid out by hand instead.
    static juce::String wrap (const juce::String& xmlText)
    {
        const auto xml = juce::parseXML (xmlText);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block.toBase64Encoding();
    }
};

/** A binary XML block laid out by hand: the marker, the declared text length, the text, then what follows it. */
juce::MemoryBlock xmlBlock (const std::string& text, juce::uint32 declaredLength, const std::string& after,
                            juce::uint32 marker = 0x21324356)
{
    // writeInt stores the low byte first, so the default marker 0x21324356 comes out as 56 43 32
    // 21, the characters "VC2!". The declared length is written as given and not compared with the
    // text, which lets a case state a wrong one.
    juce::MemoryOutputStream out;
    out.writeInt ((int) marker);
    out.writeInt ((int) declaredLength);
    out.write (text.data(), text.size());
    out.write (after.data(), after.size());
    return out.getMemoryBlock();
}

/** A whole block: the text's own length and the terminating zero byte. */
juce::MemoryBlock xmlBlock (const std::string& text)
{
    return xmlBlock (text, (juce::uint32) text.size(), std::string (1, '\0'));
}
} // namespace

TEST_F (FilterStateFixture, FreshRecordRoundTripsThroughBase64)
{
    FilterStateRecord written;
    const auto text = written.toBase64();

    // The cutoff is changed after the text was made, and the levels and the gain are moved off
    // their defaults below. The expected values can then only come from the restored text.
    gInterpCutoff = 0.1f;
    FilterStateRecord restored;
    restored.inputLevel = restored.outputLevel = 0.0f;
    restored.inputGainMultiplier = 7.0;
    ASSERT_TRUE (restored.restoreFromBase64 (text));
    EXPECT_FLOAT_EQ (restored.inputLevel, 0.5f);
    EXPECT_FLOAT_EQ (restored.outputLevel, 0.5f);
    EXPECT_DOUBLE_EQ (restored.inputGainMultiplier, 1.0);
    EXPECT_DOUBLE_EQ (restored.outputGainMultiplier, 1.0);
    EXPECT_FLOAT_EQ (gInterpCutoff, 0.6666667f);

    const auto xml = written.createXml();
    EXPECT_EQ (xml->getStringAttribute ("pluginVersion"), "1.1.317");
    // hasAttribute compares names exactly, so this pins the spelling with a capital L at the end
    // that the record writes.
    EXPECT_TRUE (xml->hasAttribute ("inputLeveL"));
    EXPECT_TRUE (xml->hasAttribute ("outputLeveL"));
}

TEST_F (FilterStateFixture, AttributesAreFoundWithoutRegardToCase)
{
    // The same attributes in different capitals. Each row carries its own values, so a level left
    // at the default 0.5 would not pass.
    const std::tuple<const char*, float, double> cases[] = {
        { "<PLUGINSETTINGS inputLeveL=\"0.25\" OutputGainMultiplier=\"1.5\"/>", 0.25f, 1.5 },
        { "<PLUGINSETTINGS inputLevel=\"0.75\" outputgainmultiplier=\"2.5\"/>", 0.75f, 2.5 },
    };
    for (const auto& [xml, level, gain] : cases)
    {
        FilterStateRecord record;
        ASSERT_TRUE (record.restoreFromBase64 (wrap (xml))) << xml;
        EXPECT_FLOAT_EQ (record.inputLevel, level) << xml;
        EXPECT_DOUBLE_EQ (record.outputGainMultiplier, gain) << xml;
    }
}

TEST_F (FilterStateFixture, ModelNumberThreeMarksTheConfigurationAsMatching)
{
    FilterStateRecord record;
    // Model 1 goes first, while the flag still holds the 0 from SetUp. After the second restore a
    // 1 in the flag can only be due to model 3.
    ASSERT_TRUE (record.restoreFromBase64 (wrap ("<PLUGINSETTINGS modelNum=\"1\"/>")));
    EXPECT_EQ (gQOR_FX_MODEL_NUM, 1);
    EXPECT_EQ (gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES, 0);

    ASSERT_TRUE (record.restoreFromBase64 (wrap ("<PLUGINSETTINGS modelNum=\"3\"/>")));
    EXPECT_EQ (gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES, 1);
}

TEST_F (FilterStateFixture, TempoIsWrittenAndAMissingTempoRestoresTheDefault)
{
    gQOR_FX_DEFAULT_TEMPO_IN_MILLISECONDS = 375;
    FilterStateRecord written;
    const auto text = written.toBase64();
    EXPECT_EQ (written.createXml()->getIntAttribute ("globalTempo"), 375);

    // 1 is neither the written tempo nor the default, so the 375 below must come from the text.
    gQOR_FX_DEFAULT_TEMPO_IN_MILLISECONDS = 1;
    FilterStateRecord restored;
    ASSERT_TRUE (restored.restoreFromBase64 (text));
    EXPECT_EQ (gQOR_FX_DEFAULT_TEMPO_IN_MILLISECONDS, 375);

    // The global holds 375 at this point. Reading 500 afterwards shows that an absent globalTempo
    // sets the default and does not keep the previous tempo.
    ASSERT_TRUE (restored.restoreFromBase64 (wrap ("<PLUGINSETTINGS/>")));
    EXPECT_EQ (gQOR_FX_DEFAULT_TEMPO_IN_MILLISECONDS, 500);
}

TEST_F (FilterStateFixture, MidiChannelIsNotApplied)
{
    gQOR_FX_MIDI_CHANNEL = 2;
    FilterStateRecord record;
    ASSERT_TRUE (record.restoreFromBase64 (wrap ("<PLUGINSETTINGS midiChannel=\"5\"/>")));
    EXPECT_EQ (gQOR_FX_MIDI_CHANNEL, 2);
}

TEST_F (FilterStateFixture, RestoredUnitSettingsWinOverSettingsLoadedLater)
{
    FilterStateRecord record;
    ASSERT_TRUE (record.restoreFromBase64 (
        wrap ("<PLUGINSETTINGS modelNum=\"1\" sysexID=\"1234\" firmwareMajor=\"2\" globalTempo=\"300\"/>")));

    gQOR_FX_MODEL_NUM = 3; // what loading the settings file would do afterwards
    gQOR_FX_SYSEX_ID = gQOR_FX_DEFAULT_SYSEX_ID;
    // Only the model number and the sysex id were overwritten since the restore, so these two show
    // that the record kept its values and applied them again. The firmware version and the tempo
    // must simply still hold what was restored.
    record.reapplyRestoredUnitSettings();

    EXPECT_EQ (gQOR_FX_MODEL_NUM, 1);
    EXPECT_EQ (gQOR_FX_SYSEX_ID, 1234);
    EXPECT_EQ (gQOR_FX_FIRMWARE_VERSION_MAJOR, 2);
    EXPECT_EQ (gQOR_FX_DEFAULT_TEMPO_IN_MILLISECONDS, 300);
}

TEST_F (FilterStateFixture, ForeignOrBrokenDataChangesNothing)
{
    // The third input is a valid block with a foreign root element, whose modelNum must not be
    // taken. The last one declares a text length of 0x7fffffff in a block of 14 bytes, the closing
    // zero of the literal included.
    const juce::String inputs[] = {
        {},
        "not base64 at all!",
        wrap ("<OTHERSETTINGS modelNum=\"1\"/>"),
        juce::MemoryBlock ("VC2!\xff\xff\xff\x7f<PLUG", 14).toBase64Encoding(),
    };
    for (const auto& text : inputs)
    {
        FilterStateRecord record;
        record.inputLevel = 0.125f;
        EXPECT_FALSE (record.restoreFromBase64 (text)) << text;
        EXPECT_FLOAT_EQ (record.inputLevel, 0.125f);
        EXPECT_EQ (gQOR_FX_MODEL_NUM, 3);
        record.reapplyRestoredUnitSettings(); // nothing was restored, nothing to apply
        EXPECT_EQ (gQOR_FX_MODEL_NUM, 3);
    }
}

TEST_F (FilterStateFixture, HandBuiltBlocksOfValidTextRestore)
{
    // The declared length counts bytes, not characters: the note in the second row is three
    // characters in 2 + 3 + 4 = 9 bytes. A check that counted characters would look for the
    // terminator too early.
    const std::tuple<const char*, std::string, int> cases[] = {
        { "plain", "<PLUGINSETTINGS uiWidth=\"640\"/>", 640 },
        { "two, three and four byte characters",
          "<PLUGINSETTINGS note=\"\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e\" uiWidth=\"641\"/>", 641 },
    };
    for (const auto& [name, text, width] : cases)
    {
        const auto block = xmlBlock (text);
        ASSERT_TRUE (FilterStateRecord::isWellFormedXmlBlock (block.getData(), (int) block.getSize())) << name;
        FilterStateRecord record;
        ASSERT_TRUE (record.setStateInformation (block.getData(), (int) block.getSize())) << name;
        EXPECT_EQ (record.uiWidth, width) << name;
    }

    // Bytes after the terminator are never read and do no harm.
    const std::string text = "<PLUGINSETTINGS uiWidth=\"642\"/>";
    // The explicit count of 4 is needed, because a string made from the bare literal would end at
    // its leading zero.
    const auto trailing = xmlBlock (text, (juce::uint32) text.size(), std::string ("\0xyz", 4));
    FilterStateRecord record;
    ASSERT_TRUE (record.setStateInformation (trailing.getData(), (int) trailing.getSize()));
    EXPECT_EQ (record.uiWidth, 642);
}

TEST_F (FilterStateFixture, ABlockEndingInsideACharacterIsRefusedBeforeTheFrameworkReadsIt)
{
    // 32 bytes: the declared text fills the block and ends with the first byte of a four-byte character, so a
    // reader that trusts the length and the encoding reads three bytes past the block.
    const std::string text = "<PLUGINSETTINGS a=\"1\"/>\xf0";
    const auto block = xmlBlock (text, (juce::uint32) text.size(), {});
    // 8 bytes of header and 24 of text, with no terminator. The size is asserted because the case
    // depends on the text ending exactly where the block does.
    ASSERT_EQ (block.getSize(), 32u);

    FilterStateRecord record;
    record.uiWidth = 5;
    EXPECT_FALSE (FilterStateRecord::isWellFormedXmlBlock (block.getData(), 32));
    EXPECT_FALSE (record.setStateInformation (block.getData(), 32));
    EXPECT_EQ (record.uiWidth, 5);
}

TEST_F (FilterStateFixture, DamagedBlocksAreRefusedAndChangeNothing)
{
    // The text itself would restore, with values that differ from the 5 and the 3 checked below.
    // Any part of a refused block that was applied would therefore show.
    const std::string good = "<PLUGINSETTINGS uiWidth=\"640\" modelNum=\"1\"/>";
    const auto goodLength = (juce::uint32) good.size();
    const std::string zero (1, '\0');
    const auto withCharacter = [] (const std::string& bytes)
    { return "<PLUGINSETTINGS uiWidth=\"640\" n=\"" + bytes + "\"/>"; };

    // With the length one short, the byte where the zero should stand is the closing '>'.
    // 0xffffffff is -1 as a signed number. Among the encodings, c0 af spells '/' (2f) in two
    // bytes, ed a0 80 is U+D800 and f4 90 80 80 is U+110000, one past the last code point.
    const std::tuple<const char*, juce::MemoryBlock> cases[] = {
        { "another marker", xmlBlock (good, goodLength, zero, 0x21324357) },
        { "length zero", xmlBlock (good, 0, zero) },
        { "length beyond the block", xmlBlock (good, goodLength + 100, zero) },
        { "negative length", xmlBlock (good, 0xffffffff, zero) },
        { "no terminator", xmlBlock (good, goodLength, {}) },
        { "no zero after the text", xmlBlock (good, goodLength, "x") },
        { "length one short of the text", xmlBlock (good, goodLength - 1, zero) },
        { "zero byte inside the text", xmlBlock (withCharacter (std::string ("a\0b", 3))) },
        { "stray continuation byte", xmlBlock (withCharacter ("\x80")) },
        { "lead byte without its continuation", xmlBlock (withCharacter ("\xe2\x82")) },
        { "overlong slash", xmlBlock (withCharacter ("\xc0\xaf")) },
        { "surrogate", xmlBlock (withCharacter ("\xed\xa0\x80")) },
        { "beyond U+10FFFF", xmlBlock (withCharacter ("\xf4\x90\x80\x80")) },
        { "five-byte form", xmlBlock (withCharacter ("\xf8\x88\x80\x80\x80")) },
        { "header only", xmlBlock ({}, 0, {}) },
    };
    for (const auto& [name, block] : cases)
    {
        FilterStateRecord record;
        record.uiWidth = 5;
        EXPECT_FALSE (record.setStateInformation (block.getData(), (int) block.getSize())) << name;
        // The same bytes go through both entrances, so neither may skip the check.
        EXPECT_FALSE (record.restoreFromBase64 (block.toBase64Encoding())) << name;
        EXPECT_EQ (record.uiWidth, 5) << name;
        EXPECT_EQ (gQOR_FX_MODEL_NUM, 3) << name;
    }

    FilterStateRecord record;
    EXPECT_FALSE (record.setStateInformation (nullptr, 40));
    const auto block = xmlBlock (good);
    // A size of 8 covers the header alone. The declared text exists in memory but lies outside the
    // size given, so it must not be read.
    EXPECT_FALSE (record.setStateInformation (block.getData(), 8));
}

TEST_F (FilterStateFixture, HandBuiltBlocksAreCheckedBeforeTheirTextIsParsed)
{
    // The framework's layout: "VC2!", the text's length (32-bit little-endian), the UTF-8 text, a zero byte.
    const auto block = [] (const std::string& text, juce::uint32 length)
    {
        // The count of 4 leaves out the literal's own zero byte, which would otherwise shift the
        // length field by one.
        juce::MemoryBlock bytes ("VC2!", 4);
        const juce::uint32 littleEndian = juce::ByteOrder::swapIfBigEndian (length);
        bytes.append (&littleEndian, 4);
        bytes.append (text.data(), text.size());
        return bytes;
    };
    const std::string plain = "<PLUGINSETTINGS modelNum=\"1\"/>";
    const std::string withZero = plain + std::string (1, '\0');

    // The block with the processing instruction has the exact length, 16 + 5 + 1 + 17 = 39, and
    // its terminator, so it is refused for its content and not for its layout.
    const std::tuple<const char*, juce::MemoryBlock, bool> cases[] = {
        { "as the framework writes it", block (withZero, (juce::uint32) plain.size()), true },
        { "length beyond the block", block (plain, 0x7fffffff), false },
        { "cut inside a character", block ("<PLUGINSETTINGS a=\"\xf0\x9f", 0x7fffffff), false },
        { "not UTF-8", block ("<PLUGINSETTINGS a=\"\xff\xfe\"/>", 26), false },
        { "processing instruction", block (std::string ("<PLUGINSETTINGS><?x?>b</PLUGINSETTINGS>") + '\0', 39), false },
        { "zero length", block (withZero, 0), false },
        { "header only", block ({}, 0), false },
    };
    for (const auto& [name, bytes, restores] : cases)
    {
        // The first row restores model 1, so the baseline has to be set again before each block.
        gQOR_FX_MODEL_NUM = 3;
        FilterStateRecord record;
        EXPECT_EQ (record.setStateInformation (bytes.getData(), (int) bytes.getSize()), restores) << name;
        // After a refusal the record holds no unit settings, so this call must leave the model
        // number at 3.
        record.reapplyRestoredUnitSettings();
        EXPECT_EQ (gQOR_FX_MODEL_NUM, restores ? 1 : 3) << name;
    }
}
