// The settings windows and tabs as laid out for the user: no caption cut by an edge or by its own box, none drawn over
// another, no control reaching out of its window or group box.

#include "PreferencesTestSupport.h"
#include "preferences/AppSettingsDialog.h"
#include "preferences/ApplicationSettings.h"
#include "preferences/AudioMIDISettingsDialog.h"
#include "preferences/EditorSettingsDialog.h"
#include "preferences/WorkspaceTabComponent.h"
#include "support/LayoutChecks.h"
#include "windows/Nyo_LookAndFeel.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
/** A window drawn in the editor's own look while it is checked. */
struct InAppLook
{
    explicit InAppLook (juce::Component& windowToDress)
      : window (windowToDress)
    {
        window.setLookAndFeel (&look);
    }
    ~InAppLook() { window.setLookAndFeel (nullptr); }

    juce::Component& window;
    Nyo_LookAndFeel look;
};

using PageCheck = std::function<void (juce::Component& page, const juce::String& what)>;

/** Each tab of a tabbed settings window, laid out in the window's content area. */
void checkTabs (juce::TabbedComponent& tabs, const juce::String& window, const PageCheck& check)
{
    for (int i = 0; i < tabs.getNumTabs(); ++i)
    {
        auto* tab = tabs.getTabContentComponent (i);
        ASSERT_NE (tab, nullptr);
        check (*tab, window + " tab \"" + tabs.getTabNames()[i] + "\"");
    }
}

/** Every page of the settings windows in the editor's own look: each tab of the tabbed ones, the single pages. */
void checkSettingsPages (const PageCheck& check)
{
    {
        juce::Component opener;
        ApplicationSettings settings (&opener);
        InAppLook look (settings);
        checkTabs (settings.getTabs(), "the application settings'", check);
    }
    {
        LoopbackPorts ports;
        AudioMIDISettingsDialog midi (ports.deviceManager, 1, 2, 2, 2);
        InAppLook look (midi);
        checkTabs (midi.getTabs(), "the MIDI settings'", check);
    }
    {
        EditorSettingsDialog editor;
        InAppLook look (editor);
        check (editor, "the editor settings");
    }
    {
        AppSettingsDialog app;
        InAppLook look (app);
        check (app, "the application settings page");
    }
}
} // namespace

TEST (SettingsLayout, NoCaptionIsCutOrDrawnOverAnother)
{
    {
        WorkspaceTabComponent firstStart (true);
        InAppLook look (firstStart);
        expectTidyLayout (firstStart, "the first start's workspace form");
    }
    checkSettingsPages (expectTidyLayout);
}

// A caption in a group box stays clear of the box's frame and title, in every tab of the settings windows.
TEST (SettingsLayout, EveryCaptionInAGroupStaysInsideItsFrame)
{
    checkSettingsPages (expectLabelsInsideTheirGroups);
}

TEST (SettingsLayout, CaptionsWithRoomBesideThemAreDrawnUnsqueezed)
{
    juce::Component opener;
    ApplicationSettings settings (&opener);
    InAppLook look (settings);
    for (const auto& [tab, caption] : { std::pair { "Mouse", "Show Widget Tooltips" },
                                        { "GUI", "Bank File Offset = Actual (e.g. B:128-255)" },
                                        { "GUI", "Bank File Offset = Relative (e.g. B:0-127)" } })
    {
        auto* page = settings.getTabs().getTabContentComponent (settings.getTabs().getTabNames().indexOf (tab));
        ASSERT_NE (page, nullptr) << tab;
        juce::ToggleButton* toggle = nullptr;
        for (auto* child : page->getChildren())
            if (auto* button = dynamic_cast<juce::ToggleButton*> (child);
                button != nullptr && button->getButtonText() == caption)
                toggle = button;
        ASSERT_NE (toggle, nullptr) << caption;
        EXPECT_GT (toggleCaptionWidthScale (*toggle), 0.99f) << caption;
    }
}

TEST (SettingsLayout, TheFirstStartsWarningLeavesTheModelsCaptionsClear)
{
    WorkspaceTabComponent form (true);
    InAppLook look (form);
    ASSERT_TRUE (form.warningLabel.isVisible());
    const auto picture = form.createComponentSnapshot (form.getLocalBounds(), false);
    const auto warningColour = form.warningLabel.findColour (juce::Label::textColourId);
    for (auto* radio : { &form.orlaButton, &form.brioButton, &form.tavoButton })
    {
        const auto caption = inkBounds (*radio);
        ASSERT_FALSE (caption.isEmpty());
        int warningPixels = 0;
        for (int y = caption.getY(); y < caption.getBottom(); ++y)
            for (int x = caption.getX(); x < caption.getRight(); ++x)
            {
                const auto pixel = picture.getPixelAt (x, y);
                // The warning's colour, at any strength of its smoothed edges: red well above green and blue.
                warningPixels += pixel.getAlpha() > 0 && pixel.getRed() > 2 * pixel.getGreen() + 24
                                         && pixel.getRed() > 2 * pixel.getBlue() + 24
                                     ? 1
                                     : 0;
            }
        EXPECT_EQ (warningPixels, 0) << radio->getButtonText() << " has the warning painted over it ("
                                     << warningColour.toString() << ")";
    }
}
