#pragma once

// The transfer host of the second-generation unit (model 3): the job machinery of QorFxMidiProtocolHost with a
// second-generation protocol object. Message thread.

#include "QorFxMidiProtocolHost.h"

class QorFxMidiProtocol2Host : public QorFxMidiProtocolHost
{
public:
    /** devices and logger (may be null) must outlive the host. */
    QorFxMidiProtocol2Host (MidiDeviceManager& devices, MidiLogger* logger);
    ~QorFxMidiProtocol2Host() override;

    int getProtocolVersion() override { return 2; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxMidiProtocol2Host)
};
