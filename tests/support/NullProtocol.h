/*
 * Each method has an empty body or returns one constant, and the struct adds no data members, so
 * no call influences a later answer: after setConnected (true) or storePreset, isUploading still
 * says false. Arguments are dropped unread, pointers included. A double that needs a request to
 * have an effect must override both the request and the query that reports it.
 */
#pragma once

// A unit protocol that does nothing and answers every query with an empty or zero value. Test doubles derive from it
// and override only the requests they record or answer differently.

#include "midi/iQorFxMidiProtocol.h"

// Each method is marked override, so a changed signature in iQorFxMidiProtocol stops this from
// compiling instead of leaving a method that is no longer called.
struct NullProtocol : iQorFxMidiProtocol
{
    void setParameter (int, int, int, bool) override {}
    void placeEffect (int, int) override {}
    // The one query answered with true; the other yes-or-no queries say false.
    bool editorMode() override { return true; }
    void* getCallbackLockOwner() override { return nullptr; }
    // The owner is not kept, so a double that has to call its host must store the pointer itself.
    void setOwner (iQorFxMidiProtocolHost*) override {}
    void shutDown() override {}
    // The five info getters leave the caller's struct as it was, so a caller that has not
    // initialised it reads indeterminate values.
    void getVersionInfo (QFXVERSIONINFO&) override {}
    void getTunerInfo (TUNERINFO&) override {}
    void getTempoInfo (TEMPOINFO&) override {}
    void getStatusInfo (STATUSINFO&) override {}
    void getParamInfo (PARAMETERINFO&) override {}
    juce::String getStatusMessage() override { return {}; }
    // There is no progress value to point at; a caller must check for null before reading through
    // it.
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
    // The lock is refused to each caller, so code that goes on only after getting it stops there
    // unless a double overrides this.
    bool getCallbackLock (void*) override { return false; }
    int getDumpType() override { return 0; }
    int getDumpError() override { return 0; }
    bool isPlacingEffect() override { return false; }
    // The busy flags stay false: a wait for a transfer to end finishes at once, while a wait for
    // one to begin is not met.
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

};
