#pragma once

// What the knob and the slider share: the ids and the modifier slot an owner binds, the double-click flag, stepping
// by the wheel and the range their moving part keeps. Message thread only.

#include "QorFxBoundWidget.h"
#include "WidgetValueMappings.h"

/** A bound widget whose value moves over a range; the subclass keeps the range and the step rule. */
class QorFxValueWidget : public QorFxBoundWidget, public juce::ChangeBroadcaster, public juce::ChangeListener
{
public:
    explicit QorFxValueWidget (const juce::String& parameter);

    /** The shown and real ranges, as the moving part keeps them. */
    virtual const WidgetValueMappings::Range& getRange() const noexcept = 0;

    // iQorFxWidget
    int getModifier() override { return modifier; }
    /** Attached: 0 or more on the first generation, 1 or more on the second. Repaints. */
    void setModifier (int newModifier) override;
    int getEffectID() override { return effectID; }
    void setEffectID (int id) override { effectID = id; }
    void incrementValue (int steps) override { step (1, steps); }
    void decrementValue (int steps) override { step (-1, steps); }
    bool isMIDICC() override { return false; }
    int* getMIDICCID() override { return nullptr; }
    bool wasDoubleClicked() override;
    double getRealMinimumValue() override { return getRange().realMinimum; }
    double getRealMaximumValue() override { return getRange().realMaximum; }
    double getMinimumValue() override { return static_cast<float> (getRange().shownMinimum); }
    double getMaximumValue() override { return static_cast<float> (getRange().shownMaximum); }
    double getInterval() override { return getRange().interval; }

    bool isModifierAttached() const noexcept { return modifierAttached; }
    juce::Point<int> getChildOffset() const noexcept { return { offsetX, offsetY }; }

    /** Up steps up by one, down steps down; a sideways wheel goes to the parent. Nothing while disabled. */
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    static constexpr juce::uint32 defaultUnitColour = 0xFF555555;
    static constexpr float defaultUnitHeight = 12.0f;
    static constexpr int unitLabelWidth = 30;

protected:
    /** Moves the value by steps in direction (+1 or -1) as the user does, with a broadcast. */
    virtual void step (int direction, int steps) = 0;

    /** How far children move so that neither of the two coordinates is negative. */
    static int offsetFor (int a, int b) noexcept;

    int effectID = -1, modifier = -1;
    bool modifierAttached = false, disabled = false, doubleClicked = false;
    int highByte = 0;             // the high byte of the last unit value set, for the low byte that follows
    int offsetX = 0, offsetY = 0; // where the children start, so that none sticks out to the left or top

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxValueWidget)
};
