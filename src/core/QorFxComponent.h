#pragma once

// The editor: the central state object's AudioProcessorEditor, shown by the main window. Building it builds the rest
// of the editor in a fixed order (settings, workspace, skin, splash screen, MIDI layer, foot-controller merge,
// internal clock, model configuration, preset manager, asset singletons, the panels) and lays the panels out in one
// column: control unit on top, then the tuner (when shown), the grid editor and the effect editor. It owns the panels
// and the editor's tooltip window, shows or hides the tuner strip and tears the panels down when it goes.
// Message thread.

#include "skins/SkinManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class AssetManager;
class AssetUtilities;
class ConfigManager;
class CustomSplash;
class MidiDeviceManager;
class MidiManager;
class MidiMergeThreadHost;
class PresetManager;
class QorFxFilter;
class SettingsManager;
class SkinableComponentList;
class StandaloneFilterWindow;

class QorFxComponent : public juce::AudioProcessorEditor, private SkinManager::QMDocumentListener
{
public:
    /** The editor of filter (not null): builds everything through initialize(). */
    explicit QorFxComponent (QorFxFilter* filter);

    /** Deletes the panels (destroy()) and a splash screen still showing, and takes back what the start-up handed the
        managers of the central state object. */
    ~QorFxComponent() override;

    /** Why the start-up loaded no model configuration (the path and the reason); empty when it loaded one. */
    const juce::String& getStartUpConfigurationProblem() const noexcept { return startUpConfigurationProblem; }

    /** The start-up steps in the order they ran, by name. */
    const juce::StringArray& getStartUpSteps() const noexcept { return startUpSteps; }

    /** Creates the two foot-controller merge objects on these ports (unit to foot controller, then back) with their
        followers: a program change recalls the preset from the current source, a controller moves the external
        controllers assigned to it. */
    static void startFootControllerMerge (MidiDeviceManager& devices);

    /** The window that shows this editor (not owned); the main window sets it right after creating the editor. */
    void setMainWindow (StandaloneFilterWindow* window);
    StandaloneFilterWindow* getMainWindow() const noexcept;

    /** Asks the main window to fit itself to the editor's size again (zoom: keep the current zoom). */
    void resetWindowSize (bool zoom);

    /** Shows (false) or hides (true) the tuner strip: the editor grows from 642 to 706 pixels or shrinks back, and
        the main window follows. */
    void setTunerCollapsed (bool collapsed);
    bool isTunerCollapsed() const noexcept { return tunerCollapsed; }

    QorFxFilter* getFilter() const noexcept { return filter; }

    /** The panels; null while their kind is not built. */
    juce::Component* getControlUnit() const noexcept { return controlUnit.get(); }
    juce::Component* getGridEditor() const noexcept { return gridEditor.get(); }
    juce::Component* getEffectEditor() const noexcept { return effectEditor.get(); }
    juce::Component* getTuner() const noexcept { return tuner.get(); }

    /** The splash screen while it shows, else null. */
    CustomSplash* getSplash() const noexcept;

    /** The framework's tooltip window while tips are shown, else null. */
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }

    /** Copies the "Show Tooltips" setting into the editor (at the end of start-up and when a settings window that
        holds it closes): the tooltip window exists only while the setting is on. Without it nothing looks for a tip:
        the framework's tooltip window asks for the component under the mouse eight times a second and keeps the
        desktop's global mouse poll running, even while it has no tip to show. */
    void takeTooltipSetting();
    bool showsTooltips() const noexcept { return tooltipWindow != nullptr; }

    /** The bounds given to each panel, by the tuner's state, for an editor width. */
    struct PanelBounds
    {
        juce::Rectangle<int> controlUnit, tuner, gridEditor, effectEditor;
        bool tunerVisible = false;
    };
    static PanelBounds getPanelBounds (bool tunerCollapsed, int width) noexcept;

    /** The editor's height: 642, plus 64 while the tuner shows. */
    static int getEditorHeight (bool tunerCollapsed) noexcept;

    void resized() override;
    void paint (juce::Graphics& g) override;

    /** Ctrl+M (Command+M) opens or raises the asset manager window; Ctrl+S stores the edited preset into its source,
        Ctrl+Shift+S adds it to the snapshots. */
    bool keyPressed (const juce::KeyPress& key) override;
    static bool isAssetManagerKey (const juce::KeyPress& key);
    static bool isStoreKey (const juce::KeyPress& key);
    static bool isSnapshotKey (const juce::KeyPress& key);

    /** Deletes the panels: the effect editor first (it listens to the other panels), then the control unit, the grid
        editor and the tuner. Called by the destructor; safe to call twice. */
    void destroy();

    static constexpr int designWidth = 1024;
    static constexpr int designHeight = 642;
    static constexpr int tunerHeight = 64;
    static constexpr int tooltipDelayMs = 700;
    static constexpr int splashMinimumMs = 4000;
    static constexpr int gridRepositionDelayMs = 500;
    static constexpr int splashWidth = 314;
    static constexpr int splashHeight = 150;
    static constexpr const char* splashImageName = "splash.png";

private:
    void initialize();

    // The start-up steps, in order.
    void bindSettingsStorage();
    void loadSettings();
    void prepareWorkspace();
    void loadSkin();
    void createLookAndFeel();
    void showSplash();
    void startMidi();
    void startFootControllerMerge();
    void startInternalClock();
    void loadConfiguration();
    void createPresetManager();
    void createAssetSingletons();
    void checkForUsbUnit();
    void createPanels();
    void setInitialSize();
    void handPresetManagerToFilter();
    void startGridRepositioning();
    void reportSkinDamage();

    // Step 15, one panel each; each panel's own code builds it here as it lands (null until then).
    std::unique_ptr<juce::Component> createTunerPanel();
    std::unique_ptr<juce::Component> createGridEditorPanel();
    std::unique_ptr<juce::Component> createControlUnitPanel();
    std::unique_ptr<juce::Component> createEffectEditorPanel();
    /** The action broadcaster through which a panel sends its messages to the effect editor; null when it has none. */
    static juce::ActionBroadcaster* getPanelMessages (juce::Component* panel);

    void step (const char* name);
    void qmDocumentReplaced (juce::XmlElement* oldDocument, juce::XmlElement* newDocument) override;

    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    QorFxFilter* filter = nullptr;
    std::unique_ptr<juce::Component> controlUnit, gridEditor, effectEditor, tuner;
    AssetManager* assetManager = nullptr;
    AssetUtilities* assetUtilities = nullptr;
    PresetManager* presetManager = nullptr;
    ConfigManager* configManager = nullptr;
    SkinManager* skinManager = nullptr;
    MidiManager* midiManager = nullptr;
    MidiMergeThreadHost* mergeHost = nullptr;
    SettingsManager* settingsManager = nullptr;
    SkinableComponentList* skinRegistry = nullptr;
    int width = designWidth;
    int height = designHeight;
    bool tunerCollapsed = true;
    juce::Component::SafePointer<juce::Component> mainWindow;
    juce::Component::SafePointer<juce::Component> splash;
    bool filterBound = false; // the managers were handed this editor's filter
    juce::String startUpConfigurationProblem;
    juce::StringArray startUpSteps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxComponent)
};
