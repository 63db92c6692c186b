#pragma once

// An object that keeps a pointer to the unit's current protocol object. When the connection manager replaces the
// protocol (another generation was detected, the unit's device changed), every registered client is told through
// changeMidiCallback and fetches the new one; the old pointer must not be used after the call.

class iQorFxMidiProtocolClient
{
public:
    /** Leaves the registry when it still exists (it is never created here). */
    virtual ~iQorFxMidiProtocolClient();

    /** The protocol object in use was replaced: drop the old pointer, fetch and listen to the new one. Message
        thread. */
    virtual void changeMidiCallback() = 0;

    /** The connection manager is about to delete every protocol object it holds (its ports went with the window
        that owned them) and makes no new one: drop the pointer and stop whatever would use it later. The old
        objects are still alive during the call. Message thread. */
    virtual void midiReleased() {}
};
