/*
 * Sends key messages to the controllers and global pages and checks the settings, texts, cursors
 * and page numbers that result. Messages 7 and 8 step a value, 6 goes to the next page, 22
 * restores defaults and 10 leaves. A return value of 1 goes with a change of page, 0 with staying.
 * Cursors and page numbers are globals that carry over between calls, so the steps of a test build
 * on one another.
 */
#include "ModelFixture.h"

#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/FrontPanelPages.h"
#include "unitmodel1/core/GlobalBlock.h"
#include "unitmodel1/core/ValueConversions.h"

#include <gtest/gtest.h>

using namespace PROTOCOL1;

namespace
{
// Starts from default global settings with the cursors at the first item; these globals would
// otherwise keep the position of the previous test.
class FirstGenPages : public FirstGenModel
{
protected:
    void SetUp() override
    {
        FirstGenModel::SetUp();
        global_init();
        controllersCursor = {};
        globalCursor = {};
        globalScale = 0;
        // Page 3 is the value expected back in prev_gui_page once a modifier opens.
        gui_page = 3;
    }
};
} // namespace

TEST_F (FirstGenPages, ControllersKeysStepPagesAndOpenModifiers)
{
    EXPECT_EQ (ctrlblock.page, controllers_gui);
    controllers_gui (nullptr, 7); // LFO1 type up
    EXPECT_EQ (ctrlinfo.lfo1.shape, 1);
    EXPECT_STREQ (valueStr, "TRIANGLE");

    controllers_gui (nullptr, 4);
    EXPECT_EQ (controllers_gui (nullptr, 9), 1);
    EXPECT_EQ (modparam, 200);
    EXPECT_EQ (gui_page, 6);
    EXPECT_EQ (prev_gui_page, 3);

    controllers_gui (nullptr, 6);
    EXPECT_EQ (controllersCursor.page, 1);
    EXPECT_EQ (controllersCursor.item, 0);
    EXPECT_EQ (controllers_gui (nullptr, 9), 1);
    EXPECT_EQ (modparam, 207);

    // Three steps from page 1 reach page 4.
    for (int i = 0; i < 3; ++i)
        controllers_gui (nullptr, 6);
    EXPECT_EQ (controllersCursor.page, 4); // SEQ
    const float firstStage = ctrlinfo.seq.values[0];
    EXPECT_EQ (controllers_gui (nullptr, 9), 0); // on RATE: every stage gets a new random value
    EXPECT_NE (ctrlinfo.seq.values[0], firstStage);
    controllers_gui (nullptr, 2);
    controllers_gui (nullptr, 2);
    EXPECT_EQ (controllers_gui (nullptr, 9), 1);
    EXPECT_EQ (modparam, 208);

    controllers_gui (nullptr, 22); // back to the defaults
    EXPECT_EQ (ctrlinfo.lfo1.shape, 0);
    // The default returns through a raw word, so it may be off by up to one step of 1/254.
    EXPECT_NEAR (ctrlinfo.seq.values[0], 0.1f, 1.0f / 254);
    EXPECT_EQ (controllers_gui (nullptr, 10), 1);
    EXPECT_EQ (gui_page, 2);
    // The cursor still stands on page 4, so ten steps would overshoot; it has to stop at 6.
    for (int i = 0; i < 10; ++i)
        controllers_gui (nullptr, 6);
    EXPECT_EQ (controllersCursor.page, 6) << "no page after MODS";
}

TEST_F (FirstGenPages, GlobalKeysStepItemsScalesAndResetTheEqualiser)
{
    global_gui (7); // CONFIG, power amp
    EXPECT_EQ (global.powerAmpBypass, 1);
    EXPECT_STREQ (valueStr + 14 * 10, "OFF");

    global_gui (6); // OUT1
    // Eight steps down pass the eight equaliser bands and land on the gain.
    for (int i = 0; i < 8; ++i)
        global_gui (4);
    global_gui (7);
    EXPECT_EQ (config[2], 128) << "the GAIN slider steps output 1's gain";
    // One step up returns to the eighth band, whose raw word is config[697]. Raw 127 is the middle
    // of 0 to 254 and means 0 dB.
    global_gui (3);
    global_gui (8);
    EXPECT_EQ (config[697], 126);
    global_gui (22);
    EXPECT_EQ (config[697], 127);
    EXPECT_EQ (config[2], 127);
    EXPECT_NEAR (global.out1GainDb, 0.0f, 1e-4f);

    global_gui (6);
    global_gui (6);
    global_gui (6); // SCALES
    global_gui (8);
    EXPECT_EQ (globalScale, 31) << "the scale number wraps";
    global_gui (4);
    // A scale takes 12 words from config[289], so this is the first note of scale 31. Raw 151 is
    // the upper limit, 127 + 24, and a further step up leaves it there.
    config[289 + 12 * 31] = 151;
    global_gui (7);
    EXPECT_EQ (config[289 + 12 * 31], 151);
    EXPECT_EQ (customShifts[12 * 31], 24);
    EXPECT_EQ (global_gui (10), 1);
}
