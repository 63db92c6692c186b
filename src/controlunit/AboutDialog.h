#pragma once

// The about box of the control strip: the editor's version, the connected unit and its firmware, the loaded model
// configuration and the current skin over the skin's "about.png", with the development credits and a thanks list that
// scrolls slowly inside its area. Built from an ABOUT record, whose texts it copies; lives as long as its modal window.
// Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

/** The texts the about box shows. */
struct ABOUT
{
    juce::String softwareVersion; // the editor's version, "1.1.317"
    juce::String firmwareText;    // "Qor-Fx <model> <major>.<minor, two digits>", or "(Offline)"
    juce::String configText;      // "<configuration name> : <major>.<minor>.<revision>"
    juce::String skinText;        // "<skin name> : <skin version>"
    juce::String developmentText; // left empty

    /** The record of the editor as it runs: the version, the unit the connection manager knows, the loaded
        configuration and the current skin. */
    static ABOUT collect();

    /** The firmware line: "(Offline)" while major is negative, else "Qor-Fx ", the model's name, " ", the major
        version, "." and the minor version with two digits. */
    static juce::String describeFirmware (int model, int major, int minor);

    /** "<name> : <version>" from the skin document's root; missing attributes give empty parts. */
    static juce::String describeSkin (const juce::XmlElement* skinDocument);
};

class AboutDialog final : public juce::Component, private juce::Timer
{
public:
    explicit AboutDialog (const ABOUT& about);
    ~AboutDialog() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** One text the box paints, with its box. */
    struct Line
    {
        juce::String text;
        juce::Rectangle<int> area;
    };
    /** Every text paint draws over the background, in order. */
    std::vector<Line> getPaintedLines() const;

    /** Moves the thanks list up one pixel, starting again below the area once it has left it (the timer's step). */
    void scrollThanks();

    int getThanksScrollPosition() const noexcept { return scrollPosition; }
    const juce::Label& getThanksLabel() const noexcept { return thanks; }

    static constexpr const char* backgroundImageName = "about.png";
    static constexpr const char* title = "About...";
    static constexpr int width = 314, height = 412;
    static constexpr int thanksHeight = 440;
    static constexpr int scrollIntervalMs = 100;
    static const juce::Rectangle<int> thanksArea;

    /** The development credits (five roles) and the thanks list (six, one a line). */
    static const juce::StringArray developmentCredits;
    static const juce::StringArray thanksNames;

private:
    void timerCallback() override;

    juce::Image background;
    juce::Label software { "Software" }, audio { "Audio" }, config { "Config" }, skin { "Skin" },
        development { "Development" }, credits { "Credits" };
    juce::Label thanks { "Thanks" };
    juce::Component thanksClip;
    int scrollPosition = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutDialog)
};
