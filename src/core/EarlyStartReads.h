#pragma once

// The start reads the model configuration and the parameter profile of the unit it will configure for on worker
// threads, begun before anything else is built (the framework's desktop alone keeps the message thread waiting for a
// while): the configuration step then finds both read. Which unit that is comes from the user settings alone, as the
// start will decide it, without touching any process-wide setting; when the guess is wrong the loads simply read
// their files themselves. Message thread.

#include <juce_data_structures/juce_data_structures.h>

class EarlyStartReads
{
public:
    /** The unit the start configures for. */
    struct Unit
    {
        int model;         // as "DefaultProfile" and the restored state give it; the loads make one below 0 model 3
        int firmwareMajor; // of the restored state, else the default version
        int firmwareMinor;
    };

    /** The unit the configuration step of the start will load for with these user settings: the settings' model key,
        overridden by the unit settings of the stored central state ("filterState") when that restores; the default
        model and firmware for settings without them. Reads the settings only. Any thread. */
    static Unit predictUnit (const juce::PropertySet& settings);

    /** Starts reading the configuration and the profile of predictUnit's unit on workers. */
    static void start (const juce::PropertySet& settings);
};
