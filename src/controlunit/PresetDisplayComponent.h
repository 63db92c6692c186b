#pragma once

// The preset display of the control strip: the skinned window that shows the current preset's number and name and
// the amp models of the edited preset's two amp blocks. The user renames the preset here, types or wheels a preset
// number, opens the preset select menu and drops preset files from the desktop. Message thread only.

#include "framework/DragAndDropContainer.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PresetDisplayComponent : public juce::Component,
                               public iSkinableComponent,
                               public juce::Button::Listener,
                               public juce::TextEditor::Listener,
                               public juce::MultiTimer,
                               public nyo::DragAndDropContainer,
                               public juce::FileDragAndDropTarget
{
public:
    PresetDisplayComponent();
    ~PresetDisplayComponent() override;

    /** Reads the skin's "presetDisplay" entry and builds the children. */
    void initSkin();
    /** Deletes the children and the fonts. */
    void clearSkin();
    void changeSkinCallback() override;

    void setCollapsed (bool shouldCollapse);
    /** Repaints the background's rectangle once the skin has been read. */
    void updateDisplay();
    /** Amp line index (0, 1) becomes "AMP n : " and at most 256 characters of name; no repaint. */
    void setAmpName (const juce::String& name, int index);
    const juce::StringArray& getAmpLines() const noexcept { return ampLines; }
    void setUsingPresetFolder (bool usingFolder);
    void showPresetNameEdit (bool show);
    void showPresetNumberEdit (bool show);
    bool isNameEditorShowing() const;
    void showPresetSelectMenu();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void textEditorTextChanged (juce::TextEditor&) override {}
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int) override {}
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    bool shouldDropFilesWhenDraggedExternally (const juce::String& description, juce::Component* source,
                                               juce::StringArray& files, bool& canMoveFiles) override;

private:
    juce::StringArray ampLines { "NOT USED", "NOT USED" };
    bool skinLoaded = false;
    bool collapsed = true;
    bool usingPresetFolder = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetDisplayComponent)
};
