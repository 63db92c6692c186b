#pragma once

// The one interface through which the editor talks to a unit. Every exchange is asynchronous: a request builds a
// message, sends it and returns; the reply arrives on the MIDI input thread and is decoded into the object's reply
// records; when the exchange has ended (reply, timeout, transfer finished or cancelled) the object sends a change
// message on the message thread. A listener then checks getMessageType() and copies the matching record with its
// getter (the copy is taken under the object's lock, so a reply arriving meanwhile never tears it).

#include "framework/MidiDeviceManager.h"

#include <juce_events/juce_events.h>

class iQorFxMidiProtocolHost;

/** One cell of the routing grid sent with setGrid: 48 cells, column-major (column * 4 + row). */
struct GRID
{
    int32_t blockID;   // the block in the cell, 0 when none
    int32_t inputMask; // bit k set when the block of row k in the previous column feeds this one
};

class iQorFxMidiProtocol : public juce::ChangeBroadcaster
{
public:
    struct QFXVERSIONINFO
    {
        int32_t sysexID;      // the unit's manufacturer identifier, first byte in bits 16-23
        int32_t modelNum;     // 0, 1 or 3; -1 while a version request is pending
        int32_t versionMajor; // firmware version
        int32_t versionMinor; // firmware revision
    };

    struct TUNERINFO
    {
        int32_t note;
        int32_t string;
        int32_t fine; // centred on 63
    };

    struct TEMPOINFO
    {
        double lastBeatTime; // ms of the high-resolution counter at the last tempo message; -1 before
        double beatInterval; // ms between the last two tempo messages; -1 before
    };

    struct STATUSINFO
    {
        int32_t command; // the function id the status answers
        int32_t result;  // the unit's status code, 0 meaning "OK"
    };

    struct PARAMETERINFO
    {
        int32_t effectID;
        int32_t paramID;
        int32_t paramVal;
        int32_t knobVal; // knob position byte (second generation only)
        juce::String valueString;
    };

    struct GLOBALBLOCKINFO
    {
        int32_t effectID;
        int32_t slotID;
        bool inUse;
    };

    struct PATCHNAMEINFO
    {
        int32_t bankNum;
        int32_t patchNum;
        char name[32];
    };

    struct CABINFO
    {
        int32_t cabNum;
        juce::String name;
    };

    ~iQorFxMidiProtocol() override = default;

    virtual void setOwner (iQorFxMidiProtocolHost* host) = 0;
    virtual void shutDown() = 0;
    virtual void getVersionInfo (QFXVERSIONINFO& info) = 0;
    virtual void getTunerInfo (TUNERINFO& info) = 0;
    virtual void getTempoInfo (TEMPOINFO& info) = 0;
    virtual void getStatusInfo (STATUSINFO& info) = 0;
    virtual void getParamInfo (PARAMETERINFO& info) = 0;
    virtual juce::String getStatusMessage() = 0;
    virtual double* getProgressVariable() = 0;
    virtual void stopAllTransfers() = 0;
    virtual int getMessageType() = 0;
    virtual int getMessageError() = 0;
    virtual bool gotMIDI() = 0;
    virtual bool sentMIDI() = 0;
    virtual juce::String getSysexCommandName (int id) = 0;
    virtual void getVersion (int sysexID, int model) = 0;
    virtual void getParameter (int effectID, int paramID, int value) = 0;
    virtual void setParameter (int effectID, int paramID, int value, bool set) = 0;
    virtual void getModifier (int effectID, int paramID, int modParam, int value) = 0;
    virtual void setModifier (int effectID, int paramID, int modParam, int value, bool flag) = 0;
    virtual void placeEffect (int effectID, int position) = 0;
    virtual void connectEffect (int source, int dest, int mode) = 0;
    virtual void setGrid (const GRID* grid) = 0;
    virtual void getChecksum (int preset, bool editBuffer) = 0;
    virtual void getName (int preset, bool editBuffer) = 0;
    virtual void setName (const juce::String& name, int preset, bool flag) = 0;
    virtual void getPatch (int preset, bool editBuffer) = 0;
    virtual void sendPatch (int preset, const int* patch, bool editBuffer) = 0;
    virtual void storeCab (const uint8_t* image, int imageSize, int cabNum) = 0;
    virtual void sendControllerMessage (int controller, int value) = 0;
    virtual void changeProgram (int preset) = 0;
    virtual void recallPreset (int preset, bool stored) = 0;
    virtual void getBank (int bank) = 0;
    virtual void storePreset (int preset, const uint8_t* image, int imageSize, bool stored) = 0;
    virtual void storePresetToBuffer (const uint8_t* image, int imageSize) = 0;
    virtual void* getCallbackLockOwner() = 0;
    virtual bool editorMode() = 0;
    virtual bool getCallbackLock (void* owner) = 0;
    virtual int getDumpType() = 0;
    virtual int getDumpError() = 0;
    virtual bool isPlacingEffect() = 0;
    virtual bool isDownloadingDump() = 0;
    virtual MidiDeviceManager* getDeviceManager() = 0;
    virtual void sendSysExMessage (const juce::MidiMessage& message) = 0;
    virtual juce::String getInputDeviceName() = 0;
    virtual juce::String getOutputDeviceName() = 0;
    virtual bool isUploading() = 0;
    virtual void sendMultiPartSysEx (const uint8_t* data, int length, int chunkSize) = 0;
    virtual bool isUpdatingGrid() = 0;
    virtual void setConnected (bool connected) = 0;
    virtual bool isDownloading() = 0;
    virtual int getProtocol() = 0;
    virtual void setParamSet (int effectID, bool paramSet, bool set) = 0;
    virtual void resetParameter() = 0;

    /** Shows text in the status line for a few seconds in place of the last reply's status (a transfer that ended
        early says so in words). Message thread. */
    virtual void showTransferStatus (const juce::String&) {}
};
