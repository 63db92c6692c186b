/*
 * Runs the profiling walk as a state machine on the message thread: one request is open at a time,
 * and a change notice or a timer leads to the next step. start() checks the unit and asks the
 * user, startWalk sets up the shared counters, and placeEffect, beginParameters, probe and
 * nextParameter then hand over to each other until finish() writes the records. The derived
 * classes supply the message handling and the raw limits. Pauses are timers with a stored next
 * step, so the thread is never blocked, and endings after the start go through endRun, which
 * undoes what the run set up.
 */
#include "core/ParameterProfilerBase.h"

#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "framework/PlatformPaths.h"
#include "framework/SafeFileWriter.h"
#include "midi/MidiManager.h"
#include "midi/QorFxMidiProtocolClients.h"

#include <algorithm>

namespace
{
constexpr int maxListValues = 4096;    // a list longer than this is not walked further
constexpr int maxImmediateRepeats = 3; // a unit that keeps answering something else is left to the stall timer

constexpr const char* confirmText = "The Profiler can be used to scan the Qor-Fx for parameter additions and changes.\n"
                                    "This tool is for debugging and development purposes only,\n"
                                    "should not be used by end users, and will be removed in release builds.\n";
} // namespace

ParameterProfilerBase::ParameterProfilerBase (iQorFxMidiProtocol* protocolToUse, bool secondGeneration)
  : protocol (protocolToUse),
    protocolGiven (protocolToUse != nullptr),
    secondGen (secondGeneration),
    fileWriter ([] (const juce::File& file, const juce::String& text)
                { return SafeFileWriter::writeText (file, text); })
{
}

ParameterProfilerBase::~ParameterProfilerBase()
{
    // The loop needs the timer ids to be consecutive, with walkTimer first and stallTimer last; an
    // id outside that range would not be stopped here or in endRun.
    for (int id = walkTimer; id <= stallTimer; ++id)
        stopTimer (id);
    if (protocol != nullptr && listening)
        protocol->removeChangeListener (this);
}

//======================================================================================================================
bool ParameterProfilerBase::start()
{
    if (state == State::running)
        return false;

    if (! protocolGiven)
    {
        auto* midi = MidiManager::getInstance();
        protocol = midi != nullptr ? midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID) : nullptr;
    }
    if (protocol == nullptr)
    {
        result = juce::Result::fail ("No Qor-Fx is connected.");
        return false;
    }
    // The two generations number messages and status codes differently, so the wrong profiler
    // would misread the answers.
    if (protocol->getProtocol() != (secondGen ? 2 : 1))
    {
        result = juce::Result::fail ("The connected Qor-Fx is of the other generation: use its own profiler.");
        return false;
    }

    // Nothing changes before the user said yes.
    if (! DialogService::get().showOkCancel (juce::MessageBoxIconType::WarningIcon, title, confirmText, "Run Profiler",
                                             "Cancel"))
        return false;

    // Set before beginRun, because timer and change callbacks are ignored in any other state.
    state = State::running;
    result = juce::Result::ok();
    progress = 0.0;
    profileFile = juce::File();
    records.clear();
    // Registered as a client so that a changed or released connection ends the run instead of
    // leaving it with an old protocol.
    if (auto* clients = QorFxMidiProtocolClients::getInstance())
        clients->addQorFxMidiProtocolClient (this);
    beginRun();
    return true;
}

void ParameterProfilerBase::cancel()
{
    if (state == State::running)
        endRun (State::cancelled, juce::Result::fail ("The profiler was cancelled."));
}

void ParameterProfilerBase::fail (const juce::String& message, const juce::String& dialogTitle)
{
    endRun (State::failed, juce::Result::fail (message), dialogTitle);
}

void ParameterProfilerBase::endRun (State endState, const juce::Result& endResult, const juce::String& dialogTitle,
                                    bool showFailure)
{
    for (int id = walkTimer; id <= stallTimer; ++id)
        stopTimer (id);
    // Dropping the stored step breaks a chain of pauses: the steps after it are created only when
    // it runs.
    pendingAfterPause = nullptr;
    changeDuringPause = false;
    // Needs the protocol that the run used, so callers clear the pointer only after endRun has
    // returned.
    listen (false);
    running = false;
    // Done before any message is shown, so the unit's settings are back while the user reads it.
    putBackAfterRun();
    if (auto* clients = QorFxMidiProtocolClients::getInstanceWithoutCreating())
        clients->removeQorFxMidiProtocolClient (this);

    state = endState;
    result = endResult;

    if (endState == State::failed && showFailure)
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon,
                                          dialogTitle.isNotEmpty() ? dialogTitle : juce::String (title),
                                          result.getErrorMessage());

    if (endState == State::finished)
    {
        DialogService::get().showMessage (juce::MessageBoxIconType::NoIcon, "Profile Complete...", {});
        if (auto* configs = ConfigManager::getInstance())
            configs->loadConfig (false); // which reloads the profiles, the new one included
    }

    // Comes last, so the receiver sees the final state and result and, after a finished run, the
    // reloaded configuration.
    if (onFinished != nullptr)
        onFinished();
}

void ParameterProfilerBase::listen (bool shouldListen)
{
    // Repeated calls with the same value do nothing, so steps may call this without knowing
    // whether the run listens already.
    if (protocol == nullptr || shouldListen == listening)
        return;
    listening = shouldListen;
    if (shouldListen)
        protocol->addChangeListener (this);
    else
        protocol->removeChangeListener (this);
}

//======================================================================================================================
void ParameterProfilerBase::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != protocol || state != State::running)
        return;
    if (isPausing())
    {
        changeDuringPause = true; // handled once the pause is over, as if the pause had held the thread
        return;
    }
    // Change notices are delivered later and may be merged, so the type is the protocol's latest
    // message at this moment, not necessarily the one that caused the notice.
    handleChange (protocol->getMessageType());
}

void ParameterProfilerBase::changeMidiCallback()
{
    if (state != State::running)
        return;
    // The failure comes before the pointer is cleared, because endRun still has to remove the
    // listener from the old protocol.
    fail ("The connection to the Qor-Fx changed during the run. No profile was written.");
    if (! protocolGiven)
        protocol = nullptr; // the old one must not be used any more
}

void ParameterProfilerBase::midiReleased()
{
    // The objects are still alive during this call: the run stops listening to them before they go.
    if (state == State::running)
        endRun (State::failed,
                juce::Result::fail ("The connection to the Qor-Fx was closed during the run. No profile was written."),
                {}, false);
    if (! protocolGiven)
        protocol = nullptr;
}

void ParameterProfilerBase::pauseThen (int ms, std::function<void()> next)
{
    stopTimer (stallTimer); // our own wait is no silence of the unit
    // There is room for one step: a second call before the pause is over replaces the first step
    // and starts the wait again.
    pendingAfterPause = std::move (next);
    startTimer (pauseTimer, juce::jmax (1, juce::roundToInt (ms * timing.pauseScale)));
}

juce::String ParameterProfilerBase::currentParameterName() const
{
    return "parameter " + juce::String (currentParam) + " of effect " + juce::String (currentEffect);
}

void ParameterProfilerBase::armStallTimer (const juce::String& what)
{
    awaitedAnswer = what;
    // Each request starts the full time again. Unlike the pauses, this wait is not scaled by
    // pauseScale.
    startTimer (stallTimer, juce::jmax (1, timing.stallMs));
}

void ParameterProfilerBase::timerCallback (int timerID)
{
    // These timers would fire again and again on their own; stopping first makes each a single
    // shot, and the step below may start it afresh.
    stopTimer (timerID);
    if (state != State::running)
        return;

    switch (timerID)
    {
        case walkTimer:
            startWalk();
            break;

        // A silent unit gets the request, then this one repeat, and after a further stallMs the
        // run fails, provided the stall time is longer than the repeat time.
        case setRepeatTimer: // once, not restarted
            parameterRequestLeaving();
            protocol->resetParameter();
            protocol->setParameter (currentEffect, currentParam, valueToSend, true);
            armStallTimer (currentParameterName());
            break;

        case readRepeatTimer: // once, not restarted
            parameterRequestLeaving();
            protocol->getParameter (currentEffect, currentParam, 0);
            armStallTimer (currentParameterName());
            break;

        case pauseTimer:
        {
            // Moved out before the call because the step may itself call pauseThen, which would
            // otherwise replace the function while it is running.
            auto next = std::move (pendingAfterPause);
            pendingAfterPause = nullptr;
            if (next != nullptr)
                next();
            // Several changes during a pause are handled as one. If the step began another pause,
            // the change waits for the end of that one.
            if (state == State::running && ! isPausing() && changeDuringPause)
            {
                changeDuringPause = false;
                handleChange (protocol->getMessageType());
            }
            break;
        }

        case stallTimer:
            fail ("The Qor-Fx stopped answering: no answer to " + awaitedAnswer + ". No profile was written.");
            break;

        default:
            break;
    }
}

//======================================================================================================================
const juce::XmlElement* ParameterProfilerBase::findPoolInstance (int effectID)
{
    auto* configs = ConfigManager::getInstance();
    const auto* root = configs != nullptr ? configs->getConfigXml() : nullptr;
    const auto* pool = root != nullptr ? root->getChildByName ("EffectPool") : nullptr;
    if (pool == nullptr)
        return nullptr;
    for (auto* instance : pool->getChildWithTagNameIterator ("EffectPoolInstance"))
        if (instance->getIntAttribute ("id") == effectID)
            return instance;
    return nullptr;
}

int ParameterProfilerBase::getConfigParameterCount (const juce::String& typeName)
{
    auto* configs = ConfigManager::getInstance();
    const auto* root = configs != nullptr ? configs->getConfigXml() : nullptr;
    const auto* lists = root != nullptr ? root->getChildByName ("EffectParameterLists") : nullptr;
    if (lists == nullptr)
        return 0;
    // Each child element counts as one parameter. A type without a list gives 0, and
    // beginParameters then passes the effect over.
    for (auto* list : lists->getChildWithTagNameIterator ("EffectParameters"))
        if (list->getStringAttribute ("name") == typeName)
            return list->getNumChildElements();
    return 0;
}

juce::File ParameterProfilerBase::getProfileFolder (const juce::String& modelFolder)
{
    auto* configs = ConfigManager::getInstance();
    const auto base = configs != nullptr ? configs->getDocumentPath() : juce::String (".");
    return juce::File (PlatformPaths::toPlatformPath (base + "\\Profiles\\" + modelFolder + "\\"));
}

//======================================================================================================================
void ParameterProfilerBase::startWalk()
{
    probeStep = 0;
    valueKind = -1;
    currentEffect = 100;
    currentParam = 0;
    numParams = 0;
    variantIndex = 0;
    typeParamID = -1;
    // The highest id in the pool ends the walk, whatever order the pool is in. With an empty pool
    // it stays 100, so storeParam must not divide by its distance from 100.
    lastEffect = 100;
    effectTypeName = {};
    effectTypeID = 0;
    valueNames.clear();
    records.clear();
    probeTexts.clear();

    running = true;
    listen (true);

    auto* configs = ConfigManager::getInstance();
    const auto* root = configs != nullptr ? configs->getConfigXml() : nullptr;
    if (const auto* pool = root != nullptr ? root->getChildByName ("EffectPool") : nullptr)
        for (auto* instance : pool->getChildWithTagNameIterator ("EffectPoolInstance"))
            lastEffect = juce::jmax (lastEffect, instance->getIntAttribute ("id"));

    placeEffect (100);
}

void ParameterProfilerBase::placeEffect (int effectID)
{
    // If 100 and 101 share a type and 102 has another, a call with 101 after 100 was profiled goes
    // on to 102. A type without parameters leaves no record, so each of its ids is placed.
    for (;; ++effectID)
    {
        const auto* instance = findPoolInstance (effectID);
        if (instance == nullptr)
            break; // the type of the effect before stays
        effectTypeName = instance->getStringAttribute ("type");
        effectTypeID = instance->getIntAttribute ("typeID");
        const bool profiled =
            std::any_of (records.begin(), records.end(),
                         [this] (const ProfiledParameter& r) { return r.effectType == effectTypeName; });
        if (! profiled || effectID > lastEffect)
            break;
        variantIndex = 0;
        typeParamID = -1;
    }

    currentEffect = effectID;
    // Past the highest id there is nothing left to place, and this is how a complete walk reaches
    // finish().
    if (effectID > lastEffect)
    {
        finish();
        return;
    }
    protocol->placeEffect (effectID, 0);
    armStallTimer ("the placing of effect " + juce::String (effectID));
}

void ParameterProfilerBase::skipToNextEffect()
{
    variantIndex = 0;
    typeParamID = -1;
    placeEffect (currentEffect + 1);
}

void ParameterProfilerBase::takePlacementStatus (int placeFunction)
{
    protocol->getStatusInfo (placeStatus);
    if (placeStatus.command != placeFunction)
        return;
    // Copied because placeStatus may be filled again during the pause. The pause also stops the
    // stall timer, as the unit has answered.
    const int code = placeStatus.result;
    pauseThen (1000, [this, code] { handlePlacement (code); });
}

void ParameterProfilerBase::beginParameters()
{
    currentParam = 0;
    // An effect left early, for instance on an invalid parameter status, may have stopped in the
    // middle of a probe.
    probeStep = 0;
    numParams = getNumParameters (currentEffect);
    if (numParams <= 0)
    {
        effectParametersDone();
        return;
    }
    startTimer (readRepeatTimer, timing.replyRepeatMs);
    requestRead();
}

void ParameterProfilerBase::requestRead()
{
    lastRequestWasRead = true;
    immediateRepeats = 0;
    // Has to come before the request is sent, so that a derived class can tell the new reply from
    // those already parsed.
    parameterRequestLeaving();
    protocol->getParameter (currentEffect, currentParam, 0);
    armStallTimer (currentParameterName());
}

void ParameterProfilerBase::requestSet (int raw)
{
    // Kept for the repeats, which must send the same value again.
    valueToSend = raw;
    lastRequestWasRead = false;
    immediateRepeats = 0;
    startTimer (setRepeatTimer, timing.replyRepeatMs);
    parameterRequestLeaving();
    protocol->resetParameter(); // every probe value must leave, also one equal to the last one sent
    protocol->setParameter (currentEffect, currentParam, raw, true);
    armStallTimer (currentParameterName());
}

void ParameterProfilerBase::repeatLastRequest()
{
    // The count starts at 0 for each new request. After three repeats nothing is sent and the
    // stall timer is not restarted, so the one from the last repeat ends the run if no fitting
    // reply comes.
    if (++immediateRepeats > maxImmediateRepeats)
        return;
    parameterRequestLeaving();
    if (lastRequestWasRead)
    {
        protocol->getParameter (currentEffect, currentParam, 0);
    }
    else
    {
        protocol->resetParameter();
        protocol->setParameter (currentEffect, currentParam, valueToSend, true);
    }
    armStallTimer (currentParameterName());
}

//======================================================================================================================
void ParameterProfilerBase::probe()
{
    // In the first variant typeParamID is -1 and matches no parameter.
    if (secondGen && currentParam == typeParamID)
    {
        nextParameter(); // the type parameter is probed in the first variant only
        return;
    }

    // The steps are: read the default, then set top, middle and bottom, and for a list each value
    // above the bottom. The reply to one step's request is taken by the next case.
    int raw = lastReply.paramVal;
    const auto text = lastReply.valueString;
    const auto allEqual = [this]
    { return valueAtDefault == valueAtTop && valueAtTop == valueAtMiddle && valueAtMiddle == valueAtBottom; };
    const auto storeAndGoOn = [this]
    {
        // The next reply belongs to another parameter and has to enter at step 0, where the names
        // and texts are cleared.
        probeStep = 0;
        storeParam();
        nextParameter();
    };

    // The reply to the middle value arrives here and goes to the default case instead. numValues
    // is still 0 from step 0, so after the step rises to 5 the test 5 < 3 fails and the parameter
    // is stored.
    if (secondGen && currentEffect == 139 && currentParam == 4 && probeStep == 2)
    {
        // The unit's own exception: this parameter's bottom is never asked for.
        probeStep = 4;
        valueAtMiddle = valueAtTop;
        valueAtBottom = 0;
        raw = 0;
    }

    switch (probeStep)
    {
        case 0:
            valueNames.clear();
            probeTexts.clear();
            numValues = 0;
            valueKind = -1;
            valueAtDefault = raw;
            probeTexts.set (0, text);
            probeStep = 1;
            requestSet (getTopRaw());
            return;

        case 1:
            // The unit limits the requested top to the last value it has. In the first generation
            // 254 is sent: a list of five values counted from 0 answers 4, which is within the
            // limit of 253, while an answer of 254 means a continuous range.
            if (raw <= getListLimit())
                valueKind = 0; // the unit counts the values of a list
            valueAtTop = raw;
            probeTexts.set (1, text);
            probeStep = 2;
            requestSet (getMiddleRaw());
            return;

        case 2:
            valueAtMiddle = raw;
            probeTexts.set (2, text);
            probeStep = 3;
            requestSet (0);
            return;

        case 3:
            valueAtBottom = raw;
            probeTexts.set (3, text);
            if (valueKind != 0)
            {
                storeAndGoOn();
                return;
            }
            valueNames.add (text);
            // A top of 2 and a bottom of 0 give 3 values. A top below the bottom gives 0 or less,
            // which is held at 0, and the parameter is stored with the one name it has.
            numValues = juce::jlimit (0, maxListValues, valueAtTop - valueAtBottom + 1);
            probeStep = 4;
            if (numValues > 1 && ! allEqual())
                requestSet (raw + 1);
            else
                storeAndGoOn(); // a list of one value has nothing more to show
            return;

        default:
            valueNames.add (text);
            ++probeStep;
            // With 3 values the bottom is named in step 3; the next reply raises the step to 5,
            // and 5 < 6 asks for one more; that reply raises it to 6 and the list is stored with 3
            // names. The step counts replies, so the walk ends even if the unit stops raising its
            // value.
            if (probeStep < numValues + 3 && ! allEqual())
                requestSet (raw + 1);
            else
                storeAndGoOn();
            return;
    }
}

void ParameterProfilerBase::storeParam()
{
    // With a highest id of 240, effect 170 gives 70 / 140 = 0.5. The cap of 0.99 leaves 1.0 for a
    // profile that has been written.
    if (lastEffect > 100)
        progress = juce::jlimit (0.0, 0.99, (currentEffect - 100) / (double) (lastEffect - 100));

    ProfiledParameter record;
    record.effectType = effectTypeName;
    record.typeID = secondGen ? effectTypeID : 0;
    record.variant = secondGen ? variantIndex : 0;
    record.effectID = currentEffect;
    record.paramID = currentParam;
    record.rawDefault = valueAtDefault;
    record.rawMinimum = valueAtBottom;
    record.rawMiddle = valueAtMiddle;
    record.rawMaximum = valueAtTop;

    // Whole percentages look like a list because the unit counts few values; they are stored as a
    // range from 0 to 100 instead of a name for each step.
    if (valueKind == 0 && probeTexts[0].contains (" %"))
    {
        record.kind = ProfilerRecords::linearKind;
        record.unit = "%";
        record.minimum = 0.0;
        record.maximum = 100.0;
        record.numVals = secondGen ? valueAtTop : 255;
    }
    else if (valueKind == 0)
    {
        record.kind = ProfilerRecords::listKind;
        record.valueNames = valueNames;
        record.numVals = valueNames.size();
    }
    else
    {
        // The raw values alone do not show the range, so unit, precision and limits are taken from
        // the texts at default, top, middle and bottom.
        const auto shape = ProfilerRecords::describeContinuous (probeTexts, ! secondGen);
        record.kind = shape.kind;
        record.unit = shape.unit;
        record.precision = shape.precision;
        record.minimum = shape.minimum;
        record.maximum = shape.maximum;
        record.numVals = secondGen ? valueAtTop : 255;
    }

    valueKind = record.kind;
    // From its first record on, the type counts as profiled for placeEffect, so another id of the
    // same type is passed over.
    records.push_back (std::move (record));
}

void ParameterProfilerBase::nextParameter()
{
    // Called before the id moves on, because the override compares currentParam with the parameter
    // just probed.
    parameterProbed();
    ++currentParam;
    if (currentParam >= numParams)
    {
        effectParametersDone();
        return;
    }
    startTimer (readRepeatTimer, timing.replyRepeatMs);
    requestRead();
}

void ParameterProfilerBase::finish()
{
    // No answer is awaited any more; a late message or the stall timer must not act on a run that
    // is being written.
    listen (false);
    stopTimer (stallTimer);
    const auto document = buildDocument();
    profileFile = getTargetFile();
    // buildDocument has to return a document, as it is used without a check. The text is written
    // before the run counts as finished, because endRun then reloads the profiles from disk.
    const auto written = fileWriter (profileFile, ProfilerRecords::toProfileText (*document));
    if (written.failed())
    {
        // The old profile stays as it was.
        fail ("The profile could not be written: " + written.getErrorMessage(), "Error whilst saving");
        return;
    }
    progress = 1.0;
    endRun (State::finished, juce::Result::ok());
}
