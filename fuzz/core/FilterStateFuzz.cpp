// The filter state record read back from a settings file that anyone may have edited.

#include "core/FilterStateRecord.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FilterStateRecord record;
    record.setStateInformation (data, static_cast<int> (size));
    const auto* text = reinterpret_cast<const char*> (data);
    if (juce::CharPointer_UTF8::isValidString (text, static_cast<int> (size)))
        record.restoreFromBase64 (juce::String::fromUTF8 (text, static_cast<int> (size)));
    return 0;
}
