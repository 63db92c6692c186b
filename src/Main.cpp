/*
 * Hands PluginHostApp to JUCE's macro, which supplies the program's entry point.
 */
#include "core/PluginHostApp.h"

START_JUCE_APPLICATION (PluginHostApp)
