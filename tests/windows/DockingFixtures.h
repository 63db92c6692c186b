#pragma once

// Small pieces for the docking tests: named documents, a stand-in for the editor's main window, synthetic mouse
// events and drop details.

#include "windows/MDIPanel.h"
#include "windows/MDIPanelWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace DockingFixtures
{
/** A plain document of a given name and size. */
inline juce::Component* makeDocument (const juce::String& name, int width = 200, int height = 100)
{
    auto* document = new juce::Component (name);
    document->setSize (width, height);
    return document;
}

/** The docking code's view of the editor's main window: docked whole, returned to the desktop by the panel, and
    resized to its design size by resetSize, which undocks it while it is docked, as the real one does. */
struct MainWindow : MDIPanelWindow
{
    MainWindow()
      : MDIPanelWindow (juce::Colours::black)
    {
        setName ("Main");
        setContentOwned (makeDocument ("Editor", 300, 200), true);
        addToDesktop (getDesktopWindowStyleFlags(), nullptr);
    }

    bool isMainWindow() const noexcept override { return true; }

    void resetSize (bool keepZoom) override
    {
        ++resets;
        lastResetKeptZoom = keepZoom;
        setContentComponentSize (300, 200);
        if (! isOnDesktop() && ownerPanel != nullptr)
            ownerPanel->closeDocument (this, true);
    }

    void closeButtonPressed() override {}

    int resets = 0;
    bool lastResetKeptZoom = false;
};

/** A mouse event on component at a local position, the button having gone down at downPosition. */
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position,
                                 juce::Point<int> downPosition = {}, bool dragged = true)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(),
                             juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                             &component, now, downPosition.toFloat(), now, 1, dragged);
}

/** What a drop target receives for a drag of source. */
inline juce::DragAndDropTarget::SourceDetails dragOf (juce::Component* source, juce::Point<int> position = {})
{
    return { "drag", source, position };
}

/** The names of the panel's documents in order. */
inline juce::StringArray documentNames (const MDIPanel& panel)
{
    juce::StringArray names;
    for (int i = 0; i < panel.getNumDocuments(); ++i)
        names.add (panel.getDocument (i)->getName());
    return names;
}
} // namespace DockingFixtures
