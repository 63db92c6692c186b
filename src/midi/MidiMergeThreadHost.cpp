/*
 * Creates the merge objects and switches them as a group. The logger and followers are passed on
 * at creation, so they must be set beforehand. Switching merging on or off saves each object's
 * flag, which the restore call puts back.
 */
#include "MidiMergeThreadHost.h"

QE_IMPLEMENT_SINGLETON (MidiMergeThreadHost)

MidiMergeThreadHost::~MidiMergeThreadHost()
{
    deleteMergeThreads();
    clearSingletonInstance();
}

void MidiMergeThreadHost::deleteMergeThreads()
{
    while (! threads.isEmpty())
        threads.removeLast();
}

void MidiMergeThreadHost::setLoggerAndFollowers (MidiLogger* loggerToUse, MidiMergeThread::Followers followersToUse)
{
    logger = loggerToUse;
    followers = std::move (followersToUse);
}

void MidiMergeThreadHost::createMergeThreadForDeviceID (int outputDeviceID, int inputDeviceID,
                                                        MidiDeviceManager& deviceManager)
{
    threads.add (new MidiMergeThread (outputDeviceID, inputDeviceID, deviceManager, logger, followers));
}

void MidiMergeThreadHost::setMergeEnabled (bool flag)
{
    for (auto* thread : threads)
    {
        // Only one earlier state is kept: a second call before the restore overwrites it.
        thread->previousEnabled = thread->isEnabled();
        thread->setEnabled (flag);
    }
}

void MidiMergeThreadHost::restorePreviousState()
{
    for (auto* thread : threads)
        thread->setEnabled (thread->previousEnabled);
}

void MidiMergeThreadHost::shutDown()
{
    for (auto* thread : threads)
    {
        // Disabling comes first, so input arriving afterwards is ignored and does not refill the
        // queue cleared below.
        thread->setEnabled (false);
        if (auto output = thread->getMergeOutput())
        {
            output->clearAllPendingMessages();
            output->stopBackgroundThread();
        }
    }
}
