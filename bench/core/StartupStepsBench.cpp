// The editor's construction steps, each with the heap allocations it makes (number and bytes asked for) and the bytes
// it leaves held, as counters: the central state object with its models (for a second-generation unit, then for a
// first-generation one, which also builds its sample buffers), the profile load, the connection manager with its
// transfer host and the preset manager with its slot stores (mapped outside the heap: they take memory only as slots
// are written, so its counters show what stays on the heap).

#include "core/ConfigManager.h"
#include "core/ProfileManager.h"
#include "core/QorFxFilter.h"
#include "core/SettingsKeys.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiDeviceManager.h"
#include "midi/MidiManager.h"
#include "presets/PresetManager.h"
#include "support/AllocationCounter.h"
#include "support/ExitCleanup.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
/** Every start-up step runs as on the message thread, on a second-generation unit unless it says otherwise, with the
    settings globals it changes put back when it ends. */
class BM_Startup : public benchmark::Fixture
{
public:
    void SetUp (const benchmark::State&) override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        // The singletons made here stay for the rest of the program; a clean-up registered now runs at exit.
        static const bool cleanupRegistered = (ExitCleanup::deleteManagersAtExit(), true);
        juce::ignoreUnused (cleanupRegistered);
        saved = { gQOR_FX_MODEL_NUM, gQOR_FX_FIRMWARE_VERSION_MAJOR, gQOR_FX_FIRMWARE_VERSION_MINOR,
                  gQOR_FX_QOR_FX_DEVICE_UID, gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT };
        gQOR_FX_MODEL_NUM = 3;
    }

    void TearDown (const benchmark::State&) override
    {
        gQOR_FX_MODEL_NUM = saved[0];
        gQOR_FX_FIRMWARE_VERSION_MAJOR = saved[1];
        gQOR_FX_FIRMWARE_VERSION_MINOR = saved[2];
        gQOR_FX_QOR_FX_DEVICE_UID = saved[3];
        gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT = saved[4];
    }

private:
    std::array<int, 5> saved {};
};

/** Runs make() (which builds a step and returns what it built) per iteration with the allocations counted, then
    drops what it built outside the timing; reports the counts per run and the bytes the step left held. */
template <typename Make>
void measureStep (benchmark::State& state, Make&& make)
{
    double allocations = 0.0, bytes = 0.0, held = 0.0;
    for (auto _ : state)
    {
        const auto heldBefore = AllocationCounter::heapBytesInUse();
        AllocationCounter::start();
        auto built = make();
        const auto counts = AllocationCounter::stop();
        held += (double) (AllocationCounter::heapBytesInUse() - heldBefore);
        allocations += (double) counts.allocations;
        bytes += (double) counts.bytes;
        state.PauseTiming();
        built.reset();
        state.ResumeTiming();
    }
    const auto runs = (double) state.iterations();
    state.counters["allocations"] = allocations / runs;
    state.counters["alloc_bytes"] =
        benchmark::Counter (bytes / runs, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["held_bytes"] =
        benchmark::Counter (held / runs, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
}
} // namespace

/** The central state object, which builds both models' blocks (argument: the unit's model number; the first
    generation's sample buffers are built for model 1 only). */
BENCHMARK_DEFINE_F (BM_Startup, CentralState) (benchmark::State& state)
{
    gQOR_FX_MODEL_NUM = (int) state.range (0);
    measureStep (state, [] { return std::make_unique<QorFxFilter>(); });
}
BENCHMARK_REGISTER_F (BM_Startup, CentralState)->Arg (3)->Arg (1)->Unit (benchmark::kMillisecond);

/** Loading the shipped second-generation profile into its tables. */
BENCHMARK_DEFINE_F (BM_Startup, ProfileLoad) (benchmark::State& state)
{
    const auto file = juce::File (QE_SOURCE_DIR).getChildFile ("resources/Profiles/Tavo/default.profile");
    bool loaded = true;
    measureStep (state,
                 [&]
                 {
                     auto profile = std::make_unique<ProfileManager>();
                     loaded = loaded && profile->loadProfileFile (file).wasOk();
                     return profile;
                 });
    if (! loaded)
        state.SkipWithError ("the shipped profile did not load");
}
BENCHMARK_REGISTER_F (BM_Startup, ProfileLoad)->Unit (benchmark::kMillisecond);

/** The configuration step's profile load when the start-up's worker has read the file before: what is left on the
    message thread (taking the tables, building the model's tables from them). */
BENCHMARK_DEFINE_F (BM_Startup, ProfileLoadPrepared) (benchmark::State& state)
{
    gQOR_FX_FIRMWARE_VERSION_MAJOR = 1;
    gQOR_FX_FIRMWARE_VERSION_MINOR = 0;
    ConfigManager::setDocumentFolder (juce::File (QE_SOURCE_DIR).getChildFile ("resources"));
    bool prepared = true;
    double allocations = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto profile = std::make_unique<ProfileManager>();
        profile->prepareProfile();
        while (! profile->isPreparedProfileReady())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        state.ResumeTiming();

        AllocationCounter::start();
        prepared = prepared && profile->loadProfileFile (profile->chooseProfileFile()).wasOk()
                   && profile->wasLastLoadPrepared();
        allocations += (double) AllocationCounter::stop().allocations;

        state.PauseTiming();
        profile.reset();
        state.ResumeTiming();
    }
    ConfigManager::setDocumentFolder ({});
    state.counters["allocations"] = allocations / (double) state.iterations();
    if (! prepared)
        state.SkipWithError ("the load did not take the worker's tables");
}
// A fixed count: every run waits, untimed, for the worker's read.
BENCHMARK_REGISTER_F (BM_Startup, ProfileLoadPrepared)->Iterations (20)->Unit (benchmark::kMillisecond);

/** The connection manager bound to a unit's ports, making the second-generation transfer host and its protocol. */
BENCHMARK_DEFINE_F (BM_Startup, ConnectionManager) (benchmark::State& state)
{
    gQOR_FX_QOR_FX_DEVICE_UID = 1;
    gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT = 0;
    LoopbackMidiPortBackend backend;
    const juce::String port = "QOR-FX TAVO MIDI 1";
    backend.addDevice (port);
    MidiDeviceManager devices { backend };
    devices.setMidiInputEnabled (port, true, 1);
    devices.setMidiOutputEnabled (port, true, 1);
    bool made = true;
    measureStep (state,
                 [&]
                 {
                     auto manager = std::make_unique<MidiManager>();
                     manager->pollingEnabled = false;
                     manager->setDevices (&devices);
                     made = made && manager->getCurrentHost() != nullptr;
                     return std::unique_ptr<MidiManager, void (*) (MidiManager*)> (manager.release(),
                                                                                   [] (MidiManager* m)
                                                                                   {
                                                                                       m->shutDown();
                                                                                       m->setDevices (nullptr);
                                                                                       delete m;
                                                                                   });
                 });
    if (! made)
        state.SkipWithError ("the connection manager made no transfer host");
}
BENCHMARK_REGISTER_F (BM_Startup, ConnectionManager)->Unit (benchmark::kMillisecond);

/** The preset manager with its 384 slots per generation and its bank images, emptied for a source as at start. */
BENCHMARK_DEFINE_F (BM_Startup, PresetManager) (benchmark::State& state)
{
    measureStep (state,
                 []
                 {
                     auto manager = std::make_unique<PresetManager>();
                     manager->loadAllPresets();
                     return manager;
                 });
}
BENCHMARK_REGISTER_F (BM_Startup, PresetManager)->Unit (benchmark::kMillisecond);
