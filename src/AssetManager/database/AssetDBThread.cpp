#include "AssetDBThread.h"

AssetDBThread::AssetDBThread()
  : juce::TimeSliceThread ("Nyo Database")
{
    startThread (juce::Thread::Priority::high); // the old scale's 7
}

AssetDBThread::~AssetDBThread()
{
    // Every client went with its database before the last holder let go.
    jassert (getNumClients() == 0);
    stopThread (10000);
}
