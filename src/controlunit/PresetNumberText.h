#pragma once

// The preset display's number arithmetic without a window: the index a typed preset number stands for, whether the
// current source has it, and the step of the mouse wheel in the number editor. Any thread.

#include <juce_core/juce_core.h>

#include <optional>

struct PresetNumberText
{
    /** How the current source numbers its presets. */
    struct Source
    {
        int count = 0;         // presets of the source: 384 the unit, 128 a bank file, the items of a folder
        int displayOffset = 0; // 0 or 1, added to every number shown
        int numberBase = 0;    // added to every shown number of the source: 128 x bank of a bank file with its
                               // actual numbers shown, else 0
    };

    /** The integer at the end of text; 0 when text does not end in a digit. */
    static int trailingInteger (const juce::String& text);

    /** The zero-based unit index that a typed number stands for, bounds not checked: a bank letter (A, B, C, either
        case) gives the bank's base plus the trailing number (display offset taken off) within its 128, a lone letter
        the bank's first preset; digits alone the number less the display offset. */
    static int typedIndex (const juce::String& text, int displayOffset);

    /** The zero-based index within the source that a typed number stands for, or nothing when the source has no
        such preset. */
    static std::optional<int> sourceIndex (const juce::String& text, const Source& source);

    /** The index one wheel notch moves to from the number in text: up or down by one, wrapping from the source's
        first preset to its last and back. 0 for a source without presets. */
    static int wheelIndex (const juce::String& text, bool up, const Source& source);

    static constexpr int presetsPerBank = 128;
};
