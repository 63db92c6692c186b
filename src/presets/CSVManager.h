#pragma once

// CSVManager: one preset as one line of comma-separated text, so that it can be read in a spreadsheet, and back.
// Layout 1 serves the first-generation units (it leads with the patch's format word and "10.0"), layout 2 the
// second-generation unit (it leads with 3); the caller's unit model chooses the layout, never the file. Beside each
// number stand the names of the preset, its effects and their parameters; strings are quoted, a quote inside one is
// doubled, and the line ends with the quoted end marker "EOF".
//
// A CSV file is outside input: the readers check every value and count against the layout (modifier numbers 1 .. 24
// of at most 15 words, each effect's values against its parameter area, the records against the 2048-word record
// area) and refuse a file that is unreadable, empty or malformed with a message, leaving the caller's image as it
// was. Both layouts of the first generation pass through its unit model, whose edit buffer is put back afterwards.
// Writes go through SafeFileWriter: a failed write keeps the old file.
//
// Threads: message thread (the first-generation layout uses the unit model and the dialogs).

#include "core/ManagerSingleton.h"
#include "core/iResourceManager.h"

#include <juce_core/juce_core.h>

#include <span>
#include <vector>

class CSVManager final : public iResourceManager
{
public:
    QE_DECLARE_SINGLETON (CSVManager)

    CSVManager();
    ~CSVManager() override;

    juce::String getName() const override { return "CSVManager"; }

    using Bytes = std::span<const uint8_t>;
    using Words = std::span<const int>;

    /** Writes a preset image as CSV. With ask, name proposes the file name and a save dialog chooses the file (a
        cancelled dialog writes nothing and returns ok with written left empty); without, name is the full path. A
        failed write is shown ("Couldn't write to the specified file!") and returned; the old file stays. model 3, or
        -1 with the second generation in use, chooses layout 2. */
    juce::Result exportPresetToCSV (Bytes image, const juce::String& name, int model, bool ask,
                                    juce::File* written = nullptr);

    /** Reads a CSV file into image (6487 bytes for layout 2, 2060 for layout 1, addressed to the edit buffer). With
        ask, an open dialog chooses the file (cancelled: fails with cancelledText, nothing shown). A file that cannot be
        read or does not hold a preset of the layout is shown ("Couldn't read from the specified file!") and
        returned; image is untouched on every failure. */
    juce::Result importPresetFromCSV (std::span<uint8_t> image, const juce::String& path, int model, bool ask);

    /** Layout 2 of 4096 preset words, and back into 4096 words (untouched on failure). */
    juce::String writeCSV2 (Words presetWords) const;
    juce::Result readCSV2 (const juce::String& text, std::span<int> presetWords) const;

    /** Layout 1 of a 2060-byte first-generation image, and back into such an image addressed to the edit buffer
        (untouched on failure). The first-generation model's edit buffer is the same before and after. */
    juce::Result writeCSV1 (Bytes image, juce::String& text) const;
    juce::Result readCSV1 (const juce::String& text, std::vector<uint8_t>& image) const;

    /** The file's text as the two layouts write it. */
    juce::Result exportPresetToCSV2 (Words presetWords, const juce::File& file) const;
    juce::Result exportPresetToCSV1 (Bytes image, const juce::File& file) const;

    static constexpr const char* cancelledText = "Cancelled.";
    static constexpr const char* writeFailedText = "Couldn't write to the specified file!";
    static constexpr const char* readFailedText = "Couldn't read from the specified file!";
    static constexpr int maxStringLength = 256;
    static constexpr int recordAreaWords = 2048;

private:
    static bool usesLayout2 (int model) noexcept;
    static juce::File chooseFile (const juce::String& title, const juce::String& proposal, bool save);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSVManager)
};
