#pragma once

// A unit protocol for the grid tests that records the calls the grid makes ("param 104 255 1", "place 104 0") and
// answers editor mode and the callback-lock owner as told. Every other request does nothing.

#include "midi/iQorFxMidiProtocol.h"

#include <string>
#include <vector>

struct RecordingProtocol final : iQorFxMidiProtocol
{
    void setParameter (int effectId, int parameterId, int value, bool) override
    {
        sent.push_back ("param " + std::to_string (effectId) + " " + std::to_string (parameterId) + " "
                        + std::to_string (value));
    }
    void placeEffect (int effectId, int position) override
    {
        sent.push_back ("place " + std::to_string (effectId) + " " + std::to_string (position));
    }
    bool editorMode() override { return inEditorMode; }
    void* getCallbackLockOwner() override { return locked ? this : nullptr; }

    void setOwner (iQorFxMidiProtocolHost*) override {}
    void shutDown() override {}
    void getVersionInfo (QFXVERSIONINFO&) override {}
    void getTunerInfo (TUNERINFO&) override {}
    void getTempoInfo (TEMPOINFO&) override {}
    void getStatusInfo (STATUSINFO&) override {}
    void getParamInfo (PARAMETERINFO&) override {}
    juce::String getStatusMessage() override { return {}; }
    double* getProgressVariable() override { return nullptr; }
    void stopAllTransfers() override {}
    int getMessageType() override { return 0; }
    int getMessageError() override { return 0; }
    bool gotMIDI() override { return false; }
    bool sentMIDI() override { return false; }
    juce::String getSysexCommandName (int) override { return {}; }
    void getVersion (int, int) override {}
    void getParameter (int, int, int) override {}
    void getModifier (int, int, int, int) override {}
    void setModifier (int, int, int, int, bool) override {}
    void connectEffect (int, int, int) override {}
    void setGrid (const GRID*) override {}
    void getChecksum (int, bool) override {}
    void getName (int, bool) override {}
    void setName (const juce::String&, int, bool) override {}
    void getPatch (int, bool) override {}
    void sendPatch (int, const int*, bool) override {}
    void storeCab (const uint8_t*, int, int) override {}
    void sendControllerMessage (int, int) override {}
    void changeProgram (int) override {}
    void recallPreset (int, bool) override {}
    void getBank (int) override {}
    void storePreset (int, const uint8_t*, int, bool) override {}
    void storePresetToBuffer (const uint8_t*, int) override {}
    bool getCallbackLock (void*) override { return false; }
    int getDumpType() override { return 0; }
    int getDumpError() override { return 0; }
    bool isPlacingEffect() override { return false; }
    bool isDownloadingDump() override { return false; }
    MidiDeviceManager* getDeviceManager() override { return nullptr; }
    void sendSysExMessage (const juce::MidiMessage&) override {}
    juce::String getInputDeviceName() override { return {}; }
    juce::String getOutputDeviceName() override { return {}; }
    bool isUploading() override { return false; }
    void sendMultiPartSysEx (const uint8_t*, int, int) override {}
    bool isUpdatingGrid() override { return false; }
    void setConnected (bool) override {}
    bool isDownloading() override { return false; }
    int getProtocol() override { return 0; }
    void setParamSet (int, bool, bool) override {}
    void resetParameter() override {}

    std::vector<std::string> sent;
    bool inEditorMode = true;
    bool locked = false;
};
