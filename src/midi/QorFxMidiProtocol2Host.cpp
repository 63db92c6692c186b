#include "QorFxMidiProtocol2Host.h"

#include "core/SettingsKeys.h"

QorFxMidiProtocol2Host::QorFxMidiProtocol2Host (MidiDeviceManager& devices, MidiLogger* logger)
  : protocol (devices, logger),
    deviceID (gQOR_FX_QOR_FX_DEVICE_UID)
{
    protocol.setOwner (this);
}

QorFxMidiProtocol2Host::~QorFxMidiProtocol2Host()
{
    shutDown();
}

void QorFxMidiProtocol2Host::shutDown()
{
    if (isShutDown)
        return;
    isShutDown = true;
    stopAllMidiTransfers();
    protocol.shutDown();
}

void QorFxMidiProtocol2Host::stopAllMidiTransfers()
{
    protocol.stopAllTransfers();
    downloadCount = downloadTotal = 0;
    bankProgress = 0.0;
}
