#include "LoopbackTest.h"

#include "core/SettingsKeys.h"
#include "midi/iQorFxMidiProtocol.h"

#include <cstring>

LoopbackTest::LoopbackTest (juce::ChangeListener* listenerToUse, iQorFxMidiProtocol* protocolToUse)
  : listener (listenerToUse),
    protocol (protocolToUse)
{
    if (listener != nullptr)
        addChangeListener (listener);
}

LoopbackTest::~LoopbackTest()
{
    // No call may reach this object once it is gone: the input callback goes before anything else.
    stopTimer();
    stopListening();
    testing = false;
}

juce::MidiMessage LoopbackTest::createTestMessage()
{
    const auto id = gQOR_FX_DEFAULT_SYSEX_ID;
    const uint8_t data[] = { (uint8_t) ((id >> 16) & 0x7F), (uint8_t) ((id >> 8) & 0x7F), (uint8_t) (id & 0x7F), 0x7F,
                             0x00 };
    return juce::MidiMessage::createSysExMessage (data, (int) sizeof (data));
}

bool LoopbackTest::start()
{
    if (protocol == nullptr || isTimerRunning())
        return false;

    const auto message = createTestMessage();
    std::memcpy (expected.data(), message.getSysExData(), expected.size());

    stopListening();
    if (auto* devices = protocol->getDeviceManager())
    {
        inputName = protocol->getInputDeviceName();
        devices->addMidiInputCallback (inputName, this);
        listeningOn = devices;
    }
    testing = true;
    passed = false;
    startTimer (timeoutMs);
    if (listener != nullptr)
        addChangeListener (listener);
    protocol->sendSysExMessage (message);
    return true;
}

void LoopbackTest::handleIncomingMidiMessage (MidiDeviceManager::Input* source, const juce::MidiMessage& message)
{
    if (! testing || source == nullptr || source->getName() != inputName || ! message.isSysEx())
        return;
    // The test message coming back passes. The editor's own requests go round the cable too while the test runs
    // (the connection poll, reads after a connection): a SysEx of theirs arriving later must not fail a good cable.
    if (message.getSysExDataSize() == (int) expected.size()
        && std::memcmp (message.getSysExData(), expected.data(), expected.size()) == 0)
        passed = true;
}

void LoopbackTest::stopListening()
{
    if (listeningOn != nullptr)
        listeningOn->removeMidiInputCallback (inputName, this);
    listeningOn = nullptr;
}

void LoopbackTest::timerCallback()
{
    stopTimer();
    stopListening();
    testing = false;
    sendChangeMessage();
}
