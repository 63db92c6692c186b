#pragma once

// The preset display of the control strip: the skinned window that shows the current preset's number and name and
// the amp models of the edited preset's two amp blocks. The user renames the preset here (Return, a click elsewhere
// or a loss of focus applies the typed name, Escape cancels), types or wheels a preset number (numbers the current
// source does not have are refused and stay in the editor), opens the preset select menu and drops preset files from
// the desktop, which travel on to the control-unit panel's drop logic as a selection of their folder's database.
// The display reads the preset number and name from the strip and the source from the librarian. Message thread only.

#include "controlunit/PresetNumberText.h"
#include "framework/DragAndDropContainer.h"
#include "framework/DrawableButton.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class AssetDB;
class ControlComponent;
class ControlLayoutManager;
class MagnifiableTextEditor;
class PresetManager;
class SkinManager;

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

    /** Reads the skin's "presetDisplay" entries (the last one wins) and builds the menu button, the two click zones
        and the two editors; the display takes the size of the background. */
    void initSkin();
    /** Deletes the children and the fonts. */
    void clearSkin();
    void changeSkinCallback() override;

    /** Draws the collapsed form (the background only) or the expanded one, laid out again. */
    void setCollapsed (bool shouldCollapse);
    /** Repaints the background's rectangle once the skin has been read, unless the display already shows what it
        would paint (the strip asks on every tick of its timer). */
    void updateDisplay();
    /** Amp line index (0, 1) becomes "AMP n : " and at most 256 characters of name; no repaint. */
    void setAmpName (const juce::String& name, int index);
    const juce::StringArray& getAmpLines() const noexcept { return ampLines; }
    /** With a preset folder as source the number is neither shown nor editable. */
    void setUsingPresetFolder (bool usingFolder);
    bool isUsingPresetFolder() const noexcept { return usingPresetFolder; }

    /** Opens or closes the name editor. Closing applies a changed name unless Escape cancelled the edit. */
    void showPresetNameEdit (bool show);
    /** Opens or closes the number editor; closing applies nothing (Return does). */
    void showPresetNumberEdit (bool show);
    bool isNameEditorShowing() const;
    bool isNumberEditorShowing() const;
    /** Opens the preset select menu at the menu button and acts on the chosen item. */
    void showPresetSelectMenu();

    /** The lines the display paints: text, colour (alpha included), the area it is fitted into and its font. The
        first is the preset line; the amp lines follow. Empty while collapsed; a line whose font is missing is left
        out. */
    struct Line
    {
        juce::String text;
        juce::Colour colour;
        juce::Rectangle<int> area;
        juce::Font font;

        bool operator== (const Line& other) const
        {
            return text == other.text && colour == other.colour && area == other.area && font == other.font;
        }
    };
    std::vector<Line> getLinesToPaint();

    /** The text a file drag carries to the panel: "files " and the paths joined by commas. */
    static juce::String describeFiles (const juce::StringArray& files);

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
    /** A drag of the display out of the window carries the selected files of the source's database, only with Alt
        held together with Shift or Ctrl; none for a bank file or no source. */
    bool shouldDropFilesWhenDraggedExternally (const juce::String& description, juce::Component* source,
                                               juce::StringArray& files, bool& canMoveFiles) override;

    // The children, for the strip's layout checks and for tests.
    juce::Button* getPresetMenuButton() const noexcept { return presetMenuButton.get(); }
    juce::Button* getNameZone() const noexcept { return nameZone.get(); }
    juce::Button* getNumberZone() const noexcept { return numberZone.get(); }
    /** The name and number entry fields: made when their editing starts and let go on the message after it ended
        (every framework text field keeps the desktop's mouse poll running while it exists); null in between. */
    juce::TextEditor* getNameEditor() const noexcept;
    juce::TextEditor* getNumberEditor() const noexcept;

    static constexpr int maxNameLength = 31;
    static constexpr int maxNumberLength = 4;
    static constexpr float editorFontHeight = 18.0f;
    static constexpr juce::uint32 defaultTextColour = 0xFF425E01;

private:
    /** Hears the presses anywhere in the main editor while the display lives, to close an open editor. */
    struct PressWatcher final : juce::MouseListener
    {
        explicit PressWatcher (PresetDisplayComponent& d)
          : display (d)
        {
        }
        void mouseDown (const juce::MouseEvent& e) override { display.closeEditorsForPress (e); }
        PresetDisplayComponent& display;
    };

    void readEntry (const juce::XmlElement& entry);
    std::unique_ptr<nyo::DrawableButton> makeZone (const juce::String& name, int width, int height);
    std::unique_ptr<MagnifiableTextEditor> makeEditor (int maxLength, const juce::String& allowedCharacters);
    /** Makes the entry field of that slot when there is none, over its zone. */
    MagnifiableTextEditor& ensureEditor (std::unique_ptr<MagnifiableTextEditor>& slot, int maxLength,
                                         const juce::String& allowedCharacters, const juce::Component& zone);
    /** Hides an entry field and lets it go with the next message (not inside its own callbacks). */
    void closeEditor (MagnifiableTextEditor& wrapper);
    void releaseHiddenEditors();
    void layOut();
    void lookUpSkinElements();
    void closeEditorsForPress (const juce::MouseEvent& e);
    void watchMainEditor();
    /** Shows the editor holding text, all selected, with the keyboard focus when on screen. */
    void openEditor (MagnifiableTextEditor& wrapper, const juce::String& text);
    void applyTypedNumber();

    ControlLayoutManager* getStrip() const;
    ControlComponent* getPanel() const;
    PresetManager* getPresetManager() const;
    int getStripPresetNumber() const;
    juce::String getStripPresetName() const;
    /** How the current source numbers its presets. */
    PresetNumberText::Source numberSource (AssetDB* database) const;
    juce::String formatNumber (int index, bool letter, AssetDB* database) const;
    /** Selects the dragged files in their folder's database and makes it the shared host's. False for no files. */
    bool prepareFileDrag (const juce::StringArray& files);
    juce::MouseEvent fileDragEvent (int x, int y);

    std::unique_ptr<juce::Font> ampFont1, ampFont2;
    juce::uint32 ampColour1 = 0, ampColour2 = 0;
    float ampFontSize1 = 0.0f, ampFontSize2 = 0.0f;
    juce::Image backgroundImage;
    juce::Image collapsedBackground;
    std::unique_ptr<juce::Font> textFont;
    std::unique_ptr<juce::Font> collapsedFont;
    juce::uint32 textColour = defaultTextColour;
    juce::uint32 collapsedColour = defaultTextColour;
    float collapsedFontSize = 0.0f;
    float fontSize = 0.0f;
    int numberZoneWidth = 0;
    std::unique_ptr<nyo::DrawableButton> presetMenuButton;
    std::unique_ptr<nyo::DrawableButton> nameZone;
    std::unique_ptr<nyo::DrawableButton> numberZone;
    // Invisible, over the whole display behind the other children: presses, drags and wheel turns over the bare
    // display land on a child, as those over the zones do. The strip hears the display's own mouse events as a
    // listener, so a wheel turn that landed on the display itself would step the preset a second time there.
    std::unique_ptr<juce::Component> backgroundZone;
    juce::Point<int> presetMenuPosition;
    juce::Point<int> textOrigin;
    juce::Point<int> textOffset;
    juce::Point<int> collapsedOrigin;
    juce::Point<int> ampPosition1, ampPosition2;
    std::unique_ptr<MagnifiableTextEditor> nameEditor;
    std::unique_ptr<MagnifiableTextEditor> numberEditor;
    bool skinLoaded = false;
    juce::StringArray ampLines { "NOT USED", "NOT USED" };
    juce::String nameBeforeEdit;
    juce::String numberBeforeEdit;
    SkinManager* skinManager = nullptr;
    juce::XmlElement* skinXml = nullptr;
    juce::XmlElement* collapsedSkinXml = nullptr;
    bool collapsed = true;
    // What the last whole paint showed: the collapsed form, or these lines.
    bool shownValid = false, shownCollapsed = false;
    std::vector<Line> shownLines;
    bool escapePressed = false;
    bool dragStarted = false;
    bool usingPresetFolder = false;

    PressWatcher pressWatcher { *this };
    juce::Component::SafePointer<juce::Component> watchedEditor; // the main editor pressWatcher listens to

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetDisplayComponent)
};
