#include "Nyo_ProgressWidgetComponent.h"

#include "core/SettingsKeys.h"
#include "midi/MidiManager.h"
#include "skins/SkinManager.h"

Nyo_ProgressWidgetComponent::Nyo_ProgressWidgetComponent()
{
    // Built on a value of its own rather than on the protocol's: binding the function clears the value the bar was
    // built on, which must not be a running transfer's progress, and a protocol's value goes with its host.
    addAndMakeVisible (progressBar);
    addAndMakeVisible (cancelButton);
    progressBar.setProgressFunction (&Nyo_ProgressWidgetComponent::currentProgress);

    const auto image = SkinManager::getImageFromHashcodeAndTest (juce::String (cancelImageName).hashCode64());
    cancelButton.setImages (true, true, true, image, 1.0f, juce::Colours::transparentBlack, image, 1.0f,
                            juce::Colours::transparentBlack, image, 1.0f, juce::Colours::transparentBlack, 0.0f);
    cancelButton.addListener (this);

    setSize (100, 100);
    progressBar.setVisible (true);
}

Nyo_ProgressWidgetComponent::~Nyo_ProgressWidgetComponent()
{
    cancelButton.removeListener (this);
}

double* Nyo_ProgressWidgetComponent::currentProgress()
{
    static double idle = 0.0;
    auto* midi = MidiManager::getInstanceWithoutCreating();
    auto* progress = midi != nullptr ? midi->getProgress() : nullptr;
    return progress != nullptr ? progress : &idle;
}

void Nyo_ProgressWidgetComponent::stopAllTransfers()
{
    if (auto* midi = MidiManager::getInstanceWithoutCreating())
        if (auto* host = midi->getQorFxMIDIThreadHostForDevice (gQOR_FX_QOR_FX_DEVICE_UID, -1))
            host->stopAllMidiTransfers();
}

void Nyo_ProgressWidgetComponent::setProgressVariable (double*)
{
    progressBar.setProgressFunction (&Nyo_ProgressWidgetComponent::currentProgress);
    progressBar.setVisible (true);
    resized();
}

void Nyo_ProgressWidgetComponent::resized()
{
    const auto w = cancelButton.getWidth();
    const auto h = cancelButton.getHeight();
    cancelButton.setTopLeftPosition (getWidth() - w, getHeight() / 2 - h / 2 + 2);
    progressBar.setBounds (4, 4, getWidth() - w - 10, getHeight() - 4);
}

void Nyo_ProgressWidgetComponent::buttonClicked (juce::Button* button)
{
    if (button != &cancelButton)
        return;
    stopAllTransfers();
    resized();
}
