/*
 * Carries the record and the process-wide unit settings through three forms: XML element, binary
 * block and base64 text. Saving nests the steps, toBase64 calling getStateInformation and that
 * createXml; restoring runs them backwards, and a refusal at any step comes before the first field
 * or global is written. The unit's settings live in globals rather than in fields, so they are
 * gathered into one UnitSettings value, applied together and kept for reapplyRestoredUnitSettings.
 */
#include "FilterStateRecord.h"

#include "EngineConstants.h"
#include "SettingsKeys.h"
#include "UnitModelLock.h"
#include "framework/Base64Block.h"
#include "framework/GuardedXml.h"
#include "framework/XmlAttributeReader.h"

#include <tuple>

namespace Attr = XmlAttributeReader;

namespace
{
constexpr juce::uint32 xmlBlockMarker = 0x21324356; // the framework's binary XML marker, little-endian
constexpr int xmlBlockHeaderBytes = 8;              // the marker, then the text length in bytes, little-endian

/** Strict UTF-8: no stray continuation bytes, no sequence cut short, no overlong form, no surrogate, nothing above
    U+10FFFF and no NUL. */
bool isValidUtf8Text (const juce::uint8* text, size_t numBytes) noexcept
{
    size_t i = 0;
    while (i < numBytes)
    {
        const auto lead = text[i];
        if (lead == 0)
            return false;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The number of continuation bytes, and the smallest code point that needs that many.
        size_t extra = 0;
        // The smallest code point exposes overlong forms: the bytes C0 AF decode to 0x2F, which
        // one byte could hold, so the test against 0x80 refuses them.
        juce::uint32 smallest = 0;
        if ((lead & 0xe0) == 0xc0)
            std::tie (extra, smallest) = std::pair<size_t, juce::uint32> (1, 0x80);
        else if ((lead & 0xf0) == 0xe0)
            std::tie (extra, smallest) = std::pair<size_t, juce::uint32> (2, 0x800);
        else if ((lead & 0xf8) == 0xf0)
            std::tie (extra, smallest) = std::pair<size_t, juce::uint32> (3, 0x10000);
        else
            return false;

        // The loop keeps i below numBytes, so the subtraction cannot wrap. A three-byte sequence
        // has extra = 2 and needs at least 3 bytes left, the lead included.
        if (numBytes - i <= extra)
            return false; // the sequence would run past the text

        // The mask keeps the lead's payload bits: 0x1f, 0x0f or 0x07 for one, two or three
        // continuation bytes. E2 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC.
        auto codePoint = (juce::uint32) (lead & (0x7fu >> (extra + 1)));
        for (size_t k = 1; k <= extra; ++k)
        {
            const auto next = text[i + k];
            if ((next & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3fu);
        }

        if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> FilterStateRecord::createXml() const
{
    auto xml = std::make_unique<juce::XmlElement> (elementName);
    // Goes out with the record only; restoreFromXml does not read it back.
    xml->setAttribute ("pluginVersion", getEditorVersionString());
    xml->setAttribute ("inputLeveL", inputLevel);
    xml->setAttribute ("outputLeveL", outputLevel);
    xml->setAttribute ("currentPreset", currentPreset);
    xml->setAttribute ("sysexID", gQOR_FX_SYSEX_ID);
    xml->setAttribute ("modelNum", gQOR_FX_MODEL_NUM);
    xml->setAttribute ("firmwareMajor", gQOR_FX_FIRMWARE_VERSION_MAJOR);
    xml->setAttribute ("firmwareMinor", gQOR_FX_FIRMWARE_VERSION_MINOR);
    xml->setAttribute ("midiChannel", gQOR_FX_MIDI_CHANNEL);
    xml->setAttribute ("lastController", lastMidiController);
    xml->setAttribute ("Inputs", numInputs);
    xml->setAttribute ("Outputs", numOutputs);
    xml->setAttribute ("uiWidth", uiWidth);
    xml->setAttribute ("uiHeight", uiHeight);
    xml->setAttribute ("InputGainMultiplier", inputGainMultiplier);
    xml->setAttribute ("OutputGainMultiplier", outputGainMultiplier);
    xml->setAttribute ("InterpCutoff", gInterpCutoff);
    // Written so that the tempo survives a restart; older records lack it and restore the default.
    xml->setAttribute ("globalTempo", gQOR_FX_DEFAULT_TEMPO_IN_MILLISECONDS);
    return xml;
}

bool FilterStateRecord::restoreFromXml (const juce::XmlElement& xml)
{
    if (! xml.hasTagName (elementName))
        return false;

    // A missing attribute leaves the field as it is, here and for the other fields below. The
    // unit's settings differ: unitSettingsOf mostly falls back to defaults, not to what is in
    // force.
    inputLevel = static_cast<float> (Attr::getDouble (xml, "inputLevel", inputLevel));
    outputLevel = static_cast<float> (Attr::getDouble (xml, "outputLevel", outputLevel));
    uiWidth = Attr::getInt (xml, "uiWidth", uiWidth);
    uiHeight = Attr::getInt (xml, "uiHeight", uiHeight);
    const auto unit = unitSettingsOf (xml);
    applyUnitSettings (unit);
    lastMidiController = Attr::getInt (xml, "lastController", lastMidiController);
    numInputs = Attr::getInt (xml, "Inputs", numInputs);
    numOutputs = Attr::getInt (xml, "Outputs", numOutputs);
    inputGainMultiplier = Attr::getDouble (xml, "InputGainMultiplier", inputGainMultiplier);
    outputGainMultiplier = Attr::getDouble (xml, "OutputGainMultiplier", outputGainMultiplier);

    // Must follow applyUnitSettings: the test reads the global model number as useModel left it,
    // not the number in the record.
    if (gQOR_FX_MODEL_NUM == 3)
        gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES = 1;

    currentPreset = Attr::getInt (xml, "currentPreset", currentPreset);
    // Reached only by an accepted element, so a refused one leaves the copy of the last good
    // record in place.
    restoredUnitSettings = unit;
    return true;
}

FilterStateRecord::UnitSettings FilterStateRecord::unitSettingsOf (const juce::XmlElement& xml)
{
    // An element with none of these attributes yields model 3, firmware 7.10 and a tempo of 500
    // ms. The cut-off alone falls back to the value currently in force.
    return { Attr::getInt (xml, "sysexID", gQOR_FX_DEFAULT_SYSEX_ID),
             Attr::getInt (xml, "modelNum", 3),
             Attr::getInt (xml, "firmwareMajor", defaultFirmwareMajor),
             Attr::getInt (xml, "firmwareMinor", defaultFirmwareMinor),
             Attr::getInt (xml, "globalTempo", 500),
             static_cast<float> (Attr::getDouble (xml, "InterpCutoff", gInterpCutoff)) };
}

void FilterStateRecord::applyUnitSettings (const UnitSettings& unit)
{
    gQOR_FX_SYSEX_ID = unit.sysexId;
    UnitModelLock::useModel (unit.modelNum);
    gQOR_FX_FIRMWARE_VERSION_MAJOR = unit.firmwareMajor;
    gQOR_FX_FIRMWARE_VERSION_MINOR = unit.firmwareMinor;
    gQOR_FX_DEFAULT_TEMPO_IN_MILLISECONDS = unit.tempoMs;
    gInterpCutoff = unit.interpCutoff;
}

void FilterStateRecord::reapplyRestoredUnitSettings() const
{
    // Empty until a record has been restored; the settings in force then stay untouched.
    if (restoredUnitSettings.has_value())
        applyUnitSettings (*restoredUnitSettings);
}

void FilterStateRecord::getStateInformation (juce::MemoryBlock& destination) const
{
    destination.reset();
    juce::AudioProcessor::copyXmlToBinary (*createXml(), destination);
}

bool FilterStateRecord::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = parseBlock (data, sizeInBytes);
    return xml != nullptr && restoreFromXml (*xml);
}

std::optional<FilterStateRecord::UnitSettings> FilterStateRecord::readUnitSettings (const void* data, int sizeInBytes)
{
    const auto xml = parseBlock (data, sizeInBytes);
    // The element name is tested here as well, because unitSettingsOf would make a full set of
    // defaults out of any element, and the caller could not tell that from a real record.
    if (xml == nullptr || ! xml->hasTagName (elementName))
        return std::nullopt;
    return unitSettingsOf (*xml);
}

std::unique_ptr<juce::XmlElement> FilterStateRecord::parseBlock (const void* data, int sizeInBytes)
{
    if (! isWellFormedXmlBlock (data, sizeInBytes))
        return nullptr;

    // The bytes come from the settings file: the block was checked whole above, and its text is parsed through the
    // guarded entry rather than by the framework's reader.
    const auto* text = static_cast<const char*> (data) + xmlBlockHeaderBytes;
    // The length counts the text alone, without the 8 header bytes and the closing zero. It is
    // usable as a bound only because isWellFormedXmlBlock has already held it against the block's
    // size.
    const auto textBytes = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (data) + 4);
    std::unique_ptr<juce::XmlElement> xml;
    const juce::String xmlText (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + textBytes));
    if (GuardedXml::parse (xmlText, xml).failed())
        return nullptr;
    return xml;
}

bool FilterStateRecord::isWellFormedXmlBlock (const void* data, int sizeInBytes) noexcept
{
    // A block of 8 bytes or fewer has no room for text. Refusing it here, negative sizes included,
    // also keeps the subtraction below from wrapping.
    if (data == nullptr || sizeInBytes <= xmlBlockHeaderBytes)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != xmlBlockMarker)
        return false;

    // The text and its terminating zero byte must both lie inside the block.
    const auto textBytes = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    // In a block of 20 bytes 12 are available, so the text may take at most 11: the terminator is
    // then bytes[19], the last one. A length of 12 is refused before that index is read.
    const auto available = (size_t) sizeInBytes - (size_t) xmlBlockHeaderBytes;
    if (textBytes == 0 || textBytes >= available || bytes[xmlBlockHeaderBytes + textBytes] != 0)
        return false;

    return isValidUtf8Text (bytes + xmlBlockHeaderBytes, textBytes);
}

juce::String FilterStateRecord::toBase64() const
{
    juce::MemoryBlock block;
    getStateInformation (block);
    // This is the framework's own encoding, with the byte count and a dot before the characters,
    // not standard base64. The decoder in restoreFromBase64 has to accept the same form.
    return block.toBase64Encoding();
}

bool FilterStateRecord::restoreFromBase64 (const juce::String& text)
{
    juce::MemoryBlock block;
    // Text that fails to decode, or decodes to no bytes, ends here with the record unchanged.
    if (! Base64Block::decode (text, block) || block.getSize() == 0)
        return false;

    return setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}
