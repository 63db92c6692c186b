#include "ControlComponent.h"

#include "ControlLayoutManager.h"
#include "PresetDisplayComponent.h"
#include "core/QorFxFilter.h"
#include "core/SettingsKeys.h"
#include "presets/PresetManager.h"
#include "skins/SkinManager.h"

ControlComponent::ControlComponent (QorFxFilter* filterToUse, PresetManager* presetManagerToUse,
                                    ConfigManager* configManagerToUse, SkinManager* skinManagerToUse)
  : juce::Component ("ControlUnit"),
    filter (filterToUse),
    presetManager (presetManagerToUse),
    configManager (configManagerToUse),
    skinManager (skinManagerToUse)
{
    initSkin();

    layoutManager = std::make_unique<ControlLayoutManager> (filter, skinManager);
    addAndMakeVisible (layoutManager.get());

    if (filter != nullptr)
        filter->addChangeListener (this);
    if (auto* presets = getLibrarian())
        presets->addChangeListener (this);

    setSize (panelWidth, panelHeight);
    // The LED tick: LEDs and amp names at the GUI update rate, for the life of the panel.
    ledTickPeriodMs = juce::jmax (1, gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS);
    ledTick.start (ledTickPeriodMs, [this] { timerCallback(); });
}

ControlComponent::~ControlComponent()
{
    ledTick.reset();
    if (filter != nullptr)
        filter->removeChangeListener (this);
    if (auto* presets = getLibrarian())
        presets->removeChangeListener (this);
    layoutManager.reset();
}

PresetManager* ControlComponent::getLibrarian() const
{
    return presetManager != nullptr ? presetManager : PresetManager::getInstanceWithoutCreating();
}

juce::Image ControlComponent::readBackground (const char* elementName) const
{
    juce::String name;
    if (skinManager != nullptr && skinManager->getSkinXML() != nullptr)
        if (auto* element = skinManager->getSkinXML()->getChildByName (elementName))
            name = element->getStringAttribute ("background");
    return SkinManager::getImageFromHashcodeAndTest (name.hashCode64());
}

void ControlComponent::initSkin()
{
    expandedBackground = readBackground ("ControlUnitSkin");
    collapsedBackground = readBackground ("ControlUnitSkinCollapsed");
    backgroundImage = expandedBackground;
    panelWidth = defaultWidth;
    panelHeight = expandedHeight;
}

void ControlComponent::changeSkinCallback()
{
    initSkin();
    repaint();
}

void ControlComponent::setCollapsed (bool shouldCollapse)
{
    collapsed = shouldCollapse;
    panelHeight = collapsed ? collapsedHeight : expandedHeight;
    backgroundImage = collapsed ? collapsedBackground : expandedBackground;
    if (layoutManager != nullptr)
        layoutManager->setCollapsed (collapsed);
    repaint();
}

void ControlComponent::updateParametersFromPreset()
{
    auto* presets = getLibrarian();
    if (presets == nullptr)
        return;

    if (layoutManager == nullptr)
    {
        presetName = presets->getPresetName();
        presetNumber = presets->getCurrentPresetIndex();
        return;
    }
    // A preset the user stepped to stays shown until its recall runs: news of the preset still loaded (the end of
    // the load before the step) must not take the step back, or the recall would find nothing to do.
    if (! layoutManager->isTimerRunning (ControlLayoutManager::recallTimer))
    {
        presetName = presets->getPresetName();
        presetNumber = presets->getCurrentPresetIndex();
        layoutManager->presetName = presetName;
        layoutManager->presetNumber = presetNumber;
    }

    if (auto* display = layoutManager->presetDisplay.get())
    {
        auto* proxy = PresetManager::getProxy();
        display->setAmpName (proxy->getAmpNameFromModel (1), 0);
        display->setAmpName (proxy->getAmpNameFromModel (2), 1);
    }
    layoutManager->updateDisplay();
}

void ControlComponent::mouseMove (const juce::MouseEvent& e)
{
    juce::Component::mouseMove (e);
}

void ControlComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.drawImageWithin (backgroundImage, 0, 0, panelWidth, panelHeight, juce::RectanglePlacement::centred, false);
}

void ControlComponent::resized()
{
    if (layoutManager != nullptr)
        layoutManager->setBounds (0, 0, panelWidth, panelHeight);
}

void ControlComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* presets = getLibrarian();
    if (source != nullptr && source == presets && source != static_cast<juce::ChangeBroadcaster*> (filter))
        updateParametersFromPreset();
}

void ControlComponent::timerCallback()
{
    if (layoutManager == nullptr)
        return;
    layoutManager->updateLeds (filter, getLibrarian());
    // A changed update rate takes effect from the next tick.
    if (const auto period = juce::jmax (1, gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS); ledTickPeriodMs != period)
    {
        ledTickPeriodMs = period;
        ledTick.start (period, [this] { timerCallback(); });
    }

    auto* display = layoutManager->presetDisplay.get();
    if (display == nullptr)
        return;
    auto* proxy = PresetManager::getProxy();
    const auto name1 = proxy->getAmpNameFromModel (1);
    const auto name2 = proxy->getAmpNameFromModel (2);
    const auto& lines = display->getAmpLines();
    if (lines[0].contains (name1) && lines[1].contains (name2))
        return; // unchanged: the display is not rebuilt
    display->setAmpName (name1, 0);
    display->setAmpName (name2, 1);
    layoutManager->updateDisplay();
}
