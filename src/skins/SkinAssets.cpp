#include "SkinAssets.h"

#include "SkinImageDecoder.h"
#include "ZipSalvage.h"
#include "framework/BoundedFileReader.h"
#include "framework/GuardedXml.h"

#include <algorithm>
#include <set>

namespace
{
/** An element of a drawing with the element it lies in. */
struct SvgNode
{
    const juce::XmlElement* element;
    int parent; // index in the list; -1 for the root
};

void collectSvgNodes (const juce::XmlElement& element, int parent, std::vector<SvgNode>& nodes)
{
    const auto index = (int) nodes.size();
    nodes.push_back ({ &element, parent });
    for (const auto* child : element.getChildIterator())
        collectSvgNodes (*child, index, nodes);
}

/** Whether the framework's SVG reader may follow a reference from this element to another one: a "use" or anything
    that names a clip path, itself or through a style class. */
bool refersToAnother (const juce::XmlElement& element)
{
    if (element.getTagNameWithoutNamespace().equalsIgnoreCase ("use") || element.hasAttribute ("class"))
        return true;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i).containsIgnoreCase ("clip-path")
            || element.getAttributeValue (i).containsIgnoreCase ("clip-path"))
            return true;
    return false;
}

/** The reason the framework's SVG reader must not see a drawing, or empty. It follows "use" links and clip paths
    without noticing a loop (and recurses until the stack is gone), and it decodes an "image" with the framework's own
    image decoders, or reads it from any file it names. So no image is accepted, and no element that a reference may
    lead to (any element whose id is named after a '#' anywhere) may refer on, nor lie in or hold one that does. */
juce::String unsafeSvgReason (const juce::XmlElement& root)
{
    std::vector<SvgNode> nodes;
    collectSvgNodes (root, -1, nodes);

    std::set<juce::String> named;
    for (const auto& node : nodes)
    {
        if (node.element->getTagNameWithoutNamespace().equalsIgnoreCase ("image"))
            return "it holds an image";
        for (int i = 0; i < node.element->getNumAttributes(); ++i)
        {
            const auto value = node.element->getAttributeValue (i);
            for (auto hash = value.indexOfChar ('#'); hash >= 0; hash = value.indexOfChar (hash + 1, '#'))
                named.insert (value.substring (hash + 1).upToFirstOccurrenceOf (")", false, false).trim());
        }
    }

    // Whether each element refers on, or holds one that does (children follow their parent in the list).
    std::vector<bool> holdsReference (nodes.size(), false);
    for (auto i = nodes.size(); i-- > 0;)
    {
        if (refersToAnother (*nodes[i].element))
            holdsReference[i] = true;
        if (holdsReference[i] && nodes[i].parent >= 0)
            holdsReference[(size_t) nodes[i].parent] = true;
    }

    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const auto id = nodes[i].element->getStringAttribute ("id");
        if (id.isEmpty() || named.count (id) == 0)
            continue;
        if (holdsReference[i])
            return "a reference leads to \"" + id + "\", which refers on";
        for (auto up = nodes[i].parent; up >= 0; up = nodes[(size_t) up].parent)
            if (refersToAnother (*nodes[(size_t) up].element))
                return "a reference leads into an element that refers on";
    }
    return {};
}

/** The drawing of an SVG entry, read through the guarded parser; null with the reason when it cannot be made. */
std::unique_ptr<juce::Drawable> makeDrawable (const juce::MemoryBlock& bytes, juce::String& problem)
{
    std::unique_ptr<juce::XmlElement> root;
    const auto text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
    if (const auto parsed = GuardedXml::parse (text, root); parsed.failed())
    {
        problem = "the drawing does not parse (" + parsed.getErrorMessage() + ")";
        return nullptr;
    }
    if (! root->hasTagName ("svg"))
    {
        problem = "the drawing does not parse (no svg element)";
        return nullptr;
    }
    if (const auto reason = unsafeSvgReason (*root); reason.isNotEmpty())
    {
        problem = "the drawing is not accepted: " + reason;
        return nullptr;
    }
    auto drawable = juce::Drawable::createFromSVG (*root);
    if (drawable == nullptr)
        problem = "the drawing does not parse";
    return drawable;
}

/** Reads a zip entry into memory, refusing entries larger than the limit whatever their header claims. */
bool readEntry (juce::ZipFile& zip, int index, juce::MemoryBlock& target)
{
    std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (index));
    if (stream == nullptr)
        return false;

    target.reset();
    juce::MemoryOutputStream out (target, false);
    // Sized once from the entry's own claim (never beyond the limit); the copy below still stops at the limit.
    if (const auto* entry = zip.getEntry (index); entry != nullptr)
        out.preallocate (
            (size_t) juce::jlimit<juce::int64> (0, SkinAssets::maxEntryBytes + 1, entry->uncompressedSize));
    const auto copied = out.writeFromInputStream (*stream, SkinAssets::maxEntryBytes + 1);
    out.flush();
    return copied <= SkinAssets::maxEntryBytes;
}

/** A bounds-checked reader over decompressed typeface bytes, in the framework's stream byte order. */
class CheckedReader
{
public:
    CheckedReader (const juce::MemoryBlock& block)
      : data (static_cast<const uint8_t*> (block.getData())),
        size (block.getSize())
    {
    }

    bool skip (size_t n)
    {
        if (n > size - pos)
            return false;
        pos += n;
        return true;
    }

    bool byte (uint8_t& value)
    {
        if (pos >= size)
            return false;
        value = data[pos++];
        return true;
    }

    bool int32 (int32_t& value)
    {
        if (4 > size - pos)
            return false;
        value = (int32_t) juce::ByteOrder::littleEndianInt (data + pos);
        pos += 4;
        return true;
    }

    bool character()
    {
        if (2 > size - pos)
            return false;
        const auto first = juce::ByteOrder::littleEndianShort (data + pos);
        pos += 2;
        if (first < 0xd800 || first > 0xdfff)
            return true;
        if (first >= 0xdc00 || 2 > size - pos)
            return false;
        const auto second = juce::ByteOrder::littleEndianShort (data + pos);
        pos += 2;
        return second >= 0xdc00 && second <= 0xdfff;
    }

    bool characterValue (uint32_t& value)
    {
        const auto start = pos;
        if (! character())
            return false;
        value = 0;
        for (auto i = start; i < pos; ++i)
            value = (value << 8) | data[i];
        return true;
    }

    bool string()
    {
        while (pos < size)
            if (data[pos++] == 0)
                return true;
        return false;
    }

    bool path()
    {
        for (;;)
        {
            uint8_t op = 0;
            if (! byte (op))
                return false;

            switch (op)
            {
                case 'm':
                case 'l':
                    if (! skip (8))
                        return false;
                    break;
                case 'q':
                    if (! skip (16))
                        return false;
                    break;
                case 'b':
                    if (! skip (24))
                        return false;
                    break;
                case 'c':
                case 'n':
                case 'z':
                    break;
                case 'e':
                    return true;
                default:
                    return false;
            }
        }
    }

    size_t remaining() const noexcept { return size - pos; }

private:
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};
} // namespace

SkinAssets::~SkinAssets()
{
    clear();
}

bool SkinAssets::isWellFormedTypeface (const void* data, size_t numBytes)
{
    juce::MemoryBlock plain;
    return inflateWellFormedTypeface (data, numBytes, plain);
}

bool SkinAssets::inflateWellFormedTypeface (const void* data, size_t numBytes, juce::MemoryBlock& plain)
{
    plain.reset();
    juce::MemoryInputStream compressed (data, numBytes, false);
    juce::GZIPDecompressorInputStream gzin (compressed);
    {
        juce::MemoryOutputStream out (plain, false);
        if (out.writeFromInputStream (gzin, maxEntryBytes + 1) > maxEntryBytes)
            return false;
    }

    CheckedReader in (plain);
    int32_t numGlyphs = 0;
    if (! in.string() || ! in.skip (2 + 4) || ! in.character() || ! in.int32 (numGlyphs) || numGlyphs < 0)
        return false;

    // The smallest glyph is a character, a width and an end marker.
    if ((size_t) numGlyphs > in.remaining() / 7)
        return false;

    std::set<uint32_t> seen;
    for (int32_t i = 0; i < numGlyphs; ++i)
    {
        uint32_t character = 0;
        if (! in.characterValue (character) || ! seen.insert (character).second || ! in.skip (4) || ! in.path())
            return false;
    }

    int32_t numKerningPairs = 0;
    if (! in.int32 (numKerningPairs) || numKerningPairs < 0 || (size_t) numKerningPairs > in.remaining() / 8)
        return false;

    for (int32_t i = 0; i < numKerningPairs; ++i)
        if (! in.character() || ! in.character() || ! in.skip (4))
            return false;

    return true;
}

std::unique_ptr<juce::CustomTypeface> SkinAssets::makeTypeface (const juce::MemoryBlock& plain)
{
    // The framework's own reader takes only the compressed form, so a checked typeface would be inflated twice: the
    // same fields are read here from the inflated bytes, in the framework's order.
    juce::MemoryInputStream in (plain, false);
    const auto readCharacter = [&in]
    {
        auto c = (juce::juce_wchar) (juce::uint16) in.readShort();
        if (c >= 0xd800 && c <= 0xdfff)
        {
            const auto low = (juce::juce_wchar) (juce::uint16) in.readShort();
            c = 0x10000 + (((c - 0xd800) << 10) | (low - 0xdc00));
        }
        return c;
    };

    auto typeface = std::make_unique<juce::CustomTypeface>();
    const auto typefaceName = in.readString();
    const auto bold = in.readBool();
    const auto italic = in.readBool();
    const auto ascent = in.readFloat();
    typeface->setCharacteristics (typefaceName, ascent, bold, italic, readCharacter());

    const auto numGlyphs = in.readInt();
    for (int i = 0; i < numGlyphs; ++i)
    {
        const auto c = readCharacter();
        const auto width = in.readFloat();
        juce::Path path;
        path.loadPathFromStream (in);
        typeface->addGlyph (c, path, width);
    }

    const auto numKerningPairs = in.readInt();
    for (int i = 0; i < numKerningPairs; ++i)
    {
        const auto first = readCharacter();
        const auto second = readCharacter();
        typeface->addKerningPair (first, second, in.readFloat());
    }
    return typeface;
}

juce::Result SkinAssets::addArchive (const juce::File& archive, bool withDrawables)
{
    if (! archive.existsAsFile())
        return juce::Result::fail ("The archive " + archive.getFullPathName() + " does not exist");
    if (! BoundedFileReader::isRegularFile (archive))
        return juce::Result::fail ("The archive " + archive.getFullPathName() + " is not a regular file");

    // One read of the whole file; every entry is then taken from memory instead of reopening the file per entry.
    juce::MemoryBlock whole;
    if (BoundedFileReader::read (archive, (size_t) maxArchiveBytes, whole).failed()
        && archive.getSize() > maxArchiveBytes)
        return juce::Result::fail ("The archive " + archive.getFullPathName() + " is larger than the limit");

    juce::MemoryInputStream in (whole, false);
    juce::ZipFile zip (&in, false);
    if (zip.getNumEntries() > 0)
    {
        addEntries (zip, withDrawables);
        return juce::Result::ok();
    }

    // No directory: an archive cut short keeps the entries before the cut, each behind its own header.
    auto salvaged = ZipSalvage::readEntries (whole.getData(), whole.getSize(), maxEntryBytes);
    if (salvaged.empty())
        return juce::Result::fail ("The archive " + archive.getFullPathName() + " has no entries");

    damagedArchives.add (archive.getFullPathName());
    problems.add (archive.getFileName() + ": damaged, " + juce::String ((int) salvaged.size())
                  + " entries read one by one");
    for (auto& entry : salvaged)
        addEntry (entry.name, entry.bytes, withDrawables);
    return juce::Result::ok();
}

juce::Result SkinAssets::addArchive (juce::InputStream& zipStream, bool withDrawables)
{
    juce::ZipFile zip (zipStream);
    if (zip.getNumEntries() <= 0)
        return juce::Result::fail ("The archive has no entries");

    addEntries (zip, withDrawables);
    return juce::Result::ok();
}

void SkinAssets::addEntries (juce::ZipFile& zip, bool withDrawables)
{
    juce::MemoryBlock bytes;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* zipEntry = zip.getEntry (i);
        if (zipEntry == nullptr)
            continue;

        if (readEntry (zip, i, bytes))
            addEntry (zipEntry->filename, bytes, withDrawables);
        else
            problems.add (zipEntry->filename + ": cannot be read, or larger than the limit");
    }
}

void SkinAssets::addEntry (const juce::String& name, juce::MemoryBlock& bytes, bool withDrawables)
{
    if (SkinImageDecoder::looksLikeImage (bytes.getData(), bytes.getSize()))
    {
        // Only what is cheap to check is checked now; the body is decoded when the picture is first used.
        if (! SkinImageDecoder::hasSaneHeader (bytes.getData(), bytes.getSize()))
        {
            problems.add (name + ": the image does not decode");
            return;
        }

        auto& picture = *pictures.emplace_back (std::make_unique<Picture>());
        picture.hash = name.hashCode64();
        picture.name = name;
        picture.bytes.swapWith (bytes);
        return;
    }

    if (name.endsWithIgnoreCase (".svg"))
    {
        if (! withDrawables)
            return;

        if (drawablesDeferred)
        {
            auto& deferred = deferredDrawables.emplace_back();
            deferred.index = drawables.size();
            deferred.problemIndex = problems.size();
            deferred.name = name;
            deferred.bytes.swapWith (bytes);
            drawableNames.add (name);
            drawables.add (nullptr);
            return;
        }

        juce::String problem;
        auto drawable = makeDrawable (bytes, problem);
        if (drawable == nullptr)
            problems.add (name + ": " + problem);

        drawableNames.add (name);
        drawables.add (drawable.release());
        return;
    }

    if (name.endsWithIgnoreCase (".stf"))
    {
        typefaceNames.add (name);
        if (juce::MemoryBlock plain; inflateWellFormedTypeface (bytes.getData(), bytes.getSize(), plain))
        {
            typefaces.add (makeTypeface (plain).release());
        }
        else
        {
            problems.add (name + ": not a typeface");
            typefaces.add (nullptr);
        }
    }
}

void SkinAssets::makeDeferredDrawables()
{
    int problemsAdded = 0;
    for (auto& deferred : deferredDrawables)
    {
        juce::String problem;
        auto drawable = makeDrawable (deferred.bytes, problem);
        if (drawable == nullptr)
        {
            const juce::ScopedLock sl (problemLock);
            problems.insert (deferred.problemIndex + problemsAdded++, deferred.name + ": " + problem);
        }
        drawables.set (deferred.index, drawable.release(), true);
    }
    deferredDrawables.clear();
}

const juce::Image& SkinAssets::decodeOnce (Picture& picture) const
{
    // Whoever comes first decodes; a thread asking meanwhile waits for that result instead of decoding again.
    std::call_once (picture.decoded,
                    [this, &picture]
                    {
                        picture.image = SkinImageDecoder::decode (picture.bytes.getData(), picture.bytes.getSize());
                        picture.bytes.reset();
                        if (picture.image.isNull())
                        {
                            addProblem (picture.name + ": the image does not decode");
                            return;
                        }
                        ++numDecoded;
                        if (cachesDecodedImages)
                            juce::ImageCache::addImageToCache (picture.image, picture.hash);
                    });
    return picture.image;
}

void SkinAssets::addProblem (const juce::String& problem) const
{
    const juce::ScopedLock sl (problemLock);
    problems.add (problem);
}

juce::StringArray SkinAssets::getProblems() const
{
    const juce::ScopedLock sl (problemLock);
    return problems;
}

juce::Image SkinAssets::findImage (juce::int64 hash) const
{
    for (auto it = pictures.rbegin(); it != pictures.rend(); ++it)
        if ((*it)->hash == hash)
            if (const auto& image = decodeOnce (**it); image.isValid())
                return image;
    return {};
}

bool SkinAssets::isDecoded (juce::int64 hash) const
{
    // The bytes are let go once the picture is decoded.
    return std::any_of (pictures.begin(), pictures.end(),
                        [hash] (const auto& picture) { return picture->hash == hash && picture->bytes.isEmpty(); });
}

juce::Drawable* SkinAssets::findDrawable (const juce::String& entryName) const
{
    const auto index = drawableNames.indexOf (entryName);
    return index >= 0 ? drawables[index] : nullptr;
}

juce::CustomTypeface* SkinAssets::findTypeface (const juce::String& entryName, const juce::String& fallbackName) const
{
    for (const auto* name : { &entryName, &fallbackName })
    {
        const auto index = typefaceNames.indexOf (*name);
        if (auto* typeface = index >= 0 ? typefaces[index].get() : nullptr)
            return typeface;
    }
    return nullptr;
}

void SkinAssets::clear()
{
    typefaces.clear();
    while (! drawables.isEmpty())
        drawables.removeLast();
    pictures.clear();
    deferredDrawables.clear();
    numDecoded = 0;
    drawableNames.clear();
    typefaceNames.clear();
    damagedArchives.clear();
    const juce::ScopedLock sl (problemLock);
    problems.clear();
}

void SkinAssets::moveTo (SkinAssets& target)
{
    target.clear();
    target.drawableNames.swapWith (drawableNames);
    target.drawables.swapWith (drawables);
    target.pictures.swap (pictures);
    target.deferredDrawables.swap (deferredDrawables);
    target.numDecoded = numDecoded.exchange (0);
    target.cachesDecodedImages = cachesDecodedImages;
    target.typefaceNames.swapWith (typefaceNames);
    target.typefaces.swapWith (typefaces);
    target.damagedArchives.swapWith (damagedArchives);
    const juce::ScopedLock sl (problemLock), targetLock (target.problemLock);
    target.problems.swapWith (problems);
}
