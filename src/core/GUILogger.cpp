/*
 * Gathers log lines in one string that getLog empties, dropping the oldest text on overflow.
 */
#include "GUILogger.h"

QE_IMPLEMENT_SINGLETON (GUILogger)

void GUILogger::logMessage (const juce::String& text)
{
    if (disabled.load())
        return;

    const auto time = juce::Time::getCurrentTime().toString (false, true, true, true);
    const auto line = (time + " : " + text + " \n").substring (0, maxLineLength);

    // Taken only after the line is built, so threads wait for each other just during the append.
    const juce::ScopedLock sl (lock);
    pending += line;
    if (pending.length() > maxPendingLength)
        pending = pending.getLastCharacters (maxPendingLength);
}

juce::String GUILogger::getLog()
{
    const juce::ScopedLock sl (lock);
    auto copy = pending;
    pending.clear();
    return copy;
}
