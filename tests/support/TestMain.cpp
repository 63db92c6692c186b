// The tests' entry point: JUCE's message manager runs on the test thread for the whole run, so timers, async updates
// and change broadcasts work in every test.

#include "GlobalSettingsGuard.h"
#include "framework/Clock.h"
#include "framework/DialogService.h"
#include "skins/SkinableComponentList.h"
#include "windows/Nyo_LookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <optional>

#include <X11/Xlib.h>
#include <unistd.h>

namespace
{
// A test program is no JUCE application, so JUCE leaves Xlib's default handler in place, which ends the process on
// the first harmless error (such as a window-manager atom that Xvfb does not have). Tests ignore them as the app does.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

/** Puts every process-wide setting back after each test, and the real clock and dialogs, and empties JUCE's image
    cache of the pictures no one holds any more, so that no test depends on what ran before it (the program must pass
    in any order, as --gtest_shuffle runs it). Tests register their own pictures under skin names (the missing-image
    picture among them); left in the cache, a later test's component would draw them. */
class ProcessStateRestorer final : public testing::EmptyTestEventListener
{
public:
    void OnTestStart (const testing::TestInfo&) override { settings.emplace(); }

    void OnTestEnd (const testing::TestInfo&) override
    {
        settings.reset();
        Clock::install (nullptr);
        DialogService::install (nullptr);
        juce::ImageCache::releaseUnusedImages();
    }

private:
    std::optional<GlobalSettingsGuard> settings;
};
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append (new ProcessStateRestorer());

    // Tests never touch the real home folder: settings, workspace, logs and trash all go to a scratch home, one per
    // process (test programs started side by side must not share one).
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("qe-test-home-" + juce::String (getpid()), {}, false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    for (const auto* variable : { "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR",
                                  "DBUS_SESSION_BUS_ADDRESS" })
        unsetenv (variable);

    XSetErrorHandler (ignoreXError);
    juce::ScopedJuceInitialiser_GUI juce;
    const auto result = RUN_ALL_TESTS();
    // An animation still running (a drag image on its way back) keeps a stand-in window of its own: it goes now,
    // while the display is open. JUCE's shutdown closes the display before it deletes the animator.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false);
    // As the application does at shutdown: the skin-change registry is no DeletedAtShutdown object, so whichever test
    // created it (a skinned component, a skin change, the editor), it is deleted here, before JUCE shuts down.
    Nyo_LookAndFeel::deleteDefault();
    SkinableComponentList::deleteInstance();
    home.deleteRecursively();
    return result;
}
