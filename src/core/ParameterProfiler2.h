#pragma once

// The second-generation parameter profiler: asks a connected second-generation unit about every parameter of every
// effect type in the configuration's effect pool, for every value of each effect's type parameter (its variants),
// and writes "Profiles/Tavo/Tavo_<major>_<minor>.profile". Parameter polling is off and the profiling flag is set from
// the user's confirmation to the end of the run; every end (finished, failed, cancelled) puts both back. Message
// thread.

#include "core/ManagerSingleton.h"
#include "core/ParameterProfilerBase.h"

#include <array>

class ParameterProfiler2 final : public ParameterProfilerBase, public juce::DeletedAtShutdown
{
public:
    QE_DECLARE_SINGLETON (ParameterProfiler2)

    /** protocol null: the unit's protocol is taken from the connection manager when a run starts. */
    explicit ParameterProfiler2 (iQorFxMidiProtocol* protocol = nullptr);
    ~ParameterProfiler2() override;

    /** The id of an effect type's type parameter: the configuration's "typeParam" (0 when missing), -1 when the
        configuration has no parameter list of that name. */
    static int getVariantParamID (const juce::String& typeName);

    /** The eleven polling settings that a run switches off, in the order they are saved and put back. */
    static std::array<int*, 11> getPollingSettings();

    static constexpr int baseProgram = 384; // the last preset of bank C, the run's scratch preset
    static constexpr int restoreSlot = 130; // where the base image goes back before a variant is placed
    static constexpr int separatorShunt = 213;
    static constexpr int resonatorShunt = 200;
    static constexpr int invalidParameterStatus = 7;

private:
    void beginRun() override;
    void putBackAfterRun() override;
    void handleChange (int messageType) override;
    void effectParametersDone() override;
    void parameterProbed() override;
    int getNumParameters (int effectID) override;
    std::unique_ptr<juce::XmlElement> buildDocument() override;
    juce::File getTargetFile() const override;
    int getTopRaw() const noexcept override { return 65534; }
    int getMiddleRaw() const noexcept override { return 32767; }
    int getListLimit() const noexcept override { return 999; }

    void handleParameterReply();
    void parameterRequestLeaving() override;
    /** True once per parameter reply the protocol parsed after the last request left. */
    bool takeNewParameterReply (int messageType);
    void handlePlacement (int code) override;
    void handlePresetEnd();
    void nextVariant();
    void placeVariant();
    void savePolling();

    std::vector<uint8_t> baseImage, effectImage;
    bool waitingForBase = false;
    std::array<int, 11> savedPolling {};
    bool pollingSaved = false;
    int effectTypeParam = -1; // the effect's type parameter while its first variant is probed

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterProfiler2)

    // Parameter replies the protocol had parsed when the last request left: a change notice counts as a reply only
    // when the protocol has parsed a new one since.
    uint32_t repliesBeforeRequest = 0;
};
