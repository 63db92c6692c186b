// First-generation modulation and synthesis types: chorus, flanger, phaser, quad chorus, pan/tremolo, rotary,
// resonator, synth, vocoder and ring modulator.

#include "FirstGenerationRows.h"

#include <array>

namespace configgen::gen1
{
namespace
{
// Builds the descriptions of ten effect types and appends them to the caller's vector. Each
// builder fills a local EffectDescription, adds its parameter rows in ascending raw id, splits
// them over pages where it has a layout, and returns the result by value; addModulationFamily
// collects them. The rows have to be in place before setPages runs, because a page with an empty
// list stands for the rows that no other page names. The builders share no mutable state:
// autoDepth and the function-local static tables are constant.
const std::vector<const char*> autoDepth { "OFF", "LOW", "HIGH" };

/** An LFO rate whose raw 0 follows the controllers' first LFO. */
ParamDescription syncedRate (int id, const char* name, double lo, double hi, double def)
{
    auto p = logarithmic (id, name, lo, hi, def, hertz2);
    // Only the text of the lowest position is replaced; range, taper and default stay as passed
    // in. CHORUS_RATE keeps 0.098 to 10.0 with a default of 1.0, but its bottom position reads
    // LFO1 SYNC instead of a frequency. The tremolo, rotary and quad chorus rates are built
    // without this helper, so they carry no such position.
    p.minVal = "LFO1 SYNC";
    return p;
}

EffectDescription chorus()
{
    EffectDescription t;
    t.name = "Chorus";
    t.typeID = 10;
    // Has to equal the id of the row built by bypassWord further down, here CHORUS_FLAGS. The two
    // are written separately and nothing in this function ties them together, so moving one means
    // moving the other. The same pairing holds in every builder below.
    t.bypassParam = 17;

    // clang-format off
    add (t.parameters, {
        numbered (0, "CHORUS_VOICES", 1, 4, 1),
        syncedRate (1, "CHORUS_RATE", 0.098, 10.0, 1.0),
        tempo (2, "CHORUS_TEMPO"),
        linear (3, "CHORUS_DEPTH", 0.0, 1.0, 0.25, percent),
        linear (4, "CHORUS_BASS", -12.0, 12.0, 0.0, flagged (0x0121, 1)),
        linear (5, "CHORUS_TREBLE", -12.0, 12.0, 0.0, flagged (0x0121, 1)),
        logarithmic (6, "CHORUS_BASSFREQ", 100.0, 1000.0, 200.0, flagged (0x0230, 1)),
        logarithmic (7, "CHORUS_TREBFREQ", 1000.0, 10000.0, 5000.0, flagged (0x0230, 1)),
        linear (8, "CHORUS_DELAYTIME", 0.001, 0.05, 0.02, flagged (0x0421, 1000)),
        linear (9, "CHORUS_LFOPHASE", 0.0, 3.1415927, 0.0, flagged (0x0621, 57.29578)),
        lfoShape (10, "CHORUS_LFOTYPE", 0),
        named (11, "CHORUS_AUTO", autoDepth, 1),
        mix (12, "CHORUS_MIX", 0.25),
        level (13, "CHORUS_LEVEL"),
        balance (14, "CHORUS_PAN"),
        bypassMode3 (15, "CHORUS_BYPASSMODE"),
        globalMix (16, "CHORUS_GLOBALMIX"),
        bypassWord (17, "CHORUS_FLAGS"), // bit 0 is the bypass state, the word's only bit
        onOff (18, "CHORUS_PHASEREV", 0),
        linear (19, "CHORUS_WIDTH", 0.0, 1.0, 0.0, percent),
        logarithmic (20, "CHORUS_LFO2RATE", 0.05, 2.0, 0.0, flagged (0x0233, 1)),
        linear (21, "CHORUS_LFO2DEPTH", 0.0, 1.0, 0.0, percent),
        logarithmic (22, "CHORUS_HICUT", 200.0, 20000.0, 20000.0, flagged (0x0230, 1)),
    });
    // clang-format on
    setPages (t, { { "BASIC", { 0, 1, 2, 3 } }, { "ADV", {} } });
    return t;
}

// The numbers differ from the chorus even where the row names match, so ids cannot be copied
// between the two: the rate is 0 here and 1 there, the bypass word 19 here and 17 there. Feedback
// stops at 0.995 either way, short of full gain, and the delay reaches 0.01 s (10 ms) where the
// chorus goes to 50 ms. The default of FLANGER_AUTO is an index into autoDepth, so 1 means LOW.
EffectDescription flanger()
{
    EffectDescription t;
    t.name = "Flanger";
    t.typeID = 11;
    t.bypassParam = 19;

    // clang-format off
    add (t.parameters, {
        syncedRate (0, "FLANGER_RATE", 0.049, 10.0, 1.0),
        tempo (1, "FLANGER_TEMPO"),
        linear (2, "FLANGER_DEPTH", 0.0, 1.0, 0.25, percent),
        linear (3, "FLANGER_FEEDBACK", -0.995, 0.995, 0.5, percent),
        linear (4, "FLANGER_BASS", -12.0, 12.0, 0.0, flagged (0x0121, 1)),
        linear (5, "FLANGER_TREBLE", -12.0, 12.0, 0.0, flagged (0x0121, 1)),
        logarithmic (6, "FLANGER_BASSFREQ", 100.0, 1000.0, 200.0, flagged (0x0230, 1)),
        logarithmic (7, "FLANGER_TREBFREQ", 1000.0, 10000.0, 5000.0, flagged (0x0230, 1)),
        linear (8, "FLANGER_DELAYTIME", 0.0, 0.01, 0.001, flagged (0x0423, 1000)),
        linear (9, "FLANGER_MANUAL", 0.0, 1.0, 0.0, percent),
        linear (10, "FLANGER_LFOPHASE", 0.0, 3.1415927, 0.0, flagged (0x0621, 57.29578)),
        lfoShape (11, "FLANGER_LFOTYPE", 0),
        logarithmic (12, "FLANGER_LFOFILTER", 1.0, 100.0, 50.0, flagged (0x0231, 1)),
        named (13, "FLANGER_AUTO", autoDepth, 1),
        mix (14, "FLANGER_MIX", 0.5),
        level (15, "FLANGER_LEVEL"),
        balance (16, "FLANGER_PAN"),
        bypassMode3 (17, "FLANGER_BYPASSMODE"),
        globalMix (18, "FLANGER_GLOBALMIX"),
        bypassWord (19, "FLANGER_FLAGS"), // bit 0 is the bypass state, the word's only bit
        named (20, "FLANGER_PHASEREV", { "NONE", "RIGHT", "LEFT", "BOTH" }, 0),
        linear (21, "FLANGER_DRYDELAY", 0.0, 0.01, 0.0, flagged (0x0423, 1000)),
        logarithmic (22, "FLANGER_HICUT", 200.0, 20000.0, 20000.0, flagged (0x0230, 1)),
    });
    // clang-format on
    setPages (t, { { "BASIC", { 8, 0, 2, 3, 9, 1 } }, { "ADV", {} } });
    return t;
}

// The feedback row has its own factor because its raw range ends at 0.9: 0.9 times 111.1 is 99.99,
// which reads as 100% without decimals. Changing the raw limits therefore means changing the
// factor too. Unlike the chorus and flanger, the LFO shape here starts at index 1, not 0.
EffectDescription phaser()
{
    EffectDescription t;
    t.name = "Phaser";
    t.typeID = 13;
    t.bypassParam = 14;

    // clang-format off
    add (t.parameters, {
        numbered (0, "PHASER_ORDER", 1, 7, 2),
        syncedRate (1, "PHASER_RATE", 0.098, 10.0, 1.0),
        lfoShape (2, "PHASER_LFOTYPE", 1),
        tempo (3, "PHASER_TEMPO"),
        logarithmic (4, "PHASER_DEPTH", 1.0, 3.16, 1.8, flagged (0x0042, 10)),
        linear (5, "PHASER_FEEDBACK", -0.9, 0.9, 0.0, { 111.1, 0, "%" }),
        logarithmic (6, "PHASER_FSTART", 100.0, 1000.0, 300.0, flagged (0x0231, 1)),
        linear (7, "PHASER_FSPAN", 1.0, 10.0, 1.0, flagged (0x0022, 1)),
        linear (8, "PHASER_LFOPHASE", 0.0, 3.1415927, 0.0, flagged (0x0621, 57.29578)),
        mix (9, "PHASER_MIX", 0.5),
        level (10, "PHASER_LEVEL"),
        balance (11, "PHASER_PAN"),
        bypassMode3 (12, "PHASER_BYPASSMODE"),
        globalMix (13, "PHASER_GLOBALMIX"),
        bypassWord (14, "PHASER_BYPASS"),
        linear (15, "PHASER_BIAS", 0.1, 2.0, 0.8, flagged (0x0022, 5)),
    });
    // clang-format on
    setPages (t, { { "BASIC", { 0, 1, 4, 5, 6, 3 } }, { "ADV", {} } });
    return t;
}

// The rows fall into three runs: the master controls 0 to 5, seven groups of four channel rows 6
// to 33, and the block-wide rows 34 to 45. Within a group the channels are neighbours, so the id
// of a channel's control is the group's first id plus the zero-based channel number. The page loop
// at the end relies on that layout.
EffectDescription quadChorus()
{
    EffectDescription t;
    t.name = "QuadChorus";
    t.typeID = 32;
    t.bypassParam = 44;

    // clang-format off
    add (t.parameters, {
        linear (0, "QUADCHO_MASTERTIME", 0.0, 1.0, 0.5, percent),
        linear (1, "QUADCHO_MASTERLVL", 0.0, 1.0, 1.0, percent),
        linear (2, "QUADCHO_MASTERPAN", -1.0, 1.0, 1.0, percent),
        logarithmic (3, "QUADCHO_MASTERRATE", 0.1, 10.0, 1.0, flagged (0x0233, 1)),
        linear (4, "QUADCHO_MASTERDEPTH", 0.0, 1.0, 0.25, percent),
        linear (5, "QUADCHO_MASTERFDBK", 0.0, 1.0, 0.0, percent),
    });
    // The first argument is the id of the first name and the following names take the next ids, so
    // a group of four must start four after the previous one. The factor k + 1 staggers the
    // default delays: with k from 0 to 3 they are 0.01, 0.02, 0.03 and 0.04 s, all inside the 0.05
    // s limit.
    add (t.parameters, each (6, { "QUADCHO_TIME1", "QUADCHO_TIME2", "QUADCHO_TIME3", "QUADCHO_TIME4" },
                             [] (int id, const char* n, int k) {
                                 return linear (id, n, 0.001, 0.05, 0.01 * (k + 1), millis1);
                             }));
    add (t.parameters, each (10, { "QUADCHO_LEVEL1", "QUADCHO_LEVEL2", "QUADCHO_LEVEL3", "QUADCHO_LEVEL4" },
                             [] (int id, const char* n, int) { return linear (id, n, 0.0, 1.0, 1.0, percent); }));
    // Channels 1 and 4 start at the outer edges and 2 and 3 between them. With the display factor
    // of 50 the defaults read as about -50, -16.5, 16.5 and 50. The value list needs one entry per
    // channel, since k selects from it.
    add (t.parameters, each (14, { "QUADCHO_PAN1", "QUADCHO_PAN2", "QUADCHO_PAN3", "QUADCHO_PAN4" },
                             [] (int id, const char* n, int k) {
                                 return linear (id, n, -1.0, 1.0, pick ({ -1.0, -0.33, 0.33, 1.0 }, k),
                                                flagged (0x0021, 50));
                             }));
    add (t.parameters, each (18, { "QUADCHO_DEPTH1", "QUADCHO_DEPTH2", "QUADCHO_DEPTH3", "QUADCHO_DEPTH4" },
                             [] (int id, const char* n, int) { return linear (id, n, 0.0, 1.0, 0.5, percent); }));
    // The defaults climb by 0.2 per channel, giving 0, 20, 40 and 60 percent, so no two channels
    // start with the same morph.
    add (t.parameters, each (22, { "QUADCHO_MORPH1", "QUADCHO_MORPH2", "QUADCHO_MORPH3", "QUADCHO_MORPH4" },
                             [] (int id, const char* n, int k) { return linear (id, n, 0.0, 1.0, 0.2 * k, percent); }));
    // The picked numbers are shape indexes for lfoShape, not ids. Channels 1 and 4 share shape 0,
    // while 2 and 3 start on shapes 1 and 6.
    add (t.parameters, each (26, { "QUADCHO_TYPE1", "QUADCHO_TYPE2", "QUADCHO_TYPE3", "QUADCHO_TYPE4" },
                             [] (int id, const char* n, int k) { return lfoShape (id, n, pick ({ 0, 1, 6, 0 }, k)); }));
    // Channels 2 and 4 start slightly below and above the 1.0 of the other two, at 0.9 and 1.1, so
    // the four sweeps do not all run in step by default.
    add (t.parameters, each (30, { "QUADCHO_RATE1", "QUADCHO_RATE2", "QUADCHO_RATE3", "QUADCHO_RATE4" },
                             [] (int id, const char* n, int k) {
                                 return logarithmic (id, n, 0.1, 10.0, pick ({ 1.0, 0.9, 1.0, 1.1 }, k),
                                                     flagged (0x0033, 1));
                             }));
    add (t.parameters, {
        linear (34, "QUADCHO_MDEPTH", 0.0, 1.0, 0.25, percent),
        named (35, "QUADCHO_MODE", { "MONO", "STEREO" }, 1),
        onOff (36, "QUADCHO_LFOLOCK", 0),
        onOff (37, "QUADCHO_WIDE", 1),
        linear (38, "QUADCHO_PHASE", 0.0, 3.1415927, 0.0, flagged (0x0621, 57.29578)),
        mix (39, "QUADCHO_MIX", 0.25),
        level (40, "QUADCHO_LEVEL"),
        balance (41, "QUADCHO_PAN"),
        bypassMode5 (42, "QUADCHO_BYPASSMODE"),
        globalMix (43, "QUADCHO_GLOBALMIX"),
        bypassWord (44, "QUADCHO_BYPASS"),
        logarithmic (45, "QUADCHO_HICUT", 200.0, 20000.0, 20000.0, flagged (0x0230, 1)),
    });
    // clang-format on
    std::vector<PageRows> pages { { "MSTR", { 0, 1, 2, 3, 4, 5, 35 } } };
    static const char* const channels[4] = { "CH1", "CH2", "CH3", "CH4" };
    // Collects one control from each group of four, so a page shows a whole channel. For k = 1 the
    // page CH2 gets ids 7, 11, 15, 19, 23, 27 and 31. Inserting a row into any group, or changing
    // a group's size, shifts these sums and would put controls on the wrong channel's page.
    for (int k = 0; k < 4; ++k)
        pages.push_back ({ channels[k], { 6 + k, 10 + k, 14 + k, 18 + k, 22 + k, 26 + k, 30 + k } });
    // Takes what the master and channel pages leave over: id 34 and ids 36 to 45. Id 35, the
    // mono/stereo mode, is already on the MSTR page although its number lies outside the master
    // run.
    pages.push_back ({ "ADV", {} });
    setPages (t, pages);
    return t;
}

// The only builder here whose controls depend on a type selector. Row 0 chooses between TREMOLO
// and PANNER, and three rows are tied to one of the two through their variants.
EffectDescription panTremolo()
{
    EffectDescription t;
    t.name = "PanTrem";
    t.typeID = 16;
    // Names the row whose value the variants below are compared with. Zero is a real parameter id
    // here, TREMOLO_TYPE; the builders without a type selector leave this field alone.
    t.typeParam = 0;
    t.bypassParam = 14;

    // These three rows are built ahead of the list because their variants have to be set after the
    // helper has made them. The list then takes copies, so any further change must come before the
    // add call. They still go in at positions 3, 12 and 13 to keep the ids ascending.
    auto depth = linear (3, "TREMOLO_DEPTH", 0.0, 1.0, 0.8, percent);
    // Variant numbers are positions in the name list of TREMOLO_TYPE: 0 is TREMOLO and 1 is
    // PANNER. Reordering those names without changing the variants would swap which controls
    // belong to which type. The BASIC page lists both depth (3) and width (12), since each serves
    // only one of the two types.
    depth.variants = { 0 }; // TREMOLO
    auto width = linear (12, "TREMOLO_WIDTH", 0.0, 4.0, 1.0, flagged (0x0520, 100));
    width.variants = { 1 }; // PANNER
    auto centre = linear (13, "TREMOLO_CENTER", -1.0, 1.0, 0.0, flagged (0x0022, 1));
    centre.variants = { 1 };

    // clang-format off
    add (t.parameters, {
        named (0, "TREMOLO_TYPE", { "TREMOLO", "PANNER" }, 0),
        lfoShape (1, "TREMOLO_LFOTYPE", 1),
        logarithmic (2, "TREMOLO_RATE", 0.196, 20.0, 5.0, hertz2),
        depth,
        linear (4, "TREMOLO_DUTY", 0.01, 0.99, 0.5, percent),
        tempo (5, "TREMOLO_TEMPO"),
        mix (6, "TREMOLO_MIX", 1.0),
        level (7, "TREMOLO_LEVEL"),
        balance (8, "TREMOLO_PAN"),
        bypassMode2 (9, "TREMOLO_BYPASSMODE"),
        globalMix (10, "TREMOLO_GLOBALMIX"),
        linear (11, "TREMOLO_PHASE", 0.0, 3.1415927, 0.0, flagged (0x0621, 57.29578)),
        width,
        centre,
        bypassWord (14, "TREMOLO_BYPASS"),
    });
    // clang-format on
    setPages (t, { { "BASIC", { 0, 2, 3, 5, 12 } }, { "ADV", {} } });
    return t;
}

// No page layout is set, so the twelve rows stay as the helpers made them. The rate is linear
// here, unlike the logarithmic rates of the other modulation types, and its default of 6.5 lies in
// the upper half of 0.1 to 10.0.
EffectDescription rotary()
{
    EffectDescription t;
    t.name = "Rotary";
    t.typeID = 12;
    t.bypassParam = 11;

    // clang-format off
    add (t.parameters, {
        linear (0, "ROTARY_RATE", 0.1, 10.0, 6.5, hertz2),
        linear (1, "ROTARY_LFDEPTH", 0.0, 1.0, 0.5, percent),
        linear (2, "ROTARY_HFDEPTH", 0.0, 1.0, 0.5, percent),
        linear (3, "ROTARY_HFLEVEL", -6.0, 6.0, 0.0, flagged (0x0122, 1)),
        tempo (4, "ROTARY_TEMPO"),
        mix (5, "ROTARY_MIX", 1.0),
        level (6, "ROTARY_LEVEL"),
        balance (7, "ROTARY_PAN"),
        bypassMode3 (8, "ROTARY_BYPASSMODE"),
        globalMix (9, "ROTARY_GLOBALMIX"),
        linear (10, "ROTARY_HFLENGTH", 0.0, 1.0, 0.5, percent),
        bypassWord (11, "ROTARY_BYPASS"),
    });
    // clang-format on
    return t;
}

// Four resonators with six controls each fill ids 9 to 32, grouped by control rather than by
// resonator as in the quad chorus. The bypass word is 38 but not the last row: the input mode
// follows it at 39. Page PG1 holds only the mode and the input gain, and PG2 receives the rest.
EffectDescription resonator()
{
    EffectDescription t;
    t.name = "Resonator";
    t.typeID = 33;
    t.bypassParam = 38;

    // clang-format off
    add (t.parameters, {
        named (0, "RESONATOR_MODE", { "MANUAL", "CHORDAL" }, 0),
        named (1, "RESONATOR_CHORD", { "MAJOR", "MAJOR 6", "DOM. 7", "MAJOR 7", "MINOR", "MINOR 6", "MINOR 7",
                                       "DIMIN.", "AUGMEN." }, 0),
        linear (2, "RESONATOR_INGAIN", 0.0, 1.0, 1.0, percent),
        logarithmic (3, "RESONATOR_FREQ", 50.0, 2000.0, 200.0, flagged (0x0032, 1)),
        logarithmic (4, "RESONATOR_MASTERFREQ", 0.5, 2.0, 1.0, flagged (0x0033, 1)),
        linear (5, "RESONATOR_MASTERLVL", 0.0, 1.0, 1.0, percent),
        linear (6, "RESONATOR_MASTERPAN", -1.0, 1.0, 1.0, percent),
        linear (7, "RESONATOR_MASTERFDBK", -1.0, 1.0, 1.0, percent),
        logarithmic (8, "RESONATOR_MASTERQ", 0.1, 10.0, 1.0, flagged (0x0032, 1)),
    });
    // The default frequencies 200, 300, 400 and 600 stand in the ratio 2 : 3 : 4 : 6, that is a
    // root, its fifth, its octave and the fifth above that.
    add (t.parameters, each (9, { "RESONATOR_FREQ1", "RESONATOR_FREQ2", "RESONATOR_FREQ3", "RESONATOR_FREQ4" },
                             [] (int id, const char* n, int k) {
                                 return logarithmic (id, n, 100.0, 10000.0, pick ({ 200.0, 300.0, 400.0, 600.0 }, k),
                                                     flagged (0x0032, 1));
                             }));
    add (t.parameters, each (13, { "RESONATOR_FDBK1", "RESONATOR_FDBK2", "RESONATOR_FDBK3", "RESONATOR_FDBK4" },
                             [] (int id, const char* n, int) { return linear (id, n, -1.0, 1.0, -0.8, percent); }));
    add (t.parameters, each (17, { "RESONATOR_LOC1", "RESONATOR_LOC2", "RESONATOR_LOC3", "RESONATOR_LOC4" },
                             [] (int id, const char* n, int) { return named (id, n, { "PRE", "POST" }, 0); }));
    // All four start at 0.1, the lowest value of the range, while the master Q in row 8 starts at
    // 1.0.
    add (t.parameters, each (21, { "RESONATOR_Q1", "RESONATOR_Q2", "RESONATOR_Q3", "RESONATOR_Q4" },
                             [] (int id, const char* n, int) {
                                 return logarithmic (id, n, 0.1, 10.0, 0.1, flagged (0x0032, 1));
                             }));
    add (t.parameters, each (25, { "RESONATOR_LEVEL1", "RESONATOR_LEVEL2", "RESONATOR_LEVEL3", "RESONATOR_LEVEL4" },
                             [] (int id, const char* n, int) { return linear (id, n, 0.0, 1.0, 1.0, percent); }));
    // Spread like the quad chorus pans but with the inner pair at half way: times 50 the defaults
    // read as -50, -25, 25 and 50.
    add (t.parameters, each (29, { "RESONATOR_PAN1", "RESONATOR_PAN2", "RESONATOR_PAN3", "RESONATOR_PAN4" },
                             [] (int id, const char* n, int k) {
                                 return linear (id, n, -1.0, 1.0, pick ({ -1.0, -0.5, 0.5, 1.0 }, k),
                                                flagged (0x0021, 50));
                             }));
    add (t.parameters, {
        mix (33, "RESONATOR_MIX", 0.5),
        level (34, "RESONATOR_LEVEL"),
        balance (35, "RESONATOR_PAN"),
        bypassMode5 (36, "RESONATOR_BYPASSMODE"),
        globalMix (37, "RESONATOR_GLOBALMIX"),
        bypassWord (38, "RESONATOR_BYPASS"),
        named (39, "RESONATOR_INPUTMODE", { "MONO", "STEREO" }, 0),
    });
    // clang-format on
    setPages (t, { { "PG1", { 0, 2 } }, { "PG2", {} } });
    return t;
}

/** One oscillator of the synth: eleven parameters from firstId, named from the table names. */
std::vector<ParamDescription> oscillator (int firstId, const std::array<const char*, 11>& names, int hiCutFlags)
{
    // Built on the first call and shared by both oscillators. The order is the unit's raw value
    // order, so a new shape may only go where its raw number puts it; the default of 1 passed with
    // it selects TRIANGLE. The shift row that follows is centred the same way for both: 127 is 24
    // steps from either end of 103 to 151.
    static const std::vector<const char*> shapes { "SINE",   "TRIANGLE",  "SQUARE",    "SAWTOOTH",
                                                   "RANDOM", "WHT NOISE", "PINK NOISE" };
    // clang-format off
    return {
        named (firstId, names[0], shapes, 1),
        logarithmic (firstId + 1, names[1], 20.0, 2000.0, 500.0, flagged (0x0232, 1)),
        named (firstId + 2, names[2], { "OFF", "ENV ONLY", "PITCH+ENV", "QUANTIZE" }, 2),
        numbered (firstId + 3, names[3], 103, 151, 127),
        linear (firstId + 4, names[4], -50.0, 50.0, 0.0, flagged (0x0722, 1)),
        linear (firstId + 5, names[5], 0.01, 0.99, 0.5, flagged (0x0521, 100)),
        linear (firstId + 6, names[6], 0.0, 1.0, 1.0, flagged (0x0521, 100)),
        linear (firstId + 7, names[7], -1.0, 1.0, 0.0, flagged (0x0021, 50)),
        logarithmic (firstId + 8, names[8], 0.005, 1.0, 0.01, flagged (0x0432, 1000)),
        logarithmic (firstId + 9, names[9], 200.0, 20000.0, 10000.0, flagged (hiCutFlags, 1)),
        logarithmic (firstId + 10, names[10], 0.5, 10.0, 1.0, flagged (0x0032, 1)),
    };
    // clang-format on
}

EffectDescription synth()
{
    EffectDescription t;
    t.name = "Synth";
    t.typeID = 25;
    t.bypassParam = 28;

    // The helper uses ids firstId to firstId + 10, so starting at 0 fills 0 to 10 and the next
    // call must start at 11. The eleven names are matched to rows purely by position. A twelfth
    // would not compile, but a missing one would leave a null pointer at the end of the array.
    add (t.parameters,
         oscillator (0,
                     { "SYNTH_TYPE1", "SYNTH_FREQ1", "SYNTH_TRACK1", "SYNTH_SHIFT1", "SYNTH_DETUNE1", "SYNTH_DUTY1",
                       "SYNTH_LEVEL1", "SYNTH_PAN1", "SYNTH_ATTACK1", "SYNTH_HICUT1", "SYNTH_Q1" },
                     0x0230));
    // The high-cut format word is passed in because it is the one setting besides ids and names
    // that differs between the oscillators: 0x0230 for the first and 0x0232 here.
    add (t.parameters,
         oscillator (11,
                     { "SYNTH_TYPE2", "SYNTH_FREQ2", "SYNTH_TRACK2", "SYNTH_SHIFT2", "SYNTH_DETUNE2", "SYNTH_DUTY2",
                       "SYNTH_LEVEL2", "SYNTH_PAN2", "SYNTH_ATTACK2", "SYNTH_HICUT2", "SYNTH_Q2" },
                     0x0232));
    // clang-format off
    add (t.parameters, {
        hidden (22, "SYNTH_SPARE1"),
        mix (23, "SYNTH_MIX", 1.0),
        level (24, "SYNTH_LEVEL"),
        balance (25, "SYNTH_PAN"),
        bypassMode3 (26, "SYNTH_BYPASSMODE"),
        globalMix (27, "SYNTH_GLOBALMIX"),
        bypassWord (28, "SYNTH_BYPASS"),
    });
    // clang-format on
    std::set<int> osc2;
    // Both ends are included: 11 to 21 are the eleven rows of the second oscillator. The OSC1 page
    // is left empty in the layout below and so gets the first oscillator together with the mix,
    // level and other shared rows, even though it is listed first.
    addRange (osc2, 11, 21);
    setPages (t, { { "OSC1", {} }, { "OSC2", osc2 } });
    return t;
}

// Rows 17 to 48 hold a level and a pan for each of sixteen bands. They are described in full
// whatever VOCODER_NUMBANDS says; that row holds an index, so its default of 3 means 16 bands, not
// three.
EffectDescription vocoder()
{
    EffectDescription t;
    t.name = "Vocoder";
    t.typeID = 26;
    t.bypassParam = 49;

    // clang-format off
    add (t.parameters, {
        named (0, "VOCODER_INSOURCE", { "LEFT", "RIGHT" }, 0),
        named (1, "VOCODER_NUMBANDS", { "4", "8", "12", "16" }, 3),
        logarithmic (2, "VOCODER_FREQSTART", 20.0, 2000.0, 200.0, flagged (0x0231, 1)),
        logarithmic (3, "VOCODER_FREQSTOP", 2000.0, 20000.0, 5000.0, flagged (0x0230, 1)),
        logarithmic (4, "VOCODER_CSHIFT", 0.5, 2.0, 1.0, flagged (0x0032, 1)),
        onOff (5, "VOCODER_FREEZE", 0),
        linear (6, "VOCODER_MASTERLVL", 0.0, 1.0, 1.0, percent),
        linear (7, "VOCODER_MASTERPAN", -1.0, 1.0, 1.0, percent),
        logarithmic (8, "VOCODER_RES", 0.2, 5.0, 1.0, flagged (0x0032, 1)),
        logarithmic (9, "VOCODER_ATTACK", 0.005, 1.0, 0.0, flagged (0x0432, 1000)),
        logarithmic (10, "VOCODER_RELEASE", 0.005, 1.0, 0.0, flagged (0x0432, 1000)),
        linear (11, "VOCODER_HPMIX", 0.0, 1.0, 0.0, percent),
        mix (12, "VOCODER_MIX", 1.0),
        level (13, "VOCODER_LEVEL"),
        balance (14, "VOCODER_PAN"),
        bypassMode3 (15, "VOCODER_BYPASSMODE"),
        globalMix (16, "VOCODER_GLOBALMIX"),
    });
    // Sixteen names from id 17 end at 32, directly below the first pan at 33, so the name count
    // fixes where the next group may begin. The default of 1.0 is the middle of 0.1 to 10.0 on a
    // logarithmic scale, a factor of ten from each end.
    add (t.parameters, each (17, { "VOCODER_LEVEL1", "VOCODER_LEVEL2", "VOCODER_LEVEL3", "VOCODER_LEVEL4",
                                   "VOCODER_LEVEL5", "VOCODER_LEVEL6", "VOCODER_LEVEL7", "VOCODER_LEVEL8",
                                   "VOCODER_LEVEL9", "VOCODER_LEVEL10", "VOCODER_LEVEL11", "VOCODER_LEVEL12",
                                   "VOCODER_LEVEL13", "VOCODER_LEVEL14", "VOCODER_LEVEL15", "VOCODER_LEVEL16" },
                             [] (int id, const char* n, int) { return logarithmic (id, n, 0.1, 10.0, 1.0); }));
    add (t.parameters, each (33, { "VOCODER_PAN1", "VOCODER_PAN2", "VOCODER_PAN3", "VOCODER_PAN4",
                                   "VOCODER_PAN5", "VOCODER_PAN6", "VOCODER_PAN7", "VOCODER_PAN8",
                                   "VOCODER_PAN9", "VOCODER_PAN10", "VOCODER_PAN11", "VOCODER_PAN12",
                                   "VOCODER_PAN13", "VOCODER_PAN14", "VOCODER_PAN15", "VOCODER_PAN16" },
                             [] (int id, const char* n, int) { return linear (id, n, -1.0, 1.0, 0.0, { 100.0, 0, "" }); }));
    // Added on its own after the band rows, because its id of 49 follows the last pan at 48 and
    // the rows are kept in ascending order.
    t.parameters.push_back (bypassWord (49, "VOCODER_BYPASS"));
    // clang-format on
    std::set<int> levels, pans;
    // These ranges repeat the first and last ids of the two band groups above, so they have to
    // change with them. An id left out of both sets would land on PG1, the page that takes the
    // remainder: here 0 to 16 and 49.
    addRange (levels, 17, 32);
    addRange (pans, 33, 48);
    setPages (t, { { "PG1", {} }, { "LEVELS", levels }, { "PANS", pans } });
    return t;
}

// The fine control runs from 0.5 to 2.0, halving to doubling, with its neutral value 1.0 at the
// middle of the logarithmic scale. As with the rotary, no page layout is set.
EffectDescription ringModulator()
{
    EffectDescription t;
    t.name = "RingMod";
    t.typeID = 30;
    t.bypassParam = 9;

    // clang-format off
    add (t.parameters, {
        logarithmic (0, "RINGMOD_COARSE", 2.0, 2000.0, 200.0, flagged (0x0232, 1)),
        logarithmic (1, "RINGMOD_FINE", 0.5, 2.0, 1.0, flagged (0x0033, 1)),
        onOff (2, "RINGMOD_TRACK", 0),
        logarithmic (3, "RINGMOD_LOWCUT", 200.0, 20000.0, 20000.0, flagged (0x0230, 1)),
        mix (4, "RINGMOD_MIX", 0.5),
        level (5, "RINGMOD_LEVEL"),
        balance (6, "RINGMOD_PAN"),
        bypassMode3 (7, "RINGMOD_BYPASSMODE"),
        globalMix (8, "RINGMOD_GLOBALMIX"),
        bypassWord (9, "RINGMOD_BYPASS"),
    });
    // clang-format on
    return t;
}
} // namespace

// Appends only, leaving entries already in the vector untouched. The order is not that of the type
// ids, which run 10, 11, 13, 32, 16, 12, 33, 25, 26, 30 here, so the ascending order of the
// finished table cannot come from this function. A new builder must be added here to be included.
void addModulationFamily (std::vector<EffectDescription>& types)
{
    types.push_back (chorus());
    types.push_back (flanger());
    types.push_back (phaser());
    types.push_back (quadChorus());
    types.push_back (panTremolo());
    types.push_back (rotary());
    types.push_back (resonator());
    types.push_back (synth());
    types.push_back (vocoder());
    types.push_back (ringModulator());
}
} // namespace configgen::gen1
