#include "ControlLayoutManager.h"

// The strip's menus (source, save as, recall, settings, help), its dialogs (profiler, about, information, sync) and
// its two log windows.

void ControlLayoutManager::showSourceMenu() {}

void ControlLayoutManager::showSaveAsMenu() {}

void ControlLayoutManager::showRecallMenu() {}

void ControlLayoutManager::updateSourceButton() {}

void ControlLayoutManager::showSettingsMenu() {}

void ControlLayoutManager::showHelpMenu() {}

void ControlLayoutManager::showProfilerDialog() {}

juce::String ControlLayoutManager::getDocumentPath()
{
    return ".";
}

void ControlLayoutManager::showAboutDialog() {}

void ControlLayoutManager::showPurchaseDialog() {}

GUILogWindow* ControlLayoutManager::showGUIWindow()
{
    return nullptr;
}

MIDILogWindow* ControlLayoutManager::showLogWindow()
{
    return nullptr;
}

void ControlLayoutManager::deleteLogWindows() {}

int ControlLayoutManager::showSyncDialog (int)
{
    return 0;
}
