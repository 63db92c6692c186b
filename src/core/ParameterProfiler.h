#pragma once

// The first-generation parameter profiler: asks a connected first-generation unit (models 0 and 1) about every
// parameter of every effect type in the configuration's effect pool and writes
// "Profiles/Orla/Orla_<major>_<minor>.profile" (model 0) or "Profiles/Brio/Brio_<major>_<minor>.profile" (any other).
// It changes no settings: the unit's polling and the profiling flag stay as they are. Message thread.

#include "core/ManagerSingleton.h"
#include "core/ParameterProfilerBase.h"

class ParameterProfiler final : public ParameterProfilerBase, public juce::DeletedAtShutdown
{
public:
    QE_DECLARE_SINGLETON (ParameterProfiler)

    /** protocol null: the unit's protocol is taken from the connection manager when a run starts. */
    explicit ParameterProfiler (iQorFxMidiProtocol* protocol = nullptr);
    ~ParameterProfiler() override;

    static constexpr int okStatus = 1; // the first generation's status code of a good placement or upload
    static constexpr int invalidParameterStatus = 7;
    static constexpr int startDelayMs = 2000;

private:
    void beginRun() override;
    void handleChange (int messageType) override;
    void effectParametersDone() override;
    int getNumParameters (int effectID) override;
    std::unique_ptr<juce::XmlElement> buildDocument() override;
    juce::File getTargetFile() const override;
    int getTopRaw() const noexcept override { return 254; }
    int getMiddleRaw() const noexcept override { return 127; }
    int getListLimit() const noexcept override { return 253; }

    void handleParameterReply();
    void handleStatus();
    void handlePlacement (int code) override;
    static juce::String getModelFolder();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterProfiler)
};
