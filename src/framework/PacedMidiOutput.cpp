/*
 * Cuts long MIDI messages into packets with pauses and releases queued messages at their time.
 * Immediate sends and those of the queue's own thread meet in sendBytesNow(), where sendLock keeps
 * whole messages apart. The queue has a lock of its own, so adding a message does not wait for a
 * long transfer to end. Queued messages leave only while the background thread runs, and the
 * constructor does not start it.
 */
#include "PacedMidiOutput.h"

#include "framework/Clock.h"

juce::MidiMessage createSysExMessageUnWrapped (const void* data, int numBytes)
{
    // The fallback frame is F0 F7. The raw-byte constructor below adds neither byte, so data must
    // bring both itself.
    if (data == nullptr || numBytes <= 0)
        return juce::MidiMessage::createSysExMessage (nullptr, 0); // nothing to copy: the smallest whole frame
    return juce::MidiMessage (data, numBytes, 0.0);
}

void replaceHeldMessage (std::optional<juce::MidiMessage>& held, juce::MidiMessage message)
{
    held.reset();
    held.emplace (std::move (message));
}

PacedMidiOutput::PacedMidiOutput (juce::String portName, std::unique_ptr<MidiPortBackend::Output> portToUse)
  : juce::Thread ("Nyo MIDI out"),
    name (std::move (portName)),
    port (std::move (portToUse))
{
    jassert (port != nullptr);
}

PacedMidiOutput::~PacedMidiOutput()
{
    // The thread uses the queue and the port, so it has to end before these members are destroyed.
    stopBackgroundThread();
}

void PacedMidiOutput::sendMessageNow (const juce::MidiMessage& message, bool forcePackets, int pauseMs)
{
    sendBytesNow (message.getRawData(), message.getRawDataSize(), forcePackets, pauseMs);
}

void PacedMidiOutput::sendBytesNow (const uint8_t* data, int numBytes, bool forcePackets, int pauseMs)
{
    if (data == nullptr || numBytes <= 0)
        return;

    const juce::ScopedLock sl (sendLock);

    if (data[0] != 0xF0 && ! forcePackets)
    {
        port->sendPacket (data, numBytes);
        return;
    }

    // Rounds up: 1000 bytes give 4 packets of 256, 256, 256 and 232 bytes; with a pause of 20 ms
    // the lock is then held for at least 80 ms.
    const int numPackets = (numBytes + packetBytes - 1) / packetBytes;
    const int pause = juce::jmax (0, pauseMs);

    auto& clock = Clock::get();
    for (int position = 0; position < numBytes; position += packetBytes)
    {
        port->sendPacket (data + position, juce::jmin (packetBytes, numBytes - position));

        // The pause runs from the moment the packet was handed over and ends on time: a whole-millisecond sleep
        // would add up to a millisecond to every pause.
        if (numPackets > 1 && pause > 0)
            clock.sleepUntilMs (clock.getMillisecondsHiRes() + pause);
    }
}

void PacedMidiOutput::sendMessageLater (const juce::MidiMessage& message, double atMs)
{
    {
        const juce::ScopedLock sl (queueLock);
        queue.emplace (atMs, message); // after the messages queued for the same time
    }
    queueChanged.signal();
}

void PacedMidiOutput::startBackgroundThread()
{
    startThread (juce::Thread::Priority::highest);
}

void PacedMidiOutput::stopBackgroundThread()
{
    // The exit flag goes up before the signal, so that run() finds it set on waking. Messages not
    // yet sent stay queued.
    signalThreadShouldExit();
    queueChanged.signal();
    stopThread (10000);
}

void PacedMidiOutput::clearAllPendingMessages()
{
    const juce::ScopedLock sl (queueLock);
    queue.clear();
}

int PacedMidiOutput::getNumPendingMessages() const
{
    const juce::ScopedLock sl (queueLock);
    return (int) queue.size();
}

void PacedMidiOutput::run()
{
    while (! threadShouldExit())
    {
        std::optional<juce::MidiMessage> due;
        double waitMs = 100.0;
        {
            const juce::ScopedLock sl (queueLock);
            if (! queue.empty())
            {
                const auto now = Clock::get().getMillisecondsHiRes();
                const auto first = queue.begin();
                if (first->first <= now)
                {
                    due.emplace (std::move (first->second));
                    queue.erase (first);
                }
                else
                {
                    // Due in 12.7 ms gives a wait of 12 ms and another look; below 1 ms the wait
                    // is a full 1 ms, so the loop does not spin.
                    waitMs = juce::jmin (waitMs, first->first - now);
                }
            }
        }

        // Sent with queueLock released; a message taken out by now can no longer be cleared and is
        // not counted as pending.
        if (due.has_value())
            sendMessageNow (*due, false, 0);
        else
            queueChanged.wait (juce::jmax (1, (int) waitMs));
    }
}
