// First-generation dynamics, equaliser, filter and utility types, the fixed input, output and controllers blocks.

#include "FirstGenerationRows.h"

#include "unitmodel1/core/Controllers.h"

#include <array>

namespace configgen::gen1
{
namespace
{
// Shared by the compressor's COMP_SIDECHAIN and the gate's GATE_KEY. Both store the index, with 0
// for NONE, so a change of order affects both types at once.
const std::vector<const char*> sideChains { "NONE", "ROW1", "ROW2", "ROW3", "ROW4", "INPUT1", "INPUT2" };

// Describes a two-type compressor whose rows are the same for STUDIO and PEDAL. The mix and level
// rows are made first because their roles are set by hand, then all rows go in by id from 0 to 15.
EffectDescription compressor()
{
    EffectDescription t;
    t.name = "Compressor";
    t.typeID = 2;
    // The selector was given id 12, after the bypass word at 9, so neither number follows from the
    // position on the page.
    t.typeParam = 12;
    t.bypassParam = 9;
    // STUDIO and PEDAL have no separate parameter sets, so there is nothing to switch when the
    // type changes.
    t.syncVariantsToType = false;
    // The meter has a number far above the parameter ids. The five meters described in these types
    // use 10000 to 10004, each once; a new one needs a number of its own.
    t.displays = { { DisplayDescription::Kind::meter, "COMP_GAIN", 10003 } };

    // A plain linear row does not say that it is the mix, so the role is set on the next line. The
    // default 1.0 means fully compressed signal.
    auto compMix = linear (11, "COMP_MIX", 0.0, 1.0, 1.0, percent);
    compMix.role = ParamRole::mix;
    // The level is made with linear for its range of -20 to 20 dB and then given the level role,
    // so it is still recognised as the type's output level. filter() does the same.
    auto outLevel = linear (4, "COMP_LEVEL", -20.0, 20.0, 0.0, decibel);
    outLevel.role = ParamRole::level;

    // Attack and release are rates (1/s): the one-pole time constant is their inverse.
    // clang-format off
    add (t.parameters, {
        linear (0, "COMP_THRESH", -80.0, 0.0, -40.0, decibel),
        logarithmic (1, "COMP_RATIO", 1.0, 20.0, 2.0, plain1),
        logarithmic (2, "COMP_ATTACK", 10.0, 1000.0, 100.0, { 1.0, 0, "" }),
        logarithmic (3, "COMP_RELEASE", 1.0, 100.0, 10.0, { 1.0, 1, "" }),
        outLevel,
        named (5, "COMP_KNEE", { "HARD", "SOFT", "SOFTER", "SOFTEST" }, 1),
        onOff (6, "COMP_AUTO", 1),
        named (7, "COMP_PEAKRMS", { "RMS", "PEAK", "RMS + PEAK" }, 0),
        logarithmic (8, "COMP_CONTOUR", 10.0, 1000.0, 0.0, hertz),
        bypassWord (9, "COMP_BYPASS"),
        named (10, "COMP_SIDECHAIN", sideChains, 0),
        compMix,
        named (12, "COMP_TYPE", { "STUDIO", "PEDAL" }, 0),
        bypassMode3 (13, "COMP_BYPASSMODE"),
        linear (14, "COMP_DELAYTIME", 0.0, 0.002, 0.0005, { 1000.0, 2, "ms" }),
        onOff (15, "COMP_AUTOMODE", 1),
    });
    // clang-format on
    return t;
}

// Ids fall into three parts: the two crossover frequencies at 0 and 1, three bands of seven rows
// at 2 to 22, and the mixer rows at 23 to 27. The bands are generated in a loop, so a new row per
// band shifts all later bands, the mixer ids and bypassParam.
EffectDescription multiComp()
{
    EffectDescription t;
    t.name = "MultiComp";
    t.typeID = 31;
    t.bypassParam = 27;
    // One gain meter for each band, in band order.
    t.displays = { { DisplayDescription::Kind::meter, "MULTICOMP_GAIN1", 10000 },
                   { DisplayDescription::Kind::meter, "MULTICOMP_GAIN2", 10001 },
                   { DisplayDescription::Kind::meter, "MULTICOMP_GAIN3", 10002 } };

    // The two ranges do not meet: the lower frequency ends at 500 and the upper starts at 1000, so
    // the middle band cannot be turned inside out.
    add (t.parameters, { logarithmic (0, "MULTICOMP_FREQ1", 50.0, 500.0, 120.0, hertz),
                         logarithmic (1, "MULTICOMP_FREQ2", 1000.0, 10000.0, 5000.0, hertz) });
    // The columns must follow the offsets used in the loop: column 0 goes to id first, column 6 to
    // first + 6.
    static const char* const bandNames[3][7] = {
        { "MULTICOMP_THRESH1", "MULTICOMP_RATIO1", "MULTICOMP_ATTACK1", "MULTICOMP_RELEASE1", "MULTICOMP_LEVEL1",
          "MULTICOMP_DETECT1", "MULTICOMP_MUTE1" },
        { "MULTICOMP_THRESH2", "MULTICOMP_RATIO2", "MULTICOMP_ATTACK2", "MULTICOMP_RELEASE2", "MULTICOMP_LEVEL2",
          "MULTICOMP_DETECT2", "MULTICOMP_MUTE2" },
        { "MULTICOMP_THRESH3", "MULTICOMP_RATIO3", "MULTICOMP_ATTACK3", "MULTICOMP_RELEASE3", "MULTICOMP_LEVEL3",
          "MULTICOMP_DETECT3", "MULTICOMP_MUTE3" },
    };
    for (int band = 0; band < 3; ++band)
    {
        // Gives 2, 9 and 16. The last band ends at 16 + 6 = 22, directly before MULTICOMP_MIX at
        // 23.
        const int first = 2 + 7 * band;
        // Points at the band's row of seven names, so n[i] always belongs to id first + i. Attack
        // and release are rates as in the compressor: the default attack of 100 stands for a time
        // constant of 1/100 s, or 10 ms.
        const auto* const* n = bandNames[band];
        // clang-format off
        add (t.parameters, {
            linear (first, n[0], -80.0, 0.0, -30.0, decibel),
            logarithmic (first + 1, n[1], 1.0, 20.0, 2.0, plain1),
            logarithmic (first + 2, n[2], 10.0, 1000.0, 100.0, { 1.0, 0, "" }),
            logarithmic (first + 3, n[3], 1.0, 100.0, 10.0, { 1.0, 1, "" }),
            linear (first + 4, n[4], -20.0, 20.0, 6.0, decibel),
            numbered (first + 5, n[5], 0, 1, 0), // detector mode: the unit shows no names
            named (first + 6, n[6], { "OFF", "MUTE" }, 0),
        });
        // clang-format on
    }
    std::set<int> bands[3];
    // Both ends are included, so the bands cover 2 to 8, 9 to 15 and 16 to 22. The factor 7 must
    // match the one that computes first above.
    for (int band = 0; band < 3; ++band)
        addRange (bands[band], 2 + 7 * band, 8 + 7 * band);
    // One page for the crossover and one for each band. The mixer rows are added afterwards and
    // appear in none of these sets.
    setPages (t, { { "PG1", { 0, 1 } }, { "C1", bands[0] }, { "C2", bands[1] }, { "C3", bands[2] } });
    // clang-format off
    add (t.parameters, {
        mix (23, "MULTICOMP_MIX", 1.0),
        level (24, "MULTICOMP_LEVEL"),
        balance (25, "MULTICOMP_PAN"),
        bypassMode2 (26, "MULTICOMP_BYPASSMODE"),
        bypassWord (27, "MULTICOMP_BYPASS"),
    });
    // clang-format on
    return t;
}

// The gate of the effect grid, with key input, filters, meter and mixer rows. inputGate()
// describes a separate type with its own id, names and a smaller ratio range.
EffectDescription gate()
{
    EffectDescription t;
    t.name = "Gate";
    t.typeID = 29;
    t.bypassParam = 12;
    t.displays = { { DisplayDescription::Kind::meter, "GATE_GAIN", 10004 } };

    // clang-format off
    add (t.parameters, {
        linear (0, "GATE_THRESH", -100.0, 0.0, -40.0, decibel),
        logarithmic (1, "GATE_ATTACK", 0.001, 0.1, 0.01, millis1),
        logarithmic (2, "GATE_HOLD", 0.01, 1.0, 0.1, millis),
        logarithmic (3, "GATE_RELEASE", 0.01, 1.0, 0.1, millis),
        logarithmic (4, "GATE_RATIO", 1.0, 20.0, 2.0, plain1),
        named (5, "GATE_KEY", sideChains, 0),
        logarithmic (6, "GATE_LOWCUT", 10.0, 1000.0, 10.0, hertz),
        logarithmic (7, "GATE_HICUT", 200.0, 20000.0, 20000.0, hertz),
        hidden (8, "GATE_MIX", 254), // no codec: the gate always mixes fully
        level (9, "GATE_LEVEL"),
        balance (10, "GATE_PAN"),
        bypassMode2 (11, "GATE_BYPASSMODE"),
        bypassWord (12, "GATE_BYPASS"),
    });
    // clang-format on
    return t;
}

// Eight equal bands from one each() call, followed by mixer rows. The hidden rows keep ids 8 and
// 12 to 15 occupied, which is why the bypass word is at 16 and not directly after the bypass mode.
EffectDescription graphicEq()
{
    EffectDescription t;
    t.name = "GraphicEQ";
    t.typeID = 3;
    t.bypassParam = 16;

    add (t.parameters, each (0,
                             { "GEQ_GAIN1", "GEQ_GAIN2", "GEQ_GAIN3", "GEQ_GAIN4", "GEQ_GAIN5", "GEQ_GAIN6",
                               "GEQ_GAIN7", "GEQ_GAIN8" },
                             [] (int id, const char* n, int) { return linear (id, n, -12.0, 12.0, 0.0, decibel); }));
    // clang-format off
    add (t.parameters, {
        hidden (8, "GEQ_MIX", 254),
        level (9, "GEQ_LEVEL"),
        balance (10, "GEQ_PAN"),
        bypassMode2 (11, "GEQ_BYPASSMODE"),
        hidden (12, "GEQ_GLOBALMIX"),
        hidden (13, "GEQ_SPARE1"),
        hidden (14, "GEQ_SPARE2"),
        hidden (15, "GEQ_SPARE3"),
        bypassWord (16, "GEQ_BYPASS"),
    });
    // clang-format on
    return t;
}

// Rows are grouped by quantity and not by band: frequencies at 0 to 4, Q at 5 to 9, gains at 10 to
// 14. Band 3 thus has ids 2, 7 and 12.
EffectDescription parametricEq()
{
    EffectDescription t;
    t.name = "ParametricEQ";
    t.typeID = 4;
    t.bypassParam = 23;
    t.displays = { { DisplayDescription::Kind::monitor, "PEQGraph" } };

    // Each entry is minimum, maximum and default. The defaults double from band to band, from 200
    // to 3200. The table is static so that the lambda below can read it without capturing
    // anything.
    static constexpr std::array<std::array<double, 3>, 5> bands { {
        { 20.0, 2000.0, 200.0 },
        { 100.0, 10000.0, 400.0 },
        { 100.0, 10000.0, 800.0 },
        { 100.0, 10000.0, 1600.0 },
        { 200.0, 20000.0, 3200.0 },
    } };
    add (t.parameters, each (0, { "PEQ_FREQ1", "PEQ_FREQ2", "PEQ_FREQ3", "PEQ_FREQ4", "PEQ_FREQ5" },
                             [] (int id, const char* n, int k)
                             {
                                 // k is the band counted from zero, so PEQ_FREQ5 has k = 4 and
                                 // gets 200 to 20000 with 3200 as default. The table needs one
                                 // entry for every name in the list above.
                                 const auto& b = bands[static_cast<size_t> (k)];
                                 return logarithmic (id, n, b[0], b[1], b[2], hertz);
                             }));
    add (t.parameters, each (5, { "PEQ_Q1", "PEQ_Q2", "PEQ_Q3", "PEQ_Q4", "PEQ_Q5" },
                             [] (int id, const char* n, int) { return logarithmic (id, n, 0.1, 5.0, 0.707); }));
    add (t.parameters, each (10, { "PEQ_GAIN1", "PEQ_GAIN2", "PEQ_GAIN3", "PEQ_GAIN4", "PEQ_GAIN5" },
                             [] (int id, const char* n, int) { return linear (id, n, -12.0, 12.0, 0.0, decibel); }));
    // Used for both the low and the high type row, so both store the same index: 0 is SHELVING,
    // their default.
    const std::vector<const char*> shapes { "SHELVING", "PEAKING", "BLOCKING" };
    // clang-format off
    add (t.parameters, {
        hidden (15, "PEQ_MIX", 254),
        level (16, "PEQ_LEVEL"),
        balance (17, "PEQ_PAN"),
        bypassMode2 (18, "PEQ_BYPASSMODE"),
        globalMix (19, "PEQ_GLOBALMIX"),
        named (20, "PEQ_LFTYPE", shapes, 0),
        named (21, "PEQ_HFTYPE", shapes, 0),
        hidden (22, "PEQ_SPARE3"),
        bypassWord (23, "PEQ_BYPASS"),
    });
    // clang-format on
    return t;
}

// All filter shapes share one set of rows, and the response is drawn in a monitor. The first name,
// "0", holds value 0, so LOWPASS is 1 and NOTCH is 7; dropping it would shift every shape by one.
EffectDescription filter()
{
    EffectDescription t;
    t.name = "Filter";
    t.typeID = 18;
    t.typeParam = 0;
    t.bypassParam = 8;
    // The rows stay the same whichever shape is chosen, so no per-type sets are attached.
    t.syncVariantsToType = false;
    t.displays = { { DisplayDescription::Kind::monitor, "FilterGraph" } };

    // Takes the place of the usual level row: the range is 20 dB either way, and the role marks it
    // as the output level.
    auto outLevel = linear (4, "FILTER_LEVEL", -20.0, 20.0, 0.0, decibel);
    outLevel.role = ParamRole::level;

    // clang-format off
    add (t.parameters, {
        named (0, "FILTER_TYPE", { "0", "LOWPASS", "BANDPASS", "HIGHPASS", "LOWSHELF", "HIGHSHLF", "PEAKING",
                                   "NOTCH" }, 0),
        logarithmic (1, "FILTER_FREQ", 20.0, 20000.0, 1000.0, hertz),
        logarithmic (2, "FILTER_Q", 0.1, 10.0, 0.707),
        linear (3, "FILTER_GAIN", -12.0, 12.0, 0.0, decibel),
        outLevel,
        balance (5, "FILTER_BAL"),
        bypassMode2 (6, "FILTER_BYPASSMODE"),
        logarithmic (7, "FILTER_OFFSET", 0.1, 1.0, 1.0),
        bypassWord (8, "FILTER_BYPASS"),
        linear (9, "FILTER_PANL", -1.0, 1.0, -1.0, { 100.0, 0, "" }),
        linear (10, "FILTER_PANR", -1.0, 1.0, 1.0, { 100.0, 0, "" }),
    });
    // clang-format on
    return t;
}

// The sweep runs between WAH_FSTART and WAH_FSTOP. Their ranges do not overlap, 200 to 800 against
// 1000 to 4000, so the stop frequency is always above the start. The hidden rows 9 to 11 hold
// their places before the bypass word at 12.
EffectDescription wah()
{
    EffectDescription t;
    t.name = "Wah";
    t.typeID = 14;
    t.typeParam = 0;
    t.bypassParam = 12;
    t.syncVariantsToType = false;

    // clang-format off
    add (t.parameters, {
        named (0, "WAH_TYPE", { "LOWPASS", "BANDPASS", "PEAKING" }, 1),
        logarithmic (1, "WAH_FSTART", 200.0, 800.0, 400.0, hertz),
        logarithmic (2, "WAH_FSTOP", 1000.0, 4000.0, 2000.0, hertz),
        logarithmic (3, "WAH_Q", 2.0, 20.0, 7.5, plain1),
        linear (4, "WAH_TRACK", 0.0, 1.0, 0.75, percent),
        linear (5, "WAH_FREQ", 0.0, 1.0, 0.0, percent),
        level (6, "WAH_LEVEL"),
        balance (7, "WAH_PAN"),
        bypassMode2 (8, "WAH_BYPASSMODE"),
        hidden (9, "WAH_GLOBALMIX"),
        hidden (10, "WAH_SPARE1"),
        hidden (11, "WAH_SPARE2"),
        bypassWord (12, "WAH_BYPASS"),
    });
    // clang-format on
    return t;
}

EffectDescription formant()
{
    EffectDescription t;
    t.name = "Formant";
    t.typeID = 15;
    t.bypassParam = 11;

    // One list for the three positions start, middle and end. Their defaults 0, 1 and 2 give AAA,
    // EEE and III, so the control passes through three different vowels from the start. Any of
    // them can be set to any vowel, the same one included.
    const std::vector<const char*> vowels { "AAA", "EEE", "III", "OHH", "OOO", "EHH", "AHH", "AWW", "UHH", "ERR" };
    // clang-format off
    add (t.parameters, {
        named (0, "FORMANT_FSTART", vowels, 0),
        named (1, "FORMANT_FMID", vowels, 1),
        named (2, "FORMANT_FEND", vowels, 2),
        logarithmic (3, "FORMANT_Q", 4.0, 40.0, 8.0, plain1),
        linear (4, "FORMANT_CTRL", 0.0, 1.0, 0.0, percent),
        mix (5, "FORMANT_MIX", 1.0),
        level (6, "FORMANT_LEVEL"),
        balance (7, "FORMANT_PAN"),
        bypassMode3 (8, "FORMANT_BYPASSMODE"),
        globalMix (9, "FORMANT_GLOBALMIX"),
        hidden (10, "FORMANT_SPARE"),
        bypassWord (11, "FORMANT_BYPASS"),
    });
    // clang-format on
    return t;
}

// Gains and pans exist for each side and each band, four of both. The gains are logarithmic, so
// they cannot reach zero; they stop at 0.0001, which is -80 dB and the reason for showing four
// decimals. The default pans of 0 for the left rows and 1 for the right rows keep the two sides
// apart.
EffectDescription crossover()
{
    EffectDescription t;
    t.name = "Crossover";
    t.typeID = 28;
    t.bypassParam = 14;

    // clang-format off
    add (t.parameters, {
        logarithmic (0, "CROSSOVER_FREQ", 40.0, 800.0, 100.0, hertz),
        named (1, "CROSSOVER_FREQRANGE", { "X 1", "X 10" }, 0),
        logarithmic (2, "CROSSOVER_LOWGAINL", 0.0001, 1.0, 1.0, { 1.0, 4, "" }),
        logarithmic (3, "CROSSOVER_HIGAINL", 0.0001, 1.0, 1.0, { 1.0, 4, "" }),
        logarithmic (4, "CROSSOVER_LOWGAINR", 0.0001, 1.0, 1.0, { 1.0, 4, "" }),
        logarithmic (5, "CROSSOVER_HIGAINR", 0.0001, 1.0, 1.0, { 1.0, 4, "" }),
        linear (6, "CROSSOVER_LOWPANL", 0.0, 1.0, 0.0, percent),
        linear (7, "CROSSOVER_HIPANL", 0.0, 1.0, 0.0, percent),
        linear (8, "CROSSOVER_LOWPANR", 0.0, 1.0, 1.0, percent),
        linear (9, "CROSSOVER_HIPANR", 0.0, 1.0, 1.0, percent),
        hidden (10, "CROSSOVER_MIX", 254),
        level (11, "CROSSOVER_LEVEL"),
        balance (12, "CROSSOVER_PAN"),
        bypassMode2 (13, "CROSSOVER_BYPASSMODE"),
        bypassWord (14, "CROSSOVER_BYPASS"),
    });
    // clang-format on
    return t;
}

EffectDescription enhancer()
{
    EffectDescription t;
    t.name = "Enhancer";
    t.typeID = 20;
    t.bypassParam = 3;

    // The names are the unit's and presets depend on them; what the model keeps in parameters 1, 2, 4 and 5 differs
    // from them (invert, balance, left and right pan), so their controls carry labels of what they set.
    const auto labelled = [] (ParamDescription p, const char* label)
    {
        // Only the shown label changes. The name stays as given, since presets look parameters up
        // by it. The description is taken by value and returned, so the helper can wrap a row
        // inside the list.
        p.label = label;
        return p;
    };
    // clang-format off
    add (t.parameters, {
        linear (0, "ENHANCER_WIDTH", 0.0, 1.0, 0.2, percent),
        labelled (named (1, "ENHANCER_DEPTH", { "NONE", "LEFT", "RIGHT", "BOTH" }, 0), "Invert"),
        labelled (balance (2, "ENHANCER_LOWCUT"), "Balance"),
        bypassWord (3, "ENHANCER_BYPASS"),
        labelled (linear (4, "ENHANCER_HICUT", -1.0, 1.0, -1.0, { 100.0, 0, "" }), "Pan L"),
        labelled (linear (5, "ENHANCER_LEVEL", -1.0, 1.0, 1.0, { 100.0, 0, "" }), "Pan R"),
    });
    // clang-format on
    return t;
}

/** The output's parameters, shared by the effects loop (one record type, one setter). */
std::vector<ParamDescription> outputParameters()
{
    // Starts the list with the four row levels; the pans at 4 to 7 and the mixer rows at 8 to 12
    // are appended to it. The function returns a new vector at each call, so the two types that
    // use it do not share storage.
    auto rows = each (0, { "OUTPUT_LEVEL1", "OUTPUT_LEVEL2", "OUTPUT_LEVEL3", "OUTPUT_LEVEL4" },
                      [] (int id, const char* n, int) { return linear (id, n, -20.0, 20.0, 0.0, decibel); });
    add (rows, each (4, { "OUTPUT_PAN1", "OUTPUT_PAN2", "OUTPUT_PAN3", "OUTPUT_PAN4" },
                     [] (int id, const char* n, int) {
                         // Centred by default, with a multiplier of 100, so the ends read -100 and
                         // 100.
                         return linear (id, n, -1.0, 1.0, 0.0, { 100.0, 0, "" });
                     }));
    // clang-format off
    add (rows, {
        linear (8, "OUTPUT_MAIN", -20.0, 20.0, 0.0, decibel),
        level (9, "OUTPUT_LEVEL"),
        balance (10, "OUTPUT_PAN"),
        bypassMode2 (11, "OUTPUT_BYPASSMODE"),
        bypassWord (12, "OUTPUT_BYPASS"),
    });
    // clang-format on
    return rows;
}

EffectDescription effectsLoop()
{
    EffectDescription t;
    t.name = "FxLoop";
    t.typeID = 21;
    // Has to match OUTPUT_BYPASS in outputParameters(), as in output(). If an id is inserted
    // there, both functions need the new number.
    t.bypassParam = 12;
    // The names keep their OUTPUT prefix here too, so a name alone does not tell the loop from the
    // output; typeID does.
    t.parameters = outputParameters();
    return t;
}

EffectDescription output()
{
    EffectDescription t;
    t.name = "Output";
    t.typeID = 36;
    t.bypassParam = 12;
    t.parameters = outputParameters();
    return t;
}

// Four gains, four pans, a master and a mode, at ids 0 to 9. There is no bypass row, so
// bypassParam is not set and keeps the value the structure starts with.
EffectDescription mixer()
{
    EffectDescription t;
    t.name = "Mixer";
    t.typeID = 22;

    add (t.parameters, each (0, { "MIXER_GAIN1", "MIXER_GAIN2", "MIXER_GAIN3", "MIXER_GAIN4" },
                             [] (int id, const char* n, int) { return linear (id, n, 0.0, 1.0, 1.0, percent); }));
    add (t.parameters,
         each (4, { "MIXER_PAN1", "MIXER_PAN2", "MIXER_PAN3", "MIXER_PAN4" },
               [] (int id, const char* n, int) { return linear (id, n, -1.0, 1.0, 0.0, flagged (0x22, 1)); }));
    // The master only attenuates: its maximum and default are both 0 dB.
    add (t.parameters, { linear (8, "MIXER_MASTER", -80.0, 0.0, 0.0, flagged (0x121, 1)),
                         named (9, "MIXER_MODE", { "STEREO", "MONO" }, 0) });
    return t;
}

// Other code gets a description with an empty parameter list from here, so anything that walks the
// rows must cope with none. It has no bypassParam, page or display either.
EffectDescription feedbackSend()
{
    EffectDescription t; // no parameters: the send only marks where the return's signal comes from
    t.name = "FeedbackSend";
    t.typeID = 23;
    return t;
}

EffectDescription feedbackReturn()
{
    EffectDescription t;
    t.name = "FeedbackReturn";
    t.typeID = 24;
    // The last row. The send has no counterpart to it, so bypassing is described at the return end
    // only.
    t.bypassParam = 5;

    // Every default is 0, mix included: the return starts silent.
    // clang-format off
    add (t.parameters, {
        mix (0, "FEEDBACK_MIX", 0.0),
        level (1, "FEEDBACK_LEVEL"),
        balance (2, "FEEDBACK_PAN"),
        bypassMode3 (3, "FEEDBACK_BYPASSMODE"),
        globalMix (4, "FEEDBACK_GLOBALMIX"),
        bypassWord (5, "FEEDBACK_BYPASS"),
    });
    // clang-format on
    return t;
}

EffectDescription volumePan()
{
    EffectDescription t;
    t.name = "VolPan";
    t.typeID = 34;
    // The bypass word sits in the middle of the list, since the two pan rows at 4 and 5 come after
    // it.
    t.bypassParam = 3;

    // Raw word 6 (the bypass mode) has no name in the unit's name table, so it stays out.
    // clang-format off
    add (t.parameters, {
        linear (0, "VOLUME_LEVEL", 0.001, 1.0, 1.0, percent),
        balance (1, "VOLUME_BAL"),
        named (2, "VOLUME_TAPER", { "LINEAR", "LOG 30A", "LOG 15A", "LOG 10A" }, 0),
        bypassWord (3, "VOLUME_BYPASS"),
        linear (4, "VOLUME_PANL", -1.0, 1.0, -1.0, { 100.0, 0, "" }),
        linear (5, "VOLUME_PANR", -1.0, 1.0, 1.0, { 100.0, 0, "" }),
    });
    // clang-format on
    return t;
}

// A fixed block with four rows and neither mixer rows nor a bypass. Its names start with NOISEGATE
// although the type is called InputGate, so the prefix cannot be taken from the type name.
EffectDescription inputGate()
{
    EffectDescription t;
    t.name = "InputGate";
    t.typeID = 35;

    // clang-format off
    add (t.parameters, {
        linear (0, "NOISEGATE_THRESH", -100.0, 0.0, -80.0, decibel),
        logarithmic (1, "NOISEGATE_RATIO", 1.0, 8.0, 2.5, plain1),
        logarithmic (2, "NOISEGATE_RELEASE", 0.01, 1.0, 0.1, millis),
        logarithmic (3, "NOISEGATE_ATTACK", 0.001, 0.1, 0.01, millis1),
    });
    // clang-format on
    return t;
}

// Collects the settings of all modulation sources in one type: two LFOs, two ADSRs, envelope
// follower, tempo and sequencer. Repeated sources come from the two lambdas below, which take a
// first id and a list of names, and the ids run from 0 to 54 without a gap.
EffectDescription controllers()
{
    EffectDescription t;
    t.name = "Controllers";
    t.typeID = 37;
    t.displays = { { DisplayDescription::Kind::monitor, "ControllersGraph1" },
                   { DisplayDescription::Kind::monitor, "ControllersGraph2" } };

    // Returns six rows with ids first to first + 5. The names are matched by position, and the
    // array size rejects a seventh name at compile time; a missing one would compile and leave a
    // null pointer. The phase is kept in radians, so its maximum 3.1415927 reads as 180 degrees.
    auto lfo = [] (int first, const std::array<const char*, 6>& n)
    {
        // clang-format off
        return std::vector<ParamDescription> {
            lfoShape (first, n[0], 0),
            logarithmic (first + 1, n[1], 0.05, 20.0, 1.0, hertz2),
            linear (first + 2, n[2], 0.0, 0.5, 1.0, { 200.0, 0, "%" }),
            linear (first + 3, n[3], 0.01, 0.99, 0.5, percent),
            linear (first + 4, n[4], 0.0, 3.1415927, 3.1415927, degrees),
            tempo (first + 5, n[5]),
        };
        // clang-format on
    };
    // Returns eight rows with ids first to first + 7, matched to the names by position. The row
    // named SUSTAIN is a time with the same range as attack, decay and release; the height of the
    // sustain is the LEVEL row after it, from 0 to 1. The count 3 has to agree with the length of
    // PROTOCOL1::mode.
    auto adsr = [] (int first, const std::array<const char*, 8>& n)
    {
        // clang-format off
        return std::vector<ParamDescription> {
            namedFrom (first, n[0], PROTOCOL1::mode, 3, 0),
            onOff (first + 1, n[1], 0),
            logarithmic (first + 2, n[2], 0.001, 10.0, 0.05, millis),
            logarithmic (first + 3, n[3], 0.001, 10.0, 0.05, millis),
            logarithmic (first + 4, n[4], 0.001, 10.0, 0.05, millis),
            linear (first + 5, n[5], 0.0, 1.0, 0.5, percent),
            logarithmic (first + 6, n[6], 0.001, 10.0, 0.05, millis),
            linear (first + 7, n[7], -80.0, 0.0, -20.0, decibel),
        };
        // clang-format on
    };

    add (t.parameters, lfo (0, { "CONTROLLERS_LFO1TYPE", "CONTROLLERS_LFO1FREQ", "CONTROLLERS_LFO1DEPTH",
                                 "CONTROLLERS_LFO1DUTY", "CONTROLLERS_LFO1PHASE", "CONTROLLERS_LFO1TEMPO" }));
    // Starts at 6 because the first LFO fills 0 to 5.
    add (t.parameters, lfo (6, { "CONTROLLERS_LFO2TYPE", "CONTROLLERS_LFO2FREQ", "CONTROLLERS_LFO2DEPTH",
                                 "CONTROLLERS_LFO2DUTY", "CONTROLLERS_LFO2PHASE", "CONTROLLERS_LFO2TEMPO" }));
    // The two ADSRs take 12 to 19 and 20 to 27, so the single rows that follow begin at 28.
    add (t.parameters, adsr (12, { "CONTROLLERS_ADSR1MODE", "CONTROLLERS_ADSR1RETRIG", "CONTROLLERS_ADSR1ATTACK",
                                   "CONTROLLERS_ADSR1DECAY", "CONTROLLERS_ADSR1SUSTAIN", "CONTROLLERS_ADSR1LEVEL",
                                   "CONTROLLERS_ADSR1RELEASE", "CONTROLLERS_ADSR1THRESH" }));
    add (t.parameters, adsr (20, { "CONTROLLERS_ADSR2MODE", "CONTROLLERS_ADSR2RETRIG", "CONTROLLERS_ADSR2ATTACK",
                                   "CONTROLLERS_ADSR2DECAY", "CONTROLLERS_ADSR2SUSTAIN", "CONTROLLERS_ADSR2LEVEL",
                                   "CONTROLLERS_ADSR2RELEASE", "CONTROLLERS_ADSR2THRESH" }));
    // clang-format off
    add (t.parameters, {
        logarithmic (28, "CONTROLLERS_ENVATTACK", 0.001, 10.0, 0.0, millis),
        logarithmic (29, "CONTROLLERS_ENVRELEASE", 0.001, 10.0, 0.0, millis),
        numbered (30, "CONTROLLERS_TEMPO", 30, 250, 120),
        namedFrom (31, "CONTROLLERS_TEMPOTOUSE", PROTOCOL1::tempoUseStr, 2, 0),
        logarithmic (32, "CONTROLLERS_SEQFREQ", 1.0, 25.0, 5.0, hertz2),
        tempo (33, "CONTROLLERS_SEQTEMPO"),
        numbered (34, "CONTROLLERS_SEQSTAGES", 2, 16, 8),
    });
    // clang-format on
    static constexpr std::array<double, 16> stages { 0.1, 0.8, 0.3, 0.6, 0.2, 0.9, 0.0, 0.4,
                                                     0.0, 0.4, 0.2, 0.9, 0.6, 0.1, 0.5, 0.7 };
    // Stage n has id 34 + n and takes its default from stages[n - 1]: CONTROLLERS_SEQ6 is id 40
    // with 0.9. All sixteen stages get a row, although CONTROLLERS_SEQSTAGES starts at 8. The
    // table is static so that the lambda can use it without a capture.
    add (t.parameters, each (35,
                             { "CONTROLLERS_SEQ1", "CONTROLLERS_SEQ2", "CONTROLLERS_SEQ3", "CONTROLLERS_SEQ4",
                               "CONTROLLERS_SEQ5", "CONTROLLERS_SEQ6", "CONTROLLERS_SEQ7", "CONTROLLERS_SEQ8",
                               "CONTROLLERS_SEQ9", "CONTROLLERS_SEQ10", "CONTROLLERS_SEQ11", "CONTROLLERS_SEQ12",
                               "CONTROLLERS_SEQ13", "CONTROLLERS_SEQ14", "CONTROLLERS_SEQ15", "CONTROLLERS_SEQ16" },
                             [] (int id, const char* n, int k)
                             { return linear (id, n, 0.0, 1.0, stages[static_cast<size_t> (k)], percent); }));
    // clang-format off
    add (t.parameters, {
        onOff (51, "CONTROLLERS_AUTODELAY", 0),
        linear (52, "CONTROLLERS_ENVSENS", -80.0, 0.0, -60.0, decibel),
        linear (53, "CONTROLLERS_ENVGAIN", 1.0, 4.0, 1.0, plain1),
        onOff (54, "CONTROLLERS_SEQRUN", 0),
    });
    // clang-format on
    std::set<int> lfos, envelopes, sequencer { 54 };
    // Both LFOs together, six rows each.
    addRange (lfos, 0, 11);
    addRange (envelopes, 12, 27);
    // Adds rate, tempo, stage count and the sixteen stages to the run switch 54, which was put in
    // the set at its definition because its id lies apart from the others.
    addRange (sequencer, 32, 50);
    // Ids 28 to 31 and 51 to 53, the envelope follower, tempo and auto delay rows, are in none of
    // the three sets. GENERAL is listed without ids of its own.
    setPages (t, { { "LFO", lfos }, { "ADSR", envelopes }, { "SEQ", sequencer }, { "GENERAL", {} } });
    return t;
}
} // namespace

// Appends the eighteen types to the caller's list without clearing it, so it can be combined with
// addTimeFamily on the same vector. The type ids of the two families do not collide. A new builder
// takes effect only when it is added here, because nothing else outside the unnamed namespace
// calls it.
void addToneFamily (std::vector<EffectDescription>& types)
{
    types.push_back (compressor());
    types.push_back (multiComp());
    types.push_back (gate());
    types.push_back (graphicEq());
    types.push_back (parametricEq());
    types.push_back (filter());
    types.push_back (wah());
    types.push_back (formant());
    types.push_back (crossover());
    types.push_back (enhancer());
    types.push_back (effectsLoop());
    types.push_back (output());
    types.push_back (mixer());
    types.push_back (feedbackSend());
    types.push_back (feedbackReturn());
    types.push_back (volumePan());
    types.push_back (inputGate());
    types.push_back (controllers());
}
} // namespace configgen::gen1
