#include "ControlLayoutManager.h"

#include "ControlComponent.h"
#include "PresetDisplayComponent.h"
#include "presets/PresetManager.h"
#include "presets/QorFxSyncAndBackupThread.h"
#include "widgets/QorFxLed.h"
#include "widgets/QorFxMeter.h"
#include "widgets/QorFxMeterStereo.h"
#include "widgets/QorFxReadout.h"

ControlLayoutManager::ControlLayoutManager (QorFxFilter* filterToUse, SkinManager* skinManagerToUse)
  : juce::Component ("ControlLayoutManager"),
    filter (filterToUse),
    skinManager (skinManagerToUse)
{
}

ControlLayoutManager::~ControlLayoutManager()
{
    stopTimer (beatTimer);
    stopTimer (indicatorTimer);
    stopTimer (recallTimer);
    deleteLogWindows();
}

void ControlLayoutManager::initSkin() {}

void ControlLayoutManager::changeSkinCallback() {}

void ControlLayoutManager::setCollapsed (bool shouldCollapse)
{
    collapsed = shouldCollapse;
}

void ControlLayoutManager::setTunerCollapsed (bool) {}

double* ControlLayoutManager::getInputLevels() const
{
    return nullptr;
}

double* ControlLayoutManager::getOutputLevels() const
{
    return nullptr;
}

double ControlLayoutManager::getCpuUsage() const
{
    return 0.0;
}

void ControlLayoutManager::updateLeds (QorFxFilter*, PresetManager*) {}

void ControlLayoutManager::updateDisplay() {}

void ControlLayoutManager::stepPreset (bool) {}

int ControlLayoutManager::steppedPresetNumber (int current, bool, int) noexcept
{
    return current;
}

void ControlLayoutManager::setTempo (double) {}

void ControlLayoutManager::sendNewTempo (double) {}

void ControlLayoutManager::learnTempo() {}

bool ControlLayoutManager::applyTypedTempo (const juce::String&)
{
    return false;
}

int ControlLayoutManager::bpmForPeriod (double) noexcept
{
    return 0;
}

void ControlLayoutManager::mouseMove (const juce::MouseEvent& e)
{
    juce::Component::mouseMove (e);
}

void ControlLayoutManager::mouseDown (const juce::MouseEvent&) {}

void ControlLayoutManager::mouseDrag (const juce::MouseEvent&) {}

void ControlLayoutManager::mouseUp (const juce::MouseEvent& e)
{
    juce::Component::mouseUp (e);
}

void ControlLayoutManager::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

AssetDB* ControlLayoutManager::getDataBase()
{
    return nullptr;
}

juce::Array<int>* ControlLayoutManager::getCurrentlySelectedIndexes()
{
    return &selectedIndexes;
}

int ControlLayoutManager::getLastSelectedIndex()
{
    return 0;
}

void ControlLayoutManager::changeMidiCallback() {}

void ControlLayoutManager::buttonClicked (juce::Button*) {}

void ControlLayoutManager::changeListenerCallback (juce::ChangeBroadcaster*) {}

bool ControlLayoutManager::keyPressed (const juce::KeyPress&, juce::Component*)
{
    return false;
}

void ControlLayoutManager::timerCallback (int) {}

ControlComponent* ControlLayoutManager::getPanel() const
{
    return dynamic_cast<ControlComponent*> (getParentComponent());
}

PresetManager* ControlLayoutManager::getPresetManager() const
{
    if (auto* panel = getPanel(); panel != nullptr && panel->presetManager != nullptr)
        return panel->presetManager;
    return PresetManager::getInstanceWithoutCreating();
}

void ControlLayoutManager::buildWidget (const juce::XmlElement&) {}

void ControlLayoutManager::updateIndicators() {}

void ControlLayoutManager::recallSteppedPreset() {}

void ControlLayoutManager::tempoBeat() {}

void ControlLayoutManager::sendTempoToUnit (int) {}

void ControlLayoutManager::tempoChangedMessage() {}
