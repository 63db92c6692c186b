#pragma once

// The transfer host as the protocol objects see it: the job that owns a protocol object runs long transfers as chains
// of single requests; a protocol reads the job's counters for its status line and sets the bank progress while a
// bank dump arrives. Message thread, except that the protocols read the counters on their sending thread.

#include <juce_events/juce_events.h>

class iQorFxMidiProtocolHost : public juce::ChangeBroadcaster
{
public:
    ~iQorFxMidiProtocolHost() override = default;

    /** Address of the running job's progress, 0 to 1; valid for the host's life. */
    virtual double* getBankProgressVariable() = 0;

    /** How many items of the running job have been reached. */
    virtual int getDownloadCount() = 0;

    /** How many items the running job has. */
    virtual int getDownloadTotal() = 0;
};
