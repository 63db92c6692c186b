#include "core/EngineConstants.h"
#include "unitmodel1/effects/compressor.h"
#include "unitmodel1/effects/gate.h"
#include "unitmodel1/effects/multicomp.h"

#include "BuiltBlocksFixture.h"

#include <cmath>
#include <cstring>
#include <tuple>

using namespace PROTOCOL1;

using BlockTable = BuiltBlocks;

TEST_F (BlockTable, MetersReadTheLiveGains)
{
    float value = -1.0f;
    EXPECT_TRUE (readBlockMeter (&compressor1.header, COMP_GAIN, &value));
    EXPECT_FLOAT_EQ (value, 0.0f);
    compressor2.currentGain = 0.5f;
    EXPECT_TRUE (readBlockMeter (&compressor2.header, COMP_GAIN, &value));
    EXPECT_FLOAT_EQ (value, 0.5f);
    multicomp1.meters[2] = 0.25f;
    EXPECT_TRUE (readBlockMeter (&multicomp1.header, MULTICOMP_GAIN3, &value));
    EXPECT_FLOAT_EQ (value, 0.25f);
    EXPECT_TRUE (readBlockMeter (&multicomp1.header, MULTICOMP_GAIN1, &value));
    EXPECT_FLOAT_EQ (value, 0.0f);
    EXPECT_TRUE (readBlockMeter (&gate2.header, GATE_GAIN, &value));
    EXPECT_FLOAT_EQ (value, 0.0f);
    value = 7.0f;
    EXPECT_FALSE (readBlockMeter (&gate2.header, COMP_GAIN, &value));
    EXPECT_FALSE (readBlockMeter (&compressor1.header, GATE_GAIN, &value));
    EXPECT_FALSE (readBlockMeter (nullptr, COMP_GAIN, &value));
    EXPECT_FLOAT_EQ (value, 7.0f);
}
