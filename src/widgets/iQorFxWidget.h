#pragma once

// The parameter widgets: skinned components that show and change one unit parameter each (knob, slider, value menu,
// toggle, LED, meters, controller listener), all reached by their owners through iQorFxWidget. The value mappings
// they share are plain functions in WidgetValueMappings. A widget reports user changes through its change broadcaster;
// values from the unit are set without a broadcast, so nothing echoes back. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class QorFxFilter;

/** The interface of every parameter widget; exactly one component (virtual base). */
class iQorFxWidget : public virtual juce::Component
{
public:
    ~iQorFxWidget() override = default;

    virtual juce::String getParameterName() const = 0;
    /** Parameter number within the effect; -1 when unbound. */
    virtual int getParameterID() = 0;
    /** First generation: the parameter carrying the low byte of a 16-bit value; -1 when none. */
    virtual int getSecondParameterID() = 0;
    virtual void setParameterID (int id) = 0;
    /** The id under which the parameter can take a modifier; -1 when it cannot. */
    virtual int getModifierID() = 0;
    virtual void setModifierID (int id) = 0;
    /** The modifier attached now; -1 when none. */
    virtual int getModifier() = 0;
    virtual void setModifier (int modifier) = 0;
    /** The effect block the parameter belongs to; -1 when unbound. */
    virtual int getEffectID() = 0;
    virtual void setEffectID (int id) = 0;

    /** Sets the widget from a unit value; broadcasts a change only when notify is true. */
    virtual void setValue (double value, bool notify) = 0;
    /** Sets the widget from a second-generation 16-bit unit value; by default the same as setValue. */
    virtual void set16BitNormalValue (double value, bool notify);
    /** The low byte of a 16-bit value whose high byte came with the last setValue. Never broadcasts. */
    virtual void setSecondValue (double low) = 0;
    /** The real value: the parameter in its own unit. */
    virtual double getValue() = 0;
    /** The unit value to send: 0 .. 254 (first generation), 0 .. 65534/65535 (second), or the integer itself. */
    virtual int getNormalValue() = 0;
    /** The low byte of the current 16-bit value, or -1 when the value is not split. */
    virtual int getSecondNormalValue() = 0;
    /** Steps as the user does (both broadcast). */
    virtual void incrementValue (int steps) = 0;
    virtual void decrementValue (int steps) = 0;
    virtual bool isBeingDragged() = 0;
    virtual bool is16Bit() = 0;
    virtual bool isMIDICC() = 0;
    /** The address of the setting that holds the controller number; null for every widget but a controller toggle. */
    virtual int* getMIDICCID() = 0;
    /** True once after a double-click; reading clears it. */
    virtual bool wasDoubleClicked() = 0;
    virtual void setDisabled (bool disabled) = 0;
    /** Name of the parameter that locks this widget; empty when none. */
    virtual juce::String getLockParameter() = 0;
    /** "Knob", "Slider", "Menu", "ToggleButton", "Led", "Meter", "MeterStereo" or "MidiControllerListener". */
    virtual juce::String getWidgetType() = 0;
    virtual double getRealMinimumValue() = 0;
    virtual double getRealMaximumValue() = 0;
    virtual double getMinimumValue() = 0;
    virtual double getMaximumValue() = 0;
    virtual double getInterval() = 0;
    /** The unit text as shown, with its leading blank. */
    virtual juce::String getUnitType() = 0;
    virtual void setParameterType (juce::String const& type) = 0;
    virtual juce::String getParameterType() = 0;

    /** Opens the parameter-modifier dialog for widget as a modal window titled "Parameter Modifier...", centred over
        the widget's editor, and returns when it closes. Nothing opens without a filter or a dialog factory. */
    virtual void showModifierDialogForModel (iQorFxWidget* widget, QorFxFilter* filter);

    /** Builds the content of the modifier dialog for a widget (the generation's dialog); null shows nothing. The
        effect editor installs it; tests install one that records the call. */
    using ModifierDialogFactory = std::function<std::unique_ptr<juce::Component> (iQorFxWidget&, QorFxFilter&)>;
    static void setModifierDialogFactory (ModifierDialogFactory factory);
    static bool hasModifierDialogFactory();

    /** The filter of the nearest editor above the component, or null when there is none. */
    static QorFxFilter* findFilterFor (juce::Component& component);

    /** Whether the unit in use is of the second generation (gQOR_FX_MODEL_NUM is 3). */
    static bool isSecondGeneration() noexcept;

    static constexpr const char* modifierDialogTitle = "Parameter Modifier...";
};
