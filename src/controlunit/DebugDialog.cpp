/*
 * Builds a small panel of three knobs, a switch and three buttons that edit two gain multipliers
 * in the filter and a few global test variables. Values go out through the listener callbacks and
 * come in through updateParametersFromFilter(), which runs at the end of the constructor. Knobs
 * are set by position (0 to 1) but read back as real values, so the two static converters are
 * needed in one direction only.
 */
#include "DebugDialog.h"

#include "core/EngineConstants.h"
#include "core/QorFxFilter.h"
#include "widgets/QorFxKnob.h"

namespace
{
// The knob ranges and the position converters share these limits. Changing one in only one place
// would make a knob show a different value from the one it writes.
constexpr double gainMinimum = 1.0, gainMaximum = 10.0;
constexpr double cutoffMinimum = 0.001, cutoffMaximum = 1.0;

QorFxKnob* makeKnob (const char* name, const char* label)
{
    // The dialogs' common knob of the skin. The name takes two lines above the dial, which sits in the background's
    // ring below them, so that neither is cut or drawn over the other.
    return new QorFxKnob (name, label, "_widget_light.stf", 0xff000000, 12.0f, 20, juce::Rectangle<int> (-8, 0, 96, 32),
                          "common_knob.png", 40, 50, "common_knob_bg.png", "common_knob_readout.png", 18, -24,
                          "_lcd_display.stf", 0xfff3ef49, 12.0f, 12, juce::Rectangle<int> (0, 0, 80, 20), {},
                          0xff777777, 12.0f, -1, -1, {}, {});
}
} // namespace

// Linear map clamped to the knob's travel: a gain of 5.5 gives (5.5 - 1) / 9 = 0.5, and a gain of
// 0 gives 0 rather than a negative position.
double DebugDialog::gainToPosition (double gain) noexcept
{
    return juce::jlimit (0.0, 1.0, (gain - gainMinimum) / (gainMaximum - gainMinimum));
}

// Same linear map for the cutoff: 0.001 gives 0 and 1.0 gives 1. A cutoff of 0 lies below the
// range and lands on position 0.
double DebugDialog::cutoffToPosition (double value) noexcept
{
    return juce::jlimit (0.0, 1.0, (value - cutoffMinimum) / (cutoffMaximum - cutoffMinimum));
}

DebugDialog::DebugDialog (QorFxFilter* filterToUse)
  : filter (filterToUse)
{
    setName ("DebugDialog");
    const auto placeKnob =
        [this] (QorFxKnob* knob, double minimum, double maximum, double interval, const char* type, int x, int y)
    {
        // The two limits are passed twice, and the range is set before anything can position the
        // knob.
        knob->setRange (minimum, maximum, interval, minimum, maximum, 1.0);
        knob->setParameterType (type);
        addAndMakeVisible (knob);
        knob->setTopLeftPosition (x, y);
        knob->addChangeListener (this);
        return knob;
    };
    inputGain =
        placeKnob (makeKnob ("INPUT_GAIN_MULT", "input gain mult"), gainMinimum, gainMaximum, 0.1, "LIN", 10, 10);
    outputGain =
        placeKnob (makeKnob ("OUTPUT_GAIN_MULT", "output gain mult"), gainMinimum, gainMaximum, 0.1, "LIN", 110, 10);
    cutoff = placeKnob (makeKnob ("INTERP_CUTOFF", "Interpolator Cutoff"), cutoffMinimum, cutoffMaximum, 0.001, "LIN",
                        10, 110);

    testSwitch = new juce::ToggleButton ("Test Drive (up/downsample filters)\nfcorner = RECIPUS * cutoff\n"
                                         " driveKnob = sinewave freq\n"
                                         " clipMenu = (0 = raw, 1 = up & down, 2 = down only)");
    testSwitch->setBounds (100, 110, 300, 80); // beside the cutoff knob, below the gain knobs
    // The switch starts from the global flag, so a reopened dialog shows the current state. It is
    // set without a notification, and before the listener is added.
    testSwitch->setToggleState (gTestInterp, juce::dontSendNotification);
    addAndMakeVisible (testSwitch);
    testSwitch->addListener (this);

    note = new juce::Label ("TEST_DRIVE_LABEL",
                            "(Click Test Drive IR button to send impulse to drive interpolator and dump the response "
                            "to text file.\nNote: change sample rate for cutoff to take effect.)");
    note->setBounds (10, 244, 380, 80); // wrapped inside the dialog, not at its right edge
    addAndMakeVisible (note);

    testDrive = new juce::TextButton ("TEST DRIVE IR");
    ok = new juce::TextButton ("OK");
    ok->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    snapshot = new juce::TextButton ("SNAPSHOT");
    for (auto* button : { testDrive, ok, snapshot })
    {
        addAndMakeVisible (button);
        button->addListener (this);
    }
    testDrive->setBounds (10, 212, 100, 24); // below the cutoff knob

    // setSize() calls resized(), which dereferences ok and snapshot, so both buttons must exist by
    // now. The other children have fixed bounds and are not laid out again.
    setSize (dialogSize, dialogSize);
    // This comes last because it writes to all three knobs, which need their ranges by then.
    updateParametersFromFilter();
}

DebugDialog::~DebugDialog()
{
    // The knobs are still alive here; deleteAllChildren() then frees every child, as they are held
    // by raw pointers only.
    for (auto* knob : { inputGain, outputGain, cutoff })
        knob->removeChangeListener (this);
    deleteAllChildren();
}

void DebugDialog::resized()
{
    ok->setBounds (getWidth() - 100, getHeight() - 40, 80, 24);
    snapshot->setBounds (10, getHeight() - 40, 100, 24);
}

void DebugDialog::updateParametersFromFilter()
{
    double input = 1.0, output = 1.0;
    float interpolatorCutoff = 0.0f;
    {
        // The lock covers just the copying, so the three values belong together and the knobs are
        // updated after it is released.
        const juce::ScopedLock sl (filter->getModelLock());
        input = filter->inputGainMultiplier;
        output = filter->outputGainMultiplier;
        interpolatorCutoff = gInterpCutoff;
    }
    inputGain->setValueReal (gainToPosition (input));
    outputGain->setValueReal (gainToPosition (output));
    cutoff->setValueReal (cutoffToPosition (interpolatorCutoff));
}

void DebugDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The clock thread reads all three while it processes.
    const juce::ScopedLock sl (filter->getModelLock());
    // The source pointer tells which knob moved, and getValue() is already in the unit of the
    // target, so no conversion follows. Only that one variable is written.
    if (source == inputGain)
        filter->inputGainMultiplier = inputGain->getValue();
    else if (source == outputGain)
        filter->outputGainMultiplier = outputGain->getValue();
    else if (source == cutoff)
        gInterpCutoff = (float) cutoff->getValue();
}

void DebugDialog::buttonClicked (juce::Button* button)
{
    if (button == ok)
    {
        // Ends the modal state with result 1. Outside a DialogWindow the button does nothing.
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (1);
    }
    else if (button == snapshot)
    {
        filter->setSnapShots (true);
    }
    else if (button == testSwitch)
    {
        gTestInterp = testSwitch->getToggleState();
    }
    else if (button == testDrive)
    {
        gTestInterpIR = true;
    }
}
