/*
 * Hands the GUILogger singleton's text to the log window and switches the logger with its
 * following state; a null logger gives empty text.
 */
#include "GUILogWindow.h"

#include "core/GUILogger.h"

GUILogWindow::GUILogWindow()
  : LogWindow (title),
    logger (GUILogger::getInstance())
{
}

GUILogWindow::~GUILogWindow()
{
    followingChanged (false);
}

juce::String GUILogWindow::takeLog()
{
    return logger != nullptr ? logger->getLog() : juce::String();
}

void GUILogWindow::followingChanged (bool following)
{
    if (logger != nullptr)
        logger->disabled = ! following;
}
