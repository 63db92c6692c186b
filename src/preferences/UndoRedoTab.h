#pragma once

// Tab 3 of the application settings, "Undo/Redo": how many steps the grid editor's undo keeps (the asset databases
// built afterwards take the same depth). The bank-edit slider beside it has no setting of its own and stays disabled.
// Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class UndoRedoTab : public juce::Component, public juce::Slider::Listener
{
public:
    UndoRedoTab();
    ~UndoRedoTab() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void sliderValueChanged (juce::Slider* slider) override;

    juce::GroupComponent gridGroup, assetGroup;
    juce::Slider gridSlider { "Grid Levels Of Undo/Redo:" }, bankEditSlider;
    juce::Label gridLabel, bankEditLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoRedoTab)
};
