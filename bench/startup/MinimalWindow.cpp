// The floor of the editor's start: the smallest JUCE application that shows one window, built from the same JUCE
// build with the same flags. scripts/startup.sh starts it beside the editor.

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class MinimalWindow final : public juce::DocumentWindow
{
public:
    MinimalWindow()
      : juce::DocumentWindow ("Minimal window", juce::Colours::darkgrey, juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar (true);
        centreWithSize (800, 600);
        setVisible (true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};

class MinimalWindowApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Minimal window"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    void initialise (const juce::String&) override { window = std::make_unique<MinimalWindow>(); }
    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<MinimalWindow> window;
};
} // namespace

START_JUCE_APPLICATION (MinimalWindowApp)
