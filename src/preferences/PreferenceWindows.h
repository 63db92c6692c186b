#pragma once

// Opening the preference windows: each is built, shown modally through the dialog seam (light grey, closed by Escape,
// not resizable) and destroyed when it closes. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

namespace PreferenceWindows
{
/** The application settings at a 1-based tab; opener is the component that asked (the tabs may reach the editor
    through it), the window centres on centreAround. */
void showApplicationSettings (juce::Component* opener, juce::Component* centreAround, int tab = 1);

/** The single-page windows and the workspace tab alone, centred on the editor. */
void showEditorSettings (juce::Component* centreAround);
void showGUISettings (juce::Component* centreAround);
void showWorkspaceSettings (juce::Component* centreAround);
} // namespace PreferenceWindows
