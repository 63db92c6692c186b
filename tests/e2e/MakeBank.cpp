// Writes a second-generation bank file for the end-to-end scripts: 128 empty presets named "Slot 1" .. "Slot 128",
// numbered 0 .. 127, made by the project's own encoder. Usage: qe_make_bank <file>

#include "AssetManager/database/AssetUtilities.h"
#include "core/SettingsKeys.h"
#include "framework/SafeFileWriter.h"
#include "unitmodel2/Protocol2Effects.h"

#include <iostream>

// Encodes the 128 presets in slot order into one buffer and writes it in a single go. The exit
// code is 0 on success, 1 when writing or the size check fails, 2 on a wrong argument count.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: qe_make_bank <file>\n";
        return 2;
    }

    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    int result = 0;
    {
        // The model number is set before the effect tables are built and before the first preset
        // is encoded.
        gQOR_FX_MODEL_NUM = 3;
        PROTOCOL2::initEffects();
        std::vector<uint8_t> bank;
        for (int slot = 0; slot < 128; ++slot)
        {
            const auto preset = AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::PRESET2, slot,
                                                                                 "Slot " + juce::String (slot + 1));
            bank.insert (bank.end(), preset.begin(), preset.end());
        }
        const auto written = SafeFileWriter::write (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]),
                                                    bank.data(), bank.size());
        // The 128 presets together must come to exactly bankImageSize2 bytes.
        if (written.failed() || bank.size() != (size_t) AssetUtilities::bankImageSize2)
        {
            std::cerr << written.getErrorMessage() << "\n";
            result = 1;
        }
    }
    // The inner block has ended, so the buffer and the write result are gone before the shutdown
    // objects are deleted.
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return result;
}
