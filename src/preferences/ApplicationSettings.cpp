/*
 * Assembles five tabs under a tab bar that fills a fixed-size window. The tabbed component owns
 * the pages and deletes them with itself.
 */
#include "ApplicationSettings.h"

#include "AuditionTabComponent.h"
#include "GUITabComponent.h"
#include "MouseTab.h"
#include "UndoRedoTab.h"
#include "WorkspaceTabComponent.h"

ApplicationSettings::ApplicationSettings (juce::Component* openedBy)
  : opener (openedBy)
{
    setName ("ApplicationSettings");
    tabs.setTabBarDepth (tabBarDepth);
    const auto colour = juce::Colours::lightgrey;
    tabs.addTab ("Workspace", colour, new WorkspaceTabComponent (false), true);
    tabs.addTab ("Mouse", colour, new MouseTab(), true);
    tabs.addTab ("Undo/Redo", colour, new UndoRedoTab(), true);
    tabs.addTab ("Auditions", colour, new AuditionTabComponent(), true);
    auto* gui = new GUITabComponent();
    // This page alone receives the opener.
    gui->setOpener (openedBy);
    tabs.addTab ("GUI", colour, gui, true);
    addAndMakeVisible (tabs);
    tabs.setCurrentTabIndex (0);
    setSize (width, height);
}

ApplicationSettings::~ApplicationSettings() = default;

void ApplicationSettings::setTab (int number)
{
    // Tab 1 is index 0; with five tabs, 0 and 6 are ignored.
    if (number >= 1 && number <= tabs.getNumTabs())
        tabs.setCurrentTabIndex (number - 1, true);
}

void ApplicationSettings::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (122, 122, 122));
}

void ApplicationSettings::resized()
{
    // Uses the constants, so resizing the window does not stretch the tabs.
    tabs.setBounds (0, 0, width, height);
}
