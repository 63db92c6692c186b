/*
 * Holds the shared modifier, double-click and wheel handling of ranged widgets, leaving the actual
 * stepping to the subclass.
 */
#include "QorFxValueWidget.h"

QorFxValueWidget::QorFxValueWidget (const juce::String& parameter)
  : QorFxBoundWidget (parameter)
{
}

void QorFxValueWidget::setModifier (int newModifier)
{
    modifier = newModifier;
    modifierAttached = isSecondGeneration() ? modifier >= 1 : modifier >= 0;
    repaint();
}

bool QorFxValueWidget::wasDoubleClicked()
{
    // Reading clears the flag, so each double-click is reported once.
    const auto was = doubleClicked;
    doubleClicked = false;
    return was;
}

void QorFxValueWidget::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // While disabled the event stops here and does not reach the parent.
    if (disabled)
        return;
    if (wheel.deltaY > 0.0f)
        incrementValue (1);
    else if (wheel.deltaY < 0.0f)
        decrementValue (1);
    else
        juce::Component::mouseWheelMove (event, wheel);
}

int QorFxValueWidget::offsetFor (int a, int b) noexcept
{
    // Coordinates -12 and 5 give 12; two non-negative ones give 0.
    const auto lowest = std::min (a, b);
    return lowest < 0 ? -lowest : 0;
}
