/*
 * Saves the program's global settings when constructed and writes them back when destroyed, so
 * changes made in between don't reach later code. Numbers are kept as pairs of address and value,
 * texts as copies of their whole buffers. The MIDI manager's polling flag is saved too, while its
 * host factory and the unit services are set afresh at the end.
 */
#include "GlobalSettingsGuard.h"

#include "AssetManager/database/AssetDB.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "midi/MidiManager.h"
#include "midi/QorFxMidiProtocolHost.h"

#include <cstring>

namespace
{
// Takes the array by reference so that its size is deduced; a plain pointer would lose it.
template <size_t size>
std::pair<char*, size_t> textBuffer (char (&buffer)[size])
{
    return { buffer, size };
}
} // namespace

GlobalSettingsGuard::GlobalSettingsGuard()
{
    std::size_t count = 0;
    const auto* intKeys = getIntSettingKeys (count);
    for (std::size_t i = 0; i < count; ++i)
        ints.push_back ({ intKeys[i].variable, *intKeys[i].variable });

    // Variables listed by hand in addition to those from the key table. A global in neither place
    // keeps the value a test gave it.
    for (auto* variable :
         { &gEDITOR_INVERT_COLORS, &gEDITOR_COLORIZE, &gEDITOR_HUE_ROT, &gEDITOR_SAT_MULT, &gEDITOR_BRI_MULT,
           &gQOR_FX_DEFAULT_TEMPO_IN_MILLISECONDS, &gQOR_FX_FIRMWARE_VERSION_MAJOR, &gQOR_FX_FIRMWARE_VERSION_MINOR,
           &gQOR_FX_TAVO_LOOPERBYP_CC_NUM, &gQOR_FX_TAVO_LOOPERHALF_CC_NUM, &gQOR_FX_TAVO_LOOPERUNDO_CC_NUM,
           &gQOR_FX_TAVO_LOOPERMETRO_CC_NUM, &gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES, &gQOR_FX_TAVO_NUM_CABS_FACTORY,
           &gQOR_FX_TAVO_NUM_CABS_USER, &gQOR_FX_TAVO_NUM_CABS_TOTAL, &gQOR_FX_DUMP_RETRY_COUNT })
        ints.push_back ({ variable, *variable });

    for (auto* variable : { &gEDITOR_HUE, &gEDITOR_CON, &gEDITOR_SAT, &gEDITOR_BRI })
        floats.push_back ({ variable, *variable });

    const auto* textKeys = getTextSettingKeys (count);
    // The explicit size copies the full buffer, including bytes after the first zero, so the
    // memcpy in the destructor restores exactly as many bytes as the buffer has.
    for (std::size_t i = 0; i < count; ++i)
        texts.push_back ({ textKeys[i].buffer, std::string (textKeys[i].buffer, textKeys[i].size) });
    for (const auto& [buffer, size] : { textBuffer (gXMLConfigName), textBuffer (gStatusText) })
        texts.push_back ({ buffer, std::string (buffer, size) });

    profilingNow = gQOR_FX_PROFILING_NOW.load();
    // Asks for an existing manager only, so that the guard doesn't create one itself.
    if (auto* midi = MidiManager::getInstanceWithoutCreating())
        midiPolling = midi->pollingEnabled;
}

GlobalSettingsGuard::~GlobalSettingsGuard()
{
    for (const auto& [variable, value] : ints)
        *variable = value;
    for (const auto& [variable, value] : floats)
        *variable = value;
    for (const auto& [buffer, bytes] : texts)
        std::memcpy (buffer, bytes.data(), bytes.size());
    gQOR_FX_PROFILING_NOW = profilingNow;
    if (auto* midi = MidiManager::getInstanceWithoutCreating())
    {
        midi->pollingEnabled = midiPolling;
        midi->setHostFactory ({}); // the hosts of the model's generation, whatever a test made instead
    }

    // Decided by whether a manager exists now, not when the guard was made: a test may have
    // created or removed it. Without one, the asset database gets empty services.
    if (MidiManager::getInstanceWithoutCreating() != nullptr)
        MidiManager::installUnitServices();
    else
        AssetDB::setUnitServices ({});
}
