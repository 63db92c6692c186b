/*
 * Builds the modifier dialog for PROTOCOL2 and translates between its knobs and the unit's 16-bit
 * settings. The constructor first works out the parameter number the unit expects, because the Min
 * and Max knobs and attach() depend on it. Min and Max take their range, unit and value names from
 * the target parameter. Later, shownValue() and unitValue() convert settings for integer knobs in
 * the two directions, and updateGraph() draws the live state of the attached modifier.
 */
#include "ModifierDialog2.h"

#include "core/ProfileManager.h"
#include "core/QorFxFilter.h"
#include "core/SettingsKeys.h"
#include "grid/FilterBlock.h"
#include "grid/GridFilterGraph.h"
#include "unitmodel2/Protocol2Modifiers.h"
#include "unitmodel2/Protocol2Records.h"
#include "widgets/QorFxGraph.h"
#include "widgets/QorFxKnob.h"

namespace
{
// Modifier ids start at 100 but the record array starts at 0, so a record is found at id minus
// firstModifier: id 105 is record 5.
constexpr int firstModifier = 100;
constexpr int numModifiers = 24;
constexpr int controllersBlock = 141;
constexpr int bypassParameter = 255;
// Top of the stored scale in the integer knob conversions. Half of it is exactly 32767.
constexpr double fullScale = 65534.0;

std::unique_ptr<QorFxKnob> makeKnob (const char* name, const char* label)
{
    return std::make_unique<QorFxKnob> (
        name, label, "_ssb.stf", 0xffffffff, 15.0f, 12, juce::Rectangle<int> (-5, 63, 63, 30), "cc_kb43_top.png", 28,
        31, "cc_kb43_base.png", "cc_field43.png", 5, -16, "_s.stf", 0xffffffff, 15.0f, 12,
        juce::Rectangle<int> (0, 0, 45, 18), "_ssb.stf", 0xffffffff, 13.0f, 50, -16, juce::String(), juce::String());
}

bool isInteger (const juce::String& valueType)
{
    return valueType == "INT";
}
} // namespace

// Joins both parts into one number, so 6.02 becomes 602 and 7.0 becomes 700. The order holds as
// long as the minor version stays below 100.
bool ModifierDialog2::hasScaleAndOffset() noexcept
{
    return gQOR_FX_FIRMWARE_VERSION_MAJOR * 100 + gQOR_FX_FIRMWARE_VERSION_MINOR >= 602;
}

ModifierDialog2::ModifierDialog2 (iQorFxWidget* target, QorFxFilter* filterToUse)
  : ModifierDialogBase (*target, *filterToUse)
{
    // Must be settled before addMinAndMax(), which tests it through isSwitchTarget(). A bypass is
    // recognised by its modifier id, not its parameter id, and overrides the latter. The remapping
    // below leaves 255 alone, so a bypass in the controllers block stays a bypass.
    targetParameterId = target->getParameterID();
    if (target->getModifierID() == bypassParameter)
        targetParameterId = bypassParameter;
    if (target->getEffectID() == controllersBlock)
    {
        if (targetParameterId == 0)
            targetParameterId = 75;
        else if (targetParameterId == 6)
            targetParameterId = 76;
    }

    addGraph (std::make_unique<QorFxGraph> ("base_monitor_mod.png", 0xffffcc33, 3, 0xffffcc33,
                                            juce::Rectangle<int> (12, 10, 159, 150)));

    const juce::Colour labelColour (0xffeeeeee);
    sourceList = &addList ({ "Source", "Source Controller:", "MOD_CTRTLID", { 10, 10, 100, 24 }, { 10, 40, 100, 24 } },
                           { "none",     "LFO 1A",   "LFO 1B",   "LFO 2A",    "LFO 2B",    "ADSR 1",    "ADSR 2",
                             "Sequencer", "Envelope", "Pitch",    "Extern 1",  "Extern 2",  "Extern 3",  "Extern 4",
                             "Extern 5", "Extern 6", "Extern 7", "Extern 8",  "Extern 9",  "Extern 10", "Extern 11",
                             "Extern 12", "Manual A", "Manual B", "Manual C", "Manual D" },
                           labelColour);

    // JUCE puts later children in front, so children added after the frame lie above it although
    // it covers the whole dialog. The plain pointer is kept for resized().
    frame = new juce::GroupComponent();
    owned.add (frame);
    addAndMakeVisible (frame);

    autoEngageList = &addList (
        { "AutoEngage", "Auto Engage:", "MOD_AUTOENGAGE", { 120, 10, 100, 24 }, { 120, 40, 100, 24 } },
        { "Off", "Slow", "Medium", "Fast" }, labelColour);
    resetList = &addList (
        { "ResetOnProgramChange", "PC Reset:", "MOD_PCRESET", { 230, 10, 100, 24 }, { 230, 40, 100, 24 } },
        { "Off", "On" }, labelColour);

    // name, label, setting, shown range and interval, real range, factor, unit, type, position; then the unit value
    const std::pair<KnobLayout, double> first[] = {
        { { "MOD_STARTPT", "Start", 3, 0, 100, 0.1, 0, 1, 1, "%", "LIN", { 10, 80 } }, 0 },
        { { "MOD_MIDPT", "Mid", 4, 0, 100, 0.1, 0, 1, 1, "%", "LIN", { 80, 80 } }, 32767 },
        { { "MOD_ENDPT", "End", 5, 0, 100, 0.1, 0, 1, 1, "%", "LIN", { 150, 80 } }, 65535 },
        { { "MOD_SLOPE", "Slope", 6, 0, 100, 0.1, 0, 1, 1, "%", "LIN", { 150, 196 } }, 32767 },
        { { "MOD_DAMPING", "Damping", 7, 0, 1000, 1, 0, 1, 1, "ms", "LIN", { 220, 196 } }, 0 },
    };
    for (const auto& [layout, initial] : first)
        addKnob (makeKnob (layout.name, layout.label), layout).setValue (initial, false);

    // Needs the target parameter number set above; it also reads the range and type of the target
    // widget.
    addMinAndMax();

    addKnob (makeKnob ("MOD_OFFVAL", "Off Val"), { "MOD_OFFVAL", "Off Val", 12, 5, 95, 0.1, 0, 1, 1, "%", "LIN", { 220, 80 } })
        .setValue (0, false);
    // Scale takes the target's unit and starts at 1.0, inside its logarithmic 0.1 .. 10 range.
    // Both this knob and Offset are set with real values, unlike the knobs above, which get unit
    // values. They are created for every firmware; resized() decides whether they show.
    const auto unit = widget->getUnitType();
    auto& scale = addKnob (makeKnob ("MOD_SCALE", "Scale"),
                           { "MOD_SCALE", "Scale", 13, 0.1, 10, 0.001, 0.1, 10, 1, "", "LOG", { 290, 80 } });
    scale.setUnitType (unit);
    scale.setValueReal (1.0);
    addKnob (makeKnob ("MOD_OFFSET", "Offset"),
             { "MOD_OFFSET", "Offset", 14, -100, 100, 0.1, -1, 1, 2, "%", "LIN", { 290, 196 } })
        .setValueReal (0.0);

    addOkButton();
    // The extra 60 pixels make room for the Scale and Offset column at x 290: the graph then
    // starts at 400 instead of 340.
    finishConstruction (hasScaleAndOffset() ? 600 : 540, 300);
}

ModifierDialog2::~ModifierDialog2() = default;

// Tests the translated number, not the widget's own, so it gives the right answer only after the
// constructor has done its mapping.
bool ModifierDialog2::isSwitchTarget() const noexcept
{
    return targetParameterId == bypassParameter || targetParameterId == 75 || targetParameterId == 76;
}

// Adds the two knobs that limit the modifier's output, both over the target's own range. An
// integer target starts them at its lowest and highest value; other types start at 0 and fullScale
// on the unit's scale.
void ModifierDialog2::addMinAndMax()
{
    auto& target = *widget;
    KnobLayout minimum { "MOD_MIN", "Min", 1, target.getMinimumValue(), target.getMaximumValue(), target.getInterval(),
                       target.getMinimumValue(), target.getMaximumValue(), 1, "", "", { 10, 196 } };
    auto valueType = target.getParameterType();
    double minimumValue = isInteger (valueType) ? target.getMinimumValue() : 0.0;
    double maximumValue = isInteger (valueType) ? target.getMaximumValue() : fullScale;
    juce::StringArray texts;

    // A switch ignores the widget's range and type: it becomes an integer from 0 to 1 in steps of
    // 1, with OFF and ON as names.
    if (isSwitchTarget())
    {
        valueType = "INT";
        texts = { "OFF", "ON" };
        minimum.shownMinimum = minimum.realMinimum = 0.0;
        minimum.shownMaximum = minimum.realMaximum = 1.0;
        minimum.interval = 1.0;
        minimumValue = 0.0;
        maximumValue = 1.0;
    }

    // The profile's description of the target names its values.
    ParameterInfo info;
    // Each lookup may come back null, and then the target simply counts as not described. The
    // profile is asked with the widget's own parameter id, not the translated one.
    bool described = false;
    if (auto* graphModel = GridFilterGraph::getInstance())
        if (auto* entry = graphModel->getFilterListFilterByUID (target.getEffectID()))
            if (auto* profiles = ProfileManager::getInstance())
                described = profiles->getParameterInfo (entry->type, target.getParameterID(), info);
    // Appends, so for a switch OFF and ON keep positions 0 and 1 whatever the profile adds.
    if (described)
        texts.addArray (info.items);
    // Names are used only for whole-number values. A switch has its own and needs no profile
    // description.
    const bool named = isSwitchTarget() || (described && isInteger (info.paramType));

    const auto unit = target.getUnitType();
    for (auto [name, label, setting, value, position] :
         { std::tuple { "MOD_MIN", "Min", 1, minimumValue, juce::Point<int> (10, 196) },
           std::tuple { "MOD_MAX", "Max", 2, maximumValue, juce::Point<int> (80, 196) } })
    {
        // Both knobs start from a copy of the same layout, so Min and Max always share range and
        // interval; only name, label, setting and position differ.
        auto layout = minimum;
        layout.name = name;
        layout.label = label;
        layout.setting = setting;
        layout.position = position;
        auto& knob = addKnob (makeKnob (name, label), layout);
        knob.setUnitType (unit);
        // This type later decides in shownValue() and unitValue() whether the knob's values are
        // converted.
        knob.setParameterType (valueType);
        if (named)
            knob.setIntKnobStringVals (texts);
        knob.setValue (value, false);
    }
}

void ModifierDialog2::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::darkgrey);
}

void ModifierDialog2::resized()
{
    if (graph != nullptr)
        graph->setBounds (getWidth() - 200, 18, 186, 183);
    if (frame != nullptr)
        frame->setBounds (getLocalBounds());
    const bool scaled = hasScaleAndOffset();
    // Hides the two knobs on older firmware instead of leaving them out. The null check lets this
    // run before they exist.
    for (const auto* name : { "MOD_SCALE", "MOD_OFFSET" })
        if (auto* knob = findKnob (name))
            knob->setVisible (scaled);
    placeOkButton();
}

//======================================================================================================================
bool ModifierDialog2::isAttached (int modifier) const
{
    return modifier >= firstModifier && modifier < firstModifier + numModifiers;
}

void ModifierDialog2::setSetting (int modifier, int setting, int action, float value)
{
    if (isAttached (modifier))
        PROTOCOL2::modifier_set (modifier, setting, action, value);
}

// Sends the translated number, so the unit receives 255, 75 or 76 where the constructor mapped the
// parameter.
int ModifierDialog2::attach()
{
    return PROTOCOL2::connectModifier (widget->getEffectID(), targetParameterId);
}

void ModifierDialog2::detach (int modifier)
{
    if (isAttached (modifier))
        PROTOCOL2::disconnectModifier (modifier);
}

// The model lock is held for the whole call and released on return.
void ModifierDialog2::afterDetach()
{
    // Asks the model to restore the initial values a newly attached modifier gets (its spare record).
    const juce::ScopedLock sl (filter->getModelLock());
    PROTOCOL2::modifier_update (-101, actionDefault);
}

// Takes the record index, unlike modifier_set() and disconnectModifier(), which get the full id:
// id 123 is passed as 23.
void ModifierDialog2::reload (int modifier)
{
    if (isAttached (modifier))
        PROTOCOL2::modifier_update (modifier - firstModifier, 0);
}

// The source is the first value of the record's slot. A record without a slot reports 0, the same
// as no attached modifier.
int ModifierDialog2::storedSource (int modifier)
{
    if (! isAttached (modifier))
        return 0;
    const auto& record = PROTOCOL2::getModifiers()[modifier - firstModifier];
    return record.slot != nullptr ? record.slot[0] : 0;
}

// Turns a stored setting into what the knob takes. Other than integer knobs get it unchanged.
// Integer knobs map 0 .. fullScale onto their range: for a range of 0 to 10, a stored 32767 is
// half the scale and gives 5. The result is not rounded here.
double ModifierDialog2::shownValue (QorFxKnob& knob, int setting, float stored)
{
    if (! isInteger (knob.getParameterType()))
        return stored;
    const int modifier = widget->getModifier();
    // For a bypass, Min and Max are read from the record's own fields and the stored argument is
    // ignored.
    if (targetParameterId == bypassParameter && (setting == 1 || setting == 2) && isAttached (modifier))
    {
        const auto& record = PROTOCOL2::getModifiers()[modifier - firstModifier];
        return setting == 1 ? record.min : record.max;
    }
    return stored / fullScale * (knob.getMaximumValue() - knob.getMinimumValue()) + knob.getMinimumValue();
}

// The reverse of the scaling in shownValue(): 5 in a range of 0 to 10 gives 32767. The cast drops
// the fraction, so 3 gives 19660 from 19660.2. An empty range returns 0, which avoids dividing by
// zero.
int ModifierDialog2::unitValue (QorFxKnob& knob)
{
    if (! isInteger (knob.getParameterType()))
        return knob.getNormalValue();
    const double span = knob.getMaximumValue() - knob.getMinimumValue();
    return span > 0.0 ? (int) ((knob.getValue() - knob.getMinimumValue()) / span * fullScale) : 0;
}

// Moves the marker only while a modifier is attached, but draws in either case. Without one, the
// shared graph record is drawn with the marker it already holds.
void ModifierDialog2::updateGraph()
{
    auto* record = PROTOCOL2::getModifierGraph();
    const int modifier = widget->getModifier();
    if (modifier > 99 && isAttached (modifier))
    {
        const auto& live = PROTOCOL2::getModifiers()[modifier - firstModifier];
        // The live value is scaled by 150 and cut to a whole number, so 0.25 gives 37.
        record->markerX = (int) (150.0f * live.value);
        record->markerValue = live.output;
    }
    graph->drawGraph (record);
}
