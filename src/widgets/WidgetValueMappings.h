#pragma once

// The mappings shared by the knob and the slider between the dial angle or thumb fraction, the shown value, the real
// value and the unit value, for both unit generations, as plain functions. Every result is finite and inside its
// range whatever range a profile gives: a zero span reads as the range's lower end, a logarithmic mapping over a range
// that does not stay above 0 falls back to the linear one, and unit values are clamped to what the unit takes.
// Any thread.

#include <juce_core/juce_core.h>

namespace WidgetValueMappings
{
static constexpr float minimumAngle = -2.4f; // radians, dial at its lower end
static constexpr float maximumAngle = 2.4f;
static constexpr float degreesPerRadian = 57.295776f;
static constexpr int firstGenerationFullScale = 254; // 8-bit unit values 0 .. 254
static constexpr int knobFullScale = 65534;          // 16-bit unit values of knobs and value menus
static constexpr int sliderFullScale = 65535;        // what a second-generation slider reports

/** A widget's ranges: the shown range (what the readout shows), its step, the real range (getValue) and the factor,
    which is kept and takes part in no mapping. */
struct Range
{
    double shownMinimum = 0.0;
    double shownMaximum = 100.0;
    double interval = 1.0;
    double realMinimum = 0.0;
    double realMaximum = 1.0;
    double factor = 1.0;

    /** The same range with every value that is not finite replaced by 0. */
    Range sanitised() const noexcept;
    double shownSpan() const noexcept { return shownMaximum - shownMinimum; }
    double realSpan() const noexcept { return realMaximum - realMinimum; }
};

/** Rounds to the nearest integer, halves to even. */
double roundHalfEven (double x) noexcept;

/** floor (x / 0.001 + 0.5) * 0.001 in single precision. */
double round3 (double x) noexcept;

/** trunc (x) as an int; not a number gives 0 and values beyond the int range its ends. */
int truncToInt (double x) noexcept;

/** x inside [a, b] whichever of a and b is larger; not a number gives the lower end. */
double clampTo (double x, double a, double b) noexcept;

/** Decimals shown for a step: 7 less one per trailing zero of |trunc (interval * 10^7)|; 7 for 0. May be 0 or less,
    which means integers. */
int decimalsForInterval (double interval) noexcept;

/** The readout form of a value: round (s) when decimals < 1, else s with that many decimals. */
juce::String formatValue (double shown, int decimals);

/** (s - shown minimum) / shown span inside [0, 1]; 0 for a zero span. */
double shownFraction (const Range& range, double shown) noexcept;

/** (real - real minimum) / real span inside [0, 1]; 0 for a zero span. */
double realFraction (const Range& range, double real) noexcept;

/** The exponential curve rmin * (rmax / rmin)^fraction - rmin as a fraction of the real span, or fraction itself when
    the real range does not stay above 0 (where the curve is not defined). */
double logarithmicFraction (const Range& range, double fraction) noexcept;

/** What a knob's mappings depend on besides its state. */
struct KnobSetup
{
    Range range;
    juce::String type = "NONE"; // trimmed, upper case
    bool secondGeneration = false;
    bool hasZeroValue = true; // false: integers skip the values around zero
    bool sixteenBit = false;  // a second parameter was given
    int decimals = 0;
};

/** The knob's shown value and dial angle (radians, inside the minimum and maximum angle). */
struct KnobPosition
{
    double shown = 50.0;
    float angle = 0.0f;
};

/** The unit value of a widget: normal is what getNormalValue reports, second the low byte or -1 when not split. */
struct UnitValue
{
    int normal = 0;
    int second = -1;
};

/** A knob set from a unit value, which for the second generation's split types is the high byte with its fraction
    (v / 256). INT: the integer; NONE: a fraction 0 .. 1; others 0 .. 254. */
KnobPosition knobFromUnitValue (const KnobSetup& setup, double value) noexcept;

/** The real value the knob's high and low bytes stand for (second generation LOG: the exponential form), round3. */
double knobRealFromBytes (const KnobSetup& setup, int highByte, int lowByte) noexcept;

/** A knob set from a real value. */
KnobPosition knobFromRealValue (const KnobSetup& setup, double real) noexcept;

/** The knob's real value (getValue). */
double knobRealValue (const KnobSetup& setup, double shown) noexcept;

/** The knob's unit value from its shown value and angle: normal 0 .. 254 (first generation) or 0 .. 65534 (second),
    the integer itself (INT, inside the real range), and the low byte of split values. */
UnitValue knobUnitValue (const KnobSetup& setup, double shown, float angle) noexcept;

/** The shown value for a dial angle while the user turns it (first generation 8-bit knobs move in 255 steps; the
    value snaps to the interval grid from the shown minimum). */
double knobShownFromAngle (const KnobSetup& setup, float angle) noexcept;

/** The unit value a typed text stands for: LOG, INT (with value texts when given) and the linear rest; the text is
    clamped to the shown range first. Not used for 16B knobs (knobRealFromEntry). */
double knobUnitValueFromEntry (const KnobSetup& setup, const juce::String& text, const juce::StringArray& valueTexts);

/** The real value a typed text stands for on a 16B knob. */
double knobRealFromEntry (const KnobSetup& setup, const juce::String& text);

/** What a slider's mappings depend on. */
struct SliderSetup
{
    Range range;
    juce::String type; // as given
    bool secondGeneration = false;
    int decimals = 0;
};

/** The slider's shown value and thumb fraction (0 at the top or left, the maximum; 1 at the other end). */
struct SliderPosition
{
    double shown = 50.0;
    float fraction = 0.5f;
};

/** A slider set from a unit value (second generation: the high byte with its fraction). */
SliderPosition sliderFromUnitValue (const SliderSetup& setup, double value) noexcept;

/** The real value of the slider's high and low bytes, round3. */
double sliderRealFromBytes (const SliderSetup& setup, int highByte, int lowByte) noexcept;

/** A slider set from a real value. */
SliderPosition sliderFromRealValue (const SliderSetup& setup, double real) noexcept;

/** The slider's real value (getValue). */
double sliderRealValue (const SliderSetup& setup, double shown) noexcept;

/** The slider's unit value: 0 .. 254 (first generation) or 0 .. 65535 with its low byte (second). */
UnitValue sliderUnitValue (const SliderSetup& setup, double shown) noexcept;

/** The shown value at a thumb fraction while dragged, on the interval grid; the top (left) end is the maximum. */
double sliderShownFromFraction (const Range& range, float fraction) noexcept;

/** The unit value a typed text stands for (linear in the shown range). */
double sliderUnitValueFromEntry (const SliderSetup& setup, const juce::String& text);
} // namespace WidgetValueMappings
