/*
 * Lets the user pick the workspace folder and, on the first run, the model, then makes the
 * workspace and switches to it. prepareAtStart opens the form when no usable workspace is named.
 * In the form, browse and the model buttons update the object's own state, from which
 * updateEnabling decides which options apply. saveChanges works in a fixed order: check the path,
 * look for obstacles, make and copy, and only then store the settings, so a failure leaves the old
 * workspace in use. close passes the outcome on through closeResult.
 */
#include "WorkspaceTabComponent.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "PreferenceStyle.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "framework/FileChooser.h"
#include "presets/PresetManager.h"

#include <cstring>

namespace
{
// JUCE keeps one button on among siblings that share a non-zero group id.
constexpr int radioGroup = 999;
constexpr int listedAtMost = 12; // lines of a report; the rest are counted

void storeText (char* buffer, size_t size, const juce::String& text)
{
    // The whole buffer is zeroed first, so nothing of a longer old path stays behind the new text.
    // size includes the terminating zero.
    std::memset (buffer, 0, size);
    text.copyToUTF8 (buffer, size); // checked to fit before
}

juce::String listed (const juce::StringArray& lines)
{
    // Caps what a message box has to show: of 15 lines, 12 appear, followed by "... and 3 more".
    juce::StringArray shown;
    for (int i = 0; i < juce::jmin (lines.size(), listedAtMost); ++i)
        shown.add ("  " + lines[i]);
    if (lines.size() > listedAtMost)
        shown.add ("  ... and " + juce::String (lines.size() - listedAtMost) + " more");
    return shown.joinIntoString ("\n");
}

QMXMLParserHelper& workspaceHelper()
{
    return *QMXMLParserHelper::getInstance();
}

/** A stored or typed full path as a folder; none for an empty or relative text. */
juce::File asFolder (const juce::String& path)
{
    // JUCE counts a leading "~" as absolute, so home paths pass. Other relative text gives an
    // empty File, which callers can compare with juce::File().
    const auto text = path.trim().replaceCharacter ('\\', '/');
    return juce::File::isAbsolutePath (text) ? juce::File (text) : juce::File();
}

/** The root that "Save Changes" makes: the new path, or the default root while none is given. */
juce::File rootFor (const juce::String& newPath)
{
    return newPath.isNotEmpty() ? asFolder (newPath) : juce::File ("~/Documents/Corvane Audio/Workspace");
}
} // namespace

WorkspaceTabComponent::WorkspaceTabComponent (bool isFirstRun)
  : WorkspaceTabComponent (isFirstRun, Environment {})
{
}

WorkspaceTabComponent::WorkspaceTabComponent (bool isFirstRun, Environment environmentToUse)
  : firstRun (isFirstRun),
    environment (std::move (environmentToUse))
{
    setName ("WorkspaceTabComponent");
    currentPath = workspaceHelper().getCurrentWorkspacePath();
    newPath = workspaceHelper().getWorkSpacePath();
    // A setting of -1 counts as model 3, here and in updateEnabling.
    chosenModel = gQOR_FX_MODEL_NUM == -1 ? 3 : gQOR_FX_MODEL_NUM;

    optionsGroup.setText ("Workspace Options");
    chooseGroup.setText ("Please choose a default Qor-Edit Workspace directory: ");
    configurationGroup.setText ("Default Configuration");
    for (auto* group : { &optionsGroup, &chooseGroup, &configurationGroup })
        addAndMakeVisible (group);

    // The model is stored only on the first run, so the buttons can be changed only then. Their
    // states are set without notification, before the listener is attached, so building the form
    // triggers no buttonClicked.
    for (auto [button, model] : { std::pair { &orlaButton, 0 }, { &brioButton, 1 }, { &tavoButton, 3 } })
    {
        button->setRadioGroupId (radioGroup);
        button->setToggleState (chosenModel == model, juce::dontSendNotification);
        button->setEnabled (firstRun);
        button->addListener (this);
        addAndMakeVisible (button);
    }
    // Covers a stored model that has no button, such as 2. chosenModel keeps that value until
    // readChosenModel runs, and then becomes 3.
    if (! orlaButton.getToggleState() && ! brioButton.getToggleState() && ! tavoButton.getToggleState())
        tavoButton.setToggleState (true, juce::dontSendNotification);

    PreferenceStyle::caption (currentLabel, "Current Workspace:");
    PreferenceStyle::caption (newLabel, "New Workspace:");
    addAndMakeVisible (currentLabel);
    addAndMakeVisible (newLabel);

    // The placeholder is for show only: currentPath stays empty, and that is what updateEnabling
    // tests.
    currentPathField.setText (currentPath.isEmpty() ? juce::String ("(NOT SET)") : currentPath, false);
    newPathField.setText (newPath, false);
    for (auto* field : { &currentPathField, &newPathField })
    {
        field->setMultiLine (false);
        field->setReadOnly (false);
        field->setCaretVisible (true);
        field->setScrollbarsShown (true);
        field->setPopupMenuEnabled (true);
        // Return and Escape reach the window's buttons from the fields too.
        field->setEscapeAndReturnKeysConsumed (false);
        addAndMakeVisible (field);
    }

    browseButton.addListener (this);
    addAndMakeVisible (browseButton);

    copyToggle.setToggleState (false, juce::dontSendNotification);
    resetToggle.setToggleState (true, juce::dontSendNotification);
    smartStartupToggle.setToggleState (gQOR_FX_SMART_STARTUP != 0, juce::dontSendNotification);
    for (auto* toggle : { &copyToggle, &resetToggle, &smartStartupToggle })
    {
        toggle->addListener (this);
        addAndMakeVisible (toggle);
    }

    saveButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    saveButton.addListener (this);
    addAndMakeVisible (saveButton);

    // Cancel exists only on the first run, and is enabled only when the current path is a folder
    // that is there.
    if (firstRun)
    {
        cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
        cancelButton.addListener (this);
        cancelButton.setEnabled (asFolder (currentPath).isDirectory());
        addAndMakeVisible (cancelButton);
    }

    noteLabel.setText (firstRun ? "Note: Workspace directory structure has changed in 1.0.\nIf you are upgrading from "
                                  "0.9.x, please select a new empty workspace directory.\n"
                                : "",
                       juce::dontSendNotification);
    addAndMakeVisible (noteLabel);

    warningLabel.setText ("IMPORTANT!\nBanks, Presets, Effect Settings, and Cabs for the Orla/Brio are NOT compatible "
                          "with the Qor-Fx Tavo at this time (and vice versa)",
                          juce::dontSendNotification);
    warningLabel.setFont (juce::Font (12.0f));
    warningLabel.setColour (juce::Label::textColourId, juce::Colours::darkred);
    // addChildComponent adds the label hidden; it appears only on the first run, when the model
    // can be chosen.
    addChildComponent (warningLabel);
    warningLabel.setVisible (firstRun);

    // True skips the comparison of model generations, so until the next update the copy toggle
    // depends on the paths alone.
    updateEnabling (true);
    setSize (728, 400);
}

WorkspaceTabComponent::~WorkspaceTabComponent() = default;

void WorkspaceTabComponent::resized()
{
    optionsGroup.setBounds (8, 192, 358, 128);
    chooseGroup.setBounds (8, 8, 712, 176);
    configurationGroup.setBounds (370, 192, 350, 96);
    // The models' buttons stay narrow enough for the warning beside them to keep inside the group box.
    orlaButton.setBounds (382, 204, 120, 24);
    brioButton.setBounds (382, 232, 120, 24);
    tavoButton.setBounds (382, 260, 120, 24);
    currentLabel.setBounds (16, 32, 150, 24);
    currentPathField.setBounds (24, 64, 568, 24);
    newLabel.setBounds (16, 104, 150, 24);
    newPathField.setBounds (24, 136, 568, 24);
    browseButton.setBounds (608, 136, 96, 24);
    copyToggle.setBounds (22, 216, 338, 24);
    resetToggle.setBounds (22, 248, 338, 24);
    smartStartupToggle.setBounds (22, 280, 338, 24);
    saveButton.setBounds (608, 320, 96, 24);
    cancelButton.setBounds (500, 320, 96, 24);
    // Starts at 506, 4 pixels right of the buttons (382 + 120), and ends at 716, inside the
    // group's right edge at 720.
    warningLabel.setBounds (506, 204, 210, 80);
    // Under the options, left of the buttons, ending above the bottom edge.
    noteLabel.setBounds (10, 322, 484, 76);
}

void WorkspaceTabComponent::readChosenModel()
{
    // Whatever is not one of the first two gives 3, so the result is 0, 1 or 3 even when no button
    // is on.
    chosenModel = orlaButton.getToggleState() ? 0 : (brioButton.getToggleState() ? 1 : 3);
}

void WorkspaceTabComponent::updateEnabling (bool atConstruction)
{
    // Paths compare as folders, so that "~/a" and the same folder written out, or a trailing separator, are one.
    const bool differs = asFolder (newPath) != asFolder (currentPath) && currentPath.isNotEmpty();
    // Models 0 and 1 form one generation and 3 another; 2 gets 0 and matches neither. With model 1
    // stored, choosing 0 keeps the copy allowed (1 against 1), while choosing 3 turns it off (2
    // against 1).
    const auto generation = [] (int model) { return model == 3 ? 2 : (model < 2 ? 1 : 0); };
    const bool sameGeneration =
        generation (chosenModel) == generation (gQOR_FX_MODEL_NUM == -1 ? 3 : gQOR_FX_MODEL_NUM);

    // Disabling a toggle leaves its tick as it is, which is why saveChanges asks for both the tick
    // and the enabled state. Without a current path there is nothing to copy from, and differs is
    // false.
    copyToggle.setEnabled (differs && (atConstruction || sameGeneration));
    resetToggle.setEnabled (differs && ! firstRun);
}

void WorkspaceTabComponent::buttonClicked (juce::Button* button)
{
    // A model button leads to a reread of the toggles, so it does not matter which of the three
    // sent the click. The smart startup switch goes into its setting at once: it needs no save,
    // and Cancel does not take it back.
    if (button == &browseButton)
        browse();
    else if (button == &orlaButton || button == &brioButton || button == &tavoButton)
    {
        readChosenModel();
        updateEnabling (false);
    }
    else if (button == &smartStartupToggle)
        gQOR_FX_SMART_STARTUP = PreferenceStyle::asSetting (smartStartupToggle);
    else if (button == &saveButton)
        saveChanges();
    else if (button == &cancelButton)
        close (0);
}

void WorkspaceTabComponent::browse()
{
    // The chooser opens at the new root, made first when it is missing (and a root that could be one).
    juce::String start;
    // An empty path passes the check too but names no folder; nothing is made then, and the
    // chooser gets an empty File.
    if (checkNewPath (newPath, start).wasOk() && start.isNotEmpty())
        juce::File (start).createDirectory();

    nyo::FileChooser chooser (TRANS ("Select A Default Workspace Directory..."),
                              start.isNotEmpty() ? juce::File (start) : juce::File(), "?", false, nullptr,
                              juce::String::fromUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER), false, false);
    // Cancelling the chooser keeps the earlier choice. The field changes together with newPath
    // because saveChanges takes the path from the field.
    if (chooser.browseForDirectory())
    {
        newPath = chooser.getResult().getFullPathName();
        newPathField.setText (newPath, false);
    }
    readChosenModel();
    updateEnabling (false);
}

juce::Result WorkspaceTabComponent::checkNewPath (const juce::String& text, juce::String& fullPath)
{
    // Stays empty on every return but the last, so a caller sees a path only after all checks have
    // passed. Empty text is a success as well: it selects the default root.
    fullPath = {};
    const auto typed = text.trim();
    if (typed.isEmpty())
        return juce::Result::ok();

    if (const auto check = QMXMLParserHelper::checkWorkspaceSetting (typed); check.failed())
        return check;

    // "~" is the home folder; a trailing separator goes.
    const juce::File folder (typed.replaceCharacter ('\\', '/'));
    const auto path = folder.getFullPathName();
    // Counts UTF-8 bytes, not characters, since that is what storeText writes: an "é" takes 2. The
    // byte taken off is for the terminating zero.
    if ((int) path.getNumBytesAsUTF8() > settingBytes - 1)
        return juce::Result::fail ("it is longer than " + juce::String (settingBytes - 1) + " bytes");
    if (folder.existsAsFile())
        return juce::Result::fail ("it is a file");

    fullPath = path;
    return juce::Result::ok();
}

juce::Result WorkspaceTabComponent::checkNamedWorkspace()
{
    const auto setting = juce::String::fromUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER);
    if (setting.isEmpty() || QMXMLParserHelper::checkWorkspaceSetting (setting).failed())
        return juce::Result::ok(); // none named, or one that the workspace's repair refuses and reports itself
    const juce::File root (workspaceHelper().getWorkSpacePath());
    if (root.existsAsFile())
        return juce::Result::fail ("it is a file, not a folder");
    // A workspace that is gone is never made again unasked: it may lie on a disk that is not mounted now, and an
    // empty workspace in its place would hide that. The form offers making it again there as one choice.
    if (! root.isDirectory())
        return juce::Result::fail (
            "it is missing" + (root.getFullPathName() != setting ? " (" + root.getFullPathName() + ")" : juce::String())
            + ". Is its disk mounted? \"Save Changes\" with this path makes it again, empty.");
    // A dry check: a place that is blocked, or whose parent cannot be written, is found here
    // before the workspace is taken into use.
    WorkspaceBuilder::Report check;
    WorkspaceBuilder::checkWorkspace (root, check);
    if (check.failed())
        return juce::Result::fail ("its folders cannot be made:\n" + listed (check.notMade));
    return juce::Result::ok();
}

void WorkspaceTabComponent::prepareAtStart()
{
    prepareAtStart (Environment {});
}

void WorkspaceTabComponent::prepareAtStart (Environment environmentToUse)
{
    const auto named = gQOR_FX_DEFAULT_WORKSPACE_FOLDER[0] != 0;
    const auto problem = checkNamedWorkspace();
    // An empty setting makes checkNamedWorkspace succeed, so it needs its own test to open the
    // form.
    if (! named || problem.failed())
    {
        const auto setting = juce::String::fromUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER);
        // The form opens in its first-run shape in both cases, so the model can be chosen, and the
        // shipped banks, if there are any, are copied on saving.
        WorkspaceTabComponent chooser (true, std::move (environmentToUse));
        if (problem.failed())
            chooser.showStartProblem ("The workspace \"" + setting + "\" cannot be used: " + problem.getErrorMessage()
                                      + "\nPlease choose a workspace.");
        DialogService::get().showModalComponent (windowTitle, chooser, nullptr, juce::Colours::lightgrey, true, false);
        // 1 is what saveChanges passes to close once the settings are stored. Any other result
        // goes on to the folder repair below.
        if (chooser.getCloseResult() == 1)
            return; // the form made the workspace it saved
        if (problem.failed())
        {
            // As at the first start: the default workspace this time, and the next start asks again.
            juce::Logger::writeToLog ("The workspace \"" + setting + "\" is not used: " + problem.getErrorMessage());
            // A zero in the first byte empties the text, so the repair below no longer sees the
            // refused path.
            gQOR_FX_DEFAULT_WORKSPACE_FOLDER[0] = 0;
        }
    }
    // Reached when the named workspace raised no problem, or, with the setting empty, when the
    // form was left without saving.
    workspaceHelper().repairWorkspaceFolders();
}

void WorkspaceTabComponent::showStartProblem (const juce::String& reason)
{
    noteLabel.setText (reason, juce::dontSendNotification);
    noteLabel.setColour (juce::Label::textColourId, juce::Colours::darkred);
}

juce::File WorkspaceTabComponent::getShippedBanksFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("Banks");
}

void WorkspaceTabComponent::tell (const juce::String& message, bool problem)
{
    DialogService::get().showMessage (problem ? juce::MessageBoxIconType::WarningIcon
                                              : juce::MessageBoxIconType::InfoIcon,
                                      problemTitle, message, {}, this);
}

void WorkspaceTabComponent::saveChanges()
{
    // Read from the field and not from newPath, so that text typed since the last browse counts.
    const auto typed = newPathField.getText();
    juce::String full;
    if (const auto check = checkNewPath (typed, full); check.failed())
    {
        tell ("The folder \"" + typed.trim() + "\" cannot be the workspace: " + check.getErrorMessage()
                  + ".\nPlease choose a full path to a folder.",
              true);
        return;
    }
    newPath = full;
    readChosenModel();
    // The typed path may have changed which options apply, so the toggles are brought up to date
    // before they are read.
    updateEnabling (false);

    // A tick counts only on an enabled toggle; a disabled one may still show a tick from before.
    const bool copy = copyToggle.getToggleState() && copyToggle.isEnabled();
    const bool reset = resetToggle.getToggleState() && resetToggle.isEnabled();
    const auto root = rootFor (newPath);
    // Only a copy needs the two folders apart; without one, a new workspace inside the current one
    // is accepted here.
    if (copy && WorkspaceBuilder::overlaps (root, asFolder (currentPath)))
    {
        tell ("The assets of the current workspace cannot be copied to \"" + root.getFullPathName()
                  + "\": one workspace lies inside the other.\nPlease choose a folder outside the current workspace, "
                    "or leave the copy off.",
              true);
        return;
    }

    // Whatever can be seen to stop the new workspace is looked for before its first folder is made.
    if (const auto check = checkBeforeMaking (copy); check.failed())
    {
        tell ("The workspace \"" + root.getFullPathName()
                  + "\" cannot be made, so it is not used and nothing was made. Not possible:\n"
                  + listed (check.notMade),
              true);
        return;
    }

    WorkspaceBuilder::Report report;
    // copyOldToNewWorkspace calls createNewWorkspace itself, so one call is enough in either case.
    if (copy)
        copyOldToNewWorkspace (report);
    else
        createNewWorkspace (report);

    if (report.failed())
    {
        // Nothing is switched: the workspace in use stays as it was, with all its files, and what this run made in
        // the new one goes again.
        WorkspaceBuilder::takeBack (report);
        tell ("The workspace \"" + root.getFullPathName()
                  + "\" could not be made completely, so it is not used. Not made:\n" + listed (report.notMade),
              true);
        return;
    }

    // The switch happens here, after the last step that can refuse the workspace. An empty newPath
    // is stored as empty text, which rootFor reads as the default root.
    storeText (gQOR_FX_DEFAULT_WORKSPACE_FOLDER, sizeof (gQOR_FX_DEFAULT_WORKSPACE_FOLDER), newPath);
    if (firstRun)
        gQOR_FX_MODEL_NUM = chosenModel;

    // Kept and skipped files are information, not failure, and do not stop the switch. Shipped
    // banks that were already there are not listed, since createNewWorkspace does not pass that
    // part of its report on.
    if (! report.kept.isEmpty() || ! report.skipped.isEmpty())
    {
        juce::String message;
        if (! report.kept.isEmpty())
            message << "These files were already in the new workspace and were kept as they were:\n"
                    << listed (report.kept) << "\n";
        if (! report.skipped.isEmpty())
            message << "These links and special files were not copied:\n" << listed (report.skipped) << "\n";
        tell (message.trimEnd(), false);
    }

    // Comes after the folder setting is stored, so that the managers called in there find the new
    // value in place.
    if (reset)
        resetPMPaths();
    close (1);
}

bool WorkspaceTabComponent::createNewWorkspace (WorkspaceBuilder::Report& report)
{
    const WorkspaceBuilder builder (environment.operations);
    const auto root = rootFor (newPath);
    builder.makeWorkspace (root, report);
    // The banks are copied only once the workspace places have been made, as copyTree needs an
    // existing target.
    if (firstRun && environment.shippedBanks.isDirectory() && ! report.failed())
    {
        // The factory banks go where the user has none of the same name; the user's own are left alone without a
        // word, as they are when a workspace is chosen again after the settings were lost.
        WorkspaceBuilder::Report banks;
        // The final true leaves hidden files out of the shipped banks; the copy of the user's own
        // workspace takes them along.
        builder.copyTree (environment.shippedBanks,
                          QMXMLParserHelper::getWorkspaceFolder (root, WorkspaceFolders::QOREDIT_BANKS), banks, true);
        // A bank that could not be copied counts as a failure of the whole workspace, so
        // saveChanges will not switch to it.
        report.notMade.addArray (banks.notMade);
        report.filesCopied += banks.filesCopied;
        report.foldersMade += banks.foldersMade;
    }
    return ! report.failed();
}

WorkspaceBuilder::Report WorkspaceTabComponent::checkBeforeMaking (bool copy) const
{
    // Follows the same conditions as createNewWorkspace and copyOldToNewWorkspace, so a copy added
    // there needs its check here. bytes runs through both trees: 8192 for the banks and 40960 for
    // the old workspace make checkRoom look for 49152 in one go.
    const auto root = rootFor (newPath);
    WorkspaceBuilder::Report check;
    WorkspaceBuilder::checkWorkspace (root, check);
    juce::int64 bytes = 0;
    if (firstRun && environment.shippedBanks.isDirectory())
        WorkspaceBuilder::checkTree (environment.shippedBanks,
                                     QMXMLParserHelper::getWorkspaceFolder (root, WorkspaceFolders::QOREDIT_BANKS),
                                     check, true, bytes);
    if (const auto current = asFolder (currentPath); copy && current != juce::File() && current.isDirectory())
        WorkspaceBuilder::checkTree (current, root, check, false, bytes);
    WorkspaceBuilder::checkRoom (root, bytes, check);
    return check;
}

void WorkspaceTabComponent::copyOldToNewWorkspace (WorkspaceBuilder::Report& report)
{
    // The places have to exist before the copy starts, and after a failure there is no point in
    // filling them.
    if (! createNewWorkspace (report))
        return;
    // Without a current folder on disk the copy is left out and the new workspace still counts as
    // made.
    if (const auto current = asFolder (currentPath); current != juce::File() && current.isDirectory())
        WorkspaceBuilder (environment.operations).copyTree (current, rootFor (newPath), report);
}

void WorkspaceTabComponent::resetPMPaths()
{
    for (auto* setting : { gQOR_FX_DEFAULT_PRESET_FOLDER, gQOR_FX_DEFAULT_PRESET_FILE, gQOR_FX_DEFAULT_CACHE_FOLDER,
                           gQOR_FX_DEFAULT_BANK_FILE, gQOR_FX_DEFAULT_EFFECT_FOLDER })
        std::memset (setting, 0, 1024);
    if (firstRun)
        return;
    // Asks for the manager without creating one: if it does not exist yet, there is nothing loaded
    // to refresh.
    if (auto* presets = PresetManager::getInstanceWithoutCreating())
        presets->initialize();
    if (auto* assets = AssetManager::getInstanceWithoutCreating())
        assets->reloadDefaultDBs (true);
}

void WorkspaceTabComponent::close (int result)
{
    // The result is kept in the object because prepareAtStart reads it from there after the modal
    // call. With no dialog window around it, the form only records the result and stays open.
    closeResult = result;
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}
