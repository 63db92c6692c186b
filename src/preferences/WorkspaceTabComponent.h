#pragma once

// The workspace chooser: tab 1 of the application settings, and alone, in its first-run form, the window the editor's
// start-up shows while no workspace is set. It names the current and the new workspace root, makes the new root's
// folder tree on "Save Changes" (copying the current workspace into it when asked, the shipped banks at the first
// run), and points the librarian and the asset manager at it. A path that cannot be a workspace, a copy into or out
// of itself, and a folder or file that could not be made are said in a message and change no setting; files already
// in the new workspace are kept and listed. Only the smart start-up toggle writes its setting at once. Message thread.

#include "WorkspaceBuilder.h"

#include <juce_gui_basics/juce_gui_basics.h>

class WorkspaceTabComponent : public juce::Component, public juce::Button::Listener
{
public:
    /** Where the chooser takes what it does not ask the user: the file-system calls and the banks that ship beside
        the program (copied at the first run). */
    struct Environment
    {
        WorkspaceBuilder::Operations operations = WorkspaceBuilder::systemOperations();
        juce::File shippedBanks = getShippedBanksFolder();
    };

    explicit WorkspaceTabComponent (bool firstRun);
    WorkspaceTabComponent (bool firstRun, Environment environment);
    ~WorkspaceTabComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** The three actions of "Save Changes"; each reports through the dialog seam. */
    bool createNewWorkspace (WorkspaceBuilder::Report& report);
    void copyOldToNewWorkspace (WorkspaceBuilder::Report& report);
    void resetPMPaths();
    /** What would stop "Save Changes" from making the new workspace (and the copies it was asked for), found before
        anything is made: places taken by something else, folders that cannot be written, too little room. */
    WorkspaceBuilder::Report checkBeforeMaking (bool copy) const;

    /** A typed workspace root as the full path to store ("~" expanded), or the reason it cannot be one: not a full
        path, through "..", the root of the file system, an existing file, or longer than the setting holds. An empty
        text is an empty path (no workspace set). */
    static juce::Result checkNewPath (const juce::String& text, juce::String& fullPath);

    /** Why the workspace that the settings name cannot be used as it is: it is a file, it is missing, or folders of
        it cannot be made. Ok when it can be used, or when no workspace is named. */
    static juce::Result checkNamedWorkspace();

    /** The editor's start: when no workspace is named yet, or the one named cannot be used (checkNamedWorkspace),
        shows this form as the first start does, saying why in its note; a form closed without a choice leaves the
        setting empty (the default workspace is used, and the next start asks again). Then repairs the workspace's
        folders. Message thread. */
    static void prepareAtStart();
    static void prepareAtStart (Environment environment);

    /** Puts the reason the form is shown at the start in its note. */
    void showStartProblem (const juce::String& reason);

    /** The "Banks" folder beside the program's executable. */
    static juce::File getShippedBanksFolder();

    /** The result the enclosing window was closed with by "Save Changes" (1) or "Cancel" (0); -1 while open. */
    int getCloseResult() const noexcept { return closeResult; }

    juce::String getNewPath() const { return newPath; }
    juce::String getCurrentPath() const { return currentPath; }
    int getChosenModel() const noexcept { return chosenModel; }

    static constexpr const char* windowTitle = "Workspace Settings...";
    static constexpr const char* problemTitle = "Workspace Settings";
    static constexpr int settingBytes = 1024; // the setting's buffer, terminating zero included

    // Children, by their texts in the table of the layout.
    juce::GroupComponent optionsGroup, chooseGroup, configurationGroup;
    juce::ToggleButton orlaButton { "Orla" }, brioButton { "Brio" }, tavoButton { "Qor-Fx Tavo" };
    juce::Label currentLabel, newLabel;
    juce::TextEditor currentPathField { "Current Path" }, newPathField { "New Path" };
    juce::TextButton browseButton { "Browse..." };
    juce::ToggleButton copyToggle { "Copy assets from current workspace to new workspace." };
    juce::ToggleButton resetToggle { "Reset Asset Manager Paths to new workspace location." };
    juce::ToggleButton smartStartupToggle { "Remember most recently used source (Smart-Startup)." };
    juce::TextButton saveButton { "Save Changes" }, cancelButton { "Cancel" };
    juce::Label noteLabel, warningLabel;

private:
    void browse();
    void saveChanges();
    void close (int result);
    void readChosenModel();
    void updateEnabling (bool atConstruction);
    void tell (const juce::String& message, bool problem);

    juce::String currentPath, newPath;
    const bool firstRun;
    int chosenModel = 3;
    int closeResult = -1;
    Environment environment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WorkspaceTabComponent)
};
