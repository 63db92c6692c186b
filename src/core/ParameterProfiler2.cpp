/*
 * Drives a second-generation unit through the pool, with an extra loop over the variants of each
 * effect. A run first switches polling off and fetches a base preset; once that image has arrived,
 * the base class's walk starts. After a placement the unit's edited preset is fetched too, because
 * it tells how many parameters the effect has. When the parameters of one variant are done,
 * nextVariant either places the effect again with the next type value or goes on to the next
 * effect. The steps are chained through pauseThen, so a later step runs only if the run has not
 * ended meanwhile.
 */
#include "core/ParameterProfiler2.h"

#include "AssetManager/database/AssetUtilities.h"
#include "core/ConfigManager.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "midi/Protocol2Buffers.h"
#include "midi/Protocol2Frame.h"
#include "midi/QorFxMIDIProtocol2.h"

QE_IMPLEMENT_SINGLETON (ParameterProfiler2)

std::array<int*, 11> ParameterProfiler2::getPollingSettings()
{
    // The order matters: savePolling treats index 1 differently from the rest, and savedPolling is
    // matched to these pointers by index alone.
    return { &gQOR_FX_MIDI_POLLING_ENABLED,
             &gQOR_FX_MIDI_POLLING_ENABLED_USB_ONLY,
             &gQOR_FX_MIDI_POLLING_ENABLED_PLACE_EFFECT,
             &gQOR_FX_MIDI_POLLING_ENABLED_SELECT_EFFECT,
             &gQOR_FX_MIDI_POLLING_ENABLED_MODEL_SELECT,
             &gQOR_FX_MIDI_POLLING_ENABLED_PARAM_CHANGE,
             &gQOR_FX_MIDI_POLLING_RATE,
             &gQOR_FX_MIDI_POLLING_RATE_PARAMS,
             &gQOR_FX_MIDI_POLLING_ENABLED_CPU,
             &gQOR_FX_MIDI_POLLING_ENABLED_TEMPO,
             &gQOR_FX_MIDI_POLLING_ENABLED_TEMPO_SYNC };
}

ParameterProfiler2::ParameterProfiler2 (iQorFxMidiProtocol* protocolToUse)
  : ParameterProfilerBase (protocolToUse, true)
{
}

ParameterProfiler2::~ParameterProfiler2()
{
    // The base destructor can no longer reach this class's override, so a run cut short by
    // destruction puts the global settings back here.
    if (isRunning())
        putBackAfterRun();
    clearSingletonInstance();
}

int ParameterProfiler2::getVariantParamID (const juce::String& typeName)
{
    auto* configs = ConfigManager::getInstance();
    const auto* root = configs != nullptr ? configs->getConfigXml() : nullptr;
    const auto* lists = root != nullptr ? root->getChildByName ("EffectParameterLists") : nullptr;
    if (lists == nullptr)
        return -1;
    for (auto* list : lists->getChildWithTagNameIterator ("EffectParameters"))
        if (list->getStringAttribute ("name") == typeName)
            return list->getIntAttribute ("typeParam", 0);
    return -1;
}

//======================================================================================================================
void ParameterProfiler2::savePolling()
{
    const auto settings = getPollingSettings();
    for (size_t i = 0; i < settings.size(); ++i)
    {
        // The old value is read before it is overwritten. The USB-only switch at index 1 becomes 1
        // and the other ten become 0.
        savedPolling[i] = *settings[i];
        *settings[i] = i == 1 ? 1 : 0;
    }
    pollingSaved = true;
}

void ParameterProfiler2::putBackAfterRun()
{
    // Without this guard a call with nothing saved would write the zeros of savedPolling, or
    // values from an earlier run, over the current settings.
    if (pollingSaved)
    {
        const auto settings = getPollingSettings();
        for (size_t i = 0; i < settings.size(); ++i)
            *settings[i] = savedPolling[i];
        pollingSaved = false;
    }
    gQOR_FX_PROFILING_NOW = 0;
    waitingForBase = false;
}

void ParameterProfiler2::beginRun()
{
    savePolling();
    gQOR_FX_PROFILING_NOW = 1;
    // Tells handlePresetEnd that the next preset is the base image and not an effect's preset. The
    // old images go as well, so nothing of an earlier run is stored in the unit or used for
    // counting.
    waitingForBase = true;
    baseImage.clear();
    effectImage.clear();
    protocol->changeProgram (baseProgram);
    pauseThen (1000,
               [this]
               {
                   // Listening starts only after the pause, so what the unit sends in answer to
                   // the program change is not mistaken for the preset.
                   listen (true);
                   protocol->recallPreset (baseProgram, true); // the unit sends the preset as stored: the base
                   armStallTimer ("preset " + juce::String (baseProgram));
               });
}

//======================================================================================================================
void ParameterProfiler2::handleChange (int messageType)
{
    // Change notices coalesce, and some carry no reply at all (the end of sending our own request repeats the type
    // of the last message): a parameter reply is taken once, when the protocol has parsed a new one, whatever type
    // the notice names. Otherwise a reply is either taken twice, as the answer to the next request too, or lost
    // behind a status that came with it.
    if (takeNewParameterReply (messageType))
    {
        // The answer has arrived, so neither timer may repeat the request. This comes before the
        // handler because probe() starts the timers again for its next request.
        stopTimer (setRepeatTimer);
        stopTimer (readRepeatTimer);
        handleParameterReply();
    }

    // The switch runs even after a parameter reply was taken, so a status or preset end named by
    // the same notice is still handled.
    switch (messageType)
    {
        case Protocol2Frame::paramSet:
            break;

        case Protocol2Frame::placeEffect:
            takePlacementStatus (Protocol2Frame::placeEffect);
            break;

        case Protocol2Frame::statusMessage:
            protocol->getStatusInfo (lastStatus);
            if (lastStatus.command == Protocol2Frame::paramSet)
            {
                // A status carries no parameter reply: only an invalid parameter id moves the run on.
                if (lastStatus.result == invalidParameterStatus)
                {
                    stopTimer (setRepeatTimer);
                    stopTimer (readRepeatTimer);
                    lastStatus = { -1, -1 };
                    typeParamID = -1;
                    // nextVariant looks the type parameter up again, so clearing typeParamID above
                    // does not stop the remaining variants from being probed.
                    nextVariant();
                }
            }
            else if (lastStatus.command == Protocol2Frame::placeEffect
                     || lastStatus.command == Protocol2Frame::patchEnd)
            {
                protocol->getStatusInfo (placeStatus);
                // The outer condition also lets a patchEnd status in; it ends here, as it says
                // nothing about a placement.
                if (placeStatus.command != Protocol2Frame::placeEffect)
                    break;
                const int code = placeStatus.result;
                // The code is copied into the steps because placeStatus may be overwritten during
                // the two pauses, 3000 ms together at a pauseScale of 1.
                pauseThen (1500,
                           [this, code]
                           {
                               if (auto* protocol2 = dynamic_cast<QorFxMIDIProtocol2*> (protocol))
                                   protocol2->setDefaults (currentEffect);
                               pauseThen (1500,
                                          [this, code]
                                          {
                                              // Here 0 is the good code, whereas the first
                                              // generation reports 1. After a good placement the
                                              // parameters begin only when handlePresetEnd has the
                                              // effect's preset.
                                              if (code != 0 && ! isFixedBlock (currentEffect))
                                              {
                                                  skipToNextEffect();
                                                  return;
                                              }
                                              // The unit sends its edited preset with the effect in place.
                                              protocol->recallPreset (baseProgram, false);
                                              armStallTimer ("preset " + juce::String (baseProgram));
                                          });
                           });
            }
            break;

        case Protocol2Frame::patchEnd:
            handlePresetEnd();
            break;

        default:
            break;
    }
}

void ParameterProfiler2::parameterRequestLeaving()
{
    // Called before a request is sent, so that the reply to it is sure to raise the count above
    // this mark.
    if (auto* protocol2 = dynamic_cast<QorFxMIDIProtocol2*> (protocol))
        repliesBeforeRequest = protocol2->getParameterReplyCount();
}

bool ParameterProfiler2::takeNewParameterReply (int messageType)
{
    auto* protocol2 = dynamic_cast<QorFxMIDIProtocol2*> (protocol);
    if (protocol2 == nullptr)
        return messageType == Protocol2Frame::paramSet; // a protocol that counts nothing: every notice of a reply
    const auto parsed = protocol2->getParameterReplyCount();
    // If the count was 7 when the request left, the first notice that finds 8 returns true and
    // moves the mark to 8; a second notice that still finds 8 returns false. Two replies parsed
    // between notices count as one, and the protocol then hands out the reply it holds.
    if (parsed == repliesBeforeRequest)
        return false;
    repliesBeforeRequest = parsed;
    return true;
}

void ParameterProfiler2::handleParameterReply()
{
    protocol->getParamInfo (lastReply);
    // A reply for another effect or parameter is dropped without asking again, unlike in the first
    // generation. The stall timer keeps running for the open request.
    if (lastReply.effectID == currentEffect && lastReply.paramID == currentParam)
        probe();
}

void ParameterProfiler2::handlePlacement (int code)
{
    if (code != 0 && ! isFixedBlock (currentEffect))
        skipToNextEffect();
    else
        beginParameters();
}

void ParameterProfiler2::handlePresetEnd()
{
    // A damaged base preset ends the run, because its image is later stored back into the unit. A
    // damaged effect preset costs only the exact parameter count.
    if (protocol->getMessageError() != 0)
    {
        if (waitingForBase)
        {
            fail ("The Qor-Fx sent a damaged preset " + juce::String (baseProgram)
                  + "; nothing was profiled. Please run the profiler again.");
            return;
        }
        // The image only counts the effect's parameters: without it the configuration counts them.
        effectImage.clear();
        pauseThen (1000, [this] { beginParameters(); });
        return;
    }

    std::vector<uint8_t> image;
    {
        // The dump buffer is shared, so it is copied whole under its lock and the rest of the
        // method works on the copy.
        const juce::ScopedLock sl (getDumpBufferLock());
        image.assign (std::begin (gPatchBuff2), std::end (gPatchBuff2));
    }

    if (waitingForBase)
    {
        baseImage = std::move (image);
        waitingForBase = false;
        // This path does not go through pauseThen, which would have stopped the stall timer; left
        // running, it could fail the run after the preset has arrived.
        stopTimer (stallTimer);
        startTimer (walkTimer, juce::jmax (1, juce::roundToInt (1000 * timing.pauseScale)));
        return;
    }

    effectImage = std::move (image);
    pauseThen (1000, [this] { beginParameters(); });
}

int ParameterProfiler2::getNumParameters (int effectID)
{
    auto* utilities = AssetUtilities::getInstance();
    // The image belongs to the effect's first placement and also serves its later variants, which
    // are placed without fetching a preset again.
    if (utilities != nullptr && AssetUtilities::getEffectTypeIDFromUID2 (effectID) >= 0 && ! effectImage.empty())
    {
        const auto words = utilities->getPresetDataFromSysex2 (effectImage);
        // An image that does not hold this effect, such as one left from an effect before, is not
        // used; the configuration's count is taken instead.
        if (! words.empty() && utilities->getEffectInfoFromPatchBuff2 (words, effectID, PatchInfoIDs::IS_PRESENT) != 0)
            return utilities->getEffectInfoFromPatchBuff2 (words, effectID, PatchInfoIDs::PARAM_COUNT);
    }
    const auto* instance = findPoolInstance (effectID);
    return instance != nullptr ? getConfigParameterCount (instance->getStringAttribute ("type")) : 0;
}

void ParameterProfiler2::parameterProbed()
{
    // The probe leaves the type parameter at its last value; the rest of the first variant is probed at its own.
    if (variantIndex == 0 && currentParam == getVariantParamID (effectTypeName))
    {
        // The reset makes the 0 leave even if it equals the last value sent. In later variants
        // this step is left out, as it would undo the variant just set.
        protocol->resetParameter();
        protocol->setParameter (currentEffect, currentParam, 0, true);
    }
}

//======================================================================================================================
void ParameterProfiler2::effectParametersDone()
{
    nextVariant();
}

void ParameterProfiler2::nextVariant()
{
    const int typeParam = getVariantParamID (effectTypeName);
    int numVariants = 0;
    // The number of variants is the number of names found when the type parameter was probed as a
    // list. A type parameter of another kind has no names and so gives no further variants.
    if (typeParam >= 0)
        for (const auto& record : records)
            if (record.effectType == effectTypeName && record.paramID == typeParam)
            {
                numVariants = record.valueNames.size();
                break;
            }

    // With three names the index goes from 0 to 1 and 2, each placed as a variant; at 3 the test
    // fails and the walk moves to the next effect.
    ++variantIndex;
    if (variantIndex < numVariants)
    {
        // While the variant is being placed, the unit's status messages must not start the
        // placement steps of handleChange. placeVariant listens again just before it asks for
        // parameters.
        listen (false);
        pauseThen (2000,
                   [this, typeParam]
                   {
                       // From here on probe() passes over this parameter, since probing it would
                       // change the variant under test. During the first variant it is -1, so the
                       // type parameter itself is probed.
                       typeParamID = typeParam;
                       placeVariant();
                   });
        return;
    }

    variantIndex = 0;
    typeParamID = -1;
    if (running)
        placeEffect (currentEffect + 1);
    else
        finish();
}

void ParameterProfiler2::placeVariant()
{
    // Captures only this and is copied into the steps that use it, because they run long after
    // placeVariant has returned.
    const auto setVariant = [this]
    {
        pauseThen (1000,
                   [this]
                   {
                       protocol->resetParameter();
                       protocol->setParameter (currentEffect, typeParamID, variantIndex, true);
                       pauseThen (500,
                                  [this]
                                  {
                                      listen (true);
                                      beginParameters();
                                  });
                   });
    };

    // This one variant goes in by way of another shunt and a longer wait, 4333 ms before the
    // effect is placed again, and the base image is not stored.
    if (currentEffect == 158 && variantIndex == 1)
    {
        protocol->placeEffect (resonatorShunt, 0);
        pauseThen (1000 + 3333,
                   [this, setVariant]
                   {
                       protocol->placeEffect (currentEffect, 0);
                       setVariant();
                   });
        return;
    }

    // At a pauseScale of 1 the waits are 1000 for the shunt, 1000 for the store, 4000 for the
    // effect, 1000 for the type value and 500 before the first read: 7500 ms. No stall timer is
    // armed on the way, as nothing here waits for an answer.
    pauseThen (1000,
               [this, setVariant]
               {
                   protocol->placeEffect (separatorShunt, 0);
                   pauseThen (1000,
                              [this, setVariant]
                              {
                                  // The stored preset goes back before the effect is placed again.
                                  protocol->storePreset (restoreSlot, baseImage.data(), (int) baseImage.size(), false);
                                  pauseThen (4000,
                                             [this, setVariant]
                                             {
                                                 protocol->placeEffect (currentEffect, 0);
                                                 setVariant();
                                             });
                              });
               });
}

//======================================================================================================================
std::unique_ptr<juce::XmlElement> ParameterProfiler2::buildDocument()
{
    // The lookup is passed along so that the builder can tell which parameter of a type selects
    // the variant.
    return ProfilerRecords::buildSecondGenProfile (records, gQOR_FX_MODEL_NUM, gQOR_FX_FIRMWARE_VERSION_MAJOR,
                                                   gQOR_FX_FIRMWARE_VERSION_MINOR,
                                                   &ParameterProfiler2::getVariantParamID);
}

juce::File ParameterProfiler2::getTargetFile() const
{
    return getProfileFolder ("Tavo").getChildFile ("Tavo_" + juce::String (gQOR_FX_FIRMWARE_VERSION_MAJOR) + "_"
                                                   + juce::String (gQOR_FX_FIRMWARE_VERSION_MINOR) + ".profile");
}
