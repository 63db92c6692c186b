#pragma once

// A unit protocol for the grid tests that records the calls the grid makes ("param 104 255 1", "place 104 0") and
// answers editor mode and the callback-lock owner as told. Every other request does nothing.

#include "support/NullProtocol.h"

#include <string>
#include <vector>

struct RecordingProtocol final : NullProtocol
{
    void setParameter (int effectId, int parameterId, int value, bool) override
    {
        sent.push_back ("param " + std::to_string (effectId) + " " + std::to_string (parameterId) + " "
                        + std::to_string (value));
    }
    void placeEffect (int effectId, int position) override
    {
        sent.push_back ("place " + std::to_string (effectId) + " " + std::to_string (position));
    }
    bool editorMode() override { return inEditorMode; }
    void* getCallbackLockOwner() override { return locked ? this : nullptr; }

    std::vector<std::string> sent;
    bool inEditorMode = true;
    bool locked = false;
};
