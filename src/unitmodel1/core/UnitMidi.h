#pragma once

// First-generation unit model: the unit's own side of its MIDI handling. message_isr takes the unit's hardware events
// (a received MIDI byte, a pedal reading, a front-panel key); midiSysexProc takes one complete SysEx message and
// applies it to the model as the unit does (parameter set and query, patch dump and receive, effect placement,
// connection, modifier set and query, name, user cabinet, grid). Replies go to a reply sink. The key timer is
// injectable, and the tempo key reaches learnTempo, whose tick source is injectable too (Tempo.h).
// Nothing in the editor calls these; the virtual unit of the tests does. Callers hold the model lock.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace PROTOCOL1
{
struct BLOCK;

/** Function numbers of the first-generation protocol as the unit takes them. */
enum UNITFUNCTION : int
{
    PARAM_DUMP = 1,
    PARAM_SET = 2,
    PATCH_DUMP = 3,
    PATCH_RCV = 4,
    PLACE_EFFECT = 5,
    CONNECT_EFFECT = 6,
    MODIFIER_SET = 7,
    QUERY_VERSION = 8,
    SET_NAME = 9,
    CAB_IR = 10,
    CHECKSUM = 11,
    SET_GRID = 12,
    TUNER = 13,
    QUERY_STATES = 14,
    QUERY_NAME = 15,
};

/** Event kinds of message_isr (bits 20-23 of the event; the value is bits 0-7). */
enum UNITEVENT : int
{
    eventReady = 0, // value 0: the other processor is ready; 1: a SysEx message is ready
    eventMidiByte = 1,
    eventKey = 2,
    eventPedal1 = 3,
    eventPedal2 = 4,
    eventKey2 = 5,
};
constexpr int makeUnitEvent (int kind, int value) noexcept
{
    return ((kind & 15) << 20) | (value & 0xFF);
}

inline constexpr int unitReplyTextBytes = 12;         // value texts in replies: cut or zero-padded to this length
inline constexpr int unitGridMessageBytes = 204;      // SET_GRID: 48 cells of (block ID, routing word) as nibble pairs
inline constexpr int unitCabMessageBytes = 8231;      // CAB_IR with its 36-byte header
inline constexpr int unitCabShortMessageBytes = 8204; // CAB_IR with a 9-byte header, as the editor sends it
inline constexpr uint64_t keyRepeatTicks = 100000000ull;

// Flags and counters of the unit side.
extern int32_t microRdyFlag; // the unit's other processor reported ready
extern int32_t midiLED;      // raised by every received MIDI byte
extern int32_t midiCount;    // received MIDI clock bytes (F8)
extern int32_t enterTapped;  // the enter key was pressed
extern int32_t impulse;      // toggled by key 100
extern int32_t remoteFlag;   // 1 while a parameter change that came over MIDI is applied
extern int32_t sysexmsg[4];  // SysEx reception state; words 1 and 2 are cleared after a patch, grid or cabinet

/** Where the unit's replies go (parameter and modifier answers, patch dumps); nullptr drops them. */
using UnitReplySink = std::function<void (const std::vector<uint8_t>& reply)>;
void setUnitReplySink (UnitReplySink sink);

/** Replaces the key timer (ticks of the tempo clock, 600 MHz); nullptr restores the steady clock. */
void setUnitKeyTimer (uint64_t (*ticks)()) noexcept;

/** One hardware event: kind in bits 20-23, value in bits 0-7; kinds above 5 are ignored. */
void message_isr (int event) noexcept;

/** Takes one complete SysEx message (F0 .. F7) and handles it: a message whose identifier bytes differ from system
    settings word 278, whose model byte is not 0 or 1 or whose function is above 15 only clears midiBusyFlag.
    Every length is checked before a byte is read; a message too short for its function is ignored. */
void midiSysexProc (const uint8_t* message, size_t size);

// The handlers; each reads the message last given to midiSysexProc.
void midiSetParam();
/** Re-applies parameter param (action 26) and replies: F0, identifier, model, 2, block ID, parameter and raw value
    as nibble pairs, the value text in 12 bytes, F7. */
void midiSendParam (BLOCK* block, int param);
void midiSetModifier();
/** Re-applies the setting and replies: F0, identifier, model, 7, block ID, parameter, setting and stored value as
    nibble pairs, the setting's value text in 12 bytes, F7. */
void midiSendModifier (int slot, int setting);
void midiPlaceEffect();
void midiSetGrid();
void midiRcvCabIR (int userSlot);

/** Installs the parser reset as the patch store's hook (clears sysexmsg words 1 and 2). */
void installUnitMidiHooks() noexcept;
/** Forgets the flags, counters, key history and the last message (tests). */
void resetUnitMidi() noexcept;
} // namespace PROTOCOL1
