#pragma once

// The value menu: a skinned field showing the selected value's text, a caption, up and down buttons that step
// through the values (wrapping at both ends), a pop-up menu of all values on a click and, for parameters that can
// carry a modifier, a small indicator image. Built with its library flag it is the effect editor's block-library
// menu, whose indicator opens the effect-library menu. Cabinet menus show the profile's cabinet names and put the
// user cabinets into a submenu. Message thread only.

#include "framework/DrawableButton.h"
#include "widgets/QorFxBoundWidget.h"

#include <juce_gui_extra/juce_gui_extra.h>

class AssetDB;
class WidgetDimEffect;

class QorFxDisplayMenu : public QorFxBoundWidget, public juce::ChangeBroadcaster, public juce::Button::Listener
{
public:
    /** Where the parts of a menu go: the skin's offsets with negative coordinates moved into the component. */
    struct Layout
    {
        juce::Rectangle<int> label;
        juce::Point<int> field, upButton, downButton, indicator;
        int width = 0, height = 0;

        /** fieldSize, upSize and downSize are the images' sizes (0 for a null image); the offsets of the buttons and
            the indicator are taken from the field's top-right corner. */
        static Layout compute (juce::Rectangle<int> labelBounds, juce::Point<int> field, juce::Point<int> fieldSize,
                               juce::Point<int> upOffset, juce::Point<int> upSize, juce::Point<int> downOffset,
                               juce::Point<int> downSize, juce::Point<int> indicatorOffset);
    };

    /** The index a value selects in a list of count values starting at rangeStart: values above the last wrap to the
        first (to the last when the list holds one value or none), values below the first to the last. */
    static int indexForValue (int value, int rangeStart, int count) noexcept;

    /** The index a second-generation 16-bit value (full scale 65534) selects: count × v / 65534, truncated and kept
        inside the list, so the full scale selects the last value. */
    static int indexFor16BitValue (double value, int count) noexcept;

    QorFxDisplayMenu (const juce::String& parameterName, const juce::String& labelText,
                      const juce::String& labelTypeface, juce::uint32 labelColour, float labelFontHeight,
                      int labelJustification, juce::Rectangle<int> labelBounds, const juce::String& fieldImage,
                      int fieldX, int fieldY, const juce::String& fieldTypeface, juce::uint32 fieldColour,
                      float fieldFontHeight, juce::Rectangle<int> textRect, int textJustification,
                      const juce::String& upImage, const juce::String& upOverImage, const juce::String& upDownImage,
                      int upOffsetX, int upOffsetY, const juce::String& downImage, const juce::String& downOverImage,
                      const juce::String& downDownImage, int downOffsetX, int downOffsetY,
                      const juce::String& indicatorOnImage, const juce::String& indicatorOffImage, int indicatorOffsetX,
                      int indicatorOffsetY, bool isLibrary);
    ~QorFxDisplayMenu() override;

    // The value list
    void addValue (juce::String text);
    void clearValues();
    /** Item 0 stands for min (truncated); the maximum becomes min + number of values − 1 and the interval 1, so it is
        called after the values are added. max and interval are ignored. */
    void setRange (double min, double max, double interval);
    /** Selects a value, wrapping below 0 to the last and past the last to the first; no change message. */
    void setSelectedId (int index);
    int getSelectedId() const noexcept;
    void setSelectedIdByValue (const juce::String& text);
    /** Note-name mode: shows item index of twelve note names rotated by offset. No change message. */
    void setFakeValue (int value, int index, int offset);
    /** Note-name mode: enables the items low + offset .. high + offset, wrapping past 11. */
    void setFakeRange (int low, int high);
    void setFontColor (int argb);

    const juce::StringArray& getValues() const noexcept { return values; }
    bool isItemEnabled (int index) const noexcept { return itemEnabled[index] == 1; }
    const juce::String& getDisplayText() const noexcept { return displayText; }
    bool isLibraryMenu() const noexcept { return isLibrary; }
    bool isCabinetMenu() const noexcept;
    bool isDisabled() const noexcept { return disabled; }
    const Layout& getLayout() const noexcept { return layout; }

    /** The pop-up menu of all values as showMenu() shows it (ids are index + 1). */
    juce::PopupMenu buildPopupMenu();
    /** Opens the pop-up menu below the field and applies the choice (with a change message). */
    void showMenu();
    /** Opens the modifier dialog with the filter of the editor above; false when there is none. */
    bool showDialog();

    /** The effect library (the workspace's effects folder), looked up on first use; null when the folder is absent. */
    AssetDB* getLibraryDB();

    /** Opens the effect-library menu at a screen position; installed by the effect editor for its library menu. */
    std::function<void (QorFxDisplayMenu&, juce::Point<int>)> onLibraryMenu;

    bool libraryUpdated = false; // set by the effect-library menu, read and cleared by the effect editor

    // iQorFxWidget
    int getModifier() override { return modifier; }
    void setModifier (int modifier) override;
    int getEffectID() override { return effectID; }
    void setEffectID (int id) override { effectID = id; }
    void setValue (double value, bool notify) override;
    void set16BitNormalValue (double value, bool notify) override;
    void setSecondValue (double) override {}
    double getValue() override { return selectedIndex + rangeStart; }
    int getNormalValue() override { return (int) getValue(); }
    int getSecondNormalValue() override { return -1; }
    void incrementValue (int steps) override { setValue (getValue() + steps, true); }
    void decrementValue (int steps) override { setValue (getValue() - steps, true); }
    bool isBeingDragged() override { return false; }
    bool is16Bit() override { return false; }
    bool isMIDICC() override { return false; }
    int* getMIDICCID() override { return nullptr; }
    bool wasDoubleClicked() override;
    void setDisabled (bool shouldBeDisabled) override;
    juce::String getLockParameter() override { return {}; }
    juce::String getWidgetType() override { return "Menu"; }
    double getRealMinimumValue() override { return realMinimumValue; }
    double getRealMaximumValue() override { return realMaximumValue; }
    double getMinimumValue() override { return minimumValue; }
    double getMaximumValue() override { return maximumValue; }
    double getInterval() override { return interval; }
    juce::String getUnitType() override { return {}; }
    void setParameterType (juce::String const&) override {}
    juce::String getParameterType() override { return "INT"; }

    // Component
    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void resized() override {}
    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    juce::ImageButton& getUpButton() noexcept { return upButton; }
    juce::ImageButton& getDownButton() noexcept { return downButton; }
    nyo::DrawableButton& getDropdownButton() noexcept { return dropdownButton; }

    static constexpr float disabledOpacity = 0.05f;

private:
    /** Number of factory cabinets at the start of a cabinet menu's values. */
    static int factoryCabinetCount() noexcept;
    juce::String userCabinetName (int index) const;
    void chooseItem (int itemId);

    juce::String labelText;
    bool isLibrary;
    AssetDB* libraryDB = nullptr;
    bool libraryLookedUp = false;

    juce::String displayText;
    juce::StringArray values;
    juce::Array<int> itemEnabled;
    int selectedIndex = -1;
    int currentValue = -1;
    float minimumValue = 0.0f, maximumValue = 0.0f;
    double interval = 0.0;
    double realMinimumValue = 0.0, realMaximumValue = 0.0;
    int rangeStart = 0;

    int modifier = -1, effectID = -1;
    bool hasModifier = false;
    bool doubleClicked = false;
    bool disabled = false;
    bool popupClickTaken = false; // the field's press opened the modifier dialog; its click opens no value list

    bool noteNameMode = false;
    int noteOffset = 0;
    int noteIndex = -1;
    int noteRangeStart = 0, noteRangeEnd = 0;

    std::unique_ptr<WidgetDimEffect> opacityEffect;
    juce::Image fieldImage, indicatorOnImage, indicatorOffImage;
    Layout layout;

    juce::ImageButton downButton { "effectsDisplayDropdownDownButton" };
    juce::ImageButton upButton { "effectsDisplayDropdownUpButton" };
    nyo::DrawableButton dropdownButton { "effectsDisplayDropdownButton", nyo::DrawableButton::ImageRaw };
    std::unique_ptr<juce::BubbleMessageComponent> bubble; // made on the first tooltip, so menus paint without a display

    std::unique_ptr<juce::Font> font; // made on the first paint
    float fontHeight;
    juce::String typefaceName;
    juce::uint32 fontColour;
    int textJustification;
    juce::Rectangle<int> textRect;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxDisplayMenu)
};
