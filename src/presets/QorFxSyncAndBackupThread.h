#pragma once

// QorFxSyncAndBackupThread: copies the unit's user banks A, B and C into the asset manager's bank caches, saves them
// to the workspace's backups folder if asked, and for the second-generation unit can back up the system bank. The
// transfer runs on the thread "Nyo SyncAndBackup" while the message thread shows a modal progress window with an
// Abort button (through DialogService). The thread never touches the transfer host, the protocol or a database
// itself: it posts each call to the message thread and waits for it, giving up when the run is told to stop. Its
// pauses go through the clock. A bank that the host ends unfinished fails the run, and nothing of that bank is saved.
// Abort waits for the thread, which writes no file itself, so no file is cut off. A firmware that cycles through the
// presets while syncing is put in bypass mode 1 during the run and back to 0 at its end, also after Abort.
//
// Threads: runThread, the timers and the buttons on the message thread; run on its own thread.

#include "presets/SyncBanksDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class iQorFxMidiProtocol;
class iQorFxMidiProtocolHost;

/** 1 while a sync and backup runs, else 0; not stored. The preset manager ignores preset changes reported by the unit
    meanwhile. */
extern std::atomic<int> gQOR_FX_SYNC_AND_BACKUP_RUNNING;

class QorFxSyncAndBackupThread final : public juce::Thread, private juce::Button::Listener, private juce::MultiTimer
{
public:
    /** Selection flags of a run. */
    enum Selection
    {
        syncBankA = 1,
        syncBankB = 2,
        syncBankC = 4,
        saveBanks = 8,
        systemBackup = 16
    };

    /** hostToUse: the transfer host to run on; null takes the connection manager's host when a run starts. */
    explicit QorFxSyncAndBackupThread (iQorFxMidiProtocolHost* hostToUse = nullptr);
    ~QorFxSyncAndBackupThread() override;

    /** Runs one sync and backup modally. result (required) is 0 while it runs and 1 once every step finished.
        selection -1 with ask shows the choice dialog (preset, when not 0, sets its toggles). True when the run
        finished; false when the dialog was cancelled (nothing sent), the user aborted, or a bank did not arrive
        whole. The outcome is shown in a message box over parent. */
    bool runThread (int* result, int selection, juce::Component* parent, int threadPriority, bool ask, int preset);

    /** The content of the progress window while a run shows it: a bar, the status text and the Abort button. */
    class ProgressWindow final : public juce::Component
    {
    public:
        explicit ProgressWindow (double& progressValue);
        /** Ends the window's modal state with the result (1 finished, 0 aborted); once only. */
        void end (int result);
        bool hasEnded() const noexcept { return endResult >= 0; }
        int getEndResult() const noexcept { return endResult; }
        juce::Button& getAbortButton() noexcept { return abortButton; }
        juce::Label& getStatusLabel() noexcept { return status; }
        void resized() override;

    private:
        juce::ProgressBar bar;
        juce::Label status;
        juce::TextButton abortButton { "Abort" };
        int endResult = -1;
    };

    /** The progress window of the current run, or null. */
    ProgressWindow* getProgressWindow() const noexcept { return progressWindow.get(); }

    /** The banks that did not arrive whole in the last run (0 A, 1 B, 2 C, 3 the system bank). */
    juce::Array<int> getFailedBanks() const;

    /** The failure box's sentence for those banks, e.g. "Bank A and the system bank did not arrive whole; nothing of
        them was saved." */
    static juce::String describeFailedBanks (const juce::Array<int>& failed);

    static constexpr const char* title = "Sync And Backup...";
    static constexpr const char* finishedText = "Sync And Backup Finished!";
    static constexpr const char* canceledText = "Sync And Backup Canceled!";
    static constexpr const char* failedText = "Sync And Backup Failed!";

private:
    void run() override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button* button) override;

    /** Posts call to the message thread and waits until it ran; false, call dropped, once the run is to stop. */
    bool onMessageThread (std::function<void()> call);
    /** Waits on the clock; false when the run is to stop. */
    bool pause (int milliseconds);
    /** Waits until the bank being received has arrived and been cached; false when it ended unfinished (a host job
        that the host ended, or a request whose progress stood still for the host's watchdog interval) or the run is
        to stop. */
    bool waitForBank (const juce::String& name, bool hostJob);
    /** The transfer progress a bank download moves: the host's bank progress (second generation) or the protocol's. */
    double* progressValue() const;
    /** Waits until the editor's copy of the unit's bank holds its 128 slots (a fresh workspace writes them in the
        background), at most cacheWaitMs; false when it does not or the run stops. */
    bool waitForBankCache (int bank);
    static constexpr int cacheWaitMs = 60000;
    void setStatus (const juce::String& text);
    void setShownProgress (double value);
    bool stopping() const { return threadShouldExit(); }
    /** Firmware 5.04 and later cycles through the presets while a bank is read. */
    static bool firmwareCyclesPresets();
    void sendBypassMode (int mode);

    iQorFxMidiProtocolHost* const fixedHost;
    iQorFxMidiProtocolHost* host = nullptr;
    iQorFxMidiProtocol* protocol = nullptr;
    std::unique_ptr<ProgressWindow> progressWindow;
    double shownProgress = 0.0; // what the bar shows; written on the message thread only
    int* result = nullptr;
    int selection = -1;
    juce::CriticalSection statusLock;
    juce::String statusText;      // under statusLock
    juce::Array<int> failedBanks; // under statusLock
    juce::WaitableEvent stopEvent { true };
    std::shared_ptr<std::atomic<bool>> runCancelled = std::make_shared<std::atomic<bool>> (false);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxSyncAndBackupThread)
};
