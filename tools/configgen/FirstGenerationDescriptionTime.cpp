// First-generation delay, multi-delay, megatap, pitch and reverb types.

#include "FirstGenerationRows.h"

namespace configgen::gen1
{
namespace
{
// clang-format off
const char* const shapeNames[6] = { "CONSTANT", "INCREASING", "DECREASING", "UP / DOWN", "DOWN / UP", "SINE" };

// The position in this list is the value stored in REVERB_TYPE. Three sizes repeat for each of six
// spaces, so the index is 3 * space + size: LG PLATE is 3 * 3 + 2 = 11, and MD ROOM is 1, the
// default reverb() passes. Inserting or moving a name would shift the meaning of the values after
// it, and the length 18 is passed separately to namedFrom, so both have to change together.
const char* const reverbTypes[18] = {
    "SM ROOM", "MD ROOM", "LG ROOM", "SM HALL", "MD HALL", "LG HALL", "SM CHAMBER", "MD CHAMBER", "LG CHAMBER",
    "SM PLATE", "MD PLATE", "LG PLATE", "SM CATHEDRAL", "MD CATHEDRAL", "LG CATHEDRAL", "SM SPRING", "MD SPRING",
    "LG SPRING",
};

// The index is the value of PITCH_TYPE and also the index of the type's set in setPitchVariants,
// so the two lists must keep the same order and the same length of ten.
const char* const pitchTypes[10] = { "DETUNE", "FIXED HARM", "INTEL HARM", "CL. WHAMMY", "OCTAVE DIV",
                                     "CRYSTALS", "AD. WHAMMY", "ARPEGGIATOR", "CUST. SHIFT", "AUTO PITCH" };

// PITCH_SCALE stores the index into this list, from 0 for IONIAN MAJ to 17 for CUSTOM. New names
// can only go at the end without changing what stored values select.
const char* const scales[18] = {
    "IONIAN MAJ", "DORIAN", "PHRYGIAN", "LYDIAN", "MIXOLYDIAN", "AEOLIAN MIN", "LOCRIAN", "MEL. MINOR",
    "HARM. MINOR", "DIMINISHED", "WHOLE TONE", "DOM. SEVEN", "DIM. WHOLE", "PENTA. MAJ", "PENTA. MIN", "BLUES",
    "CHROMATIC", "CUSTOM",
};

// This list starts at A, while tonicNames starts at C, so the two indices are not interchangeable:
// C is 3 here and 0 there. To go from a key index to a tonic index, add 9 and wrap at 12, for
// example 3 + 9 = 12, which wraps to 0. The natural notes carry a trailing blank so that every
// entry is two characters wide.
const char* const keyNames[12] = { "A ", "Bb", "B ", "C ", "Db", "D ", "Eb", "E ", "F ", "Gb", "G ", "Ab" };
// Used for PITCH_TONIC only. It spells the black keys as sharps where keyNames uses flats, and its
// entries are not padded.
const char* const tonicNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
// clang-format on

EffectDescription delay()
{
    EffectDescription t;
    t.name = "Delay";
    t.typeID = 8;
    // The type selector is an ordinary row of the list below, found through its id. Here it is id
    // 0, DELAY_TYPE, whose six names must stay in the order of the six sets in `used`.
    t.typeParam = 0;
    // This must be the id of the row built with bypassWord, DELAY_BYPASS. The bypass is not the
    // last row: ids 23 to 52 follow it, so the number cannot be derived from the size of the list.
    t.bypassParam = 22;

    // clang-format off
    add (t.parameters, {
        named (0, "DELAY_TYPE", { "MONO", "STEREO", "PING-PONG", "DUAL", "REVERSE", "LOOPER" }, 1),
        time16 (1, "DELAY_TIME", "DELAY_FINE", 0.001, 8.0, 0.5),
        time16Low (2, "DELAY_FINE", 0.001, 8.0, 0.5),
        linear (3, "DELAY_RATIO", 0.01, 1.0, 1.0, percent),
        linear (4, "DELAY_FEED", 0.0, 1.0, 0.1, percent),
        linear (5, "DELAY_FEEDL", 0.0, 1.0, 0.1, percent),
        linear (6, "DELAY_FEEDR", 0.0, 1.0, 0.1, percent),
        linear (7, "DELAY_DELAYPAN", 0.0, 1.0, 0.5, flagged (0x0021, 100)),
        linear (8, "DELAY_SPREAD", 0.0, 1.0, 1.0, percent),
        tempo (9, "DELAY_TEMPO"),
        logarithmic (10, "DELAY_LOCUT", 20.0, 2000.0, 20.0, flagged (0x0231, 1)),
        logarithmic (11, "DELAY_HICUT", 200.0, 20000.0, 20000.0, flagged (0x0230, 1)),
        logarithmic (12, "DELAY_RATE1", 0.1, 10.0, 0.5, hertz2),
        logarithmic (13, "DELAY_RATE2", 0.2, 20.0, 5.0, hertz2),
        linear (14, "DELAY_DEPTH1", 0.0, 1.0, 0.0, percent),
        linear (15, "DELAY_DEPTH2", 0.0, 1.0, 0.0, percent),
        logarithmic (16, "DELAY_DRIVE", 0.01, 1.0, 0.0, flagged (0x0042, 10)),
        mix (17, "DELAY_MIX", 0.15),
        level (18, "DELAY_LEVEL"),
        balance (19, "DELAY_PAN"),
        bypassMode5 (20, "DELAY_BYPASSMODE"),
        globalMix (21, "DELAY_GLOBALMIX"),
        bypassWord (22, "DELAY_BYPASS"),
        linear (23, "DELAY_GAIN", 0.0, 1.0, 1.0, percent),
        lfoShape (24, "DELAY_LFO1TYPE", 0),
        lfoShape (25, "DELAY_LFO2TYPE", 0),
        time16 (26, "DELAY_TIMER", "DELAY_FINER", 0.001, 8.0, 0.5),
        time16Low (27, "DELAY_FINER", 0.001, 8.0, 0.5),
        linear (28, "DELAY_MSTRFDBK", 0.0, 1.0, 1.0, percent),
        tempo (29, "DELAY_TEMPOR"),
        linear (30, "DELAY_FEEDLR", 0.0, 1.0, 0.0, percent),
        linear (31, "DELAY_FEEDRL", 0.0, 1.0, 0.0, percent),
        linear (32, "DELAY_LEVELL", 0.0, 1.0, 1.0, percent),
        linear (33, "DELAY_LEVELR", 0.0, 1.0, 1.0, percent),
        linear (34, "DELAY_PANL", -1.0, 1.0, -1.0, flagged (0x0021, 50)),
        linear (35, "DELAY_PANR", -1.0, 1.0, 1.0, flagged (0x0021, 50)),
        linear (36, "DELAY_LFO1PHASE", 0.0, 3.1415927, 0.0, flagged (0x0621, 57.29578)),
        linear (37, "DELAY_LFO2PHASE", 0.0, 3.1415927, 0.0, flagged (0x0621, 57.29578)),
        linear (38, "DELAY_SPLICETIME", 0.001, 0.255, 0.01, flagged (0x0421, 1000)),
        onOff (39, "DELAY_RUN", 1),
        onOff (40, "DELAY_MODE", 0),
        named (41, "DELAY_FILTORDER", { "6 dB/OCT", "12 dB/OCT", "18 dB/OCT" }, 0),
        linear (42, "DELAY_ATTEN", 0.0, 80.0, 0.0, flagged (0x0121, 1)),
        linear (43, "DELAY_THRESH", -80.0, 0.0, -40.0, flagged (0x0121, 1)),
        logarithmic (44, "DELAY_RELEASE", 0.001, 1.0, 0.01, flagged (0x0431, 1000)),
        named (45, "DELAY_MAXDEPTH", { "LOW", "HIGH" }, 0),
        linear (46, "DELAY_DIFFUSE", 0.0, 1.0, 0.0, percent),
        linear (47, "DELAY_DIFFTIME", 0.1, 1.0, 0.5, percent),
        onOff (48, "DELAY_PHASEREV", 0),
        named (49, "DELAY_LFO1TARGET", { "BOTH", "LEFT", "RIGHT" }, 0),
        named (50, "DELAY_LFO2TARGET", { "BOTH", "LEFT", "RIGHT" }, 0),
        tempo (51, "DELAY_LFO1TEMPO"),
        tempo (52, "DELAY_LFO2TEMPO"),
    });
    // clang-format on
    std::set<int> mod { 12, 13, 14, 15, 24, 25, 36, 37 };
    // The range includes both ends, which takes in everything from DELAY_ATTEN to DELAY_LFO2TEMPO.
    // With the eight ids above, the modulation page has 19 rows. Id 41, the filter order, stays
    // just outside because the types list it with their own rows.
    addRange (mod, 42, 52);
    // The first page carries only the type and the input gain. The second is given no ids, since
    // its content changes with the type and comes from the `used` sets below. Those sets do not
    // overlap `mod`, so no row is claimed by two pages. The low words 2 and 27 are in no set
    // either: their high words 1 and 26 stand for the whole time.
    setPages (t, { { "PG1", { 0, 23 } }, { "PG2", {} }, { "MOD", mod } });

    // The second page shows the type's own rows; the LOOPER has its buttons there and no modulation page.
    std::vector<std::set<int>> used {
        { 1, 4, 7, 9, 10, 11, 41, 16 },                                        // MONO
        { 1, 3, 8, 28, 5, 6, 9, 10, 11, 41, 16 },                              // STEREO
        { 1, 4, 8, 9, 10, 11, 41, 16 },                                        // PING-PONG
        { 32, 33, 1, 26, 8, 28, 9, 29, 5, 6, 30, 31, 34, 35, 10, 11, 41, 16 }, // DUAL
        { 1, 4, 7, 39, 40, 9, 38, 10, 11 },                                    // REVERSE
        {},                                                                    // LOOPER
    };
    // The bound 5 is the index of LOOPER, the last type, so its set stays empty while the five
    // before it also get the modulation rows. A type added before LOOPER would need this bound
    // raised by one.
    for (size_t type = 0; type < 5; ++type)
        used[type].insert (mod.begin(), mod.end());
    // The sets are matched to the types by position: used[3] belongs to DUAL because DUAL is name
    // 3 of DELAY_TYPE.
    setVariants (t, used);
    return t;
}

/** The multi-delay types and the parameters each one's page shows (mixer parameters and the type show on all). */
void setMultiTapVariants (EffectDescription& t)
{
    // One set for each name of MULTITAP_TYPE, in the same order: 0 QUAD-TAP, 1 PLEX DELAY, 2 PLEX
    // DETUNE, 3 PLEX SHIFT, 4 BAND DELAY, 5 QUAD-SERIES, 6 TEN-TAP DLY, 7 RHYTHM TAP, 8 DIFFUSOR.
    // The numbers in the sets are the parameter ids given in multiTap(), so renumbering a row
    // there means changing it here as well.
    std::vector<std::set<int>> used (9);
    // The rows shared by QUAD-TAP, BAND DELAY and QUAD-SERIES. It leaves out the four tap
    // feedbacks, ids 12 to 15, because QUAD-SERIES shows the single MULTITAP_FEEDBACK instead; the
    // other two types add them after the call.
    auto quadBase = [] (std::set<int>& s)
    {
        // The MSTR rows for time, level, pan, feedback, frequency, Q, rate and depth, then the
        // ATTEN, THRESH and RELEASE rows, and last the LFO lock.
        s.insert ({ 40, 41, 42, 45, 43, 44, 64, 66, 65, 38, 125, 73 });
        // Times, tempos and levels of the four taps. Each group of four takes consecutive ids, so
        // one range can cover several groups.
        addRange (s, 0, 11);
        // Pans, rates and LFO tempos. Starting at 16 skips the feedbacks at 12 to 15.
        addRange (s, 16, 27);
        addRange (s, 56, 63);
        addRange (s, 69, 72);
    };
    quadBase (used[0]);
    addRange (used[0], 12, 15);
    // MULTITAP_DIFFUSION and MULTITAP_DIFFUSE are two separate rows, and QUAD-TAP shows both. They
    // are its only difference from BAND DELAY, which has the same base and feedbacks.
    used[0].insert ({ 37, 126 });
    // Of the per-tap modulation rows, PLEX DELAY shows just the first of each group: rate 20, LFO
    // tempo 24 and depth 69.
    used[1].insert ({ 41, 42, 36, 37, 65, 38, 125, 20, 24, 69 });
    addRange (used[1], 0, 11);
    addRange (used[1], 16, 19);
    used[2].insert ({ 41, 42, 47, 36, 37, 39, 65, 38, 125 });
    addRange (used[2], 48, 51);
    addRange (used[2], 0, 11);
    addRange (used[2], 16, 19);
    // PLEX SHIFT is PLEX DETUNE plus its own rows, so it also shows the detunes 48 to 51. The copy
    // has to come after used[2] is complete; a row added to used[2] below this line would not
    // reach PLEX SHIFT.
    used[3] = used[2];
    used[3].insert ({ 46, 67 });
    addRange (used[3], 52, 55);
    quadBase (used[4]);
    addRange (used[4], 12, 15);
    quadBase (used[5]);
    // Feedback send, feedback return and one common feedback amount take the place of the four tap
    // feedbacks.
    used[5].insert ({ 74, 75, 92 });
    // TEN-TAP DLY works from one time (77) and a tap count (83), not from separate intervals, so
    // it shows no tap times. The ten RLEVEL rows added next are shared with RHYTHM TAP.
    used[6].insert ({ 76, 77, 85, 83, 81, 84, 86, 91, 87, 88, 89, 90 });
    addRange (used[6], 113, 122);
    used[7].insert ({ 76, 81, 92, 86, 87, 88, 89, 90, 80, 127 });
    // Steps by two to take only the high words 93, 95, up to 111, one for each of the ten
    // intervals. The even ids between them are the low words, which are the second half of the
    // same times and get no row of their own.
    for (int p = 93; p <= 111; p += 2)
        used[7].insert (p);
    addRange (used[7], 113, 122);
    // DIFFUSOR has tap times, tempos and feedbacks but no tap levels or pans, hence the jump from
    // 7 to 12 in the ranges below.
    used[8].insert ({ 40, 45 });
    addRange (used[8], 0, 7);
    addRange (used[8], 12, 15);
    setVariants (t, used);
}

/** The pitch types and the parameters each one's second page shows; the first page (type, input gain, high cut,
    source) and the mixer show with every type. */
void setPitchVariants (EffectDescription& t)
{
    // One set for each entry of pitchTypes, by index. Each set is assigned first and extended with
    // addRange afterwards; the other way round, the assignment would throw the range away.
    std::vector<std::set<int>> used (10);
    // DETUNE takes its delays from PITCH_TIME1 and PITCH_TIME2 (78 and 79, up to 0.254), not from
    // PITCH_DELAY1 and PITCH_DELAY2 (16 and 17, up to 2.0) as the harmony types do.
    used[0] = { 8, 9, 12, 13, 14, 15, 78, 79 };                                                    // DETUNE
    used[1] = { 2, 40, 41, 42, 43, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 32, 33, 18, 19, 20, 21 }; // FIXED HARM
    used[2] = { 40, 42, 43, 8, 9, 5, 6, 7, 21, 39, 3, 4, 12, 13, 14, 15, 16, 17, 32, 33, 44, 81 }; // INTEL HARM
    // The seven rows PITCH_NOTE2 to PITCH_NOTE8, which go with the note count 44 and the tonic 81
    // in the set above. ARPEGGIATOR adds the same range, as it also offers key and scale.
    addRange (used[2], 45, 51);
    // CL. WHAMMY picks its interval from the fixed list in PITCH_PITCHMODE (1), whereas AD. WHAMMY
    // shows the two free shifts 10 and 11 in its place. Both share the control position 2 and the
    // tracking rows 20 and 21.
    used[3] = { 1, 2, 20, 21 };                                                                            // CL. WHAMMY
    used[4] = { 12, 13, 14, 15, 10 };                                                                      // OCTAVE DIV
    used[5] = { 2, 41, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 32, 33, 30, 31, 34, 35, 18, 19, 37, 36, 29 }; // CRYSTALS
    used[6] = { 10, 11, 2, 20, 21 };                                                                       // AD. WHAMMY
    used[7] = { 56, 43, 42, 6, 5, 21, 54, 55, 57, 39, 74, 75, 76, 77, 44, 81 }; // ARPEGGIATOR
    // All sixteen step rows are listed, whatever PITCH_NUMSTEPS holds: the sets depend on the type
    // alone and not on other values.
    addRange (used[7], 58, 73);
    addRange (used[7], 45, 51);
    used[8] = { 40, 42, 43, 8, 9, 21, 39, 52, 53, 12, 13, 14, 15, 16, 17, 32, 33 }; // CUST. SHIFT
    // AUTO PITCH shows level, pan, delay and tempo of the first voice only, so the ids 13, 15, 17
    // and 33 of the second voice are missing on purpose.
    used[9] = { 40, 42, 43, 21, 39, 12, 14, 16, 32 };                               // AUTO PITCH
    setVariants (t, used);
}

// Builds the multi-delay description in id order, from 0 to 127 without a gap. Groups of four or
// ten similar rows come from each(), which gives consecutive ids to a list of names and passes the
// zero-based position as k. Rows that need a field changed are made as locals beforehand and put
// into the lists at their place. The pages and the sets for each type are attached last, when the
// rows are in place.
EffectDescription multiTap()
{
    EffectDescription t;
    t.name = "MultiTap";
    t.typeID = 9;
    // Unlike the delay, pitch and reverb types, the selector is not id 0 here but the row after
    // the bypass word.
    t.typeParam = 35;
    t.bypassParam = 34;

    auto learn = named (127, "MULTITAP_END", { "<DONE>", "<TAP ENTER>" }, 0); // the tap-learn switch of RHYTHM TAP
    // The row keeps its two names, but is operated as a toggle instead of the control that named
    // gives it.
    learn.control = ControlKind::toggle;
    auto repeats = numbered (123, "MULTITAP_REFTEMPO", 30, 250, 120);
    // With no control the parameter keeps its name, range and id in the list without appearing on
    // the unit's pages; no set in setMultiTapVariants lists 123. The same is done below for ids
    // 68, 79 and 82.
    repeats.control = ControlKind::none;

    // clang-format off
    add (t.parameters, each (0, { "MULTITAP_TIME1", "MULTITAP_TIME2", "MULTITAP_TIME3", "MULTITAP_TIME4" },
                             [] (int id, const char* n, int k) {
                                 // pick takes the default by position, so the third tap has k = 2,
                                 // id 2 and a default of 0.7. The four values differ so that the
                                 // taps do not fall together at the start.
                                 return linear (id, n, 0.01, 2.0, pick ({ 0.3, 0.5, 0.7, 0.9 }, k), millis);
                             }));
    // The third argument of tempo replaces its usual default, one value for each tap. The LFO
    // tempos at 24 to 27 leave it out.
    add (t.parameters, each (4, { "MULTITAP_TEMPO1", "MULTITAP_TEMPO2", "MULTITAP_TEMPO3", "MULTITAP_TEMPO4" },
                             [] (int id, const char* n, int k) { return tempo (id, n, pick ({ 3, 6, 9, 8 }, k)); }));
    add (t.parameters, each (8, { "MULTITAP_LEVEL1", "MULTITAP_LEVEL2", "MULTITAP_LEVEL3", "MULTITAP_LEVEL4" },
                             [] (int id, const char* n, int) { return linear (id, n, 0.0, 1.0, 1.0, percent); }));
    add (t.parameters, each (12, { "MULTITAP_FEEDBACK1", "MULTITAP_FEEDBACK2", "MULTITAP_FEEDBACK3", "MULTITAP_FEEDBACK4" },
                             [] (int id, const char* n, int) { return linear (id, n, 0.0, 1.0, 0.1, percent); }));
    add (t.parameters, each (16, { "MULTITAP_PAN1", "MULTITAP_PAN2", "MULTITAP_PAN3", "MULTITAP_PAN4" },
                             [] (int id, const char* n, int k) {
                                 // The first two taps start halfway to either side and the last
                                 // two fully out. With the multiplier 50 the defaults read -25,
                                 // 25, -50 and 50.
                                 return linear (id, n, -1.0, 1.0, pick ({ -0.5, 0.5, -1.0, 1.0 }, k),
                                                flagged (0x0021, 50));
                             }));
    add (t.parameters, each (20, { "MULTITAP_RATE1", "MULTITAP_RATE2", "MULTITAP_RATE3", "MULTITAP_RATE4" },
                             [] (int id, const char* n, int) { return logarithmic (id, n, 0.098, 10.0, 0.5, hertz2); }));
    add (t.parameters, each (24, { "MULTITAP_LFOTEMPO1", "MULTITAP_LFOTEMPO2", "MULTITAP_LFOTEMPO3", "MULTITAP_LFOTEMPO4" },
                             [] (int id, const char* n, int) { return tempo (id, n); }));
    add (t.parameters, {
        mix (28, "MULTITAP_MIX", 0.25),
        level (29, "MULTITAP_LEVEL"),
        balance (30, "MULTITAP_PAN"),
        bypassMode5 (31, "MULTITAP_BYPASSMODE"),
        globalMix (32, "MULTITAP_GLOBALMIX"),
        linear (33, "MULTITAP_INGAIN", 0.0, 1.0, 1.0, percent),
        bypassWord (34, "MULTITAP_BYPASS"),
        named (35, "MULTITAP_TYPE", { "QUAD-TAP", "PLEX DELAY", "PLEX DETUNE", "PLEX SHIFT", "BAND DELAY",
                                      "QUAD-SERIES", "TEN-TAP DLY", "RHYTHM TAP", "DIFFUSOR" }, 0),
        linear (36, "MULTITAP_DECAY", 0.01, 60.0, 5.0, flagged (0x0322, 1)),
        linear (37, "MULTITAP_DIFFUSION", 0.0, 1.0, 1.0, percent),
        linear (38, "MULTITAP_THRESH", -80.0, 0.0, -80.0, flagged (0x0121, 1)),
        linear (39, "MULTITAP_SPLICE", 0.0, 1.0, 0.5, percent),
        linear (40, "MULTITAP_MSTRTIME", 0.0, 1.0, 1.0, percent),
        linear (41, "MULTITAP_MSTRLVL", 0.0, 1.0, 1.0, percent),
        linear (42, "MULTITAP_MSTRPAN", -1.0, 1.0, 1.0, percent),
        logarithmic (43, "MULTITAP_MSTRFREQ", 0.3162, 3.162, 1.0, flagged (0x0033, 1)),
        logarithmic (44, "MULTITAP_MSTRQ", 0.1, 10.0, 0.1, flagged (0x0032, 1)),
        linear (45, "MULTITAP_MSTRFDBK", 0.0, 1.0, 1.0, percent),
        linear (46, "MULTITAP_MSTRPITCH", -1.27, 1.27, 1.0, percent),
        linear (47, "MULTITAP_MSTRDTN", -1.27, 1.27, 1.0, percent),
    });
    add (t.parameters, each (48, { "MULTITAP_DETUNE1", "MULTITAP_DETUNE2", "MULTITAP_DETUNE3", "MULTITAP_DETUNE4" },
                             [] (int id, const char* n, int k) {
                                 // The defaults mirror each other around zero, 4 and 2 against -2
                                 // and -4, so the average detune of the four is zero.
                                 return linear (id, n, -50.0, 50.0, pick ({ 4.0, 2.0, -2.0, -4.0 }, k),
                                                flagged (0x0721, 1));
                             }));
    // The default 127 is the middle of the range, 24 steps from either end. The value is kept as
    // this raw number, not as a signed shift.
    add (t.parameters, each (52, { "MULTITAP_SHIFT1", "MULTITAP_SHIFT2", "MULTITAP_SHIFT3", "MULTITAP_SHIFT4" },
                             [] (int id, const char* n, int) { return numbered (id, n, 103, 151, 127); }));
    add (t.parameters, each (56, { "MULTITAP_FREQ1", "MULTITAP_FREQ2", "MULTITAP_FREQ3", "MULTITAP_FREQ4" },
                             [] (int id, const char* n, int) {
                                 return logarithmic (id, n, 100.0, 10000.0, 500.0, flagged (0x0230, 1));
                             }));
    add (t.parameters, each (60, { "MULTITAP_Q1", "MULTITAP_Q2", "MULTITAP_Q3", "MULTITAP_Q4" },
                             [] (int id, const char* n, int) {
                                 return logarithmic (id, n, 0.1, 10.0, 0.1, flagged (0x0033, 1));
                             }));
    // Made ahead of the list because its control has to be changed first. It is placed after id 67
    // to keep the rows in id order.
    auto speed = numbered (68, "MULTITAP_SPEED", 0, 1, 0);
    speed.control = ControlKind::none;
    add (t.parameters, {
        linear (64, "MULTITAP_MSTRRATE", 0.0, 1.0, 1.0, percent),
        linear (65, "MULTITAP_ATTEN", 0.0, 80.0, 0.0, flagged (0x0121, 1)),
        linear (66, "MULTITAP_MSTRDEPTH", 0.0, 1.0, 1.0, percent),
        named (67, "MULTITAP_DIRECTION", { "FORWARD", "REVERSE" }, 0),
        speed,
    });
    add (t.parameters, each (69, { "MULTITAP_DEPTH1", "MULTITAP_DEPTH2", "MULTITAP_DEPTH3", "MULTITAP_DEPTH4" },
                             [] (int id, const char* n, int) { return linear (id, n, 0.0, 1.0, 0.0, percent); }));
    // Like decayStyle below, this row stays in the list so that its id and name remain known, but
    // has no control and belongs to no type's set.
    auto subdivision = tempo (79, "MULTITAP_SUBDIV");
    subdivision.control = ControlKind::none;
    auto decayStyle = numbered (82, "MULTITAP_DECAYSTYLE", 0, 1, 0);
    decayStyle.control = ControlKind::none;
    add (t.parameters, {
        onOff (73, "MULTITAP_LFOLOCK", 1),
        numbered (74, "MULTITAP_FBKSEND", 0, 3, 3),
        numbered (75, "MULTITAP_FBKRET", 0, 3, 0),
        named (76, "MULTITAP_STEREO", { "MONO", "STEREO" }, 0),
        time16 (77, "MULTITAP_TIMEM", "MULTITAP_TIMEL", 0.01, 10.0, 0.5),
        time16Low (78, "MULTITAP_TIMEL", 0.01, 10.0, 0.5),
        subdivision,
        tempo (80, "MULTITAP_QUANTIZE"),
        linear (81, "MULTITAP_RDECAY", 0.0, 1.0, 0.5, percent),
        decayStyle,
        numbered (83, "MULTITAP_NUMTAPS", 1, 10, 6),
        linear (84, "MULTITAP_SHUFFLE", 0.0, 0.5, 0.0, percent),
        tempo (85, "MULTITAP_RTEMPO"),
        linear (86, "MULTITAP_SPREAD", 0.0, 1.0, 1.0, percent),
        namedFrom (87, "MULTITAP_PANSHAPE", shapeNames, 6, 0),
        linear (88, "MULTITAP_PANALPHA", 0.0, 1.0, 0.0, percent),
        logarithmic (89, "MULTITAP_LOWCUT", 20.0, 2000.0, 20.0, flagged (0x0231, 1)),
        logarithmic (90, "MULTITAP_HICUT", 200.0, 20000.0, 20000.0, flagged (0x0230, 1)),
        linear (91, "MULTITAP_OFFSET", 0.0, 1.0, 1.0, percent),
        linear (92, "MULTITAP_FEEDBACK", 0.0, 1.0, 0.0, percent),
    });
    // clang-format on

    // The ten intervals of the rhythm types: 16-bit times over word pairs (high byte, low byte).
    static const char* const tapNames[10][2] = {
        { "MULTITAP_TIME1M", "MULTITAP_TIME1L" }, { "MULTITAP_TIME2M", "MULTITAP_TIME2L" },
        { "MULTITAP_TIME3M", "MULTITAP_TIME3L" }, { "MULTITAP_TIME4M", "MULTITAP_TIME4L" },
        { "MULTITAP_TIME5M", "MULTITAP_TIME5L" }, { "MULTITAP_TIME6M", "MULTITAP_TIME6L" },
        { "MULTITAP_TIME7M", "MULTITAP_TIME7L" }, { "MULTITAP_TIME8M", "MULTITAP_TIME8L" },
        { "MULTITAP_TIME9M", "MULTITAP_TIME9L" }, { "MULTITAP_TIME10M", "MULTITAP_TIME10L" },
    };
    // Writes ids 93 to 112 in pairs: k = 0 gives 93 and 94, k = 9 gives 111 and 112. The RLEVEL
    // rows therefore start at 113.
    for (int k = 0; k < 10; ++k)
    {
        // Only the first interval differs, with 0.4 against 0.5 for the others.
        const double interval = k == 0 ? 0.4 : 0.5;
        // The high row is given both names because the time lives in the pair. Both rows must get
        // the same range and default, as they are two bytes of one number; different limits would
        // make the halves disagree.
        t.parameters.push_back (time16 (93 + 2 * k, tapNames[k][0], tapNames[k][1], 0.0, 10.0, interval));
        t.parameters.push_back (time16Low (94 + 2 * k, tapNames[k][1], 0.0, 10.0, interval));
    }
    // clang-format off
    add (t.parameters, each (113, { "MULTITAP_RLEVEL1", "MULTITAP_RLEVEL2", "MULTITAP_RLEVEL3", "MULTITAP_RLEVEL4",
                                    "MULTITAP_RLEVEL5", "MULTITAP_RLEVEL6", "MULTITAP_RLEVEL7", "MULTITAP_RLEVEL8",
                                    "MULTITAP_RLEVEL9", "MULTITAP_RLEVEL10" },
                             [] (int id, const char* n, int) { return linear (id, n, -50.0, 13.5, 0.0, decibel); }));
    add (t.parameters, {
        repeats,
        hidden (124, "MULTITAP_TRACKTEMPO"),
        linear (125, "MULTITAP_RELEASE", 0.001, 1.0, 0.0, millis),
        linear (126, "MULTITAP_DIFFUSE", 0.0, 1.0, 0.0, percent),
        learn,
    });
    // clang-format on
    setPages (t, { { "PG1", { 35, 33 } }, { "PG2", {} } });
    // Attached after the rows and the pages, in the same sequence as in delay() and pitch().
    setMultiTapVariants (t);
    return t;
}

// A type with a single algorithm: no typeParam is set, and there are no pages or per-type sets.
// Time, amplitude and pan each have a shape and an amount; the three shape rows share shapeNames
// and differ in their defaults, INCREASING (1), CONSTANT (0) and SINE (5). MEGATAP_RANDOM runs to
// 0.5 with a multiplier of 200, so its full range reads 0 to 100 %.
EffectDescription megatap()
{
    EffectDescription t;
    t.name = "Megatap";
    t.typeID = 27;
    t.bypassParam = 17;

    // clang-format off
    add (t.parameters, {
        linear (0, "MEGATAP_INGAIN", 0.0, 1.0, 1.0, percent),
        linear (1, "MEGATAP_MASTERLVL", 0.0, 1.0, 1.0, percent),
        time16 (2, "MEGATAP_TIME", "MEGATAP_FINE", 0.001, 2.5, 2.0),
        time16Low (3, "MEGATAP_FINE", 0.001, 2.5, 2.0),
        numbered (4, "MEGATAP_NUMTAPS", 1, 40, 16),
        namedFrom (5, "MEGATAP_TIMESHAPE", shapeNames, 6, 1),
        linear (6, "MEGATAP_TIMEALPHA", 0.0, 1.0, 0.25, percent),
        namedFrom (7, "MEGATAP_AMPSHAPE", shapeNames, 6, 0),
        linear (8, "MEGATAP_AMPALPHA", 0.0, 1.0, 0.0, percent),
        namedFrom (9, "MEGATAP_PANSHAPE", shapeNames, 6, 5),
        linear (10, "MEGATAP_PANALPHA", 0.0, 1.0, 0.25, percent),
        linear (11, "MEGATAP_RANDOM", 0.0, 0.5, 0.0, { 200.0, 0, "%" }),
        mix (12, "MEGATAP_MIX", 0.25),
        level (13, "MEGATAP_LEVEL"),
        balance (14, "MEGATAP_PAN"),
        bypassMode5 (15, "MEGATAP_BYPASSMODE"),
        globalMix (16, "MEGATAP_GLOBALMIX"),
        bypassWord (17, "MEGATAP_BYPASS"),
    });
    // clang-format on
    return t;
}

// Builds ids 0 to 81 in order. The first page holds the type, input gain, high cut and source; the
// rest of the type's rows come from setPitchVariants, whose sets refer to the ids given here.
EffectDescription pitch()
{
    EffectDescription t;
    t.name = "Pitch";
    t.typeID = 17;
    t.typeParam = 0;
    // The bypass is bit 0 of PITCH_FLAGS and not a word of its own, which is why row 28 is a
    // hidden one and not a bypassWord. Its default 2 has bit 0 clear and bit 1 set, so the type
    // starts active, and it agrees with PITCH_DIRECTION, whose default is 1.
    t.bypassParam = 28;

    auto repeats = numbered (55, "PITCH_NUMREPEATS", 1, 31, 32);
    // The top of the range is shown as this text instead of a number.
    repeats.maxVal = "INFINITE";
    // The tonic has no raw word: the setter keeps it in the model's global tonic, which the custom scale follows.
    auto tonic = namedFrom (81, "PITCH_TONIC", tonicNames, 12, 0);

    // clang-format off
    add (t.parameters, {
        namedFrom (0, "PITCH_TYPE", pitchTypes, 10, 0),
        named (1, "PITCH_PITCHMODE", { "UP 1 OCT", "DOWN 1 OCT", "UP 2 OCT", "DOWN 2 OCT", "UP|DN 1 OCT",
                                       "UP|DN 2 OCT" }, 0),
        linear (2, "PITCH_CTRL", -1.0, 1.0, 1.0, { 100.0, 0, "" }),
        numbered (3, "PITCH_HARM1", 113, 141, 127),
        numbered (4, "PITCH_HARM2", 113, 141, 127),
        namedFrom (5, "PITCH_KEY", keyNames, 12, 0),
        namedFrom (6, "PITCH_SCALE", scales, 18, 0),
        named (7, "PITCH_MODE", { "SMOOTH", "STEPPED" }, 0),
        linear (8, "PITCH_DETUNE1", -50.0, 50.0, 0.0, cents),
        linear (9, "PITCH_DETUNE2", -50.0, 50.0, 0.0, cents),
        numbered (10, "PITCH_SHIFT1", 103, 151, 127),
        numbered (11, "PITCH_SHIFT2", 103, 151, 127),
        linear (12, "PITCH_LEVEL1", -80.0, 0.0, 0.0, decibel),
        linear (13, "PITCH_LEVEL2", -80.0, 0.0, 0.0, decibel),
        linear (14, "PITCH_PAN1", -1.0, 1.0, 0.0, { 50.0, 0, "" }),
        linear (15, "PITCH_PAN2", -1.0, 1.0, 0.0, { 50.0, 0, "" }),
        linear (16, "PITCH_DELAY1", 0.0, 2.0, 0.0, millis),
        linear (17, "PITCH_DELAY2", 0.0, 2.0, 0.0, millis),
        linear (18, "PITCH_FEEDBACK1", 0.0, 1.0, 0.0, percent),
        linear (19, "PITCH_FEEDBACK2", 0.0, 1.0, 0.0, percent),
        onOff (20, "PITCH_TRACKMODE", 1),
        linear (21, "PITCH_TRACKING", 1000.0, 8100.0, 5000.0, { 1.0, 0, "" }),
        mix (22, "PITCH_MIX", 0.25),
        level (23, "PITCH_LEVEL"),
        balance (24, "PITCH_PAN"),
        bypassMode5 (25, "PITCH_BYPASSMODE"),
        globalMix (26, "PITCH_GLOBALMIX"),
        linear (27, "PITCH_GAIN", 0.0, 1.0, 1.0, percent),
        hidden (28, "PITCH_FLAGS", 2), // bit 0 bypass, bit 1 direction (on by default)
        linear (29, "PITCH_XFADE", 0.0, 1.0, 0.5, percent),
        linear (30, "PITCH_SPLICE1", 0.001, 2.0, 0.5, millis),
        linear (31, "PITCH_SPLICE2", 0.001, 2.0, 0.5, millis),
        tempo (32, "PITCH_DTEMPO1"),
        tempo (33, "PITCH_DTEMPO2"),
        tempo (34, "PITCH_STEMPO1"),
        tempo (35, "PITCH_STEMPO2"),
        named (36, "PITCH_FBTYPE", { "DUAL", "BOTH", "PING-PONG" }, 0),
        named (37, "PITCH_DIRECTION", { "FORWARD", "REVERSE" }, 1),
        logarithmic (38, "PITCH_LPFREQ", 2000.0, 20000.0, 10000.0, hertz),
        logarithmic (39, "PITCH_GLIDE", 0.001, 1.0, 0.001, millis),
        linear (40, "PITCH_MDELAY", 0.0, 1.0, 1.0, percent),
        linear (41, "PITCH_MFDBK", 0.0, 1.0, 1.0, percent),
        linear (42, "PITCH_MPAN", -1.0, 1.0, 1.0, percent),
        linear (43, "PITCH_MLEVEL", 0.0, 1.0, 1.0, percent),
        numbered (44, "PITCH_CUSTOMNOTES", 4, 8, 7),
    });
    // The defaults are k + 1, so PITCH_NOTE2 at id 45 starts at 1 and PITCH_NOTE8 at id 51 starts
    // at 7. The numbering begins with 2, and there is no row for a first note.
    add (t.parameters, each (45, { "PITCH_NOTE2", "PITCH_NOTE3", "PITCH_NOTE4", "PITCH_NOTE5", "PITCH_NOTE6",
                                   "PITCH_NOTE7", "PITCH_NOTE8" },
                             [] (int id, const char* n, int k) { return numbered (id, n, 0, 11, k + 1); }));
    add (t.parameters, {
        numbered (52, "PITCH_CUSTOMSCALE1", 0, 31, 0),
        numbered (53, "PITCH_CUSTOMSCALE2", 0, 31, 0),
        numbered (54, "PITCH_NUMSTEPS", 2, 16, 4),
        repeats,
        onOff (56, "PITCH_ARPRUN", 1),
        tempo (57, "PITCH_TEMPO", 6),
    });
    add (t.parameters, each (58, { "PITCH_STEP1", "PITCH_STEP2", "PITCH_STEP3", "PITCH_STEP4", "PITCH_STEP5",
                                   "PITCH_STEP6", "PITCH_STEP7", "PITCH_STEP8", "PITCH_STEP9", "PITCH_STEP10",
                                   "PITCH_STEP11", "PITCH_STEP12", "PITCH_STEP13", "PITCH_STEP14", "PITCH_STEP15",
                                   "PITCH_STEP16" },
                             [] (int id, const char* n, int k) {
                                 // pick has just four values, so the test on k keeps it within
                                 // them; steps 5 to 16 all start at 127. Four is also the default
                                 // of PITCH_NUMSTEPS, so the steps with their own values are the
                                 // ones in use at first. Step 4 has k = 3, id 61 and default 134.
                                 const int def = k < 4 ? pick ({ 127, 129, 131, 134 }, k) : 127;
                                 return numbered (id, n, 103, 151, def);
                             }));
    add (t.parameters, {
        namedFrom (74, "PITCH_AMPSHAPE", shapeNames, 6, 0),
        linear (75, "PITCH_AMPALPHA", 0.0, 1.0, 0.0, percent),
        namedFrom (76, "PITCH_PANSHAPE", shapeNames, 6, 0),
        linear (77, "PITCH_PANALPHA", 0.0, 1.0, 0.0, percent),
        linear (78, "PITCH_TIME1", 0.0, 0.254, 0.0, millis),
        linear (79, "PITCH_TIME2", 0.0, 0.254, 0.0, millis),
        named (80, "PITCH_SOURCE", { "GLOBAL", "LOCAL MONO", "LOCAL POLY" }, 0),
        tonic,
    });
    // clang-format on
    setPages (t, { { "PAGE1", { 0, 27, 38, 80 } }, { "PAGE2", {} } });
    // Must use the same order of types as pitchTypes, which supplies the names of parameter 0.
    setPitchVariants (t);
    return t;
}

// Has a type selector but no per-type sets: the 18 types all work with the same rows, and the type
// changes their values instead.
EffectDescription reverb()
{
    EffectDescription t;
    t.name = "Reverb";
    t.typeID = 7;
    t.typeParam = 0;
    t.bypassParam = 22;
    // Switched off because no sets are attached. Compressor, filter and wah do the same, while
    // delay, multi-delay and pitch, which call setVariants, leave the field alone.
    t.syncVariantsToType = false;

    // Defaults of the type's fifteen voicing parameters are the MD ROOM row, which the set-up applies last.
    // clang-format off
    add (t.parameters, {
        namedFrom (0, "REVERB_TYPE", reverbTypes, 18, 1),
        linear (1, "REVERB_TIME", 0.1, 20.0, 2.2, { 1.0, 1, "s" }),
        logarithmic (2, "REVERB_HICUT", 200.0, 20000.0, 9000.0, hertz),
        logarithmic (3, "REVERB_HFRATIO", 0.05, 0.5, 0.2, { 10.0, 2, "" }),
        linear (4, "REVERB_DIFFUSION", 0.0, 1.0, 1.0, percent),
        linear (5, "REVERB_SIZE", 0.01, 1.0, 0.35, percent),
        linear (6, "REVERB_REVERBDELAY", 0.0, 0.25, 0.03, millis),
        linear (7, "REVERB_EARLYLEVEL", -40.0, 10.0, -14.0, decibel),
        linear (8, "REVERB_REVERBLEVEL", -40.0, 10.0, -3.0, decibel),
        linear (9, "REVERB_PREDELAY", 0.0, 0.25, 0.03, millis),
        logarithmic (10, "REVERB_LOWCUT", 20.0, 2000.0, 20.0, hertz),
        linear (11, "REVERB_DEPTH", 0.0, 1.0, 0.0, percent),
        logarithmic (12, "REVERB_RATE", 0.1, 10.0, 1.0, hertz2),
        mix (13, "REVERB_MIX", 0.2),
        level (14, "REVERB_LEVEL"),
        balance (15, "REVERB_PAN"),
        bypassMode5 (16, "REVERB_BYPASSMODE"),
        globalMix (17, "REVERB_GLOBALMIX"),
        linear (18, "REVERB_GAIN", 0.0, 1.0, 1.0, percent),
        numbered (19, "REVERB_DENSITY", 2, 8, 6),
        linear (20, "REVERB_INPDIFF", 0.0, 1.0, 0.7, percent),
        linear (21, "REVERB_INDIFFTIME", 0.0, 1.0, 0.5, percent),
        bypassWord (22, "REVERB_BYPASS"),
        numbered (23, "REVERB_NUMSPRINGS", 2, 4, 3),
        linear (24, "REVERB_TONE", 0.0, 12.0, 0.0, { 0.8333333, 1, "" }),
    });
    // clang-format on
    return t;
}
} // namespace

// The one function here that is visible outside, since the builders sit in the unnamed namespace.
// It appends to the caller's list and leaves earlier entries in place. The list does not follow
// the type ids (8, 9, 27, 17, 7), so an entry has to be found by its typeID and not by its
// position.
void addTimeFamily (std::vector<EffectDescription>& types)
{
    types.push_back (delay());
    types.push_back (multiTap());
    types.push_back (megatap());
    types.push_back (pitch());
    types.push_back (reverb());
}
} // namespace configgen::gen1
