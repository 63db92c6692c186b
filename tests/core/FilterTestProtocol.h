#pragma once

// A unit protocol for the central state object's tests: it can report itself busy (uploading) and records the grids
// and placements it is asked to send. Every other request does nothing.

#include "midi/iQorFxMidiProtocol.h"

#include <array>
#include <vector>

struct FilterTestProtocol final : iQorFxMidiProtocol
{
    void setGrid (const GRID* grid) override
    {
        std::array<GRID, 48> copy {};
        std::copy_n (grid, 48, copy.begin());
        grids.push_back (copy);
    }
    void placeEffect (int effectId, int position) override { placements.push_back ({ effectId, position }); }
    bool isUploading() override { return uploading; }
    void setParamSet (int index, bool on, bool) override { paramSets.push_back ({ index, on }); }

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
    bool gotMIDI() override { return true; }
    bool sentMIDI() override { return false; }
    juce::String getSysexCommandName (int) override { return {}; }
    void getVersion (int, int) override {}
    void getParameter (int, int, int) override {}
    void setParameter (int, int, int, bool) override {}
    void getModifier (int, int, int, int) override {}
    void setModifier (int, int, int, int, bool) override {}
    void connectEffect (int, int, int) override {}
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
    void* getCallbackLockOwner() override { return nullptr; }
    bool editorMode() override { return true; }
    bool getCallbackLock (void*) override { return false; }
    int getDumpType() override { return 0; }
    int getDumpError() override { return 0; }
    bool isPlacingEffect() override { return false; }
    bool isDownloadingDump() override { return false; }
    MidiDeviceManager* getDeviceManager() override { return nullptr; }
    void sendSysExMessage (const juce::MidiMessage&) override {}
    juce::String getInputDeviceName() override { return {}; }
    juce::String getOutputDeviceName() override { return {}; }
    void sendMultiPartSysEx (const uint8_t*, int, int) override {}
    bool isUpdatingGrid() override { return false; }
    void setConnected (bool) override {}
    bool isDownloading() override { return false; }
    int getProtocol() override { return 2; }
    void resetParameter() override {}

    bool uploading = false;
    std::vector<std::array<GRID, 48>> grids;
    std::vector<std::pair<int, int>> placements;
    std::vector<std::pair<int, bool>> paramSets;
};
