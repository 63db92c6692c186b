// qe_configgen: writes the shipped model configurations and parameter profiles.
//
//     qe_configgen <resources folder>
//     qe_configgen --configs-only <resources folder>
//
// writes Configs/<model>/default.qorml and Profiles/<model>/default.profile for Orla, Brio and Tavo below the folder;
// with --configs-only the configurations alone, in a second, for a change that touches only the pages (the parameter
// lists, which the profiles follow, must stay as they are).
// It touches no user settings: the settings it would read and write go to a scratch home of its own.

#include "ConfigGenerator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

#include <unistd.h>

int main (int argc, char** argv)
{
    const bool configsOnly = argc == 3 && juce::String (argv[1]) == "--configs-only";
    if (argc != 2 && ! configsOnly)
    {
        std::cerr << "usage: qe_configgen [--configs-only] <resources folder>\n";
        return 2;
    }

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("qe-configgen-home-" + juce::String (getpid()), {}, false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    for (const auto* variable : { "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR" })
        unsetenv (variable);

    int status = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto output =
            juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[argc - 1]));
        const auto log = [] (const juce::String& line) { std::cout << line << std::endl; };
        const auto result =
            configsOnly ? configgen::generateConfigurations (output, log) : configgen::generateAll (output, log);
        if (result.failed())
        {
            std::cerr << result.getErrorMessage() << std::endl;
            status = 1;
        }
    }
    home.deleteRecursively();
    return status;
}
