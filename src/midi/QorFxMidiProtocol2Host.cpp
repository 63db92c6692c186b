#include "QorFxMidiProtocol2Host.h"

#include "core/SettingsKeys.h"

QorFxMidiProtocol2Host::QorFxMidiProtocol2Host (MidiDeviceManager& devices, MidiLogger* logger)
  : QorFxMidiProtocolHost (2, devices, logger)
{
    sourceSysexID = gQOR_FX_SYSEX_ID;
    deviceID = gQOR_FX_QOR_FX_DEVICE_UID;
    modelNum = 3;
}

QorFxMidiProtocol2Host::~QorFxMidiProtocol2Host()
{
    stopTimer (watchdogTimer);
    stopTimer (1);
    shutDown();
}
