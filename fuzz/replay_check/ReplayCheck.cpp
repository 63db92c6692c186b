// A stand-in fuzz target for the replay driver's own tests: the input "assert" breaks an assertion, "leak" leaves an
// object alive at the end, anything else does nothing.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
struct LeftBehind
{
    JUCE_LEAK_DETECTOR (LeftBehind)
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string input (reinterpret_cast<const char*> (data), size);
    if (input.rfind ("assert", 0) == 0)
        jassertfalse;
    if (input.rfind ("leak", 0) == 0)
        new LeftBehind();
    return 0;
}
