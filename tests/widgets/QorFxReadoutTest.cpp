/*
 * Exercises a text readout that opens a text field for entry and destroys it again when the entry
 * ends. A click opens the field with the current text selected; Return copies the field's text
 * into the readout and broadcasts a change, while Escape, a click elsewhere or disabling the
 * owning knob drops it. The readout receives the field's keys as a listener, and the arrow keys go
 * on to the knob, which writes its new value back into the open field. After each close the tests
 * fetch getEditor again, since the earlier pointer is dead.
 */
#include "widgets/QorFxReadout.h"
#include "WidgetTestSupport.h"
#include "core/QorFxComponent.h"
#include "core/SettingsKeys.h"
#include "core/StandaloneFilterWindow.h"
#include "support/FakeKeys.h"
#include "support/MessageLoop.h"
#include "support/RepaintCounter.h"

#include <gtest/gtest.h>

using namespace WidgetTestSupport;

namespace
{
/** Opens the readout's editor with a click on the readout itself. */
void openEditor (QorFxReadout& readout)
{
    readout.mouseDown (mouseEvent (readout, { 5, 5 }));
}

// Calls the listener method directly, so neither a window nor keyboard focus is needed. Return and
// Escape destroy the field that is passed here, and with no entry open the argument is null.
bool pressKey (QorFxReadout& readout, int keyCode)
{
    return readout.keyPressed (juce::KeyPress (keyCode), readout.getEditor());
}
} // namespace

TEST (QorFxReadout, TextAreaFollowsTheJustification)
{
    addWidgetImages();
    // addWidgetImages must come first: the readout takes its 40x16 size from field.png.
    const QorFxReadout centred ("field.png", "", 12.0f, 0xFFFFFFFF, false, juce::Justification::centred);
    EXPECT_EQ (centred.getTextArea(), juce::Rectangle<int> (0, 0, 40, 16));
    EXPECT_EQ (centred.getBounds(), juce::Rectangle<int> (0, 0, 40, 16));
    const QorFxReadout left ("field.png", "", 12.0f, 0xFFFFFFFF, false, juce::Justification::centredLeft);
    // Left-justified text is inset by 6 and the right edge stays put, so the width is 40 - 6 = 34.
    EXPECT_EQ (left.getTextArea(), juce::Rectangle<int> (6, 0, 34, 16));
    const QorFxReadout given ("field.png", "", 12.0f, 0xFFFFFFFF, false, 33, { 1, 2, 3, 4 });
    // A rectangle passed to the constructor is used as it is, even where it reaches past the
    // image.
    EXPECT_EQ (given.getTextArea(), juce::Rectangle<int> (1, 2, 3, 4));

    QorFxReadout scaled ("field.png", "", 12.0f, 0xFFFFFFFF, true, 36);
    scaled.setBounds (0, 0, 80, 32);
    scaled.setValue ("1.5");
    const auto image = paint (scaled);
    // The pixel (78, 30) lies outside the 40x16 image, so it can be opaque only if the image was
    // stretched to 80x32.
    EXPECT_GT (image.getPixelAt (78, 30).getAlpha(), 200) << "the background stretched to the bounds";
}

TEST (QorFxReadout, ReturnCommitsAndBroadcastsEscapeDrops)
{
    addWidgetImages();
    QorFxReadout readout ("field.png", "", 12.0f, 0xFFFFFFFF, false, 36);
    readout.setValue ("3");
    ChangeCounter changes (readout);
    // A framework text field keeps the desktop's mouse poll going (and its caret a timer) for as long as it exists:
    // there is none until the entry opens, and none once it closed.
    EXPECT_EQ (readout.getEditor(), nullptr);

    openEditor (readout);
    ASSERT_TRUE (readout.isBeingEdited());
    ASSERT_NE (readout.getEditor(), nullptr);
    EXPECT_EQ (readout.getEditor()->getParentComponent(), &readout);
    EXPECT_TRUE (readout.getEditor()->isCaretVisible());
    EXPECT_EQ (readout.getEditor()->getText(), "3");
    EXPECT_EQ (readout.getEditor()->getHighlightedRegion(), juce::Range<int> (0, 1)) << "the whole text selected";
    // This changes the field alone; the readout keeps "3" until Return commits.
    readout.getEditor()->setText ("7");
    EXPECT_TRUE (pressKey (readout, juce::KeyPress::returnKey));
    EXPECT_FALSE (readout.isBeingEdited());
    EXPECT_EQ (readout.getEditor(), nullptr) << "the field goes with the entry";
    EXPECT_EQ (readout.getNumChildComponents(), 0);
    EXPECT_EQ (readout.getText(), "7");
    EXPECT_EQ (changes.settle(), 1);

    openEditor (readout);
    readout.getEditor()->setText ("9");
    // Escape closes the entry but returns false, which leaves the key for other handlers. The
    // counter adds up over the whole test, so a total that stays at 1 means that no message was
    // sent.
    EXPECT_FALSE (pressKey (readout, juce::KeyPress::escapeKey));
    EXPECT_FALSE (readout.isBeingEdited());
    EXPECT_EQ (readout.getEditor(), nullptr);
    EXPECT_EQ (readout.getText(), "7");
    EXPECT_EQ (changes.settle(), 1);

    EXPECT_FALSE (pressKey (readout, juce::KeyPress::returnKey)) << "no editor open: nothing to commit";
}

// Return and Escape reach the readout as a key listener of its field, which goes inside that call: the framework's
// own key dispatch must end there without touching it again.
TEST (QorFxReadoutOnTheDisplay, KeysThroughTheWindowCloseTheFieldTheyWereTypedInto)
{
    addWidgetImages();
    juce::Component window;
    window.setBounds (0, 0, 200, 100);
    QorFxReadout readout ("field.png", "", 12.0f, 0xFFFFFFFF, false, 36);
    window.addAndMakeVisible (readout);
    readout.setValue ("3");
    ChangeCounter changes (readout);
    // The window needs a native peer, because the keys below enter through the peer and reach
    // whichever component has the focus.
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    // Without real focus the keys would never arrive at the field, so the test is skipped instead
    // of failing for a reason outside the readout.
    if (! FakeKeys::focus (window))
        GTEST_SKIP() << "the X server gave the test window no input focus";
    auto* peer = window.getPeer();

    openEditor (readout);
    ASSERT_NE (readout.getEditor(), nullptr);
    ASSERT_TRUE (readout.getEditor()->hasKeyboardFocus (false));
    readout.getEditor()->setText ("8");
    // The field is destroyed while the dispatch that delivered the key is still on the stack. The
    // call must return true and stop there, as going on would use a deleted component.
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (readout.getEditor(), nullptr);
    EXPECT_EQ (readout.getText(), "8");
    EXPECT_EQ (changes.settle(), 1);

    openEditor (readout);
    readout.getEditor()->setText ("9");
    // The result is not checked here: the readout does not consume Escape, so the answer depends
    // on what else the key passes through.
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (readout.getEditor(), nullptr);
    EXPECT_EQ (readout.getText(), "8");
    window.removeFromDesktop();
}

TEST (QorFxReadout, ArrowsStepTheOwningKnobWhileTheEditorStaysOpen)
{
    gQOR_FX_MODEL_NUM = 0;
    auto knob = makeKnob();
    knob->setParameterType ("LIN");
    // A range of 0 to 254 in steps of 1 makes the knob's normal value equal to the number in the
    // field, so one arrow press is a change of exactly 1.
    knob->setRange (0.0, 254.0, 1.0);
    knob->setValue (100.0, false);
    auto& readout = knob->getReadout();
    openEditor (readout);
    pressKey (readout, juce::KeyPress::upKey);
    EXPECT_EQ (knob->getNormalValue(), 101);
    EXPECT_TRUE (readout.isBeingEdited());
    EXPECT_EQ (readout.getEditor()->getText(), "101");
    // Two steps down from 101 give 99, which shows that each step starts from the knob's updated
    // value and not from the text first opened.
    pressKey (readout, juce::KeyPress::downKey);
    pressKey (readout, juce::KeyPress::downKey);
    EXPECT_EQ (readout.getEditor()->getText(), "99");

    readout.getEditor()->setText ("7");
    pressKey (readout, juce::KeyPress::returnKey);
    // The commit reaches the knob as a change message, so the message loop has to run before the
    // value can be checked.
    MessageLoop::runUntil ([&] { return knob->getNormalValue() == 7; }, 1000);
    EXPECT_EQ (knob->getNormalValue(), 7) << "the knob takes the committed value";
}

TEST (QorFxReadout, DisablingTheKnobClosesTheEditorWithoutCommitting)
{
    gQOR_FX_MODEL_NUM = 0;
    auto knob = makeKnob();
    knob->setParameterType ("LIN");
    knob->setRange (0.0, 254.0, 1.0);
    knob->setValue (100.0, false);
    auto& readout = knob->getReadout();
    openEditor (readout);
    readout.getEditor()->setText ("7");
    knob->setDisabled (true);
    // The entry may close later than setDisabled returns, so the test waits for it. The typed 7 is
    // dropped and the knob keeps 100.
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! readout.isBeingEdited(); }));
    EXPECT_EQ (knob->getNormalValue(), 100);

    knob->setDisabled (false);
    openEditor (readout);
    knob->mouseDown (mouseEvent (*knob, { 1, 1 }));
    EXPECT_FALSE (readout.isBeingEdited()) << "a press on the knob closes the entry";
}

TEST (QorFxReadout, AClickElsewhereInTheEditorClosesTheEntry)
{
    addWidgetImages();
    EditorHost host;
    auto& editor = host.editor();
    juce::Component elsewhere;
    editor.addAndMakeVisible (elsewhere);
    elsewhere.setBounds (500, 500, 10, 10);
    QorFxReadout readout ("field.png", "", 12.0f, 0xFFFFFFFF, false, 36);
    editor.addAndMakeVisible (readout);
    readout.setValue ("5");

    openEditor (readout);
    ASSERT_TRUE (readout.isBeingEdited());
    // The readout judges a press by the component the event belongs to: its own field keeps the
    // entry open, while another component closes it without a commit.
    readout.mouseDown (mouseEvent (*readout.getEditor(), { 2, 2 }));
    EXPECT_TRUE (readout.isBeingEdited()) << "a click inside the entry keeps it";
    readout.mouseDown (mouseEvent (elsewhere, { 2, 2 }));
    EXPECT_FALSE (readout.isBeingEdited());
    EXPECT_EQ (readout.getText(), "5");

    readout.setEditable (false);
    openEditor (readout);
    EXPECT_FALSE (readout.isBeingEdited()) << "not editable: a click opens nothing";
}

TEST (QorFxReadout, PaintsAgainOnlyForANewText)
{
    addWidgetImages();
    QorFxReadout readout ("field.png", "", 12.0f, 0xFFFFFFFF, false, juce::Justification::centred);
    int repaints = 0;
    RepaintCounter::install (readout, repaints);

    // The first text differs from the one the readout was built with and costs one repaint; the
    // equal texts after it cost none.
    readout.setValue ("0");
    EXPECT_EQ (repaints, 1);
    for (int tick = 0; tick < 10; ++tick)
        readout.setValue ("0"); // a polled load that stays
    EXPECT_EQ (repaints, 1);
    readout.setValue ("12");
    EXPECT_EQ (repaints, 2);
}
