#pragma once

// Every process-wide setting of the editor, taken when the guard is made and put back when it goes: each persisted
// setting the settings manager knows (integers and text), the values set at start-up that are never persisted, and
// the other engine-wide numbers that code under test changes (cabinet counts, the dump retry count, the loaded
// configuration's name, the status line), the connection manager's polling switch and its own way of making hosts.
// The services through which the asset layer reaches the unit (tests put in stand-ins) become the connection
// manager's again, or none while there is no connection manager, as in the editor. The test program holds one around
// every test, so no test sees what an earlier one left behind. Message thread.

#include <string>
#include <vector>

class GlobalSettingsGuard
{
public:
    GlobalSettingsGuard();
    ~GlobalSettingsGuard();

private:
    struct IntValue
    {
        int* variable;
        int value;
    };
    struct FloatValue
    {
        float* variable;
        float value;
    };
    struct TextValue
    {
        char* buffer;
        std::string bytes; // the whole buffer, terminating zero and whatever follows it included
    };

    std::vector<IntValue> ints;
    std::vector<FloatValue> floats;
    std::vector<TextValue> texts;
    int profilingNow = 0;
    bool midiPolling = true; // a connection manager made later starts polling

    GlobalSettingsGuard (const GlobalSettingsGuard&) = delete;
    GlobalSettingsGuard& operator= (const GlobalSettingsGuard&) = delete;
};
