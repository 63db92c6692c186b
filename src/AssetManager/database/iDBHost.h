#pragma once

// iDBHost: whatever an asset command runs on: a database itself, an asset list, the source tree, the registry (for
// the pending cut), the shared host of desktop file drags, the control strip. Message thread.

#include <juce_core/juce_core.h>

class AssetDB;

class iDBHost
{
public:
    virtual ~iDBHost() = default;

    /** The host's current database (the registry keeps it alive), or null. */
    virtual AssetDB* getDataBase() = 0;
    /** The selected list indexes, owned by the host and valid until its next call. */
    virtual juce::Array<int>* getCurrentlySelectedIndexes() = 0;
    /** One selected index, or -1. */
    virtual int getLastSelectedIndex() = 0;
};
