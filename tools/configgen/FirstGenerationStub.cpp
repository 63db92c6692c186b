#include "FirstGenerationDescription.h"

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/ParameterNames.h"
#include "unitmodel1/core/ValueConversions.h"

#include <map>
#include <set>

// Stands in for the first-generation table until it lands: every pool type with the parameter names of the model's
// name table, each a 0 .. 100 % knob except the mixer settings and the type selectors.
namespace configgen
{
namespace
{
struct TypeName
{
    int typeID;
    const char* name;
    const char* prefix;
};

constexpr TypeName typeNames[] = {
    { 2, "Compressor", "COMP_" },
    { 3, "GraphicEQ", "GEQ_" },
    { 4, "ParaEQ", "PEQ_" },
    { 5, "Amp", "DISTORT_" },
    { 6, "Cab", "CABINET_" },
    { 7, "Reverb", "REVERB_" },
    { 8, "Delay", "DELAY_" },
    { 9, "MultiTap", "MULTITAP_" },
    { 10, "Chorus", "CHORUS_" },
    { 11, "Flanger", "FLANGER_" },
    { 12, "Rotary", "ROTARY_" },
    { 13, "Phaser", "PHASER_" },
    { 14, "Wah", "WAH_" },
    { 15, "Formant", "FORMANT_" },
    { 16, "PanTrem", "TREMOLO_" },
    { 17, "Pitch", "PITCH_" },
    { 18, "Filter", "FILTER_" },
    { 19, "Drive", "FUZZ_" },
    { 20, "Enhancer", "ENHANCER_" },
    { 21, "FXLoop", "FXLOOP_" },
    { 22, "Mixer", "MIXER_" },
    { 23, "FeedbackSend", "FEEDSEND_" },
    { 24, "FeedbackReturn", "FEEDBACK_" },
    { 25, "Synth", "SYNTH_" },
    { 26, "Vocoder", "VOCODER_" },
    { 27, "Megatap", "MEGATAP_" },
    { 28, "Crossover", "CROSSOVER_" },
    { 29, "Gate", "GATE_" },
    { 30, "RingMod", "RINGMOD_" },
    { 31, "MultiComp", "MULTICOMP_" },
    { 32, "QuadChorus", "QUADCHO_" },
    { 33, "Resonator", "RESONATOR_" },
    { 34, "Volume", "VOLUME_" },
    { 35, "NoiseGate", "NOISEGATE_" },
    { 36, "Output", "OUTPUT_" },
    { 37, "Controllers", "CONTROLLERS_" },
};

ParamDescription describe (const char* name, int id)
{
    const juce::String text (name);
    ParamDescription p { .id = id, .name = name, .minimum = 0.0, .maximum = 100.0, .unit = "%" };
    const auto list = [&p] (std::vector<const char*> names)
    {
        p.kind = ParamKind::intList;
        p.valueNames = std::move (names);
        p.unit = "";
    };
    if (text.endsWith ("_BYPASSMODE"))
        list ({ PROTOCOL1::bypassModeStr, PROTOCOL1::bypassModeStr + 5 });
    else if (text.endsWith ("_BYPASS") || text.endsWith ("_GLOBALMIX"))
        list ({ PROTOCOL1::onoffStr, PROTOCOL1::onoffStr + 2 });
    else if (text.endsWith ("TYPE") || text.endsWith ("TYPEL") || text.endsWith ("TYPER"))
        list ({ "TYPE 1", "TYPE 2", "TYPE 3", "TYPE 4" });
    else if (text.endsWith ("_LEVEL"))
    {
        p.minimum = -50.0;
        p.maximum = 13.5;
        p.precision = 1;
        p.unit = "dB";
    }
    return p;
}

std::vector<EffectDescription> build()
{
    std::set<int> pooled;
    for (const auto& entry : PROTOCOL1::pool)
        pooled.insert (entry.type);

    std::vector<EffectDescription> table;
    for (const auto& type : typeNames)
    {
        if (pooled.count (type.typeID) == 0)
            continue;
        EffectDescription e { .name = type.name, .typeID = type.typeID };
        std::map<int, const char*> own;
        int end = -1;
        const juce::String prefix (type.prefix);
        for (int row = 0; row < PROTOCOL1::parameterNamesUsed; ++row)
        {
            const juce::String name (PROTOCOL1::GlobalParamMap[row].name);
            if (! name.startsWith (prefix))
                continue;
            const int number = PROTOCOL1::GlobalParamMap[row].number;
            if (name == prefix + "END")
                end = number;
            else if (number < 200 && end < 0)
                own.emplace (number, PROTOCOL1::GlobalParamMap[row].name);
        }
        for (int id = 0; own.count (id) != 0; ++id)
        {
            e.parameters.push_back (describe (own[id], id));
            const juce::String name (own[id]);
            if (id == 0 && name.endsWith ("_TYPE"))
                e.typeParam = 0;
            if (name.endsWith ("_BYPASS"))
                e.bypassParam = id;
        }
        table.push_back (std::move (e));
    }
    return table;
}
} // namespace

const std::vector<EffectDescription>& firstGenerationDescription()
{
    static const auto table = build();
    return table;
}
} // namespace configgen
