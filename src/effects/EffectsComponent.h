#pragma once

// The effect editor panel: the lower band of the editor that edits the effect of the block selected in the grid. It
// follows the grid's selection messages and the control strip's tempo message, shows a header for the selected
// effect type (title, icon, type and subtype menus, X/Y switch, block-library menu, global-block button) built from
// the skin's "EffectLayout" and "WidgetStyle" elements, and owns the EffectsLayoutManager that shows the pages of
// parameter widgets behind the header. Message thread only.

#include "effects/EffectsLayoutManager.h"
#include "framework/TimedSteps.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class AssetDB;
class ConfigManager;
class PresetManager;
class QorFxDisplayMenu;
class QorFxFilter;
class QorFxMIDIProtocol2;
class QorFxToggleButton;
class SkinManager;

namespace nyo
{
class DrawableButton;
}

/** The X/Y clipboard's owner block (-1 none) and the set last copied (-1 none); the panel clears them when built. */
extern int paramEffectUID;
extern int paramLastCopyIndex;

class EffectsComponent : public juce::Component,
                         public juce::ChangeListener,
                         public juce::ActionListener,
                         public juce::ComboBox::Listener,
                         public juce::Button::Listener,
                         public iSkinableComponent,
                         public juce::MultiTimer,
                         public EffectsLayoutManager::Owner
{
public:
    /** What an action message asks of the panel. */
    struct Request
    {
        enum class Kind
        {
            ignore,    // neither a selection nor a tempo message
            selection, // show the effect
            tempo      // refresh the page
        };

        Kind kind = Kind::ignore;
        int effectId = 0;
        EffectsLayoutManager::PollingSources source = EffectsLayoutManager::kSource_None;
        bool hasLibraryUid = false; // the message carried "LIBUID="
        int libraryUid = -1;
    };

    /** Reads an action message of the grid or the control strip. Any thread. */
    static Request parseMessage (const juce::String& message);

    /** The value of the run of decimal digits that ends the text, negative with a "-" just before the run; 0 when
        the text does not end in a digit or the value does not fit an int. Any thread. */
    static int trailingInteger (const juce::String& text);

    /** The height of the captions over the header menus ("Effect Type", "Config"). */
    static constexpr float headerCaptionHeight = 15.0f;
    /** The label box of the type and subtype menus that a "menu" widget gives. */
    static juce::Rectangle<int> headerMenuLabelBox (int fieldBackgroundOffsetY, float labelFontSize,
                                                    juce::Rectangle<int> labelTextRect) noexcept;

    /** gridMessages and controlMessages are the grid editor's and the control strip's action broadcasters (either
        may be null); the panel listens to both until it is deleted. */
    EffectsComponent (QorFxFilter* filter, PresetManager* presetManager, ConfigManager* configManager,
                      SkinManager* skinManager, juce::ActionBroadcaster* gridMessages,
                      juce::ActionBroadcaster* controlMessages);
    ~EffectsComponent() override;

    /** Builds the header of a type (only when the type name changes, ignoring case) and hands the effect to the
        layout manager. */
    void loadLayoutForEffectType (const juce::String& typeName, int effectId,
                                  EffectsLayoutManager::PollingSources source);

    /** Refills the block-library menu with the effect library's entries of the current effect's type. */
    void populateEffectLibraryWidget();
    /** Links the current effect to a library entry (the entry it was just loaded from): the effect counts as
        unchanged, the preset as changed, and the library menu selects the entry. */
    void linkLibraryEntry (int uid);
    /** Colours the library menu and sets the global-block button's text. */
    void updateGlobalAndLibraryWidgets() override;
    /** Deletes the header's fonts and widgets. */
    void clear();

    /** The X/Y menu of the current effect, at the X/Y button: copy, swap, and the editor-wide clipboard. */
    void showXYMenu();
    /** The X/Y menu's items, with their texts and whether each is enabled (the paste items need a clipboard). */
    static juce::PopupMenu buildXYMenu (const juce::String& clipboardName, bool clipboardFull);
    /** Runs item id of the X/Y menu on the current effect. The copies to the clipboard change nothing else. A change
        of the block is stored into the unit's edit buffer; a block linked to a global block is unlinked, the preset
        stored (and saved in the unit's location when the unit is the source), and the block saved into its global
        block again, with the pauses the unit needs run on timers. Those steps are dropped when another preset loads
        or the protocol is replaced; while they wait, another change of a block is refused with a message. */
    void runXYMenuItem (int id);
    /** The library entries of the current effect's type, as the library menu lists them after "<NONE>": their uids
        in library order. */
    juce::Array<int> getMatchingLibraryUids() const;
    /** The library menu's selection: "<NONE>" unlinks the block; an entry is loaded into the block (a fresh instance of
        its type for an effect, a paste for the input, output and controllers blocks) and linked. An entry that is gone,
        of the other unit generation or too short for its effect is refused with a message and changes nothing. */
    void librarySelectionChanged();

    /** The global-block menu of effect effectId: "Save and Link", "Load and Link" and "Load (No Link)" with one item
        per global block n (ids n, n + 10, n + 20), then "Unlink" (1000). usedSlot(slot) says whether the unit holds a
        block for the effect in slot n - 1. */
    static juce::PopupMenu buildGlobalMenu (const juce::String& effectName, int linkValue, int effectId,
                                            const std::function<bool (int slot)>& usedSlot);
    /** Shows the global-block menu at the global-block button and runs the chosen item. */
    void showGlobalMenu();
    /** Runs item id of the global-block menu on the current effect: saves, loads or unlinks global block n through
        slot n - 1 of the unit. */
    void runGlobalMenuItem (int id);

    /** Whether the unit commands of an X/Y change are still waiting for their time. */
    bool isXYSequenceRunning() const { return xySteps.isRunning(); }
    /** The timed unit commands of an X/Y change (for tests that step their time). */
    TimedSteps& getXYSteps() noexcept { return xySteps; }

    /** The title that paint() draws: the grid's name of the current effect, or "(No Effect)". */
    juce::String getTitle() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeSkinCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void actionListenerCallback (const juce::String& message) override;
    void comboBoxChanged (juce::ComboBox*) override {}
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;

    EffectsLayoutManager* getLayoutManager() const noexcept { return layoutManager; }
    /** The control strip's broadcaster that this panel follows, or null. */
    juce::ActionBroadcaster* getControlMessages() const noexcept { return controlMessages; }
    // The header's widgets; null while the skin's header lacks them.
    QorFxDisplayMenu* getTypeMenu() override { return typeMenu; }
    QorFxDisplayMenu* getSubtypeMenu() override { return subtypeMenu; }
    QorFxDisplayMenu* getLibraryMenu() override { return libraryMenu; }
    QorFxToggleButton* getXYButton() override { return xyButton; }
    nyo::DrawableButton* getGlobalButton() const noexcept { return globalButton; }
    const juce::String& getCurrentTypeName() const noexcept { return currentTypeName; }
    int getCurrentEffectId() const noexcept { return currentEffectId; }
    /** How many times a header was built, for tests of when the header is rebuilt. */
    int getHeaderBuildCount() const noexcept { return headerBuilds; }
    juce::Rectangle<int> getTitleRect() const noexcept { return titleRect; }
    juce::Point<int> getIconPosition() const noexcept;

    static constexpr int panelWidth = 1024;
    static constexpr int panelHeight = 256;
    static constexpr int reselectDelayMs = 50;
    static constexpr int globalBlockPollMs = 100;
    static constexpr int plainGlobalWidth = 70, plainGlobalHeight = 22; // the GLOBAL button drawn without its picture
    static constexpr int libraryPasteDelayMs = 50; // re-selection after a paste into the input, output or controllers
    static constexpr int libraryRebuildDelayMs = 333; // re-selection after a block was rebuilt from the library
    /** How long a global-block load waits for the unit's table of global blocks before it gives up. */
    static constexpr int globalBlockWaitMs = 10000;
    static constexpr const char* libraryErrorTitle = "Error whilst loading";
    // The unit's pauses around an X/Y change of a block linked to a global block.
    static constexpr int xyCommandPauseMs = 100;
    static constexpr int xyRelinkPauseMs = 4000;
    static constexpr const char* xyBusyTitle = "X/Y";
    static constexpr const char* xyBusyText =
        "The unit is still taking the last X/Y change of this linked block: try again in a few seconds.";
    static constexpr const char* noEffectTitle = "(No Effect)";

private:
    bool buildHeader (const juce::String& typeName, int effectId);
    void readEffectLayout (const juce::XmlElement& layout);
    bool buildMenus (const juce::XmlElement& widget);
    bool buildLibraryMenu (const juce::XmlElement& widget, int effectId);
    bool buildGlobalButton (const juce::XmlElement& widget);
    bool buildXYButton (const juce::XmlElement& widget);
    void updateHeaderVisibility();
    void xyToggled();
    juce::String xyClipboardName() const;
    int linkValueOf (int effectId) const noexcept;
    void setLinkValue (int effectId, int value) noexcept;
    void refuseLibraryEntry (const juce::String& reason);
    QorFxMIDIProtocol2* unitProtocol2() const;
    void startGlobalWait();
    std::unique_ptr<juce::Font> makeFont (const juce::String& typeface, float height) const;

    QorFxFilter* filter;
    EffectsLayoutManager* layoutManager = nullptr; // a child, deleted with the children
    PresetManager* presetManager;
    ConfigManager* configManager;
    SkinManager* skinManager;
    juce::ActionBroadcaster* gridMessages;
    juce::ActionBroadcaster* controlMessages;
    juce::ReferenceCountedObjectPtr<AssetDB> effectLibrary;

    int iconPositionX = 0, iconPositionY = 0;
    int xyPositionX = 0, xyPositionY = 0;
    int globalPositionX = 0, globalPositionY = 0;
    int libraryPositionX = 0, libraryPositionY = 0;
    int typePositionX = 0, typePositionY = 0;
    int subtypePositionX = 0, subtypePositionY = 0;
    int typeBackgroundX = 0, typeBackgroundY = 0;
    juce::uint32 libraryFontColorModified = 0, libraryFontColor = 0;
    juce::String currentTypeName;
    int currentEffectId = 0;
    juce::Image backgroundImage, iconImage, typeBackgroundImage;

    // Header widgets: owned here, deleted by clear().
    QorFxDisplayMenu* typeMenu = nullptr;
    QorFxDisplayMenu* subtypeMenu = nullptr;
    QorFxToggleButton* xyButton = nullptr;
    QorFxDisplayMenu* libraryMenu = nullptr;
    nyo::DrawableButton* globalButton = nullptr;

    juce::uint32 globalLabelColour = 0, globalLabelColourOver = 0, globalLabelColourDown = 0,
                 globalLabelColourChanged = 0;
    std::unique_ptr<juce::Font> titleFont;
    juce::uint32 titleColour = 0;
    float titleSize = 0.0f;
    juce::Rectangle<int> titleRect;
    int titleJustification = 0;
    std::unique_ptr<juce::Font> labelFont;
    juce::uint32 iconBorderColour = 0;
    int iconBorderWidth = 0;
    bool initialised = false;
    bool pinIconToTextBottom = false;
    int headerBuilds = 0;
    double globalWaitDeadlineMs = 0.0; // when timer 1 gives up waiting for the global-block table
    TimedSteps xySteps;                // the unit commands of an X/Y change of a linked block

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectsComponent)
};
