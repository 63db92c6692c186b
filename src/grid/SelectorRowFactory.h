#pragma once

// Makes the handles of the grid's row strip: `count` handles named "arrow_row_" and a running number that
// counts on across all row factories. Message thread only.

#include "SelectorFactory.h"

class SelectorRowFactory : public SelectorFactory
{
public:
    SelectorRowFactory()
      : SelectorFactory ("arrow_row_", handlesMade)
    {
    }

private:
    static int handlesMade;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectorRowFactory)
};
