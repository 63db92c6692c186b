/*
 * Turns the table of effect descriptions into the XML configuration of one model: its pool of
 * blocks, the parameter lists, the cabs and the editor layouts. buildConfiguration writes the
 * first three itself and calls buildEditorControls for each effect, which calls buildVariant once
 * per type value or once in all. A variant gathers the controls of its parameters and displays
 * page by page, addPages packs them into rows and pages, and appendRows hands their XML to the
 * document. Control types depend on the value range, the value names and the generation, and a
 * control's type in turn sets the width used for packing. Apart from the sorted pool, entries
 * follow the order of the tables.
 */
#include "ConfigDocument.h"

#include "effects/PageLayoutNames.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/ParameterNames.h"
#include "unitmodel2/Protocol2Records.h"

#include <algorithm>
#include <map>
#include <set>

namespace configgen
{
namespace
{
constexpr int rowWidth = 12; // half columns: six knobs
// A page with a graph has room for one row less, so addPages starts a new page sooner there.
constexpr int rowsPerPage = 3;
constexpr int rowsBesideMonitor = 2;
constexpr const char* defaultPage = "Main";
// A list of plain numbers longer than this becomes a knob; a list with names stays a menu at any
// length.
constexpr int maxNumberedMenuValues = 32;

/** The modifier settings the modifier dialogs address by name: the first generation numbers them as its name table
    does, the second as its modifier records hold them. */
struct ModifierSetting
{
    const char* name;
    // A negative number means that the generation has no such setting, and buildConfiguration then
    // leaves the entry out: MOD_MIN is -1 here and 1 in the second generation. The other numbers
    // must stay unique within their column, as they are written as parameter ids.
    int firstGeneration;
    int secondGeneration;
};

constexpr ModifierSetting modifierSettings[] = {
    { "MOD_CTRTLID", 0, 0 },  { "MOD_MIN", -1, 1 },   { "MOD_MAX", -1, 2 },         { "MOD_STARTPT", 1, 3 },
    { "MOD_MIDPT", 2, 4 },    { "MOD_ENDPT", 3, 5 },  { "MOD_SLOPE", 4, 6 },        { "MOD_DAMPING", 5, 7 },
    { "MOD_EFFECTID", 6, 8 }, { "MOD_PARAM", 7, 9 },  { "MOD_AUTOENGAGE", 10, 10 }, { "MOD_PCRESET", 11, 11 },
    { "MOD_OFFVAL", 12, 12 }, { "MOD_SCALE", 8, 13 }, { "MOD_OFFSET", 9, 14 },
};

/** Graphs of Part of the editor's graph table, by type, for types whose description names none. */
const char* monitorOfType (int typeID)
{
    // buildVariant asks here only when none of the effect's displays is a graph; null leaves the
    // effect without one.
    switch (typeID)
    {
        case 4:
            return "PEQGraph";
        case 5:
            return "SPKRGraph";
        case 7:
            return "ReverbEQ";
        case 8:
            return "DelayEQ";
        case 18:
            return "FilterGraph";
        case 37:
            return "ControllersGraph1";
        case 39:
            return "ToneGraph";
        default:
            return nullptr;
    }
}

/** The gain meters of the blocks that have them. */
std::vector<const char*> metersOfType (int typeID)
{
    // buildVariant puts these on the first page, except for those the description already lists
    // there.
    switch (typeID)
    {
        case 2:
            return { "COMP_GAIN" };
        case 29:
            return { "GATE_GAIN" };
        case 31:
            return { "MULTICOMP_GAIN1", "MULTICOMP_GAIN2", "MULTICOMP_GAIN3" };
        default:
            return {};
    }
}

/** The player's names of the parameters, keyed by the parameter name without its type prefix (and, for the
    families below, without their number or side): the words of the unit's manual, in title case, short enough for
    the label under a knob. */
const std::map<juce::String, const char*>& playerWords()
{
    // Built on the first call and kept from then on. Several keys may share a word, as FDBK, FEED
    // and FEEDBACK do. A key that also looks like a family member is a deliberate exception,
    // because playerNameOf tries the whole name first: SPKRGAIN2 gives "HF Res", not "LF Res 2".
    static const std::map<juce::String, const char*> words {
        { "AMOUNT", "Amount" },
        { "AMPALPHA", "Amp Alpha" },
        { "AMPSHAPE", "Amp Shape" },
        { "ARPRUN", "Arp Run" },
        { "ATTACK", "Attack" },
        { "ATTEN", "Atten" },
        { "AUTO", "Auto" },
        { "AUTODELAY", "Auto Delay" },
        { "AUTOMODE", "Auto Mode" },
        { "BAL", "Balance" },
        { "BASS", "Bass" },
        { "BASSFREQ", "Bass Freq" },
        { "BETA", "Damping" },
        { "BIAS", "Bias" },
        { "BOOSTSW", "Boost" },
        { "BRIGHTCAP", "Bright Cap" },
        { "BRIGHTSW", "Bright" },
        { "BYPASSMODE", "Bypass" },
        { "CENTER", "Center" },
        { "CHORD", "Chord" },
        { "CLIPTYPE", "Clip Type" },
        { "CLIPTYPE2", "Clip Type" },
        { "COARSE", "Coarse" },
        { "CONTOUR", "Contour" },
        { "CSHIFT", "Shift" },
        { "CTRL", "Control" },
        { "CUSTOMNOTES", "Notes" },
        { "CUSTOMSCALE", "Scale" },
        { "DECAY", "Decay" },
        { "DELAY", "Delay" },
        { "DELAYPAN", "Delay Pan" },
        { "DELAYTIME", "Delay" },
        { "DENSITY", "Density" },
        { "DEPTH", "Depth" },
        { "DETECT", "Detect" },
        { "DETUNE", "Detune" },
        { "DIFFTIME", "Diff Time" },
        { "DIFFUSE", "Diffusion" },
        { "DIFFUSION", "Diffusion" },
        { "DIRECT", "Direct" },
        { "DIRECTION", "Direction" },
        { "DIRFREQ", "Direct Freq" },
        { "DRIVE", "Drive" },
        { "DRYDELAY", "Dry Delay" },
        { "DTEMPO", "Delay Tempo" },
        { "DUB", "Dub" },
        { "DUBLEVEL", "Dub Level" },
        { "DUTY", "Duty" },
        { "EARLYLEVEL", "Early" },
        { "END", "End" },
        { "ENVATTACK", "Attack" },
        { "ENVGAIN", "Env Gain" },
        { "ENVRELEASE", "Release" },
        { "ENVSENS", "Sensitivity" },
        { "ENVTHRESH", "Threshold" },
        { "FBKRET", "Return Tap" },
        { "FBKSEND", "Send Tap" },
        { "FBTYPE", "Fdbk Type" },
        { "FDBK", "Feedback" },
        { "FEED", "Feedback" },
        { "FEEDBACK", "Feedback" },
        { "FEEDLR", "Fdbk L>R" },
        { "FEEDRL", "Fdbk R>L" },
        { "FEND", "Vowel 3" },
        { "FILTORDER", "Order" },
        { "FINE", "Fine" },
        { "FMID", "Vowel 2" },
        { "FREEZE", "Freeze" },
        { "FREQ", "Freq" },
        { "FREQRANGE", "Range" },
        { "FREQSTART", "Start" },
        { "FREQSTOP", "Stop" },
        { "FSPAN", "Span" },
        { "FSTART", "Start" },
        { "FSTOP", "Stop" },
        { "GAIN", "Gain" },
        { "GLIDE", "Glide" },
        { "GLOBALAMP", "Global" },
        { "GLOBALMIX", "Global Mix" },
        { "HALF", "Half" },
        { "HARM", "Harmony" },
        { "HFDEPTH", "Horn Depth" },
        { "HFLENGTH", "Horn Length" },
        { "HFLEVEL", "Horn Level" },
        { "HFRATIO", "HF Ratio" },
        { "HFTYPE", "High Type" },
        { "HICUT", "High Cut" },
        { "HIGAIN", "High Gain" },
        { "HIPAN", "High Pan" },
        { "HOLD", "Hold" },
        { "HPFREQ", "Low Cut" },
        { "HPMIX", "HP Mix" },
        { "INDIFFTIME", "Diff Time" },
        { "INGAIN", "Input Gain" },
        { "INPDIFF", "Input Diff" },
        { "INPUTMODE", "Input" },
        { "INPUTSELECT", "Input" },
        { "INSOURCE", "Source" },
        { "KEY", "Key" },
        { "KNEE", "Knee" },
        { "LEVEL", "Level" },
        { "LFDEPTH", "Drum Depth" },
        { "LFO2RATE", "LFO 2 Rate" },
        { "LFOFILTER", "LFO Filter" },
        { "LFOLOCK", "LFO Lock" },
        { "LFOPHASE", "LFO Phase" },
        { "LFOTEMPO", "LFO Tempo" },
        { "LFOTYPE", "LFO Type" },
        { "LFTYPE", "Low Type" },
        { "LINK", "Link" },
        { "LOC", "Place" },
        { "LOCUT", "Low Cut" },
        { "LOWCUT", "Low Cut" },
        { "LOWGAIN", "Low Gain" },
        { "LOWPAN", "Low Pan" },
        { "LPFREQ", "High Cut" },
        { "MAIN", "Main" },
        { "MANUAL", "Manual" },
        { "MASTER", "Master" },
        { "MASTERDEPTH", "Main Depth" },
        { "MASTERFDBK", "Main Fdbk" },
        { "MASTERFREQ", "Main Freq" },
        { "MASTERLVL", "Main Level" },
        { "MASTERPAN", "Main Pan" },
        { "MASTERQ", "Main Q" },
        { "MASTERRATE", "Main Rate" },
        { "MASTERTIME", "Main Time" },
        { "MATCH", "Match" },
        { "MAXDEPTH", "Max Depth" },
        { "MDELAY", "Main Delay" },
        { "MDEPTH", "Main Depth" },
        { "MFDBK", "Main Fdbk" },
        { "MIC", "Mic" },
        { "MID", "Mid" },
        { "MIDI", "MIDI" },
        { "MIX", "Mix" },
        { "MLEVEL", "Main Level" },
        { "MODE", "Mode" },
        { "MODEDEPTH", "Amount" },
        { "MODETONE", "Colour" },
        { "MORPH", "Morph" },
        { "MPAN", "Main Pan" },
        { "MSTRDEPTH", "Main Depth" },
        { "MSTRDTN", "Main Detune" },
        { "MSTRFDBK", "Main Fdbk" },
        { "MSTRFREQ", "Main Freq" },
        { "MSTRLVL", "Main Level" },
        { "MSTRPAN", "Main Pan" },
        { "MSTRPITCH", "Main Pitch" },
        { "MSTRQ", "Main Q" },
        { "MSTRRATE", "Main Rate" },
        { "MSTRTIME", "Main Time" },
        { "MUTE", "Mute" },
        { "NOTE", "Note" },
        { "NUMBANDS", "Bands" },
        { "NUMREPEATS", "Repeats" },
        { "NUMSPRINGS", "Springs" },
        { "NUMSTEPS", "Steps" },
        { "NUMTAPS", "Taps" },
        { "OFFSET", "Offset" },
        { "ONCE", "Once" },
        { "ORDER", "Order" },
        { "PAN", "Pan" },
        { "PANALPHA", "Pan Alpha" },
        { "PANSHAPE", "Pan Shape" },
        { "PEAKRMS", "Detect" },
        { "PHASE", "Phase" },
        { "PHASEREV", "Phase Rev" },
        { "PITCHMODE", "Pitch" },
        { "PLAY", "Play" },
        { "PREDELAY", "Predelay" },
        { "PRESENCE", "Presence" },
        { "PRESFREQ", "Pres Freq" },
        { "Q", "Q" },
        { "QUANTIZE", "Quantize" },
        { "RANDOM", "Random" },
        { "RATE", "Rate" },
        { "RATIO", "Ratio" },
        { "RDECAY", "Decay" },
        { "RECORD", "Record" },
        { "REFCHANNEL", "Ref Channel" },
        { "REFERENCE", "Reference" },
        { "REFSOURCE", "Ref Source" },
        { "RELEASE", "Release" },
        { "RES", "Resonance" },
        { "RESISTANCE", "Sag" },
        { "RETRIG", "Retrigger" },
        { "REVERBDELAY", "Rev Delay" },
        { "REVERBLEVEL", "Rev Level" },
        { "REVERSE", "Reverse" },
        { "RLEVEL", "Tap Level" },
        { "RTEMPO", "Tempo" },
        { "RUN", "Run" },
        { "SCALE", "Scale" },
        { "SEQ", "Stage" },
        { "SEQFREQ", "Seq Rate" },
        { "SEQRUN", "Seq Run" },
        { "SEQSTAGES", "Stages" },
        { "SEQTEMPO", "Seq Tempo" },
        { "SHIFT", "Shift" },
        { "SHUFFLE", "Shuffle" },
        { "SIDECHAIN", "Sidechain" },
        { "SIZE", "Size" },
        { "SLEW", "Slew" },
        { "SMOOTHING", "Smoothing" },
        { "SOURCE", "Source" },
        { "SPKRFREQ", "Res Freq" },
        { "SPKRGAIN", "LF Res" },
        { "SPKRGAIN2", "HF Res" },
        { "SPLICE", "Splice" },
        { "SPLICETIME", "Splice" },
        { "SPREAD", "Spread" },
        { "STABILIZER", "Stabilizer" },
        { "STEMPO", "Splice Tempo" },
        { "STEP", "Step" },
        { "STEREO", "Stereo" },
        { "SUSTAIN", "Sustain" },
        { "TAPER", "Taper" },
        { "TARGET", "Target" },
        { "TEMPO", "Tempo" },
        { "TEMPOR", "Tempo R" },
        { "TEMPOTOUSE", "Sync" },
        { "THRESH", "Threshold" },
        { "THRESHLEVEL", "Thresh Level" },
        { "THRESHOLD", "Threshold" },
        { "THUMP", "Thump" },
        { "TIME", "Time" },
        { "TIMEALPHA", "Time Alpha" },
        { "TIMECONST", "B+ Cap" },
        { "TIMEM", "Time" },
        { "TIMER", "Time R" },
        { "TIMESHAPE", "Time Shape" },
        { "TONE", "Tone" },
        { "TONEFREQ", "Tone Freq" },
        { "TONELOC", "Tone Loc" },
        { "TONESPACE", "Tone Space" },
        { "TONETYPE", "Stack" },
        { "TONIC", "Tonic" },
        { "TRACK", "Track" },
        { "TRACKING", "Tracking" },
        { "TRACKMODE", "Track Mode" },
        { "TREBFREQ", "Treb Freq" },
        { "TREBLE", "Treble" },
        { "TYPE", "Type" },
        { "TYPEL", "Cab L" },
        { "TYPER", "Cab R" },
        { "UNDO", "Undo" },
        { "USER", "User" },
        { "USERCHANNEL", "User Channel" },
        { "VOICES", "Voices" },
        { "WARMTH", "Warmth" },
        { "WIDE", "Wide" },
        { "WIDTH", "Width" },
        { "WSHPF", "Clip Low" },
        { "WSLPF", "Clip High" },
        { "XFADE", "Crossfade" },
        { "XFHPF", "Xfmr LF" },
        { "XFLPF", "Xfmr HF" },
    };
    return words;
}

/** A name's player words: the whole name, or a family's words with the member's number or side ("GAIN3" "Gain 3",
    "LEVELL" "Level L", "LFO2TYPE" "LFO 2 Type", "ADSR1DECAY" "Decay 1", "TIME4M" "Tap 4", "MANUALB" "Manual B");
    empty when the table has none. */
juce::String playerNameOf (const juce::String& name)
{
    const auto& words = playerWords();
    // An empty result stands for "not in the table", so no entry of the table may have an empty
    // word.
    const auto wordOf = [&words] (const juce::String& key) -> juce::String
    {
        const auto found = words.find (key);
        return found != words.end() ? juce::String (found->second) : juce::String();
    };
    // The whole name has to be tried before any splitting: TYPEL is "Cab L" in the table, while
    // the side rule at the end would make it "Type L".
    if (const auto whole = wordOf (name); whole.isNotEmpty())
        return whole;

    // Despite its name this is everything from the first character that is not a capital letter:
    // "LFO2TYPE" gives "2TYPE" here and "LFO" as the letters.
    const auto digits = name.trimCharactersAtStart ("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const auto letters = name.upToFirstOccurrenceOf (digits, false, false);
    if (digits.isNotEmpty() && letters.isNotEmpty())
    {
        // A numbered family member: "GAIN3", "LFO2TYPE", "ADSR1DECAY", "TIME4M".
        const auto number = digits.initialSectionContainingOnly ("0123456789");
        // What follows the number: "TYPE" for "LFO2TYPE", "M" for "TIME4M", and nothing for
        // "GAIN3".
        const auto rest = digits.substring (number.length());
        if (rest.isEmpty() && wordOf (letters).isNotEmpty())
            return wordOf (letters) + " " + number;
        if (letters == "LFO" && wordOf (rest).isNotEmpty())
            return "LFO " + number + " " + wordOf (rest);
        if (letters == "ADSR" && wordOf (rest).isNotEmpty())
            return wordOf (rest) + " " + number;
        if (letters == "TIME" && rest == "M")
            return "Tap " + number;
        // A numbered name that fits no family ends here and is not tried as a side: "GAIN1L"
        // leaves "L" after its number, so it gets no player name and labelOf shows it unchanged.
        return {};
    }
    // A side or a lettered member: "LEVELL", "HIGAINR", "MANUALB".
    const auto stem = name.dropLastCharacters (1);
    const auto last = name.getLastCharacter();
    // The letters A to D count as members for MANUAL only, whereas L and R are taken as a side
    // after any word of the table. The last check keeps a name that merely ends in L or R from
    // being split when its stem is unknown. An empty name has an empty stem and falls through as
    // well.
    if ((last == 'L' || last == 'R' || (stem == "MANUAL" && last >= 'A' && last <= 'D')) && wordOf (stem).isNotEmpty())
        return wordOf (stem) + " " + juce::String::charToString (last);
    return {};
}

/** The text on a control: the player's name of the parameter (without its type prefix); a name the table lacks is
    shown as it is (the shipped pages' test names the ones left). */
juce::String labelOf (const juce::String& parameterName)
{
    // Only the part up to the first underscore is dropped: "MULTICOMP_GAIN1" becomes "GAIN1" and
    // then "Gain 1". A name without an underscore is looked up whole.
    const auto name =
        parameterName.containsChar ('_') ? parameterName.fromFirstOccurrenceOf ("_", false, false) : parameterName;
    const auto player = playerNameOf (name);
    return player.isNotEmpty() ? player : name;
}

// Length in characters of the longest value text, which decides the size of a menu. It is always
// measured on the second generation's range and texts, whichever generation is being written, so a
// parameter's menu does not change size between the two. An empty range gives 0.
int longestName (const ParamDescription& p)
{
    int longest = 0;
    for (int raw = bottomRaw (p), top = topRaw (p, Generation::second); raw <= top; ++raw)
        longest = juce::jmax (longest, shownText (p, raw, Generation::second).length());
    return longest;
}

/** Half columns a control takes: value menus push the next control along (by half a column, or a whole one for the
    large menu). */
int widthOf (const juce::String& type)
{
    // The unit is half a column, as in rowWidth: a row of 12 holds three large menus, four of
    // width 3 or six controls of width 2. A type not named here counts as 2, so a new wide control
    // must be added or addPages will overfill its rows.
    if (type == "dropdownlarge")
        return 4;
    if (type == "dropdown" || type == "dropdownhuge" || type == "waveform")
        return 3;
    return 2;
}

// These roles go to the Mixer element instead of the page's rows. The list must agree with the
// order array in mixerControls: a role found only here would be taken off the pages and shown
// nowhere.
bool isMixer (ParamRole role)
{
    return role == ParamRole::level || role == ParamRole::balance || role == ParamRole::mix
           || role == ParamRole::bypassMode || role == ParamRole::globalMix;
}

// One finished control on its way to a page. It owns its XML until appendRows hands that to a row,
// so it can be moved but not copied; the width serves the packing only and is not written out.
struct Control
{
    std::unique_ptr<juce::XmlElement> xml;
    int width = 2;
};

Control makeControl (const juce::String& type, const juce::String& label, const juce::String& parameterName)
{
    Control c { std::make_unique<juce::XmlElement> ("EditorControl"), widthOf (type) };
    c.xml->setAttribute ("type", type);
    c.xml->setAttribute ("name", label);
    // A control tied to no parameter, such as the MIDI listener, gets no parameterName attribute
    // instead of an empty one.
    if (parameterName.isNotEmpty())
        c.xml->setAttribute ("parameterName", parameterName);
    return c;
}

// An empty list means that the parameter belongs to every variant. Otherwise it holds variant
// numbers counted from 0, not raw type values.
bool shows (const ParamDescription& p, int variant)
{
    return p.variants.empty() || std::find (p.variants.begin(), p.variants.end(), variant) != p.variants.end();
}

/** The controls of one parameter (a flag word gives one toggle per bit; some give none). */
std::vector<Control> controlsOf (const ParamDescription& p, Generation generation)
{
    std::vector<Control> controls;
    // Named bits take precedence over the control kind: such a parameter never reaches
    // controlTypeOf and appears as toggles only.
    if (! p.toggleBits.empty())
    {
        for (size_t bit = 0; bit < p.toggleBits.size(); ++bit)
        {
            // The skipped entry still uses up its number, so the names after it keep their bits:
            // with names at 0 and 2 and an empty one at 1, the toggles carry bits 0 and 2.
            if (*p.toggleBits[bit] == 0)
                continue; // a bit without a switch of its own
            auto c = makeControl ("toggle", labelOf (p.toggleBits[bit]), p.toggleBits[bit]);
            // The toggle carries the bit's own name as its parameter; the group names the
            // parameter that holds the whole word.
            c.xml->setAttribute ("toggleGroup", p.name);
            c.xml->setAttribute ("toggleParameterBit", (int) bit);
            controls.push_back (std::move (c));
        }
        return controls;
    }

    const auto type = controlTypeOf (p, generation);
    if (type.isEmpty())
        return controls;
    // A label given in the description wins over the one worked out from the parameter name.
    auto c = makeControl (type, *p.label != 0 ? juce::String (p.label) : labelOf (p.name), p.name);
    if (p.control == ControlKind::knob16Bit)
    {
        // The knob also names the parameter with the other half of its value. buildVariant keeps
        // that parameter from getting a control of its own.
        c.xml->setAttribute ("controlType", "KNOB16BIT");
        c.xml->setAttribute ("secondaryParameterName", p.secondaryParameter);
    }
    // A lock is written for knobs only; a parameter that ends up as a menu or toggle carries none,
    // even if its description names one.
    if (type == "knob" && *p.lockParameter != 0)
        c.xml->setAttribute ("lock", p.lockParameter);
    controls.push_back (std::move (c));
    return controls;
}

struct PagePlan
{
    juce::String name;
    juce::String monitor;
    std::vector<std::vector<Control>> rows;
};

/** Lays controls into rows of rowWidth half columns and the rows into pages named name, "name 2", ...; only the
    first page shows the graph. */
void addPages (std::vector<PagePlan>& pages, const juce::String& name, const juce::String& monitor,
               std::vector<Control> controls)
{
    std::vector<std::vector<Control>> rows;
    std::vector<Control> row;
    int used = 0;
    for (auto& control : controls)
    {
        // Five knobs use 10 half columns, so a menu of width 3 would reach 13 and starts a new
        // row, while four knobs and a large menu fill the 12 exactly. The second condition avoids
        // an empty row should a single control ever be wider than a row.
        if (used + control.width > rowWidth && ! row.empty())
        {
            rows.push_back (std::move (row));
            // A moved-from vector has no guaranteed content, so it is cleared before it takes the
            // next row.
            row.clear();
            used = 0;
        }
        used += control.width;
        row.push_back (std::move (control));
    }
    if (! row.empty())
        rows.push_back (std::move (row));

    size_t next = 0;
    int part = 0;
    // The body runs at least once, so a page without controls is still written, with its graph if
    // it has one. Eight rows beside a graph are split into 2, 3 and 3, on pages named "Amp", "Amp
    // 2" and "Amp 3" if the name is "Amp".
    do
    {
        PagePlan page { part == 0 ? name : name + " " + juce::String (part + 1), part == 0 ? monitor : "", {} };
        const int limit = page.monitor.isNotEmpty() ? rowsBesideMonitor : rowsPerPage;
        for (int r = 0; r < limit && next < rows.size(); ++r)
            page.rows.push_back (std::move (rows[next++]));
        pages.push_back (std::move (page));
        ++part;
    } while (next < rows.size());
}

void appendRows (juce::XmlElement& section, std::vector<std::vector<Control>>& rows)
{
    // Hands each control's XML over to the row element, which owns it from then on. The controls
    // are left without XML, so the same rows cannot be appended a second time.
    for (auto& row : rows)
    {
        auto* rowXml = section.createNewChildElement ("Row");
        for (auto& control : row)
            rowXml->addChildElement (control.xml.release());
    }
}

std::vector<Control> mixerControls (const EffectDescription& e, Generation generation, int variant)
{
    // The mixer's controls follow this order of roles, not the order of the parameter table;
    // parameters that share a role keep the order of the table.
    static constexpr ParamRole order[] = { ParamRole::mix, ParamRole::level, ParamRole::balance, ParamRole::bypassMode,
                                           ParamRole::globalMix };
    std::vector<Control> controls;
    for (const auto role : order)
        for (const auto& p : e.parameters)
            if (roleOf (p) == role && shows (p, variant) && p.control != ControlKind::none)
                for (auto& c : controlsOf (p, generation))
                    controls.push_back (std::move (c));
    return controls;
}

// Builds all pages of one variant: it collects the page names, gives each page its graph, gathers
// the controls page by page, and only then writes the XML, once addPages has settled how many
// pages there are. The variant number counts from 0 and selects the parameters through shows.
std::unique_ptr<juce::XmlElement> buildVariant (const EffectDescription& e, Generation generation, int variant,
                                                const juce::String& variantName)
{
    auto variantXml = std::make_unique<juce::XmlElement> ("EffectVariant");
    variantXml->setAttribute ("name", variantName);

    // Which parameters other controls show: the type and sub-type menus, a 16-bit knob's low half.
    std::set<juce::String> shownElsewhere;
    if (const auto* typeParameter = [&e]() -> const ParamDescription*
        {
            for (const auto& p : e.parameters)
                if (p.id == e.typeParam)
                    return &p;
            return nullptr;
        }())
        shownElsewhere.insert (typeParameter->name);
    shownElsewhere.insert (e.subtypeParameter);
    // The low half of a 16-bit value is set by the knob of the parameter that names it, so a
    // second control for it would be a duplicate.
    for (const auto& p : e.parameters)
        if (*p.secondaryParameter != 0)
            shownElsewhere.insert (p.secondaryParameter);

    std::vector<juce::String> pageNames;
    const auto addPageName = [&pageNames] (const juce::String& name)
    {
        // The search keeps the names unique and in the order of their first mention, which a set
        // would not.
        if (std::find (pageNames.begin(), pageNames.end(), name) == pageNames.end())
            pageNames.push_back (name);
    };
    // The pages listed in the description come first and so fix the order; pages that only
    // parameters mention follow in table order.
    for (const auto* page : e.pages)
        addPageName (page);
    // Parameters hidden in this variant count here too. Every variant of an effect therefore
    // starts from the same page names, even where a page has nothing to show in one of them.
    for (const auto& p : e.parameters)
        addPageName (*p.page != 0 ? juce::String (p.page) : (e.pages.empty() ? defaultPage : e.pages.front()));
    // An effect with neither pages nor parameters still needs a name here, since pageNames.front()
    // is used below without a check.
    if (pageNames.empty())
        pageNames.push_back (defaultPage);
    // An entry without a page belongs to the first page. Displays add no page names of their own,
    // so their page must be one of those collected above to appear.
    const auto pageOf = [&pageNames] (const char* page)
    { return *page != 0 ? juce::String (page) : pageNames.front(); };

    std::map<juce::String, juce::String> monitors;
    // A page has room for one graph, so the first one described for it is kept and later ones are
    // passed over.
    for (const auto& d : e.displays)
        if (d.kind == DisplayDescription::Kind::monitor && monitors.count (pageOf (d.page)) == 0)
            monitors[pageOf (d.page)] = d.name;
    // The graph chosen by type is a fallback: one graph described on any page is enough to rule it
    // out.
    if (monitors.empty())
        if (const auto* monitor = monitorOfType (e.typeID))
            monitors[pageNames.front()] = monitor;
    // The first generation's model draws the filter, parametric EQ, amp and envelope curves only: a reverb or delay
    // page would show an empty graph where its controls could be.
    if (generation == Generation::first)
        for (auto it = monitors.begin(); it != monitors.end();)
            it =
                juce::StringArray ({ "FilterGraph", "PEQGraph", "SPKRGraph", "ControllersGraph1", "ControllersGraph2" })
                        .contains (it->second)
                    ? std::next (it)
                    : monitors.erase (it);

    // Judged over all parameters, whatever the variant, so the pages of every variant of an effect
    // choose their layout alike.
    bool hasMixer = false;
    for (const auto& p : e.parameters)
        hasMixer = hasMixer || isMixer (roleOf (p));

    std::vector<PagePlan> pages;
    for (const auto& pageName : pageNames)
    {
        std::vector<Control> controls;
        // Added before the parameters are gathered, so this menu opens the first row of the first
        // page. It is made directly and does not depend on an entry in the parameter table.
        if (generation == Generation::second && e.typeID == 17 && pageName == pageNames.front())
            controls.push_back (makeControl ("dropdown", "Tonic", "PITCH_TONIC")); // the key menu of the voices

        for (const auto& p : e.parameters)
        {
            const auto role = roleOf (p);
            // The bypass state gets no control at all, and the mixer roles are left to
            // mixerControls. Parameters shown by another control are matched by name, not by id.
            if (pageOf (p.page) != pageName || ! shows (p, variant) || isMixer (role) || role == ParamRole::bypass
                || shownElsewhere.count (p.name) != 0)
                continue;
            for (auto& c : controlsOf (p, generation))
                controls.push_back (std::move (c));
        }

        // The names of the meters the description puts on this page, remembered so that the
        // built-in meters below are not added twice.
        std::set<juce::String> meters;
        for (const auto& d : e.displays)
            if (pageOf (d.page) == pageName)
            {
                if (d.kind == DisplayDescription::Kind::meter)
                    meters.insert (d.name);
                // Graphs are left out because they go into the page's monitor attribute. Meters
                // and MIDI listeners are ordinary controls that follow the page's parameters.
                if (d.kind != DisplayDescription::Kind::monitor)
                    controls.push_back (d.kind == DisplayDescription::Kind::meter
                                            ? makeControl ("meter", labelOf (d.name), d.name)
                                            : makeControl ("midiControllerListener", d.name, {}));
            }
        if (pageName == pageNames.front())
        {
            for (const auto* meter : metersOfType (e.typeID))
                if (meters.count (meter) == 0)
                    controls.push_back (makeControl ("meter", labelOf (meter), meter));
            // Looks through the displays of all pages, so a listener described for a later page
            // also keeps the standard one off the first.
            const bool hasListener =
                std::any_of (e.displays.begin(), e.displays.end(),
                             [] (const auto& d) { return d.kind == DisplayDescription::Kind::midiControllerListener; });
            if (e.typeID == 37 && ! hasListener)
                controls.push_back (makeControl ("midiControllerListener", "MIDI CC", {}));
        }

        const auto monitor = monitors.count (pageName) != 0 ? monitors[pageName] : juce::String();
        // Each page name is packed by itself, so controls of different pages never share a row.
        addPages (pages, pageName, monitor, std::move (controls));
    }

    for (auto& page : pages)
    {
        auto* pageXml = variantXml->createNewChildElement ("Page");
        pageXml->setAttribute ("name", page.name);
        // A graph decides the layout before the mixer does. Continuation pages have no graph, so
        // an effect with both uses the monitor layout on its first page and the standard one on
        // the page called \"2\" after it.
        pageXml->setAttribute ("layout", page.monitor.isNotEmpty() ? PageLayoutNames::withMonitor
                                         : hasMixer                ? PageLayoutNames::standard
                                                                   : PageLayoutNames::withoutMixer);
        if (page.monitor.isNotEmpty())
            pageXml->setAttribute ("monitor", page.monitor);
        if (! page.rows.empty())
            appendRows (*pageXml->createNewChildElement ("Parameters"), page.rows);
        if (hasMixer)
        {
            // The mixer is repeated on every page and has to be built anew each time, since
            // appendRows empties the rows it is given. It is a single row that does not go through
            // addPages, so rowWidth does not limit it.
            std::vector<std::vector<Control>> mixerRows;
            mixerRows.push_back (mixerControls (e, generation, variant));
            // The mixer parameters may all be hidden in this variant; the page then gets no Mixer
            // element, though its layout was chosen as if it had one.
            if (! mixerRows.front().empty())
                appendRows (*pageXml->createNewChildElement ("Mixer"), mixerRows);
        }
    }
    return variantXml;
}

// Returns the first parameter with this id, or null if there is none. The pointer leads into the
// description's own list and is valid only as long as that list is unchanged.
const ParamDescription* findById (const EffectDescription& e, int id)
{
    for (const auto& p : e.parameters)
        if (p.id == id)
            return &p;
    return nullptr;
}

/** The pool of a model: (id, type, display name) of every block, in id order. */
struct PoolBlock
{
    int id;
    int type;
    juce::String name;
};

std::vector<PoolBlock> poolOf (Generation generation)
{
    std::vector<PoolBlock> blocks;
    // The first generation has one table with everything in its entries. The second has an array
    // of pointers, which may hold nulls that are skipped, and a separate array of names that is
    // read at the same index.
    if (generation == Generation::first)
    {
        for (const auto& entry : PROTOCOL1::pool)
            blocks.push_back ({ entry.id, entry.type, entry.displayName });
    }
    else
    {
        auto** pool = PROTOCOL2::getEffectsPool();
        const auto* names = PROTOCOL2::getPoolNames();
        for (int i = 0; i < PROTOCOL2::numEffectBlocks; ++i)
            if (pool[i] != nullptr)
                blocks.push_back ({ pool[i]->id, pool[i]->type, names[i] });
    }
    // The sort keeps no order between equal ids, so the document's order is fixed only as long as
    // the ids are unique.
    std::sort (blocks.begin(), blocks.end(), [] (const auto& a, const auto& b) { return a.id < b.id; });
    return blocks;
}
} // namespace

juce::String controlTypeOf (const ParamDescription& p, Generation generation)
{
    // A first-generation switch finds its parameter through the model's name table; one the table does not name
    // gets a value menu instead.
    const bool switchable = generation == Generation::second || PROTOCOL1::getGlobalParameterIDFromName (p.name) >= 0;
    // The explicit kinds are settled here. Whatever breaks out of the switch, including a toggle
    // the first generation cannot name, gets its type from its values below.
    switch (p.control)
    {
        case ControlKind::none:
            return {};
        case ControlKind::knob:
        case ControlKind::knob16Bit:
            return "knob";
        case ControlKind::toggle:
        case ControlKind::lock:
            if (switchable)
                return "toggle";
            break;
        case ControlKind::reverseToggle:
            if (switchable)
                return "reversetoggle";
            break;
        case ControlKind::dropdown:
        case ControlKind::automatic:
            break;
    }

    // Only a list of whole numbers can become a menu; any other kind of value gets a knob, even if
    // the description asks for a dropdown.
    if (p.kind != ParamKind::intList)
        return "knob";
    const int values = numListValues (p);
    if (p.valueNames.empty() && values > maxNumberedMenuValues)
        return "knob"; // a long run of numbers turns like a continuous value
    // Two values become a switch only when the choice is left open; a described dropdown stays a
    // menu. If the first value is named \"ON\" the switch is reversed, so \"ON\", \"OFF\" gives a
    // reversetoggle, while \"OFF\", \"ON\" or no names at all gives a toggle.
    if (values == 2 && p.control == ControlKind::automatic && switchable)
        return juce::String (p.valueNames.empty() ? "" : p.valueNames.front()) == "ON" ? "reversetoggle" : "toggle";
    // The limits are in characters: a longest text of 4 fits the small menu, 5 needs the next size
    // and 13 the large one. The type returned also decides the width in widthOf, so a longer value
    // name can push controls onto another row or page.
    const int longest = longestName (p);
    if (longest <= 4)
        return "dropdownsmall";
    if (longest <= 8)
        return "dropdown";
    if (longest <= 12)
        return "dropdownhuge";
    return "dropdownlarge";
}

std::unique_ptr<juce::XmlElement> buildEditorControls (const EffectDescription& e, Generation generation)
{
    auto controls = std::make_unique<juce::XmlElement> ("EditorControls");
    controls->setAttribute ("name", e.name);
    const auto* typeParameter = findById (e, e.typeParam);
    // An effect whose type parameter is not in its list gets an empty name here, and then a single
    // variant below.
    controls->setAttribute ("typeParameter", typeParameter != nullptr ? typeParameter->name : "");
    controls->setAttribute ("subtypeParameter", e.subtypeParameter);
    controls->setAttribute ("subtypeParameterPage", e.subtypeParameterPage);
    controls->setAttribute ("syncVariantsToType", e.syncVariantsToType ? "true" : "false");

    auto* variants = controls->createNewChildElement ("EffectVariants");
    if (typeParameter != nullptr && e.syncVariantsToType)
    {
        // One variant per type value, both ends of the range included. The number passed on counts
        // from the bottom of the range: with raw values 1 to 3 the variants are 0, 1 and 2, as the
        // variant lists of the parameters expect.
        for (int raw = bottomRaw (*typeParameter), top = topRaw (*typeParameter, generation); raw <= top; ++raw)
            variants->addChildElement (buildVariant (e, generation, raw - bottomRaw (*typeParameter),
                                                     shownText (*typeParameter, raw, generation))
                                           .release());
    }
    else
    {
        // The single variant has number 0 and the effect's own name, so a parameter limited to
        // other variants does not appear.
        variants->addChildElement (buildVariant (e, generation, 0, e.name).release());
    }
    return controls;
}

std::unique_ptr<juce::XmlElement> buildConfiguration (const ModelTarget& target,
                                                      const std::vector<EffectDescription>& table)
{
    auto config = std::make_unique<juce::XmlElement> ("CONFIG");
    config->setAttribute ("name", target.name);
    config->setAttribute ("revision", 1);
    config->setAttribute ("majorVersion", 1);
    config->setAttribute ("minorVersion", 0);

    // Looks up descriptions by type for the pool and the cabs. It points into the table, which
    // must stay unchanged while the document is built; if two entries share a type, the later one
    // is used.
    std::map<int, const EffectDescription*> byType;
    for (const auto& e : table)
        byType[e.typeID] = &e;

    auto* pool = config->createNewChildElement ("EffectPool");
    for (const auto& block : poolOf (target.generation))
    {
        auto* instance = pool->createNewChildElement ("EffectPoolInstance");
        instance->setAttribute ("id", block.id);
        instance->setAttribute ("typeID", block.type);
        // The count comes first because operator[] would insert a null pointer for an unknown
        // type, and reading its name would crash. Such a block stays in the pool with an empty
        // type.
        instance->setAttribute ("type", byType.count (block.type) != 0 ? byType[block.type]->name : "");
        instance->setAttribute ("name", block.name);
        instance->setAttribute ("blockid", block.id);
    }

    auto* lists = config->createNewChildElement ("EffectParameterLists");
    for (const auto& e : table)
    {
        auto* list = lists->createNewChildElement ("EffectParameters");
        list->setAttribute ("name", e.name);
        list->setAttribute ("typeID", e.typeID);
        list->setAttribute ("typeParam", e.typeParam);
        list->setAttribute ("bypassParam", e.bypassParam);
        for (const auto& p : e.parameters)
        {
            auto* parameter = list->createNewChildElement ("EffectParameter");
            parameter->setAttribute ("id", p.id);
            parameter->setAttribute ("name", p.name);
            // Optional attributes are written only when they are set, so a reader must take a
            // missing limit as not given and a missing flag as false.
            if (*p.minVal != 0)
                parameter->setAttribute ("minVal", p.minVal);
            if (*p.maxVal != 0)
                parameter->setAttribute ("maxVal", p.maxVal);
            if (p.stringVals)
                parameter->setAttribute ("stringVals", "true");
            if (p.sticky)
                parameter->setAttribute ("sticky", "true");
            if (p.modifierID != 0)
                parameter->setAttribute ("modifierID", p.modifierID);
        }
    }
    // The modifier settings are stored as one more parameter list, which belongs to no entry of
    // the table; -1 says that it has neither a type nor a bypass parameter.
    auto* modifier = lists->createNewChildElement ("EffectParameters");
    modifier->setAttribute ("name", "Modifier");
    modifier->setAttribute ("typeID", 0);
    modifier->setAttribute ("typeParam", -1);
    modifier->setAttribute ("bypassParam", -1);
    for (const auto& setting : modifierSettings)
    {
        const int id = target.generation == Generation::first ? setting.firstGeneration : setting.secondGeneration;
        if (id < 0)
            continue;
        auto* parameter = modifier->createNewChildElement ("EffectParameter");
        parameter->setAttribute ("id", id);
        parameter->setAttribute ("name", setting.name);
    }

    // The element is written in any case. It stays empty and without numUserCabs when the table
    // has no type 6, or when that type's parameter 0 is missing or has no value names.
    auto* cabs = config->createNewChildElement ("CabPool");
    if (byType.count (6) != 0)
        if (const auto* selector = findById (*byType[6], 0); selector != nullptr && ! selector->valueNames.empty())
        {
            int users = 0;
            for (size_t i = 0; i < selector->valueNames.size(); ++i)
            {
                auto* cab = cabs->createNewChildElement ("Cab");
                // The id is the position in the list of value names, so inserting a name in the
                // middle renumbers the cabs after it.
                cab->setAttribute ("id", (int) i);
                cab->setAttribute ("name", selector->valueNames[i]);
                // The match is on capitals at the start of the name: \"USER 1\" counts, \"User 1\"
                // does not.
                users += juce::String (selector->valueNames[i]).startsWith ("USER") ? 1 : 0;
            }
            cabs->setAttribute ("numUserCabs", users);
        }

    auto* layouts = config->createNewChildElement ("EffectLayouts");
    // Layouts are written in the same table order as the parameter lists above, and each carries
    // its effect's name.
    for (const auto& e : table)
        layouts->addChildElement (buildEditorControls (e, target.generation).release());
    return config;
}

juce::String toDocumentText (const juce::XmlElement& document)
{
    juce::XmlElement::TextFormat format;
    // Sets the encoding named in the XML declaration at the head of the text.
    format.customEncoding = "UTF-8";
    return document.toString (format);
}
} // namespace configgen
