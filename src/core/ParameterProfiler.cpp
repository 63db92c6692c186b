/*
 * Turns the messages of a first-generation unit into steps of the base class's walk. After the
 * start delay the base places an effect, its status leads through handlePlacement to the parameter
 * requests, and matching replies go to probe() until effectParametersDone moves on to the next
 * effect id. Replies are matched against the shared currentEffect and currentParam. The last
 * functions supply the document and the file that the base writes at the end.
 */
#include "core/ParameterProfiler.h"

#include "core/SettingsKeys.h"
#include "midi/Protocol1Frame.h"

QE_IMPLEMENT_SINGLETON (ParameterProfiler)

namespace
{
constexpr int statusType = 100; // a status message, as the second generation numbers it
} // namespace

ParameterProfiler::ParameterProfiler (iQorFxMidiProtocol* protocolToUse)
  : ParameterProfilerBase (protocolToUse, false)
{
}

ParameterProfiler::~ParameterProfiler()
{
    clearSingletonInstance();
}

void ParameterProfiler::beginRun()
{
    // The timer leads to startWalk, which is also where listening begins, so messages during this
    // delay are not taken as answers. At a pauseScale of 0.01 the 2000 ms become 20 ms; a scale of
    // 0 still gives 1 ms.
    startTimer (walkTimer, juce::jmax (1, juce::roundToInt (startDelayMs * timing.pauseScale)));
}

//======================================================================================================================
void ParameterProfiler::handleChange (int messageType)
{
    switch (messageType)
    {
        case Protocol1Frame::paramSet:
            // A parameter reply ends the timed repeats even when it does not match;
            // handleParameterReply then decides whether to ask again.
            stopTimer (setRepeatTimer);
            stopTimer (readRepeatTimer);
            handleParameterReply();
            break;

        case Protocol1Frame::placeEffect:
            takePlacementStatus (Protocol1Frame::placeEffect);
            break;

        case Protocol1Frame::status:
        case statusType:
            handleStatus();
            break;

        default:
            break; // a version reply and everything else change nothing
    }
}

void ParameterProfiler::handleParameterReply()
{
    protocol->getParamInfo (lastReply);
    // The text is checked along with the ids because it goes into the profile's value names and
    // ranges.
    if (lastReply.effectID == currentEffect && lastReply.paramID == currentParam
        && ProfilerRecords::isPrintable (lastReply.valueString, false))
        probe();
    else
        repeatLastRequest(); // at once, without waiting for the repeat timers
}

void ParameterProfiler::handleStatus()
{
    protocol->getStatusInfo (lastStatus);

    if (lastStatus.command == Protocol1Frame::patchReceive && lastStatus.result == okStatus)
    {
        // The unit took a patch: the walk starts again; the types already profiled are passed over.
        placeEffect (100);
        return;
    }

    if (lastStatus.command == Protocol1Frame::paramSet)
    {
        // A status carries no parameter reply: only an invalid parameter id moves the run on.
        if (lastStatus.result == invalidParameterStatus)
        {
            stopTimer (setRepeatTimer);
            stopTimer (readRepeatTimer);
            lastStatus = { -1, -1 };
            placeEffect (currentEffect + 1);
        }
        return;
    }

    if (lastStatus.command == Protocol1Frame::placeEffect)
        takePlacementStatus (Protocol1Frame::placeEffect);
}

void ParameterProfiler::handlePlacement (int code)
{
    // A fixed block is probed whatever the placement code says; another effect that was not placed
    // has no parameters to ask for.
    if (code != okStatus && ! isFixedBlock (currentEffect))
        placeEffect (currentEffect + 1);
    else
        beginParameters();
}

void ParameterProfiler::effectParametersDone()
{
    if (running)
        placeEffect (currentEffect + 1);
    else
        finish();
}

int ParameterProfiler::getNumParameters (int effectID)
{
    // An id that is not in the pool gives 0, which makes beginParameters go straight on to the
    // next id.
    const auto* instance = findPoolInstance (effectID);
    return instance != nullptr ? getConfigParameterCount (instance->getStringAttribute ("type")) : 0;
}

//======================================================================================================================
juce::String ParameterProfiler::getModelFolder()
{
    return gQOR_FX_MODEL_NUM == 0 ? "Orla" : "Brio";
}

std::unique_ptr<juce::XmlElement> ParameterProfiler::buildDocument()
{
    return ProfilerRecords::buildFirstGenProfile (records, gQOR_FX_MODEL_NUM, gQOR_FX_FIRMWARE_VERSION_MAJOR,
                                                  gQOR_FX_FIRMWARE_VERSION_MINOR);
}

juce::File ParameterProfiler::getTargetFile() const
{
    const auto model = getModelFolder();
    return getProfileFolder (model).getChildFile (model + "_" + juce::String (gQOR_FX_FIRMWARE_VERSION_MAJOR) + "_"
                                                  + juce::String (gQOR_FX_FIRMWARE_VERSION_MINOR) + ".profile");
}
