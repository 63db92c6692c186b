#pragma once

// Nyo_ProgressWidgetComponent: the progress of the current MIDI transfer to or from the unit, in an asset-manager
// view's footer: a bar that reads MidiManager::getProgress on every refresh (so it follows the host the manager
// uses at that moment) and a cancel button that stops every transfer. A job of several presets (a bank) shows as one
// bar for the whole job, with the preset count in its text. Message thread.

#include "framework/ProgressBar.h"
#include "midi/iQorFxMidiProtocolHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Nyo_ProgressWidgetComponent : public juce::Component, public juce::Button::Listener
{
public:
    Nyo_ProgressWidgetComponent();
    ~Nyo_ProgressWidgetComponent() override;

    /** Binds the bar to the MIDI layer's progress again and shows it. The bar reads the progress through
        MidiManager::getProgress on each refresh, so p itself is not kept. */
    void setProgressVariable (double* p);

    /** The progress of the current transfer, 0 to 1: of the whole job while the unit's transfer host runs one of
        several presets (wholeTransfer), else the MIDI layer's, or 0 while there is no MIDI layer. */
    static double* currentProgress();

    /** The text the bar shows for the progress currentProgress gave last: the preset count of a job of several
        presets and its percentage, else empty (the bar shows the percentage). */
    static juce::String currentText();

    /** What the bar shows of a transfer job. */
    struct Shown
    {
        bool wholeJob = false; // false: a single transfer, shown by its own progress
        double value = 0.0;    // 0 .. 1
        int count = 0;         // the 1-based position of the current preset in the job
        int total = 0;         // the presets of the job
        bool sending = false;  // to the unit (else from it)
        juce::String text;     // empty: the percentage
    };

    /** The progress of the host's running job of several presets as one bar: presets done plus the part of the
        current one that partProgress (0 .. 1, the protocol's progress of that preset) says, over the job's preset
        count; while the same preset of the same job is under way, never less than before (what this gave last, or
        a default Shown). A host without such a job gives wholeJob false. Message thread. */
    static Shown wholeTransfer (iQorFxMidiProtocolHost* host, double partProgress, const Shown& before);

    /** Asks the unit's transfer host to stop every transfer, whether or not one runs. */
    static void stopAllTransfers();

    nyo::ProgressBar& getProgressBar() noexcept { return progressBar; }
    juce::ImageButton& getCancelButton() noexcept { return cancelButton; }

    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    static constexpr const char* cancelImageName = "footer_cancel.png";

private:
    double ownValue = 0.0; // what the bar is built on; it reads the MIDI layer's progress through currentProgress
    nyo::ProgressBar progressBar { ownValue };
    juce::ImageButton cancelButton { "Cancel" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Nyo_ProgressWidgetComponent)
};
