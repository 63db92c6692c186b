#pragma once

// What PresetManager does on events: change messages of the current database, the unit's protocol and the transfer
// host (a store or recall that went to the unit is completed here, failed dumps are asked for again, preset changes
// made on the unit are followed, the unit is identified), the replacement of the protocol object (the smart start-up
// waits for the unit), and the manager's numbered timers. Works on PresetManager's fields. Message thread.

#include <juce_events/juce_events.h>

class PresetManager;
class QorFxMIDIProtocol2;
class QorFxMidiProtocol2Host;

class PresetEvents
{
public:
    explicit PresetEvents (PresetManager& owner) : manager (owner) {}

    void changeListenerCallback (juce::ChangeBroadcaster* source);
    void timerCallback (int timerId);
    /** The protocol object was replaced (the manager already listens to the new one). */
    void protocolReplaced();
    /** The start-up's load of the preset the unit holds: shown unchanged, as nothing was edited yet. */
    int recallAtStartup (int number);

    /** The unit's program numbers name slots 0 .. 383; anything else is not a preset of the unit. */
    static bool isUnitProgram (int program) noexcept { return program >= 0 && program < 384; }

private:
    bool followsDatabase();
    void databaseChanged();
    bool startStoreOnDump();
    void protocolMessage();
    /** A bank transfer, a sync or a backup is running: the unit's dumps are its own. */
    bool transferRuns();
    /** The dump just received is the preset that the manager's recall asked for (or the unit's edit buffer). */
    bool dumpAnswersRecall();
    void presetReceived (int type, int error);
    void versionReceived();
    void statusReceived (int type);
    void programNumberReceived();
    void hostChanged();

    void openSavedPreset();
    void openLoadedSource();
    void waitForUnitAtStartup();
    void followUnit();
    void endFollow();

    QorFxMIDIProtocol2* protocol2();
    QorFxMidiProtocol2Host* host2();

    PresetManager& manager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetEvents)
};
