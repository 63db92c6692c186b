// The editor shell, built by the real main window on loopback MIDI ports: its start-up order, the splash screen with
// the shipped skin's picture, the panel column with and without the tuner, and what goes when the window goes.

#include "core/QorFxComponent.h"
#include "core/CustomSplash.h"
#include "core/QorFxFilter.h"
#include "core/SettingsManager.h"
#include "core/StandaloneFilterWindow.h"
#include "framework/CredentialStore.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "presets/PresetManager.h"
#include "skins/SkinManager.h"
#include "support/MessageLoop.h"
#include "support/SamePixels.h"
#include "support/SettingsOncePerProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <optional>
#include <string>

namespace
{
// Checks the main window from outside by building it, reading the editor it made and comparing
// sizes, pixels and singleton state. The tests that need a window create it as a local, so it and
// its editor are gone before the fixture's settings and ports, to which it was given pointers.
// Skin, preset, settings and credential objects are process-wide instead, which is why state
// changed by one test has to be put back for the next. A skin must be loaded before the window is
// built, because the editor reads it while starting up.
struct QorFxComponentFixture : testing::Test
{
    static void SetUpTestSuite() { bindSettingsOncePerProcess(); }

    void TearDown() override
    {
        // The shipped skin loaded by a test goes again, so later tests start unskinned as the test program does.
        if (auto* skins = SkinManager::getInstanceWithoutCreating())
        {
            // Reached only if a skin manager exists, so a test that never touched skins does not
            // create one during teardown.
            skins->clearXML();
            skins->clearCaches();
        }
    }

    /** The shipped default skin as the current skin (the test program has no "Skins" folder of its own, so the
        editor's start-up keeps it). */
    static void loadShippedSkin()
    {
        const auto document = juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins/QE.sqory");
        // A failed ASSERT returns from this helper alone, not from the test that called it.
        ASSERT_TRUE (SkinManager::getInstance()->loadDocument (document).wasOk());
    }

    // GoogleTest makes a new fixture for each test, so no stored setting carries over from one
    // test to another.
    juce::PropertySet settings;
    LoopbackMidiPortBackend ports;
};

using QorFxComponentTest = QorFxComponentFixture;
} // namespace

TEST_F (QorFxComponentTest, StartsUpInItsFixedOrderAsTheFiltersEditor)
{
    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
    auto* editor = window.getEditor();
    // The checks below dereference the editor, so a missing one has to end the test here.
    ASSERT_NE (editor, nullptr);

    const juce::StringArray expected { "size",
                                       "settings storage",
                                       "settings",
                                       "workspace",
                                       "skin",
                                       "look and feel",
                                       "splash",
                                       "MIDI",
                                       "foot-controller merge",
                                       "internal clock",
                                       "configuration",
                                       "preset manager",
                                       "asset singletons",
                                       "USB unit",
                                       "panels",
                                       "size set",
                                       "preset manager to filter",
                                       "grid repositioning",
                                       "skin damage" };
    // The whole list is compared, so a step that is added, dropped, renamed or moved fails the
    // test.
    EXPECT_EQ (editor->getStartUpSteps(), expected);

    EXPECT_EQ (editor->getName(), "QorFxComponent");
    EXPECT_EQ (window.getFilter()->getActiveEditor(), editor);
    EXPECT_EQ (editor->getFilter(), window.getFilter());
    EXPECT_EQ (PresetManager::getInstance()->getFilter(), window.getFilter());
    // The expected rectangle borrows the editor's own position, so only the size, 1024 by 642, is
    // really tested.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1024, 642).withPosition (editor->getPosition()));
    EXPECT_TRUE (editor->isTunerCollapsed());
    if (auto* tips = editor->getTooltipWindow())
    {
        // The tooltip window is optional, but if there is one it must not be a child of the editor
        // or of any other component.
        EXPECT_EQ (tips->getParentComponent(), nullptr);
    }
}

TEST_F (QorFxComponentTest, StartingAsksNoKeyringAndTheFirstPasswordReaderDoes)
{
    // A bus address that leads nowhere, so a keyring request would load the keyring's library and fail at once. The
    // platform store lives for the process: it starts untried here and is put back afterwards as it was found (with
    // the bus address back first, so that a store that had tried tries again as it did).
    auto& platform = dynamic_cast<KeyringCredentialStore&> (CredentialStore::getPlatformStore());
    // The members initialise in declaration order when storeBack is created, so they record the
    // state before the changes below. Being declared ahead of the window, storeBack is also
    // destroyed after it, and the window lives entirely under the test's bus address.
    struct StoreBack
    {
        KeyringCredentialStore& store;
        const bool tried = store.hasTriedKeyring();
        const char* const oldBus = std::getenv ("DBUS_SESSION_BUS_ADDRESS");
        // The text is copied because a later setenv may invalidate the pointer that getenv
        // returned.
        const std::optional<std::string> savedBus = oldBus != nullptr ? std::optional<std::string> (oldBus) : std::nullopt;
        ~StoreBack()
        {
            if (savedBus)
                setenv ("DBUS_SESSION_BUS_ADDRESS", savedBus->c_str(), 1);
            else
                unsetenv ("DBUS_SESSION_BUS_ADDRESS");
            store.forgetKeyring();
            if (tried)
                store.usesKeyring();
        }
    } storeBack { platform };
    setenv ("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qe-test-bus", 1);
    platform.forgetKeyring();

    // The library stays loaded once a request in this process has loaded it: only before that can its absence show.
    const auto keyringLoaded = []
    {
        // RTLD_NOLOAD yields a handle only if the library is already in the process and never
        // loads it, so looking does not change the answer. A handle that is returned still counts
        // as a reference, hence the dlclose.
        auto* handle = dlopen (KeyringCredentialStore::defaultLibrary, RTLD_LAZY | RTLD_NOLOAD);
        if (handle != nullptr)
            dlclose (handle); // the look itself holds no reference
        return handle != nullptr;
    };
    // Earlier tests may have loaded the library, so the state after the start is compared with
    // this one instead of with "not loaded".
    const auto loadedBefore = keyringLoaded();

    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
    ASSERT_NE (window.getEditor(), nullptr);
    EXPECT_FALSE (platform.hasTriedKeyring()) << "the start asked the keyring";
    EXPECT_EQ (keyringLoaded(), loadedBefore);

    auto* settingsManager = SettingsManager::getInstanceWithoutCreating();
    ASSERT_NE (settingsManager, nullptr);
    EXPECT_EQ (settingsManager->getExchangePassword(), "");
    // Has to follow the password read above, as that read is what makes the store try the keyring.
    EXPECT_TRUE (platform.hasTriedKeyring()) << "the password reader did not ask the keyring";
    if (platform.usesKeyring())
    {
        EXPECT_TRUE (keyringLoaded()); // the reader asked the keyring
    }
}

TEST_F (QorFxComponentTest, TheSplashShowsTheSkinsPictureWithTheLoadingLine)
{
    loadShippedSkin();
    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
    auto* splash = window.getEditor()->getSplash();
    ASSERT_NE (splash, nullptr);
    EXPECT_EQ (splash->getName(), "Loading Qor-Edit...");
    EXPECT_EQ (splash->getWidth(), 314);
    EXPECT_EQ (splash->getHeight(), 150);
    EXPECT_TRUE (splash->isOnDesktop());

    const auto picture = SkinManager::getImageFromHashcode (juce::String ("splash.png").hashCode64());
    // Equal bounds let the loop below use one pair of coordinates for both images.
    ASSERT_EQ (picture.getBounds(), splash->getLocalBounds());
    const auto shown = splash->createComponentSnapshot (splash->getLocalBounds());
    const juce::Rectangle<int> textArea (CustomSplash::textX, CustomSplash::textY, CustomSplash::textWidth,
                                         CustomSplash::textHeight);
    // Each pixel adds to one count at most: inside the text area if its brightness is above 0.9,
    // outside it if it differs from the picture.
    int differing = 0, whiteInText = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto pixel = shown.getPixelAt (x, y);
            if (textArea.contains (x, y))
                whiteInText += pixel.getBrightness() > 0.9f ? 1 : 0;
            else
                differing += pixel != picture.getPixelAt (x, y) ? 1 : 0;
        }
    EXPECT_EQ (differing, 0) << "outside the loading line the splash is the skin's picture";
    EXPECT_GT (whiteInText, 20) << "the loading line is written in white";
    EXPECT_EQ (CustomSplash::getLoadingText(), "LOADING Qor-Edit...");
}

TEST (CustomSplashLine, ThePreparedTypefaceWritesTheLineAsTheFontLookupDoes)
{
    // The image is cleared to black, so bright pixels can come only from the written line.
    const juce::Image background (juce::Image::RGB, 314, 150, true);
    CustomSplash looked ("looked up", background, 314, 150);
    // Must stay between the two constructions, so that one splash is made before the typeface is
    // prepared and one after.
    CustomSplash::prepareLoadingTypeface();
    CustomSplash prepared ("prepared", background, 314, 150);
    const auto line = looked.createComponentSnapshot (looked.getLocalBounds());
    EXPECT_TRUE (samePixels (line, prepared.createComponentSnapshot (prepared.getLocalBounds())));
    // Two splashes without any text would also match each other, so the bright pixels are counted
    // as well.
    int written = 0;
    for (int y = CustomSplash::textY; y < CustomSplash::textY + CustomSplash::textHeight; ++y)
        for (int x = CustomSplash::textX; x < CustomSplash::textX + CustomSplash::textWidth; ++x)
            written += line.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;
    EXPECT_GT (written, 20) << "the line is written";
}

TEST_F (QorFxComponentTest, ThePanelColumnFollowsTheTuner)
{
    const auto collapsed = QorFxComponent::getPanelBounds (true, 1024);
    EXPECT_EQ (collapsed.controlUnit, juce::Rectangle<int> (0, 0, 1024, 128));
    EXPECT_FALSE (collapsed.tunerVisible);
    EXPECT_EQ (collapsed.gridEditor, juce::Rectangle<int> (0, 129, 1024, 385));
    EXPECT_EQ (collapsed.effectEditor, juce::Rectangle<int> (0, 386, 1024, 642));

    // Showing the tuner adds 64 to the values of the panels below it: the grid editor's 129 and
    // 385 become 193 and 449, the effect editor's 386 and 642 become 450 and 706. The control unit
    // stays as it was.
    const auto shown = QorFxComponent::getPanelBounds (false, 1024);
    EXPECT_EQ (shown.controlUnit, juce::Rectangle<int> (0, 0, 1024, 128));
    EXPECT_TRUE (shown.tunerVisible);
    EXPECT_EQ (shown.tuner, juce::Rectangle<int> (0, 128, 1024, 200));
    EXPECT_EQ (shown.gridEditor, juce::Rectangle<int> (0, 193, 1024, 449));
    EXPECT_EQ (shown.effectEditor, juce::Rectangle<int> (0, 450, 1024, 706));

    EXPECT_EQ (QorFxComponent::getEditorHeight (true), 642);
    EXPECT_EQ (QorFxComponent::getEditorHeight (false), 706);
}

TEST_F (QorFxComponentTest, ShowingTheTunerGrowsTheEditorAndTheWindowAndHidingItShrinksBoth)
{
    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
    auto* editor = window.getEditor();
    // Taken while the tuner is collapsed, as it is at start. The window is measured against this
    // height, so the test needs no figure for its title bar or borders.
    const auto windowHeight = window.getHeight();

    // The sizes are read straight after the call without running the message loop, so the resize
    // must be synchronous.
    editor->setTunerCollapsed (false);
    EXPECT_FALSE (editor->isTunerCollapsed());
    EXPECT_EQ (editor->getHeight(), 706);
    EXPECT_EQ (editor->getWidth(), 1024);
    // 706 less 642 is 64, so the window grows by exactly what the editor gains.
    EXPECT_EQ (window.getHeight(), windowHeight + 64);

    editor->setTunerCollapsed (true);
    EXPECT_EQ (editor->getHeight(), 642);
    EXPECT_EQ (window.getHeight(), windowHeight);
}

TEST_F (QorFxComponentTest, ClosingTheWindowTakesTheEditorItsSplashAndItsHandOversAway)
{
    loadShippedSkin();
    // A SafePointer turns null when its component is deleted. Both are declared outside the inner
    // block so that they can be read after the window's destructor has run.
    juce::Component::SafePointer<juce::Component> editor, splash;
    {
        StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
        editor = window.getEditor();
        splash = window.getEditor()->getSplash();
        // Without a splash here, the null check after the block would pass without proving
        // anything.
        ASSERT_NE (splash.getComponent(), nullptr);
        EXPECT_EQ (PresetManager::getInstance()->getFilter(), window.getFilter());
    }
    EXPECT_EQ (editor.getComponent(), nullptr);
    EXPECT_EQ (splash.getComponent(), nullptr) << "a splash still showing goes with the editor";
    // The preset manager is reached without the window, so a filter pointer left in it would
    // outlast the window that supplied it.
    EXPECT_EQ (PresetManager::getInstance()->getFilter(), nullptr);
}
