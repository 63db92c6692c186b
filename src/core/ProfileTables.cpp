/*
 * Turns a profile's XML into compact tables and answers lookups from them without keeping the
 * document. Reading a file loads and hashes its bytes, then tries a small reader for plain ASCII
 * XML; if that gives up, the framework's parser builds a tree that is walked instead. Both routes
 * feed elements, parents before children, to the same builder, which pools strings and shares
 * equal lists of value names, so parameters refer to lists by index. The builder's finishing step
 * must come after the last element, because lookup by ID depends on a flag set there. Size, time
 * and hash of the source are kept, so that later calls can tell whether the file has changed.
 */
#include "core/ProfileTables.h"

#include "framework/BoundedFileReader.h"
#include "framework/GuardedXml.h"
#include "framework/SafeFileWriter.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace
{
// An element with more attributes than this is read up to here: the framework walks its attribute list from the
// start for every index, so a hostile document could otherwise make the reader quadratic.
static constexpr int maxAttributesRead = 8192;

// The words are taken in the machine's own byte order, so hashes compare only between machines
// that share it. Eleven bytes are mixed in as one word and then three single bytes.
uint64_t hashBytes (const void* data, size_t size) noexcept
{
    // FNV-1a over 8-byte words, then the bytes left over.
    constexpr uint64_t prime = 1099511628211ull;
    auto hash = (uint64_t) 14695981039346656037ull;
    const auto* bytes = static_cast<const uint8_t*> (data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8)
    {
        uint64_t word;
        // Copying avoids a misaligned read, as the data may start at any address.
        std::memcpy (&word, bytes + i, sizeof (word));
        hash = (hash ^ word) * prime;
    }
    for (; i < size; ++i)
        hash = (hash ^ bytes[i]) * prime;
    return hash;
}

/** One attribute as the tables' builder sees it: the value is UTF-8 and ends with a zero byte. */
struct Attribute
{
    // Name and value are borrowed. The plain reader overwrites its decoded values at the next
    // element, so whatever is to be kept must be copied before the call that received it returns.
    std::string_view name;
    const char* value;
};

size_t lengthOf (const char* text) noexcept
{
    return std::strlen (text);
}

double doubleOf (const char* text) noexcept
{
    return juce::CharPointer_UTF8 (text).getDoubleValue();
}

int intOf (const char* text) noexcept
{
    return juce::CharPointer_UTF8 (text).getIntValue32();
}

/** The index of "item<n>" written as the framework writes n (decimal, no sign, no leading zero); -1 for any other
    name. */
int valueNameIndex (std::string_view name) noexcept
{
    // Requiring more than four characters guarantees at least one digit position, which the look
    // at digitsText[0] below relies on.
    if (name.size() <= 4 || name.substr (0, 4) != "item")
        return -1;
    const auto digitsText = name.substr (4);
    // Nine digits give at most 999999999, so the sum below cannot overflow an int. "item0" gives 0
    // and "item12" gives 12, while "item07" is refused because it would otherwise collide with
    // "item7".
    if (digitsText.size() > 9 || (digitsText[0] == '0' && digitsText.size() > 1))
        return -1;
    int index = 0;
    for (const char c : digitsText)
    {
        if (c < '0' || c > '9')
            return -1;
        index = index * 10 + (c - '0');
    }
    return index;
}

/** Whether an int field answers the attribute's text exactly when it is read as a double. */
bool isWholeNumber (const char* text) noexcept
{
    const auto length = lengthOf (text);
    // Short text made of digits and minus signs skips the floating-point parse. Otherwise both
    // readings are compared: "2.5" reads as 2.5 and 2, and "1e3" as 1000 and 1, so neither counts
    // as whole.
    return (length < 10 && std::strspn (text, "-0123456789") == length) || doubleOf (text) == (double) intOf (text);
}

/** An attribute that a Parameter record holds in a field of its own: text, a double or an int, read and answered
    through one of the three members. */
struct Field
{
    // Each entry in the table below sets one of the three pointers. Code that uses a field tests
    // text, then number, and takes whole as what remains, so an entry with none set would
    // dereference a null member pointer.
    std::string_view name;
    juce::String ProfileTables::Parameter::* text = nullptr;
    double ProfileTables::Parameter::* number = nullptr;
    int ProfileTables::Parameter::* whole = nullptr;

    /** The field's value read as a double, as the document would answer it. */
    double asDouble (const ProfileTables::Parameter& p) const
    {
        return text != nullptr ? (p.*text).getDoubleValue() : number != nullptr ? p.*number : (double) (p.*whole);
    }
};

using Param = ProfileTables::Parameter;
/** The fields in the order of the bits that mark them seen. */
const Field fields[] = {
    { "paramType", &Param::paramType },
    { "unit", &Param::unit },
    { "effectType", &Param::effectType },
    { "zeroVal", &Param::zeroVal },
    { "default", nullptr, &Param::defaultValue },
    { "minimum", nullptr, &Param::minimum },
    { "maximum", nullptr, &Param::maximum },
    { "paramID", nullptr, nullptr, &Param::paramID },
    { "precision", nullptr, nullptr, &Param::precision },
    { "numVals", nullptr, nullptr, &Param::numVals },
    { "typeID", nullptr, nullptr, &Param::typeID },
};
constexpr int numFields = (int) std::size (fields);
static_assert (numFields <= 32, "one bit per field marks it seen");

// The result is both an index into fields and the number of the bit that marks the field seen.
int fieldOf (std::string_view name) noexcept
{
    for (int f = 0; f < numFields; ++f)
        if (name == fields[f].name)
            return f;
    return -1;
}

std::string_view viewOf (const juce::String& text) noexcept
{
    const auto* bytes = text.toRawUTF8();
    return { bytes, lengthOf (bytes) };
}

/** The first attribute called name; null when none. */
const char* findAttribute (const std::vector<Attribute>& attributes, std::string_view name) noexcept
{
    for (const auto& attribute : attributes)
        if (attribute.name == name)
            return attribute.value;
    return nullptr;
}

/** What the tables make of an element, by its tag name (matched as the framework matches tag names). */
enum class Kind
{
    other,
    effect,
    parameter,
    variant
};
} // namespace

// Fills the tables from a stream of elements. State carries over between calls: a child is
// attached to the last effect, and a parameter to that effect's last child, so elements must
// arrive in document order.
struct ProfileTables::Builder
{
    explicit Builder (ProfileTables& t)
      : tables (t)
    {
    }

    /** The one copy of text the tables hold. */
    juce::String pooled (std::string_view text)
    {
        if (text.empty())
            return {};
        if (const auto found = pool.find (text); found != pool.end())
            return found->second;
        const auto copy = juce::String::fromUTF8 (text.data(), (int) text.size());
        // The key views the bytes of the stored string, which the mapped value keeps alive. A key
        // made from the incoming text would dangle once the caller reuses its buffer.
        pool.emplace (viewOf (copy), copy);
        return copy;
    }

    // Unknown attributes are dropped when keepOtherAttributes is false, as for parameters directly
    // under the root. Value names after a gap are kept either way.
    Parameter parameter (const std::vector<Attribute>& attributes, bool keepOtherAttributes)
    {
        Parameter p;
        // One pass over the attributes; of attributes that share a name the first is the one the document answers.
        unsigned seen = 0;
        std::vector<std::pair<int, const char*>> names;
        std::vector<std::pair<juce::String, juce::String>> others;
        const auto addOther = [&] (std::string_view name, const char* value)
        {
            // Keeps the first of several attributes with one name, so a later duplicate cannot
            // replace it.
            for (const auto& other : others)
                if (viewOf (other.first) == name)
                    return;
            others.emplace_back (pooled (name), pooled ({ value, lengthOf (value) }));
        };

        const auto count = std::min (attributes.size(), (size_t) maxAttributesRead);
        for (size_t i = 0; i < count; ++i)
        {
            const auto name = attributes[i].name;
            const auto* value = attributes[i].value;
            if (const int index = valueNameIndex (name); index >= 0)
            {
                // Value names may come in any order, so they are collected here and sorted after
                // the pass.
                names.emplace_back (index, value);
                continue;
            }
            const int field = fieldOf (name);
            if (field < 0)
            {
                if (keepOtherAttributes)
                    addOther (name, value);
                continue;
            }
            // paramID is entry 7, so its bit is 128. A second paramID finds that bit set and is
            // skipped, leaving the first value in place.
            if ((seen & (1u << field)) != 0)
                continue;
            seen |= 1u << field;
            const auto& f = fields[field];
            if (f.text != nullptr)
                p.*f.text = pooled ({ value, lengthOf (value) });
            else if (f.number != nullptr)
                p.*f.number = doubleOf (value);
            else
                p.*f.whole = intOf (value);
            // Tells a paramID that was written, even as 0, from a field left at its initial value.
            if (f.whole == &Param::paramID)
                p.hasParamID = true;
            // An int field read as a double answers the text's own value: keep the text of one that is no whole
            // number.
            if (keepOtherAttributes && f.whole != nullptr && ! isWholeNumber (value))
                addOther (name, value);
        }

        // "item0", "item1" ... in a row form the shared list; any name after a gap is kept with the other attributes.
        std::stable_sort (names.begin(), names.end(), [] (const auto& x, const auto& y) { return x.first < y.first; });
        // The sort above must be stable: equal indexes then stay in document order, and the first
        // one written wins.
        std::vector<juce::String> inRow;
        for (size_t n = 0; n < names.size(); ++n)
        {
            const auto& [index, value] = names[n];
            if (n > 0 && names[n - 1].first == index)
                continue; // a repeated name: the first one counts
            // With item0, item1 and item3, the first two match the row's size and join it. item3
            // meets a size of 2 and goes to the others; as the indexes only rise from there,
            // nothing after a gap can join the row.
            if (index == (int) inRow.size())
                inRow.push_back (pooled ({ value, lengthOf (value) }));
            else
                addOther (("item" + std::to_string (index)), value);
        }
        if (! inRow.empty())
            p.valueNames = shareValueNames (std::move (inRow));
        if (! others.empty())
        {
            // The size before the push is the index of the list about to be added.
            p.otherAttributes = (int) tables.otherAttributeLists.size();
            tables.otherAttributeLists.push_back (std::move (others));
        }
        return p;
    }

    // Returns the index of an equal list if one is stored, and otherwise stores this one.
    // Parameters with the same names in the same order thus share one list, which must not be
    // edited on behalf of a single parameter.
    int shareValueNames (std::vector<juce::String>&& list)
    {
        const auto found = sharedLists.find (list);
        if (found != sharedLists.end())
            return found->second;
        const int index = (int) tables.valueNameLists.size();
        // The map takes its copy before the list is moved into the tables; in the other order it
        // would be keyed by a moved-from list.
        sharedLists.emplace (list, index);
        tables.valueNameLists.push_back (std::move (list));
        return index;
    }

    /** An element at depth (the root's children are at 1) with its attributes; elements deeper than 3 are no
        concern of the tables. A text element comes with Kind::other and no attributes. */
    void element (int depth, Kind kind, const std::vector<Attribute>& attributes)
    {
        if (depth == 1)
        {
            ++tables.numRootChildren;
            // Set anew for every child of the root, so that whatever lies below a non-Effect
            // element is ignored rather than added to the previous effect.
            inEffect = kind == Kind::effect;
            if (inEffect)
            {
                Effect effect;
                if (const auto* type = findAttribute (attributes, "effectType"))
                    effect.effectType = pooled ({ type, lengthOf (type) });
                if (const auto* typeID = findAttribute (attributes, "typeID"))
                    effect.typeID = intOf (typeID);
                // Stored before its children arrive, because they reach it through effects.back().
                tables.effects.push_back (std::move (effect));
            }
            else if (kind == Kind::parameter)
            {
                tables.rootParameters.push_back (parameter (attributes, false));
            }
        }
        else if (depth == 2 && inEffect)
        {
            // Any element under an Effect becomes a child, whatever its tag; isVariant records
            // whether it was a Variant.
            Child c;
            c.isVariant = kind == Kind::variant;
            if (const auto* id = findAttribute (attributes, "effectVariantID"))
                c.variantID = intOf (id);
            tables.effects.back().children.push_back (std::move (c));
        }
        else if (depth == 3 && inEffect)
        {
            auto& c = tables.effects.back().children.back();
            // Counts elements of every kind, so it can exceed the number of parameters stored.
            ++c.numChildren;
            if (kind == Kind::parameter)
                c.parameters.push_back (parameter (attributes, true));
        }
    }

    // Runs once the last element is in. It releases spare capacity and works out, for each child,
    // whether IDs can serve as positions.
    void finish()
    {
        for (auto& effect : tables.effects)
        {
            for (auto& c : effect.children)
            {
                c.parameters.shrink_to_fit();
                // IDs 0, 1, 2 in that order keep the flag true; 0, 2 clear it, since position 1
                // holds ID 2. A child without parameters stays true, which is harmless because the
                // lookup checks the range first.
                c.idsAreIndexes = true;
                for (size_t i = 0; i < c.parameters.size(); ++i)
                    c.idsAreIndexes = c.idsAreIndexes && c.parameters[i].paramID == (int) i;
            }
            effect.children.shrink_to_fit();
        }
        tables.effects.shrink_to_fit();
        tables.rootParameters.shrink_to_fit();
        tables.valueNameLists.shrink_to_fit();
        tables.otherAttributeLists.shrink_to_fit();
    }

    /** Walks a parsed document down to the depth the tables read. */
    void walk (const juce::XmlElement& parent, int depth)
    {
        // One vector serves all siblings at this level, while each recursive call has its own. The
        // entries point into the document, which must outlive the walk.
        std::vector<Attribute> attributes;
        for (auto* e : parent.getChildIterator())
        {
            attributes.clear();
            // The framework walks its list from the start for every index: read no further than the tables do, and
            // ask for the few names an Effect or its child is read by beyond that.
            const int count = e->getNumAttributes();
            for (int i = 0; i < std::min (count, maxAttributesRead); ++i)
                attributes.push_back ({ viewOf (e->getAttributeName (i)), e->getAttributeValue (i).toRawUTF8() });
            if (count > maxAttributesRead)
                for (const auto* name : { "effectType", "typeID", "effectVariantID" })
                    if (e->hasAttribute (name))
                        attributes.push_back ({ name, e->getStringAttribute (name).toRawUTF8() });
            const auto kind = e->hasTagName ("Effect")      ? Kind::effect
                              : e->hasTagName ("Parameter") ? Kind::parameter
                              : e->hasTagName ("Variant")   ? Kind::variant
                                                            : Kind::other;
            element (depth, kind, attributes);
            // Children are visited after their parent has been handed over, which gives the order
            // the builder needs. Level 3 is the last one visited.
            if (depth < 3)
                walk (*e, depth + 1);
        }
    }

    ProfileTables& tables;
    // Finds the stored copy of a text by its contents. Each key points into the string it maps to.
    std::unordered_map<std::string_view, juce::String> pool;
    std::map<std::vector<juce::String>, int> sharedLists;
    bool inEffect = false;
};

//==============================================================================
namespace
{
/** Reads the plain form of XML the profiles are written in straight into the tables' builder: elements with
    attributes, the XML declaration, comments, white space, the five predefined entities and numeric character
    references, all in ASCII. Anything else (and any fault) makes it give up, and the caller reads the document the
    general way, so the result and every error stay those of the framework's parser. */
template <typename Sink>
class PlainXmlReader
{
public:
    // The bytes are borrowed, not copied, and need no terminating zero. They must stay in place
    // while read() runs, because attribute names are views into them.
    PlainXmlReader (const char* data, size_t size, Sink& sinkToUse)
      : p (data),
        end (data + size),
        sink (sinkToUse)
    {
        // One element's values fit in this size. A reference is never shorter than what it decodes
        // to: "&#65536;" takes eight characters and yields four bytes. Each value's zero byte is
        // covered by its quotes.
        decoded.reset (new char[size + 1]); // left unset: every byte read is written first
    }

    // Good for one call, as it moves p through the data. When it returns false the sink may
    // already have received elements, so whatever was built from them must be thrown away.
    bool read()
    {
        static constexpr char byteOrderMark[] = "\xef\xbb\xbf";
        if (end - p >= 3 && std::memcmp (p, byteOrderMark, 3) == 0)
            p += 3;
        // Checked up front, after the byte order mark whose own bytes would fail the test. Values
        // are handed on as zero-terminated text, so a zero byte inside one would cut it short.
        for (const char* q = p; q < end; ++q)
            if (*q == 0 || (unsigned char) *q >= 0x80)
                return false;

        skipSpace();
        // The space after the name keeps a longer one, such as "<?xml-stylesheet", from passing as
        // the declaration. The length test comes first so that p[5] lies within the data.
        if (startsWith ("<?xml") && end - p > 5 && isSpace (p[5]))
        {
            if (! skipPast ("?>"))
                return false;
        }
        if (! skipSpaceAndComments() || ! atElement())
            return false;
        if (! element (0))
            return false;
        // After the root element, anything but space and comments hands the document to the
        // general reader.
        return skipSpaceAndComments() && p == end;
    }

private:
    static bool isSpace (char c) noexcept { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    static bool isNameStart (char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
    static bool isNameChar (char c) noexcept
    {
        return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == ':' || c == '.';
    }

    /** A '<' followed by the first character of a name, both within the bytes. */
    bool atElement() const noexcept { return end - p >= 2 && *p == '<' && isNameStart (p[1]); }

    bool startsWith (std::string_view prefix) const noexcept
    {
        return (size_t) (end - p) >= prefix.size() && std::memcmp (p, prefix.data(), prefix.size()) == 0;
    }

    void skipSpace() noexcept
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    // Leaves p where it was when the terminator is missing.
    bool skipPast (std::string_view terminator) noexcept
    {
        const std::string_view rest (p, (size_t) (end - p));
        const auto found = rest.find (terminator);
        if (found == std::string_view::npos)
            return false;
        p += found + terminator.size();
        return true;
    }

    // True means p rests on the first byte that is neither space nor comment, possibly the end;
    // false means a comment this reader does not handle.
    bool skipSpaceAndComments() noexcept
    {
        for (;;)
        {
            skipSpace();
            if (! startsWith ("<!--"))
                return true;
            // "<!-->" and "<!--->" are left to the general reader.
            p += 4;
            if (startsWith (">") || startsWith ("->"))
                return false;
            if (! skipPast ("-->"))
                return false;
        }
    }

    std::string_view name() noexcept
    {
        const auto* start = p;
        if (p < end && isNameStart (*p))
            while (p < end && isNameChar (*p))
                ++p;
        return { start, (size_t) (p - start) };
    }

    /** Tag names are matched as the framework matches them, ignoring case; a name that differs from a known one
        only in case is left to the general reader. */
    static bool kindOf (std::string_view tag, Kind& kind) noexcept
    {
        static constexpr std::pair<std::string_view, Kind> known[] = { { "Effect", Kind::effect },
                                                                       { "Parameter", Kind::parameter },
                                                                       { "Variant", Kind::variant } };
        kind = Kind::other;
        for (const auto& [knownName, knownKind] : known)
        {
            if (tag == knownName)
            {
                kind = knownKind;
                return true;
            }
            // Setting bit 0x20 folds ASCII capitals to small letters, as 'E' (0x45) becomes 0x65.
            // "effect" is therefore refused here, while an unrelated tag such as "Group" passes as
            // Kind::other.
            if (tag.size() == knownName.size()
                && std::equal (tag.begin(), tag.end(), knownName.begin(),
                               [] (char a, char b) { return (a | 0x20) == (b | 0x20); }))
                return false;
        }
        return true;
    }

    /** Appends the character with code to the decoded text as UTF-8. */
    void appendCode (uint32_t code, char*& out) noexcept
    {
        // The caller has already checked the range. Code 233 (0xe9) takes the two-byte form: 0xc0
        // | 3 gives 0xc3, and 0x80 | 0x29 gives 0xa9.
        if (code < 0x80)
        {
            *out++ = (char) code;
        }
        else if (code < 0x800)
        {
            *out++ = (char) (0xc0 | (code >> 6));
            *out++ = (char) (0x80 | (code & 0x3f));
        }
        else if (code < 0x10000)
        {
            *out++ = (char) (0xe0 | (code >> 12));
            *out++ = (char) (0x80 | ((code >> 6) & 0x3f));
            *out++ = (char) (0x80 | (code & 0x3f));
        }
        else
        {
            *out++ = (char) (0xf0 | (code >> 18));
            *out++ = (char) (0x80 | ((code >> 12) & 0x3f));
            *out++ = (char) (0x80 | ((code >> 6) & 0x3f));
            *out++ = (char) (0x80 | (code & 0x3f));
        }
    }

    // Expects p on the '&'. On success p is past the ';' and out is past the bytes written; on
    // failure the whole read is given up, so neither is restored.
    bool entity (char*& out) noexcept
    {
        static constexpr std::pair<std::string_view, char> named[] = {
            { "&amp;", '&' }, { "&quot;", '"' }, { "&apos;", '\'' }, { "&lt;", '<' }, { "&gt;", '>' }
        };
        for (const auto& [text, character] : named)
        {
            if (startsWith (text))
            {
                p += text.size();
                *out++ = character;
                return true;
            }
        }
        if (! startsWith ("&#"))
            return false;
        p += 2;
        const bool hex = p < end && *p == 'x';
        if (hex)
            ++p;
        uint32_t code = 0;
        int digits = 0;
        for (; p < end && *p != ';'; ++p)
        {
            const char c = *p;
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            // Seven digits are at most 0xfffffff in hex, so code cannot overflow its 32 bits
            // before the range check. "&#233;" runs through 2, 23 and 233. Leading zeros count
            // towards the limit.
            if (digit < 0 || ++digits > 7)
                return false;
            code = code * (hex ? 16u : 10u) + (uint32_t) digit;
        }
        // Refuses a missing ';' or missing digits, zero, which would end the text early, and
        // surrogates and codes beyond Unicode, which have no valid UTF-8 form.
        if (p == end || digits == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        ++p;
        appendCode (code, out);
        return true;
    }

    /** Reads a quoted value into the decoded text, ending it with a zero byte. */
    bool value (const char*& text) noexcept
    {
        // The caller has checked that p is on a quote. Remembering which one lets the other kind
        // appear inside the value.
        const char quote = *p++;
        char* out = decoded.get() + used;
        text = out;
        while (p < end && *p != quote)
        {
            if (*p == '<')
                return false;
            if (*p == '&')
            {
                if (! entity (out))
                    return false;
                continue;
            }
            *out++ = *p++;
        }
        if (p == end)
            return false;
        ++p;
        *out++ = 0;
        // Moves on past the zero byte, so the element's next value does not overwrite this one.
        // The buffer never grows, so earlier text pointers stay valid.
        used = (size_t) (out - decoded.get());
        return true;
    }

    // Reads one element from its '<' through its closing tag, calling itself for children. The
    // sink is told once the start tag is complete and before any child is read.
    bool element (int depth)
    {
        // Bounds the recursion, and so the stack; deeper documents are left to the general reader.
        if (depth >= GuardedXml::maxDepth - 1)
            return false;
        ++p; // '<'
        const auto tag = name();
        if (tag.empty() || p == end || ! (isSpace (*p) || *p == '/' || *p == '>'))
            return false;
        Kind kind;
        if (! kindOf (tag, kind))
            return false;
        if (depth == 0 && tag != "PROFILE")
            return false;

        // The attribute list and decoded buffer are shared by the whole recursion. Clearing them
        // is fine here because the parent's attributes have already gone to the sink.
        attributes.clear();
        used = 0;
        bool empty = false;
        for (;;)
        {
            skipSpace();
            if (p == end)
                return false;
            if (*p == '>')
            {
                ++p;
                break;
            }
            if (startsWith ("/>"))
            {
                p += 2;
                empty = true;
                break;
            }
            const auto attributeName = name();
            if (attributeName.empty())
                return false;
            skipSpace();
            if (p == end || *p != '=')
                return false;
            ++p;
            skipSpace();
            if (p == end || (*p != '"' && *p != '\''))
                return false;
            const char* text = nullptr;
            if (! value (text))
                return false;
            attributes.push_back ({ attributeName, text });
        }

        // The root itself is not reported, so its children arrive at depth 1, as they do from the
        // tree walk.
        if (depth > 0)
            sink.element (depth, kind, attributes);
        if (empty)
            return true;

        // Only child elements, space and comments may stand here. Text content or a CDATA section
        // ends the plain read.
        for (;;)
        {
            if (! skipSpaceAndComments() || p == end || *p != '<')
                return false;
            if (startsWith ("</"))
            {
                p += 2;
                // Compared with case, unlike the framework's tag matching.
                if (name() != tag)
                    return false;
                skipSpace();
                if (p == end || *p != '>')
                    return false;
                ++p;
                return true;
            }
            if (! atElement() || ! element (depth + 1))
                return false;
        }
    }

    const char* p;
    const char* const end;
    Sink& sink;
    std::unique_ptr<char[]> decoded;
    size_t used = 0;
    std::vector<Attribute> attributes;
};
} // namespace

// The root's own tag is not checked here. Text is copied into the tables, so the document may be
// deleted afterwards.
std::unique_ptr<ProfileTables> ProfileTables::fromDocument (const juce::XmlElement& root)
{
    auto tables = std::make_unique<ProfileTables>();
    Builder builder (*tables);
    builder.walk (root, 1);
    builder.finish();
    return tables;
}

// Null means the text is not in the plain form, not that the profile is invalid. Partly filled
// tables are dropped with the unique_ptr.
std::unique_ptr<ProfileTables> ProfileTables::fromPlainText (const void* data, size_t size)
{
    auto tables = std::make_unique<ProfileTables>();
    Builder builder (*tables);
    if (! PlainXmlReader<Builder> (static_cast<const char*> (data), size, builder).read())
        return nullptr;
    builder.finish();
    return tables;
}

juce::Result ProfileTables::read (const juce::File& file, std::unique_ptr<ProfileTables>& tables)
{
    return read (file, tables, true);
}

// Passing false for allowPlainReader goes straight to the framework's parser. On failure tables is
// left null, even if it held something before.
juce::Result ProfileTables::read (const juce::File& file, std::unique_ptr<ProfileTables>& tables, bool allowPlainReader)
{
    tables.reset();
    Source source;
    source.file = file;
    // Size and time are taken before the bytes are read. If the file is rewritten meanwhile, the
    // older stamp stays on record and a later comparison can notice the change.
    source.size = file.getSize();
    source.modified = file.getLastModificationTime();

    juce::MemoryBlock bytes;
    if (auto result = BoundedFileReader::read (file, maxFileBytes, bytes); result.failed())
        return juce::Result::fail ("Not a valid Profile file: " + result.getErrorMessage());
    source.hash = hashBytes (bytes.getData(), bytes.getSize());

    if (allowPlainReader)
    {
        if (auto plain = fromPlainText (bytes.getData(), bytes.getSize()))
        {
            tables = std::move (plain);
            tables->source = source;
            return juce::Result::ok();
        }
    }

    std::unique_ptr<juce::XmlElement> parsed;
    {
        const auto text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
        // The text holds its own copy by now, so the raw bytes are released before the parser
        // needs memory for the tree. The enclosing scope frees the text in turn before the tables
        // are built.
        bytes.reset();
        if (auto result = GuardedXml::parse (text, parsed); result.failed())
            return juce::Result::fail ("Not a valid Profile file: " + file.getFullPathName() + ": "
                                       + result.getErrorMessage());
    }
    if (! parsed->hasTagName ("PROFILE"))
        return juce::Result::fail ("Not a valid Profile file");

    tables = fromDocument (*parsed);
    tables->source = source;
    return juce::Result::ok();
}

// Compares contents alone; the recorded source file, size, time and hash play no part.
bool ProfileTables::holdsSameAs (const ProfileTables& other) const
{
    // Numbers compare as their bits, so that a "nan" read twice is the same.
    const auto same = [] (double a, double b) { return std::memcmp (&a, &b, sizeof (double)) == 0; };
    const auto sameParameter = [this, &other, &same] (const Parameter& a, const Parameter& b)
    {
        // List indexes depend on the order in which lists were first met, so the lists themselves
        // are compared. A negative index stands for an empty list.
        const auto listOf = [] (const auto& lists, int index)
        { return index < 0 ? std::decay_t<decltype (lists[0])>() : lists[(size_t) index]; };
        return a.paramType == b.paramType && a.unit == b.unit && a.effectType == b.effectType && a.zeroVal == b.zeroVal
               && same (a.defaultValue, b.defaultValue) && same (a.minimum, b.minimum) && same (a.maximum, b.maximum)
               && a.paramID == b.paramID && a.precision == b.precision && a.numVals == b.numVals && a.typeID == b.typeID
               && a.hasParamID == b.hasParamID
               && listOf (valueNameLists, a.valueNames) == listOf (other.valueNameLists, b.valueNames)
               && listOf (otherAttributeLists, a.otherAttributes)
                      == listOf (other.otherAttributeLists, b.otherAttributes);
    };
    // Given both end iterators, std::equal also returns false when the lengths differ.
    const auto sameParameters = [&sameParameter] (const std::vector<Parameter>& a, const std::vector<Parameter>& b)
    { return std::equal (a.begin(), a.end(), b.begin(), b.end(), sameParameter); };
    const auto sameChild = [&sameParameters] (const Child& a, const Child& b)
    {
        return a.variantID == b.variantID && a.numChildren == b.numChildren && a.isVariant == b.isVariant
               && a.idsAreIndexes == b.idsAreIndexes && sameParameters (a.parameters, b.parameters);
    };
    const auto sameEffect = [&sameChild] (const Effect& a, const Effect& b)
    {
        return a.effectType == b.effectType && a.typeID == b.typeID
               && std::equal (a.children.begin(), a.children.end(), b.children.begin(), b.children.end(), sameChild);
    };
    return numRootChildren == other.numRootChildren && sameParameters (rootParameters, other.rootParameters)
           && std::equal (effects.begin(), effects.end(), other.effects.begin(), other.effects.end(), sameEffect);
}

// A quick test that does not open the file, so a rewrite that keeps both size and time goes
// unnoticed; writeSourceTo compares the hash.
bool ProfileTables::isUnchangedSource (const juce::File& file) const
{
    return file == source.file && file.getSize() == source.size && file.getLastModificationTime() == source.modified;
}

// Looks in the shared row first, then among the names kept after a gap. With item0, item1 and
// item3 stored, index 1 comes from the row, 3 from the other attributes, and 2 gives an empty
// string.
juce::String ProfileTables::getValueName (const Parameter& parameter, int index) const
{
    if (index < 0)
        return {};
    if (parameter.valueNames >= 0)
    {
        const auto& names = valueNameLists[(size_t) parameter.valueNames];
        if (index < (int) names.size())
            return names[(size_t) index];
    }
    if (parameter.otherAttributes >= 0)
    {
        const auto name = "item" + juce::String (index);
        for (const auto& [otherName, value] : otherAttributeLists[(size_t) parameter.otherAttributes])
            if (otherName == name)
                return value;
    }
    return {};
}

// Tells a name that is present but empty from one that is missing, which getValueName answers
// alike.
bool ProfileTables::hasValueName (const Parameter& parameter, int index) const
{
    if (index < 0)
        return false;
    if (parameter.valueNames >= 0 && index < (int) valueNameLists[(size_t) parameter.valueNames].size())
        return true;
    if (parameter.otherAttributes >= 0)
    {
        const auto name = "item" + juce::String (index);
        for (const auto& other : otherAttributeLists[(size_t) parameter.otherAttributes])
            if (other.first == name)
                return true;
    }
    return false;
}

double ProfileTables::getAttributeAsDouble (const Parameter& parameter, const juce::String& name) const
{
    // Must come before the fields: for precision="2.5" the int field holds 2, while the text kept
    // here gives 2.5. Parameters directly under the root keep no such text and answer 2.
    if (parameter.otherAttributes >= 0)
        for (const auto& [otherName, value] : otherAttributeLists[(size_t) parameter.otherAttributes])
            if (otherName == name)
                return value.getDoubleValue();

    // A field whose attribute was absent answers with its initial value.
    if (const int field = fieldOf (viewOf (name)); field >= 0)
        return fields[field].asDouble (parameter);
    if (const int index = valueNameIndex (viewOf (name)); index >= 0)
        return getValueName (parameter, index).getDoubleValue();
    return 0.0;
}

// Returns the first parameter with the ID, or null. The pointer refers into the child's vector and
// lasts only while that is unchanged.
const ProfileTables::Parameter* ProfileTables::findParameter (const Child& child, int paramID) noexcept
{
    // IDs equal positions here, so the range check replaces a search and also covers negative IDs
    // and an empty list.
    if (child.idsAreIndexes)
        return paramID >= 0 && paramID < (int) child.parameters.size() ? &child.parameters[(size_t) paramID] : nullptr;
    for (const auto& parameter : child.parameters)
        if (parameter.paramID == paramID)
            return &parameter;
    return nullptr;
}

// Copies the source file's bytes instead of writing XML from the tables, which do not hold
// everything the document did.
juce::Result ProfileTables::writeSourceTo (const juce::File& target) const
{
    juce::MemoryBlock bytes;
    if (auto result = BoundedFileReader::read (source.file, maxFileBytes, bytes); result.failed())
        return result;
    // The cheap size test runs first. On a mismatch nothing has been written, so the target is not
    // given content other than what was loaded.
    if ((juce::int64) bytes.getSize() != source.size || hashBytes (bytes.getData(), bytes.getSize()) != source.hash)
        return juce::Result::fail ("The profile " + source.file.getFullPathName() + " changed after it was loaded");
    return SafeFileWriter::write (target, bytes);
}
