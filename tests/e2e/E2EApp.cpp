// qe_e2e_app: the editor's own application for the end-to-end scripts, never shipped. Its MIDI ports are the
// in-process loopback layer with a second-generation virtual unit at the far end, so a script can drive the window
// with xdotool and read on standard output what reached the unit.
//
// Options:
//   --select-effect=<id>  once the unit is connected, selects the effect as the grid's selection message would
//   --watch-effect=<id>   prints "unit parameter <effect> <parameter> <value>" whenever the unit's value changes
// Always printed: "unit connected", "effect editor at <x> <y> <w> <h>" (screen bounds of the effect editor panel,
// once shown), "widget <name> <kind> <x> <y> <w> <h>" for every parameter widget of a page, in screen coordinates,
// whenever the page was built anew, and "unit received <hex>" for every request the unit saw.

#include "core/QorFxComponent.h"
#include "core/QorFxMessage.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStorage.h"
#include "core/StandaloneFilterWindow.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/PlatformPaths.h"
#include "midi/MidiManager.h"
#include "skins/SkinableComponentList.h"
#include "support/VirtualUnit.h"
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
        selectEffect = optionValue (options, "--select-effect", -1);
        watchEffect = optionValue (options, "--watch-effect", -1);

        auto* storage = SettingsStorage::getInstance();
        const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        storage->bind (PlatformPaths::getUserConfigFolder(), SettingsStorage::getBundleNameForExecutable (executable));

        unit = std::make_unique<VirtualUnit> (ports.addDevice ("QOR-FX TAVO MIDI 1"));
        unit->setVersion (3, 4, 3);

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
            const auto b = effects->getScreenBounds();
            say ("effect editor at " + juce::String (b.getX()) + " " + juce::String (b.getY()) + " "
                 + juce::String (b.getWidth()) + " " + juce::String (b.getHeight()));
        }

        if (connected && selectEffect >= 0 && effects != nullptr)
        {
            if (auto* listener = dynamic_cast<juce::ActionListener*> (effects))
                listener->actionListenerCallback (juce::String (QorFxMessage::kMessage_GridFilterSelected)
                                                  + "_SELECTED__" + juce::String (selectEffect));
            say ("selected effect " + juce::String (selectEffect));
            selectEffect = -1;
        }

        if (effects != nullptr)
            reportPageWidgets (*effects);

        const auto requests = unit->getRequests();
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
            const auto b = widget->getScreenBounds();
            say ("widget " + widget->getName().replaceCharacter (' ', '_') + " "
                 + dynamic_cast<iQorFxWidget*> (widget)->getWidgetType() + " " + juce::String (b.getX()) + " "
                 + juce::String (b.getY()) + " " + juce::String (b.getWidth()) + " " + juce::String (b.getHeight()));
        }
    }

    LoopbackMidiPortBackend ports;
    std::unique_ptr<VirtualUnit> unit;
    std::unique_ptr<StandaloneFilterWindow> window;
    int selectEffect = -1, watchEffect = -1;
    bool connected = false, boundsShown = false;
    size_t requestsShown = 0;
    std::map<int, int> watched;
    juce::Array<juce::Component*> reportedWidgets;
};

START_JUCE_APPLICATION (E2EApp)
