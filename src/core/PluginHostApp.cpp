#include "PluginHostApp.h"

#include "CustomSplash.h"
#include "EarlyStartReads.h"
#include "EngineConstants.h"
#include "SettingsManager.h"
#include "SettingsStorage.h"
#include "StandaloneFilterWindow.h"
#include "framework/DialogService.h"
#include "framework/PlatformPaths.h"
#include "framework/RealtimeModifiers.h"
#include "framework/StartTimeline.h"
#include "skins/SkinManager.h"
#include "skins/SkinableComponentList.h"
#include "windows/Nyo_LookAndFeel.h"

#include <future>

bool bAppStartupOK = false;
bool bResetSettings = false;

PluginHostApp::PluginHostApp() = default;
PluginHostApp::~PluginHostApp() = default;

const juce::String PluginHostApp::getApplicationVersion()
{
    return getEditorVersionString();
}

void PluginHostApp::initialise (const juce::String&)
{
    StartTimeline::mark ("initialise");
    bResetSettings = false;
    bAppStartupOK = true;

    auto* storage = SettingsStorage::getInstance();
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    storage->bind (PlatformPaths::getUserConfigFolder(), SettingsStorage::getBundleNameForExecutable (executable));

    openSettingsUnlessReset (
        RealtimeModifiers::isAltDown(), [] { quit(); },
        [this] (juce::PropertiesFile* settings)
        {
            // The skin, the configuration and the profile are read on workers while the command manager makes the
            // framework's desktop, which leaves this thread waiting on a child process for a while. So is the list
            // of the system's typefaces, which the splash's text would otherwise wait for: nothing on this thread
            // draws text before the desktop is made, and the list is complete before anything can.
            // The splash's loading line is prepared there too: the glyphs of a system font load slowly on first use.
            StartTimeline::mark ("settings read");
            auto typefaces = std::async (std::launch::async,
                                         []
                                         {
                                             juce::Font::findAllTypefaceNames();
                                             CustomSplash::prepareLoadingTypeface();
                                         });
            if (auto* skins = SkinManager::getInstance())
                skins->prepareSkin();
            if (settings != nullptr)
                EarlyStartReads::start (*settings);

            commandManager = std::make_unique<juce::ApplicationCommandManager>();
            commandManager->registerAllCommandsForTarget (this);
            StartTimeline::mark ("desktop made");
            typefaces.wait();
            StartTimeline::mark ("typefaces ready");
        },
        [this] (juce::PropertiesFile* settings)
        {
            mainWindow =
                std::make_unique<StandaloneFilterWindow> (getApplicationName(), juce::Colours::black, settings);
            StartTimeline::mark ("main window made");
            mainWindow->setVisible (true);
            StartTimeline::mark ("main window shown");
        });
}

bool PluginHostApp::openSettingsUnlessReset (bool altDown, const std::function<void()>& quitApplication,
                                             const std::function<void (juce::PropertiesFile*)>& readAhead,
                                             const std::function<void (juce::PropertiesFile*)>& start)
{
    // Asked before anything of the settings file is read, so that no file, however large or damaged, stands in the
    // way of a reset or holds the question up.
    if (altDown && runSettingsResetQuestion (quitApplication))
        return false;

    // Read once, here: the reads ahead take what they need from the values the start will use.
    auto* storage = SettingsStorage::getInstance();
    auto* settings = storage->getUserSettings();
    readAhead (settings);
    start (settings);

    if (const auto& problem = storage->getLoadProblem(); problem.isNotEmpty())
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, settingsProblemTitle, problem);
    return true;
}

bool PluginHostApp::runSettingsResetQuestion (const std::function<void()>& quitApplication)
{
    auto& dialogs = DialogService::get();
    if (! dialogs.showOkCancel (juce::MessageBoxIconType::WarningIcon, resetTitle, resetQuestion))
        return false;

    bResetSettings = true;
    if (auto* storage = SettingsStorage::getInstanceWithoutCreating())
        storage->deleteFileAtShutdown (storage->getSettingsFile());

    dialogs.showMessage (juce::MessageBoxIconType::InfoIcon, resetDoneTitle, resetDoneMessage);
    quitApplication();
    return true;
}

void PluginHostApp::shutdown()
{
    if (! bAppStartupOK)
        return;

    mainWindow.reset();
    // An animation still running (a drag image on its way back) keeps a stand-in window of its own: it goes now,
    // while the display is open. JUCE's shutdown closes the display before it deletes the animator.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false);

    // After a reset the file was never read and is about to go: nothing to save.
    if (auto* storage = SettingsStorage::getInstanceWithoutCreating(); storage != nullptr && ! bResetSettings)
        storage->saveAndReport();

    CustomSplash::forgetLoadingTypeface();
    Nyo_LookAndFeel::deleteDefault();
    SkinableComponentList::deleteInstance();
    commandManager.reset();

    // The settings file itself goes when the storage is deleted, last of all, after the managers' final writes.
    if (bResetSettings)
        SettingsManager::deleteInstance();
}
