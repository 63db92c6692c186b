#include "core/StandaloneFilterWindow.h"
#include "AssetManager/database/AssetManager.h"
#include "core/ConfigManager.h"
#include "core/FilterStateRecord.h"
#include "core/NyoAudioFilterStreamingDeviceManager.h"
#include "core/QorFxComponent.h"
#include "core/QorFxFilter.h"
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "core/SettingsManager.h"
#include "core/SettingsStorage.h"
#include "core/TimerThread.h"
#include "fixtures/ModelFixtures.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/SafeFileWriter.h"
#include "midi/MidiLogger.h"
#include "midi/MidiManager.h"
#include "midi/MidiMergeThreadHost.h"
#include "presets/PresetManager.h"
#include "skins/SkinManager.h"
#include "support/MessageLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/VirtualUnit.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel2/Protocol2Controllers.h"
#include "unitmodel2/Protocol2Records.h"
#include "windows/Nyo_MagnifierComponent.h"
#include "windows/WindowedMagnifierComponentPeer.h"

#include "support/NullProtocol.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/ScriptedDialogs.h"
#include "support/SettingsOncePerProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace
{
struct WindowFixture : testing::Test
{
    static void SetUpTestSuite()
    {
        bindSettingsOncePerProcess();
    }

    // The editor finds the shipped configuration, as the installed editor finds it beside itself: without one its start
    // holds a message back, and the framework's alert that shows it once the window is on the screen runs a modal loop
    // that nothing in a test ends. Any other message fails the test instead of waiting for a click.
    WindowFixture() { ConfigManager::setDocumentFolder (juce::File (QE_SOURCE_DIR).getChildFile ("resources")); }
    ~WindowFixture() override { ConfigManager::setDocumentFolder ({}); }

    ScriptedDialogsScope dialogs;
    juce::PropertySet settings;
};

/** A skin in folder whose asset-manager document holds the given trees; returns its skin document. */
juce::File writeSkin (const juce::File& folder, const juce::String& trees)
{
    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock ("x", 1), true), 0, "x.txt", juce::Time());
    juce::MemoryBlock archive;
    {
        juce::MemoryOutputStream out (archive, false);
        builder.writeToStream (out, nullptr);
    }
    for (const auto* name : { "skin.zip", "qm.zip" })
        SafeFileWriter::write (folder.getChildFile (name), archive.getData(), archive.getSize());
    SafeFileWriter::writeText (folder.getChildFile ("QM.sqory"), "<QMSKIN skin='qm.zip'>" + trees + "</QMSKIN>");
    const auto document = folder.getChildFile ("skin.sqory");
    SafeFileWriter::writeText (document, "<SKIN name='T' skin='skin.zip' skinEngineVersion='2.0'/>");
    return document;
}
} // namespace

TEST (CloseQuestion, IsAskedOnlyWhileADumpOrAnUploadRuns)
{
    struct Flags final : NullProtocol
    {
        int generation = 1;
        bool downloading = false, dump = false, uploading = false;
        int getProtocol() override { return generation; }
        bool isDownloading() override { return downloading; }
        bool isDownloadingDump() override { return dump; }
        bool isUploading() override { return uploading; }
    };
    struct Case
    {
        const char* name;
        int generation;
        bool downloading, dump, uploading, asks;
    };
    const Case cases[] = {
        { "first generation, idle", 1, false, false, false, false },
        { "first generation, a reply to one request", 1, true, false, false, false },
        { "first generation, a dump", 1, true, true, false, true },
        { "first generation, an upload", 1, false, false, true, true },
        { "second generation, an upload", 2, false, false, true, true },
        { "second generation, idle", 2, false, false, false, false },
    };
    for (const auto& c : cases)
    {
        Flags protocol;
        protocol.generation = c.generation;
        protocol.downloading = c.downloading;
        protocol.dump = c.dump;
        protocol.uploading = c.uploading;
        EXPECT_EQ (StandaloneFilterWindow::isTransferRunning (&protocol, nullptr), c.asks) << c.name;
    }
    EXPECT_FALSE (StandaloneFilterWindow::isTransferRunning (nullptr, nullptr));
}

TEST_F (WindowFixture, FirstStartCentresTheEditorAtItsDesignSizeWithAFixedAspectRatio)
{
    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings);
    ASSERT_NE (window.getEditor(), nullptr);
    EXPECT_EQ (window.getComponentID(), "StandaloneFilterWindow");
    EXPECT_EQ (window.getName(), "Qor-Edit");
    EXPECT_EQ (window.getContentComponent()->getWidth(), QorFxComponent::designWidth);
    EXPECT_EQ (window.getContentComponent()->getHeight(), QorFxComponent::designHeight);
    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_FALSE (window.isVisible());

    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_NEAR (window.getBounds().getCentreX(), screen.getCentreX(), 1);
    EXPECT_DOUBLE_EQ (window.getConstrainer()->getFixedAspectRatio(),
                      static_cast<double> (window.getWidth()) / window.getHeight());
}

TEST_F (WindowFixture, BoundsAndStateAreSavedAndRestored)
{
    {
        StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings);
        window.getFilter()->setParameter (QorFxFilter::inputLevelId, 0.25f);
        window.setBounds (40, 50, 800, 520);
        ASSERT_EQ (window.getFilter()->getPresetManager(), PresetManager::getInstance());
        PresetManager::getInstance()->setCurrentPresetIndex (37); // the preset edited when the window closes
    }
    PresetManager::getInstance()->setCurrentPresetIndex (1);
    EXPECT_EQ (settings.getIntValue ("windowX"), 40);
    EXPECT_EQ (settings.getIntValue ("windowY"), 50);
    EXPECT_EQ (settings.getIntValue ("windowWidth"), 800);
    EXPECT_EQ (settings.getIntValue ("windowHeight"), 520);
    ASSERT_TRUE (settings.containsKey (FilterStateRecord::settingsKey));

    StandaloneFilterWindow again ("Qor-Edit", juce::Colours::black, &settings);
    EXPECT_EQ (again.getBounds(), juce::Rectangle<int> (40, 50, 800, 520));
    EXPECT_FLOAT_EQ (again.getFilter()->getParameter (QorFxFilter::inputLevelId), 0.25f);
    EXPECT_DOUBLE_EQ (again.getConstrainer()->getFixedAspectRatio(), 800.0 / 520.0);
    EXPECT_EQ (again.getFilter()->getCurrentPreset(), 37);
    EXPECT_EQ (PresetManager::getInstance()->getRequestedRecall(), 37) << "the last preset is recalled at start";
}

TEST_F (WindowFixture, StatusTimerFitsTheAspectRatioToTheContent)
{
    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings);
    // No timer of its own: it runs on every second tick of the GUI rate's shared tick, with the strip's LEDs.
    EXPECT_TRUE (window.isStatusTicking());
    EXPECT_FALSE (window.isTimerRunning (StandaloneFilterWindow::statusTimerId));
    EXPECT_GE (SharedTick::getNumSubscribers (StandaloneFilterWindow::getStatusTimerIntervalMs() / 2), 2);
    window.getConstrainer()->setFixedAspectRatio (3.0);
    const auto* content = window.getContentComponent();
    const auto expected =
        static_cast<double> (content->getWidth()) / (content->getHeight() + window.getTitleBarHeight());
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return window.getConstrainer()->getFixedAspectRatio() == expected; }));
}

TEST_F (WindowFixture, ShowsTheFiltersEditorAndPaintsIt)
{
    LoopbackMidiPortBackend ports;
    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
    auto* editor = window.getEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (window.getFilter()->getActiveEditor(), editor);
    EXPECT_EQ (editor->getMainWindow(), &window);
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (image.getWidth(), QorFxComponent::designWidth);
    // The control strip covers the top of the editor: the editor's picture shows what the strip paints there.
    auto* strip = editor->getControlUnit();
    ASSERT_NE (strip, nullptr);
    EXPECT_EQ (image.getPixelAt (10, 10), strip->createComponentSnapshot (strip->getLocalBounds()).getPixelAt (10, 10));
}

TEST_F (WindowFixture, TheInternalClockDrivesTheFilterAndTheSavedAudioChoiceSurvives)
{
    LoopbackMidiPortBackend ports;
    juce::XmlElement saved ("DEVICESETUP");
    saved.setAttribute ("audioOutputDeviceName", "Studio Interface");
    settings.setValue ("audioSetup", &saved);
    {
        StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
        ASSERT_NE (window.getFilter(), nullptr);
        ASSERT_NE (window.getDeviceManager(), nullptr);
        EXPECT_EQ (window.getFilter()->getDeviceManager(), window.getDeviceManager());
        const auto start = window.getFilter()->getBlockCount();
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return window.getFilter()->getBlockCount() >= start + 3; }));
        EXPECT_EQ (window.getDeviceManager()->getCurrentAudioDevice(), nullptr);
    }
    EXPECT_FALSE (TimerThread::getInstance()->isPlaying());
    const auto stored = settings.getXmlValue ("audioSetup");
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("audioOutputDeviceName"), "Studio Interface");
}

TEST_F (WindowFixture, WithTheInternalClockOffTheSavedAudioDeviceIsOpenedAtStart)
{
    // The user switched the internal clock off and chose an audio device in an earlier run. Both settings stores
    // say so: the window's and the one the editor's settings manager loads.
    LoopbackMidiPortBackend ports;
    juce::XmlElement saved ("DEVICESETUP");
    saved.setAttribute ("deviceType", "ALSA");
    saved.setAttribute ("audioOutputDeviceName", "Studio Interface");
    settings.setValue ("audioSetup", &saved);
    settings.setValue ("useTimerDevice", juce::var (0));
    auto* stored = SettingsStorage::getInstance()->getUserSettings();
    ASSERT_NE (stored, nullptr);
    stored->setValue ("useTimerDevice", juce::var (0));
    struct Forget
    {
        juce::PropertySet& from;
        ~Forget() { from.removeValue ("useTimerDevice"); }
    } forget { *stored };
    EXPECT_FALSE (StandaloneFilterWindow::usesInternalClock (&settings));

    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
    EXPECT_EQ (gQOR_FX_USE_FAKE_AUDIO_IO_DEVICE, 0);
    EXPECT_FALSE (TimerThread::getInstance()->isPlaying());
    // The saved device was asked for (this machine has no such device: no other one is opened in its place).
    EXPECT_EQ (window.getDeviceManager()->getCurrentAudioDeviceType(), "ALSA");
}

TEST_F (WindowFixture, FindsTheVirtualUnitOnLoopbackPortsAndLetsItGoOnClose)
{
    ModelFixtures::Folder models; // the unit's first reply loads its model's configuration
    models.writeConfig ("Tavo", ModelFixtures::makeSecondGenConfig()->toString());
    models.writeProfile ("Tavo", "default.profile", ModelFixtures::makeSecondGenProfile()->toString());
    LoopbackMidiPortBackend ports;
    VirtualUnit unit (ports.addDevice ("QOR-FX TAVO MIDI 1"));
    unit.setVersion (3, 4, 3);
    const auto savedModel = gQOR_FX_MODEL_NUM;
    const auto savedMatches = gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES;
    gQOR_FX_MODEL_NUM = 3;
    gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES = 1;
    auto* midi = MidiManager::getInstance();
    midi->pollingEnabled = false; // the unit answers its own model only: let it answer the window's first question
    {
        StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
        auto* protocol = midi->getQorFxMidiProtocolForDevice (1);
        ASSERT_NE (protocol, nullptr);
        MessageLoop::runPosted(); // the protocol follows the auto-connected ports on the message thread
        protocol->getVersion (-1, -1);
        ASSERT_TRUE (MessageLoop::runUntil (
            [&]
            {
                iQorFxMidiProtocol::QFXVERSIONINFO info { -1, -1, -1, -1 };
                protocol->getVersionInfo (info);
                return info.modelNum == 3;
            }));
        midi->pollingEnabled = true;
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return midi->isConnected(); }));
        iQorFxMidiProtocol::QFXVERSIONINFO info {};
        midi->getVersionInfo (info);
        EXPECT_EQ (info.modelNum, 3);
        EXPECT_EQ (info.versionMajor, 3);
        EXPECT_EQ (info.versionMinor, 4);
        EXPECT_FALSE (StandaloneFilterWindow::isTransferRunning());
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return window.getFilter()->getMidi() != nullptr; }));
    }
    EXPECT_EQ (MidiManager::getInstance()->getQorFxMidiProtocolForDevice (1), nullptr);
    gQOR_FX_MODEL_NUM = savedModel;
    gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES = savedMatches;
}

TEST_F (WindowFixture, TheFootControllerRecallsPresetsAndMovesTheExternalControllersOfEitherModel)
{
    const auto savedModel = gQOR_FX_MODEL_NUM;
    const auto savedPcs = gQOR_FX_LISTEN_FOR_PCS_ENABLED, savedCcs = gQOR_FX_LISTEN_FOR_CCS_ENABLED;
    LoopbackMidiPortBackend ports;
    auto& pedal = ports.addDevice ("Foot Controller");

    struct Case
    {
        int model;
        int32_t* config;
        int firstConfigWord;
        float* control;
    };
    const Case cases[] = { { 1, PROTOCOL1::config, 157, PROTOCOL1::control },
                           { 3, PROTOCOL2::getConfig(), 217, PROTOCOL2::getControl() } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.model);
        StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
        auto* merge = MidiMergeThreadHost::getInstance();
        ASSERT_EQ (merge->getNumMergeThreads(), 2);
        EXPECT_EQ (merge->getMergeThread (0)->inputDeviceID, gQOR_FX_QOR_FX_DEVICE_UID) << "unit to foot controller";
        EXPECT_EQ (merge->getMergeThread (1)->inputDeviceID, gQOR_FX_PEDAL_DEVICE_UID) << "and back";

        // The settings the editor loaded at start are in force now; these follow the foot controller. The clock
        // runs the models meanwhile: they are changed under its lock.
        auto& modelLock = window.getFilter()->getModelLock();
        {
            const juce::ScopedLock sl (modelLock);
            gQOR_FX_MODEL_NUM = c.model;
        }
        gQOR_FX_LISTEN_FOR_PCS_ENABLED = 1;
        gQOR_FX_LISTEN_FOR_CCS_ENABLED = 1;
        gQOR_FX_PEDAL_MIDI_CHANNEL = 1;
        auto& devices = window.getDeviceManager()->getMidiDevices();
        devices.setMidiInputEnabled ("Foot Controller", true, gQOR_FX_PEDAL_DEVICE_UID);
        ASSERT_TRUE (MessageLoop::runUntil (
            [&] { return merge->getMergeThread (1)->getBoundInputName() == "Foot Controller"; }));

        // External controllers 2 and 5 listen to controller 20, the others to nothing sent here.
        {
            const juce::ScopedLock sl (modelLock);
            for (int k = 0; k < QorFxFilter::numExternalControllers; ++k)
            {
                c.config[c.firstConfigWord + k] = k == 1 || k == 4 ? 20 : 100 + k;
                c.control[13 + k] = 0.5f;
            }
        }

        auto* presets = PresetManager::getInstance();
        const auto send = [&] (const juce::MidiMessage& m) { pedal.send (m.getRawData(), m.getRawDataSize()); };
        send (juce::MidiMessage::controllerEvent (1, 20, 127));
        send (juce::MidiMessage::controllerEvent (1, 0, 1));
        send (juce::MidiMessage::programChange (1, 2));
        send (juce::MidiMessage::programChange (1, 9));
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return presets->getRequestedRecall() == 128 + 9 + 1; }));

        {
            const juce::ScopedLock sl (modelLock);
            for (int k = 0; k < QorFxFilter::numExternalControllers; ++k)
                EXPECT_EQ (c.control[13 + k], k == 1 || k == 4 ? 1.0f : 0.5f) << k;
        }
        presets->recallPreset (1, PresetManager::currentSource, -1);
    }

    // The windows let their merge objects go with their ports.
    EXPECT_EQ (MidiMergeThreadHost::getInstance()->getNumMergeThreads(), 0);
    gQOR_FX_MODEL_NUM = savedModel; // no clock runs any more
    gQOR_FX_LISTEN_FOR_PCS_ENABLED = savedPcs;
    gQOR_FX_LISTEN_FOR_CCS_ENABLED = savedCcs;
}

TEST_F (WindowFixture, TreeNodeDatabasesFollowTheEditorsSkinWhenItsAssetManagerDocumentIsReplaced)
{
    juce::TemporaryFile scratch;
    const auto folder = scratch.getFile();
    folder.createDirectory();
    const juce::String tree = "<TREEVIEWS><TREEVIEW name='main'><NODE name='Editor'><NODE name='Banks'/>";

    // The skin manager outlives the test: once the window has gone, the test program is unskinned again, as it
    // started, so that no later editor meets these trees (an asset manager opened on them has no view to show) nor a
    // skin it did not load. The databases of these trees go with them.
    struct UnskinnedAfterwards
    {
        ~UnskinnedAfterwards()
        {
            auto* skins = SkinManager::getInstance();
            if (auto* assets = AssetManager::getInstanceWithoutCreating())
                assets->skinDocumentReplaced (skins->getQMXML(), nullptr);
            skins->clearXML();
            skins->clearCaches();
        }
    } unskinnedAfterwards;
    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings);
    auto* skins = SkinManager::getInstance();
    ASSERT_TRUE (skins->loadDocument (writeSkin (folder, tree + "</NODE></TREEVIEW></TREEVIEWS>")).wasOk());
    auto* oldNode = skins->getQMXML()->getChildByName ("TREEVIEWS")->getChildByName ("TREEVIEW")->getChildElement (0);
    auto db = AssetManager::getInstance()->getDatabaseForXML (oldNode);
    ASSERT_EQ (db->getNumItems(), 1);

    ASSERT_TRUE (
        skins->loadDocument (writeSkin (folder, tree + "<NODE name='Cabs'/></NODE></TREEVIEW></TREEVIEWS>")).wasOk());
    auto* newNode = skins->getQMXML()->getChildByName ("TREEVIEWS")->getChildByName ("TREEVIEW")->getChildElement (0);
    EXPECT_EQ (db->rootNode, newNode);
    EXPECT_EQ (db->getNumItems(), 2);
}

TEST (StandaloneFilterWindowBounds, StoredBoundsAreKeptInsideTheUserArea)
{
    constexpr int never = -100, huge = std::numeric_limits<int>::max(), tiny = std::numeric_limits<int>::min();
    const juce::Rectangle<int> area (0, 30, 1600, 970);
    const std::tuple<const char*, std::array<int, 4>, juce::Rectangle<int>> cases[] = {
        { "stored and fitting", { 100, 120, 1024, 642 }, { 100, 120, 1024, 642 } },
        { "never stored", { never, never, 1024, 642 }, juce::Rectangle<int> (1024, 642).withCentre (area.getCentre()) },
        { "off to the right", { 5000, 200, 1024, 642 }, { 576, 200, 1024, 642 } },
        { "off to the top left", { -3000, -3000, 1024, 642 }, { 0, 30, 1024, 642 } },
        { "all at the top of the range", { huge, huge, huge, huge }, { 576, 358, 1024, 642 } },
        { "all at the bottom of the range", { tiny, tiny, tiny, tiny }, { 0, 30, 1024, 642 } },
        { "too small to reach", { 10, 40, 16, 128 }, { 10, 40, 1024, 642 } },
        { "wider than the display", { 0, 30, 3000, 642 }, { 0, 30, 1024, 642 } },
    };
    for (const auto& [name, stored, expected] : cases)
        EXPECT_EQ (
            StandaloneFilterWindow::fitStoredBounds (stored[0], stored[1], stored[2], stored[3], 1024, 642, area),
            expected)
            << name;

    // A design larger than the display is scaled down to fit, keeping its shape.
    const auto scaled = StandaloneFilterWindow::fitStoredBounds (never, never, 0, 0, 3200, 1940, area);
    EXPECT_TRUE (area.contains (scaled)) << scaled.toString();
    EXPECT_EQ (scaled.getHeight(), 970);
}

// The framework finds the display nearest to a point by distances worked out in int: a stored position far outside
// the screens reaches it only once brought onto them.
TEST (StandaloneFilterWindowBounds, AStoredPositionIsBroughtOntoTheScreensBeforeItIsLookedUp)
{
    constexpr int huge = std::numeric_limits<int>::max(), tiny = std::numeric_limits<int>::min();
    const juce::Rectangle<int> screens (-1600, 0, 3200, 1000);
    const std::tuple<const char*, juce::Point<int>, juce::Point<int>> cases[] = {
        { "on a screen", { 100, 120 }, { 100, 120 } },
        { "on the left screen", { -1500, 10 }, { -1500, 10 } },
        { "at the top of the range", { huge, huge }, { 1599, 999 } },
        { "at the bottom of the range", { tiny, tiny }, { -1600, 0 } },
        { "mixed", { tiny, huge }, { -1600, 999 } },
        { "just outside", { 1600, 1000 }, { 1599, 999 } },
    };
    for (const auto& [name, stored, expected] : cases)
    {
        const auto onScreens = StandaloneFilterWindow::storedPositionOnScreens (stored.x, stored.y, screens);
        EXPECT_EQ (onScreens, expected) << name;
        // The distance the framework works out to the screens' centre stays in range.
        const auto centre = screens.getCentre();
        EXPECT_LE (std::abs ((juce::int64) onScreens.x - centre.x), (juce::int64) screens.getWidth()) << name;
        EXPECT_LE (std::abs ((juce::int64) onScreens.y - centre.y), (juce::int64) screens.getHeight()) << name;
    }
    EXPECT_EQ (StandaloneFilterWindow::storedPositionOnScreens (huge, tiny, {}), juce::Point<int>()) << "no screens";
}

TEST (EditorWindowBounds, ABorderDraggedAloneMovesOnlyItselfAndTheEditorFillsTheFrame)
{
    EditorWindowConstrainer constrainer;
    constrainer.setFixedAspectRatio (1.5);           // what the window's timer keeps: not what sizes the window
    const juce::BorderSize<int> frame (30, 4, 4, 4); // title bar and border
    constrainer.setContent (1000, 600, frame);
    const juce::Rectangle<int> screen (0, 0, 1600, 1000), before (100, 40, 1008, 634);
    const auto fits = [&] (juce::Rectangle<int> b)
    { return juce::roundToInt ((b.getWidth() - 8) * 0.6) == b.getHeight() - 34; };
    struct Case
    {
        const char* name;
        juce::Rectangle<int> asked;
        bool top, left, bottom, right;
        juce::Point<int> expectedPosition;
    };
    const Case cases[] = {
        { "right border wider: grows down, the top stays",
          { 100, 40, 1308, 634 },
          false,
          false,
          false,
          true,
          { 100, 40 } },
        { "right border narrower", { 100, 40, 508, 634 }, false, false, false, true, { 100, 40 } },
        { "left border wider: the right side stays", { 0, 40, 1108, 634 }, false, true, false, false, { 0, 40 } },
        { "bottom border: the left side stays", { 100, 40, 1008, 334 }, false, false, true, false, { 100, 40 } },
        { "top border: the bottom stays", { 100, 240, 1008, 434 }, true, false, false, false, { 100, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto bounds = c.asked;
        constrainer.checkBounds (bounds, before, screen, c.top, c.left, c.bottom, c.right);
        EXPECT_TRUE (fits (bounds)) << bounds.toString();
        EXPECT_GE (bounds.getY(), 0) << "the title bar stays on screen";
        if (c.right || c.left)
        {
            EXPECT_EQ (bounds.getY(), before.getY());
        }
        if (c.left)
        {
            EXPECT_EQ (bounds.getRight(), before.getRight());
        }
        if (c.top)
        {
            EXPECT_EQ (bounds.getBottom(), before.getBottom());
        }
        if (! c.left && ! c.top)
        {
            EXPECT_EQ (bounds.getPosition(), c.expectedPosition);
        }
    }

    // Widened near the top of the screen: the window grows downwards and its title bar stays where it was.
    auto wide = juce::Rectangle<int> (100, 0, 1308, 634);
    constrainer.checkBounds (wide, before.withY (0), screen, false, false, false, true);
    EXPECT_EQ (wide.getY(), 0);
    EXPECT_EQ (wide.getHeight(), 34 + 780);
}

TEST_F (WindowFixture, ASizeFromTheWindowManagerIsFittedToTheEditorAndTheEditorIsNeverCut)
{
    // Shown, the window tells what its start met in a modal box, which would wait for a click for ever: the fixture
    // gives it the shipped configuration, so that it has nothing to say, and scripted dialogs, so that any box that
    // still shows is a failure, not a hang.
    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings);
    if (auto* held = dynamic_cast<DialogService::MessageHold*> (&DialogService::get()))
    {
        EXPECT_EQ (held->getHeldMessages().joinIntoString ("\n"), "") << "the start met nothing worth a message";
    }
    window.setVisible (true);
    const auto frame = window.getContentComponentBorder();
    const auto designWidth = QorFxComponent::designWidth, designHeight = QorFxComponent::designHeight;

    // Half size, as a border drag would have made it: the editor's bottom rows show.
    auto half = window.getBounds().withWidth (designWidth / 2 + frame.getLeftAndRight());
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    window.getConstrainer()->checkBounds (half, window.getBounds(), screen, false, false, false, true);
    window.setBounds (half);
    auto* magnifier = window.getMagnifier();
    EXPECT_LE (magnifier->getContentHeight(), magnifier->getHeight() + 0.5) << "nothing cut at the bottom";
    EXPECT_NEAR (magnifier->getContentWidth(), magnifier->getWidth(), 1.0);

    // The window manager sets a size of other proportions: the window takes the editor's again, top-left kept.
    const auto topLeft = window.getPosition();
    window.setSize (designWidth + frame.getLeftAndRight(), designHeight / 2 + frame.getTopAndBottom());
    EXPECT_LE (magnifier->getContentHeight(), magnifier->getHeight() + 0.5) << "fitted whole meanwhile";
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return window.getWidth() < designWidth / 2 + 40; }, 2000))
        << window.getBounds().toString();
    EXPECT_EQ (window.getPosition(), topLeft);
    EXPECT_NEAR (magnifier->getContentWidth(), magnifier->getWidth(), 1.0);
    EXPECT_NEAR (magnifier->getContentHeight(), magnifier->getHeight(), 1.0);
    window.setVisible (false);
    EXPECT_TRUE (dialogs.dialogs.getShown().empty());
}

TEST_F (WindowFixture, DockedTheWindowHasNoTitleBarOfItsOwnAndComesBackAtItsOwnZoom)
{
    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings);
    const auto ownTitleBar = window.getTitleBarHeight();
    ASSERT_GT (ownTitleBar, 0);
    auto* magnifier = window.getMagnifier()->getMagnifierComponent();
    window.resetSize (false);
    const auto ownSize = window.getBounds().getBottomRight() - window.getPosition();
    ASSERT_DOUBLE_EQ (magnifier->getScaleFactor(), 1.0);

    // Docked: a child of the panel's window, sized by the panel.
    juce::Component panelWindow;
    panelWindow.setSize (1600, 1000);
    panelWindow.addAndMakeVisible (window);
    window.setBounds (0, 0, 1500, 900);
    EXPECT_EQ (window.getTitleBarHeight(), 0) << "the panel's window has the title bar";
    EXPECT_GT (magnifier->getScaleFactor(), 1.0);

    // Back on the desktop, as the panel returns it.
    window.addToDesktop (window.getDesktopWindowStyleFlags(), nullptr);
    window.resetSize (true);
    EXPECT_EQ (window.getTitleBarHeight(), ownTitleBar);
    EXPECT_DOUBLE_EQ (magnifier->getScaleFactor(), 1.0) << "its own zoom, not the panel's";
    EXPECT_EQ (window.getBounds().getBottomRight() - window.getPosition(), ownSize);
}

TEST_F (WindowFixture, WhatCannotBeSavedAtQuitIsShownOverTheWindowBeforeTheQuitBegins)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Qor-Edit";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    juce::TemporaryFile scratch;
    ASSERT_TRUE (scratch.getFile().createDirectory());
    const auto notAFolder = scratch.getFile().getChildFile ("plain file");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));

    // where the settings file lies, and the disk's room (0: plenty)
    const std::tuple<const char*, juce::File, rlim_t> cases[] = {
        { "a folder that cannot be made", notAFolder.getChildFile ("Qor-Edit.settings"), 0 },
        { "a full disk", scratch.getFile().getChildFile ("Qor-Edit.settings"), 64 },
    };
    if (auto* manager = SettingsManager::getInstanceWithoutCreating())
        manager->saveSettings(); // the shared settings hold nothing to write when the window closes

    const auto savedLogSetting = gQOR_FX_MIDI_LOG_ENABLED;
    // The MIDI log says a failed append once in a process: this test's first failure is said, whatever ran before.
    auto* midiLog = MidiManager::getInstance()->getMidiLogger();
    ASSERT_NE (midiLog, nullptr);
    struct ReportedFlagBack
    {
        MidiLogger& log;
        const bool saved = log.wasAppendFailureReported();
        ~ReportedFlagBack() { log.setAppendFailureReported (saved); }
    } reportedFlagBack { *midiLog };
    midiLog->setAppendFailureReported (false);
    bool first = true;
    for (const auto& [what, file, room] : cases)
    {
        SCOPED_TRACE (what);
        SettingsFile settingsFile (file, options);
        StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settingsFile);
        // Shown, as the user sees it: the messages its start held back go, and later ones show at once.
        window.setVisible (true);
        ASSERT_TRUE (MessageLoop::runUntil ([this] { return &DialogService::get() == &dialogs.dialogs; }));
        settingsFile.setValue ("changedMeanwhile", juce::String (room));

        // The MIDI log's file cannot take the last lines either: a folder stands where it goes.
        auto* logger = MidiManager::getInstance()->getMidiLogger();
        ASSERT_NE (logger, nullptr);
        const auto logFile = logger->getLogFile();
        const auto keptLog = logFile.getSiblingFile ("kept while the test runs");
        logFile.moveFileTo (keptLog);
        ASSERT_TRUE (logFile.createDirectory());
        gQOR_FX_MIDI_LOG_ENABLED = 1; // the editor's start read the setting
        logger->setFileLoggingEnabled (true);
        logger->logMessage ("the last line\n");

        std::optional<size_t> shownWhenQuitBegan;
        StandaloneFilterWindow::setQuitAction ([&] { shownWhenQuitBegan = dialogs.dialogs.getShown().size(); });
        dialogs.dialogs.answer (1);
        dialogs.dialogs.answer (1);
        if (room > 0)
        {
            ScopedFileSizeLimit limited (room);
            ASSERT_TRUE (limited.isActive());
            window.closeButtonPressed();
        }
        else
        {
            window.closeButtonPressed();
        }
        StandaloneFilterWindow::setQuitAction ({});
        logger->setFileLoggingEnabled (false);
        logFile.deleteRecursively();
        keptLog.moveFileTo (logFile);

        ASSERT_TRUE (shownWhenQuitBegan.has_value());
        juce::StringArray titles;
        for (size_t i = 0; i < *shownWhenQuitBegan; ++i)
        {
            const auto& shown = dialogs.dialogs.getShown()[i];
            titles.add (shown.title);
            EXPECT_EQ (shown.over, &window) << shown.title;
        }
        EXPECT_TRUE (titles.contains (SettingsStorage::saveFailedTitle)) << titles.joinIntoString (", ");
        if (std::exchange (first, false))
        {
            EXPECT_TRUE (titles.contains (MidiLogger::appendFailedTitle)) << "the first failed append is told";
        }
    }
    gQOR_FX_MIDI_LOG_ENABLED = savedLogSetting;
}

TEST_F (WindowFixture, TheSettingsAreWrittenOnceFromTheCloseToTheEnd)
{
    // The window on the editor's own settings file, as the application makes it: the close stores everything the
    // shutdown would and writes the file; the shutdown's writers then find nothing changed.
    auto* storage = SettingsStorage::getInstance();
    auto* file = storage->getUserSettings();
    ASSERT_NE (file, nullptr);
    auto window = std::make_unique<StandaloneFilterWindow> ("Qor-Edit", juce::Colours::black, file);
    window->setVisible (true);
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return &DialogService::get() == &dialogs.dialogs; }));
    file->setValue ("changedMeanwhile", juce::String (juce::Time::currentTimeMillis()));

    const auto before = file->getWriteCount();
    bool quit = false;
    StandaloneFilterWindow::setQuitAction ([&] { quit = true; });
    window->closeButtonPressed();
    StandaloneFilterWindow::setQuitAction ({});
    ASSERT_TRUE (quit);
    EXPECT_EQ (file->getWriteCount(), before + 1) << "written at the close";
    EXPECT_TRUE (dialogs.dialogs.getShown().empty());

    // The shutdown in the application's order: the window goes, the storage is saved, the managers store what they
    // keep as they go.
    window.reset();
    storage->saveAndReport();
    PresetManager::getInstance()->writeSmartStartup();
    SettingsManager::getInstance()->saveSettings();
    EXPECT_FALSE (file->needsToBeSaved()) << "nothing left for the save timer either";
    EXPECT_EQ (file->getWriteCount(), before + 1) << "and not again at the end";
}
