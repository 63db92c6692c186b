#pragma once

// The transfer host as the protocol objects see it: the job that owns a protocol object runs long transfers as chains
// of single requests; a protocol reads the job's counters for its status line and sets the bank progress while a
// bank dump arrives. Message thread, except that the protocols read the counters on their sending thread.

#include <juce_events/juce_events.h>

class iQorFxMidiProtocol;

class iQorFxMidiProtocolHost : public juce::ChangeBroadcaster
{
public:
    ~iQorFxMidiProtocolHost() override = default;

    /** The device id under which the host's protocol finds the unit's ports. */
    virtual int getDeviceID() = 0;
    virtual void setDeviceID (int id) = 0;

    /** The unit model served: 0 and 1 first generation, 3 second. */
    virtual int getModelNum() = 0;
    virtual void setModelNum (int model) = 0;

    /** 1 for a first-generation host, 2 for a second-generation one. */
    virtual int getProtocolVersion() = 0;

    /** The owned protocol object; valid until the host is deleted. */
    virtual iQorFxMidiProtocol* getMidi() = 0;

    /** Ends every transfer and detaches the protocol from the ports; the objects stay valid until deleted. */
    virtual void shutDown() = 0;

    /** Cancels the running job and clears all job state. */
    virtual void stopAllMidiTransfers() = 0;

    /** The SysEx id that the unit reported. */
    virtual void setSourceSysexID (int id) = 0;

    /** Address of the running job's progress, 0 to 1; valid for the host's life. */
    virtual double* getBankProgressVariable() = 0;

    /** How many items of the running job have been reached. */
    virtual int getDownloadCount() = 0;

    /** How many items the running job has. */
    virtual int getDownloadTotal() = 0;
};
