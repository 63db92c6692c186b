/*
 * Shows the grid's undo depth on a slider and writes each change straight to the global setting,
 * with no save step in between. The constructor loads the slider from that setting; from then on
 * sliderValueChanged carries the value back.
 */
#include "UndoRedoTab.h"

#include "PreferenceStyle.h"
#include "core/SettingsKeys.h"

UndoRedoTab::UndoRedoTab()
{
    setName ("UndoRedoTab");
    gridGroup.setText ("Grid");
    assetGroup.setText ("Asset Manager");
    addAndMakeVisible (gridGroup);

    gridSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    // Whole steps from 1 to 50, so the cast to int in sliderValueChanged loses nothing.
    gridSlider.setRange (1.0, 50.0, 1.0);
    gridSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // With no text box, the popup is where the user reads the number.
    gridSlider.setPopupDisplayEnabled (true, true, this);
    // A stored depth outside the range shows clamped; the setting keeps it until the slider moves.
    gridSlider.setValue (gQOR_FX_GRID_LEVELS_OF_UNDO, juce::dontSendNotification);
    gridSlider.addListener (this);
    addAndMakeVisible (gridSlider);

    PreferenceStyle::caption (gridLabel, "Grid Levels Of Undo:");
    addAndMakeVisible (gridLabel);
    addAndMakeVisible (assetGroup);
    PreferenceStyle::caption (bankEditLabel, "Bank Edit Levels Of Undo:");
    addAndMakeVisible (bankEditLabel);

    // The asset databases take the grid's depth; a slider bound to nothing would pretend otherwise.
    bankEditSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    bankEditSlider.setRange (1.0, 100.0, 1.0);
    bankEditSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    bankEditSlider.setEnabled (false);
    bankEditLabel.setEnabled (false);
    addAndMakeVisible (bankEditSlider);

    setSize (600, 400);
}

UndoRedoTab::~UndoRedoTab() = default;

void UndoRedoTab::resized()
{
    gridGroup.setBounds (8, 8, 368, 104);
    gridSlider.setBounds (192, 32, 168, 24);
    gridLabel.setBounds (16, 32, 150, 24);
    assetGroup.setBounds (8, 120, 368, 104);
    bankEditLabel.setBounds (16, 144, 184, 24);
    bankEditSlider.setBounds (192, 144, 176, 24);
}

void UndoRedoTab::sliderValueChanged (juce::Slider* slider)
{
    // The constructor attaches the listener to the grid slider only; the test keeps the setting
    // its own should another slider get one.
    if (slider == &gridSlider)
        gQOR_FX_GRID_LEVELS_OF_UNDO = (int) gridSlider.getValue();
}
