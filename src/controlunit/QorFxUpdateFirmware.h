#pragma once

// The progress of a firmware update, shown in the modal "Updating Firmware..." window with an "Abort" button while the
// protocol sends the file in the background. It follows the sending, waits for the unit to program itself, then asks
// the unit for its version (first about 28 s after the send ended, then about every 8 s, for at most 100 s) to tell
// whether the firmware changed. Every wait is measured on the injectable clock and stepped by the window's poll, so
// the message thread never sleeps. Message thread only.

#include "midi/iQorFxMidiProtocol.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QorFxUpdateFirmware
{
public:
    /** How the run ended. */
    enum Outcome
    {
        noAnswer = 0, // the unit did not answer a version query within the time limit
        changed = 1,  // the unit answered with a full version that differs from the full version before
        answered = 2  // the unit answered, but no change is known: the same version, no version before, or a
                      // version without its minor number
    };

    /** unitProtocol sends the version queries (may be null: no query goes out); versionBefore is the unit's version
        before the update (-1 where unknown). */
    QorFxUpdateFirmware (iQorFxMidiProtocol* unitProtocol, const iQorFxMidiProtocol::QFXVERSIONINFO& versionBefore);

    /** Shows the progress window until the run ends (true) or the user aborts it (false). */
    bool run (juce::Component* centreAround);

    /** Steps the run to the clock's present; true once it has ended. */
    bool poll();

    bool hasEnded() const noexcept { return phase == Phase::ended; }
    int getOutcome() const noexcept { return outcome; }
    const juce::String& getStatus() const noexcept { return status; }
    /** The bar: the part of the file sent, or 2 (beyond full) while the unit programs itself. */
    double getShownProgress() const;
    const iQorFxMidiProtocol::QFXVERSIONINFO& getVersionAfter() const noexcept { return versionAfter; }
    /** Uses the protocol only while the connection manager hands it out (the app); tests may turn that off for a
        protocol of their own. */
    void setCheckCurrent (bool check) noexcept { checkCurrent = check; }

    /** How many version queries went out. */
    int getNumVersionQueries() const noexcept { return versionQueries; }

    /** A version as the summary writes it: major, a dot and the minor with two digits ("10.02"). */
    static juce::String versionText (int major, int minor);

    static constexpr const char* title = "Updating Firmware...";
    static constexpr const char* abortText = "Abort";
    static constexpr const char* readyText = "Getting ready...";
    static constexpr const char* sendingStartText = "Sending update...";
    static constexpr const char* sendingText = "Sending... Please wait...\nPlease allow the transfer to complete, after "
                                               "which new firmware will program itself into your Qor-Fx.";
    static constexpr const char* sentText = "Firmware Send Finished...\nPlease allow the transfer to complete, after "
                                            "which new firmware will program itself into your Qor-Fx.";
    static constexpr const char* programmingText =
        "Firmware Send Finished...\nFirmware transmission complete.\nPlease watch your Qor-Fx display for further "
        "possible instructions.\nThe unit may restart or prompt you to restart it.\n\nFirmware updating.";
    static constexpr double firstWaitMs = 3000.0, sendingPollMs = 500.0, sentWaitMs = 2000.0,
                            programmingWaitMs = 10000.0, answerLimitMs = 100000.0;

private:
    enum class Phase
    {
        starting,
        sending,
        sent,
        programming,
        asking,
        ended
    };

    void step (double now);
    void finish (int result);
    void takeAnswer();
    bool usable() const;

    iQorFxMidiProtocol* unitProtocol = nullptr;
    const double* sendProgress = nullptr;
    iQorFxMidiProtocol::QFXVERSIONINFO versionBefore { -1, -1, -1, -1 };
    iQorFxMidiProtocol::QFXVERSIONINFO versionAfter { -1, -1, -1, -1 };
    int outcome = noAnswer;
    Phase phase = Phase::starting;
    double nextStepMs = 0.0, deadlineMs = 0.0;
    int repeats = 6, cycleStep = 0, versionQueries = 0;
    bool beyondFull = false;
    bool checkCurrent = true;
    juce::String status { readyText };
};
