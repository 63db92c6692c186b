#pragma once

// One direction of the foot-controller merge: reads the MIDI input bound to one device id and forwards to the output
// bound to another, and, on the foot controller's side, follows its program changes (recalling a preset 400 ms after
// the last one) and controllers (moving the unit model's external controllers). Binding runs on the message thread
// at construction and on every device change; messages arrive on the MIDI input thread. The bound names and output
// and the pending log text are guarded by the object's lock.

#include "framework/MidiDeviceManager.h"
#include "midi/MidiLogger.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

class MidiMergeThread final : public MidiDeviceManager::Callback,
                              public juce::ChangeBroadcaster,
                              public juce::MultiTimer,
                              private juce::Thread,
                              public juce::ChangeListener
{
public:
    /** What following the foot controller acts on. Both are optional; they run on the message thread (recall) and
        on the MIDI input thread (controllers). */
    struct Followers
    {
        std::function<void (int preset)> recallPreset;                // preset counted from 1
        std::function<void (int controller, float value)> setControl; // controller number 1 .. 127, value 0 .. 1
    };

    enum TimerIds
    {
        recallTimer = 222222,
        logFlushTimer = 111111
    };

    static constexpr int recallDelayMs = 400;

    /** Binds at once; devices (and logger, may be null) must outlive the object. */
    MidiMergeThread (int outputDeviceID, int inputDeviceID, MidiDeviceManager& devices, MidiLogger* logger,
                     Followers followers);
    ~MidiMergeThread() override;

    void setEnabled (bool flag) noexcept { enabled = flag; }
    bool isEnabled() const noexcept { return enabled; }
    std::shared_ptr<PacedMidiOutput> getMergeOutput() const;
    juce::String getBoundInputName() const;
    juce::String getBoundOutputName() const;

    void handleIncomingMidiMessage (MidiDeviceManager::Input* source, const juce::MidiMessage& message) override;
    void timerCallback (int timerID) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Queues one message on output, sent by its background thread at once. */
    void sendMidiMessageAtYourLeisure (const uint8_t* data, int size, std::shared_ptr<PacedMidiOutput> output);

    void logMIDIMessage (const juce::String& type, const juce::String& description, bool received,
                         const juce::String& port);

    /** The names of the first-generation function table; "_UNKNOWN_" outside 1 to 19. */
    static juce::String getSysexMessageName (int id);

    /** True for the SysEx functions that carry preset, bank, cabinet or firmware images: these never cross. */
    static bool isImageFunction (int function) noexcept;

    const int outputDeviceID, inputDeviceID;

private:
    void run() override {}
    void bind();
    void follow (const juce::MidiMessage& message, const juce::String& port);

    MidiDeviceManager& deviceManager;
    MidiLogger* const midiLogger;
    const Followers followers;

    mutable juce::CriticalSection lock;
    juce::String boundInputName, boundOutputName, logText;
    std::shared_ptr<PacedMidiOutput> mergeOutput;

    std::atomic<bool> enabled { false };
    std::atomic<int> lastProgram { -1 }, bankSelect { 0 };

    friend class MidiMergeThreadHost;
    std::atomic<bool> previousEnabled { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiMergeThread)
};
