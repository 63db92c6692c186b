/*
 * Turns one key code at a time into a cursor move, a page change or a parameter edit, then redraws
 * the page from the stored values. Each handler holds its cursor within the page's item count,
 * maps the cursor to a parameter id, and passes key 7 or 8 on as the action of the block's setter.
 * Drawing comes last and reads ctrlinfo.params, config and global, so it shows the result of the
 * edit. Once a handler has written gui_page it returns 1 without drawing; otherwise it redraws and
 * returns 0.
 */
#include "unitmodel1/core/FrontPanelPages.h"

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/GlobalBlock.h"
#include "unitmodel1/core/ValueConversions.h"

#include <random>

namespace PROTOCOL1
{
// item is an index within the current page, not a parameter id. Keys 5 and 6 put it back to 0
// because the next page may be shorter: item 19 of SEQ would lie past the eight rows of an ADSR
// page.
PAGECURSOR controllersCursor = {};
PAGECURSOR globalCursor = {};
int globalScale = 0;

namespace
{
const char* const controllerPages[7] = { "LFO1", "LFO2", "ADSR1", "ADSR2", "SEQ", "ENV", "MODS" };
const char* const globalPages[5] = { "CONFIG", "OUT1", "OUT2", "MIX", "SCALES" };

// parameter ids shown per controllers page, in cursor order; -1 ends a page
const int controllerItems[7][20] = {
    { 0, 1, 2, 3, 4, 5, -1 },
    { 6, 7, 8, 9, 10, 11, -1 },
    { 12, 13, 14, 15, 16, 17, 18, 19, -1 },
    { 20, 21, 22, 23, 24, 25, 26, 27, -1 },
    { 32, 33, 54, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50 },
    { 52, 28, 29, 53, -1 },
    { -1 },
};

// Kept in the order of the LFO rows of controllerItems, since drawing uses one index for both:
// knob 3 takes DUTY here and id 3 on the first page or id 9 on the second.
const char* const lfoLabels[6][2] = { { "TYPE", "" }, { "RATE", "" },  { "DEPTH", "" },
                                      { "DUTY", "" }, { "PHASE", "" }, { "TEMPO", "" } };
const char* const adsrNames[8] = { "MODE", "RETRIG", "ATTACK", "DECAY", "SUSTAIN", "LEVEL", "RELEASE", "THRSHLD" };
// RUN stands third because the SEQ row lists id 54 after 33. The stage names then line up with ids
// 35 to 50, the range that key 9 fills.
const char* const seqNames[20] = { "RATE",     "TEMPO",    "RUN",      "STAGES",   "STAGE 1",  "STAGE 2", "STAGE 3",
                                   "STAGE 4",  "STAGE 5",  "STAGE 6",  "STAGE 7",  "STAGE 8",  "STAGE 9", "STAGE 10",
                                   "STAGE 11", "STAGE 12", "STAGE 13", "STAGE 14", "STAGE 15", "STAGE 16" };
const char* const envLabels[4][2] = { { "THRESH", "" }, { "ATTACK", "" }, { "RELEASE", "" }, { "GAIN", "" } };
const char* const configLabels[4][2] = {
    { "POWER", "AMP" }, { "CABINET", "" }, { "DEFAULT", "TONESTK" }, { "SPILL", "OVER" }
};
// Ids for global_set behind the CONFIG knobs; the order must match configLabels and the positions
// array in drawGlobal.
const int configIds[4] = { 10, 8, 23, 12 };
const char* const mixLabels[2][2] = { { "REVERB", "MIX" }, { "EFFECTS", "MIX" } };
const char* const noteNames[12] = {
    "'A'  SHIFT", "'A#' SHIFT", "'B'  SHIFT", "'C'  SHIFT", "'C#' SHIFT", "'D'  SHIFT",
    "'D#' SHIFT", "'E'  SHIFT", "'F'  SHIFT", "'F#' SHIFT", "'G'  SHIFT", "'G#' SHIFT"
};

// the modifier-driven members behind the first four LFO knobs: type runs, rate, depth, duty
const int lfoMembers[2][4] = { { 206, 200, 202, 204 }, { 207, 201, 203, 205 } };

// The fixed seed repeats the same sequence after each program start. Values run from 1 to
// 2147483646, so the division in controllers_gui never gives 0, while the largest values round to
// exactly 1 in float.
std::minstd_rand stageRandom { 11u };

// The bound of 20 is needed because the SEQ row fills every column and has no end mark. MODS
// starts with -1 and so counts 0 items.
int itemCount (int page) noexcept
{
    int n = 0;
    while (n < 20 && controllerItems[page][n] >= 0)
        ++n;
    return n;
}

// Full travel is a word of 8 for ids 0 and 6, 29 for ids 5 and 11, and 254 for the rest, where 127
// gives 0.5. With no params array, or an id outside 0 to 54, the result is 0 and nothing is read.
float knobPosition (int id) noexcept
{
    if (ctrlinfo.params == nullptr || id < 0 || id > 54)
        return 0.0f;
    const int raw = ctrlinfo.params[id];
    switch (id)
    {
        case 0:
        case 6:
            return static_cast<float> (raw) / 8.0f;
        case 5:
        case 11:
            return static_cast<float> (raw) / 29.0f;
        default:
            return static_cast<float> (raw) / 254.0f;
    }
}

// Fills modconn as two runs of four, one per LFO, which drawControllers reads as page * 4 + knob:
// RATE on the second page is entry 1 * 4 + 1 = 5. Without a hook the entries become -1.
void findModifiers() noexcept
{
    for (int i = 0; i < 4; ++i)
        for (int lfo = 0; lfo < 2; ++lfo)
            modconn[lfo * 4 + i] =
                modelHooks.findModifier != nullptr ? modelHooks.findModifier (141, lfoMembers[lfo][i]) : -1;
}

void drawControllers() noexcept
{
    lcdSetPlane (0);
    lcdClear();
    pageLabel ("CONTROL");
    tabBar (controllerPages, 7, controllersCursor.page);
    const int page = controllersCursor.page;
    if (page <= 1)
    {
        for (int k = 0; k < 6; ++k)
        {
            // Adding 2 keeps three cases apart: 0 for PHASE and TEMPO, which have no entry in
            // lfoMembers, 1 for an entry of -1, and 2 upwards for an entry of 0 or more.
            const int ctrl = k < 4 ? modconn[page * 4 + k] + 2 : 0;
            drawKnob ({ 11 + 21 * k, 30 }, 8, knobPosition (controllerItems[page][k]),
                      k == controllersCursor.item ? 1 : 0, lfoLabels[k], ctrl);
        }
        valueBox (valueStr + valueStrWidth * controllerItems[page][controllersCursor.item]);
    }
    else if (page == 5)
    {
        for (int k = 0; k < 4; ++k)
            drawKnob ({ 16 + 32 * k, 30 }, 9, knobPosition (controllerItems[page][k]),
                      k == controllersCursor.item ? 1 : 0, envLabels[k], 0);
    }
    else if (page == 6)
    {
        const char* names[17];
        for (auto& name : names)
            name = "NOT USED"; // the modifier layer fills in the blocks it drives
        LISTBOXINFO box { 17, controllersCursor.item, 0, 0, 64, 0, names, nullptr, 0, nullptr };
        listBox (&box);
    }
    else
    {
        const char* const* names = page == 4 ? seqNames : adsrNames;
        LISTBOXINFO box { itemCount (page), controllersCursor.item, 0, 0, 64, 0, names, nullptr, 0, nullptr };
        listBox (&box);
        if (page == 2 || page == 3)
        {
            calcGraph (page == 2 ? &ctrlinfo.adsr1 : &ctrlinfo.adsr2);
            // Only this copy, taken after calcGraph has run for the page's ADSR, is moved and
            // shrunk; ControllersGraph keeps its own place and size.
            GRAPH small = ControllersGraph;
            small.x = 84;
            small.y = 14;
            small.width = 40;
            small.height = 30;
            drawGraph (&small);
        }
    }
}

void drawGlobal() noexcept
{
    lcdSetPlane (0);
    lcdClear();
    pageLabel ("GLOBAL");
    tabBar (globalPages, 5, globalCursor.page);
    switch (globalCursor.page)
    {
        case 0:
            for (int k = 0; k < 4; ++k)
            {
                // Each setting is divided by its highest value, so the last choice turns the knob
                // fully: powerAmpBypass 1 of 2 gives 0.5 and spillOver 3 of 3 gives 1.
                const float positions[4] = { static_cast<float> (global.powerAmpBypass) * 0.5f,
                                             static_cast<float> (global.cabinetBypass),
                                             static_cast<float> (config[687]),
                                             static_cast<float> (global.spillOver) / 3.0f };
                drawKnob ({ 16 + 32 * k, 30 }, 9, positions[k], k == globalCursor.item ? 1 : 0, configLabels[k], 0);
            }
            valueBox (valueStr + valueStrWidth * configIds[globalCursor.item]);
            break;
        case 1:
        case 2:
        {
            const int firstWord = globalCursor.page == 1 ? 690 : 698;
            for (int k = 0; k < 9; ++k)
            {
                // The first eight sliders read consecutive band words, 690 to 697 or 698 to 705.
                // The ninth reads the output gain, which is kept apart in word 2 or 3.
                const int word = k < 8 ? firstWord + k : (globalCursor.page == 1 ? 2 : 3);
                char text[formatterDefaultSize];
                // Uses the same -12 to 12 dB range as global_set: word 0 reads -12, 127 reads 0
                // and 254 reads 12.
                valprintf (text, "dB", 1, -12.0f + 24.0f * static_cast<float> (config[word]) / 254.0f);
                vertSlider ({ 6 + 13 * k, 20 }, 30, static_cast<float> (config[word]) / 254.0f,
                            k == globalCursor.item ? 1 : 0, k < 8 ? freqstxt[k] : "GAIN", text);
            }
            break;
        }
        case 3:
            drawKnob ({ 40, 30 }, 9, static_cast<float> (config[8]) / 254.0f, globalCursor.item == 0 ? 1 : 0,
                      mixLabels[0], 0);
            drawKnob ({ 88, 30 }, 9, static_cast<float> (config[9]) / 254.0f, globalCursor.item == 1 ? 1 : 0,
                      mixLabels[1], 0);
            break;
        default:
        {
            const char* names[13] = { "CUSTOM SCALE #" };
            for (int j = 0; j < 12; ++j)
                names[j + 1] = noteNames[j];
            LISTBOXINFO box { 13, globalCursor.item, 0, 0, 84, 0, names, nullptr, 0, nullptr };
            listBox (&box);
            break;
        }
    }
}

int globalItemCount (int page) noexcept
{
    // An output page has eight bands and a gain; SCALES has the scale selector and twelve notes.
    // No count is 0, so global_gui can use count - 1 without a test.
    static constexpr int counts[5] = { 4, 9, 9, 2, 13 };
    return counts[page];
}

// Ids on an output page are consecutive, so item 8 lands on its gain: 24 + 8 = 32 and 33 + 8 = 41.
// SCALES has no ids, and global_set ignores -1.
int globalItemId (int page, int item) noexcept
{
    switch (page)
    {
        case 0:
            return configIds[item];
        case 1:
            return 24 + item;
        case 2:
            return 33 + item;
        case 3:
            return 6 + item;
        default:
            return -1;
    }
}
} // namespace

int controllers_gui (void*, int key) noexcept
{
    auto& cursor = controllersCursor;
    const int count = itemCount (cursor.page);
    switch (key)
    {
        case 1:
        case 3:
            cursor.item = cursor.item > 0 ? cursor.item - 1 : 0;
            break;
        case 2:
        case 4:
            // The inner test keeps the cursor at 0 instead of -1 on MODS, where count is 0.
            cursor.item = cursor.item + 1 < count ? cursor.item + 1 : (count > 0 ? count - 1 : 0);
            break;
        case 5:
        case 6:
            guiMessHandler1 (key, &cursor.page, 6);
            cursor.item = 0;
            break;
        case 7:
        case 8:
            if (cursor.item < count)
                controllers_set (nullptr, controllerItems[cursor.page][cursor.item], key, 0.0f);
            break;
        case 9:
            // The item test also bounds the index into lfoMembers, which covers four knobs per
            // LFO. prev_gui_page has to be saved before gui_page is overwritten.
            if (cursor.page <= 1 && cursor.item < 4)
            {
                modparam = lfoMembers[cursor.page][cursor.item];
                prev_gui_page = gui_page;
                gui_page = 6;
                return 1;
            }
            if (cursor.page == 4)
            {
                // RUN leaves for the modifier page with member 208. On any other SEQ row the key
                // goes on to the loop and randomises all sixteen stages, not just the selected
                // one.
                if (cursor.item == 2)
                {
                    modparam = 208;
                    prev_gui_page = gui_page;
                    gui_page = 6;
                    return 1;
                }
                for (int id = 35; id <= 50; ++id)
                    controllers_set (nullptr, id, actionSetReal, static_cast<float> (stageRandom()) / 2147483647.0f);
            }
            break;
        case 10:
            gui_page = 2;
            return 1;
        case 21:
            for (int id = 0; id < 55; ++id)
                controllers_set (nullptr, id, actionReapply, 0.0f);
            // Looked up before the redraw below, so the LFO knobs show the new links at once.
            findModifiers();
            break;
        case 22:
            for (int id = 0; id < 55; ++id)
                controllers_set (nullptr, id, actionSetReal, controllersInitvals[id]);
            break;
        default:
            break;
    }
    drawControllers();
    return 0;
}

int global_gui (int key) noexcept
{
    auto& cursor = globalCursor;
    const int count = globalItemCount (cursor.page);
    switch (key)
    {
        case 1:
        case 3:
            cursor.item = cursor.item > 0 ? cursor.item - 1 : 0;
            break;
        case 2:
        case 4:
            cursor.item = cursor.item + 1 < count ? cursor.item + 1 : count - 1;
            break;
        case 5:
        case 6:
            guiMessHandler1 (key, &cursor.page, 4);
            cursor.item = 0;
            break;
        case 7:
        case 8:
            if (cursor.page == 4)
            {
                if (cursor.item == 0)
                    setMemberIntWrap (&globalScale, key, 0, 0, 31);
                else
                {
                    // Each scale owns twelve words and item 1 is its first note: scale 2, item 5
                    // gives 24 + 5 - 1 = 28. The highest index, 31 * 12 + 11 = 383, is the last
                    // entry of customShifts.
                    const int index = 12 * globalScale + cursor.item - 1;
                    setMemberInt (&config[289 + index], key, 0, 103, 151);
                    // Words 103 to 151 stand for shifts of -24 to 24. The copy is renewed here
                    // because this edit does not pass through global_set.
                    customShifts[index] = config[289 + index] - 127;
                }
            }
            else
                global_set (globalItemId (cursor.page, cursor.item), key, 0.0f);
            break;
        case 10:
            gui_page = 2;
            return 1;
        case 21:
            global_update (actionReapply);
            break;
        case 22:
            // Sets the eight bands and the gain of the shown output to 0 dB; on the other pages
            // key 22 only redraws.
            if (cursor.page == 1 || cursor.page == 2)
                for (int k = 0; k < 9; ++k)
                    global_set (globalItemId (cursor.page, k), actionSetReal, 0.0f);
            break;
        default:
            break;
    }
    drawGlobal();
    return 0;
}
} // namespace PROTOCOL1
