#pragma once

// The central state object: where the user interface, the two unit models and the MIDI layer meet. It holds the
// editor's own levels and switches (ids 1000 .. 1005), routes every other parameter id to the selected grid block of
// the current generation's model, mirrors the routing grid into the model and sends it to the unit, and runs the
// processing callback that steps the models' controllers and measures the level indicators.
//
// Threads: everything on the message thread except processBlock (the clock or audio thread) and
// sendModifierMessage (called from within processBlock). Both unit models are guarded by the processor's callback
// lock (getModelLock): processBlock runs inside it, message-thread writers take it around their writes.

#include "FilterStateRecord.h"
#include "grid/UnitModelGridLink.h"
#include "midi/iQorFxMidiProtocol.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class GridFilterGraph;
class NyoAudioFilterStreamingDeviceManager;
class PresetManager;

class QorFxFilter final : public juce::AudioProcessor,
                          public juce::ChangeBroadcaster,
                          public juce::ChangeListener,
                          private juce::MultiTimer
{
public:
    QorFxFilter();
    ~QorFxFilter() override;

    /** The indicator snapshot of the control strip. The level pointers point into the filter. */
    struct FilterInfo
    {
        const double* inputLevels = nullptr;
        const double* outputLevels = nullptr;
        double load = 0.0;
        bool midiReceived = false, midiSent = false;
        bool inputClip = false, outputClip = false;
        int lastController = -1;
        bool globalBypass = false;
    };

    enum ParameterIds
    {
        inputLevelId = 1000,
        outputLevelId = 1001,
        globalBypassId = 1003,
        muteId = 1004,
        deEmphasisId = 1005,
        noParameterId = -1
    };

    enum TimerIds
    {
        gridRetryTimer = 1,
        replaceSelectedTimer = 3,
        bypassSendTimer = 111
    };

    static constexpr int gridRetryMs = 100;
    static constexpr int replaceSelectedMs = 1333;
    static constexpr int bypassSendMs = 100;

    // Hand-overs (message thread; none owned) ------------------------------------------------------------------------
    void setMidi (iQorFxMidiProtocol* protocolToUse) noexcept { protocol = protocolToUse; }
    iQorFxMidiProtocol* getMidi() const noexcept { return protocol; }
    /** Also hands the graph the filter's link to the unit models (and takes it back from a graph it replaces). */
    void setGraph (GridFilterGraph* graph);
    GridFilterGraph* getGraph() const noexcept { return gridGraph; }
    /** The grid's link to both unit models and the preset librarian, guarded by the model lock. */
    UnitModelGridLink& getGridModelLink() noexcept { return gridModelLink; }
    void setPreset (PresetManager* manager);
    PresetManager* getPresetManager() const noexcept { return presetManager; }
    void setDeviceManager (NyoAudioFilterStreamingDeviceManager* manager) noexcept { deviceManager = manager; }
    NyoAudioFilterStreamingDeviceManager* getDeviceManager() const noexcept { return deviceManager; }

    void setModelNum (int model);
    void setFirmwareVersionMajor (int major);
    void setFirmwareVersionMinor (int minor);
    bool isEditorMode() const noexcept { return true; }
    void setSnapShots (bool) {}

    /** The lock that guards both unit models. */
    juce::CriticalSection& getModelLock() noexcept { return const_cast<juce::CriticalSection&> (getCallbackLock()); }

    // Parameters -----------------------------------------------------------------------------------------------------
    void setParameter (int id, float value) override;
    float getParameter (int id) override;
    void setParameterDefault (int id);
    void setParameterDefault (int effectId, int id);
    const juce::String getParameterName (int id) override;
    const juce::String getParameterText (int id) override;
    int getNumParameters() override { return 0; }

    /** The effect id that ids other than the filter's own address: the selected block's, or the pseudo-blocks'. */
    int getSelectedEffectId() const;

    // Grid -----------------------------------------------------------------------------------------------------------
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void sendGridToEditor (bool send);
    /** Copies the grid model into the current generation's model grid. Message thread, under the model lock. */
    void mirrorGrid();
    /** The record that setGrid sends, built from the current generation's model grid. */
    std::array<GRID, 48> buildGridRecord() const;
    void setParamSet (int index, bool on);
    /** Busy retries of the pending grid send so far; 0 when none is pending. */
    int getGridRetries() const noexcept { return gridRetries; }
    /** The grid timers (TimerIds): the busy retry, the re-placing of the selected block, the send after a bypass. */
    void timerCallback (int timerId) override;
    /** Whether one of the grid timers is running. */
    bool isGridTimerRunning (int timerId) const noexcept { return isTimerRunning (timerId); }

    // Modifier relay -------------------------------------------------------------------------------------------------
    void sendModifierMessage (void* modifiers);
    float getModifierParameter (int modifierId, int setting);

    // Processing -----------------------------------------------------------------------------------------------------
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void getFilterInfo (FilterInfo& info);
    int getLastMidiControllerID();

    /** A controller message from the foot controller: every one of the eight external controllers that the current
        unit model's configuration assigns to controllerNumber takes value (0 .. 1). Lock-free single float writes,
        so the MIDI input thread may call it while the models run. */
    static void setExternalController (int controllerNumber, float value) noexcept;
    static constexpr int numExternalControllers = 8;
    /** Blocks processed since the program started. */
    int64_t getBlockCount() const noexcept { return blockCount.load(); }
    /** Controller steps of 256 samples run so far. */
    int64_t getControllerSteps() const noexcept { return controllerSteps.load(); }
    double getFirstGenerationLoad() const noexcept { return firstGenerationLoad; }

    // State ----------------------------------------------------------------------------------------------------------
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    int getCurrentPreset() const noexcept { return currentPreset; }
    /** The record behind the state block; the main window re-applies its unit settings after the settings load. */
    FilterStateRecord& getStateRecord() noexcept { return stateRecord; }

    // The rest of the processor ----------------------------------------------------------------------------------------
    const juce::String getName() const override { return "Qor-Edit"; }
    const juce::String getInputChannelName (int index) const override { return juce::String (index + 1); }
    const juce::String getOutputChannelName (int index) const override { return juce::String (index + 1); }
    bool isInputChannelStereoPair (int) const override { return false; }
    bool isOutputChannelStereoPair (int) const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    /** The editor, QorFxComponent: building it builds the rest of the editor. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    double inputGainMultiplier = 1.0;
    double outputGainMultiplier = 1.0;
    int uiWidth = 400, uiHeight = 140;

    static int mLastMidiController;

private:
    float* ownValue (int id) noexcept;
    void storeOwnValue (float& member, float value);
    void updateFirstGenerationLoad();
    void replaceSelectedBlock();
    /** Cancels the queued grid send and retries when the graph has loaded another preset since; true when it had. */
    bool dropWorkOfAnEarlierPreset();
    void processStep (float* const* channels, int numChannels, int start, int numSamples, bool secondGeneration);

    GridFilterGraph* gridGraph = nullptr;
    PresetManager* presetManager = nullptr;
    NyoAudioFilterStreamingDeviceManager* deviceManager = nullptr;
    iQorFxMidiProtocol* protocol = nullptr;

    std::atomic<double> blockStartMs { 0.0 };
    std::atomic<double> lastModifierRelayMs { 0.0 };
    float inputLevel = 0.5f, outputLevel = 0.5f, globalBypass = 1.0f, mute = 1.0f, deEmphasis = 1.0f;
    std::array<double, 2> outputLevels {}, inputLevels {};
    std::atomic<bool> inputClip { false }, outputClip { false };
    int currentPreset = 1;
    unsigned numInputs = 1, numOutputs = 2;
    double preparedSampleRate = 0.0;
    double firstGenerationLoad = 0.0;
    double smoothedPower = 0.0;
    int pendingControllerSamples = 0;
    std::atomic<int64_t> blockCount { 0 }, controllerSteps { 0 };
    int gridRetries = 0;
    bool gridEditPending = false; // a grid edit waits for the unit
    int presetLoadsSeen = 0;      // the graph's preset load count when the pending work was queued
    std::array<float, 256> buffL {}, buffR {};

    FilterStateRecord stateRecord;
    UnitModelGridLink gridModelLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxFilter)
};

// createPluginFilter() (declared by the framework) creates the one QorFxFilter; the main window owns it.
