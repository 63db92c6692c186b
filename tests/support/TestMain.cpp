// The tests' entry point: JUCE's message manager runs on the test thread for the whole run, so timers, async updates
// and change broadcasts work in every test.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "ScriptedDialogs.h"

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
