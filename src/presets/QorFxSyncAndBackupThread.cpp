/*
 * Downloads the chosen banks from the unit on a background thread, and the system bank on request,
 * then saves the ones that arrived whole. runThread prepares the run and sits in a modal progress
 * window on the message thread, while run goes through the steps and passes its work on the host,
 * the protocol and the databases back to that thread through onMessageThread. The status text and
 * the failed banks cross between the threads under statusLock. Each wait also ends when the run is
 * stopped, and runCancelled drops posted calls that come too late. runThread clears up and reports
 * the outcome once the window has ended.
 */
#include "QorFxSyncAndBackupThread.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/XMLFunctionMapper.h"
#include "core/SettingsKeys.h"
#include "framework/Clock.h"
#include "framework/DialogService.h"
#include "framework/ProgressValue.h"
#include "midi/MidiManager.h"
#include "midi/Protocol2Buffers.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "midi/iQorFxMidiProtocolHost.h"

// Atomic because the message thread sets it and the worker clears it too, at the end of a complete
// run.
std::atomic<int> gQOR_FX_SYNC_AND_BACKUP_RUNNING { 0 };

namespace
{
// The first two each end the progress window, as cancelled or as finished; the third repeats and
// refreshes the status label.
constexpr int abortTimer = 0, finishedTimer = 1, statusTimer = 2;
// Follows the banks 0 to 2 and serves both as the protocol's bank number and as an entry in
// failedBanks.
constexpr int systemBank = 3;

// 0 gives A and 2 gives C. The system bank has no letter, so describeFailedBanks deals with it
// before coming here.
juce::String bankLetter (int bank)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + bank));
}
} // namespace

//==============================================================================
QorFxSyncAndBackupThread::ProgressWindow::ProgressWindow (double& progressValue)
  : bar (progressValue)
{
    setName ("SyncProgress");
    // The bar reads the double by reference for as long as it exists, so the value has to outlive
    // this window.
    addAndMakeVisible (bar);
    status.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (status);
    addAndMakeVisible (abortButton);
    setSize (360, 160);
}

// The first result stands: an abort that comes after the finish, or the other way round, changes
// nothing. The result is also kept here, so runThread can read it whatever the modal call returns.
void QorFxSyncAndBackupThread::ProgressWindow::end (int result)
{
    if (hasEnded())
        return;
    endResult = result;
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}

void QorFxSyncAndBackupThread::ProgressWindow::resized()
{
    status.setBounds (10, 10, getWidth() - 20, 60);
    bar.setBounds (10, 80, getWidth() - 20, 20);
    // Centred: at the width of 360 the button starts at x = 130.
    abortButton.setBounds ((getWidth() - 100) / 2, 120, 100, 24);
}

//==============================================================================
QorFxSyncAndBackupThread::QorFxSyncAndBackupThread (iQorFxMidiProtocolHost* hostToUse)
  : juce::Thread ("Nyo SyncAndBackup"),
    fixedHost (hostToUse)
{
}

// Posted calls hold a plain pointer to this object, so they are cancelled before the thread is
// stopped. The event wakes a worker that sits in pause, which lets it leave well within the 10
// seconds.
QorFxSyncAndBackupThread::~QorFxSyncAndBackupThread()
{
    gQOR_FX_SYNC_AND_BACKUP_RUNNING = 0;
    for (int id : { abortTimer, finishedTimer, statusTimer })
        stopTimer (id);
    runCancelled->store (true);
    stopEvent.signal();
    stopThread (10000);
}

// Returns a copy made under the lock, since the worker may be adding to the list.
juce::Array<int> QorFxSyncAndBackupThread::getFailedBanks() const
{
    const juce::ScopedLock sl (statusLock);
    return failedBanks;
}

// Banks 0, 2 and 3 give "Bank A, bank C and the system bank did not arrive whole; nothing of them
// was saved.", and bank 1 alone ends in "nothing of it was saved." The list is expected to hold at
// least one bank.
juce::String QorFxSyncAndBackupThread::describeFailedBanks (const juce::Array<int>& failed)
{
    juce::StringArray names;
    for (auto bank : failed)
        names.add (bank == systemBank ? juce::String ("the system bank") : "bank " + bankLetter (bank));
    auto list = names[names.size() - 1];
    if (names.size() > 1)
    {
        names.removeRange (names.size() - 1, 1);
        list = names.joinIntoString (", ") + " and " + list;
    }
    return list.substring (0, 1).toUpperCase() + list.substring (1) + " did not arrive whole; nothing of "
           + (failed.size() > 1 ? "them" : "it") + " was saved.";
}

// True from 5.4 on: 5.3 fails the minor test, 5.4 passes it, and 6.0 passes by its major number.
bool QorFxSyncAndBackupThread::firmwareCyclesPresets()
{
    return gQOR_FX_MODEL_NUM == 3
           && (gQOR_FX_FIRMWARE_VERSION_MAJOR > 5
               || (gQOR_FX_FIRMWARE_VERSION_MAJOR == 5 && gQOR_FX_FIRMWARE_VERSION_MINOR > 3));
}

// Does nothing when the protocol is null or of the first generation, as the cast then gives null.
void QorFxSyncAndBackupThread::sendBypassMode (int mode)
{
    if (auto* protocol2 = dynamic_cast<QorFxMIDIProtocol2*> (protocol))
        protocol2->setBypassMode (mode);
}

// Blocks until the progress window has ended, so resultToSet has to stay valid until then. It
// becomes 1 when the run reaches its end, even if a bank failed; the return value is stricter and
// is true when no bank failed either.
bool QorFxSyncAndBackupThread::runThread (int* resultToSet, int selectionFlags, juce::Component* parent,
                                          int threadPriority, bool ask, int preset)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (resultToSet == nullptr || isThreadRunning())
        return false;

    // A host given to the constructor wins; otherwise it is looked up for each run, as the device
    // may have changed since the last one.
    host = fixedHost;
    if (host == nullptr)
        if (auto* midi = MidiManager::getInstance())
            host = midi->getQorFxMIDIThreadHostForDevice (gQOR_FX_QOR_FX_DEVICE_UID, -1);
    protocol = host != nullptr ? host->getMidi() : nullptr;

    result = resultToSet;
    *result = 0;
    selection = selectionFlags;
    {
        const juce::ScopedLock sl (statusLock);
        statusText = "Getting Ready...";
        failedBanks.clear();
    }

    // Without ask, a selection of -1 has every bit set and so means all banks, the system backup
    // and the save, with no dialog.
    if (selection == -1 && ask)
    {
        SyncBanksDialog dialog (gQOR_FX_MODEL_NUM == 3);
        // A preselection of every choice (-1) means every bank and the save: the system backup starts off as the
        // dialog has it, and is only ever on when the user ticks it or a caller names it.
        if (preset == -1)
            dialog.setSelectionFlags (syncBankA | syncBankB | syncBankC | saveBanks);
        else if (preset != 0)
            dialog.setSelectionFlags (preset);
        const auto chosen = DialogService::get().showModalComponent ("Sync Banks From Hardware...", dialog, parent,
                                                                     juce::Colours::lightgrey, true, false);
        if (chosen <= 0)
            return false;
        selection = chosen;
    }
    if (gQOR_FX_MODEL_NUM != 3)
        selection &= ~systemBackup;
    // saveBanks on its own counts as nothing to do, because the save step handles only banks
    // downloaded in the same run.
    if ((selection & (syncBankA | syncBankB | syncBankC | systemBackup)) == 0 || host == nullptr || protocol == nullptr)
        return false; // nothing to do, or no unit to do it with: nothing is sent

    // Transfers already under way are ended first, so that they do not mix with the banks this run
    // asks for.
    protocol->stopAllTransfers();
    if (auto* assets = AssetManager::getInstanceWithoutCreating())
        assets->cancelAllTransfers();

    shownProgress = 0.0;
    progressWindow = std::make_unique<ProgressWindow> (shownProgress);
    progressWindow->getAbortButton().addListener (this);
    progressWindow->getStatusLabel().setText ("Getting Ready...", juce::dontSendNotification);

    // Each run gets a new flag. A call left over from an earlier run still holds the old one,
    // which stays true; clearing a shared flag would bring that call back to life.
    runCancelled = std::make_shared<std::atomic<bool>> (false);
    stopEvent.reset();
    gQOR_FX_SYNC_AND_BACKUP_RUNNING = 1;
    // The framework's priorities are coarser than the callers' 0 .. 10.
    startThread (threadPriority >= 8 ? juce::Thread::Priority::high : juce::Thread::Priority::normal);
    startTimer (statusTimer, 100);

    // The modal loop keeps the message thread working, which the worker depends on: its posted
    // calls run from inside this call.
    const auto ended = DialogService::get().showModalComponent (title, *progressWindow, parent,
                                                                juce::Colours::lightgrey, false, false);
    // The window's own result is preferred; the dialog's return value counts when the window was
    // closed without end().
    const auto finished = progressWindow->hasEnded() ? progressWindow->getEndResult() != 0 : ended != 0;

    for (int id : { abortTimer, finishedTimer, statusTimer })
        stopTimer (id);
    // The thread writes no file itself, so waiting for it cuts nothing off; calls it has posted and not yet seen
    // run are dropped.
    runCancelled->store (true);
    signalThreadShouldExit();
    stopEvent.signal();
    // The message thread is blocked here and cannot run posted calls. The worker still gets out,
    // because onMessageThread looks for a stop every 20 ms while it waits.
    waitForThreadToExit (10000);

    // Stopped again now that the worker can start no further transfer.
    host->stopAllMidiTransfers();
    protocol->stopAllTransfers();
    if (auto* assets = AssetManager::getInstanceWithoutCreating())
        assets->cancelAllTransfers();
    if (firmwareCyclesPresets())
        sendBypassMode (0); // last of all, so that the unit is never left bypassed

    const auto failed = getFailedBanks();
    const auto ok = finished && failed.isEmpty();
    auto& dialogs = DialogService::get();
    if (! finished)
        dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, title, canceledText, "OK", parent);
    else if (! failed.isEmpty())
    {
        dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, title,
                             juce::String (failedText) + "\n" + describeFailedBanks (failed), "OK", parent);
    }
    else
        dialogs.showMessage (juce::MessageBoxIconType::NoIcon, title, finishedText, "OK", parent);

    progressWindow->getAbortButton().removeListener (this);
    progressWindow.reset();
    gQOR_FX_SYNC_AND_BACKUP_RUNNING = 0;
    return ok;
}

// Puts the end off to a timer, so the window is not closed from inside its own button's click.
void QorFxSyncAndBackupThread::buttonClicked (juce::Button*)
{
    startTimer (abortTimer, 1);
}

void QorFxSyncAndBackupThread::timerCallback (int timerID)
{
    if (timerID == statusTimer)
    {
        if (progressWindow != nullptr)
        {
            const juce::ScopedLock sl (statusLock);
            progressWindow->getStatusLabel().setText (statusText, juce::dontSendNotification);
        }
        return;
    }
    // The abort and finished timers fire once; the status timer has returned above and keeps
    // running.
    stopTimer (timerID);
    if (progressWindow != nullptr)
        progressWindow->end (timerID == finishedTimer ? 1 : 0);
}

//==============================================================================
bool QorFxSyncAndBackupThread::onMessageThread (std::function<void()> call)
{
    // Shared between the worker and the posted call: if the worker gives up waiting, a call that
    // runs later still has an event to signal.
    struct Pending
    {
        juce::WaitableEvent done;
    };
    auto pending = std::make_shared<Pending>();
    auto cancelled = runCancelled;
    juce::MessageManager::callAsync (
        [pending, cancelled, call = std::move (call)]
        {
            if (! cancelled->load())
                call();
            pending->done.signal();
        });
    // Waits in short steps because the message thread may itself be waiting for this thread to
    // exit; a single endless wait would lock the two together.
    while (! pending->done.wait (20))
        if (stopping())
            return false;
    // False says that the run is ending, even if the call has been made, so callers can leave at
    // once.
    return ! stopping();
}

// False means the run is to end. The wait uses the run's clock and is cut short by stopEvent.
bool QorFxSyncAndBackupThread::pause (int milliseconds)
{
    if (stopping())
        return false;
    Clock::get().waitForEventMs (stopEvent, milliseconds);
    return ! stopping();
}

// Just stores the text; the status timer puts it into the label within about 100 ms, so the worker
// does not touch a component.
void QorFxSyncAndBackupThread::setStatus (const juce::String& text)
{
    const juce::ScopedLock sl (statusLock);
    statusText = text;
}

// Posted because the bar reads this double on the message thread.
void QorFxSyncAndBackupThread::setShownProgress (double value)
{
    onMessageThread ([this, value] { shownProgress = value; });
}

// Succeeds once the bank's database holds exactly 128 items. A timeout or a stop gives false, and
// run then counts the bank as failed without asking the unit for it.
bool QorFxSyncAndBackupThread::waitForBankCache (int bank)
{
    // The bank's database says on the message thread when it has changed; the run's end wakes the wait as well. Real
    // time, not the run's clock: the cache is written by the disk, which no test clock speeds up.
    struct Watch final : juce::ChangeListener, juce::Thread::Listener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { look(); }
        void exitSignalSent() override { wake.signal(); }
        void look()
        {
            if (db != nullptr && db->getNumItems() == 128)
            {
                ready = true;
                wake.signal();
            }
        }
        AssetDB::Ptr db; // message thread
        std::atomic<bool> ready { false };
        juce::WaitableEvent wake;
    };

    // Shared, because the database and the posted calls may still use the watch after this
    // function has stopped waiting.
    auto watch = std::make_shared<Watch>();
    addListener (watch.get());
    const auto watching = onMessageThread (
        [bank, watch]
        {
            watch->db = AssetManager::getInstance()->getQorFxBankDB (bank); // made with its caches if need be
            if (watch->db != nullptr)
                watch->db->addChangeListener (watch.get());
            // Looked at once right away: a bank that is already complete need not send another
            // change, and the wait would run to its limit.
            watch->look();
        });
    if (watching && ! stopping())
        watch->wake.wait (cacheWaitMs);
    removeListener (watch.get());
    // Off the database on the message thread; the call holds the watch until then.
    juce::MessageManager::callAsync (
        [watch]
        {
            if (watch->db != nullptr)
                watch->db->removeChangeListener (watch.get());
        });
    return watch->ready && ! stopping();
}

// Can be null, which waitForBank reads as no progress. The second generation needs a host, and
// runThread does not start without one.
double* QorFxSyncAndBackupThread::progressValue() const
{
    return gQOR_FX_MODEL_NUM == 3 ? host->getBankProgressVariable()
                                  : (protocol != nullptr ? protocol->getProgressVariable() : nullptr);
}

bool QorFxSyncAndBackupThread::waitForBank (const juce::String& name, bool hostJob)
{
    // A bank job of the host ends when the host says so (its watchdog ends a stalled one). The system bank is asked
    // of the protocol directly: it is given up once its progress has stood still for the host's watchdog interval.
    auto lastProgress = -1.0;
    // The starting progress of -1 differs from any real value, so the first reading counts as a
    // change and the stall time runs from there.
    auto lastChangeMs = Clock::get().getMillisecondsHiRes();
    for (;;)
    {
        double progress = 0.0;
        bool downloading = false;
        int stallMs = 0;
        if (! onMessageThread (
                [this, &progress, &downloading, &stallMs]
                {
                    const auto* value = progressValue();
                    progress = value != nullptr ? ProgressValue::get (*value) : 0.0;
                    downloading = host->isDownloadingBank();
                    stallMs = host->getTimeoutDelay();
                    shownProgress = progress;
                }))
            return false;

        const auto now = Clock::get().getMillisecondsHiRes();
        if (progress != lastProgress)
        {
            lastProgress = progress;
            lastChangeMs = now;
        }

        if (hostJob && ! downloading)
            return progress >= 1.0; // the host ended the bank: whole, or given up
        // With an interval of 5000 ms, a system bank that stays at 0.4 for longer than that is
        // given up and false is returned.
        if (! hostJob && (progress >= 1.0 || now - lastChangeMs > stallMs))
            return progress >= 1.0;

        // The host may still be caching after the last byte has arrived, so a full bar alone does
        // not end its job. The shorter wait below is kept at 1 ms or more, so a delay setting of 0
        // does not turn the loop into a busy one.
        if (progress >= 1.0)
        {
            setStatus ("Downloading " + name + "...\n(Caching " + name + "...)");
            if (! pause (333))
                return false;
        }
        else if (! pause (juce::jmax (1, gQOR_FX_MIDI_BUFFER_DELAY)))
            return false;
    }
}

void QorFxSyncAndBackupThread::run()
{
    const auto model3 = gQOR_FX_MODEL_NUM == 3;
    const auto cycles = firmwareCyclesPresets();
    // Stays false for a bank that was not chosen, had no complete cache or stopped short; the save
    // step relies on that.
    std::array<bool, 3> arrived {};

    // Used at the normal end alone. The early returns skip it, because there the window has
    // already ended and runThread does the clearing up.
    const auto finishRun = [this]
    {
        onMessageThread ([this] { host->stopAllMidiTransfers(); });
        gQOR_FX_SYNC_AND_BACKUP_RUNNING = 0;
        auto cancelled = runCancelled;
        juce::MessageManager::callAsync (
            [this, cancelled]
            {
                if (! cancelled->load())
                    startTimer (finishedTimer, 100);
            });
    };
    const auto failBank = [this] (int bank)
    {
        const juce::ScopedLock sl (statusLock);
        failedBanks.addIfNotAlreadyThere (bank);
    };

    setShownProgress (0.0);
    setStatus ("Downloading Qor-Fx Banks...\nGo get yourself a hot cup of java...");
    if (! pause (2000))
        return;

    for (int bank = 0; bank < 3; ++bank)
    {
        // The test relies on the bank flags being the three lowest bits: bank 2, for example, is
        // chosen by the value 4.
        if ((selection & (1 << bank)) != 0)
        {
            const auto name = "Bank " + bankLetter (bank);
            setStatus ("Downloading " + name + "...");
            // A bank is read only into a complete copy of the unit's bank: what arrives has somewhere to go.
            if (waitForBankCache (bank))
            {
                if (! onMessageThread (
                        [this, bank]
                        {
                            // The value still stands where the last transfer left it (whole, after a bank that
                            // arrived): a bank the unit never sends would be taken for one that arrived whole.
                            if (auto* value = progressValue())
                                ProgressValue::set (*value, 0.0);
                            host->downloadBankFromHardware (bank, nullptr);
                        }))
                    return;
                // Set from the final progress, so a bank the host gave up halfway stays false and
                // is listed as failed just below.
                arrived[(size_t) bank] = waitForBank (name, true);
            }
            if (stopping())
                return;
            if (! arrived[(size_t) bank])
                failBank (bank);
            setShownProgress (0.0);
        }

        // Asked for after each of the three passes, chosen or not, and once more after the pause;
        // runThread sets the mode back to 0 when the run is over.
        if (cycles)
        {
            onMessageThread ([this] { sendBypassMode (1); });
            pause (100);
        }
        if (! pause (1000))
            return;
        if (cycles)
        {
            onMessageThread ([this] { sendBypassMode (1); });
            pause (100);
        }
    }

    if (model3 && (selection & systemBackup) != 0)
    {
        setStatus ("Downloading System Backup...");
        // Asked of the protocol directly and not as a bank job of the host, which is why the wait
        // below gets false and uses the stall rule.
        if (! onMessageThread ([this] { protocol->getBank (systemBank); }))
            return;
        if (waitForBank ("System Bank", false))
        {
            onMessageThread (
                []
                {
                    // Saved as soon as it has arrived, whether or not saveBanks is chosen. The
                    // time in the name goes down to the second, so backups from different runs
                    // stay apart.
                    const auto folder =
                        QMXMLParserHelper::getInstance()->getWorkspaceFolderPath (WorkspaceFolders::UTILITIES_BACKUPS);
                    if (auto backups = AssetManager::getInstance()->getDatabaseForPath (folder))
                        backups->addFile (
                            gBankBuff2, (int) sizeof (gBankBuff2),
                            "SYSTEM_BACKUP_" + juce::Time::getCurrentTime().formatted ("%y-%m-%d_%H-%M-%S"), true);
                });
        }
        else if (! stopping())
            failBank (systemBank);
        if (stopping())
            return;
    }

    if ((selection & saveBanks) != 0)
    {
        // A value above 1 makes the bar show activity without a percentage, as this step has no
        // progress to measure.
        setShownProgress (2.0);
        setStatus ("Saving Bank(s) To Backups...\n");
        if (! pause (500))
            return;
        for (int bank = 0; bank < 3; ++bank)
        {
            if ((selection & (1 << bank)) == 0 || ! arrived[(size_t) bank])
                continue; // a bank that did not arrive whole is not saved at all
            const auto line = "Saving Bank(s) To Backups...\nBank " + bankLetter (bank) + "...";
            setStatus (line);
            pause (333);
            // Shared with the posted call, which may outlive this pass of the loop when the run is
            // stopped. It stays false if the call is dropped or the bank has no database.
            auto saved = std::make_shared<bool> (false);
            onMessageThread (
                [bank, model3, saved]
                {
                    auto db = AssetManager::getInstance()->getQorFxBankDB (bank);
                    if (db == nullptr)
                        return;
                    // The cache comes first; a second-generation bank is then written to the
                    // backups, but only if the cache was saved.
                    auto ok = db->saveBankToCache().wasOk();
                    if (ok && model3)
                        ok = XMLFunctionMapper::getInstance()->saveBankToBackups (db.get(), true).wasOk();
                    *saved = ok;
                });
            if (stopping())
                return;
            // A bank that arrived but could not be saved goes into the same list, so the run is
            // reported as failed for it as well.
            if (! *saved)
                failBank (bank);
            setStatus (line + " Done.");
            pause (333);
        }
        setShownProgress (0.0);
        if (stopping())
            return;
    }

    setShownProgress (2.0);
    setStatus ("Finished...");
    if (! pause (500))
        return;
    setShownProgress (1.0);
    // Has to come before finishRun: that call lets the window end, after which runThread cancels
    // posted calls and this one could be dropped.
    onMessageThread ([this] { *result = 1; });
    finishRun();
}
