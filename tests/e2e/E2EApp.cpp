// qe_e2e_app: the editor's own application for the end-to-end scripts, never shipped. Its MIDI ports are the
// in-process loopback layer with a virtual unit at the far end, so a script can drive the window with xdotool and
// read on standard output what reached the unit.
//
// The unit holds 384 named presets: the first is "AMP CELL", the second "SECOND PRESET", preset n (1-based) from the
// third on "UNIT PRESET <n>". On the second generation each holds a grid with the first amplifier (effect 106) in its
// third cell. On either generation the edit buffer holds the first. Once the unit is connected and idle the unit
// becomes the preset source and the editor loads its first preset, as the editor's start-up does (the preset shows
// unchanged), unless another source is open (the user's choice, or the one their last session reopened), and never once
// the user has chosen another; then "start-up recalls over".
//
// Options (each also as "--name value"):
//   --model=<0|1|3>       the unit's generation: 3 (the default) the second, 0 or 1 a first-generation unit
//   --watch-effect=<id>   prints "unit parameter <effect> <parameter> <value>" whenever the unit's value changes
//   --poll                parameter polling on: a pass of requests after an effect is selected and after edits
//   --echo-unit           no unit: the unit's ports are a MIDI cable from the output back to the input, which echoes
//                         every byte sent (as for the MIDI loopback test); nothing is recalled at start-up
//   --library-entry       writes a library entry of the first amplifier (effect 106) named "CRUNCH", every setting
//                         word 7, as Crunch.syx into the default workspace's effects folder before the editor starts
//   --write-firmware=<file>   writes a good firmware file for the second-generation unit and ends at once
//   --received-log=<file>     writes every message the unit receives whole into the file, as it arrives: its bytes in
//                         hex ("f0 7d ... f7"), one message a line (the "unit received" lines stop after 64 bytes), so
//                         that a script can decode a stored preset or compare a firmware run byte for byte
// Faults to stage (the unit's behaviour from the start; the same words, one a line, appended to the file of
// --commands=<file> while the app runs, take effect from that moment on):
//   --stop-after=<n>      the unit answers the next n requests, then nothing more
//   --busy                the unit refuses every request with an error status (first generation: every request
//                         it answers with a status: uploads, grids, placements, connections and modifiers)
//   --answer              the unit answers every request again (ends --busy, --stop-after and --drop-replies)
//   --reply-delay=<ms>    every reply reaches the editor ms after its request
//   --drop-replies=<n>    the next n replies are lost (-1: every reply)
//   --send-tuner=<note>,<string>,<fine>   the unit sends one tuner reading (second generation)
//   --ping=<n>            (from the command file only) prints "pong <n>": the message thread has come round to it
//   --firmware-answer=<new|same|silent>   after a firmware run the unit reports its version with the minor number
//                         one higher, the same version, or nothing (second generation)
// Always printed: "unit connected", "effect editor at <x> <y> <w> <h>" (screen bounds of the effect editor panel,
// once shown), "cell <effect> at <x> <y> <w> <h>" (screen bounds of each grid cell holding an effect, whenever they
// change), "grid cell <row> <column> <effect> at <x> <y> <w> <h>" (each cell, 0 for an empty one, whenever it
// changes), "page graph <monitor> curve <0|1> at <x> <y> <w> <h>" (the effect page's graph and whether it has a
// curve to draw; "page graph none" without one), "menu item <text> at <x> <y> <w> <h>" for every item of the popup
// menus on the screen whenever they change, "unit preset recalled" for each recall of the unit's preset, "grid shows effect
// <id>" whenever the grid's shown effect changes, "widget <name> <kind> <x> <y> <w> <h>" for every parameter widget
// of a page, in screen coordinates, whenever the page was built anew (for a knob also "widget <name> dial at <x> <y>
// <w> <h>", the part that turns), "widget <name> shows <normal value>" for each of them then and whenever its value
// changes, "unit received <hex>" for every request the
// unit saw, "strip <widget> at <x> <y> <w> <h>" for the control strip's preset display, its preset menu button, the
// preset-up button, tempo field, help and settings buttons whenever their screen bounds change, "preferences tab
// <name> at <x> <y> <w> <h>" and "preferences button <text> at ..." for the application settings window's tabs and
// the buttons of its tab shown, "strip preset <n>" and "strip
// tempo <bpm>" whenever the strip's preset number or tempo changes, "editor preset <n> <name>" whenever the edited
// preset's number or name changes, "header <library|xy|global> at <x> <y> <w> <h>" for the effect header's
// block-library menu, X/Y button and global-block button whenever their screen bounds change (0 0 0 0 while hidden),
// and "fault <option>" for every fault taken from the command file. While the MIDI settings are shown: "settings tab
// <name> at <x> <y> <w> <h>" for each tab, "settings button <name> at ..." for each button of the tab shown, whenever
// these change, "settings result <text>" whenever the loopback test's result line changes. Also "strip
// <widget> at ..." for the tuner, tempo and settings buttons, "tuner shown at <x> <y> <w> <h>" and "tuner hidden"
// whenever the tuner panel opens or closes, "tuner shows <note> <string>" whenever its reading changes, and "unit
// firmware <n> bytes" and "unit firmware ended" as a firmware run reaches the unit. While "Qor-Manage" shows, for each
// of its views (n: the number of its first title "View : n"): "view <n> at <x> <y> <w> <h>", "view <n> toolbars at
// ...", "view <n> listview at ...", "view <n> toolbar <widget> at ..." for each toolbar button and search field, "view
// <n> toolbar <index> more at ..." for the button of a toolbar's items that do not fit (screen bounds, whenever they
// change), "view <n> toggle <widget> <0|1>" whenever a button's on/off state changes, "view <n> focus <widget> <0|1>"
// whenever a search field gains or loses the keyboard, "view <n> titled <title>" whenever its title changes and "view
// <n> list <table|grid> rows <count> source <path>" whenever its list changes, "view <n> progress <value> <text>"
// whenever its footer's transfer bar changes (value in thousandths, then the text it shows), "view <n> cancel at ..."
// for the footer's cancel button, "view <n> tree <name> at <x> <y> <w> <h>" for each row its source tree shows (the
// node's name, blanks as underscores), and "tree row <r> <place or name> at <x> <y> <w> <h>" for each row of its source
// tree whenever the rows change. For the asset manager window:
// "manager button View at <x> <y> <w> <h>" whenever its View button's screen bounds change, and for each of its views
// "asset view <folder> rows <n> at <x> <y> <w> <row height>" (the folder shown, the list's row count, the screen place
// of its first row) whenever these change, with "asset view <folder> row <r> <name>" for each of its first 8 rows.
// "unit edit buffer <name>" whenever the name of the preset in the unit's edit buffer changes (second generation).
// "strip amp line <line>" whenever a line of the preset display's amplifier names changes ("AMP 2 : <name>").
// "strip editLed <0|1>" whenever the strip's EDIT light goes on or out, and "strip saveAsButton at ..." (and the
// source, recall and snapshot buttons) with the strip's other widgets. While "Save Preset..." shows, whenever they
// change: "save dialog numberBox at <x> <y> <w>
// <h>", "save dialog saveButton at ...", "save dialog number <text>" (its number box), "save dialog name <text>" and
// "save dialog message <text>".
// "unit quiet" whenever ten reports running (a second) have passed with no request for the unit.
// "mouse <down|up> <left|right> <component> at <x> <y>" for every press and release of a mouse button the app is
// given, with " blocked" when a modal window kept it from that component.
// "strip tempoField focus <0|1>" whenever the strip's tempo field gains or loses the keyboard, and "keyboard <window
// name>" ("keyboard none") whenever the window that has the keyboard changes.

#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/tree/Nyo_TreePanelComponent.h"
#include "AssetManager/tree/SourceTreeView.h"
#include "AssetManager/views/AssetManagerComponent.h"
#include "AssetManager/views/AssetManagerWindow.h"
#include "AssetManager/views/Nyo_ListViewComponent.h"
#include "AssetManager/views/Nyo_ProgressWidgetComponent.h"
#include "AssetManager/views/Nyo_SearchWidgetComponent.h"
#include "AssetManager/views/Nyo_ViewportComponent.h"
#include "AssetManager/views/Nyo_ViewportFooter.h"
#include "AssetManager/views/Nyo_ViewportToolbarButton.h"
#include "AssetManager/views/Nyo_ViewportToolbarManager.h"
#include "controlunit/ControlComponent.h"
#include "controlunit/ControlLayoutManager.h"
#include "controlunit/PresetDisplayComponent.h"
#include "controlunit/TunerDisplayComponent.h"
#include "core/NyoAudioFilterStreamingDeviceManager.h"
#include "core/QorFxComponent.h"
#include "core/QorFxFilter.h"
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStorage.h"
#include "core/StandaloneFilterWindow.h"
#include "effects/EffectsComponent.h"
#include "effects/EffectsLayoutManager.h"
#include "framework/DrawableButton.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/PlatformPaths.h"
#include "framework/SafeFileWriter.h"
#include "grid/BlockComponent.h"
#include "grid/BlockComponentGrid.h"
#include "grid/GridComponent.h"
#include "grid/GridFilterGraph.h"
#include "midi/MidiManager.h"
#include "preferences/ApplicationSettings.h"
#include "preferences/AudioMIDISettingsDialog.h"
#include "preferences/MIDIDiagnosticTab.h"
#include "presets/PresetManager.h"
#include "presets/SavePresetDialog.h"
#include "skins/SkinableComponentList.h"
#include "support/FirmwareFiles.h"
#include "support/VirtualUnit.h"
#include "support/VirtualUnit1.h"
#include "unitmodel2/Protocol2Records.h"
#include "widgets/QorFxDisplayMenu.h"
#include "widgets/QorFxGraph.h"
#include "widgets/QorFxKnob.h"
#include "widgets/QorFxLed.h"
#include "widgets/QorFxReadout.h"
#include "widgets/QorFxToggleButton.h"
#include "widgets/iQorFxWidget.h"
#include "windows/Nyo_LookAndFeel.h"

#include <iostream>
#include <limits>
#include <map>

namespace
{
void say (const juce::String& line)
{
    std::cout << line << std::endl; // flushed at once: the script reads the log while the app runs
}

juce::String boundsText (juce::Rectangle<int> b)
{
    return juce::String (b.getX()) + " " + juce::String (b.getY()) + " " + juce::String (b.getWidth()) + " "
           + juce::String (b.getHeight());
}

/** The options as name and value: "--name=value" and "--name value" alike; a bare "--name" has the value "1". */
std::vector<std::pair<juce::String, juce::String>> parseOptions (const juce::StringArray& tokens)
{
    std::vector<std::pair<juce::String, juce::String>> options;
    for (int i = 0; i < tokens.size(); ++i)
    {
        const auto& token = tokens[i];
        if (! token.startsWith ("--"))
            continue;
        if (token.contains ("="))
            options.emplace_back (token.upToFirstOccurrenceOf ("=", false, false),
                                  token.fromFirstOccurrenceOf ("=", false, false));
        else if (i + 1 < tokens.size() && ! tokens[i + 1].startsWith ("--"))
            options.emplace_back (token, tokens[++i]);
        else
            options.emplace_back (token, "1");
    }
    return options;
}

int optionValue (const std::vector<std::pair<juce::String, juce::String>>& options, const juce::String& name,
                 int fallback)
{
    for (const auto& [key, value] : options)
        if (key == name)
            return value.getIntValue();
    return fallback;
}

juce::String unitPresetName (int preset)
{
    if (preset == 0)
        return "AMP CELL";
    if (preset == 1)
        return "SECOND PRESET";
    return "UNIT PRESET " + juce::String (preset + 1);
}
} // namespace

class E2EApp final : public juce::JUCEApplication, private juce::Timer
{
public:
    const juce::String getApplicationName() override { return "Qor-Edit"; }
    const juce::String getApplicationVersion() override { return "e2e"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        const auto options = parseOptions (juce::StringArray::fromTokens (commandLine, true));
        for (const auto& [key, value] : options)
            if (key == "--write-firmware")
            {
                const auto bytes = FirmwareFiles::runOfSize (3, 4096);
                const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
                setApplicationReturnValue (file.replaceWithData (bytes.data(), bytes.size()) ? 0 : 1);
                quit();
                return;
            }
        watchEffect = optionValue (options, "--watch-effect", -1);
        model = optionValue (options, "--model", 3);
        if (model != 0 && model != 1)
            model = 3;
        for (const auto& [key, value] : options)
        {
            if (key == "--commands")
                commandFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (key == "--received-log")
                openReceivedLog (juce::File::getCurrentWorkingDirectory().getChildFile (value));
            else if (key == "--library-entry")
                writeLibraryEntry (juce::File ("~/Documents/Corvane Audio/Workspace/QorEdit/Effects/Crunch.syx"));
        }

        auto* storage = SettingsStorage::getInstance();
        const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        storage->bind (PlatformPaths::getUserConfigFolder(), SettingsStorage::getBundleNameForExecutable (executable));
        // What a user would choose in the preferences before working with this unit.
        if (auto* settings = storage->getUserSettings())
        {
            settings->setValue ("DefaultProfile", model);
            if (optionValue (options, "--poll", 0) != 0)
            {
                settings->setValue ("ParamPolling", 1);
                settings->setValue ("ParamPollingUSB", juce::var (0));
                settings->setValue ("ParamPollingSelectEffect", 1);
                settings->setValue ("ParamPollingParamChange", 1);
            }
        }

        auto& device = ports.addDevice (model == 3 ? "QOR-FX TAVO MIDI 1" : "QOR-FX MIDI 1");
        gQOR_FX_MODEL_NUM = model;
        echoDevice = optionValue (options, "--echo-unit", 0) != 0 ? &device : nullptr;
        if (echoDevice != nullptr)
        {
            echoDevice->setPacketHandler ([this] (const uint8_t* data, int size) { echoDevice->send (data, size); });
        }
        else if (model == 3)
        {
            unit = std::make_unique<VirtualUnit> (device);
            unit->setVersion (3, 4, 3);
            for (int preset = 0; preset < numPresets; ++preset)
                placeAmplifier (*unit, preset, unitPresetName (preset));
        }
        else
        {
            unit1 = std::make_unique<VirtualUnit1> (device, 0x7D0000, model);
            for (int preset = 0; preset < numPresets; ++preset)
            {
                const auto image = AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::PRESET, preset,
                                                                                    unitPresetName (preset));
                std::vector<uint8_t> patch (image.begin() + 9, image.begin() + 9 + 2048);
                if (preset == 0)
                    unit1->setPatch (-1, patch); // the edit buffer holds the first, as on the second generation
                unit1->setPatch (preset, std::move (patch));
            }
        }
        for (const auto& [key, value] : options)
            stageFault (key, value);

        StandaloneFilterWindow::setQuitAction ([] { quit(); });
        window = std::make_unique<StandaloneFilterWindow> (getApplicationName(), juce::Colours::black,
                                                           storage->getUserSettings(), &ports);
        window->setVisible (true);

        // A fresh settings file leaves the automatic USB connection off: the unit is found as a user would connect it.
        gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES = 1;
        if (model == 3)
        {
            gQOR_FX_MODEL_NUM = 3;
            if (auto* midi = MidiManager::getInstance())
                midi->checkForQorFxTavoUSB();
        }
        else if (auto* devices = window->getDeviceManager())
        {
            // A first-generation unit has no automatic connection: its ports are chosen as in the preferences.
            devices->getMidiDevices().setMidiInputEnabled (device.getName(), true, gQOR_FX_QOR_FX_DEVICE_UID);
            devices->getMidiDevices().setMidiOutputEnabled (device.getName(), true, gQOR_FX_QOR_FX_DEVICE_UID);
            if (auto* midi = MidiManager::getInstance())
                if (auto* protocol = midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID))
                    protocol->getVersion (-1, model);
        }
        juce::Desktop::getInstance().addGlobalMouseListener (&clicks);
        startTimer (100);
    }

    void shutdown() override
    {
        stopTimer();
        juce::Desktop::getInstance().removeGlobalMouseListener (&clicks);
        window.reset();
        unit.reset();
        unit1.reset();
        if (auto* storage = SettingsStorage::getInstanceWithoutCreating())
            storage->saveAndReport();
        Nyo_LookAndFeel::deleteDefault();
        SkinableComponentList::deleteInstance();
    }

    void systemRequestedQuit() override { quit(); }

private:
    static constexpr int numPresets = 384;

    /** Whether the component shows on the screen, as Component::isShowing answers, with each window's minimised state
        asked of the X server once per report: isShowing asks it again for every component, a round trip each, and
        the reports ask for dozens of components ten times a second. */
    bool isShown (const juce::Component* component)
    {
        for (auto* c = component; c != nullptr; c = c->getParentComponent())
        {
            if (! c->isVisible())
                return false;
            if (c->getParentComponent() == nullptr)
            {
                auto* peer = c->getPeer();
                if (peer == nullptr)
                    return false;
                const auto [known, isNew] = minimisedThisReport.try_emplace (peer, false);
                if (isNew)
                    known->second = peer->isMinimised();
                return ! known->second;
            }
        }
        return false;
    }

    std::vector<std::vector<uint8_t>> unitRequests() const
    {
        if (echoDevice != nullptr)
        {
            std::vector<std::vector<uint8_t>> packets;
            for (const auto& packet : echoDevice->getPackets())
                packets.push_back (packet.bytes);
            return packets;
        }
        return unit != nullptr ? unit->getRequests() : unit1->getRequests();
    }

    int unitParameter (int effect, int parameter) const
    {
        if (echoDevice != nullptr)
            return 0;
        return unit != nullptr ? unit->getParameter (effect, parameter) : unit1->getParameter (effect, parameter);
    }

    int numUnitRequests() const
    {
        if (echoDevice != nullptr)
            return (int) echoDevice->getPackets().size();
        return unit != nullptr ? unit->getNumRequests() : unit1->getNumRequests();
    }

    /** Applies one fault option to the unit, from now on. Unknown options are left alone. */
    void stageFault (const juce::String& option, const juce::String& value)
    {
        const auto n = value.getIntValue();
        if (option == "--ping")
        {
            say ("pong " + value);
            return;
        }
        if (echoDevice != nullptr && option != "--reply-delay")
            return; // a cable knows no faults of a unit
        if (option == "--stop-after")
        {
            if (unit != nullptr)
                unit->setStepLimit (numUnitRequests() + juce::jmax (0, n));
            else
                unit1->setStepLimit (numUnitRequests() + juce::jmax (0, n));
        }
        else if (option == "--busy")
        {
            if (unit != nullptr)
                unit->setNextReplyFault (VirtualUnit::Fault::refuse, 0, std::numeric_limits<int>::max());
            else
                unit1->setNextReplyFault (VirtualUnit1::Fault::busy, std::numeric_limits<int>::max());
        }
        else if (option == "--answer")
        {
            if (unit != nullptr)
            {
                unit->setNextReplyFault (VirtualUnit::Fault::none, 0, 0);
                unit->setStepLimit (std::numeric_limits<int>::max());
            }
            else
            {
                unit1->setNextReplyFault (VirtualUnit1::Fault::none, 0);
                unit1->setStepLimit (std::numeric_limits<int>::max());
            }
        }
        else if (option == "--reply-delay")
        {
            ports.setDeliveryDelayMs (n);
        }
        else if (option == "--drop-replies")
        {
            const auto count = n < 0 ? std::numeric_limits<int>::max() : n;
            if (unit != nullptr)
                unit->setNextReplyFault (VirtualUnit::Fault::drop, 0, count);
            else
                unit1->setNextReplyFault (VirtualUnit1::Fault::drop, count);
        }
        else if (option == "--send-tuner" && unit != nullptr)
        {
            const auto parts = juce::StringArray::fromTokens (value, ",", {});
            unit->sendTuner (parts[0].getIntValue(), parts[1].getIntValue(), parts[2].getIntValue());
        }
        else if (option == "--firmware-answer" && unit != nullptr)
        {
            if (value == "new")
                unit->setFirmwareAnswer (VirtualUnit::FirmwareAnswer::newVersion, 3, 5);
            else
                unit->setFirmwareAnswer (value == "silent" ? VirtualUnit::FirmwareAnswer::silent
                                                           : VirtualUnit::FirmwareAnswer::sameVersion);
        }
        else
        {
            return;
        }
        if (started)
            say ("fault " + option + (value.isNotEmpty() ? " " + value : juce::String()));
    }

    /** The lines appended to the command file since the last look, taken as fault options. */
    void readCommands()
    {
        if (commandFile == juce::File() || ! commandFile.existsAsFile())
            return;
        const auto text = commandFile.loadFileAsString();
        if (text.length() <= commandsRead)
            return;
        const auto fresh = text.substring (commandsRead);
        const auto lastBreak = fresh.lastIndexOfChar ('\n');
        if (lastBreak < 0)
            return; // a line still being written
        commandsRead += lastBreak + 1;
        for (const auto& line : juce::StringArray::fromLines (fresh.substring (0, lastBreak)))
            for (const auto& [key, value] : parseOptions (juce::StringArray::fromTokens (line, true)))
                stageFault (key, value);
    }

    void timerCallback() override
    {
        started = true;
        minimisedThisReport.clear();
        readCommands();
        auto* midi = MidiManager::getInstanceWithoutCreating();
        if (! connected && midi != nullptr && midi->isConnected())
        {
            connected = true;
            say ("unit connected");
        }

        reportPreferences();
        auto* editor = window != nullptr ? window->getEditor() : nullptr;
        auto* effects = editor != nullptr ? editor->getEffectEditor() : nullptr;
        if (effects != nullptr && isShown (effects) && ! boundsShown)
        {
            boundsShown = true;
            say ("effect editor at " + boundsText (effects->getScreenBounds()));
        }

        if (auto* grid = editor != nullptr ? dynamic_cast<GridComponent*> (editor->getGridEditor()) : nullptr)
            reportCell (*grid);

        if (effects != nullptr)
            reportPageWidgets (*effects);
        if (auto* panel = dynamic_cast<EffectsComponent*> (effects))
        {
            reportHeader (*panel);
            reportPageGraph (*panel);
        }

        if (auto* panel = editor != nullptr ? dynamic_cast<ControlComponent*> (editor->getControlUnit()) : nullptr)
            reportStrip (*panel);

        reportEditedPreset();
        reportAssetManager();
        reportModal();
        reportMenus();
        reportSaveDialog();
        reportKeyboard();
        reportSettings();
        if (editor != nullptr)
            reportTuner (*editor);
        if (unit != nullptr)
        {
            const auto firmware = unit->getFirmwareBytes().size();
            if (firmware != reportedFirmware)
                say ("unit firmware " + juce::String ((int) (reportedFirmware = firmware)) + " bytes");
            if (unit->hasFirmwareEnded() && ! firmwareEndReported)
            {
                firmwareEndReported = true;
                say ("unit firmware ended");
            }
        }

        // The requests are copied only when there are new ones: the unit keeps every request it was sent.
        const auto numRequests = (size_t) numUnitRequests();
        quietTicks = numRequests == requestsShown ? quietTicks + 1 : 0;
        if (quietTicks == 10)
            say ("unit quiet");
        // The edit buffer changes only with what the unit is sent: it is read again for a second after each request.
        if (unit != nullptr && (quietTicks < 10 || ! editBufferRead))
        {
            editBufferRead = true;
            const auto image = unit->getPresetImage (-1);
            const auto name =
                image.empty() ? juce::String() : AssetUtilities::getInstance()->getAssetNameFromSysex (image).trimEnd();
            if (name != reportedEditBuffer)
                say ("unit edit buffer " + (reportedEditBuffer = name));
        }

        loadUnitPreset();
        if (numRequests != requestsShown)
        {
            const auto requests = unitRequests();
            for (auto i = requestsShown; i < requests.size(); ++i)
                say ("unit received " + VirtualUnit::toHex (requests[i]));
            logReceived (requests, requestsShown);
            requestsShown = requests.size();
        }

        if (watchEffect >= 0)
            for (int parameter = 0; parameter < 256; ++parameter)
            {
                const int value = unitParameter (watchEffect, parameter);
                auto [seen, isNew] = watched.try_emplace (parameter, value);
                if (! isNew && seen->second != value)
                    say ("unit parameter " + juce::String (watchEffect) + " " + juce::String (parameter) + " "
                         + juce::String (value));
                seen->second = value;
            }
    }


    static constexpr int placedEffect = 106, placedCell = 2;

    /** A preset whose grid holds the amplifier in a known cell, as the unit's preset (and, for the first, its edit
        buffer): version, name, the grid's cell words, then the amplifier's record with every value zero (its page
        then shows what the unit's own values show) and the end mark. */
    static void placeAmplifier (VirtualUnit& target, int preset, const juce::String& name)
    {
        std::vector<int> words (AssetUtilities::presetWords2, 0);
        words[0] = 1;
        for (int i = 0; i < name.length(); ++i)
            words[(size_t) (2 + i)] = name[i];
        words[34 + 2 * placedCell] = placedEffect;
        const auto* layout = PROTOCOL2::getBlockLayout (placedEffect);
        words[130] = placedEffect;
        words[131] = layout->sets * layout->wordsPerSet; // the values and the end mark after them stay zero
        const auto image = AssetUtilities::getInstance()->createSysex2FromPresetData (words, preset, false);
        target.setPresetImage (preset, image);
        if (preset == 0)
            target.setPresetImage (-1, image);
    }

    /** Once the unit is connected and has been asked nothing for a second (the editor's reading of the unit is over),
        recalls the unit's first preset with the unit as the preset source, as the editor's start-up does (the preset
        shows unchanged); again after five seconds while the grid holds no amplifier (a recall crossing the editor's
        own requests can be lost). Never again once the preset has arrived, or once the user has chosen another source
        or preset. */
    void loadUnitPreset()
    {
        auto* presets = window->getFilter() != nullptr ? window->getFilter()->getPresetManager() : nullptr;
        auto* grid = dynamic_cast<GridComponent*> (window->getEditor() != nullptr ? window->getEditor()->getGridEditor()
                                                                                  : nullptr);
        const bool placed =
            grid != nullptr && grid->graph != nullptr && grid->graph->getFilterBlockIDByFilterID (placedEffect) >= 0;
        if (startupRecallsOver)
            return;
        if (echoDevice != nullptr)
        {
            startupRecallsOver = true; // no unit to recall from
            say ("start-up recalls over");
            return;
        }
        // A source other than the unit was chosen by the user, or reopened from their last session: it stays.
        const auto mode = presets != nullptr ? presets->getSourceMode() : PresetManager::noSource;
        const bool otherSource = mode == PresetManager::bankFileSource || mode == PresetManager::presetFolderSource
                                 || (recalls > 0 && mode != PresetManager::unitSource);
        // The user stepped to another preset: the harness never takes them back to the first.
        const bool otherPreset = recalls > 0 && presets->getCurrentPresetIndex() > 1;
        if (placed || otherSource || otherPreset || recalls >= 5)
        {
            startupRecallsOver = true;
            say ("start-up recalls over");
            return;
        }
        if (! connected || presets == nullptr || quietTicks < 10)
            return;
        ++recalls;
        quietTicks = -40;
        presets->setSourceMode (PresetManager::unitSource, false);
        presets->recallAtStartup (1);
        say ("unit preset recalled");
        if (model != 3)
        {
            startupRecallsOver = true; // a first-generation preset holds no amplifier to wait for
            say ("start-up recalls over");
        }
    }

    /** The window in front of the others while a modal loop runs (a dialog, an alert, a progress window), with an
        alert's message (its lines joined by " | "), whenever it changes; "modal none" once it has gone. */
    void reportModal()
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        if (modal == reportedModal.getComponent() && (modal != nullptr) == modalShown)
            return;
        reportedModal = modal;
        modalShown = modal != nullptr;
        if (modal == nullptr)
        {
            say ("modal none");
            return;
        }
        auto* top = modal->getTopLevelComponent();
        juce::String line = "modal " + (top != nullptr ? top->getName() : modal->getName());
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (modal))
        {
            auto lines = juce::StringArray::fromLines (
                alert->getDescription().fromFirstOccurrenceOf (alert->getName() + ". ", false, false));
            lines.trim();
            lines.removeEmptyStrings();
            line << " : " << lines.joinIntoString (" | ");
        }
        say (line);
    }

    /** While the MIDI settings are shown: their tabs, the buttons of the tab shown, the loopback test's result. */
    void reportSettings()
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        auto* modalWindow = dynamic_cast<juce::ResizableWindow*> (modal);
        auto* settings = modalWindow != nullptr
                             ? dynamic_cast<AudioMIDISettingsDialog*> (modalWindow->getContentComponent())
                             : nullptr;
        if (settings == nullptr || ! isShown (settings))
        {
            reportedSettings.clear();
            return;
        }
        auto& tabs = settings->getTabs();
        const auto report = [this] (const juce::String& what, juce::Component& c)
        {
            const auto b = isShown (&c) ? c.getScreenBounds() : juce::Rectangle<int>();
            auto& reported = reportedSettings[what];
            if (b != reported && ! b.isEmpty())
                say ("settings " + what + " at " + boundsText (b));
            reported = b;
        };
        for (int i = 0; i < tabs.getNumTabs(); ++i)
            if (auto* button = tabs.getTabbedButtonBar().getTabButton (i))
                report ("tab " + tabs.getTabNames()[i], *button);
        if (auto* shown = tabs.getCurrentContentComponent())
            for (auto* child : shown->getChildren())
                if (auto* button = dynamic_cast<juce::Button*> (child))
                    report ("button " + button->getName().replaceCharacter (' ', '_'), *button);
        if (auto* diagnostic = dynamic_cast<MIDIDiagnosticTab*> (settings->getTab ("DIAGNOSTIC")))
        {
            const auto text = diagnostic->resultLabel.getText();
            if (text != reportedResult)
                say ("settings result " + text);
            reportedResult = text;
            report ("label result", diagnostic->resultLabel);
        }
    }

    /** The edited preset's number and name, whenever either changes. */
    void reportEditedPreset()
    {
        auto* presets = window->getFilter() != nullptr ? window->getFilter()->getPresetManager() : nullptr;
        if (presets == nullptr)
            return;
        const auto number = presets->getCurrentPresetIndex();
        const auto name = presets->getPresetName().trimEnd();
        if (number == reportedEditedNumber && name == reportedEditedName)
            return;
        reportedEditedNumber = number;
        reportedEditedName = name;
        say ("editor preset " + juce::String (number) + " " + name);
    }

    /** While the asset manager window shows, whenever they change: its View button, and for each view, in one walk
        over them, the rows its list shows ("asset view" lines) and its widgets ("view" lines). */
    void reportAssetManager()
    {
        auto* manager = AssetManagerWindow::getInstanceWithoutCreating();
        if (manager == nullptr || ! manager->isShowing())
            return;
        const auto button = manager->getViewButton().getScreenBounds();
        if (button != reportedViewButton)
            say ("manager button View at " + boundsText (reportedViewButton = button));
        for (auto* view : manager->getViews())
        {
            reportAssetRows (*view);
            reportViewWidgets (*view);
            reportTreeRows (*view);
        }
    }

    /** The rows of a view's source tree, each by its node's place ("function") or name, whenever they change. */
    void reportTreeRows (AssetManagerComponent& view)
    {
        SourceTreeView* tree = nullptr;
        std::function<void (juce::Component&)> find = [&] (juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                if (tree != nullptr)
                    return;
                if ((tree = dynamic_cast<SourceTreeView*> (child)) == nullptr)
                    find (*child);
            }
        };
        find (view);
        if (tree == nullptr || ! tree->isShowing())
            return;
        juce::StringArray lines;
        for (int r = 0; r < tree->getNumRowsInTree(); ++r)
            if (auto* item = tree->getItemOnRow (r))
            {
                auto* xml = item->getItemXML();
                auto name = xml != nullptr ? xml->getStringAttribute ("function") : juce::String();
                if (name.isEmpty())
                    name = item->getUniqueName().replaceCharacter (' ', '_');
                lines.add ("tree row " + juce::String (r) + " " + name + " at "
                           + boundsText (item->getItemPosition (true) + tree->getScreenPosition()));
            }
        auto& reported = reportedTrees[&view];
        if (lines.joinIntoString ("\n") == reported)
            return;
        reported = lines.joinIntoString ("\n");
        for (const auto& line : lines)
            say (line);
    }

    /** A view's folder, row count and first row, with the names of its first rows, while its list shows a database. */
    void reportAssetRows (AssetManagerComponent& view)
    {
        auto& list = view.getListView();
        auto* db = list.getDataBase();
        if (db == nullptr || ! list.isShowing())
            return;
        const auto folder = juce::File::isAbsolutePath (db->dbPath)
                                ? juce::File (db->dbPath).getFileName().replaceCharacter (' ', '_')
                                : juce::String ("(none)");
        const auto first = list.table.getNumRows() > 0
                               ? list.table.getRowPosition (0, true) + list.table.getScreenPosition()
                               : juce::Rectangle<int>();
        juce::StringArray names;
        for (int r = 0; r < juce::jmin (8, list.getNumListRows()); ++r)
            names.add ((*list.getRow (r))[ColumnIDs::ASSET_NAME].trimEnd());
        const auto line = folder + " rows " + juce::String (list.getNumListRows()) + " at "
                          + juce::String (first.getX()) + " " + juce::String (first.getY()) + " "
                          + juce::String (list.table.getWidth()) + " " + juce::String (first.getHeight());
        auto& reported = reportedAssetViews[&view];
        if (line + names.joinIntoString ("|") == reported)
            return;
        reported = line + names.joinIntoString ("|");
        say ("asset view " + line);
        for (int r = 0; r < names.size(); ++r)
            say ("asset view " + folder + " row " + juce::String (r) + " " + names[r]);
    }

    /** The grid's shown effect, and every cell's effect and screen bounds, whenever they change: "cell <effect> at"
        for a cell holding an effect, "grid cell <row> <column> <effect> at" for every cell. */
    void reportCell (GridComponent& grid)
    {
        if (grid.getShownEffectID() != reportedShownEffect)
        {
            reportedShownEffect = grid.getShownEffectID();
            say ("grid shows effect " + juce::String (reportedShownEffect));
        }
        if (grid.graph == nullptr || grid.blockGrid == nullptr)
            return;
        constexpr int columns = 12; // the grid's cells, row after row
        for (int index = 0; index < grid.graph->getNumFilters(); ++index)
        {
            const auto* block = grid.graph->getFilterBlockByIndex (index);
            auto* cell = block != nullptr ? grid.blockGrid->getComponentForFilter (block->blockId) : nullptr;
            const auto b = cell != nullptr && isShown (cell) ? cell->getScreenBounds() : juce::Rectangle<int>();
            const auto effect = block != nullptr ? (int) block->filterId : 0;
            const auto line = juce::String (index / columns) + " " + juce::String (index % columns) + " "
                              + juce::String (effect) + " at " + boundsText (b);
            auto& reported = reportedGridCells[index];
            if (line == reported)
                continue;
            reported = line;
            if (b.isEmpty())
                continue;
            say ("grid cell " + line);
            if (effect >= 100 && effect < 200)
                say ("cell " + juce::String (effect) + " at " + boundsText (b));
        }
    }

    /** While the application settings window shows: its tab buttons and the buttons of the tab shown, whenever
        their screen bounds change. */
    void reportPreferences()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i));
            auto* settings =
                dialog != nullptr ? dynamic_cast<ApplicationSettings*> (dialog->getContentComponent()) : nullptr;
            if (settings == nullptr || ! isShown (settings))
                continue;
            std::vector<std::pair<juce::String, juce::Component*>> shown;
            auto& bar = settings->getTabs().getTabbedButtonBar();
            for (int t = 0; t < bar.getNumTabs(); ++t)
                shown.push_back ({ "tab " + bar.getTabButton (t)->getButtonText(), bar.getTabButton (t) });
            if (auto* tab = settings->getTabs().getCurrentContentComponent())
                for (auto* child : tab->getChildren())
                    if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && isShown (button))
                        shown.push_back ({ "button " + button->getButtonText(), button });
            for (const auto& [name, component] : shown)
            {
                const auto b = component->getScreenBounds();
                auto& reported = reportedPreferences[name];
                if (b != reported && ! b.isEmpty())
                    say ("preferences " + name + " at " + boundsText (b));
                reported = b;
            }
        }
    }

    /** The strip's widgets that the scripts use, its preset number and its tempo, whenever they change. */
    void reportStrip (ControlComponent& panel)
    {
        auto* strip = panel.getLayoutManager();
        if (strip == nullptr)
            return;
        auto* menuButton = strip->presetDisplay != nullptr ? strip->presetDisplay->getPresetMenuButton() : nullptr;
        const std::pair<const char*, juce::Component*> widgets[] = { { "presetDisplay", strip->presetDisplay.get() },
                                                                     { "presetMenuButton", menuButton },
                                                                     { "presetUpButton", strip->presetUpButton.get() },
                                                                     { "tempoField", strip->tempoField.get() },
                                                                     { "helpButton", strip->helpButton.get() },
                                                                     { "tunerButton", strip->tunerButton.get() },
                                                                     { "tempoButton", strip->tempoButton.get() },
                                                                     { "settingsButton", strip->settingsButton.get() },
                                                                     { "saveAsButton", strip->saveAsButton.get() },
                                                                     { "sourceButton", strip->sourceButton.get() },
                                                                     { "recallButton", strip->recallButton.get() },
                                                                     { "snapshotButton", strip->snapshotButton.get() } };
        for (const auto& [name, widget] : widgets)
        {
            const auto b =
                widget != nullptr && isShown (widget) ? widget->getScreenBounds() : juce::Rectangle<int>();
            auto& reported = reportedStrip[name];
            if (b != reported && ! b.isEmpty())
                say ("strip " + juce::String (name) + " at " + boundsText (b));
            reported = b;
        }
        if (strip->presetNumber != reportedPreset)
            say ("strip preset " + juce::String (reportedPreset = strip->presetNumber));
        if (strip->bpm != reportedTempo)
            say ("strip tempo " + juce::String (reportedTempo = strip->bpm));
        const bool tempoFocus = strip->tempoField != nullptr && strip->tempoField->hasKeyboardFocus (true);
        if (tempoFocus != reportedTempoFocus)
            say ("strip tempoField focus " + juce::String ((int) (reportedTempoFocus = tempoFocus)));
        const int editLit = strip->editLed != nullptr && strip->editLed->isLit() ? 1 : 0;
        if (editLit != reportedEditLed)
            say ("strip editLed " + juce::String (reportedEditLed = editLit));
        if (strip->presetDisplay != nullptr)
            for (int i = 0; i < 2; ++i)
                if (const auto line = strip->presetDisplay->getAmpLines()[i]; line != reportedAmpLines[i])
                    say ("strip amp line " + (reportedAmpLines[i] = line));
    }

    /** While the "Save Preset..." dialog shows: its number box and SAVE button, the text in the box and its message,
        whenever they change. */
    void reportSaveDialog()
    {
        auto* modal = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
        auto* dialog = modal != nullptr ? dynamic_cast<SavePresetDialog*> (modal->getContentComponent()) : nullptr;
        if (dialog == nullptr)
        {
            reportedSaveDialog.clear();
            return;
        }
        const auto report = [this] (const juce::String& what, const juce::String& text)
        {
            const auto reported = reportedSaveDialog.find (what);
            if (reported == reportedSaveDialog.end() || reported->second != text)
                say ("save dialog " + what + " " + text);
            reportedSaveDialog[what] = text;
        };
        report ("numberBox at", boundsText (dialog->getNumberBox().getScreenBounds()));
        report ("saveButton at", boundsText (dialog->getSaveButton().getScreenBounds()));
        report ("number", dialog->getNumberBox().getText());
        report ("name", dialog->getNameEditor().getText());
        report ("message", dialog->getMessageLabel().getText());
    }

    /** The window that has the keyboard, by its name ("none" while no window of the app has it), whenever it changes:
        a script sends its keys once they can arrive. */
    void reportKeyboard()
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        auto* top = focused != nullptr ? focused->getTopLevelComponent() : nullptr;
        const auto name = top != nullptr ? top->getName() : juce::String ("none");
        if (name != reportedKeyboard)
            say ("keyboard " + (reportedKeyboard = name));
    }

    /** A library entry of effect 106 named "CRUNCH" whose setting words are all 7. */
    static void writeLibraryEntry (const juce::File& file)
    {
        std::vector<int> words ((size_t) AssetUtilities::getEffectDataSize (placedEffect), 7);
        words[33] = placedEffect;
        words[34] = 5;
        auto bytes = AssetUtilities::getInstance()->createSysexFromEffectData (words);
        AssetUtilities::getInstance()->setAssetNameInSysex ("CRUNCH", bytes);
        file.getParentDirectory().createDirectory();
        if (! SafeFileWriter::write (file, bytes.data(), bytes.size()).wasOk())
            say ("library entry not written: " + file.getFullPathName());
    }

    /** The effect header's library menu, X/Y button and global-block button, whenever their screen bounds change. */
    void reportHeader (EffectsComponent& panel)
    {
        const std::pair<const char*, juce::Component*> widgets[] = { { "library", panel.getLibraryMenu() },
                                                                     { "xy", panel.getXYButton() },
                                                                     { "global", panel.getGlobalButton() } };
        for (const auto& [name, widget] : widgets)
        {
            const auto b =
                widget != nullptr && isShown (widget) ? widget->getScreenBounds() : juce::Rectangle<int>();
            auto& reported = reportedHeader[name];
            if (b != reported)
                say ("header " + juce::String (name) + " at " + boundsText (reported = b));
        }
    }

    /** The items of every popup menu on the screen, whenever they change: "menu item <text> at <x> <y> <w> <h>". */
    void reportMenus()
    {
        juce::StringArray lines;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* menuWindow = desktop.getComponent (i);
            if (menuWindow == nullptr || menuWindow->getName() != "menu" || ! isShown (menuWindow))
                continue;
            for (auto* item : menuWindow->getChildren())
                if (auto* handler = item->getAccessibilityHandler();
                    handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
                    lines.add ("menu item " + handler->getTitle() + " at " + boundsText (item->getScreenBounds()));
        }
        const auto text = lines.joinIntoString ("\n");
        if (text == reportedMenus)
            return;
        reportedMenus = text;
        for (const auto& line : lines)
            say (line);
    }

    /** The page's graph, whenever it changes: its monitor name, whether it has a curve to draw, its screen bounds;
        "page graph none" while the page has none. */
    void reportPageGraph (EffectsComponent& panel)
    {
        auto* manager = panel.getLayoutManager();
        auto* graph = manager != nullptr ? manager->getMonitorGraph() : nullptr;
        const auto line = graph != nullptr && isShown (graph)
                              ? manager->getMonitorName() + " curve " + juce::String ((int) manager->hasMonitorCurve())
                                    + " at " + boundsText (graph->getScreenBounds())
                              : juce::String ("none");
        if (line != reportedPageGraph)
            say ("page graph " + (reportedPageGraph = line));
    }

    /** The tuner panel's bounds as it opens or closes, and the reading its display shows. */
    void reportTuner (QorFxComponent& editor)
    {
        auto* tuner = editor.getTuner();
        const auto b = tuner != nullptr && isShown (tuner) ? tuner->getScreenBounds() : juce::Rectangle<int>();
        if (b != reportedTuner)
            say (b.isEmpty() ? juce::String ("tuner hidden") : "tuner shown at " + boundsText (b));
        reportedTuner = b;
        if (tuner == nullptr || b.isEmpty())
            return;
        for (auto* child : tuner->getChildren())
            if (auto* display = dynamic_cast<TunerDisplayComponent*> (child))
            {
                const auto& frame = display->getLastFrame();
                const auto reading = frame.note.trim() + " " + frame.string;
                if (reading != reportedReading)
                    say ("tuner shows " + (reportedReading = reading));
            }
    }

    /** A view's bounds, toolbar items, toggle states, title and list. */
    void reportViewWidgets (AssetManagerComponent& view)
    {
        const auto report = [this] (const juce::String& what, const juce::String& value)
        {
            auto [seen, isNew] = reportedViews.try_emplace (what, value);
            if (isNew || seen->second != value)
                say (what + " " + value);
            seen->second = value;
        };
        const auto at = [] (juce::Component& c)
        { return "at " + boundsText (c.isShowing() ? c.getScreenBounds() : juce::Rectangle<int>()); };
        const auto prefix = "view " + view.getComponentID().fromLastOccurrenceOf (" ", false, false);
        report (prefix, at (view));
        report (prefix + " titled", view.getName());
        auto& list = view.getListView();
        report (prefix + " listview", at (list));
        report (prefix + " list", juce::String (list.getListModeInt() == 0 ? "table" : "grid") + " rows "
                                      + juce::String (list.getNumListRows()) + " source " + view.getSourcePath());
        auto& bar = view.getFooter().getProgressWidget().getProgressBar();
        report (prefix + " progress", juce::String (juce::roundToInt (bar.getCurrentValue() * 1000.0)) + " "
                                          + bar.getTextToDisplay());
        report (prefix + " cancel", at (view.getFooter().getProgressWidget().getCancelButton()));
        if (auto* tree = view.getTreePanel().getSourceTree(); tree != nullptr && tree->isShowing())
            for (int r = 0; r < tree->getNumRowsInTree(); ++r)
                if (auto* item = tree->getItemOnRow (r))
                {
                    const auto name = item->getItemAttribute ("name").isNotEmpty() ? item->getItemAttribute ("name")
                                                                                   : item->getUniqueName();
                    const auto place = item->getItemPosition (true) + tree->getScreenPosition();
                    report (prefix + " tree " + name.replaceCharacter (' ', '_'), "at " + boundsText (place));
                }
        juce::Array<juce::Component*> items;
        for (auto* child : view.getViewport().getChildren())
            if (auto* toolbars = dynamic_cast<Nyo_ViewportToolbarManager*> (child))
            {
                report (prefix + " toolbars", at (*toolbars));
                for (int t = 0; t < toolbars->getNumChildComponents(); ++t)
                    for (auto* item : toolbars->getChildComponent (t)->getChildren())
                    {
                        items.add (item);
                        // The toolbar's own button for the items that do not fit.
                        if (dynamic_cast<juce::ToolbarItemComponent*> (item) == nullptr)
                            report (prefix + " toolbar " + juce::String (t) + " more", at (*item));
                    }
            }
        for (auto* item : items)
            if (auto* button = dynamic_cast<Nyo_ViewportToolbarButton*> (item))
            {
                report (prefix + " toolbar " + button->getWidgetName(), at (*button));
                report (prefix + " toggle " + button->getWidgetName(), button->getToggleState() ? "1" : "0");
            }
            else if (auto* search = dynamic_cast<Nyo_SearchWidgetComponent*> (item))
            {
                report (prefix + " toolbar " + search->getWidgetName(), at (*search));
                report (prefix + " focus " + search->getWidgetName(),
                        search->getSearchField().hasKeyboardFocus (true) ? "1" : "0");
            }
    }

    /** The page's widgets, once per page: a page is told apart by its set of widget components. */
    void reportPageWidgets (juce::Component& effects)
    {
        juce::Array<juce::Component*> widgets;
        for (auto* child : effects.getChildren())
            for (auto* grandChild : child->getChildren())
                if (dynamic_cast<iQorFxWidget*> (grandChild) != nullptr && isShown (grandChild))
                    widgets.add (grandChild);
        if (widgets != reportedWidgets)
        {
            reportedWidgets = widgets;
            reportedValues.clear();
            for (auto* widget : widgets)
            {
                say ("widget " + widget->getName().replaceCharacter (' ', '_') + " "
                     + dynamic_cast<iQorFxWidget*> (widget)->getWidgetType() + " "
                     + boundsText (widget->getScreenBounds()));
                if (auto* knob = dynamic_cast<QorFxKnob*> (widget))
                    say ("widget " + widget->getName().replaceCharacter (' ', '_') + " dial at "
                         + boundsText (knob->getOverlay().getScreenBounds()));
            }
        }
        for (auto* widget : widgets)
        {
            const auto value = dynamic_cast<iQorFxWidget*> (widget)->getNormalValue();
            auto [seen, isNew] = reportedValues.try_emplace (widget, value);
            if (isNew || seen->second != value)
                say ("widget " + widget->getName().replaceCharacter (' ', '_') + " shows " + juce::String (value));
            seen->second = value;
        }
    }

    /** Every press and release of a mouse button, as the framework hands it to a component: a script tells a click
        that never reached the app from one the app was given and did nothing with. */
    struct ClickReporter final : juce::MouseListener
    {
        static void report (const char* what, const juce::MouseEvent& e)
        {
            auto* target = e.eventComponent;
            auto name = target != nullptr ? target->getName() : juce::String();
            if (name.isEmpty() && target != nullptr)
                name = target->getComponentID();
            const auto at = e.getScreenPosition();
            say (juce::String ("mouse ") + what + " " + (e.mods.isPopupMenu() ? "right " : "left ")
                 + (name.isNotEmpty() ? name.replaceCharacter (' ', '_') : juce::String ("(unnamed)")) + " at "
                 + juce::String (at.x) + " " + juce::String (at.y)
                 + (target != nullptr && target->isCurrentlyBlockedByAnotherModalComponent() ? " blocked" : ""));
        }
        void mouseDown (const juce::MouseEvent& e) override { report ("down", e); }
        void mouseUp (const juce::MouseEvent& e) override { report ("up", e); }
    };
    ClickReporter clicks;
    LoopbackMidiPortBackend ports;
    LoopbackMidiPortBackend::Device* echoDevice = nullptr; // the cable standing for the unit, with --echo-unit
    std::map<juce::String, juce::Rectangle<int>> reportedSettings;
    juce::String reportedResult;
    std::unique_ptr<VirtualUnit> unit;
    std::unique_ptr<VirtualUnit1> unit1;
    int model = 3;
    juce::File commandFile;
    int commandsRead = 0;
    bool started = false, startupRecallsOver = false;
    int reportedEditedNumber = -1;
    juce::String reportedEditedName;
    juce::Component::SafePointer<juce::Component> reportedModal;
    bool modalShown = false;
    std::unique_ptr<StandaloneFilterWindow> window;
    int watchEffect = -1;
    std::map<int, juce::String> reportedGridCells; // "<row> <column> <effect> at <bounds>" of each cell
    int reportedShownEffect = -1;
    int quietTicks = 0, recalls = 0;
    bool connected = false, boundsShown = false;
    size_t requestsShown = 0;
    std::map<juce::ComponentPeer*, bool> minimisedThisReport; // asked once per report
    std::map<int, int> watched;
    juce::Array<juce::Component*> reportedWidgets;
    std::map<juce::Component*, int> reportedValues; // the normal value each widget of the page showed last
    std::map<juce::String, juce::Rectangle<int>> reportedStrip, reportedPreferences;
    std::map<juce::String, juce::Rectangle<int>> reportedHeader;
    int reportedPreset = -1, reportedTempo = -1;
    bool reportedTempoFocus = false;
    int reportedEditLed = -1;
    juce::String reportedAmpLines[2];
    std::map<juce::String, juce::String> reportedSaveDialog;
    juce::String reportedKeyboard;
    juce::Rectangle<int> reportedTuner;
    std::map<juce::String, juce::String> reportedViews;
    juce::String reportedReading;
    juce::String reportedPageGraph;
    juce::String reportedMenus;
    size_t reportedFirmware = 0;
    juce::Rectangle<int> reportedViewButton;
    std::map<void*, juce::String> reportedAssetViews;
    std::map<void*, juce::String> reportedTrees;
    bool editBufferRead = false;
    juce::String reportedEditBuffer;
    bool firmwareEndReported = false;
    std::unique_ptr<juce::FileOutputStream> receivedLog; // --received-log

    void openReceivedLog (const juce::File& file)
    {
        receivedLog = std::make_unique<juce::FileOutputStream> (file);
        if (receivedLog->failedToOpen() || ! receivedLog->setPosition (0) || receivedLog->truncate().failed())
        {
            say ("received log " + file.getFullPathName() + " cannot be written");
            receivedLog.reset();
        }
    }

    /** Writes the requests from index first on whole, one a line, and hands them to the file at once. */
    void logReceived (const std::vector<std::vector<uint8_t>>& requests, size_t first)
    {
        if (receivedLog == nullptr)
            return;
        for (auto i = first; i < requests.size(); ++i)
            *receivedLog << juce::String::toHexString (requests[i].data(), (int) requests[i].size()) << "\n";
        receivedLog->flush();
    }
};

START_JUCE_APPLICATION (E2EApp)
