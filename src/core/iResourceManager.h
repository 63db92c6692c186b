#pragma once

#include <juce_events/juce_events.h>

/** A process-wide manager that the framework deletes at shutdown, the most recently created first. */
class iResourceManager : public juce::DeletedAtShutdown
{
public:
    ~iResourceManager() override = default;

    /** The class's name, for logs and diagnostics. */
    virtual juce::String getName() const = 0;
};
