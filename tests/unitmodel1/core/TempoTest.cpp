/*
 * Drives tempo learning with a clock that the tests move by hand, so that gaps between taps are
 * exact and no test waits. Each tap advances the clock and then calls learnTempo, which works out
 * the tempo from the gap and marks the patch as edited only when the tempo changes. The last test
 * checks which blocks are told about a tempo.
 */
#include "unitmodel1/core/Tempo.h"
#include "PatchModelFixture.h"

using namespace PROTOCOL1;

namespace
{
uint64_t fakeNow = 0;
uint64_t fakeTicks()
{
    return fakeNow;
}

class TempoModel : public PatchModel
{
protected:
    void SetUp() override
    {
        PatchModel::SetUp();
        fakeNow = 10 * tempoTicksPerSecond;
        setTempoTickSource (fakeTicks);
        ctrlinfo.tempo = 100;
        patchEdited = 0;
    }

    void TearDown() override
    {
        // The default source has to come back, because later tests would otherwise read a clock
        // that no longer moves.
        setTempoTickSource (nullptr);
        PatchModel::TearDown();
    }

    static void tapAfter (double seconds, int division = 0)
    {
        fakeNow += static_cast<uint64_t> (seconds * static_cast<double> (tempoTicksPerSecond));
        learnTempo (division);
    }
};
} // namespace

TEST_F (TempoModel, TapsAndClockTicksSetTheTempo)
{
    // One gap of 0.5 s gives 60 / 0.5 = 120. Averaging works on tempos, not gaps: 120 and 100 give
    // 110, whereas the mean gap of 0.55 s would give 109. A gap of 0.2 s means 300 and is limited
    // to 250. The first gap of 3 s keeps the last tap of the previous case out of the result.
    const std::tuple<const char*, std::vector<double>, int, int> cases[] = {
        // name, gaps between events (the first after a long pause), division, expected tempo
        { "two taps 0.5 s apart", { 3.0, 0.5 }, 0, 120 },        { "bounces are ignored", { 3.0, 0.05, 0.04 }, 0, 100 },
        { "long gaps only restart", { 3.0, 2.5, 2.5 }, 0, 100 }, { "too slow changes nothing", { 3.0, 2.4 }, 0, 100 },
        { "too fast is limited", { 3.0, 0.2, 0.2 }, 0, 250 },    { "averaged taps", { 3.0, 0.5, 0.6 }, 0, 110 },
        { "24 clock ticks in 0.5 s", { 0.5, 0.5 }, 24, 120 },
    };
    for (const auto& [name, gaps, division, expected] : cases)
    {
        SCOPED_TRACE (name);
        setTempoTickSource (fakeTicks);
        ctrlinfo.tempo = 100;
        for (double gap : gaps)
            tapAfter (gap, division);
        EXPECT_EQ (ctrlinfo.tempo, expected);
    }
}

TEST_F (TempoModel, TappingTheCurrentTempoLeavesThePatchUnedited)
{
    ctrlinfo.tempo = 120;
    tapAfter (3.0);
    tapAfter (0.5);
    EXPECT_EQ (patchEdited, 0);
    tapAfter (0.4);
    EXPECT_EQ (patchEdited, 1);
}

TEST_F (TempoModel, UpdateTempoReachesPlacedTempoBlocksOnly)
{
    findEffect (112)->tempo = 1;
    findEffect (113)->tempo = 1;
    place (0, 112, 1);
    // Placing a block may record calls of its own, so the list is emptied to leave only those of
    // updateTempo.
    FakeBlocks::calls.clear();
    updateTempo();
    const bool placedReached = std::any_of (FakeBlocks::calls.begin(), FakeBlocks::calls.end(),
                                            [] (auto& c) { return c.id == 112 && c.parameter == 1000; });
    const bool unplacedReached =
        std::any_of (FakeBlocks::calls.begin(), FakeBlocks::calls.end(), [] (auto& c) { return c.id == 113; });
    EXPECT_TRUE (placedReached);
    EXPECT_FALSE (unplacedReached);
}
