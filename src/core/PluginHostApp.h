#pragma once

// The application object: binds the settings storage, builds the main window, offers a reset of every setting when
// Alt is held at start, and tears the process down in a fixed order. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class StandaloneFilterWindow;

class PluginHostApp : public juce::JUCEApplication
{
public:
    PluginHostApp();
    ~PluginHostApp() override;

    const juce::String getApplicationName() override { return "Qor-Edit"; }
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void systemRequestedQuit() override { quit(); }
    void shutdown() override;

    /** Asks whether to reset every setting; on OK notes the settings file for deletion at shutdown, says so and
        calls quitApplication. True when the reset was confirmed. */
    static bool runSettingsResetQuestion (const std::function<void()>& quitApplication);

    /** Start-up after the settings storage is bound: when altDown, asks the reset question first (before anything
        reads the settings file); unless the reset was confirmed, opens the user settings, calls readAhead (the reads
        begun on workers) and then start with them, and afterwards tells the user, through the dialog seam, when the
        settings file could not be used as it was. False when the reset was confirmed (neither readAhead nor start is
        called). */
    static bool openSettingsUnlessReset (bool altDown, const std::function<void()>& quitApplication,
                                         const std::function<void (juce::PropertiesFile*)>& readAhead,
                                         const std::function<void (juce::PropertiesFile*)>& start);

    static constexpr const char* settingsProblemTitle = "Qor-Edit Settings Could Not Be Read";
    static constexpr const char* resetTitle = "Reset Qor-Edit?";
    static constexpr const char* resetQuestion = "Are you sure you want to reset all Qor-Edit settings?";
    static constexpr const char* resetDoneTitle = "Qor-Edit Settings Have Been Reset!";
    static constexpr const char* resetDoneMessage =
        "Please restart the application normally.  The application will now quit.";

private:
    std::unique_ptr<StandaloneFilterWindow> mainWindow;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
};

/** True once start-up began; shutdown does its work only then. */
extern bool bAppStartupOK;

/** Set when the user confirmed the settings reset at start. */
extern bool bResetSettings;
