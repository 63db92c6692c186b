// qe_skingen: builds the shipped skins. Usage: qe_skingen <skin sources> <output folder> [font folder]

#include "SkinGenerator.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc < 3 || argc > 4)
    {
        std::cerr << "usage: qe_skingen <skin sources> <output folder> [font folder]\n";
        return 2;
    }

    // The framework must be up before any SVG or font is handled, and this object keeps it running
    // until main returns.
    juce::ScopedJuceInitialiser_GUI juce;
    // Relative arguments start from the working directory; getChildFile takes an absolute path as
    // it is.
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto fonts = argc == 4 ? cwd.getChildFile (argv[3]) : juce::File (SkinGenerator::defaultFontFolder);
    const auto result = SkinGenerator::generateAll (cwd.getChildFile (argv[1]), fonts, cwd.getChildFile (argv[2]));
    if (result.failed())
    {
        std::cerr << "qe_skingen: " << result.getErrorMessage() << "\n";
        return 1;
    }
    return 0;
}
