// Runs a fuzz target over every file of its corpus folders (or over single files), as an ordinary test program.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

int main (int argc, char** argv)
{
    int runs = 0;
    for (int i = 1; i < argc; ++i)
    {
        const juce::File path (juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]));
        juce::Array<juce::File> inputs;
        if (path.isDirectory())
            inputs = path.findChildFiles (juce::File::findFiles, true);
        else if (path.existsAsFile())
            inputs.add (path);
        else
        {
            std::fprintf (stderr, "No such corpus: %s\n", argv[i]);
            return 1;
        }

        for (const auto& input : inputs)
        {
            juce::MemoryBlock bytes;
            if (! input.loadFileAsData (bytes))
                return 1;
            LLVMFuzzerTestOneInput (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
            ++runs;
        }
    }
    std::printf ("Replayed %d inputs\n", runs);
    return 0;
}
