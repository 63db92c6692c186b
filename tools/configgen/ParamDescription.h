#pragma once

// The description tables that qe_configgen turns into the shipped model configurations and parameter profiles: one
// EffectDescription per effect type of a unit generation with one ParamDescription per parameter. The structs are
// plain aggregates, written as large constant tables with designated initialisers:
//
//     { .name = "Chorus", .typeID = 12, .bypassParam = 8, .parameters = {
//           { .id = 0, .name = "CHORUS_RATE", .kind = ParamKind::lin, .minimum = 0.1, .maximum = 10.0,
//             .precision = 2, .unit = "Hz", .defaultRaw = 40 },
//           { .id = 1, .name = "CHORUS_MODE", .kind = ParamKind::intList, .valueNames = { "MONO", "STEREO" } } } }
//
// Raw values are the unit's: 0 .. 254 on the first generation, 0 .. 65534 for a continuous second-generation
// parameter and 0 .. number of value names - 1 for a list. Any thread; the tables are built once and never change.

#include <vector>

namespace configgen
{
/** The kind of value, written as the profile's "paramType". */
enum class ParamKind
{
    intList, // "INT": named values (a selector, a switch, a mode, a count)
    lin,     // "LIN": shown value grows linearly with the raw value
    log,     // "LOG": shown value grows faster towards the top (the middle raw value shows well below the midpoint)
    b16      // "16B": first generation only; shown bottom 31, shown top 1000 or more
};

/** The widget that a parameter gets on its page. `automatic` follows the fixed rules: a continuous parameter a knob,
    two named values a toggle, more a dropdown sized by the longest name. */
enum class ControlKind
{
    automatic,
    knob,
    knob16Bit, // "KNOB16BIT"
    dropdown,
    toggle,
    reverseToggle, // a toggle whose lit state is the raw value 0 ("reversetoggle")
    lock,          // a toggle drawn as a lock ("lock")
    none           // described and profiled, but given no control (the page shows it elsewhere or not at all)
};

/** Where a parameter belongs on the pages. The mixer roles gather into the "Mixer" section. A parameter left `normal`
    whose name ends in "_LEVEL", "_PAN", "_BAL", "_MIX", "_BYPASSMODE", "_GLOBALMIX" or "_BYPASS" takes that role. */
enum class ParamRole
{
    normal,
    level,
    balance,
    mix,
    bypassMode,
    globalMix,
    bypass // the bypass switch itself (the type's bypassParam)
};

/** One parameter of an effect type. Only id, name and kind are required; the rest defaults to a 0 .. 1 LIN. */
struct ParamDescription
{
    int id = 0;            // parameter id within the effect type
    const char* name = ""; // upper-case parameter name, unique within the generation's configuration
    ParamKind kind = ParamKind::lin;
    double minimum = 0.0;  // continuous: shown value at raw 0; list without names: first value
    double maximum = 1.0;  // continuous: shown value at the top raw value; list without names: last value
    int precision = 0;     // decimals shown
    const char* unit = ""; // unit text shown behind the number ("%", "dB", "Hz", "ms" ...)
    int defaultRaw = 0;    // default as a raw unit value
    std::vector<const char*> valueNames {}; // list: the name of raw value 0, 1, ...; empty: minimum .. maximum by 1
    bool stringVals = false;                // configuration "stringVals"
    bool sticky = false;                    // second generation: kept when the effect's type changes
    int modifierID = 0;                     // configuration "modifierID"
    const char* minVal = "";                // configuration "minVal": text shown for the bottom value (e.g. "OFF")
    const char* maxVal = "";                // configuration "maxVal": text shown for the top value
    ParamRole role = ParamRole::normal;
    ControlKind control = ControlKind::automatic;
    const char* page = "";        // page the control goes on; empty: the type's first page
    std::vector<int> variants {}; // variants (type parameter values) that show the parameter; empty: all
    /** A flag word: one toggle per bit instead of a control of its own; entry b names the parameter that the toggle
        of bit b shows ("toggleGroup" is this parameter's name, "toggleParameterBit" b). */
    std::vector<const char*> toggleBits {};
    const char* secondaryParameter = ""; // knob16Bit: the parameter holding the low half ("secondaryParameterName")
    const char* lockParameter = "";      // knobs: the parameter whose value above 0 disables the knob ("lock")
    const char* label = "";              // the text on the control; empty: the player's name of the parameter
};

/** A control that shows something other than one parameter's value: a level meter, a graph monitor, or a listener
    for a MIDI controller. */
struct DisplayDescription
{
    enum class Kind
    {
        meter,                 // "meter"
        monitor,               // "monitor": a graph of the block's response
        midiControllerListener // "midiControllerListener"
    };

    Kind kind = Kind::meter;
    const char* name = ""; // parameter or graph name the control reads
    int id = -1;           // meter or graph id where the control needs one
    const char* page = ""; // page; empty: the type's first page
};

/** One effect type of a unit generation. */
struct EffectDescription
{
    const char* name = "";                       // type name: pool "type", "EditorControls" name, profile "effectType"
    int typeID = 0;                              // effect type id (the block table's type code)
    int typeParam = -1;                          // id of the parameter that selects the type (variants); -1 none
    int bypassParam = -1;                        // id of the bypass parameter; -1 none
    const char* subtypeParameter = "";           // name of the sub-type selector; empty none
    const char* subtypeParameterPage = "";       // page showing the sub-type menu
    bool syncVariantsToType = true;              // one variant per type-parameter value
    std::vector<const char*> pages {};           // page names in order; empty: one page named after the type
    std::vector<ParamDescription> parameters {}; // ascending id
    std::vector<DisplayDescription> displays {};
};
} // namespace configgen
