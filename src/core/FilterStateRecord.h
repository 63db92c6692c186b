#pragma once

// The central state that survives a restart, stored base64-encoded under the settings key "filterState" as one XML
// element "PLUGINSETTINGS": levels, gains, window size, channel counts, the current preset and the unit's model
// number, SysEx id, firmware version and tempo. Message thread.

#include <juce_audio_processors/juce_audio_processors.h>

struct FilterStateRecord
{
    float inputLevel = 0.5f;            // parameter 1000, 0 .. 1
    float outputLevel = 0.5f;           // parameter 1001, 0 .. 1
    int currentPreset = 0;              // preset index of the current source
    int lastMidiController = 0;         // last controller number learnt from the unit
    int numInputs = 2;                  // audio inputs of the processor
    int numOutputs = 2;                 // audio outputs of the processor
    int uiWidth = 1024;                 // editor width, pixels
    int uiHeight = 642;                 // editor height, pixels
    double inputGainMultiplier = 1.0;   // linear
    double outputGainMultiplier = 1.0;  // linear

    /** The element, written from these fields and the process-wide settings. */
    std::unique_ptr<juce::XmlElement> createXml() const;

    /** Reads an element into these fields and the process-wide settings; false (nothing changed) when the element
        is not "PLUGINSETTINGS". Attribute names are matched without regard to case. */
    bool restoreFromXml (const juce::XmlElement& element);

    /** The element wrapped as the framework's binary XML block. */
    void getStateInformation (juce::MemoryBlock& destination) const;

    /** Restores from a wrapped block; false when the bytes hold no "PLUGINSETTINGS" element. */
    bool setStateInformation (const void* data, int sizeInBytes);

    /** True when the bytes are a whole binary XML block as the framework writes it: its marker, a text length that
        fits the block, that many bytes of valid UTF-8 without a NUL, and the terminating zero byte. The framework's
        reader trusts the length and the encoding; anything else is refused before it sees the bytes. */
    static bool isWellFormedXmlBlock (const void* data, int sizeInBytes) noexcept;

    /** The same as base64 text, the form stored under "filterState". */
    juce::String toBase64() const;
    bool restoreFromBase64 (const juce::String& text);

    /** Applies the unit settings of the last restored record again. The settings file is loaded after the record is
        restored at start-up; this makes the record's model number, SysEx id, firmware version and tempo win. */
    void reapplyRestoredUnitSettings() const;

    /** The unit's settings as a record carries them. */
    struct UnitSettings
    {
        int sysexId, modelNum, firmwareMajor, firmwareMinor, tempoMs;
        float interpCutoff;
    };

    /** The unit settings that setStateInformation would restore from these bytes, without restoring anything; empty
        when it would refuse them. Any thread. */
    static std::optional<UnitSettings> readUnitSettings (const void* data, int sizeInBytes);

    /** The firmware version a record without one restores, the one assumed until the unit answers its own. */
    static constexpr int defaultFirmwareMajor = 7;
    static constexpr int defaultFirmwareMinor = 10;

    static constexpr const char* elementName = "PLUGINSETTINGS";
    static constexpr const char* settingsKey = "filterState";

private:
    static std::unique_ptr<juce::XmlElement> parseBlock (const void* data, int sizeInBytes);
    static UnitSettings unitSettingsOf (const juce::XmlElement& element);
    static void applyUnitSettings (const UnitSettings& settings);

    std::optional<UnitSettings> restoredUnitSettings;
};
