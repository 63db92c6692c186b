#pragma once

// "GUI Log...": shows the lines that the asset commands write to the GUI logger. The logger takes lines only while
// this window follows it. Message thread.

#include "controlunit/LogWindow.h"

class GUILogger;

class GUILogWindow final : public LogWindow
{
public:
    /** Follows the GUILogger singleton. */
    GUILogWindow();
    /** The logger stops taking lines: nobody shows them any more. */
    ~GUILogWindow() override;

    static constexpr const char* title = "GUI Log...";

private:
    juce::String takeLog() override;
    void followingChanged (bool following) override;

    GUILogger* logger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GUILogWindow)
};
