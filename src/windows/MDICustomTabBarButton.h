#pragma once

// One tab of a tab holder: its document's name, colour and icon with a close button. Dragged onto a gap it moves;
// released outside the panel it undocks its document as a free window; a double click docks the panel in columns.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MDICustomTabBarButton : public juce::TabBarButton, public juce::Button::Listener
{
public:
    MDICustomTabBarButton (const juce::String& name, juce::TabbedButtonBar& bar);
    ~MDICustomTabBarButton() override;

    static constexpr int closeButtonSize = 22;

    /** The length of a tab with this text: close button, text, margins; at least twice the depth, at most the
        panel's default tab width. */
    int getBestTabLength (int depth) override;

    /** The tab length rule for a text width and depth, with the panel's largest tab length. */
    static int tabLengthFor (int textWidth, int depth, int tabDefaultWidth) noexcept;

    juce::Button* getCloseButton() const noexcept { return closeButton.get(); }

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void resized() override;
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void buttonClicked (juce::Button* button) override;

private:
    juce::Component* getContent() const;

    std::unique_ptr<juce::Button> closeButton;
    bool dragStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MDICustomTabBarButton)
};
