#pragma once

// What the routing-grid model sends to the unit itself, apart from the whole grid that the central state object
// sends after each change broadcast. The unit protocol implements it; tests use a recording implementation.
// Message thread.

class iGridProtocol
{
public:
    virtual ~iGridProtocol() = default;

    /** Sends one parameter value; parameter 255 is an effect's bypass (1 bypassed, 0 engaged). Nothing is sent for a
        negative effect or parameter id. */
    virtual void setParameter (int effectId, int parameterId, int value, bool) = 0;

    /** Asks the unit to show the effect at a grid position (column × 4 + row). */
    virtual void placeEffect (int effectId, int position) = 0;

    /** False while the editor may not send edits to the unit. */
    virtual bool editorMode() = 0;

    /** True while a transfer holds the protocol's callback lock; bypass and modifier changes are not stored then. */
    virtual bool hasCallbackLockOwner() = 0;
};
