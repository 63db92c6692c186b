// The tests' entry point: JUCE's message manager runs on the test thread for the whole run, so timers, async updates
// and change broadcasts work in every test.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

namespace
{
// A test program is no JUCE application, so JUCE leaves Xlib's default handler in place, which ends the process on
// the first harmless error (such as a window-manager atom that Xvfb does not have). Tests ignore them as the app does.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    XSetErrorHandler (ignoreXError);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
