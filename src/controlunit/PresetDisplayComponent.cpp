#include "PresetDisplayComponent.h"

PresetDisplayComponent::PresetDisplayComponent()
  : juce::Component ("PresetDisplayComponent")
{
}

PresetDisplayComponent::~PresetDisplayComponent() = default;

void PresetDisplayComponent::initSkin()
{
    skinLoaded = true;
}

void PresetDisplayComponent::clearSkin() {}

void PresetDisplayComponent::changeSkinCallback() {}

void PresetDisplayComponent::setCollapsed (bool shouldCollapse)
{
    collapsed = shouldCollapse;
}

void PresetDisplayComponent::updateDisplay() {}

void PresetDisplayComponent::setAmpName (const juce::String& name, int index)
{
    if (index == 0 || index == 1)
        ampLines.set (index, "AMP " + juce::String (index + 1) + " : " + name.substring (0, 256));
}

void PresetDisplayComponent::setUsingPresetFolder (bool usingFolder)
{
    usingPresetFolder = usingFolder;
}

void PresetDisplayComponent::showPresetNameEdit (bool) {}

void PresetDisplayComponent::showPresetNumberEdit (bool) {}

bool PresetDisplayComponent::isNameEditorShowing() const
{
    return false;
}

void PresetDisplayComponent::showPresetSelectMenu() {}

void PresetDisplayComponent::mouseDown (const juce::MouseEvent&) {}

void PresetDisplayComponent::mouseDrag (const juce::MouseEvent&) {}

void PresetDisplayComponent::mouseUp (const juce::MouseEvent& e)
{
    juce::Component::mouseUp (e);
}

void PresetDisplayComponent::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

void PresetDisplayComponent::paint (juce::Graphics&) {}

void PresetDisplayComponent::textEditorReturnKeyPressed (juce::TextEditor&) {}

void PresetDisplayComponent::textEditorEscapeKeyPressed (juce::TextEditor&) {}

void PresetDisplayComponent::textEditorFocusLost (juce::TextEditor&) {}

void PresetDisplayComponent::buttonClicked (juce::Button*) {}

bool PresetDisplayComponent::isInterestedInFileDrag (const juce::StringArray&)
{
    return false;
}

void PresetDisplayComponent::filesDropped (const juce::StringArray&, int, int) {}

void PresetDisplayComponent::fileDragEnter (const juce::StringArray&, int, int) {}

void PresetDisplayComponent::fileDragMove (const juce::StringArray&, int, int) {}

void PresetDisplayComponent::fileDragExit (const juce::StringArray&) {}

bool PresetDisplayComponent::shouldDropFilesWhenDraggedExternally (const juce::String&, juce::Component*,
                                                                   juce::StringArray&, bool&)
{
    return false;
}
