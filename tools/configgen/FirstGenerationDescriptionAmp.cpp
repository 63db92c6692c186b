// First-generation amp, cabinet and drive types.

#include "FirstGenerationRows.h"

#include <map>

namespace configgen::gen1
{
namespace
{
// clang-format off
const char* const ampModels[71] = {
    "TUBE PRE", "JAZZ", "BROWNFACE", "59 BASSGUY", "DELUXE VERB", "DOUBLE VERB", "CLASS A   ", "TOP BOOST ",
    "PLEXI 1", "BRIT 800", "BRIT 900", "BROWN", "BOUTIQUE 1", "BOUTIQUE 2", "HIPOWER 1", "HIPOWER 2", "USA CLEAN",
    "USA RHY 1", "USA RHY 2", "USA LEAD 1", "USA LEAD 2", "RECTO ORANGE", "RECTO RED", "SOLO 100", "SPEC. OD 1",
    "SPEC. OD 2", "EURO BLUE", "EURO RED", "UK GC30", "BUTTERY", "METAL", "BIG HAIR", "HELLBEAST", "SUPERTWEED",
    "FUSION", "CVN CLEAN", "CVN CRUNCH", "CVN LEAD 1", "CVN LEAD 2", "CVN MODERN", "JR BLUES", "BRIT PRE",
    "RECTO NEW", "ENERGYBALL", "HAD ODS 1", "WRECKER 1", "BRIT JM45", "DAS METALL", "PLEXI 2", "SV BASS",
    "CA3+ RHY", "CA3+ LD", "EGGIE R20", "USA IIC+ 1", "USA IIC+ 2", "FRYETTE D60L", "FRYETTE D60M", "MR Z 38 SR",
    "EURO UBER", "PVH 5105", "SOLO 99 CLN", "SOLO 99 RHY", "SOLO 99 LD", "CORNCOB R100", "CAROLANN OD2",
    "CITRUS RV50", "SHIVER CLN", "SHIVER LD", "1987X MOD", "MARSHA BE", "MARSHA HBE",
};

const char* const toneStacks[29] = {
    "ACTIVE", "PASSIVE", "BROWNFACE", "BLACKFACE", "BLUES", "TOP BOOST", "PLEXI", "BOUTIQUE", "HI POWER",
    "USA CLEAN", "USA LEAD", "RECTO ORG", "RECTO RED", "SKYLINE", "GERMAN", "BLUES JR", "WRECKER", "VINTAGE",
    "CA3+SE", "FREYER D60", "MR Z 38 SR", "EURO UBER", "PVH 5105", "SOLO X99", "CORNCOB", "EURO", "CAROLANN",
    "CITRUS", "BRIT JM45",
};

const char* const cabinetTypes[49] = {
    "1x6 OVAL", "1x8 TWEED", "1x10 GOLD", "1x10 BLUE", "1x12 TWEED", "1x12 BLACK", "1x12 BRIT", "1x12 E12L",
    "1x12 STUDIO", "1x12 OPEN", "1x12 BLUES", "1x15 BLUES", "2x12 BLACK", "2x12 BRIT", "2x12 CUST", "2x12 TWEED",
    "2x12 BOUTIQ", "2x12 GOLD", "2x12 G12H", "2x12 BLUE", "4x10 BASS", "4x12 RECTO1", "4x12 RECTO2", "4x12 BRIT",
    "4x12 20W", "4x12 25W", "4x12 75W", "4x12 30W", "4x12 GREEN", "4x12 V30", "4x12 T75", "4x12 GERMAN",
    "4x12 METAL", "4x12 JM2000", "4x12 SOUTH", "4x12 CALI", "4x10 ALUM", "8x10 BASS", "1x15 SRBASS",
    "USER 1", "USER 2", "USER 3", "USER 4", "USER 5", "USER 6", "USER 7", "USER 8", "USER 9", "USER 10",
};

const char* const microphones[11] = {
    "NONE", "57 DYN", "58 DYN", "421 DYN", "87A COND", "U87 COND", "E609 DYN", "RE16 DYN", "R121 COND", "D112 DYN",
    "67 COND",
};

const char* const driveTypes[22] = {
    "RAT DIST", "PI FUZZ", "TUBE DRIVE", "SUPER OD", "TREB BOOST", "MID BOOST", "T808 OD", "FAT RAT", "T808 MOD",
    "OCTV DIST", "PLUS DIST", "HARD FUZZ", "FET BOOST", "TAPE DIST", "FULL OD", "BLUES OD", "SHRED DIST",
    "M-ZONE DIST", "BENDER FUZZ", "BB PRE", "MASTER FUZZ", "FACE FUZZ",
};

const char* const clipTypes[8] = { "LV TUBE", "HARD", "SOFT", "GE DIODE", "FW RECT", "HV TUBE", "SI DIODE", "4558/DIODE" };
// clang-format on

EffectDescription amp()
{
    EffectDescription t;
    t.name = "Amp";
    t.typeID = 5;
    t.typeParam = 0;
    t.bypassParam = 28;
    t.syncVariantsToType = false; // every amp model has the same controls

    // Defaults are what the unit holds after its set-up: the first model's (TUBE PRE) voicing over the type's own
    // start values, since the set-up ends with a type change that loads them.

    // Bit 0 of the flag word is the bypass state; bits 1 and 3 are the bright and boost switches.
    auto flags = hidden (28, "DISTORT_FLAGS");
    flags.control = ControlKind::automatic;
    flags.toggleBits = { "", "DISTORT_BRIGHTSW", "", "DISTORT_BOOSTSW" };

    auto resistance = linear (19, "DISTORT_RESISTANCE", 0.0, 0.25, 0.0, flagged (0x0022, 40));
    resistance.minVal = "P.A. OFF";

    // clang-format off
    add (t.parameters, {
        namedFrom (0, "DISTORT_TYPE", ampModels, 71, 0),
        logarithmic (1, "DISTORT_DRIVE", 0.0033, 0.99, 0.1, flagged (0x0042, 10)),
        linear (2, "DISTORT_BASS", 0.0, 1.0, 0.5, { 10.0, 1, "" }),
        linear (3, "DISTORT_MID", 0.0, 1.0, 0.5, { 10.0, 1, "" }),
        linear (4, "DISTORT_TREBLE", 0.0, 1.0, 0.5, { 10.0, 1, "" }),
        logarithmic (5, "DISTORT_MASTER", 0.01, 1.0, 0.1, flagged (0x0042, 10)),
        logarithmic (6, "DISTORT_HPFREQ", 10.0, 1000.0, 10.0, flagged (0x0231, 1)),
        logarithmic (7, "DISTORT_LPFREQ", 2000.0, 20000.0, 20000.0, flagged (0x0230, 1)),
        logarithmic (8, "DISTORT_TONEFREQ", 200.0, 2000.0, 600.0, flagged (0x0230, 1)),
        linear (9, "DISTORT_TONESPACE", 1.5, 4.0, 3.0, flagged (0x0023, 1)),
        logarithmic (10, "DISTORT_BRIGHTCAP", 0.0001, 0.01, 0.0001, { 1000.0, 2, "" }),
        logarithmic (11, "DISTORT_WSLPF", 400.0, 40000.0, 20000.0, flagged (0x0230, 1)),
        logarithmic (12, "DISTORT_XFHPF", 10.0, 1000.0, 10.0, flagged (0x0231, 1)),
        logarithmic (13, "DISTORT_XFLPF", 2000.0, 20000.0, 20000.0, flagged (0x0230, 1)),
        named (14, "DISTORT_TONELOC", { "PRE", "POST", "END" }, 0),
        named (15, "DISTORT_INPUTSELECT", { "LEFT", "RIGHT", "SUM L+R" }, 2),
        linear (16, "DISTORT_DEPTH", 0.0, 1.0, 0.0, flagged (0x0022, 10)),
        linear (17, "DISTORT_OFFSET", -1.0, 1.0, -0.025, flagged (0x0023, 1)),
        numbered (18, "DISTORT_CLIPTYPE2", 0, 9, 0),
        resistance,
        linear (20, "DISTORT_PRESENCE", -1.0, 1.0, 0.0, flagged (0x0022, 10)),
        level (21, "DISTORT_LEVEL"),
        balance (22, "DISTORT_PAN"),
        bypassMode2 (23, "DISTORT_BYPASSMODE"),
        linear (24, "DISTORT_BETA", 0.0, 0.1, 0.0, flagged (0x0022, 100)),
        logarithmic (25, "DISTORT_PRESFREQ", 500.0, 5000.0, 3000.0, flagged (0x0231, 1)),
        logarithmic (26, "DISTORT_SPKRFREQ", 50.0, 500.0, 98.0, flagged (0x0230, 1)),
        linear (27, "DISTORT_SPKRGAIN", 0.0, 1.0, 0.0, flagged (0x0022, 10)),
        flags,
        linear (29, "DISTORT_WARMTH", 0.0, 1.0, 0.0, flagged (0x0022, 10)),
        linear (30, "DISTORT_THUMP", 0.0, 1.0, 0.0, flagged (0x0022, 10)),
        named (31, "DISTORT_GLOBALAMP", { "OFF", "GLOBAL 1", "GLOBAL 2", "GLOBAL 3", "GLOBAL 4", "GLOBAL 5",
                                          "GLOBAL 6", "GLOBAL 7", "GLOBAL 8", "GLOBAL 9", "GLOBAL 10" }, 0),
        logarithmic (32, "DISTORT_WSHPF", 2.0, 200.0, 10.0, flagged (0x0232, 1)),
        onOff (33, "DISTORT_STABILIZER", 0),
        namedFrom (34, "DISTORT_TONETYPE", toneStacks, 29, 0),
        logarithmic (35, "DISTORT_TIMECONST", 0.001, 1.0, 0.01, flagged (0x0042, 10)),
        linear (36, "DISTORT_BIAS", 0.0, 1.0, 0.35, flagged (0x0023, 1)),
        named (37, "DISTORT_FBTYPE", { "PASSIVE", "ACTIVE", "ACTIVE PRES", "ACTIVE DEPTH" }, 0),
        linear (38, "DISTORT_SPKRGAIN2", 0.0, 2.0, 1.0, flagged (0x0022, 5)),
    });
    // clang-format on

    // The names on the controls are the unit's own page labels ("LOW-CUT FREQ", "TRANSFORMER LF", "PRES/DEPTH TYPE"
    // ...), shortened to fit under a knob; the waveshaper's cuts have no page on the unit.
    const std::map<int, const char*> labels {
        { 6, "Low Cut" },     { 7, "High Cut" },  { 8, "Tone Freq" }, { 10, "Bright Cap" }, { 11, "Clip High" },
        { 12, "Xfmr LF" },    { 13, "Xfmr HF" },  { 14, "Tone Loc" }, { 24, "Damping" },    { 25, "Pres Freq" },
        { 26, "Res Freq" },   { 27, "LF Res" },   { 32, "Clip Low" }, { 34, "Stack" },      { 35, "B+ Cap" },
        { 36, "Power Bias" }, { 37, "P/D Type" }, { 38, "HF Res" },
    };
    for (auto& p : t.parameters)
        if (const auto found = labels.find (p.id); found != labels.end())
            p.label = found->second;

    // A global amp memory in use holds every other amp parameter: the pages lock them while it is selected.
    for (auto& p : t.parameters)
        if (p.id != 31 && p.kind != ParamKind::intList)
            p.lockParameter = "DISTORT_GLOBALAMP";
    // The pages of the unit's own front panel: the main knobs, the power amp, the rest.
    setPages (t, { { "PG1", { 31, 0, 1, 2, 3, 4, 28 } }, { "PG2", { 20, 16, 24, 19, 5 } }, { "ADV", {} } });
    return t;
}

EffectDescription cabinet()
{
    EffectDescription t;
    t.name = "Cab";
    t.typeID = 6;
    t.bypassParam = 13;

    // clang-format off
    add (t.parameters, {
        namedFrom (0, "CABINET_TYPEL", cabinetTypes, 49, 7),
        namedFrom (1, "CABINET_MICL", microphones, 11, 0),
        namedFrom (2, "CABINET_TYPER", cabinetTypes, 49, 7),
        namedFrom (3, "CABINET_MICR", microphones, 11, 0),
        onOff (4, "CABINET_LINK", 1),
        linear (5, "CABINET_LEVELL", -80.0, 0.0, 0.0, flagged (0x0121, 1)),
        linear (6, "CABINET_LEVELR", -80.0, 0.0, 0.0, flagged (0x0121, 1)),
        linear (7, "CABINET_PANL", 0.0, 1.0, 0.25, flagged (0x0021, 50)),
        linear (8, "CABINET_PANR", 0.0, 1.0, 0.75, flagged (0x0021, 50)),
        level (9, "CABINET_LEVEL"),
        balance (10, "CABINET_PAN"),
        bypassMode2 (11, "CABINET_BYPASSMODE"),
        named (12, "CABINET_MODE", { "MONO HIRES", "MONO LORES", "STEREO" }, 0),
        bypassWord (13, "CABINET_BYPASS"),
        logarithmic (14, "CABINET_DRIVEL", 0.02, 2.0, 0.0, flagged (0x0042, 10)),
        logarithmic (15, "CABINET_DRIVER", 0.02, 2.0, 0.0, flagged (0x0042, 10)),
        linear (16, "CABINET_DIRECT", 0.0, 0.5, 0.0, flagged (0x0521, 200)),
        logarithmic (17, "CABINET_DIRFREQ", 1000.0, 10000.0, 0.0, flagged (0x0230, 1)),
    });
    // clang-format on
    setPages (t, { { "PG1", { 12, 0, 1, 2, 3, 4 } }, { "PG2", {} } });
    return t;
}

EffectDescription drive()
{
    EffectDescription t;
    t.name = "Drive";
    t.typeID = 19;
    t.typeParam = 0;
    t.bypassParam = 7;
    t.syncVariantsToType = false;

    // Defaults of the cuts, the clip type, the bias and the slew are the first drive type's (RAT DIST), which the
    // set-up loads last. Raw words 12 .. 15 (the equaliser after the clipper) have no names in the unit's name table,
    // so neither a page layout nor the profile can name them: they stay out.
    // clang-format off
    add (t.parameters, {
        namedFrom (0, "FUZZ_TYPE", driveTypes, 22, 0),
        logarithmic (1, "FUZZ_DRIVE", 0.316, 1.0, 0.562, { 10.0, 2, "" }),
        linear (2, "FUZZ_TONE", 0.0, 1.0, 0.5, { 10.0, 1, "" }),
        linear (3, "FUZZ_LEVEL", 0.0, 1.0, 0.5, { 10.0, 1, "" }),
        mix (4, "FUZZ_MIX", 1.0),
        bypassMode3 (5, "FUZZ_BYPASSMODE"),
        logarithmic (6, "FUZZ_SLEW", 0.1, 1.0, 0.3, { 10.0, 2, "" }),
        bypassWord (7, "FUZZ_BYPASS"),
        logarithmic (8, "FUZZ_LOCUT", 20.0, 2000.0, 60.0, hertz),
        logarithmic (9, "FUZZ_HICUT", 200.0, 20000.0, 15000.0, hertz),
        namedFrom (10, "FUZZ_CLIPTYPE", clipTypes, 8, 6),
        linear (11, "FUZZ_BIAS", -1.0, 1.0, 0.05),
    });
    // clang-format on
    return t;
}
} // namespace

void addAmpFamily (std::vector<EffectDescription>& types)
{
    types.push_back (amp());
    types.push_back (cabinet());
    types.push_back (drive());
}
} // namespace configgen::gen1
