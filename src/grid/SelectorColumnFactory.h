#pragma once

// Makes the handles of the grid's column strip: `count` handles named "arrow_column_" and a running number that
// counts on across all column factories. Message thread only.

#include "SelectorFactory.h"

class SelectorColumnFactory : public SelectorFactory
{
public:
    SelectorColumnFactory()
      : SelectorFactory ("arrow_column_", handlesMade)
    {
    }

private:
    static int handlesMade;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectorColumnFactory)
};
