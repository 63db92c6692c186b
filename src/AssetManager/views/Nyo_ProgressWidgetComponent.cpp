#include "Nyo_ProgressWidgetComponent.h"

#include "core/SettingsKeys.h"
#include "framework/ProgressValue.h"
#include "midi/MidiManager.h"
#include "skins/SkinManager.h"

Nyo_ProgressWidgetComponent::Nyo_ProgressWidgetComponent()
{
    // Built on a value of its own rather than on the protocol's: binding the function clears the value the bar was
    // built on, which must not be a running transfer's progress, and a protocol's value goes with its host.
    addAndMakeVisible (progressBar);
    addAndMakeVisible (cancelButton);
    progressBar.setProgressFunction (&Nyo_ProgressWidgetComponent::currentProgress);
    progressBar.setTextFunction (&Nyo_ProgressWidgetComponent::currentText);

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

namespace
{
Nyo_ProgressWidgetComponent::Shown lastShown; // what currentProgress found last (message thread)
double shownValue = 0.0;                      // the value the bar reads while a whole job is shown
} // namespace

Nyo_ProgressWidgetComponent::Shown Nyo_ProgressWidgetComponent::wholeTransfer (iQorFxMidiProtocolHost* host,
                                                                             double partProgress, const Shown& before)
{
    Shown shown;
    if (host == nullptr)
        return shown;
    const auto total = host->getTransferTotal();
    const auto uploading = host->getCurrentPresetUploadIndex() >= 0;
    const auto downloading = host->getCurrentPresetDownloadIndex() >= 0;
    if (total < 2 || (! uploading && ! downloading))
        return shown;

    const auto count = juce::jlimit (1, total, host->getTransferCount());
    const auto part = juce::jlimit (0.0, 1.0, partProgress);
    shown.wholeJob = true;
    shown.count = count;
    shown.total = total;
    shown.sending = uploading;
    shown.value = juce::jlimit (0.0, 1.0, (count - 1 + part) / (double) total);
    // A preset's progress starts again from 0 for the next preset a moment before or after the count moves on: the
    // bar does not go back while the count stands.
    if (before.wholeJob && before.count == count && before.total == total && before.sending == uploading
        && before.value > shown.value)
        shown.value = before.value;
    shown.text = juce::String (uploading ? "Sending preset " : "Receiving preset ") + juce::String (count) + " of "
                 + juce::String (total) + " (" + juce::String (juce::roundToInt (shown.value * 100.0)) + "%)";
    return shown;
}

double* Nyo_ProgressWidgetComponent::currentProgress()
{
    static double idle = 0.0;
    auto* midi = MidiManager::getInstanceWithoutCreating();
    auto* progress = midi != nullptr ? midi->getProgress() : nullptr;
    auto* host = midi != nullptr ? midi->getQorFxMIDIThreadHostForDevice (gQOR_FX_QOR_FX_DEVICE_UID, -1) : nullptr;
    lastShown = wholeTransfer (host, progress != nullptr ? ProgressValue::get (*progress) : 0.0, lastShown);
    if (lastShown.wholeJob)
    {
        ProgressValue::set (shownValue, lastShown.value);
        return &shownValue;
    }
    return progress != nullptr ? progress : &idle;
}

juce::String Nyo_ProgressWidgetComponent::currentText()
{
    return lastShown.wholeJob ? lastShown.text : juce::String();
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
    progressBar.setTextFunction (&Nyo_ProgressWidgetComponent::currentText);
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
