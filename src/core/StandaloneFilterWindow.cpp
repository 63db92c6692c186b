#include "StandaloneFilterWindow.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/views/AssetManagerWindow.h"
#include "NyoAudioFilterStreamingDeviceManager.h"
#include "QorFxComponent.h"
#include "QorFxFilter.h"
#include "SettingsKeys.h"
#include "SettingsManager.h"
#include "TimerThread.h"
#include "core/IdleNews.h"
#include "core/SettingsFile.h"
#include "core/SettingsManager.h"
#include "core/SettingsStorage.h"
#include "framework/Base64Block.h"
#include "framework/DialogService.h"
#include "framework/JuceMidiPortBackend.h"
#include "framework/StartTimeline.h"
#include "midi/MidiLogger.h"
#include "midi/MidiManager.h"
#include "midi/MidiMergeThreadHost.h"
#include "midi/QorFxMidiProtocolBase.h"
#include "midi/QorFxMidiProtocolHost.h"
#include "preferences/AudioMIDISettingsDialog.h"
#include "presets/PresetManager.h"
#include "presets/QorFxSyncAndBackupThread.h"
#include "windows/Nyo_LookAndFeel.h"
#include "windows/Nyo_MagnifierComponent.h"
#include "windows/WindowedMagnifierComponentPeer.h"

#include <optional>

namespace
{
constexpr int neverStoredPosition = -100;
}

EditorWindowConstrainer::EditorWindowConstrainer()
{
    // As the framework's window constrainer: the whole title bar on screen, some of the rest.
    setMinimumOnscreenAmounts (0x10000, 16, 24, 16);
}

void EditorWindowConstrainer::setContent (int w, int h, juce::BorderSize<int> newFrame)
{
    designWidth = w;
    designHeight = h;
    frame = newFrame;
}

juce::Point<int> EditorWindowConstrainer::fittedSize (juce::Point<int> proposed, bool heightLeads) const
{
    if (designWidth <= 0 || designHeight <= 0)
        return proposed;
    const auto frameWidth = frame.getLeftAndRight(), frameHeight = frame.getTopAndBottom();
    if (heightLeads)
    {
        const auto inside = juce::jmax (1, proposed.y - frameHeight);
        return { juce::roundToInt (inside * (double) designWidth / designHeight) + frameWidth, inside + frameHeight };
    }
    const auto inside = juce::jmax (1, proposed.x - frameWidth);
    return { inside + frameWidth, juce::roundToInt (inside * (double) designHeight / designWidth) + frameHeight };
}

void EditorWindowConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                           const juce::Rectangle<int>& limits, bool top, bool left, bool bottom,
                                           bool right)
{
    if (designWidth <= 0 || designHeight <= 0)
    {
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, top, left, bottom, right);
        return;
    }

    // The framework's limits and on-screen rules without its aspect ratio, whose re-centring this replaces.
    const auto ratio = getFixedAspectRatio();
    setFixedAspectRatio (0.0);
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, top, left, bottom, right);
    setFixedAspectRatio (ratio);

    // The width leads unless only the top or bottom border moves; dragged by a corner (or sized otherwise), the
    // window takes the smaller of the two fits, so that it stays within what was asked.
    const auto proposed = bounds.getBottomRight() - bounds.getPosition();
    const bool sideways = left || right, upright = top || bottom;
    auto size = fittedSize (proposed, upright && ! sideways);
    if (sideways == upright)
        if (const auto byHeight = fittedSize (proposed, true); byHeight.x < size.x)
            size = byHeight;

    bounds.setSize (size.x, size.y);
    if (left)
        bounds.setX (previous.getRight() - size.x);
    if (top)
        bounds.setY (previous.getBottom() - size.y);
    if (! limits.isEmpty() && bounds.getY() < limits.getY())
        bounds.setY (limits.getY());
}

StandaloneFilterWindow::StandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour,
                                                juce::PropertySet* settingsToUse, MidiPortBackend* midiPorts)
  : MDIPanelWindow (backgroundColour),
    settings (settingsToUse)
{
    startUpMessages = std::make_unique<DialogService::MessageHold>();

    // A desktop window's name is its title; the class name stays available as the component id.
    setComponentID ("StandaloneFilterWindow");
    setName (title);
    FramePacer::watch (*this);
    setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);
    setResizable (true, false);
    setTitleBarTextCentred (false);
    setUsingNativeTitleBar (false);
    setConstrainer (&constrainer);
    ownTitleBarHeight = getTitleBarHeight();

    // A whole bank that stops part of the way is told over this window, in words. A sync reports its own end.
    QorFxMidiProtocolHost::setBankTransferReporter (
        [window = juce::Component::SafePointer<StandaloneFilterWindow> (this)] (
            const QorFxMidiProtocolHost::BankTransferReport& report)
        {
            if (gQOR_FX_SYNC_AND_BACKUP_RUNNING != 0)
                return;
            juce::MessageManager::callAsync (
                [window, report]
                {
                    if (window != nullptr)
                        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, report.title,
                                                          report.text, {}, window.getComponent());
                });
        });

    // The central state first: it sets the unit model and SysEx id the rest of the start-up uses. The settings file
    // is loaded afterwards, so the editor applies the restored unit settings again to make the record win.
    {
        std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
        if (auto* ours = dynamic_cast<QorFxFilter*> (created.get()))
        {
            created.release();
            filter.reset (ours);
        }
    }
    jassert (filter != nullptr);
    filter->setPlayConfigDetails (2, 2, 48000.0, 512);
    StartTimeline::mark ("central state made");

    if (midiPorts == nullptr)
    {
        ownMidiPorts = std::make_unique<JuceMidiPortBackend>();
        midiPorts = ownMidiPorts.get();
    }
    deviceManager = std::make_unique<NyoAudioFilterStreamingDeviceManager> (*midiPorts);
    deviceManager->setFilter (filter.get());
    filter->setDeviceManager (deviceManager.get());

    {
        const auto savedSetup = settings != nullptr ? settings->getXmlValue ("audioSetup") : nullptr;
        if (savedSetup != nullptr)
        {
            deviceManager->getMidiDevices().restoreState (savedSetup.get());
            savedAudioSetup = std::make_unique<juce::XmlElement> (savedSetup->getTagName());
            for (int i = 0; i < savedSetup->getNumAttributes(); ++i)
                savedAudioSetup->setAttribute (savedSetup->getAttributeName (i), savedSetup->getAttributeValue (i));
        }

        // With the internal clock no audio device is opened at all; the saved choice is kept for the next start.
        if (! usesInternalClock (settings))
        {
            juce::AudioDeviceManager::AudioDeviceSetup preferred;
            preferred.inputChannels = juce::BigInteger (filter->getTotalNumInputChannels());
            preferred.outputChannels = juce::BigInteger (filter->getTotalNumOutputChannels());
            preferred.useDefaultInputChannels = false;
            preferred.useDefaultOutputChannels = false;
            // The ports are ours: the framework's own MIDI handling gets the audio part of the set-up only.
            deviceManager->initialise (filter->getTotalNumInputChannels(), filter->getTotalNumOutputChannels(),
                                       savedAudioSetup.get(), false, {}, &preferred);
        }
    }

    if (settings != nullptr)
    {
        juce::MemoryBlock state;
        if (Base64Block::decode (settings->getValue (FilterStateRecord::settingsKey), state) && state.getSize() > 0)
            filter->setStateInformation (state.getData(), (int) state.getSize());
    }

    StartTimeline::mark ("central state restored");
    // The filter's editor builds the rest of the editor as it is made.
    auto* editor = dynamic_cast<QorFxComponent*> (filter->createEditorIfNeeded());
    jassert (editor != nullptr);
    editor->setMainWindow (this);
    StartTimeline::mark ("editor made");
    const auto designWidth = editor->getWidth();
    const auto designHeight = editor->getHeight();
    // The editor is shown through the magnifier, which scales it with the window and owns it.
    magnifier = new WindowedMagnifierComponentPeer (editor, this, true);
    setContentOwned (magnifier, true);
    magnifier->setDefaultSize (designWidth, designHeight);
    setContentComponentSize (designWidth, designHeight);

    const auto width = settings != nullptr ? settings->getIntValue ("windowWidth", getWidth()) : getWidth();
    const auto height = settings != nullptr ? settings->getIntValue ("windowHeight", getHeight()) : getHeight();
    const auto x = settings != nullptr ? settings->getIntValue ("windowX", neverStoredPosition) : neverStoredPosition;
    const auto y = settings != nullptr ? settings->getIntValue ("windowY", neverStoredPosition) : neverStoredPosition;

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display =
        x != neverStoredPosition && y != neverStoredPosition
            ? displays.getDisplayForPoint (storedPositionOnScreens (x, y, displays.getTotalBounds (true)))
            : nullptr;
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    const auto userArea =
        display != nullptr ? display->userArea : juce::Rectangle<int> (0, 0, designWidth, designHeight);
    setBounds (fitStoredBounds (x, y, width, height, designWidth, designHeight, userArea));

    getConstrainer()->setFixedAspectRatio (static_cast<double> (getWidth()) / static_cast<double> (getHeight()));
    constrainer.setContent (designWidth, designHeight, getContentComponentBorder());

    addToDesktop (getDesktopWindowStyleFlags());
    StartTimeline::mark ("main window on desktop");

    // The asset manager window, hidden until asked for; its panel is where this window docks.
    if (auto* assetWindow = AssetManagerWindow::getInstance())
        ownerPanel = assetWindow->getMDIPanel();

    StartTimeline::mark ("asset manager window made");
    // The editor bound the connection manager to these ports; ask the unit for its version at once.
    if (auto* midi = MidiManager::getInstance())
        if (auto* protocol = midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID))
            protocol->getVersion (-1, -1);

    statusTick.start (
        getStatusTimerIntervalMs() / 2, [this] { return tickStatus(); },
        []
        {
            return MidiManager::getInstanceWithoutCreating() != nullptr
                   && MidiManager::getInstanceWithoutCreating()->isConnected();
        });
    IdleNews::connectionState().addChangeListener (&statusTick);
}

bool StandaloneFilterWindow::usesInternalClock (const juce::PropertySet* settings)
{
    if (settings == nullptr)
        return gQOR_FX_USE_FAKE_AUDIO_IO_DEVICE != 0;
    std::size_t count = 0;
    const auto* ints = getIntSettingKeys (count);
    for (std::size_t i = 0; i < count; ++i)
        if (ints[i].variable == &gQOR_FX_USE_FAKE_AUDIO_IO_DEVICE)
            return SettingsManager::readIntSetting (*settings, ints[i]) != 0;
    return gQOR_FX_USE_FAKE_AUDIO_IO_DEVICE != 0;
}

bool StandaloneFilterWindow::tickStatus()
{
    if (++statusTicks % 2 != 0)
        return true; // the status timer's own tick is the next one
    timerCallback (statusTimerId);
    return statusShowedNews || startUpMessages != nullptr;
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    QorFxMidiProtocolHost::setBankTransferReporter (nullptr);
    statusTick.reset();
    IdleNews::connectionState().removeChangeListener (&statusTick);

    // The hosts work on this window's ports: they go before the device manager does.
    if (auto* midi = MidiManager::getInstance())
    {
        midi->shutDown();
        midi->setFilter (nullptr);
    }
    auto* merge = MidiMergeThreadHost::getInstanceWithoutCreating();
    if (merge != nullptr)
        merge->shutDown();
    if (auto* clock = TimerThread::getInstance())
        clock->stop();

    // Docked, the bounds are the panel's: the window goes back to the desktop first, to its own place.
    if (! isOnDesktop() && ownerPanel != nullptr)
    {
        ownerPanel->closeDocument (this, false);
        returnToOwnPlace();
    }

    storeState();

    AssetManagerWindow::deleteInstance();
    ownerPanel = nullptr;

    if (deviceManager != nullptr)
    {
        deviceManager->setFilter (nullptr);
        // The merge objects are bound to this device manager's ports and leave them as they go: they go first.
        if (merge != nullptr)
            merge->deleteMergeThreads();
        deviceManager.reset();
    }

    deleteFilter();
}

void StandaloneFilterWindow::storeState()
{
    // The saved height never holds the tuner strip.
    if (auto* shown = getEditor(); shown != nullptr && ! shown->isTunerCollapsed())
        shown->setTunerCollapsed (true);

    storeBounds();
    if (settings == nullptr)
        return;
    if (deviceManager != nullptr)
        settings->setValue ("audioSetup", createDeviceStateXml().get());
    if (filter != nullptr)
    {
        juce::MemoryBlock state;
        filter->getStateInformation (state);
        settings->setValue (FilterStateRecord::settingsKey, state.toBase64Encoding());
    }
}

std::unique_ptr<juce::XmlElement> StandaloneFilterWindow::createDeviceStateXml() const
{
    // The audio part as the framework keeps it (or as it was saved, while it never opened a device), the MIDI ports
    // as ours keep them.
    auto state = deviceManager->createStateXml();
    if (state == nullptr)
        state = std::make_unique<juce::XmlElement> (savedAudioSetup != nullptr ? *savedAudioSetup
                                                                               : juce::XmlElement ("DEVICESETUP"));
    state->deleteAllChildElementsWithTagName ("MIDIINPUT");
    state->deleteAllChildElementsWithTagName ("MIDIOUTPUT");

    if (auto ports = deviceManager->getMidiDevices().createStateXml())
        for (auto* port : ports->getChildIterator())
            state->addChildElement (new juce::XmlElement (*port));
    return state;
}

void StandaloneFilterWindow::deleteFilter()
{
    if (deviceManager != nullptr)
        deviceManager->setFilter (nullptr);
    // The filter forgets its editor before the editor goes, as every owner of a processor's editor must.
    if (auto* editor = getEditor(); editor != nullptr && filter != nullptr)
        filter->editorBeingDeleted (editor);
    clearContentComponent(); // the magnifier, and the editor with it
    magnifier = nullptr;
    filter.reset();
}

int StandaloneFilterWindow::getStatusTimerIntervalMs() noexcept
{
    return 2 * juce::jmax (1, gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS);
}

QorFxComponent* StandaloneFilterWindow::getEditor() const noexcept
{
    auto* zoom = magnifier != nullptr ? magnifier->getMagnifierComponent() : nullptr;
    return zoom != nullptr ? dynamic_cast<QorFxComponent*> (zoom->getContentComponent()) : nullptr;
}

juce::Rectangle<int> StandaloneFilterWindow::fitStoredBounds (int x, int y, int width, int height, int designWidth,
                                                              int designHeight, juce::Rectangle<int> userArea)
{
    const auto fits = [&userArea] (juce::int64 w, juce::int64 h)
    { return w <= userArea.getWidth() && h <= userArea.getHeight(); };

    juce::int64 w = width, h = height;
    if (! fits (w, h) || w * 4 < designWidth || h * 4 < designHeight)
    {
        w = juce::jmax (1, designWidth);
        h = juce::jmax (1, designHeight);
        if (! fits (w, h))
        {
            const auto scale =
                juce::jmin ((double) userArea.getWidth() / (double) w, (double) userArea.getHeight() / (double) h);
            w = juce::jmax<juce::int64> (1, (juce::int64) (w * scale));
            h = juce::jmax<juce::int64> (1, (juce::int64) (h * scale));
        }
    }

    if (x == neverStoredPosition || y == neverStoredPosition)
        return juce::Rectangle<int> ((int) w, (int) h).withCentre (userArea.getCentre());

    const auto left = juce::jlimit<juce::int64> (userArea.getX(), userArea.getRight() - w, x);
    const auto top = juce::jlimit<juce::int64> (userArea.getY(), userArea.getBottom() - h, y);
    return { (int) left, (int) top, (int) w, (int) h };
}

juce::Point<int> StandaloneFilterWindow::storedPositionOnScreens (int x, int y, juce::Rectangle<int> screens)
{
    if (screens.isEmpty())
        return {};
    return { juce::jlimit (screens.getX(), screens.getRight() - 1, x),
             juce::jlimit (screens.getY(), screens.getBottom() - 1, y) };
}

void StandaloneFilterWindow::showAudioSettingsDialog()
{
    if (deviceManager == nullptr)
        return;
    AudioMIDISettingsDialog settingsDialog (*deviceManager, 1, 2, 2, 2);
    DialogService::get().showModalComponent (juce::translate ("MIDI Settings"), settingsDialog, this,
                                             juce::Colours::lightgrey, true, false);
}

void StandaloneFilterWindow::resetSize (bool zoom)
{
    // Back from the panel, the window takes the zoom it had on the desktop, not the one the panel gave it.
    if (isOnDesktop() && getTitleBarHeight() != ownTitleBarHeight)
        setTitleBarHeight (ownTitleBarHeight);
    auto* editor = getEditor();
    if (editor != nullptr && magnifier != nullptr)
    {
        auto scale = zoom ? magnifier->getMagnifierComponent()->getScaleFactor() : 1.0;
        if (zoom && isOnDesktop() && desktopZoom > 0.0)
            scale = desktopZoom;
        const auto width = editor->getWidth(), height = editor->getHeight();
        magnifier->setDefaultSize (width, height);
        setContentComponentSize ((int) (width * scale), (int) (height * scale));
        constrainer.setContent (width, height, getContentComponentBorder());
    }
    if (isOnDesktop())
        desktopZoom = 0.0;
    getConstrainer()->setFixedAspectRatio (static_cast<double> (getWidth()) / static_cast<double> (getHeight()));

    if (! isOnDesktop() && ownerPanel != nullptr)
        ownerPanel->closeDocument (this, true);
}

bool StandaloneFilterWindow::keyPressed (const juce::KeyPress& key)
{
    if (auto* editor = getEditor(); editor != nullptr && QorFxComponent::isAssetManagerKey (key))
        return editor->keyPressed (key);
    return MDIPanelWindow::keyPressed (key);
}

namespace
{
std::function<void()>& quitAction()
{
    static std::function<void()> action;
    return action;
}
} // namespace

void StandaloneFilterWindow::setQuitAction (std::function<void()> action)
{
    quitAction() = std::move (action);
}

bool StandaloneFilterWindow::isTransferRunning()
{
    auto* midi = MidiManager::getInstanceWithoutCreating();
    if (midi == nullptr)
        return false;
    return isTransferRunning (midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID), midi->getCurrentHost());
}

bool StandaloneFilterWindow::isTransferRunning (iQorFxMidiProtocol* protocol, iQorFxMidiProtocolHost* host)
{
    if (protocol != nullptr)
    {
        if (protocol->isUploading())
            return true;
        // A first-generation reply to a single request (a preset for the editor, a name) is no transfer to stop.
        if (protocol->getProtocol() == 1)
            return protocol->isDownloading() && protocol->isDownloadingDump();
    }

    // A second-generation job moves one item per request and has no dump flag between them: the host's job counts.
    return host != nullptr
           && (host->isDownloadingBank() || host->getDownloadTotal() > 0 || host->getCurrentPresetUploadIndex() >= 0);
}

void StandaloneFilterWindow::closeButtonPressed()
{
    if (isTransferRunning())
    {
        if (! DialogService::get().showOkCancel (juce::MessageBoxIconType::WarningIcon,
                                                 "Qor-Manager Transfers in Progress...",
                                                 "There are currently transfers in progress.\nIf you close the Editor, "
                                                 "the transfers will be stopped.\nAre you sure you want to quit now?",
                                                 "Quit", "Cancel", this))
            return;

        if (auto* assets = AssetManager::getInstance())
            assets->cancelAllTransfers();
        if (auto* midi = MidiManager::getInstanceWithoutCreating())
            if (auto* host = midi->getQorFxMIDIThreadHostForDevice (-1, -1))
                host->stopAllMidiTransfers();
    }

    saveBeforeQuit();

    if (auto& action = quitAction())
        action();
    else
        juce::JUCEApplicationBase::quit();
}

void StandaloneFilterWindow::saveBeforeQuit()
{
    // Once the quit has begun no box can be shown any more: what cannot be saved is found and told now, over this
    // window. Everything the shutdown would store is stored first and the file is written once; the shutdown then
    // finds nothing changed and writes nothing (a write that failed here is tried again, and not shown again).
    {
        auto* file = dynamic_cast<SettingsFile*> (settings);
        std::optional<SettingsFile::ScopedImmediateSave> gathering; // no write of its own while the values are stored
        if (file != nullptr)
            gathering.emplace (*file);
        storeState();
        if (auto* presets = PresetManager::getInstanceWithoutCreating())
            presets->writeSmartStartup();
        if (auto* manager = SettingsManager::getInstanceWithoutCreating())
            SettingsStorage::reportSaveFailure (manager->saveSettings(), this);
        if (file != nullptr)
            SettingsStorage::reportSaveFailure (file->saveCheckedIfNeeded(), this);
    }

    if (auto* midi = MidiManager::getInstanceWithoutCreating())
        if (auto* logger = midi->getMidiLogger())
        {
            if (auto* protocol = dynamic_cast<QorFxMidiProtocolBase*> (
                    midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID)))
                protocol->flushPendingLog();
            logger->saveLog (this);
        }
}

void StandaloneFilterWindow::storeBounds()
{
    if (settings == nullptr)
        return;
    // Docked, the bounds are the panel's: the window's own are those it had before.
    const auto bounds = isOnDesktop() || boundsBeforeDocking.isEmpty() ? getBounds() : boundsBeforeDocking;
    settings->setValue ("windowX", bounds.getX());
    settings->setValue ("windowY", bounds.getY());
    settings->setValue ("windowWidth", bounds.getWidth());
    settings->setValue ("windowHeight", bounds.getHeight());
}

void StandaloneFilterWindow::moved()
{
    MDIPanelWindow::moved();
    rememberOwnBounds();
}

void StandaloneFilterWindow::rememberOwnBounds()
{
    // A window dragged near a panel follows the mouse towards it: that is no place of its own.
    if (isOnDesktop() && isVisible() && ! isMinimised() && ! isFullScreen() && ! overPanel && ! isStandingAside()
        && ! getBounds().isEmpty())
        ownBounds = getBounds();
}

void StandaloneFilterWindow::returnToOwnPlace()
{
    const auto own = std::exchange (boundsBeforeDocking, {});
    if (! isOnDesktop() || own.isEmpty())
        return;
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (own);
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return;
    const auto design = magnifier != nullptr
                            ? juce::Point<int> (magnifier->getDefaultWidth(), magnifier->getDefaultHeight())
                            : own.getBottomRight() - own.getPosition();
    setBounds (fitStoredBounds (own.getX(), own.getY(), own.getWidth(), own.getHeight(), design.x, design.y,
                                display->userArea));
}

void StandaloneFilterWindow::resized()
{
    MDIPanelWindow::resized();
    rememberOwnBounds();
    statusTick.wake(); // the content's new size: the aspect ratio to fit again
    // The border's drags pass the constrainer; a size the window manager sets does not, and is fitted afterwards.
    if (isOnDesktop() && isVisible() && ! isMinimised() && ! isFullScreen() && fittedBounds() != getBounds())
        triggerAsyncUpdate();
}

juce::Rectangle<int> StandaloneFilterWindow::fittedBounds() const
{
    // A size that fits either way, give or take the rounding of a pixel, is kept as it is.
    const auto size = getBounds().getBottomRight() - getPosition();
    const auto byWidth = constrainer.fittedSize (size, false), byHeight = constrainer.fittedSize (size, true);
    if (std::abs (byWidth.y - size.y) <= 1 || std::abs (byHeight.x - size.x) <= 1)
        return getBounds();
    const auto fitted = byHeight.x < byWidth.x ? byHeight : byWidth;
    return getBounds().withSize (fitted.x, fitted.y);
}

void StandaloneFilterWindow::handleAsyncUpdate()
{
    if (isOnDesktop() && isVisible() && ! isMinimised() && ! isFullScreen())
        if (const auto fitted = fittedBounds(); fitted != getBounds())
            setBounds (fitted);
}

void StandaloneFilterWindow::parentHierarchyChanged()
{
    MDIPanelWindow::parentHierarchyChanged();
    statusTick.wake(); // docked or back: another title bar, another ratio
    if (isOnDesktop() || getParentComponent() == nullptr || magnifier == nullptr)
        return;
    // Docked into a panel's window, whose title bar names it: its own goes until it is back on the desktop.
    if (desktopZoom <= 0.0)
    {
        desktopZoom = magnifier->getMagnifierComponent()->getScaleFactor();
        boundsBeforeDocking = ownBounds;
    }
    if (getTitleBarHeight() != 0)
        setTitleBarHeight (0);
}

bool StandaloneFilterWindow::updateAspectRatio()
{
    if (magnifier == nullptr)
        return false;
    if (isOnDesktop())
        constrainer.setContent (magnifier->getDefaultWidth(), magnifier->getDefaultHeight(),
                                getContentComponentBorder());
    const auto width = (int) magnifier->getContentWidth();
    const auto height = (int) magnifier->getContentHeight();
    if (width <= 0)
        return false;

    const auto ratio = static_cast<double> (width) / static_cast<double> (height + getTitleBarHeight());
    auto changed = false;
    if (getConstrainer()->getFixedAspectRatio() != ratio)
    {
        getConstrainer()->setFixedAspectRatio (ratio);
        changed = true;
    }

    // The strip shows the connection status: painted again when it says something new, and on every tick while it
    // turns its busy icon, never while it would show the same.
    if (Nyo_LookAndFeel::statusNeedsPainting (shownStatus) || changed)
    {
        repaint (0, 0, 432, getTitleBarHeight());
        return true;
    }
    return false;
}

void StandaloneFilterWindow::timerCallback (int timerId)
{
    if (auto* assetWindow = AssetManagerWindow::getInstanceWithoutCreating())
        ownerPanel = assetWindow->getMDIPanel();
    MDIPanelWindow::timerCallback (timerId);

    if (timerId == statusTimerId)
    {
        statusShowedNews = updateAspectRatio();
        showStartUpMessages();
    }
}

void StandaloneFilterWindow::showStartUpMessages()
{
    if (startUpMessages == nullptr || ! isShowing())
        return;

    // On the screen at last: the start's messages go over the editor, after this tick (each runs a modal loop).
    std::shared_ptr<DialogService::MessageHold> hold (std::move (startUpMessages));
    juce::MessageManager::callAsync ([hold, self = juce::Component::SafePointer<juce::Component> (this)]
                                     { hold->show (self.getComponent()); });
}
