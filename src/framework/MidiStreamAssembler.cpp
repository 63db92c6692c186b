#include "MidiStreamAssembler.h"

MidiStreamAssembler::MidiStreamAssembler (MidiPortBackend::InputHandler& handlerToUse)
  : handler (handlerToUse)
{
}

void MidiStreamAssembler::reset (bool dropPartialMessage) noexcept
{
    resetRequested = dropPartialMessage;
}

void MidiStreamAssembler::push (const uint8_t* data, int numBytes, double timeStamp)
{
    for (int i = 0; i < numBytes; ++i)
    {
        if (resetRequested)
        {
            resetRequested = false;
            inSysex = false;
            sysex.clear();
            return; // the rest of this packet goes too
        }

        const auto byte = data[i];

        if (byte >= 0xF8) // real-time bytes may fall anywhere, even inside SysEx
        {
            handler.messageReceived (juce::MidiMessage (byte, timeStamp));
            continue;
        }

        if (inSysex)
        {
            if (byte == 0xF7)
            {
                inSysex = false;
                if (! sysexTooLong)
                {
                    sysex.push_back (byte);
                    handler.messageReceived (juce::MidiMessage (sysex.data(), (int) sysex.size(), timeStamp));
                }
                sysex.clear();
                continue;
            }

            if (byte < 0x80)
            {
                if (sysex.size() < maxSysexBytes)
                    sysex.push_back (byte);
                else
                    sysexTooLong = true;
                continue;
            }

            inSysex = false; // a status byte ends an unfinished SysEx message, which is dropped
            sysex.clear();
        }

        if (byte == 0xF0)
        {
            inSysex = true;
            sysexTooLong = false;
            sysex.clear();
            sysex.push_back (byte);
            shortBytes = 0;
            continue;
        }

        if (byte == 0xF7)
        {
            shortBytes = 0;
            continue; // the end of a SysEx message that was dropped or never began
        }

        if (byte >= 0x80)
        {
            shortMessage[0] = byte;
            shortBytes = 1;
            shortExpected = juce::MidiMessage::getMessageLengthFromFirstByte (byte);
        }
        else if (shortBytes > 0 && shortBytes < 3)
        {
            shortMessage[shortBytes++] = byte;
        }
        else
        {
            continue; // a data byte without status
        }

        if (shortBytes == shortExpected)
        {
            handler.messageReceived (juce::MidiMessage (shortMessage, shortBytes, timeStamp));
            shortBytes = 0;
        }
    }

    if (inSysex && ! sysexTooLong && sysex.size() > 0)
    {
        handler.partialSysexReceived (sysex.data(), (int) sysex.size(), timeStamp);

        if (resetRequested) // asked for by the handler of the partial message just delivered
        {
            resetRequested = false;
            inSysex = false;
            sysex.clear();
        }
    }
}
