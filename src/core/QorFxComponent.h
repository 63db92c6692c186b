#pragma once

// The editor: the component that the main window shows. It owns the editor's panels (tuner, grid editor, control
// unit, effect editor) as they are built, and reports its design size to the window. Message thread.

#include "framework/LookAndFeel.h"
#include "skins/SkinManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiDeviceManager;
class QorFxFilter;
class StandaloneFilterWindow;

class QorFxComponent : public juce::Component, private SkinManager::QMDocumentListener
{
public:
    QorFxComponent();
    ~QorFxComponent() override;

    /** Builds the rest of the editor in its fixed order: the settings (the restored central state's unit settings
        win), the workspace folders, the current skin (which the asset manager's lookups then read), the connection
        manager on the main window's filter, the foot-controller merge on its MIDI ports, the internal clock, the hooks
        of the models and managers, the current model's configuration, the preset manager, the asset singletons, the
        unit's USB ports, and the preset manager handed to the filter. Called once by the main window after it
        restored the central state. */
    void initialize();

    /** Why the start-up loaded no model configuration (the path and the reason); empty when it loaded one. */
    const juce::String& getStartUpConfigurationProblem() const noexcept { return startUpConfigurationProblem; }

    /** Creates the two foot-controller merge objects on these ports (unit to foot controller, then back) with their
        followers: a program change recalls the preset from the current source, a controller moves the external
        controllers assigned to it. */
    static void startFootControllerMerge (MidiDeviceManager& devices);

    /** The window that shows this editor (not owned). */
    void setMainWindow (StandaloneFilterWindow* window) { mainWindow = window; }
    StandaloneFilterWindow* getMainWindow() const noexcept { return mainWindow; }

    /** The central state object the editor works on (not owned): the one bound at start-up, else the main window's;
        null without either. Parameter widgets open their modifier dialogs for it. */
    QorFxFilter* getFilter() const noexcept;

    void paint (juce::Graphics& g) override;

    static constexpr int designWidth = 1024;
    static constexpr int designHeight = 642;

private:
    void qmDocumentReplaced (juce::XmlElement* oldDocument, juce::XmlElement* newDocument) override;

    juce::Component::SafePointer<StandaloneFilterWindow> mainWindow;
    nyo::LookAndFeel lookAndFeel;       // the editor's drawing additions (coloured popup items) for everything below it
    QorFxFilter* boundFilter = nullptr; // the main window's filter, handed to the managers by initialize
    juce::String startUpConfigurationProblem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxComponent)
};
