#pragma once

// What both parameter profilers share: they place each effect type of the configuration's effect pool into the
// unit's edited preset, read each parameter, drive it to the top, the middle and the bottom of its raw range, read
// back what the unit shows, walk through the named values of list parameters, and write a parameter profile. The run
// is driven by the protocol's change messages and by timers on the message thread; its fixed pauses are timers too,
// so the message thread never waits. A run ends finished (the profile written, "Profile Complete..." shown and the
// configuration with its profiles reloaded), failed (a warning with the reason, nothing written, an older profile
// kept) or cancelled, and every end puts back what the start changed. The start dialog and its progress window use
// start(), cancel(), getProgress() (any thread) and getResult().

#include "core/ProfilerRecords.h"
#include "midi/iQorFxMidiProtocol.h"
#include "midi/iQorFxMidiProtocolClient.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <vector>

class ParameterProfilerBase : public juce::ChangeListener, public iQorFxMidiProtocolClient, protected juce::MultiTimer
{
public:
    enum class State
    {
        idle,
        running,
        finished,
        failed,
        cancelled
    };

    /** Lengths of the run's waits. The fixed pauses are multiplied by pauseScale (tests shorten them). */
    struct Timing
    {
        double pauseScale = 1.0;
        int replyRepeatMs = 3000; // a request without an answer is sent once more after this long
        int stallMs = 10000;      // no answer this long after the last request ends the run with an error
    };

    /** protocol may be null: each start() then asks the connection manager for the unit's protocol. */
    ParameterProfilerBase (iQorFxMidiProtocol* protocol, bool secondGeneration);
    ~ParameterProfilerBase() override;

    /** Asks the user through the dialog service and, once confirmed, starts a run. False when declined, when a run is
        under way or when no unit protocol is there (the result then says why). Message thread. */
    bool start();

    /** Ends a run at once; what the start changed is put back and nothing is written. */
    void cancel();

    State getState() const noexcept { return state; }
    bool isRunning() const noexcept { return state == State::running; }
    /** 0 .. 1; 1 once the profile was written. Any thread (the progress window polls it). */
    double getProgress() const noexcept { return progress.load(); }
    /** Ok after a written profile; the reason after a failure or a cancel. */
    juce::Result getResult() const { return result; }
    /** The file the last finished run wrote (or tried to write). */
    juce::File getProfileFile() const { return profileFile; }
    const std::vector<ProfiledParameter>& getRecords() const noexcept { return records; }

    void setTiming (const Timing& newTiming) { timing = newTiming; }

    /** Writes the profile text into a file; the default goes through SafeFileWriter. */
    using FileWriter = std::function<juce::Result (const juce::File&, const juce::String&)>;
    void setFileWriter (FileWriter writer) { fileWriter = std::move (writer); }

    /** Called on the message thread after every end of a run (finished, failed or cancelled). */
    std::function<void()> onFinished;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The connection manager replaced the protocol: a run in progress ends with an error. */
    void changeMidiCallback() override;
    /** The connection manager deletes its protocols (the window that owned the ports goes): a run in progress ends
        with an error but shows no dialog, and the protocol is forgotten. */
    void midiReleased() override;

    static constexpr const char* title = "Qor-Fx Profiler...";

protected:
    enum TimerIds
    {
        walkTimer = 1,
        setRepeatTimer = 2,
        readRepeatTimer = 3,
        pauseTimer = 4,
        stallTimer = 5
    };

    // What each generation adds.
    virtual void beginRun() = 0;                       // after the user confirmed
    virtual void putBackAfterRun() {}                  // every end of a run
    virtual void handleChange (int messageType) = 0;   // a change message while running, outside a pause
    virtual void effectParametersDone() = 0;           // the last parameter of the effect was probed
    virtual int getNumParameters (int effectID) = 0;   // parameters to probe of the effect
    virtual void handlePlacement (int statusCode) = 0; // the unit's answer to a placement, after its pause
    virtual std::unique_ptr<juce::XmlElement> buildDocument() = 0;
    virtual juce::File getTargetFile() const = 0;
    virtual int getTopRaw() const noexcept = 0;    // raw value asked for at the top of the range
    virtual int getMiddleRaw() const noexcept = 0; // raw value asked for at the middle
    virtual int getListLimit() const noexcept = 0; // a top reply at or below this makes a list parameter
    virtual void parameterProbed() {}              // a parameter is done, before the next one is asked for
    virtual void parameterRequestLeaving() {}      // a parameter read or set is about to be sent (also a repeat)

    // Steps shared by both generations.
    void startWalk();
    void placeEffect (int effectID);
    void beginParameters();
    void probe();
    void storeParam();
    void nextParameter();
    void finish();
    /** Ends the run with an error, shown in a warning under dialogTitle (the profiler's title when empty). */
    void fail (const juce::String& message, const juce::String& dialogTitle = {});
    void skipToNextEffect();
    /** Reads the placement status; when it answers a placement, waits 1000 ms and hands its code on. */
    void takePlacementStatus (int placeFunction);

    /** Waits ms (scaled) on a timer, then runs next; change messages that arrive meanwhile are handled after it. */
    void pauseThen (int ms, std::function<void()> next);
    void requestRead();
    void requestSet (int raw);
    void repeatLastRequest();
    /** Starts the wait for the unit's answer to what ("parameter 3 of effect 100"), named in the error. */
    void armStallTimer (const juce::String& what);
    juce::String currentParameterName() const;
    bool isFixedBlock (int effectID) const noexcept { return effectID >= 139 && effectID <= 141; }
    bool isPausing() const noexcept { return pendingAfterPause != nullptr; }
    void listen (bool shouldListen);

    /** The configuration's pool instance with this id, or null. */
    static const juce::XmlElement* findPoolInstance (int effectID);
    /** Child count of the configuration's EffectParameters named typeName; 0 when none. */
    static int getConfigParameterCount (const juce::String& typeName);
    /** The profile folder of a model: the folder the profile reader reads, "Profiles" and the model's folder. */
    static juce::File getProfileFolder (const juce::String& modelFolder);

    void timerCallback (int timerID) override;

    iQorFxMidiProtocol* protocol = nullptr;
    const bool protocolGiven; // false: the connection manager's protocol, fetched at each start
    const bool secondGen;
    Timing timing;
    FileWriter fileWriter;
    State state = State::idle;
    juce::Result result = juce::Result::ok();
    juce::File profileFile;

    juce::String effectTypeName;
    int effectTypeID = 0;
    int variantIndex = 0;
    int typeParamID = -1;
    int currentEffect = 100;
    int currentParam = 0;
    int valueToSend = 0;
    int numParams = 0;
    int lastEffect = 100;
    int probeStep = 0;
    int valueKind = -1; // -1 not known yet, 0 a list, 1 linear, 2 logarithmic
    int numValues = 0;
    bool running = false;
    int valueAtDefault = 0, valueAtTop = 0, valueAtMiddle = 0, valueAtBottom = 0;
    std::atomic<double> progress { 0.0 };
    iQorFxMidiProtocol::STATUSINFO lastStatus { -1, -1 };
    iQorFxMidiProtocol::STATUSINFO placeStatus { -1, -1 };
    iQorFxMidiProtocol::PARAMETERINFO lastReply { -1, -1, -1, 0, {} };
    std::vector<ProfiledParameter> records;
    juce::StringArray probeTexts;
    juce::StringArray valueNames;

    bool lastRequestWasRead = true;
    juce::String awaitedAnswer; // what the stall timer waits for
    int immediateRepeats = 0;
    bool listening = false;

private:
    void endRun (State endState, const juce::Result& endResult, const juce::String& dialogTitle = {},
                 bool showFailure = true);

    std::function<void()> pendingAfterPause;
    bool changeDuringPause = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterProfilerBase)
};
