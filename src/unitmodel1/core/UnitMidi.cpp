/*
 * Turns the unit's event words and SysEx messages into changes of the model, and replies where a
 * function has an answer. message_isr handles keys, pedals, ready flags and single MIDI bytes;
 * midiSysexProc copies a whole message into received, checks its header and picks a handler by the
 * function byte. Most handlers read received through byteAt instead of taking the message as an
 * argument, so that copy must be made first. Replies leave through replySink. Grid and cabinet
 * data must pass checkData before they are stored.
 */
#include "unitmodel1/core/UnitMidi.h"

#include "core/SettingsKeys.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/GridPages.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/PatchSysex.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/core/SystemSettings.h"
#include "unitmodel1/core/Tempo.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/cabinet.h"
#include "unitmodel1/effects/multitap.h"

#include <chrono>
#include <cstring>

namespace PROTOCOL1
{
int32_t microRdyFlag = 0;
int32_t midiLED = 0;
int32_t midiCount = 0;
int32_t enterTapped = 0;
int32_t impulse = 0;
int32_t remoteFlag = 0;
int32_t sysexmsg[4] = {};

namespace
{
constexpr int controllersId = 141;
constexpr int actionRemoteReapply = 26; // a code the codecs do not name: they re-apply the stored raw value
constexpr int cabUserSlotBytes = cabUserSlotWords;
constexpr int gridDataFirstByte = 9;
constexpr int gridDataBytes = 96; // 48 cells of block ID and routing word
constexpr int imageGridFirstWord = 34;
constexpr int settingsPedal1Type = 269;
constexpr int settingsPedal2Type = 270;
constexpr int settingsToggledByKey66 = 153;

std::vector<uint8_t> received; // the message being handled (the unit's receive buffer)
UnitReplySink replySink;

uint64_t steadyTicks()
{
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch())
            .count();
    return static_cast<uint64_t> (ns) * 3u / 5u; // 600 MHz ticks
}
uint64_t (*keyTimer)() = steadyTicks;
int previousKey = -1;
uint64_t previousKeyTime = 0;

// Bytes past the end read as 0, so a short message never reads out of range but can look like one
// with zero fields; several handlers therefore test the length first.
int byteAt (size_t index) noexcept
{
    return index < received.size() ? received[index] : 0;
}

/** The value of the nibble pair at index (low nibble first), each byte masked to 4 bits. */
int pairAt (size_t index) noexcept
{
    return (byteAt (index) & 15) | ((byteAt (index + 1) & 15) << 4);
}

/** A nibble pair with its bytes as they arrived, or -1 when either byte is not a nibble. */
int strictPairAt (size_t index) noexcept
{
    const int low = byteAt (index), high = byteAt (index + 1);
    return low > 15 || high > 15 ? -1 : low + 16 * high;
}

bool hasBytes (size_t count) noexcept
{
    return received.size() >= count;
}

// Without a sink the reply is dropped, and the change that led to it still stands.
void send (const std::vector<uint8_t>& reply)
{
    if (replySink)
        replySink (reply);
}

// The identifier goes out as three 7-bit bytes, highest first, because SysEx data bytes must stay
// below 0x80. It comes from gQOR_FX_SYSEX_ID, while identifierMatches compares incoming messages
// with the one in config.
std::vector<uint8_t> replyHeader (int function)
{
    const auto id = static_cast<uint32_t> (gQOR_FX_SYSEX_ID);
    return { 0xF0,
             static_cast<uint8_t> ((id >> 16) & 0x7F),
             static_cast<uint8_t> ((id >> 8) & 0x7F),
             static_cast<uint8_t> (id & 0x7F),
             static_cast<uint8_t> (gQOR_FX_MODEL_NUM & 0x7F),
             static_cast<uint8_t> (function) };
}

// Low nibble first, the order pairAt reads: 200 (0xC8) is sent as 8, then 12.
void appendPair (std::vector<uint8_t>& reply, int value)
{
    reply.push_back (static_cast<uint8_t> (value & 15));
    reply.push_back (static_cast<uint8_t> ((value >> 4) & 15));
}

/** The text of a 14-character row, cut or zero-padded to the reply's text field. */
void appendText (std::vector<uint8_t>& reply, const char* row)
{
    bool ended = false;
    for (int i = 0; i < unitReplyTextBytes; ++i)
    {
        // Once a zero or the row's last column is reached, ended stays set, so leftovers behind
        // the terminator are not sent and the field keeps its fixed length.
        ended = ended || i >= valueStrWidth - 1 || row[i] == 0;
        reply.push_back (ended ? 0 : static_cast<uint8_t> (row[i] & 0x7F));
    }
}

bool identifierMatches() noexcept
{
    const auto id = static_cast<uint32_t> (config[configSysexIdWord]);
    return byteAt (1) == static_cast<int> ((id >> 16) & 0xFF) && byteAt (2) == static_cast<int> ((id >> 8) & 0xFF)
           && byteAt (3) == static_cast<int> (id & 0xFF);
}

void openLayoutPage() noexcept
{
    prev_gui_page = gui_page;
    gui_page = 2;
}

/** The grid cell holding this block, or -1 (shunts included). */
int cellOf (const BLOCK* block) noexcept
{
    for (int cell = 0; cell < gridCells; ++cell)
        if (effects_grid[cell] == block)
            return cell;
    return -1;
}

// Keeps the audio grid, the displayed grid and the block ID in the patch in step; changing just
// one of them would make them disagree. The routing word is left as it is.
void setCell (int cell, BLOCK* block) noexcept
{
    effects_grid[cell] = block;
    gui_grid[cell] = block;
    patch.grid[cell][0] = block->id;
}

// Does not hand the block back with returnEffect: a caller that removes a block for good does so
// beforehand, while a move keeps the block for its new cell.
void emptyCell (int cell) noexcept
{
    setCell (cell, &nulleff);
    deleteRoutes (cell);
    updateCpuLoad();
}

void handlePedal (PEDAL& pedal, int typeWord, int value) noexcept
{
    switch (config[typeWord])
    {
        case 0: // CONTINUOUS
        {
            pedal.raw = static_cast<float> (value) / 255.0f;
            float x = (pedal.raw - pedal.offset) * pedal.scale;
            x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
            // One-pole smoothing, a fifth of the way per event: a pedal going from 0 to a steady
            // full reading gives 0.2, 0.36, 0.488 and so on.
            pedal.value = 0.2f * x + 0.8f * pedal.value;
            break;
        }
        case 1: // MOMENTARY
            if (value > 127)
                pedal.raw = 1.0f;
            else
            {
                // raw remembers the press, so the value flips once, on release, and further low
                // readings change nothing. The exact comparison holds because a press stores
                // exactly 1.0f.
                if (pedal.raw == 1.0f)
                {
                    pedal.value = pedal.value > 0.5f ? 0.0f : 1.0f;
                    pedal.changed = 1;
                }
                pedal.raw = 0.0f;
            }
            break;
        case 2: // LATCHING
        {
            const float latched = value > 127 ? 1.0f : 0.0f;
            // Compared before value is overwritten, so changed is raised only when the switch
            // really moves.
            if (latched != pedal.value)
                pedal.changed = 1;
            pedal.raw = latched;
            pedal.value = latched;
            break;
        }
        default:
            break;
    }
}

void handleKey (int key) noexcept
{
    const uint64_t now = keyTimer();
    // The same key again within keyRepeatTicks raises the acceleration by one, up to 20; another
    // key or a longer pause sets it back to 0.
    if (key == previousKey && now - previousKeyTime < keyRepeatTicks)
        keyAccel = keyAccel < 20 ? keyAccel + 1 : 20;
    else
        keyAccel = 0;
    previousKey = key;
    previousKeyTime = now;

    switch (key)
    {
        case 13:
            enterTapped = 1;
            multitap_learnTap(); // the rhythm tap's learn page takes Enter as its tap ("<TAP ENTER>")
            break;
        case 61:
            learnTempo (0);
            break;
        case 66:
            config[settingsToggledByKey66] = config[settingsToggledByKey66] != 0 ? 0 : 1;
            break;
        case 98:
        {
            // The cursor may lie outside the grid, so it is checked before it is used as an index.
            BLOCK* block = gridposition >= 0 && gridposition < gridCells ? effects_grid[gridposition] : nullptr;
            if (block != nullptr && block->type > 1 && block->set != nullptr)
            {
                block->set (block, paramEngage, actionSetReal, block->bypassed != 0 ? 0.0f : 1.0f);
                patchEdited = 1;
            }
            break;
        }
        case 100:
            impulse = impulse != 0 ? 0 : 1;
            break;
        default:
            break;
    }
}

void connectEffect() noexcept
{
    const int source = byteAt (6), target = byteAt (7);
    // The grid counts four cells per column, and the target must lie in the column right after the
    // source: 5 and 10 pass, since 5 / 4 + 1 = 2 = 10 / 4, but 5 and 12 do not.
    if (hasBytes (8) && source < gridCells && target < gridCells && source / 4 + 1 == target / 4)
    {
        openLayoutPage();
        position = source;
    }
    midiRdyFlag = 0;
}

void setName() noexcept
{
    // The name field holds 32 characters; the unit takes at most 20 and pads the rest with zero bytes.
    char name[sizeof (patch.name)] = {};
    for (size_t i = 0; i < 20 && 6 + i < received.size(); ++i)
    {
        const int c = received[6 + i];
        if (c == 0 || c == 0xF7)
            break;
        name[i] = static_cast<char> (c & 0x7F);
    }
    // Copying the whole field also wipes the tail of a longer previous name.
    std::memcpy (patch.name, name, sizeof (name));
}

/** Checks the nibble data at first (count bytes, XOR checksum pair after them, F7 after that). Shows
    "Bad checksum" on a mismatch. True when the data and the end byte are sound. */
bool checkData (size_t first, int count) noexcept
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
    {
        const int value = strictPairAt (first + 2 * static_cast<size_t> (i));
        if (value < 0)
            return false;
        // The checksum is the XOR of the joined values, not of the single nibbles: 0x12 and 0x30
        // give 0x22, sent as 2, 2.
        sum ^= value;
    }
    const size_t checksumAt = first + 2 * static_cast<size_t> (count);
    // A checksum byte that is not a nibble reads as -1, which no sum of 0 .. 255 can equal, so it
    // counts as a mismatch too.
    if (strictPairAt (checksumAt) != sum)
    {
        midiRdyFlag = 0;
        modelessBox ("Bad checksum");
        lcdUpdate();
        return false;
    }
    midiRdyFlag = 0;
    return byteAt (checksumAt + 2) == 0xF7;
}
} // namespace

void setUnitReplySink (UnitReplySink sink)
{
    replySink = std::move (sink);
}

// Also forgets the last key, since times from two different tick sources cannot be compared.
void setUnitKeyTimer (uint64_t (*ticks)()) noexcept
{
    keyTimer = ticks != nullptr ? ticks : steadyTicks;
    previousKey = -1;
    previousKeyTime = 0;
}

void message_isr (int event) noexcept
{
    // The event word holds its kind in bits 20 .. 23 and its value in the low eight bits; the bits
    // between are ignored.
    const int kind = (event >> 20) & 15;
    const int value = event & 0xFF;
    switch (kind)
    {
        case eventReady:
            if (value == 0)
                microRdyFlag = 1;
            else if (value == 1)
                midiRdyFlag = 1;
            break;
        case eventMidiByte:
            midiLED = 1;
            // 0xF8 is the MIDI timing clock, sent 24 times a quarter note; here the ticks are only
            // counted.
            if (value == 0xF8)
                ++midiCount;
            break;
        case eventPedal1:
            handlePedal (ctrlinfo.pedal1, settingsPedal1Type, value);
            break;
        case eventPedal2:
            handlePedal (ctrlinfo.pedal2, settingsPedal2Type, value);
            break;
        case eventKey:
        case eventKey2:
            handleKey (value);
            break;
        default:
            break;
    }
}

void midiSysexProc (const uint8_t* message, size_t size)
{
    // A null message gives an empty range whatever its size, and then fails the length test below.
    received.assign (message, message != nullptr ? message + size : message);
    if (! hasBytes (7) || ! identifierMatches() || byteAt (4) > 1 || byteAt (5) > 15)
    {
        midiBusyFlag = 0;
        return;
    }

    switch (byteAt (5))
    {
        case PARAM_SET:
            midiSetParam();
            break;
        case PATCH_DUMP:
        {
            // Bank-sized types (2 .. 5) describe more than the one image this model holds: nothing is built.
            const auto dump = midiDumpPatch (byteAt (6), byteAt (7) | (byteAt (8) << 4));
            // An empty dump means there is nothing to answer with, so no reply is sent.
            if (! dump.empty())
                send (dump);
            break;
        }
        case PATCH_RCV:
            midiRcvPatch (byteAt (6), byteAt (7) | (byteAt (8) << 4), received.data(), received.size());
            break;
        case PLACE_EFFECT:
            midiPlaceEffect();
            // Cleared here because midiPlaceEffect has several early returns that leave the flag
            // alone.
            midiRdyFlag = 0;
            break;
        case CONNECT_EFFECT:
            connectEffect();
            break;
        case MODIFIER_SET:
            midiSetModifier();
            break;
        case QUERY_VERSION:
        case QUERY_STATES:
        case QUERY_NAME:
            midiRdyFlag = 0;
            break;
        case SET_NAME:
            setName();
            break;
        case CAB_IR:
        {
            // User slots count from 1 in the message: 1 means slot 0, and 0 means the slot chosen
            // by cabinet 1. midiRcvCabIR refuses a negative or too large result.
            if (byteAt (6) != 0)
                midiRcvCabIR (byteAt (6) - 1);
            else
            {
                // The user cabinet that cabinet 1 shows now (a type below the user types names no slot).
                midiRcvCabIR (cabinet1.typeL - cabFactoryTypes);
            }
            break;
        }
        case SET_GRID:
            midiSetGrid();
            break;
        default:
            break;
    }
    midiBusyFlag = 0;
}

// Parameters below 200 are stored raw, re-applied and answered through midiSendParam; bypass and
// those from 200 up go straight to the block's set function without a reply.
void midiSetParam()
{
    if (! hasBytes (13) || byteAt (5) != PARAM_SET)
        return;
    BLOCK* block = findEffect (pairAt (6));
    if (block == nullptr)
        return;
    const int param = pairAt (8);
    const int value = pairAt (10);

    if (param == paramBypass)
    {
        if (block->set != nullptr)
            block->set (block, paramEngage, actionSetReal, static_cast<float> (value));
        return;
    }
    // A zero in byte 12 makes the message a query: the stored value stays and is just reported
    // back. The numParams test keeps the write inside the block's array.
    if (byteAt (12) != 0 && param < block->numParams && block->params != nullptr)
        block->params[param] = value;

    const int cell = findEffectPos (block->id);
    // A block that is not on the grid has no cell, so the cursor falls back to cell 0.
    position = cell < 0 ? 0 : cell;
    gui_page = block->id == controllersId ? 4 : 3;

    if (param < 200)
    {
        // Raised just around this call, so code reached from the block's set function can tell a
        // remote change from a local one.
        remoteFlag = 1;
        midiSendParam (block, param);
        remoteFlag = 0;
    }
    else if (block->set != nullptr)
    {
        block->set (block, param, actionSetReal, static_cast<float> (value));
    }
}

void midiSendParam (BLOCK* block, int param)
{
    if (block == nullptr)
        return;
    // Numeric parameters write no text: the row is cleared first, so no other parameter's text is sent.
    if (param >= 0 && param < valueStrRows)
        valueStr[valueStrWidth * param] = 0;
    // Runs before the reply is built, so the value and text sent are those left after the block
    // has handled the parameter.
    if (block->set != nullptr)
        block->set (block, param, actionRemoteReapply, 0.0f);

    auto reply = replyHeader (PARAM_SET);
    appendPair (reply, block->id);
    appendPair (reply, param);
    const bool hasWord = block->params != nullptr && param >= 0 && param < block->numParams;
    // A parameter without a stored word is reported as 0, which keeps the reply's layout the same.
    appendPair (reply, hasWord ? block->params[param] : 0);
    static const char noText[valueStrWidth] = {};
    appendText (reply, param >= 0 && param < valueStrRows ? valueStr + valueStrWidth * param : noText);
    reply.push_back (0xF7);
    midiRdyFlag = 0;
    send (reply);
}

void midiSetModifier()
{
    if (! hasBytes (15) || byteAt (5) != MODIFIER_SET)
        return;
    const int blockId = pairAt (6), param = pairAt (8), setting = pairAt (10), value = pairAt (12);
    if (blockId < 100 || blockId > 168 || param < 200 || param > 255 || setting > 12)
        return;
    BLOCK* block = findEffect (blockId);
    const int cell = findEffectPos (blockId);
    if (block == nullptr || cell < 0)
        return;

    int slot = findModifier (blockId, param);
    // A modifier is connected on first use, even when the message only asks for a setting; a
    // negative slot after that ends the handling without a reply.
    if (slot < 0)
        slot = connectModifier (blockId, param);
    if (slot < 0)
        return;

    if (byteAt (14) != 0)
    {
        // The word is stored first because modifier_set is called with action 0 and no value of
        // its own.
        patch.modifiers[slot][setting] = value;
        modifier_set (slot, setting, 0, 0.0f);
    }

    currentEffect = block;
    modparam = param;
    // Saved before gui_page changes, so leaving the modifier page can lead back to the page shown
    // until now.
    prev_gui_page = gui_page;
    gui_page = 6;
    position = cell;
    midiSendModifier (slot, setting);
}

void midiSendModifier (int slot, int setting)
{
    if (slot < 0 || slot >= modifierSlots || setting < 0 || setting >= modifierSettings)
        return;
    // Refreshes the setting before its text row is read, so the reply also fits when nothing was
    // written.
    modifier_set (slot, setting, 0, 0.0f);
    const auto& m = modifiers[slot];
    auto reply = replyHeader (MODIFIER_SET);
    appendPair (reply, m.blockId);
    appendPair (reply, m.param);
    appendPair (reply, setting);
    appendPair (reply, patch.modifiers[slot][setting]);
    appendText (reply, modifierValueStr + 14 * setting);
    reply.push_back (0xF7);
    midiRdyFlag = 0;
    send (reply);
}

void midiPlaceEffect()
{
    // Opened before the checks, so the layout page appears even when the placement is refused.
    openLayoutPage();
    if (! hasBytes (9) || byteAt (5) != PLACE_EFFECT)
        return;
    const int id = pairAt (6);
    const int cell = byteAt (8);
    if (cell >= gridCells)
        return;
    // Placing a block where it already stands only moves the cursor. For ID 0 the cell must also
    // hold type 0; anything else stored under ID 0 goes on to be cleared below.
    if (patch.grid[cell][0] == id && (id != 0 || effects_grid[cell]->type == 0))
    {
        position = cell;
        return;
    }
    if (id == 0)
    {
        returnEffect (effects_grid[cell]);
        emptyCell (cell);
        return;
    }
    // Leaves 100 .. 138, 142 .. 168 and 200 .. 231 as placeable IDs; the controllers block (141)
    // is among those refused.
    if (id < 100 || id > 231 || (id > 168 && id < 200) || (id >= 139 && id <= 141))
        return;
    BLOCK* block = findEffect (id);
    if (block == nullptr)
        return;

    // A block stands in one cell at a time, so placing it again is a move. emptyCell also
    // recomputes the CPU load without it before cpuFits is asked.
    const int oldCell = cellOf (block);
    if (oldCell >= 0)
        emptyCell (oldCell);

    if (! cpuFits (block, effects_grid[cell]))
    {
        modelessBox ("INSUFFICIENT CPU%");
        lcdUpdate();
        return;
    }

    // The old occupant is returned before its cell is overwritten, since afterwards the grid no
    // longer points to it.
    returnEffect (effects_grid[cell]);
    setCell (cell, getEffect (block));
    // Blocks in the first column (cells 0 .. 3) are joined to the input and those in the last (44
    // .. 47) to the output, so they carry signal without a separate connect message.
    if (cell < 4)
        connectEffects (inputPseudoCell, cell, 1);
    if (cell >= gridCells - 4)
        connectEffects (cell, outputPseudoCell, 1);
    refreshRoutes();
    updateCpuLoad();
    position = cell;
}

void midiSetGrid()
{
    // Only the exact length is taken, and the data are checked before the patch is touched, so a
    // damaged message leaves the grid as it was.
    if (received.size() != static_cast<size_t> (unitGridMessageBytes) || byteAt (5) != SET_GRID)
        return;
    if (! checkData (gridDataFirstByte, gridDataBytes))
        return;

    // Writes the current patch to the image first, so that the words outside the grid keep their
    // present values when the image is recalled.
    savePatch (-1);
    patchEdited = 1;
    // The data are the 48 grid cells (block ID, routing word), words 34 .. 129 of the image.
    for (int i = 0; i < gridDataBytes; ++i)
        patchBuff[imageGridFirstWord + i] = strictPairAt (gridDataFirstByte + 2 * static_cast<size_t> (i));
    recallPatch (-1);
    // Set again so the patch ends up marked as edited whatever recallPatch did to the flag.
    patchEdited = 1;
    gui_page = 0;
    sysexmsg[1] = sysexmsg[2] = 0;
}

void midiRcvCabIR (int userSlot)
{
    if (byteAt (5) != CAB_IR || userSlot < 0 || userSlot >= cabUserSlots)
        return;
    // Two message lengths are accepted, and the length alone decides whether the data start at
    // byte 36 or byte 9.
    size_t first = 0;
    if (received.size() == static_cast<size_t> (unitCabMessageBytes))
        first = 36;
    else if (received.size() == static_cast<size_t> (unitCabShortMessageBytes))
        first = 9;
    else
        return;
    if (! checkData (first, cabUserSlotBytes))
        return;
    // Slots lie one after another in the store, each data byte in its own 32-bit word. Copying
    // starts only after checkData, so a bad message keeps the old cabinet.
    int32_t* slot = userCabStore + cabUserSlotBytes * userSlot;
    for (int i = 0; i < cabUserSlotBytes; ++i)
        slot[i] = strictPairAt (first + 2 * static_cast<size_t> (i));
    // Must follow the copy, so that the new data are what gets loaded.
    loadUserCabIRs();
    sysexmsg[1] = sysexmsg[2] = 0;
}

void installUnitMidiHooks() noexcept
{
    modelHooks.clearUnitParser = [] { sysexmsg[1] = sysexmsg[2] = 0; };
}

// The reply sink and the key timer stay installed; only flags, counters, the last key and the
// received message are cleared.
void resetUnitMidi() noexcept
{
    microRdyFlag = midiLED = midiCount = enterTapped = impulse = remoteFlag = 0;
    for (auto& word : sysexmsg)
        word = 0;
    previousKey = -1;
    previousKeyTime = 0;
    received.clear();
}
} // namespace PROTOCOL1
