/*
 * Turns a typed preset number into an index by plain integer arithmetic. trailingInteger reads the
 * digits at the end, typedIndex and wheelIndex build on it, and sourceIndex adds the bounds check
 * that tells a missing preset apart.
 */
#include "PresetNumberText.h"

int PresetNumberText::trailingInteger (const juce::String& text)
{
    auto end = text.length();
    auto start = end;
    while (start > 0 && juce::CharacterFunctions::isDigit (text[start - 1]))
        --start;
    // At most four characters are typed; anything longer is cut to the digits that fit an int.
    return start == end ? 0 : text.substring (juce::jmax (start, end - 9)).getIntValue();
}

int PresetNumberText::typedIndex (const juce::String& text, int displayOffset)
{
    if (! text.containsAnyOf ("ABCabc"))
        return trailingInteger (text) - displayOffset;

    const int base = text.containsAnyOf ("Aa") ? 0 : text.containsAnyOf ("Bb") ? presetsPerBank : 2 * presetsPerBank;
    if (text.length() <= 1)
        return base;
    // With offset 1, "B005" gives 128 + 4 = 132, while "A000" gives -1, which sourceIndex then
    // refuses.
    return base + (trailingInteger (text) - displayOffset) % presetsPerBank; // the remainder keeps the sign
}

std::optional<int> PresetNumberText::sourceIndex (const juce::String& text, const Source& source)
{
    const int index = typedIndex (text, source.displayOffset) - source.numberBase;
    if (index < 0 || index >= source.count)
        return std::nullopt;
    return index;
}

int PresetNumberText::wheelIndex (const juce::String& text, bool up, const Source& source)
{
    if (source.count <= 0)
        return 0;
    // With 128 presets, offset 1 and base 0, "128" stepped up gives 128 and wraps to 0.
    const int index = trailingInteger (text) - source.displayOffset - source.numberBase + (up ? 1 : -1);
    if (index < 0)
        return source.count - 1;
    if (index >= source.count)
        return 0;
    return index;
}
