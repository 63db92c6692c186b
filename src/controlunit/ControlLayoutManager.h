#pragma once

// The control strip "ControlLayoutManager": the unit's front panel inside the control-unit panel. It builds its
// widgets from the skin's "ControlUnitSkin" element (power button, six LEDs, level meters with pins, the load meter
// and readout, tempo button, LED and readout, tuner button, preset stepping, the source, recall, save-as, save and
// snapshot buttons, settings, help, asset-manager and logo buttons, and the preset display) and keeps the state that
// its timers, buttons and menus share: the preset number it shows and asks the librarian for, the tempo and the tap
// state, the last indicator snapshot of the central state object. The menus, dialogs and log windows live in
// ControlLayoutManagerMenus.cpp. Message thread only.

#include "AssetManager/database/iDBHost.h"
#include "core/QorFxFilter.h"
#include "framework/DrawableButton.h"
#include "framework/RestingTick.h"
#include "midi/iQorFxMidiProtocol.h"
#include "midi/iQorFxMidiProtocolClient.h"
#include "skins/iSkinableComponent.h"
#include "widgets/WidgetFunctors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ControlComponent;
class GUILogWindow;
class MIDILogWindow;
class PresetDisplayComponent;
class PresetManager;
class QorFxLed;
class QorFxMeter;
class QorFxMeterStereo;
class QorFxReadout;
class QorFxSyncAndBackupThread;
class SkinManager;

/** A meter's level callback bound to a const member function of the owner that returns a double. */
template <typename Owner>
class TMeterFunctor final : public TDoubleFunctor
{
public:
    using Function = double (Owner::*)() const;
    TMeterFunctor (const Owner* ownerToUse, Function functionToCall)
      : owner (ownerToUse),
        function (functionToCall)
    {
    }
    double operator()() { return Call(); }
    double Call() override { return (owner->*function)(); }

private:
    const Owner* owner;
    Function function;
};

/** A stereo meter's level callback bound to a const member function of the owner that returns two doubles. */
template <typename Owner>
class TStereoMeterFunctor final : public TDoublePointerFunctor
{
public:
    using Function = double* (Owner::*) () const;
    TStereoMeterFunctor (const Owner* ownerToUse, Function functionToCall)
      : owner (ownerToUse),
        function (functionToCall)
    {
    }
    double* operator()() { return Call(); }
    double* Call() override { return (owner->*function)(); }

private:
    const Owner* owner;
    Function function;
};

class ControlLayoutManager : public juce::Component,
                             public iSkinableComponent,
                             public juce::Button::Listener,
                             public juce::ChangeListener,
                             public juce::Slider::Listener,
                             public juce::ComboBox::Listener,
                             public juce::MultiTimer,
                             public juce::KeyListener,
                             public iDBHost,
                             public iQorFxMidiProtocolClient
{
public:
    /** Builds the strip from the current skin; neither argument is owned. filter may be null in tests. */
    ControlLayoutManager (QorFxFilter* filter, SkinManager* skinManager);
    ~ControlLayoutManager() override;

    // Building ---------------------------------------------------------------------------------------------------
    /** Builds every widget that the skin's "ControlUnitSkin" element lists; absent ones stay null. */
    void initSkin();
    /** Deletes every widget and builds the new skin's, keeping the collapse state. */
    void changeSkinCallback() override;
    /** Switches between the collapsed and the expanded strip; expanding places every widget again. */
    void setCollapsed (bool shouldCollapse);
    bool isCollapsed() const noexcept { return collapsed; }
    /** Switches the tuner button off (closing a showing tuner through buttonClicked) when collapse is true and on
        otherwise; sends the button's notification only when it was on. */
    void setTunerCollapsed (bool collapse);

    // Indicators ---------------------------------------------------------------------------------------------------
    /** The meter callbacks: two levels (left, right) of the last snapshot, and the load 0 .. 1 (also sets the load
        readout to the load times 300). */
    double* getInputLevels() const;
    double* getOutputLevels() const;
    double getCpuUsage() const;
    /** Sets the MIDI, clip and edit LEDs from the last snapshot and the librarian; nothing while either is null.
        Returns whether an LED changed. */
    bool updateLeds (QorFxFilter* filterToRead, PresetManager* presets);
    /** Refreshes presetName from the librarian, the preset display and the source button. */
    void updateDisplay();

    // Preset stepping ------------------------------------------------------------------------------------------------
    /** One step up (true) or down, wrapping at the source's count; the recall follows on timer 5. */
    void stepPreset (bool up);
    /** The preset after one step from current in a source of count presets: wraps past either end, 1 .. 384. */
    static int steppedPresetNumber (int current, bool up, int count) noexcept;
    /** Presets that one wheel movement steps: the vertical delta times 2.86, truncated, but at least one. */
    static int wheelSteps (float deltaY) noexcept;

    // Tempo ------------------------------------------------------------------------------------------------------------
    /** Sets the strip's tempo from a beat period in ms (held to 30 .. 250 beats per minute), puts it into the unit
        model, tells the effect editor and marks the preset changed; sends nothing to the unit. */
    void setTempo (double msPerBeat);
    /** Sends the tempo of a beat period to the unit, held to 30 .. 250 beats per minute. */
    void sendNewTempo (double msPerBeat);
    /** One tap of the tap tempo: the second tap sets and sends the tempo of the interval. */
    void learnTempo();
    /** Applies a tempo typed into the tempo field: true when the text is a number of beats per minute above 0 (the
        tempo is set and sent); false leaves everything and the text as it is. */
    bool applyTypedTempo (const juce::String& text);
    /** Beats per minute of a beat period, rounded halves to even. */
    static int bpmForPeriod (double msPerBeat) noexcept;

    // Component and listener callbacks -------------------------------------------------------------------------------
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void resized() override {}
    AssetDB* getDataBase() override;
    juce::Array<int>* getCurrentlySelectedIndexes() override;
    int getLastSelectedIndex() override;
    void changeMidiCallback() override;
    /** The connection manager deletes its protocol objects: stop listening and forget the protocol. */
    void midiReleased() override;
    void sliderValueChanged (juce::Slider*) override {}
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox*) override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    using juce::Component::keyPressed;
    /** Ctrl+S stores the edited preset into its source; Ctrl+Shift+S adds it to the snapshots. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    static bool isStoreKey (const juce::KeyPress& key);
    static bool isSnapshotKey (const juce::KeyPress& key);
    void timerCallback (int timerId) override;

    // Menus, dialogs and log windows (ControlLayoutManagerMenus.cpp) -------------------------------------------------
    void showSourceMenu();
    void showSaveAsMenu();
    void showRecallMenu();
    /** The source button's text from the source mode and the source field's from the librarian's description. */
    void updateSourceButton();
    void showSettingsMenu();
    void showHelpMenu();
    void showProfilerDialog();
    /** The interpolator test dialog (the settings menu's "Debug..." with Control held). */
    void showDebugDialog();
    /** The folder of the program's executable file; "." when it cannot be found. */
    juce::String getDocumentPath();
    void showAboutDialog();
    void showPurchaseDialog();
    /** Create once and show the log windows; each returns its window. */
    GUILogWindow* showGUIWindow();
    MIDILogWindow* showLogWindow();
    /** Deletes the two log windows (the strip's destructor calls it). */
    static void deleteLogWindows();
    /** Syncs a bank (0, 1, 2) or the banks the user picks (-1) from the unit; returns the sync's result. */
    int showSyncDialog (int bank);
    /** The "Tempo..." dialog: tempo to use, auto delay and a tempo that OK sets and sends. */
    void showTempoDialog();
    /** The whole firmware update, modal: the file is chosen, read, checked against the unit's model and confirmed
        before any of it is sent; the foot-controller merge and the unit polling are off meanwhile. */
    void showUpdateFirmwareDialog();
    /** How long the update waits for the unit's answer to a fresh version query before the check, in ms. */
    static constexpr int firmwareVersionWaitMs = 3000;

    // Seams --------------------------------------------------------------------------------------------------------
    /** The parent panel, or null while the strip has none. */
    ControlComponent* getPanel() const;
    /** The librarian that the strip works with: the parent panel's, else the singleton (may be null). */
    PresetManager* getPresetManager() const;
    /** How many times timer 5 has waited for a busy unit since the last step. */
    int getLoadRetries() const noexcept { return loadRetries; }
    /** Whether the indicator snapshot ticks: timer 3 before its first tick, the shared tick after it. Without a
        connected unit (or the audio monitor) the shared tick rests after a snapshot that found nothing to show. */
    bool isIndicatorTicking() const { return isTimerRunning (indicatorTimer) || indicatorTick.isTicking(); }
    /** Starts the resting indicator snapshot again (the panel calls it on an edit, a new preset or a connection). */
    void wakeIndicators() { indicatorTick.wake(); }
    /** How many wakes reached the indicator snapshot's tick. */
    int getIndicatorWakes() const noexcept { return indicatorTick.getWakeCount(); }

    enum TimerIds
    {
        beatTimer = 1,      // the tempo beat: msPerBeat, or once a shorter delay to line up with the unit
        indicatorTimer = 3, // the indicator snapshot and the preset-name check, at the GUI update rate
        recallTimer = 5     // the recall of the stepped-to preset, 333 ms after the last step
    };

    static constexpr int stepRecallDelayMs = 333;
    static constexpr int busyRetryDelayMs = 555;
    static constexpr int maxLoadRetries = 20;
    static constexpr int cpuMeterPeriodMs = 666;
    static constexpr int tempoEffectId = 141;
    static constexpr int tempoParameterId = 32;
    static constexpr int minBpm = 30;
    static constexpr int maxBpm = 250;
    static constexpr int maxPresetNumber = 384;

    // State shared with the panel, the display and the menus ----------------------------------------------------------
    juce::String presetName { "(Select Source)" };
    int presetNumber = 1;
    std::unique_ptr<PresetDisplayComponent> presetDisplay;
    std::unique_ptr<QorFxSyncAndBackupThread> syncThread;
    QorFxFilter* filter = nullptr;
    QorFxFilter::FilterInfo filterInfo;
    SkinManager* skinManager = nullptr;
    iQorFxMidiProtocol* protocol = nullptr;
    bool skinReady = false;
    juce::XmlElement* skinXml = nullptr;
    juce::XmlElement* collapsedSkinXml = nullptr;
    bool levelsRead = false;
    float inputLevel = 0.5f, outputLevel = 0.5f;
    juce::HeapBlock<uint8_t> firmwareImage;
    int firmwareImageSize = 0;
    juce::Array<int> selectedIndexes;
    bool collapsed = true;
    std::unique_ptr<nyo::DrawableButton> logoButton, powerButton, tempoButton, tunerButton, QMButton, settingsButton,
        helpButton, presetUpButton, presetDownButton, sourceButton, recallButton, saveAsButton, saveButton,
        snapshotButton;
    std::unique_ptr<QorFxLed> midiInLed, midiOutLed, editLed, inputClipLed, outputClipLed, tempoLed;
    std::unique_ptr<QorFxReadout> cpuField, tempoField, sourceField;
    std::unique_ptr<QorFxMeterStereo> inputMeter;
    std::unique_ptr<QorFxMeter> cpuMeter;
    std::unique_ptr<QorFxMeterStereo> outputMeter;
    // Owned by the meters that poll them.
    TStereoMeterFunctor<ControlLayoutManager>* inputLevelsCallback = nullptr;
    TMeterFunctor<ControlLayoutManager>* cpuCallback = nullptr;
    TStereoMeterFunctor<ControlLayoutManager>* outputLevelsCallback = nullptr;
    bool tapArmed = false;
    bool tapIntervalReady = false;
    double tapStartTime = 0.0;
    int msPerBeat = 0;
    int bpm = 120;
    double tapInterval = 0.0;
    std::array<juce::Point<int>, 26> expandedPositions {};
    std::array<juce::Point<int>, 8> collapsedPositions {};
    iQorFxMidiProtocol::PARAMETERINFO lastParameterReply {};

private:
    RestingTick indicatorTick; // the indicator snapshot after its first tick (timer 3)
    int indicatorTickPeriodMs = 0;

    void buildWidget (const juce::XmlElement& entry);
    void placeButton (nyo::DrawableButton& button, const juce::XmlElement& entry, const juce::String& pictureName);
    std::unique_ptr<nyo::DrawableButton>& buttonSlot (const juce::String& name);
    std::unique_ptr<QorFxLed>& ledSlot (const juce::String& name);
    /** The widget of entry index of the recorded positions, or null when the skin did not build it. */
    juce::Component* getWidget (int index) const;
    void deleteWidgets();
    void enableMonitorControls();
    /** One snapshot; returns whether it found something to show: a flag of the snapshot set, a new preset name, a
        level meter running. */
    bool updateIndicators();
    /** Timer 3's work, on timer 3 or the shared tick; returns what updateIndicators() found. */
    bool tickIndicators();
    /** Runs the level meters' timers while they have something to show: a level in the snapshot, or a bar still
        drawn (falling). Silent, they wait for the next snapshot with a level. */
    void updateMeterTimers();
    void showPresetNumber (int n);
    void scheduleRecall (int delayMs);
    /** Whether the wheel setting lets a turn at this x (in the display) step the preset. */
    bool isWheelStepPlace (float xInDisplay) const;
    void recallSteppedPreset();
    int presetNumberToStore() const;
    void applyTempo (double ms, bool markPresetChanged);
    void runFirmwareUpdate();
    void tempoBeat();
    void sendTempoToUnit (int beatsPerMinute);
    void handleUnitReply();

    juce::String lastStoredName;   // the librarian's stored name of presetNumber at the last snapshot
    std::array<bool, 4> lastFlags {}; // MIDI in and out, input and output clip at the last snapshot
    int loadRetries = 0;           // waits for a busy unit since the last step
    double recallDueMs = 0.0;      // clock time at which timer 5 recalls the stepped-to preset
    bool tempoPressIsTap = true;   // the last press on the tempo button was a plain one
    juce::Time lastWheelEventTime; // of the last wheel turn that stepped the preset
    mutable double shownInputLevels[2] = { 0.0, 0.0 };
    mutable double shownOutputLevels[2] = { 0.0, 0.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlLayoutManager)
};
