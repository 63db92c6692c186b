#include "FilterStateRecord.h"

#include "EngineConstants.h"
#include "SettingsKeys.h"
#include "framework/Base64Block.h"
#include "framework/GuardedXml.h"
#include "framework/XmlAttributeReader.h"

#include <cstring>

namespace Attr = XmlAttributeReader;

std::unique_ptr<juce::XmlElement> FilterStateRecord::createXml() const
{
    auto xml = std::make_unique<juce::XmlElement> (elementName);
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

    inputLevel = static_cast<float> (Attr::getDouble (xml, "inputLevel", inputLevel));
    outputLevel = static_cast<float> (Attr::getDouble (xml, "outputLevel", outputLevel));
    uiWidth = Attr::getInt (xml, "uiWidth", uiWidth);
    uiHeight = Attr::getInt (xml, "uiHeight", uiHeight);
    gQOR_FX_SYSEX_ID = Attr::getInt (xml, "sysexID", gQOR_FX_DEFAULT_SYSEX_ID);
    gQOR_FX_MODEL_NUM = Attr::getInt (xml, "modelNum", 3);
    gQOR_FX_FIRMWARE_VERSION_MAJOR = Attr::getInt (xml, "firmwareMajor", 7);
    gQOR_FX_FIRMWARE_VERSION_MINOR = Attr::getInt (xml, "firmwareMinor", 10);
    lastMidiController = Attr::getInt (xml, "lastController", lastMidiController);
    numInputs = Attr::getInt (xml, "Inputs", numInputs);
    numOutputs = Attr::getInt (xml, "Outputs", numOutputs);
    inputGainMultiplier = Attr::getDouble (xml, "InputGainMultiplier", inputGainMultiplier);
    outputGainMultiplier = Attr::getDouble (xml, "OutputGainMultiplier", outputGainMultiplier);
    gInterpCutoff = static_cast<float> (Attr::getDouble (xml, "InterpCutoff", gInterpCutoff));
    gQOR_FX_DEFAULT_TEMPO_IN_MILLISECONDS = Attr::getInt (xml, "globalTempo", 500);

    if (gQOR_FX_MODEL_NUM == 3)
        gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES = 1;

    currentPreset = Attr::getInt (xml, "currentPreset", currentPreset);

    restoredUnitSettings = UnitSettings { gQOR_FX_SYSEX_ID,
                                          gQOR_FX_MODEL_NUM,
                                          gQOR_FX_FIRMWARE_VERSION_MAJOR,
                                          gQOR_FX_FIRMWARE_VERSION_MINOR,
                                          gQOR_FX_DEFAULT_TEMPO_IN_MILLISECONDS,
                                          gInterpCutoff };
    return true;
}

void FilterStateRecord::reapplyRestoredUnitSettings() const
{
    if (! restoredUnitSettings.has_value())
        return;

    gQOR_FX_SYSEX_ID = restoredUnitSettings->sysexId;
    gQOR_FX_MODEL_NUM = restoredUnitSettings->modelNum;
    gQOR_FX_FIRMWARE_VERSION_MAJOR = restoredUnitSettings->firmwareMajor;
    gQOR_FX_FIRMWARE_VERSION_MINOR = restoredUnitSettings->firmwareMinor;
    gQOR_FX_DEFAULT_TEMPO_IN_MILLISECONDS = restoredUnitSettings->tempoMs;
    gInterpCutoff = restoredUnitSettings->interpCutoff;
}

void FilterStateRecord::getStateInformation (juce::MemoryBlock& destination) const
{
    destination.reset();
    juce::AudioProcessor::copyXmlToBinary (*createXml(), destination);
}

bool FilterStateRecord::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return false;

    // The framework's block: a magic number, the text's length (both 32-bit little-endian), the UTF-8 text. The
    // bytes come from the settings file, so the text is checked as UTF-8 within the block before it becomes a
    // string, and parsed through the guarded entry.
    constexpr juce::uint32 magicXmlNumber = 0x21324356;
    constexpr int headerBytes = 8;
    const auto* bytes = static_cast<const char*> (data);
    if (sizeInBytes <= headerBytes || juce::ByteOrder::littleEndianInt (bytes) != magicXmlNumber)
        return false;

    const auto storedLength = juce::ByteOrder::littleEndianInt (bytes + 4);
    const auto* text = bytes + headerBytes;
    const auto available = juce::jmin<size_t> (storedLength, static_cast<size_t> (sizeInBytes - headerBytes));
    const auto textBytes = static_cast<int> (strnlen (text, available)); // the text ends at its terminating zero
    if (textBytes <= 0 || ! juce::CharPointer_UTF8::isValidString (text, textBytes))
        return false;

    std::unique_ptr<juce::XmlElement> xml;
    const juce::String xmlText (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + textBytes));
    return GuardedXml::parse (xmlText, xml).wasOk() && restoreFromXml (*xml);
}

juce::String FilterStateRecord::toBase64() const
{
    juce::MemoryBlock block;
    getStateInformation (block);
    return block.toBase64Encoding();
}

bool FilterStateRecord::restoreFromBase64 (const juce::String& text)
{
    juce::MemoryBlock block;
    if (! Base64Block::decode (text, block) || block.getSize() == 0)
        return false;

    return setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}
