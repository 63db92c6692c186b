#pragma once

// What the two parameter-modifier dialogs share: a source list, an auto-engage list and a program-change reset list,
// knobs for the modifier's settings, the modifier's curve with its live operating point, and OK. Each control carries
// the number of the setting it edits (knobs as their parameter id, lists through their component name). An edit goes
// into the unit model of the dialog's generation and, when a unit protocol exists, to the unit. Message thread only.

#include "QorFxDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

class iQorFxMidiProtocol;
class iQorFxWidget;
class QorFxGraph;
class QorFxKnob;

class ModifierDialogBase : public QorFxDialog,
                           public juce::Timer,
                           public juce::ComboBox::Listener,
                           public juce::Button::Listener,
                           public juce::ChangeListener
{
public:
    /** The dialog of the generation in use (the second for model 3, else the first) for the widget's parameter. */
    static std::unique_ptr<juce::Component> create (iQorFxWidget& widget, QorFxFilter& filter);

    ~ModifierDialogBase() override;

    QorFxFilter* getFilter() override { return filter; }

    /** Shows the stored settings of the widget's modifier on every knob and list; nothing when none is attached. */
    void updateParametersFromFilter();

    void comboBoxChanged (juce::ComboBox* list) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

    juce::ComboBox& getSourceList() noexcept { return *sourceList; }
    juce::ComboBox& getAutoEngageList() noexcept { return *autoEngageList; }
    juce::ComboBox& getResetList() noexcept { return *resetList; }
    juce::TextButton& getOkButton() noexcept { return *okButton; }
    QorFxGraph& getGraph() noexcept { return *graph; }
    /** The knob of that component name ("MOD_STARTPT", ...), or null. */
    QorFxKnob* findKnob (const juce::String& name) const;

    static constexpr int settingSource = 0;
    static constexpr int settingAutoEngage = 10;
    static constexpr int settingReset = 11;
    static constexpr int actionSet = 23;
    static constexpr int actionDefault = 27;

protected:
    ModifierDialogBase (iQorFxWidget& widget, QorFxFilter& filter);

    /** The number the unit messages and attaching use for the target parameter. */
    virtual int targetParameter() = 0;
    /** Whether a modifier number names an attached modifier of this generation. */
    virtual bool isAttached (int modifier) const = 0;
    /** Model operations of the generation; the caller holds the model lock. Attach returns the new modifier number,
        or one that isAttached refuses when every record is in use. */
    virtual void setSetting (int modifier, int setting, int action, float value) = 0;
    virtual int attach() = 0;
    virtual void detach (int modifier) = 0;
    virtual void reload (int modifier) = 0;
    virtual int storedSource (int modifier) = 0;
    /** The value a knob shows for a stored setting. */
    virtual double shownValue (QorFxKnob& knob, int setting, float stored);
    /** The value sent to the unit for a knob. */
    virtual int unitValue (QorFxKnob& knob);
    /** Puts the modifier's live input and output into the graph record and hands the record to the graph. */
    virtual void updateGraph() = 0;
    /** True when a knob edit needs an attached modifier and a double click sets only the default (second generation);
        false when every knob edit is written, after a double click the default once more (first generation). */
    virtual bool knobEditsNeedAModifier() const = 0;

    struct ListLayout
    {
        const char* labelName;
        const char* labelText;
        const char* listName;
        juce::Rectangle<int> labelBounds, listBounds;
    };
    /** A label and its list, filled with entries from id 1, entry 1 selected with notification, the dialog listening. */
    juce::ComboBox& addList (const ListLayout& layout, const juce::StringArray& entries, juce::Colour labelColour);

    struct KnobLayout
    {
        const char* name;
        const char* label;
        int setting;
        double shownMinimum, shownMaximum, interval, realMinimum, realMaximum, factor;
        const char* unit;
        const char* valueType;
        juce::Point<int> position;
    };
    /** Adds a made knob: range, unit, value type, setting and the dialog as listener; the caller sets its value. */
    QorFxKnob& addKnob (std::unique_ptr<QorFxKnob> knob, const KnobLayout& layout);
    void addGraph (std::unique_ptr<QorFxGraph> newGraph);
    void addOkButton();
    /** Sizes the dialog, refreshes it and starts the graph's timer. */
    void finishConstruction (int width, int height);
    void placeOkButton();

    /** Sends one setting of the target's modifier to the unit, when there is a protocol. */
    void send (int setting, int value, bool thin);
    void setSourceToNone (int modifier);

    QorFxFilter* filter;
    iQorFxMidiProtocol* protocol = nullptr;
    iQorFxWidget* widget;
    juce::ComboBox* sourceList = nullptr;
    juce::ComboBox* autoEngageList = nullptr;
    juce::ComboBox* resetList = nullptr;
    juce::TextButton* okButton = nullptr;
    QorFxGraph* graph = nullptr;
    juce::OwnedArray<juce::Component> owned;

private:
    void knobChanged (QorFxKnob& knob);
    void sourceChosen (int index);
    /** A detach that the second generation follows with its reset of the initial values. */
    virtual void afterDetach() {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModifierDialogBase)
};
