/*
 * Takes a firmware update through its phases as a state machine driven by poll. run opens the
 * progress window, whose finished callback calls poll; poll lets step act once nextStepMs is due,
 * and step sets the status text, the next due time and the next phase. The asking phase repeats a
 * cycle of waiting, querying and takeAnswer until a version arrives or the time limit passes. The
 * protocol object may be replaced during the run, so usable is checked before each access after
 * construction.
 */
#include "QorFxUpdateFirmware.h"

#include "core/SettingsKeys.h"
#include "framework/Clock.h"
#include "framework/DialogService.h"
#include "framework/ProgressValue.h"
#include "midi/MidiManager.h"

namespace
{
/** Whether the connection manager still hands out this protocol object (a replaced one may be gone). */
bool isCurrent (iQorFxMidiProtocol* unit)
{
    auto* midi = MidiManager::getInstanceWithoutCreating();
    // Only the addresses are compared, so a stale pointer is not dereferenced here.
    return unit != nullptr && midi != nullptr && midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID) == unit;
}
} // namespace

QorFxUpdateFirmware::QorFxUpdateFirmware (iQorFxMidiProtocol* protocol,
                                          const iQorFxMidiProtocol::QFXVERSIONINFO& before)
  : unitProtocol (protocol),
    sendProgress (protocol != nullptr ? protocol->getProgressVariable() : nullptr),
    versionBefore (before)
{
    nextStepMs = Clock::get().getMillisecondsHiRes();
}

juce::String QorFxUpdateFirmware::versionText (int major, int minor)
{
    return juce::String (major) + "." + juce::String (minor).paddedLeft ('0', 2);
}

double QorFxUpdateFirmware::getShownProgress() const
{
    if (beyondFull)
        return 2.0;
    // Tested before sendProgress is read, as that pointer comes from the protocol. The 1.0 also
    // lets the sending phase end.
    if (! usable())
        return 1.0; // the protocol went: nothing more is sent
    return sendProgress != nullptr ? ProgressValue::get (*sendProgress) : 0.0;
}

bool QorFxUpdateFirmware::usable() const
{
    return unitProtocol != nullptr && (! checkCurrent || isCurrent (unitProtocol));
}

bool QorFxUpdateFirmware::poll()
{
    // Each step sets when the next one is due; a late poll catches up on every step that fell due meanwhile.
    for (int guard = 0; guard < 64 && phase != Phase::ended; ++guard)
    {
        const auto now = Clock::get().getMillisecondsHiRes();
        if (now < nextStepMs)
            break;
        // step counts its wait from this reading, so a second step in one poll follows only where
        // the last one set no wait, as after takeAnswer.
        step (now);
    }
    return phase == Phase::ended;
}

void QorFxUpdateFirmware::finish (int result)
{
    outcome = result;
    phase = Phase::ended;
}

void QorFxUpdateFirmware::step (double now)
{
    const auto programmingStatus = juce::String (programmingText);
    switch (phase)
    {
        case Phase::starting:
            status = sendingStartText;
            nextStepMs = now + firstWaitMs;
            phase = Phase::sending;
            return;

        case Phase::sending:
            if (getShownProgress() < 1.0)
            {
                status = sendingText;
                nextStepMs = now + sendingPollMs;
                return;
            }
            status = sentText;
            nextStepMs = now + sentWaitMs;
            phase = Phase::sent;
            return;

        case Phase::sent:
            beyondFull = true;
            status = programmingStatus + "...";
            nextStepMs = now + programmingWaitMs;
            phase = Phase::programming;
            return;

        case Phase::programming:
            // Provisional until finish sets the result, so the outcome counts only once the run
            // has ended.
            outcome = changed;
            deadlineMs = now + answerLimitMs;
            // Six rounds of four one-second steps, then two seconds: the first query goes out
            // about 26 s into the asking phase. Later cycles use one round and take 4 + 2 + 2 = 8
            // s.
            repeats = 6;
            cycleStep = 0;
            phase = Phase::asking;
            nextStepMs = now;
            return;

        case Phase::asking:
        {
            // The limit is tested only as a cycle begins, so one under way still gets its answer
            // read.
            if (cycleStep == 0 && now > deadlineMs)
            {
                finish (noAnswer);
                return;
            }
            static const char* const dots[] = { "", ".", "..", "..." };
            const int dotSteps = 4 * repeats;
            if (cycleStep < dotSteps)
            {
                status = programmingStatus + dots[cycleStep % 4];
                nextStepMs = now + 1000.0;
            }
            else if (cycleStep == dotSteps)
            {
                status = programmingStatus + "....";
                nextStepMs = now + 2000.0;
            }
            else if (cycleStep == dotSteps + 1)
            {
                if (usable())
                    unitProtocol->getVersion (-1, -1); // the protocol forgets the version until the reply
                ++versionQueries;
                nextStepMs = now + 2000.0;
            }
            else
            {
                // nextStepMs is left as it was, already due, so the next cycle starts in the same
                // poll.
                takeAnswer();
                return;
            }
            ++cycleStep;
            return;
        }

        case Phase::ended:
            return;
    }
}

void QorFxUpdateFirmware::takeAnswer()
{
    // Without a usable protocol versionAfter keeps its initial -1, so the cycles run on to
    // noAnswer.
    if (usable())
        unitProtocol->getVersionInfo (versionAfter);
    repeats = 1;
    cycleStep = 0;
    if (versionAfter.versionMajor == -1)
        return; // asked again, until the time limit

    // Only two full versions that differ tell that the firmware changed.
    const bool fullAfter = versionAfter.versionMinor != -1;
    const bool fullBefore = versionBefore.versionMajor != -1 && versionBefore.versionMinor != -1;
    const bool differs = versionAfter.versionMajor != versionBefore.versionMajor
                         || versionAfter.versionMinor != versionBefore.versionMinor;
    // 10.01 before and 10.02 after is changed; 10.02 both times, or an unknown version before, is
    // answered.
    finish (fullAfter && fullBefore && differs ? changed : answered);
}

bool QorFxUpdateFirmware::run (juce::Component* centreAround)
{
    ProgressPanel::Request request;
    request.title = title;
    request.cancelText = abortText;
    request.initialStatus = readyText;
    request.centreAround = centreAround;
    // The 2.0 shown from the programming phase on is capped to a full bar.
    request.progress = [this] { return juce::jmin (1.0, getShownProgress()); };
    request.status = [this] { return status; };
    request.finished = [this] { return poll(); };
    return DialogService::get().runProgressWindow (request);
}
