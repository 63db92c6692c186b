#include "QorFxMidiProtocolHost.h"

// The first-generation reply handling and the steps that the second-generation host replaces by its own.

void QorFxMidiProtocolHost::changeListenerCallback (juce::ChangeBroadcaster*) {}

void QorFxMidiProtocolHost::uploadPresetToHardware (int, AssetDB*) {}

void QorFxMidiProtocolHost::uploadQorFxBankToHardware (int, AssetDB*) {}

void QorFxMidiProtocolHost::downloadBankFromHardware (int, AssetDB*) {}

void QorFxMidiProtocolHost::uploadBankFileToHardware (int, const uint8_t*) {}

void QorFxMidiProtocolHost::auditionPreset (const uint8_t*) {}

void QorFxMidiProtocolHost::auditionCab (const uint8_t*, int, bool, int) {}

void QorFxMidiProtocolHost::handleFirstGenerationStatus (const iQorFxMidiProtocol::STATUSINFO&) {}

void QorFxMidiProtocolHost::handleFirstGenerationDump (int) {}

void QorFxMidiProtocolHost::handleFirstGenerationParameter (const iQorFxMidiProtocol::PARAMETERINFO&) {}
