/*
 * Ties the Test button to a LoopbackTest object and the log toggle to its stored setting. A click
 * looks up the unit's protocol afresh, hands it to the test and starts it. The answer comes back
 * later as a change message, on which the tab reads the passed flag and writes the result line.
 * The protocol may be missing, so it is looked up for each use and not kept.
 */
#include "MIDIDiagnosticTab.h"

#include "PreferenceControls.h"
#include "core/SettingsKeys.h"
#include "midi/MidiManager.h"

const char* const MIDIDiagnosticTab::instructions =
    "A MIDI loopback test can help determine that your computer, MIDI Interface and MIDI cable(s) are working "
    "properly.\n\n"
    "You should not need to perform this test unless directed to do so by support, or if you are trying to diagnose "
    "Computer MIDI problems not related to your Qor-Fx.\n\n"
    "The loopback test will FAIL when the Qor-Fx is connected correctly. To perform the test:\n"
    "1. Completely disconnect your Qor-Fx from the computer.\n"
    "2. Use a single midi cable only to connect the MIDI OUT port of your computer directly to the MIDI IN port of "
    "your computer. The test only tries the pair of ports specified on the MIDI tab of Qor-Edit's MIDI settings.\n"
    "3. Press the \"Loopback Test\" button.";

MIDIDiagnosticTab::MIDIDiagnosticTab (NyoAudioFilterStreamingDeviceManager&)
  : loopbackTest (std::make_unique<LoopbackTest> (this, unitProtocol()))
{
    testButton.setName ("TestLoopback");
    testButton.setExplicitFocusOrder (10);
    testButton.addListener (this);
    addAndMakeVisible (testButton);

    PreferenceControls::styleLabel (resultLabel);
    addAndMakeVisible (resultLabel);
    PreferenceControls::styleLabel (instructionsLabel);
    // At 15 points the instructions need more lines than their area holds, and the label would cut the last ones.
    instructionsLabel.setFont (juce::Font (instructionsFontHeight, juce::Font::plain));
    instructionsLabel.setText (instructions, juce::dontSendNotification);
    addAndMakeVisible (instructionsLabel);

    addAndMakeVisible (diagnosticsGroup);
    addAndMakeVisible (loopbackGroup);

    midiLogToggle.setToggleState (gQOR_FX_MIDI_LOG_ENABLED != 0, juce::dontSendNotification);
    midiLogToggle.setExplicitFocusOrder (9);
    midiLogToggle.addListener (this);
    addAndMakeVisible (midiLogToggle);

    // The groups are built after the test's controls: they go behind them.
    loopbackGroup.toBack();
    // Sent back last, so it ends up behind the loopback group that lies inside it.
    diagnosticsGroup.toBack();

    // The size changes from 0 by 0, so this also calls resized(), which places the controls.
    setSize (600, 400);
}

MIDIDiagnosticTab::~MIDIDiagnosticTab()
{
    loopbackTest.reset(); // stops listening before the rest goes
}

iQorFxMidiProtocol* MIDIDiagnosticTab::unitProtocol()
{
    // Null while there is no MIDI manager: the lookup must not create one. The device uid is read
    // from the settings at each call.
    auto* midi = MidiManager::getInstanceWithoutCreating();
    return midi != nullptr ? midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID) : nullptr;
}

void MIDIDiagnosticTab::buttonClicked (juce::Button* button)
{
    if (button == &midiLogToggle)
    {
        gQOR_FX_MIDI_LOG_ENABLED = midiLogToggle.getToggleState() ? 1 : 0;
    }
    else if (button == &testButton)
    {
        // Set before start(), which takes the device manager and the input name from it. A test
        // under way keeps its own record of where it listens, so a new protocol does not disturb
        // it.
        loopbackTest->setProtocol (unitProtocol());
        loopbackTest->start();
        resultLabel.setText (testingText, juce::dontSendNotification);
    }
}

void MIDIDiagnosticTab::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == loopbackTest.get())
    {
        // Reading clears the flag, so it must be read just once per result.
        const bool passed = loopbackTest->takeResult();
        // start() adds the listener again, so the next test still reaches this tab.
        loopbackTest->removeAllChangeListeners();
        resultLabel.setText (passed ? passedText : failedText, juce::dontSendNotification);
    }
    if (auto* protocol = unitProtocol())
        protocol->getVersion (-1, -1);
    resized();
}

void MIDIDiagnosticTab::resized()
{
    diagnosticsGroup.setBounds (8, 8, 712, 304);
    midiLogToggle.setBounds (16, 32, 224, 24);
    // The frame ends at 18 + 692 = 710 and 56 + 250 = 306, inside the outer group's 720 and 312.
    loopbackGroup.setBounds (18, 56, 692, 250);
    testButton.setBounds (28, 80, 60, 24);
    resultLabel.setBounds (88, 80, resultWidth, 24);
    instructionsLabel.setBounds (26, 106, 676, 194); // inside the loopback group's frame, below the button
}
