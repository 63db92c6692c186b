#pragma once

// The transfer host of the second-generation unit: owns the unit's protocol object and hands it to everybody else.
// Message thread.

#include "QorFxMIDIProtocol2.h"
#include "iQorFxMidiProtocolHost.h"

class QorFxMidiProtocol2Host : public iQorFxMidiProtocolHost
{
public:
    /** devices and logger (may be null) must outlive the host. */
    QorFxMidiProtocol2Host (MidiDeviceManager& devices, MidiLogger* logger);
    ~QorFxMidiProtocol2Host() override;

    int getDeviceID() override { return deviceID; }
    void setDeviceID (int id) override { deviceID = id; }
    int getModelNum() override { return modelNum; }
    void setModelNum (int model) override { modelNum = model; }
    int getProtocolVersion() override { return 2; }
    iQorFxMidiProtocol* getMidi() override { return &protocol; }
    void shutDown() override;
    void stopAllMidiTransfers() override;
    void setSourceSysexID (int id) override { sourceSysexID = id; }

    double* getBankProgressVariable() override { return &bankProgress; }
    int getDownloadCount() override { return downloadCount; }
    int getDownloadTotal() override { return downloadTotal; }

private:
    QorFxMIDIProtocol2 protocol;
    int deviceID = 1;
    int modelNum = 3;
    int sourceSysexID = 0;
    double bankProgress = 0.0;
    int downloadCount = 0;
    int downloadTotal = 0;
    bool isShutDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxMidiProtocol2Host)
};
