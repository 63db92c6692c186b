/*
 * Keeps the control strip in step with the librarian, the unit and the skin. A change message from
 * the librarian copies the preset into the panel and the strip, while a separate tick polls the
 * LEDs and amp names and rests when they stand still; edit and connection news only wake it. The
 * panel's own size fields, not its component bounds, drive the background and the strip's layout,
 * so they must be set before a resize. The strip has to exist before the first layout and before
 * the tick starts.
 */
#include "ControlComponent.h"

#include "ControlLayoutManager.h"
#include "PresetDisplayComponent.h"
#include "core/IdleNews.h"
#include "core/QorFxFilter.h"
#include "core/SettingsKeys.h"
#include "midi/MidiManager.h"
#include "presets/PresetManager.h"
#include "skins/SkinManager.h"
#include "skins/SkinPictures.h"

ControlComponent::ControlComponent (QorFxFilter* filterToUse, PresetManager* presetManagerToUse,
                                    ConfigManager* configManagerToUse, SkinManager* skinManagerToUse)
  : juce::Component ("ControlUnit"),
    filter (filterToUse),
    presetManager (presetManagerToUse),
    configManager (configManagerToUse),
    skinManager (skinManagerToUse)
{
    // Must come first: it sets panelWidth and panelHeight, which setSize and resized use below.
    initSkin();

    layoutManager = std::make_unique<ControlLayoutManager> (filter, skinManager);
    addAndMakeVisible (layoutManager.get());

    if (filter != nullptr)
        filter->addChangeListener (this);
    if (auto* presets = getLibrarian())
        presets->addChangeListener (this);
    IdleNews::editState().addChangeListener (this);
    IdleNews::connectionState().addChangeListener (this);

    // Follows the creation of the strip, because the size change calls resized, which gives the
    // strip its bounds.
    setSize (panelWidth, panelHeight);
    // The LED tick: LEDs and amp names at the GUI update rate, resting while nothing it shows can change by itself.
    ledTickPeriodMs = juce::jmax (1, gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS);
    // The first callback does the work and reports a change; the second tells whether the tick
    // must go on even though nothing changed. A rate of 0 or less is raised to 1 ms.
    ledTick.start (
        ledTickPeriodMs, [this] { return timerCallback(); }, &ControlComponent::hasLiveIndicators);
}

ControlComponent::~ControlComponent()
{
    // The tick goes first, since its callback captures this panel and uses the strip and the
    // filter.
    ledTick.reset();
    if (filter != nullptr)
        filter->removeChangeListener (this);
    if (auto* presets = getLibrarian())
        presets->removeChangeListener (this);
    IdleNews::editState().removeChangeListener (this);
    IdleNews::connectionState().removeChangeListener (this);
    layoutManager.reset();
}

PresetManager* ControlComponent::getLibrarian() const
{
    // Looked up at each call instead of being stored, so when no manager was passed in, a
    // singleton that is already gone reads as null here.
    return presetManager != nullptr ? presetManager : PresetManager::getInstanceWithoutCreating();
}

juce::Image ControlComponent::readBackground (const char* elementName) const
{
    juce::String name;
    if (skinManager != nullptr && skinManager->getSkinXML() != nullptr)
        if (auto* element = skinManager->getSkinXML()->getChildByName (elementName))
            name = element->getStringAttribute ("background");
    return SkinPictures::imageIfPresent (name); // null when missing: drawn as a plain fill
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
    // Set before the editor resizes the panel, so that resized gives the strip the new height, 64
    // or 128.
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

    // With no strip to fill, only the panel's own copies are refreshed.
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
    if (backgroundImage.isNull())
    {
        g.fillAll (juce::Colour (SkinPictures::plainBackgroundArgb));
        return;
    }
    // The centred placement keeps the picture's proportions, so white shows wherever it does not
    // fill the panel.
    g.fillAll (juce::Colours::white);
    // Images are drawn with the opacity of the current colour, so an opaque one is set first.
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
    // The filter's messages end here without waking anything. Its pointer is cast to the
    // broadcaster base because source points to that part of the object.
    if (source == nullptr || source == static_cast<juce::ChangeBroadcaster*> (filter))
        return;
    auto* presets = getLibrarian();
    // Only the librarian's news changes the shown preset; edit and connection news go straight to
    // the wake.
    if (source == presets)
        updateParametersFromPreset();
    wakeIndicators();
}

bool ControlComponent::hasLiveIndicators()
{
    // The monitor setting alone is enough, so the tick then runs without a connected unit.
    if (gQOR_FX_USE_AUDIO_MONITOR_DEVICE != 0)
        return true;
    auto* midi = MidiManager::getInstanceWithoutCreating();
    return midi != nullptr && midi->isConnected();
}

void ControlComponent::wakeIndicators()
{
    ledTick.wake();
    if (layoutManager != nullptr)
        layoutManager->wakeIndicators();
}

bool ControlComponent::timerCallback()
{
    if (layoutManager == nullptr)
        return false;
    // Remembered because both later returns must count an LED change, even when the amp names stay
    // the same.
    auto changed = layoutManager->updateLeds (filter, getLibrarian());
    // A changed update rate takes effect from the next tick.
    if (const auto period = juce::jmax (1, gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS); ledTickPeriodMs != period)
    {
        // Stored before the restart, so the next tick finds the periods equal and does not start
        // the timer again.
        ledTickPeriodMs = period;
        ledTick.start (
            period, [this] { return timerCallback(); }, &ControlComponent::hasLiveIndicators);
    }

    auto* display = layoutManager->presetDisplay.get();
    if (display == nullptr)
        return changed;
    auto* proxy = PresetManager::getProxy();
    const auto name1 = proxy->getAmpNameFromModel (1);
    const auto name2 = proxy->getAmpNameFromModel (2);
    const auto& lines = display->getAmpLines();
    // A line may hold more than the bare name, hence contains. Both lines must match: if only the
    // second amp changed, both are set again and the display is updated once.
    if (lines[0].contains (name1) && lines[1].contains (name2))
        return changed; // unchanged: the display is not rebuilt
    display->setAmpName (name1, 0);
    display->setAmpName (name2, 1);
    layoutManager->updateDisplay();
    // Reports the new names as a change, which keeps the tick from resting after this round.
    return true;
}
