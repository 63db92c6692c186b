/*
 * Builds each preference window's content on the stack and hands it to one helper that runs it
 * modally. That helper must not return before the window closes, because the content is destroyed
 * as soon as the calling function ends.
 */
#include "PreferenceWindows.h"

#include "AppSettingsDialog.h"
#include "ApplicationSettings.h"
#include "EditorSettingsDialog.h"
#include "WorkspaceTabComponent.h"
#include "framework/DialogService.h"

namespace
{
void showModally (const juce::String& title, juce::Component& content, juce::Component* centreAround)
{
    DialogService::get().showModalComponent (title, content, centreAround, juce::Colours::lightgrey, true, false);
}
} // namespace

namespace PreferenceWindows
{
void showApplicationSettings (juce::Component* opener, juce::Component* centreAround, int tab)
{
    ApplicationSettings settings (opener);
    // The tab is picked before the modal call, which comes back only after the window has closed.
    settings.setTab (tab);
    showModally (ApplicationSettings::windowTitle, settings, centreAround);
}

void showEditorSettings (juce::Component* centreAround)
{
    EditorSettingsDialog settings;
    showModally (EditorSettingsDialog::windowTitle, settings, centreAround);
}

void showGUISettings (juce::Component* centreAround)
{
    AppSettingsDialog settings;
    showModally (AppSettingsDialog::windowTitle, settings, centreAround);
}

void showWorkspaceSettings (juce::Component* centreAround)
{
    // False means not the first run: the form has no Cancel button and its model buttons are
    // disabled.
    WorkspaceTabComponent workspace (false);
    showModally (WorkspaceTabComponent::windowTitle, workspace, centreAround);
}
} // namespace PreferenceWindows
