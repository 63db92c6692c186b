#pragma once

// The information box that the strip's logo opens: what the product is and a link to the maker's web site, opened
// through the link launcher. "OK" (or Return) ends the dialog window that shows it with 1. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class PurchaseDialog final : public juce::Component, private juce::Button::Listener
{
public:
    PurchaseDialog();
    ~PurchaseDialog() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    juce::Label& getInfoLabel() noexcept { return info; }
    juce::HyperlinkButton& getWebLink() noexcept { return webLink; }
    juce::TextButton& getOkButton() noexcept { return okButton; }

    static constexpr const char* title = "Corvane Audio Qor-Edit (BETA)";
    static constexpr const char* infoText =
        "Qor-Edit is a software editor/manager for the Qor-Fx line of guitar amp/effect replacers. The Qor-Fx powers "
        "uncompromising musical performances with vintage, modern, and innovative guitar tones in studio, stage, and "
        "standalone settings.\n\nWatch for news and updates at : ";
    static constexpr int width = 400, height = 222;

private:
    void buttonClicked (juce::Button* button) override;

    juce::Label info { "Info" };
    juce::HyperlinkButton webLink;
    juce::TextButton okButton { "OK", "OK" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PurchaseDialog)
};
