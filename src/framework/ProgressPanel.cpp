/*
 * Runs a progress window's content up to a single end. After start, the timer repeats poll until
 * the finished callback or the cancel button leads to end, which stores the result that blocks
 * later polls and ends. The bar reads shownProgress by reference on its own timer.
 */
#include "ProgressPanel.h"

// The button text comes from the request member, since the parameter has been moved from by then;
// this relies on request being declared before cancelButton.
ProgressPanel::ProgressPanel (Request requestToShow)
  : request (std::move (requestToShow)),
    cancelButton (request.cancelText)
{
    setName ("ProgressPanel");
    addAndMakeVisible (bar);
    status.setJustificationType (juce::Justification::centred);
    status.setText (request.initialStatus, juce::dontSendNotification);
    addAndMakeVisible (status);
    cancelButton.addListener (this);
    cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
    addAndMakeVisible (cancelButton);
    setSize (width, height);
}

ProgressPanel::~ProgressPanel()
{
    stopTimer();
    cancelButton.removeListener (this);
}

void ProgressPanel::start()
{
    poll();
    if (! hasEnded())
        startTimer (juce::jmax (1, request.pollIntervalMs));
}

void ProgressPanel::poll()
{
    if (hasEnded())
        return;
    if (request.progress != nullptr)
        shownProgress = juce::jlimit (0.0, 1.0, request.progress());
    if (request.status != nullptr)
        if (const auto text = request.status(); text.isNotEmpty() && text != status.getText())
            status.setText (text, juce::dontSendNotification);
    // Checked last, so the final progress and status are taken over before the window ends.
    if (request.finished != nullptr && request.finished())
        end (true);
}

void ProgressPanel::end (bool finished)
{
    if (hasEnded())
        return;
    stopTimer();
    // Set before the window is told, so hasEnded() already holds during that call.
    endResult = finished ? 1 : 0;
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (endResult);
}

void ProgressPanel::resized()
{
    status.setBounds (10, 10, getWidth() - 20, 80);
    bar.setBounds (10, 98, getWidth() - 20, 20);
    cancelButton.setBounds ((getWidth() - 100) / 2, getHeight() - 38, 100, 24);
}
