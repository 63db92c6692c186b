/*
 * Edits the display settings and makes the open windows follow at once. The constructor loads the
 * controls silently; sliderValueChanged and buttonClicked then write the globals and call redraw
 * twice, first to adjust the editor window's size and then to repaint. The colour globals share
 * the flag gEDITOR_COLORIZE: changing a colour or the inversion sets it, and the reset clears it.
 * redraw compares that flag with widened to decide whether the window has to grow or go back.
 */
#include "GUITabComponent.h"

#include "PreferenceControls.h"
#include "core/SettingsKeys.h"
#include "windows/MDIPanelWindow.h"
#include "windows/Nyo_MagnifierComponent.h"
#include "windows/Nyo_MagnifierContainer.h"

// The range covers 128 numbers starting at 128 plus the offset: offset 0 gives 128-255 and offset
// 1 gives 129-256.
juce::String GUITabComponent::actualBankText (int offset)
{
    return "Bank File Offset = Actual (e.g. B:" + juce::String (offset + 128) + "-" + juce::String (offset + 255) + ")";
}

// The same 128 numbers without the added 128: offset 0 gives 0-127 and offset 1 gives 1-128.
juce::String GUITabComponent::relativeBankText (int offset)
{
    return "Bank File Offset = Relative (e.g. B:" + juce::String (offset) + "-" + juce::String (offset + 127) + ")";
}

GUITabComponent::GUITabComponent()
{
    setName ("GUITabComponent");
    const auto offset = gQOR_FX_DISPLAY_OFFSET;

    addAndMakeVisible (drawingGroup);
    addAndMakeVisible (offsetGroup);
    // Two independent pairs: group 1 is the display offset and group 2 the bank file numbering.
    // Without separate ids, choosing in one pair would clear the other.
    offset0Toggle.setRadioGroupId (1);
    offset1Toggle.setRadioGroupId (1);
    actualToggle.setRadioGroupId (2);
    relativeToggle.setRadioGroupId (2);
    offset0Toggle.setToggleState (offset == 0, juce::dontSendNotification);
    offset1Toggle.setToggleState (offset == 1, juce::dontSendNotification);
    actualToggle.setButtonText (actualBankText (offset));
    relativeToggle.setButtonText (relativeBankText (offset));
    actualToggle.setToggleState (gQOR_FX_USE_ACTUAL_PRESET_NUMBERS_IN_BANK_FILES == 1, juce::dontSendNotification);
    relativeToggle.setToggleState (gQOR_FX_USE_ACTUAL_PRESET_NUMBERS_IN_BANK_FILES == 0, juce::dontSendNotification);
    for (auto* toggle : { &offset0Toggle, &offset1Toggle, &actualToggle, &relativeToggle })
    {
        toggle->addListener (this);
        addAndMakeVisible (*toggle);
    }

    // The rate sliders have no text box, so the value shows in a popup while dragging. As the
    // range is set before the value, a stored rate outside 1 to 100 shows as the nearer end.
    const auto setUpRate = [this] (juce::Label& label, juce::Slider& slider, int value)
    {
        PreferenceControls::styleLabel (label);
        addAndMakeVisible (label);
        slider.setRange (1.0, 100.0, 1.0);
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setPopupDisplayEnabled (true, false, this);
        slider.setValue (value, juce::dontSendNotification);
        slider.addListener (this);
        addAndMakeVisible (slider);
    };
    setUpRate (guiRateLabel, guiRateSlider, gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS);
    setUpRate (meterRateLabel, meterRateSlider, gQOR_FX_METER_UPDATE_RATE_MILLISECONDS);

    addAndMakeVisible (accessibilityGroup);
    invertToggle.setToggleState (gEDITOR_INVERT_COLORS != 0, juce::dontSendNotification);
    invertToggle.addListener (this);
    addAndMakeVisible (invertToggle);

    // The slider rounds the value to its step for display: a stored brightness of 1.02 shows as
    // 1.0 with steps of 0.05. The global keeps 1.02 until the slider is moved.
    const auto setUpColour =
        [this] (juce::Label& label, juce::Slider& slider, double min, double max, double step, float value)
    {
        PreferenceControls::styleLabel (label);
        addAndMakeVisible (label);
        slider.setRange (min, max, step);
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 80, 20);
        slider.setValue (value, juce::dontSendNotification);
        slider.addListener (this);
        addAndMakeVisible (slider);
    };
    // Each range contains the value that the reset button stores: 1 for brightness and saturation,
    // 0 for contrast and hue.
    setUpColour (brightnessLabel, brightnessSlider, 0.0, 2.0, 0.05, gEDITOR_BRI);
    setUpColour (contrastLabel, contrastSlider, -100.0, 100.0, 1.0, gEDITOR_CON);
    setUpColour (hueLabel, hueSlider, -0.5, 0.5, 0.01, gEDITOR_HUE);
    setUpColour (saturationLabel, saturationSlider, -8.0, 10.0, 0.05, gEDITOR_SAT);

    resetButton.setName ("resetButton");
    resetButton.addListener (this);
    addAndMakeVisible (resetButton);

    setSize (600, 400);
}

GUITabComponent::~GUITabComponent() = default;

void GUITabComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &guiRateSlider)
        gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS = (int) slider->getValue();
    else if (slider == &meterRateSlider)
        gQOR_FX_METER_UPDATE_RATE_MILLISECONDS = (int) slider->getValue();
    else
    {
        const std::pair<juce::Slider*, float*> colours[] = { { &brightnessSlider, &gEDITOR_BRI },
                                                             { &contrastSlider, &gEDITOR_CON },
                                                             { &hueSlider, &gEDITOR_HUE },
                                                             { &saturationSlider, &gEDITOR_SAT } };
        for (const auto& [colourSlider, setting] : colours)
            if (colourSlider == slider)
            {
                *setting = (float) slider->getValue();
                // Has to be set before the redraw calls below, since the first of them reads it to
                // decide about the window size.
                gEDITOR_COLORIZE = 1;
            }
    }
    redraw (false);
    redraw (true);
}

// A radio button that its partner switches off arrives here with on false and matches none of the
// four radio branches, so it cannot overwrite the partner's choice. Such a call still reaches the
// redraws at the end.
void GUITabComponent::buttonClicked (juce::Button* button)
{
    const bool on = button->getToggleState();
    if (button == &offset0Toggle && on)
    {
        gQOR_FX_DISPLAY_OFFSET = 0;
        offset1Toggle.setToggleState (false, juce::dontSendNotification);
    }
    else if (button == &offset1Toggle && on)
    {
        gQOR_FX_DISPLAY_OFFSET = 1;
        offset0Toggle.setToggleState (false, juce::dontSendNotification);
    }
    else if (button == &actualToggle && on)
    {
        gQOR_FX_USE_ACTUAL_PRESET_NUMBERS_IN_BANK_FILES = 1;
        relativeToggle.setToggleState (false, juce::dontSendNotification);
    }
    else if (button == &relativeToggle && on)
    {
        gQOR_FX_USE_ACTUAL_PRESET_NUMBERS_IN_BANK_FILES = 0;
        actualToggle.setToggleState (false, juce::dontSendNotification);
    }
    else if (button == &invertToggle)
    {
        gEDITOR_INVERT_COLORS = on ? 1 : 0;
        // Set for both directions: switching the inversion off leaves the flag on, and only the
        // reset clears it.
        gEDITOR_COLORIZE = 1;
    }
    else if (button == &resetButton)
    {
        // Puts every colour global at its neutral value and clears the flag, which also lets
        // redraw give back the extra window size.
        gEDITOR_HUE = 0.0f;
        gEDITOR_SAT = 1.0f;
        gEDITOR_BRI = 1.0f;
        gEDITOR_CON = 0.0f;
        gEDITOR_INVERT_COLORS = 0;
        gEDITOR_COLORIZE = 0;
        gEDITOR_HUE_ROT = 1;
        gEDITOR_SAT_MULT = 1;
        gEDITOR_BRI_MULT = 1;
        // The controls are updated without notification. A notified slider would run
        // sliderValueChanged, which sets gEDITOR_COLORIZE to 1 again and so undoes part of the
        // reset.
        invertToggle.setToggleState (false, juce::dontSendNotification);
        brightnessSlider.setValue (gEDITOR_BRI, juce::dontSendNotification);
        contrastSlider.setValue (gEDITOR_CON, juce::dontSendNotification);
        hueSlider.setValue (gEDITOR_HUE, juce::dontSendNotification);
        saturationSlider.setValue (gEDITOR_SAT, juce::dontSendNotification);
    }

    redraw (false);
    // Both captions contain the offset, so a change from 0 to 1 turns 128-255 into 129-256 and
    // 0-127 into 1-128.
    actualToggle.setButtonText (actualBankText (gQOR_FX_DISPLAY_OFFSET));
    relativeToggle.setButtonText (relativeBankText (gQOR_FX_DISPLAY_OFFSET));
    // Only these four buttons change how rows are numbered, so only they ask for a repaint of
    // every window; the others repaint the opener's window alone.
    const bool numbering = button == &offset0Toggle || button == &offset1Toggle || button == &actualToggle
                           || button == &relativeToggle;
    redraw (true, numbering);
}

// Does one of two separate jobs. With repaintNow it marks windows for painting and returns;
// without it, it only adjusts the window size, and everyWindow has no effect. Callers that change
// gEDITOR_COLORIZE need the second job as well.
void GUITabComponent::redraw (bool repaintNow, bool everyWindow)
{
    if (repaintNow)
    {
        if (opener != nullptr)
            if (auto* top = opener->getTopLevelComponent())
                top->repaint();
        // The asset manager's lists and the preset displays number their rows as they paint: a row painted later
        // than the others would show the other numbering.
        if (everyWindow)
            for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
                if (auto* window = juce::Desktop::getInstance().getComponent (i))
                    window->repaint();
        return;
    }

    // Without an opener there is no container, and neither branch below then changes a size or the
    // widened flag.
    auto* container = opener != nullptr ? Nyo_MagnifierContainer::findContainerOf (opener.getComponent()) : nullptr;
    // Grows the window once, and only if the magnifier stands at exactly 1.0: 1200 by 800 becomes
    // 1212 by 808. At any other scale widened stays false, so a later call tries again.
    if (! widened && gEDITOR_COLORIZE != 0)
    {
        if (container != nullptr && container->getMagnifierComponent() != nullptr
            && container->getMagnifierComponent()->getScaleFactor() == 1.0)
            if (auto* window = container->getTopLevelWindowComponent())
            {
                // The magnifier fits the editor whole in its window: a window widened alone would leave it at
                // scale 1.
                widened = true;
                window->setSize ((int) (window->getWidth() * 1.01), (int) (window->getHeight() * 1.01));
            }
    }
    else if (widened && gEDITOR_COLORIZE == 0 && container != nullptr)
    {
        // Cleared even if the window turns out to be of another type and is not reset, so the step
        // back is tried once for each widening.
        widened = false;
        if (auto* window = dynamic_cast<MDIPanelWindow*> (container->getTopLevelWindowComponent()))
            window->resetSize (false);
    }
}

void GUITabComponent::resized()
{
    // Fixed positions in two columns: numbering and drawing rates on the left, colours on the
    // right. The four toggles start at 32, 64, 96 and 128, and the last ends at 152, inside the
    // frame that ends at 172.
    offsetGroup.setBounds (8, 8, 368, 164);
    int y = 32;
    for (auto* toggle : { &offset0Toggle, &offset1Toggle, &actualToggle, &relativeToggle })
    {
        toggle->setBounds (24, y, 320, 24); // wide enough for the bank file captions unsqueezed
        y += 32;
    }
    drawingGroup.setBounds (8, 176, 368, 104);
    guiRateLabel.setBounds (16, 200, 150, 24);
    guiRateSlider.setBounds (160, 200, 200, 24);
    meterRateLabel.setBounds (16, 240, 150, 24);
    meterRateSlider.setBounds (160, 240, 200, 24);
    accessibilityGroup.setBounds (384, 8, 320, 272);
    hueLabel.setBounds (399, 25, 150, 24);
    hueSlider.setBounds (400, 45, 280, 24);
    saturationLabel.setBounds (399, 73, 150, 24);
    saturationSlider.setBounds (400, 93, 280, 24);
    brightnessLabel.setBounds (400, 120, 150, 24);
    brightnessSlider.setBounds (400, 141, 280, 24);
    contrastLabel.setBounds (400, 168, 150, 24);
    contrastSlider.setBounds (400, 189, 280, 24);
    invertToggle.setBounds (400, 237, 184, 24);
    resetButton.setBounds (600, 237, 80, 24);
}
