// The "GUI" tab: the preset-number options and their example texts, the refresh sliders, and the colour adjustment,
// which widens the main window once at zoom 1.0 and gives it back its size on "Reset".

#include "preferences/GUITabComponent.h"

#include "core/SettingsKeys.h"
#include "support/MessageLoop.h"
#include "windows/WindowedMagnifierComponentPeer.h"
#include "windows/MDIPanelWindow.h"
#include "windows/Nyo_MagnifierComponent.h"
#include "windows/Nyo_MagnifierContainer.h"

#include <gtest/gtest.h>

namespace
{
/** A main window that records the size resets asked of it. */
struct RecordingWindow : MDIPanelWindow
{
    RecordingWindow()
      : MDIPanelWindow (juce::Colours::black)
    {
        // The tests measure from this size: one percent more is 1010 by 707, the widened size they
        // expect.
        setSize (1000, 700);
    }
    void resetSize (bool keepZoom) override
    {
        // The argument is kept as well as the call, so a test can check both how often a reset was
        // asked for and whether the zoom was to be kept.
        resets.push_back (keepZoom);
        setSize (1000, 700);
    }
    std::vector<bool> resets;
};

/** The editor's magnifier holder inside the main window, with the opener of the settings inside it. */
struct Container : Nyo_MagnifierContainer
{
    explicit Container (RecordingWindow& windowToUse)
      : window (windowToUse)
    {
        // The opener is a child, so a walk up its parents arrives at this container and from there
        // at the window and the magnifier.
        addAndMakeVisible (opener);
    }
    juce::Component* getTopLevelWindowComponent() override { return &window; }
    Nyo_MagnifierComponent* getMagnifierComponent() override { return &magnifier; }

    // The window is borrowed. The fixture declares it before the container, so it is destroyed
    // after it.
    RecordingWindow& window;
    juce::Component content;
    // The magnifier takes the address of content, so content must stay declared above it.
    // Destruction runs in reverse, and the magnifier goes first.
    Nyo_MagnifierComponent magnifier { &content, nullptr, false };
    juce::Component opener;
};

struct GUITab : testing::Test
{
    void SetUp() override { tab.setOpener (&container.opener); }

    // The order of these members matters: the container refers to the window and the tab is given
    // a component inside the container, so the tab must be destroyed first and the window last.
    RecordingWindow window;
    Container container { window };
    GUITabComponent tab;
};
} // namespace

TEST_F (GUITab, AColourChangeAtZoomOneWidensTheWindowOnceAndResetGivesItBack)
{
    // The synchronous notification has the tab handle the change inside setValue, so the settings
    // and the window size can be checked without running the message loop.
    tab.hueSlider.setValue (0.2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (gEDITOR_HUE, 0.2f);
    EXPECT_EQ (gEDITOR_COLORIZE, 1);
    EXPECT_EQ (window.getWidth(), 1010);
    EXPECT_EQ (window.getHeight(), 707) << "in proportion, so that the magnifier's scale moves off 1";
    EXPECT_TRUE (tab.hasWidenedWindow());

    tab.saturationSlider.setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (window.getWidth(), 1010) << "widened once only";

    // Reset works as a toggle whose off state means no colour adjustment. It is put off silently
    // and the handler called by hand, so the reset runs exactly once.
    tab.resetButton.setToggleState (false, juce::dontSendNotification);
    tab.buttonClicked (&tab.resetButton);
    EXPECT_EQ (gEDITOR_COLORIZE, 0);
    EXPECT_FLOAT_EQ (gEDITOR_HUE, 0.0f);
    EXPECT_FLOAT_EQ (gEDITOR_SAT, 1.0f);
    EXPECT_FLOAT_EQ (gEDITOR_BRI, 1.0f);
    EXPECT_FLOAT_EQ (gEDITOR_CON, 0.0f);
    EXPECT_EQ (tab.hueSlider.getValue(), 0.0);
    EXPECT_EQ (tab.saturationSlider.getValue(), 1.0);
    EXPECT_FALSE (tab.hasWidenedWindow());
    // One entry, holding false, means the size was reset a single time and without keeping the
    // zoom.
    EXPECT_EQ (window.resets, (std::vector<bool> { false }));
    EXPECT_EQ (window.getWidth(), 1000);
}

TEST_F (GUITab, AtAnotherZoomAColourChangeLeavesTheWindowAlone)
{
    // The scale has to be changed before the colour is: the tab decides whether to widen from the
    // zoom it finds at that moment.
    container.magnifier.setScaleFactor (1.5);
    tab.invertToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (gEDITOR_INVERT_COLORS, 1);
    EXPECT_EQ (gEDITOR_COLORIZE, 1);
    EXPECT_EQ (window.getWidth(), 1000);
    EXPECT_FALSE (tab.hasWidenedWindow());
    container.magnifier.setScaleFactor (1.0);
}

TEST_F (GUITab, TheDisplayOffsetChangesTheBankFileExamples)
{
    gQOR_FX_DISPLAY_OFFSET = 0;
    // The fixture's own tab was built before the offset was set to 0, so its texts may show
    // another value. A new tab reads the setting as it is now.
    GUITabComponent fresh;
    EXPECT_EQ (fresh.actualToggle.getButtonText(), "Bank File Offset = Actual (e.g. B:128-255)");
    EXPECT_EQ (fresh.relativeToggle.getButtonText(), "Bank File Offset = Relative (e.g. B:0-127)");
    fresh.offset1Toggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (gQOR_FX_DISPLAY_OFFSET, 1);
    EXPECT_FALSE (fresh.offset0Toggle.getToggleState());
    // Both ends of each example move up by the offset: 128-255 turns into 129-256, and 0-127 into
    // 1-128.
    EXPECT_EQ (fresh.actualToggle.getButtonText(), "Bank File Offset = Actual (e.g. B:129-256)");
    EXPECT_EQ (fresh.relativeToggle.getButtonText(), "Bank File Offset = Relative (e.g. B:1-128)");

    fresh.relativeToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (gQOR_FX_USE_ACTUAL_PRESET_NUMBERS_IN_BANK_FILES, 0);
    EXPECT_FALSE (fresh.actualToggle.getToggleState());
}

TEST_F (GUITab, TheRefreshSlidersTakeOneToAHundredAndWriteWhenMoved)
{
    // 250 lies above the slider's upper end of 100. The slider shows 100, but opening the tab must
    // not write that back.
    gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS = 250;
    GUITabComponent fresh;
    EXPECT_EQ (fresh.guiRateSlider.getValue(), 100.0);
    EXPECT_EQ (gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS, 250) << "written only when moved";
    fresh.guiRateSlider.setValue (30.0, juce::sendNotificationSync);
    EXPECT_EQ (gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS, 30);
    fresh.meterRateSlider.setValue (12.0, juce::sendNotificationSync);
    EXPECT_EQ (gQOR_FX_METER_UPDATE_RATE_MILLISECONDS, 12);
}

namespace
{
/** An editor painted in one colour, holding the component that opened the settings. */
struct PlainEditor : juce::Component
{
    PlainEditor() { addAndMakeVisible (opener); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::red); }
    juce::Component opener;
};

/** A window on the desktop that counts its paints. */
struct CountingWindow : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::white);
    }
    int paints = 0;
};
} // namespace

TEST_F (GUITab, AColourChangeShowsOnTheEditorInTheMainWindow)
{
    // The main window as the editor has it: the editor at its design size inside the magnifier, at scale 1.
    RecordingWindow mainWindow;
    auto* editor = new PlainEditor();
    auto* magnifier = new WindowedMagnifierComponentPeer (editor, &mainWindow, true);
    // setContentOwned hands the magnifier to the window, which deletes it, so the test must not.
    mainWindow.setContentOwned (magnifier, true);
    // Giving the content area the same 400 by 300 as the design size is what makes the scale 1.
    magnifier->setDefaultSize (400, 300);
    mainWindow.setContentComponentSize (400, 300);
    // At any other scale the tab leaves the window alone, and the checks for the widened window
    // below would have nothing to show.
    ASSERT_EQ (magnifier->getMagnifierComponent()->getScaleFactor(), 1.0);
    GUITabComponent settingsTab;
    settingsTab.setOpener (&editor->opener);
    // Each call paints the magnifier afresh into an image, so it shows the colours of that moment.
    // Pixel (200, 150) is the middle of the 400 by 300 area, away from edges that scaling may
    // blur.
    const auto centre = [magnifier]
    { return magnifier->createComponentSnapshot (magnifier->getLocalBounds()).getPixelAt (200, 150); };
    EXPECT_EQ (centre(), juce::Colours::red);

    settingsTab.invertToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_NE (magnifier->getMagnifierComponent()->getScaleFactor(), 1.0);
    const auto inverted = centre();
    // Red is (255, 0, 0) and its inverse (0, 255, 255). The limits of 40 and 215 leave room for
    // rounding in the colour conversion.
    EXPECT_LT (inverted.getRed(), 40) << inverted.toDisplayString (true);
    EXPECT_GT (inverted.getGreen(), 215) << inverted.toDisplayString (true);

    settingsTab.resetButton.setToggleState (false, juce::dontSendNotification);
    settingsTab.buttonClicked (&settingsTab.resetButton);
    EXPECT_EQ (mainWindow.resets, (std::vector<bool> { false }));
    EXPECT_EQ (centre(), juce::Colours::red);
}

TEST_F (GUITab, ANumberingChangeRepaintsEveryWindow)
{
    // The asset manager's window numbers its rows as it paints them.
    CountingWindow assetWindow;
    assetWindow.setBounds (10, 10, 200, 100);
    assetWindow.addToDesktop (0);
    assetWindow.setVisible (true);
    // The first paint, which comes from showing the window, has to be over before counting starts,
    // or it could pass for a repaint caused by a toggle.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return assetWindow.paints > 0; }));
    // The order makes offset0Toggle a real change: choosing offset1Toggle has switched it off by
    // then. Setting a toggle to the state it already has sends no notification.
    for (auto* toggle : { &tab.offset1Toggle, &tab.relativeToggle, &tab.offset0Toggle })
    {
        const auto before = assetWindow.paints;
        toggle->setToggleState (true, juce::sendNotificationSync);
        // A repaint is carried out later by the message loop, so the count is awaited and not read
        // directly after the toggle.
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return assetWindow.paints > before; })) << toggle->getButtonText();
    }
}
