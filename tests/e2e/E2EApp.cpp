// qe_e2e_app: the editor's own application for the end-to-end scripts, never shipped. Its MIDI ports are the
// in-process loopback layer with a second-generation virtual unit at the far end, so a script can drive the window
// with xdotool and read on standard output what reached the unit.
//
// The unit's edit buffer and its first stored preset hold a preset whose grid has the first amplifier (effect 106)
// in its third cell; once the unit is connected and idle the unit becomes the preset source and the editor loads it.
//
// Options:
//   --watch-effect=<id>   prints "unit parameter <effect> <parameter> <value>" whenever the unit's value changes
// Always printed: "unit connected", "effect editor at <x> <y> <w> <h>" (screen bounds of the effect editor panel,
// once shown), "cell <effect> at <x> <y> <w> <h>" (screen bounds of the grid cell holding the unit's preset's
// effect, whenever they change), "unit preset recalled" for each recall of the unit's preset, "grid shows effect
// <id>" whenever the grid's shown effect changes, "widget <name> <kind> <x> <y> <w> <h>" for every parameter widget
// of a page, in screen coordinates, whenever the page was built anew, "unit received <hex>" for every request the unit saw,
// "strip <widget> at <x> <y> <w> <h>" for the control strip's preset display, preset-up button, tempo field and help
// button
// whenever their screen bounds change, and "strip preset <n>" and "strip tempo <bpm>" whenever the strip's preset
// number or tempo changes. The unit's second stored preset is named "SECOND PRESET" and holds the same grid.

#include "AssetManager/database/AssetUtilities.h"
#include "controlunit/ControlComponent.h"
#include "controlunit/ControlLayoutManager.h"
#include "controlunit/PresetDisplayComponent.h"
#include "core/QorFxComponent.h"
#include "core/QorFxFilter.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStorage.h"
#include "core/StandaloneFilterWindow.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/PlatformPaths.h"
#include "grid/BlockComponent.h"
#include "grid/BlockComponentGrid.h"
#include "grid/GridComponent.h"
#include "grid/GridFilterGraph.h"
#include "midi/MidiManager.h"
#include "presets/PresetManager.h"
#include "skins/SkinableComponentList.h"
#include "support/VirtualUnit.h"
#include "unitmodel2/Protocol2Records.h"
#include "widgets/QorFxReadout.h"
#include "widgets/iQorFxWidget.h"
#include "windows/Nyo_LookAndFeel.h"

#include <iostream>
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

int optionValue (const juce::StringArray& options, const juce::String& name, int fallback)
{
    for (const auto& option : options)
        if (option.startsWith (name + "="))
            return option.fromFirstOccurrenceOf ("=", false, false).getIntValue();
    return fallback;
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
        const auto options = juce::StringArray::fromTokens (commandLine, true);
        watchEffect = optionValue (options, "--watch-effect", -1);

        auto* storage = SettingsStorage::getInstance();
        const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        storage->bind (PlatformPaths::getUserConfigFolder(), SettingsStorage::getBundleNameForExecutable (executable));

        unit = std::make_unique<VirtualUnit> (ports.addDevice ("QOR-FX TAVO MIDI 1"));
        unit->setVersion (3, 4, 3);
        placeAmplifier (*unit, 0, "AMP CELL");
        placeAmplifier (*unit, 1, "SECOND PRESET");

        StandaloneFilterWindow::setQuitAction ([] { quit(); });
        window = std::make_unique<StandaloneFilterWindow> (getApplicationName(), juce::Colours::black,
                                                           storage->getUserSettings(), &ports);
        window->setVisible (true);

        // A fresh settings file leaves the automatic USB connection off: the unit is found as a user would connect it.
        gQOR_FX_MODEL_NUM = 3;
        gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES = 1;
        if (auto* midi = MidiManager::getInstance())
            midi->checkForQorFxTavoUSB();
        startTimer (100);
    }

    void shutdown() override
    {
        stopTimer();
        window.reset();
        unit.reset();
        if (auto* storage = SettingsStorage::getInstanceWithoutCreating())
            storage->saveAndReport();
        Nyo_LookAndFeel::deleteDefault();
        SkinableComponentList::deleteInstance();
    }

    void systemRequestedQuit() override { quit(); }

private:
    void timerCallback() override
    {
        auto* midi = MidiManager::getInstanceWithoutCreating();
        if (! connected && midi != nullptr && midi->isConnected())
        {
            connected = true;
            say ("unit connected");
        }

        auto* editor = window != nullptr ? window->getEditor() : nullptr;
        auto* effects = editor != nullptr ? editor->getEffectEditor() : nullptr;
        if (effects != nullptr && effects->isShowing() && ! boundsShown)
        {
            boundsShown = true;
            say ("effect editor at " + boundsText (effects->getScreenBounds()));
        }

        if (auto* grid = editor != nullptr ? dynamic_cast<GridComponent*> (editor->getGridEditor()) : nullptr)
            reportCell (*grid);

        if (effects != nullptr)
            reportPageWidgets (*effects);

        if (auto* panel = editor != nullptr ? dynamic_cast<ControlComponent*> (editor->getControlUnit()) : nullptr)
            reportStrip (*panel);

        const auto requests = unit->getRequests();
        quietTicks = requests.size() == requestsShown ? quietTicks + 1 : 0;
        loadUnitPreset();
        for (auto i = requestsShown; i < requests.size(); ++i)
            say ("unit received " + VirtualUnit::toHex (requests[i]));
        requestsShown = requests.size();

        if (watchEffect >= 0)
            for (int parameter = 0; parameter < 256; ++parameter)
            {
                const int value = unit->getParameter (watchEffect, parameter);
                auto [seen, isNew] = watched.try_emplace (parameter, value);
                if (! isNew && seen->second != value)
                    say ("unit parameter " + juce::String (watchEffect) + " " + juce::String (parameter) + " "
                         + juce::String (value));
                seen->second = value;
            }
    }

    static constexpr int placedEffect = 106, placedCell = 2;

    /** A preset whose grid holds the amplifier in a known cell, as the unit's edit buffer and first preset: version,
        name, the grid's cell words, then the amplifier's record with every value zero (its page then shows what the
        unit's own values show) and the end mark. */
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
        recalls the unit's first preset with the unit as the preset source, as the user would; again after five
        seconds while the grid holds no amplifier (a recall crossing the editor's own requests can be lost). */
    void loadUnitPreset()
    {
        auto* presets = window->getFilter() != nullptr ? window->getFilter()->getPresetManager() : nullptr;
        auto* grid = dynamic_cast<GridComponent*> (window->getEditor() != nullptr ? window->getEditor()->getGridEditor()
                                                                                  : nullptr);
        const bool placed =
            grid != nullptr && grid->graph != nullptr && grid->graph->getFilterBlockIDByFilterID (placedEffect) >= 0;
        if (! connected || placed || presets == nullptr || quietTicks < 10 || recalls >= 5)
            return;
        ++recalls;
        quietTicks = -40;
        presets->setSourceMode (PresetManager::unitSource, false);
        presets->recallPreset (1, PresetManager::unit, -1);
        say ("unit preset recalled");
    }

    /** The grid's shown effect and the screen bounds of the cell holding the placed effect, whenever they change. */
    void reportCell (GridComponent& grid)
    {
        if (grid.getShownEffectID() != reportedShownEffect)
        {
            reportedShownEffect = grid.getShownEffectID();
            say ("grid shows effect " + juce::String (reportedShownEffect));
        }
        if (grid.graph == nullptr || grid.blockGrid == nullptr)
            return;
        const int blockId = grid.graph->getFilterBlockIDByFilterID (placedEffect);
        auto* cell = blockId >= 0 ? grid.blockGrid->getComponentForFilter ((unsigned int) blockId) : nullptr;
        const auto b = cell != nullptr && cell->isShowing() ? cell->getScreenBounds() : juce::Rectangle<int>();
        if (b == reportedCell)
            return;
        reportedCell = b;
        if (! b.isEmpty())
            say ("cell " + juce::String (placedEffect) + " at " + boundsText (b));
    }

    /** The strip's widgets that the scripts use, its preset number and its tempo, whenever they change. */
    void reportStrip (ControlComponent& panel)
    {
        auto* strip = panel.getLayoutManager();
        if (strip == nullptr)
            return;
        const std::pair<const char*, juce::Component*> widgets[] = { { "presetDisplay", strip->presetDisplay.get() },
                                                                     { "presetUpButton", strip->presetUpButton.get() },
                                                                     { "tempoField", strip->tempoField.get() },
                                                                     { "helpButton", strip->helpButton.get() } };
        for (const auto& [name, widget] : widgets)
        {
            const auto b =
                widget != nullptr && widget->isShowing() ? widget->getScreenBounds() : juce::Rectangle<int>();
            auto& reported = reportedStrip[name];
            if (b != reported && ! b.isEmpty())
                say ("strip " + juce::String (name) + " at " + boundsText (b));
            reported = b;
        }
        if (strip->presetNumber != reportedPreset)
            say ("strip preset " + juce::String (reportedPreset = strip->presetNumber));
        if (strip->bpm != reportedTempo)
            say ("strip tempo " + juce::String (reportedTempo = strip->bpm));
    }

    /** The page's widgets, once per page: a page is told apart by its set of widget components. */
    void reportPageWidgets (juce::Component& effects)
    {
        juce::Array<juce::Component*> widgets;
        for (auto* child : effects.getChildren())
            for (auto* grandChild : child->getChildren())
                if (dynamic_cast<iQorFxWidget*> (grandChild) != nullptr && grandChild->isShowing())
                    widgets.add (grandChild);
        if (widgets == reportedWidgets)
            return;
        reportedWidgets = widgets;
        for (auto* widget : widgets)
        {
            say ("widget " + widget->getName().replaceCharacter (' ', '_') + " "
                 + dynamic_cast<iQorFxWidget*> (widget)->getWidgetType() + " "
                 + boundsText (widget->getScreenBounds()));
        }
    }

    LoopbackMidiPortBackend ports;
    std::unique_ptr<VirtualUnit> unit;
    std::unique_ptr<StandaloneFilterWindow> window;
    int watchEffect = -1;
    juce::Rectangle<int> reportedCell;
    int reportedShownEffect = -1;
    int quietTicks = 0, recalls = 0;
    bool connected = false, boundsShown = false;
    size_t requestsShown = 0;
    std::map<int, int> watched;
    juce::Array<juce::Component*> reportedWidgets;
    std::map<juce::String, juce::Rectangle<int>> reportedStrip;
    int reportedPreset = -1, reportedTempo = -1;
};

START_JUCE_APPLICATION (E2EApp)
