/*
 * Turns a preset image into one line of comma-separated values and back, in one layout for model 3
 * and another for the other models. An export picks the target file, decodes the image and writes
 * the values in a fixed order; an import reads them back in that same order, builds a new image
 * and copies it to the caller's buffer only when every step has succeeded. The effects follow the
 * order of the effects pool in both directions, so writer and reader must walk it with the same
 * tests. The first-generation layout works through the shared edit buffer of PROTOCOL1, and
 * therefore holds the model lock and restores that buffer afterwards.
 */
#include "CSVManager.h"

#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"
#include "core/UnitModelLock.h"
#include "framework/DialogService.h"
#include "framework/SafeFileWriter.h"
#include "grid/FilterBlock.h"
#include "grid/GridFilterGraph.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/PatchSysex.h"
#include "unitmodel2/Protocol2Records.h"

#include <array>
#include <memory>
#include <string>

QE_IMPLEMENT_SINGLETON (CSVManager)

namespace
{
/** Whether text (after white space) starts with a number above zero, as "10.0", "+2" or "1e5" do. Read by hand: the
    framework's number parser overflows on a long exponent. A mantissa above zero is above zero whatever power of ten
    follows it. */
bool startsWithNumberAboveZero (const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && juce::CharacterFunctions::isWhitespace (text[i]))
        ++i;
    // Only a plus sign is stepped over. A minus stops the loop below at its first character, so
    // "-2" gives false.
    if (i < text.size() && text[i] == '+')
        ++i;
    bool pointSeen = false, aboveZero = false;
    // Stops at the first character that is neither a digit nor the first point: "0.05" is above
    // zero by its 5, while "0.0.5" ends at the second point and "0e5" at the e, both still zero.
    for (; i < text.size(); ++i)
    {
        if (text[i] >= '0' && text[i] <= '9')
            aboveZero = aboveZero || text[i] != '0';
        else if (text[i] == '.' && ! pointSeen)
            pointSeen = true;
        else
            break;
    }
    return aboveZero;
}

/** Builds one CSV line: every value followed by a comma, strings quoted with inner quotes doubled. */
class CSVWriter
{
public:
    // The comma ends a value rather than parting two, so the last value before the end marker has
    // one too. CSVReader relies on this and takes a missing comma for a file cut short.
    void number (int value) { out << value << ","; }
    void text (const char* raw) { out << raw << ","; }
    void string (const juce::String& s, int maxLength = CSVManager::maxStringLength)
    {
        // The text is cut before its quotes are doubled, so the cut can never split a doubled
        // pair, and the limit counts the characters of the text itself. The text a"b is written as
        // "a""b" and a comma.
        out << "\"" << s.substring (0, maxLength).replace ("\"", "\"\"") << "\",";
    }
    juce::String finish()
    {
        // The marker is the one item without a comma after it; CSVReader::end compares it with its
        // quotes.
        out << "\"EOF\"";
        return out.toUTF8();
    }

private:
    juce::MemoryOutputStream out;
};

/** Reads the values of one CSV line in order. The first failure is kept and every later read fails too. */
class CSVReader
{
public:
    explicit CSVReader (const juce::String& text)
      : line (text.toStdString())
    {
        // A blank text fails here already, so the reads that follow all fail and this reason is
        // the one reported.
        if (line.find_first_not_of (" \t\r\n") == std::string::npos)
            fail ("The file is empty.");
    }

    bool ok() const noexcept { return error.isEmpty(); }
    const juce::String& getError() const noexcept { return error; }

    /** The next value, its quotes removed (quoted says whether it had them). */
    bool getNextValue (std::string& value, bool& quoted)
    {
        // Both results are reset first, so a failed read never leaves the caller with the value
        // before it.
        value.clear();
        quoted = false;
        if (! ok())
            return false;
        if (pos >= line.size())
            return fail ("The file ends before the preset does.");

        // The quote has to be the very first character: with a space before it the value is read
        // as an unquoted one, up to the next comma.
        if (line[pos] == '"')
        {
            quoted = true;
            auto i = pos + 1;
            // Commas and line breaks within the quotes belong to the text, and two quotes in a row
            // stand for one: "a""b" is read as a"b. A single quote ends the text.
            for (;; ++i)
            {
                if (i >= line.size())
                    return fail ("A quoted text is not closed.");
                if (line[i] != '"')
                    value += line[i];
                else if (i + 1 < line.size() && line[i + 1] == '"')
                    value += line[++i];
                else
                    break;
            }
            ++i; // past the closing quote
            // A quoted text must be followed by its comma. The end marker has none, so a file with
            // too few values fails here instead of yielding "EOF" as a value.
            if (i >= line.size() || line[i] != ',')
                return fail ("A value is missing after the text \"" + juce::String (value).substring (0, 40) + "\".");
            pos = i + 1;
            return true;
        }

        // An unquoted value is taken as it stands, spaces included; number() trims them later.
        const auto comma = line.find (',', pos);
        if (comma == std::string::npos)
            return fail ("The file ends before the preset does.");
        value = line.substr (pos, comma - pos);
        pos = comma + 1;
        return true;
    }

    /** The next value as an integer within lo .. hi. */
    bool number (int& result, juce::int64 lo, juce::int64 hi, const char* what)
    {
        std::string value;
        bool quoted = false;
        if (! getNextValue (value, quoted))
            return false;
        const auto trimmed = juce::String (value).trim();
        // Takes an optional minus and one to ten digits, so "+5", "1.0" and "-" are refused. Ten
        // digits always fit 64 bits, so the conversion cannot overflow before the range is
        // checked: "4294967296" is parsed correctly and then refused by a limit of the int range.
        const auto digits = trimmed.startsWithChar ('-') ? trimmed.substring (1) : trimmed;
        if (quoted || digits.isEmpty() || digits.length() > 10 || ! digits.containsOnly ("0123456789"))
            return fail (juce::String (what) + " is not a number: \"" + juce::String (value).substring (0, 40) + "\".");
        const auto parsed = trimmed.getLargeIntValue();
        if (parsed < lo || parsed > hi)
            return fail (juce::String (what) + " is out of range: " + trimmed + ".");
        // Reached only for a value in range; on failure the caller's variable keeps what it held.
        // The readers count on this, since they start their variables at 0.
        result = static_cast<int> (parsed);
        return true;
    }

    /** The next value as a quoted text. */
    bool string (juce::String& result, const char* what)
    {
        std::string value;
        bool quoted = false;
        if (! getNextValue (value, quoted))
            return false;
        // An empty text must come as two quotes; nothing between two commas is not accepted as a
        // text.
        if (! quoted)
            return fail (juce::String (what) + " is not a quoted text.");
        result = juce::String::fromUTF8 (value.c_str(), (int) value.size());
        return true;
    }

    /** A value that is only there for the reader of the spreadsheet. */
    bool skip()
    {
        // The value is not judged, but it must be there and well formed, so that the reader stays
        // in step with the columns.
        std::string value;
        bool quoted = false;
        return getNextValue (value, quoted);
    }

    /** The end marker, and nothing but blank space after it. */
    bool end()
    {
        if (! ok())
            return false;
        // The rest of the line has to be the marker alone, so values left over are refused just as
        // a missing marker is.
        const auto rest = juce::String (line.substr (std::min (pos, line.size()))).trim();
        if (rest != "\"EOF\"")
            return fail ("The end marker \"EOF\" is missing where the preset ends.");
        return true;
    }

    // Also called by the preset readers for checks of their own. It returns false so that a check
    // can end with it, and keeps the first reason, because later failures only follow from that
    // one.
    bool fail (const juce::String& why)
    {
        if (error.isEmpty())
            error = why;
        return false;
    }

private:
    std::string line;
    // Start of the next unread value: 0 or the place right after a comma. It equals the line's
    // length when nothing follows the last comma.
    size_t pos = 0;
    juce::String error;
};

/** Name and type name of an offered effect; the model's display name when the grid offers none. */
struct EffectNames
{
    juce::String name, typeName;
};

// Asks the grid only if it already exists, so an export does not create one. The fallback has an
// empty type name, which in turn makes parameterName return empty texts; the readers skip these
// names, so a file without them still imports.
EffectNames effectNames (int effectId, const char* modelName)
{
    if (auto* graph = GridFilterGraph::getInstanceWithoutCreating())
        if (auto* offered = graph->getFilterListFilterByUID (effectId))
            return { offered->name, offered->type };
    return { modelName != nullptr ? juce::String (modelName) : juce::String (effectId), {} };
}

juce::String parameterName (const juce::String& typeName, int parameter)
{
    if (typeName.isEmpty())
        return {};
    if (auto* config = ConfigManager::getInstanceWithoutCreating())
        return config->getParamNameFromParamID (typeName, parameter);
    return {};
}

/** The text of a name field: its characters up to the first zero. */
template <typename Char>
juce::String nameFromField (const Char* field, int length)
{
    juce::String name;
    // The cast to uint8_t keeps a character above 127 from turning negative where Char is signed.
    // A field without a zero gives all its length characters.
    for (int i = 0; i < length && field[i] != 0; ++i)
        name += juce::String::charToString ((juce::juce_wchar) (uint8_t) field[i]);
    return name;
}

/** Puts the first-generation edit buffer, its image and its edited flag back as they were when it was made. */
class FirstGenerationSnapshot
{
public:
    FirstGenerationSnapshot()
    {
        // The image and the flag are taken before savePatch (-1), which writes the edit buffer
        // into patchBuff and so replaces the image found there. The second copy then holds the
        // edit buffer's contents.
        std::copy (std::begin (PROTOCOL1::patchBuff), std::end (PROTOCOL1::patchBuff), storedImage.begin());
        edited = PROTOCOL1::patchEdited;
        PROTOCOL1::savePatch (-1);
        std::copy (std::begin (PROTOCOL1::patchBuff), std::end (PROTOCOL1::patchBuff), editImage.begin());
    }

    ~FirstGenerationSnapshot()
    {
        // Runs the constructor's steps backwards: recallPatch (-1) loads the edit buffer from
        // patchBuff, so the edit image has to stand there first. Only then can the stored image go
        // back, and the flag comes last so that the recall cannot leave its mark on it.
        std::copy (editImage.begin(), editImage.end(), std::begin (PROTOCOL1::patchBuff));
        PROTOCOL1::recallPatch (-1);
        std::copy (storedImage.begin(), storedImage.end(), std::begin (PROTOCOL1::patchBuff));
        PROTOCOL1::patchEdited = edited;
    }

private:
    // storedImage is patchBuff as it was found, editImage the edit buffer as savePatch (-1) wrote
    // it; the two differ when there are edits that were not saved into the image.
    std::array<int32_t, PROTOCOL1::patchImageWords> storedImage {}, editImage {};
    int32_t edited = 0;
};

constexpr int firstEffectId1 = 100, lastEffectId1 = 168;
constexpr int gridPairs = 48;
// The grid starts at word 34 and takes 48 pairs of two words, 34 + 96 = 130, so the records begin
// right behind it.
constexpr int firstRecordWord2 = 130;
} // namespace

CSVManager::CSVManager() = default;

CSVManager::~CSVManager()
{
    clearSingletonInstance();
}

bool CSVManager::usesLayout2 (int model) noexcept
{
    // A model of -1 stands for the one currently set in gQOR_FX_MODEL_NUM. Any other number but 3
    // gets the first-generation layout.
    return model == 3 || (model == -1 && gQOR_FX_MODEL_NUM == 3);
}

juce::File CSVManager::chooseFile (const juce::String& title, const juce::String& proposal, bool save)
{
    DialogService::FileRequest request;
    request.title = title;
    request.initialLocation = juce::File (QMXMLParserHelper::getInstance()->getWorkSpacePath()
                                          + juce::File::getSeparatorString() + proposal + ".csv");
    request.patterns = "*.csv";
    request.browserFlags =
        juce::FileBrowserComponent::canSelectFiles
        | (save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                : juce::FileBrowserComponent::openMode);
    request.workspaceFolder = juce::String::fromUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER);
    return DialogService::get().chooseFile (request).file;
}

//==============================================================================
juce::Result CSVManager::exportPresetToCSV (Bytes image, const juce::String& name, int model, bool ask,
                                            juce::File* written)
{
    // Only a full path names a file directly; any other name serves as the proposal in the dialog.
    auto target = juce::File::isAbsolutePath (name) ? juce::File (name) : juce::File();
    if (ask)
    {
        target = chooseFile ("Export Preset as CSV...", name, true);
        // A cancelled dialog counts as success without a file. The caller can tell it only by
        // written, which stays untouched; the import reports a cancel as a failure instead.
        if (target == juce::File())
            return juce::Result::ok();
    }
    // Without a dialog and without a full path there is nowhere to write. This failure is returned
    // without a message box.
    if (target == juce::File())
        return juce::Result::fail (writeFailedText);

    juce::Result result = juce::Result::ok();
    if (usesLayout2 (model))
    {
        const auto words = AssetUtilities::getInstance()->getPresetDataFromSysex2 (image);
        result = words.empty() ? juce::Result::fail ("The preset image cannot be read.")
                               : exportPresetToCSV2 (words, target);
    }
    else
        result = exportPresetToCSV1 (image, target);

    // The message box shows the general text, while the returned result keeps the precise reason.
    // written is set on success only.
    if (result.failed())
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Error whilst saving", writeFailedText,
                                          "OK");
    else if (written != nullptr)
        *written = target;
    return result;
}

juce::Result CSVManager::importPresetFromCSV (std::span<uint8_t> image, const juce::String& path, int model, bool ask)
{
    auto source = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    if (ask)
    {
        source = chooseFile ("Import Preset from CSV...", path, false);
        if (source == juce::File())
            return juce::Result::fail (cancelledText);
    }

    auto result = juce::Result::ok();
    std::vector<uint8_t> made;
    juce::String text;
    // An empty source, as left by a path that is not absolute when no dialog was asked for, ends
    // here as a missing file.
    if (! source.existsAsFile())
        result = juce::Result::fail ("The file does not exist.");
    else
    {
        juce::MemoryBlock data;
        if (! source.loadFileAsData (data))
            result = juce::Result::fail ("The file cannot be read.");
        else
            text = juce::String::fromUTF8 (static_cast<const char*> (data.getData()), (int) data.getSize());
    }

    if (result.wasOk())
    {
        if (usesLayout2 (model))
        {
            std::vector<int> words ((size_t) AssetUtilities::presetWords2, 0);
            result = readCSV2 (text, words);
            if (result.wasOk())
            {
                made = AssetUtilities::getInstance()->createSysex2FromPresetData (words, 0, true);
                if (made.empty())
                    result = juce::Result::fail ("The preset does not fit into a preset image.");
            }
        }
        else
            result = readCSV1 (text, made);
    }

    // A larger buffer is accepted, and its bytes past the image stay as they are. The check has to
    // come before the copy below, which has no limit of its own.
    if (result.wasOk() && image.size() < made.size())
        result = juce::Result::fail ("The preset does not fit the buffer.");

    // Every failure but a cancelled dialog is shown here, once, and leaves the caller's buffer
    // unchanged.
    if (result.failed())
    {
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Error whilst loading",
                                          juce::String (readFailedText) + "\n" + result.getErrorMessage(), "OK");
        return result;
    }
    std::copy (made.begin(), made.end(), image.begin());
    return result;
}

//==============================================================================
juce::Result CSVManager::exportPresetToCSV2 (Words presetWords, const juce::File& file) const
{
    const auto result = SafeFileWriter::writeText (file, writeCSV2 (presetWords));
    return result.wasOk() ? result : juce::Result::fail (writeFailedText);
}

juce::String CSVManager::writeCSV2 (Words presetWords) const
{
    using namespace PROTOCOL2;
    std::vector<int> words (presetWords.begin(), presetWords.end());
    // A shorter preset is filled up with zeros and a longer one cut, so the fixed word positions
    // read below are within the vector.
    words.resize ((size_t) patchBuffWords, 0);

    auto record = std::make_unique<PATCH>();
    auto* utilities = AssetUtilities::getInstance();
    utilities->getPatchInfo2 (words, *record);

    std::array<bool, lastEffectId + 1> inUse {};
    // These three count as in use even when the grid does not hold them; the other effects are
    // marked by the grid loop below.
    inUse[idNoiseGate] = inUse[idOutput] = inUse[idControllers] = true;

    CSVWriter csv;
    // The leading 3 is what readCSV2 checks to recognise this layout.
    csv.number (3);
    csv.number (words[0]);
    csv.number (words[1]);
    juce::String name;
    for (int c = 0; c < 32 && (words[(size_t) (patchNameWord + c)] & 0xFF) != 0; ++c)
        name += juce::String::charToString ((juce::juce_wchar) (words[(size_t) (2 + c)] & 0x7F));
    csv.string (name, 32);

    for (int pair = 0; pair < gridPairs; ++pair)
    {
        const auto id = record->words[patchGridWord + 2 * pair];
        csv.number (id);
        // The text is for people only and is skipped on import; the id before it counts. Ids above
        // the effect range are shown as SHUNT, those below it as "0".
        if (id >= firstEffectId && id <= lastEffectId)
        {
            csv.string (effectNames (id, getBlockDisplayName (id)).name);
            inUse[(size_t) id] = true;
        }
        else
            csv.string (id > lastEffectId ? "SHUNT" : "0");
        csv.number (record->words[patchGridWord + 2 * pair + 1]);
    }

    csv.number (numModifiers);
    for (int slot = 0; slot < numModifiers; ++slot)
    {
        const auto* settings = record->words + patchModifierWord + slot * modifierSlotWords;
        csv.number (slot + 1);
        // The first setting is written twice, here as the group's flag and again as the first of
        // its words. On import a flag of 0 clears the whole group.
        csv.number (settings[0]);
        csv.number (modifierSlotWords);
        for (int w = 0; w < modifierSlotWords; ++w)
            csv.number (settings[w]);
    }

    auto** pool = getEffectsPool();
    for (int i = 0; i < numPoolEntries; ++i)
    {
        auto* block = pool != nullptr ? pool[i] : nullptr;
        // readCSV2 leaves out pool entries by the same test. If the two differed, the reader would
        // expect another effect than the one written.
        if (block == nullptr || block->id < firstEffectId || block->id > lastEffectId)
            continue;
        const auto id = block->id;
        const auto* layout = getBlockLayout (id);
        const auto names = effectNames (id, getBlockDisplayName (id));
        // A block with two sets shares its area between them: with wordsPerSet 100 and sets 2,
        // each set may have up to 100 values, while a block without hasXY may write up to 200 in
        // its single set.
        const auto sets = block->hasXY != 0 ? 2 : 1;
        // A block never writes more values than its parameter area holds.
        const auto perSet =
            layout != nullptr ? juce::jlimit (0, layout->wordsPerSet * layout->sets / sets, block->numParams) : 0;
        csv.number (id);
        csv.string (names.name);
        // Effects not in use are written too, so that each pool entry keeps its place in the line.
        // This mark tells the reader whether to make a record of the values.
        csv.number (inUse[(size_t) id] ? 1 : 0);
        csv.number (utilities->getEffectInfoFromPatchBuff2 (words, id, PatchInfoIDs::CHANNEL) != 0 ? 1 : 0);
        csv.number (perSet);
        csv.number (sets - 1);
        const auto* values = AssetUtilities::getEffectParamPointer2 (record.get(), id, 0);
        for (int s = 0; s < sets; ++s)
            for (int k = 0; k < perSet; ++k)
            {
                csv.number (s);
                csv.number (k);
                csv.string (parameterName (names.typeName, k));
                // The sets lie one behind the other: with 100 values per set, parameter 5 of set 1
                // is at index 105.
                csv.number (values != nullptr ? values[s * perSet + k] : 0);
            }
    }
    return csv.finish();
}

juce::Result CSVManager::readCSV2 (const juce::String& text, std::span<int> presetWords) const
{
    using namespace PROTOCOL2;
    // The result is copied out as patchBuffWords words at the end, so a smaller buffer is refused
    // before anything is read.
    if (presetWords.size() < (size_t) patchBuffWords)
        return juce::Result::fail ("The preset buffer is too small.");

    std::vector<int> words ((size_t) patchBuffWords, 0);
    std::array<std::array<int, modifierSlotWords>, numModifiers> modifiers {};
    std::array<bool, numModifiers> modifierSeen {};
    CSVReader csv (text);
    constexpr auto intMin = (juce::int64) std::numeric_limits<int>::min();
    constexpr auto intMax = (juce::int64) std::numeric_limits<int>::max();

    int value = 0;
    if (csv.number (value, intMin, intMax, "The layout number") && value != 3)
        csv.fail ("This is not a CSV preset of the second-generation unit.");
    // The results of most reads are not tested: after the first failure the later ones do nothing,
    // and csv.ok() is asked where a value is used as an index or a size, and once more at the end.
    csv.number (words[0], intMin, intMax, "The layout version");
    csv.number (words[1], intMin, intMax, "The second word");

    juce::String name;
    if (csv.string (name, "The preset name"))
    {
        // The name takes words 2 to 33, one character each, which ends right before the grid at
        // word 34.
        const auto legal = AssetUtilities::getLegalPresetNameFromString (name);
        for (int c = 0; c < 32; ++c)
            words[(size_t) (2 + c)] = static_cast<signed char> (legal[(size_t) c]);
    }

    for (int pair = 0; pair < gridPairs; ++pair)
    {
        csv.number (words[(size_t) (34 + 2 * pair)], 0, 0xFFFF, "A grid block id");
        csv.skip();
        csv.number (words[(size_t) (35 + 2 * pair)], 0, 0xFFFF, "A grid input mask");
    }

    int modifierCount = 0;
    csv.number (modifierCount, 0, numModifiers, "The modifier count");
    for (int group = 0; group < modifierCount && csv.ok(); ++group)
    {
        int number = 0, flag = 0, count = 0;
        csv.number (number, 1, numModifiers, "A modifier number");
        csv.number (flag, intMin, intMax, "A modifier flag");
        csv.number (count, 0, modifierSlotWords, "A modifier's word count");
        // csv.ok() has to be asked first: after a failed read number may still be 0, and the index
        // would be -1.
        if (csv.ok() && modifierSeen[(size_t) (number - 1)])
            csv.fail ("Modifier " + juce::String (number) + " is given twice.");
        if (! csv.ok())
            break;
        modifierSeen[(size_t) (number - 1)] = true;
        // Groups are stored by their number, so they may come in any order or be left out. Words
        // that a short group does not give stay 0; with a flag of 0 the words are still read, to
        // keep in step, but not kept.
        for (int w = 0; w < count; ++w)
        {
            int word = 0;
            csv.number (word, intMin, intMax, "A modifier word");
            modifiers[(size_t) (number - 1)][(size_t) w] = flag != 0 ? word : 0;
        }
    }

    // Records from word 130; the last word of the record area stays 0, the end mark.
    int at = firstRecordWord2;
    // Appends one record: its key, the number of its values, then the values. With 3 values at
    // word 130 it fills words 130 to 134 and the next record starts at 135. A record that would
    // reach the last word of the area is refused.
    const auto append = [&] (int key, const std::vector<int>& values)
    {
        if (at + 2 + (int) values.size() >= recordAreaWords)
            return csv.fail ("The preset holds more than its record area takes.");
        words[(size_t) at++] = key;
        words[(size_t) at++] = (int) values.size();
        for (auto v : values)
            words[(size_t) at++] = v;
        return true;
    };

    // A modifier whose first word is 0 gets no record. The others are written in the order of
    // their numbers, whatever their order in the file, and always with all their words.
    for (int m = 0; m < numModifiers && csv.ok(); ++m)
        if (modifiers[(size_t) m][0] != 0)
            append (m + 1, std::vector<int> (modifiers[(size_t) m].begin(), modifiers[(size_t) m].end()));

    auto** pool = getEffectsPool();
    for (int i = 0; i < numPoolEntries && csv.ok(); ++i)
    {
        auto* block = pool != nullptr ? pool[i] : nullptr;
        if (block == nullptr || block->id < firstEffectId || block->id > lastEffectId)
            continue;
        const auto* layout = getBlockLayout (block->id);
        // A block without a layout has no room, so the file may give it no values.
        const auto room = layout != nullptr ? layout->wordsPerSet * layout->sets : 0;

        int id = 0, used = 0, selected = 0, perSet = 0, extraSets = 0;
        // The values are placed by position, so an id that does not match the pool entry means
        // they would land in another effect.
        if (csv.number (id, 0, 0xFFFF, "An effect id") && id != block->id)
            csv.fail ("Effect " + juce::String (id) + " stands where effect " + juce::String (block->id) + " belongs.");
        csv.skip();
        csv.number (used, 0, 1, "An effect's in-use mark");
        csv.number (selected, 0, 1, "An effect's selected set");
        csv.number (perSet, 0, room, "An effect's parameter count");
        csv.number (extraSets, 0, layout != nullptr ? layout->sets - 1 : 0, "An effect's number of sets");
        // The limits on perSet and extraSets do not bound their product. With wordsPerSet 100 and
        // sets 2, 150 values per set pass alone, but two such sets make 300 where only 200 fit.
        const auto count = (extraSets + 1) * perSet;
        if (csv.ok() && count > room)
            csv.fail ("Effect " + juce::String (id) + " has more values than its parameter area holds.");
        if (! csv.ok())
            break;

        std::vector<int> values ((size_t) count, 0);
        for (int s = 0; s <= extraSets; ++s)
            for (int k = 0; k < perSet; ++k)
            {
                // The set and parameter numbers are checked for their range only; the position in
                // the file decides where a value goes.
                int ignored = 0;
                csv.number (ignored, 0, extraSets, "A parameter's set number");
                csv.number (ignored, 0, perSet - 1, "A parameter number");
                csv.skip();
                csv.number (values[(size_t) (s * perSet + k)], intMin, intMax, "A parameter value");
            }
        // An effect not in use had to be read as well, but leaves no record. The key carries the
        // selected set in bit 15: id 110 with set 1 selected becomes 32768 + 110 = 32878.
        if (used != 0)
            append (selected * 32768 + block->id, values);
    }

    csv.end();
    if (! csv.ok())
        return juce::Result::fail (csv.getError());
    // The caller's words are written only now, so a file refused at any point leaves them as they
    // were.
    std::copy (words.begin(), words.end(), presetWords.begin());
    return juce::Result::ok();
}

//==============================================================================
juce::Result CSVManager::exportPresetToCSV1 (Bytes image, const juce::File& file) const
{
    juce::String text;
    // The image is read in full before the file is touched, so an unreadable image leaves an
    // existing file alone.
    if (const auto made = writeCSV1 (image, text); made.failed())
        return made;
    const auto result = SafeFileWriter::writeText (file, text);
    return result.wasOk() ? result : juce::Result::fail (writeFailedText);
}

juce::Result CSVManager::writeCSV1 (Bytes image, juce::String& text) const
{
    using namespace PROTOCOL1;
    // Taken before the snapshot, and therefore released after it: the edit buffer is put back
    // while the lock is still held.
    const UnitModelLock::Scope lock;
    const FirstGenerationSnapshot snapshot; // the image passes through the edit buffer, which is then put back

    const auto words = AssetUtilities::getInstance()->getAssetDataFromSysex (image);
    // The size is tested first, since words[0] does not exist in an empty result.
    if (words.size() < (size_t) patchImageWords || words[0] < oldestFormatCode || words[0] > newestFormatCode)
        return juce::Result::fail ("The preset image cannot be read.");
    // recallPatch (-1) loads the edit buffer from patchBuff; the patch and the blocks read below
    // then hold this preset.
    std::copy (words.begin(), words.begin() + patchImageWords, std::begin (patchBuff));
    recallPatch (-1);

    const auto* patch = getPatchStruct();
    CSVWriter csv;
    csv.number (patch->format);
    csv.text ("10.0");
    csv.string (nameFromField (patch->name, 32));

    for (int cell = 0; cell < gridPairs; ++cell)
    {
        const auto id = patch->grid[cell][0];
        csv.number (id);
        const auto* block = id >= firstEffectId1 && id <= lastEffectId1 ? findEffect (id) : nullptr;
        csv.string (block != nullptr ? effectNames (id, block->name).name : juce::String ("0"));
        csv.number (patch->grid[cell][1]);
    }

    // No count or slot number goes with these words, so both loop limits are part of the file's
    // layout and must match those in readCSV1.
    for (int slot = 0; slot < modifierSlots; ++slot)
        for (int w = 0; w < modifierSettings; ++w)
            csv.number (patch->modifiers[slot][w]);

    auto** pool = getEffectsPool();
    for (int i = 0; i < effectsPoolUsed; ++i)
    {
        auto* block = pool != nullptr ? pool[i] : nullptr;
        if (block == nullptr || block->id < firstEffectId1 || block->id > lastEffectId1)
            continue;
        const auto names = effectNames (block->id, block->name);
        // A block not in use still writes as many values as any other time, as zeros and empty
        // texts under the id 0. The reader can so take numParams values for each block without a
        // count in the file.
        const bool used = block->inUse != 0;
        csv.number (used ? block->id : 0);
        csv.string (used ? names.name : juce::String());
        for (int k = 0; k < block->numParams; ++k)
        {
            csv.number (used ? k : 0);
            csv.string (used ? parameterName (names.typeName, k) : juce::String());
            csv.number (used && block->params != nullptr ? block->params[k] : 0);
        }
    }
    text = csv.finish();
    return juce::Result::ok();
}

juce::Result CSVManager::readCSV1 (const juce::String& text, std::vector<uint8_t>& image) const
{
    using namespace PROTOCOL1;
    CSVReader csv (text);
    constexpr auto intMin = (juce::int64) std::numeric_limits<int>::min();
    constexpr auto intMax = (juce::int64) std::numeric_limits<int>::max();

    // Read into a record of our own first; the model is only touched once the whole file has been taken.
    PATCH record {};
    csv.number (record.format, oldestFormatCode, newestFormatCode, "The format word");
    {
        std::string version;
        bool quoted = false;
        // The version has to be an unquoted number above zero, such as the "10.0" that writeCSV1
        // puts here.
        if (csv.getNextValue (version, quoted) && (quoted || ! startsWithNumberAboveZero (version)))
            csv.fail ("This is not a CSV preset of the first-generation units.");
    }
    juce::String name;
    if (csv.string (name, "The preset name"))
    {
        const auto legal = AssetUtilities::getLegalPresetNameFromString (name);
        std::copy (legal.begin(), legal.end(), record.name);
    }
    for (int cell = 0; cell < gridPairs; ++cell)
    {
        csv.number (record.grid[cell][0], 0, 0xFFFF, "A grid block id");
        csv.skip();
        csv.number (record.grid[cell][1], intMin, intMax, "A grid input mask");
    }
    for (int slot = 0; slot < modifierSlots; ++slot)
        for (int w = 0; w < modifierSettings; ++w)
            csv.number (record.modifiers[slot][w], intMin, intMax, "A modifier word");

    // Held from the first look at the pool to the end of the function, because the block pointers
    // gathered below are written through later.
    const UnitModelLock::Scope lock;
    auto** pool = getEffectsPool();
    struct Values
    {
        // Points into the pool, which keeps the block; only the values are our own.
        BLOCK* block;
        std::vector<int> values;
    };
    std::vector<Values> blocks;
    for (int i = 0; i < effectsPoolUsed && csv.ok(); ++i)
    {
        auto* block = pool != nullptr ? pool[i] : nullptr;
        if (block == nullptr || block->id < firstEffectId1 || block->id > lastEffectId1)
            continue;
        int id = 0;
        // An id of 0 marks a block that is not in use; any other must be that of the block at this
        // place.
        if (csv.number (id, 0, 0xFFFF, "An effect id") && id != 0 && id != block->id)
            csv.fail ("Effect " + juce::String (id) + " stands where effect " + juce::String (block->id) + " belongs.");
        csv.skip();
        // Each record holds exactly the values of the block at its place: never more than its array takes.
        std::vector<int> values ((size_t) std::max (0, block->numParams), 0);
        for (auto& v : values)
        {
            int ignored = 0;
            csv.number (ignored, 0, block->numParams, "A parameter number");
            csv.skip();
            csv.number (v, intMin, intMax, "A parameter value");
        }
        // The values of an unused block are read to stay in step and then dropped.
        if (id != 0)
            blocks.push_back ({ block, std::move (values) });
    }
    csv.end();
    if (! csv.ok())
        return juce::Result::fail (csv.getError());

    // Made only after the file has been accepted, so the failures above have nothing to put back.
    // From here on each way out restores the edit buffer.
    const FirstGenerationSnapshot snapshot; // the edit buffer is put back once the image is made
    auto* patch = getPatchStruct();
    patch->format = record.format;
    std::copy (std::begin (record.name), std::end (record.name), patch->name);
    std::copy (&record.grid[0][0], &record.grid[0][0] + gridPairs * 2, &patch->grid[0][0]);
    std::copy (&record.modifiers[0][0], &record.modifiers[0][0] + modifierSlots * modifierSettings,
               &patch->modifiers[0][0]);
    // Clears the marks left by the preset in the edit buffer; otherwise its blocks would count as
    // in use beside those the file names.
    for (int i = 0; i < effectsPoolUsed; ++i)
        if (auto* block = pool[i]; block != nullptr && block->id >= firstEffectId1 && block->id <= lastEffectId1)
            block->inUse = 0;
    for (auto& [block, values] : blocks)
    {
        block->inUse = 1; // the file names the blocks in use, the fixed input and output blocks among them
        if (block->params != nullptr)
            std::copy (values.begin(), values.end(), block->params);
    }
    // Brings patchBuff up to the edit buffer just filled. The dump follows it, and both come
    // before the snapshot puts the former contents back.
    savePatch (-1);
    auto made = midiDumpPatch (1, 0);
    // Any other size counts as a failure, and image is left as the caller gave it.
    if (made.size() != (size_t) AssetUtilities::presetImageSize1)
        return juce::Result::fail ("The preset does not fit into a preset image.");
    image = std::move (made);
    return juce::Result::ok();
}
