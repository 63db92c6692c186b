#include "core/ProfileTables.h"

#include "framework/BoundedFileReader.h"
#include "framework/GuardedXml.h"
#include "framework/SafeFileWriter.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>

namespace
{
// An element with more attributes than this is read up to here: the framework walks its attribute list from the
// start for every index, so a hostile document could otherwise make the reader quadratic.
static constexpr int maxAttributesRead = 8192;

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
        std::memcpy (&word, bytes + i, sizeof (word));
        hash = (hash ^ word) * prime;
    }
    for (; i < size; ++i)
        hash = (hash ^ bytes[i]) * prime;
    return hash;
}

/** The index of "item<n>" written as the framework writes n (decimal, no sign, no leading zero); -1 for any other
    name. */
int valueNameIndex (const juce::String& name)
{
    auto p = name.getCharPointer();
    for (const char* prefix = "item"; *prefix != 0; ++prefix, ++p)
        if (*p != (juce::juce_wchar) *prefix)
            return -1;
    if (*p == 0 || (*p == '0' && p[1] != 0))
        return -1;
    int index = 0, digits = 0;
    for (; *p != 0; ++p)
    {
        if (*p < '0' || *p > '9' || ++digits > 9)
            return -1;
        index = index * 10 + (int) (*p - '0');
    }
    return index;
}

/** Whether an int field answers the attribute's text exactly when it is read as a double. */
bool isWholeNumber (const juce::String& text)
{
    return (text.length() < 10 && text.containsOnly ("-0123456789"))
           || text.getDoubleValue() == (double) text.getIntValue();
}

/** The attributes a Parameter record holds in fields, in the order of the bits that mark them seen. */
enum Field
{
    paramTypeField,
    unitField,
    effectTypeField,
    zeroValField,
    defaultField,
    minimumField,
    maximumField,
    paramIDField,
    precisionField,
    numValsField,
    typeIDField,
    numFields
};

int fieldOf (const juce::String& name)
{
    static const char* const names[numFields] = { "paramType", "unit",    "effectType", "zeroVal", "default", "minimum",
                                                  "maximum",   "paramID", "precision",  "numVals", "typeID" };
    for (int f = 0; f < numFields; ++f)
        if (name == names[f])
            return f;
    return -1;
}
} // namespace

struct ProfileTables::Builder
{
    explicit Builder (ProfileTables& t)
      : tables (t)
    {
    }

    /** The one copy of text the tables hold. */
    juce::String pooled (const juce::String& text)
    {
        return text.isEmpty() ? juce::String() : *pool.insert (text).first;
    }

    Parameter parameter (const juce::XmlElement& element, bool keepOtherAttributes)
    {
        Parameter p;
        // One pass over the attributes; of attributes that share a name the first is the one the document answers.
        unsigned seen = 0;
        std::vector<std::pair<int, juce::String>> names;
        std::vector<std::pair<juce::String, juce::String>> others;
        const auto addOther = [&] (const juce::String& name, const juce::String& value)
        {
            for (const auto& other : others)
                if (other.first == name)
                    return;
            others.emplace_back (pooled (name), pooled (value));
        };

        const int count = std::min (element.getNumAttributes(), maxAttributesRead);
        for (int i = 0; i < count; ++i)
        {
            const auto& name = element.getAttributeName (i);
            const auto& value = element.getAttributeValue (i);
            if (const int index = valueNameIndex (name); index >= 0)
            {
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
            if ((seen & (1u << field)) != 0)
                continue;
            seen |= 1u << field;
            switch (field)
            {
                case paramTypeField:
                    p.paramType = pooled (value);
                    break;
                case unitField:
                    p.unit = pooled (value);
                    break;
                case effectTypeField:
                    p.effectType = pooled (value);
                    break;
                case zeroValField:
                    p.zeroVal = pooled (value);
                    break;
                case defaultField:
                    p.defaultValue = value.getDoubleValue();
                    break;
                case minimumField:
                    p.minimum = value.getDoubleValue();
                    break;
                case maximumField:
                    p.maximum = value.getDoubleValue();
                    break;
                case paramIDField:
                    p.paramID = value.getIntValue();
                    p.hasParamID = true;
                    break;
                case precisionField:
                    p.precision = value.getIntValue();
                    break;
                case numValsField:
                    p.numVals = value.getIntValue();
                    break;
                case typeIDField:
                    p.typeID = value.getIntValue();
                    break;
                default:
                    break;
            }
            // An int field read as a double answers the text's own value: keep the text of one that is no whole
            // number.
            if (keepOtherAttributes && field >= paramIDField && ! isWholeNumber (value))
                addOther (name, value);
        }

        // "item0", "item1" ... in a row form the shared list; any name after a gap is kept with the other attributes.
        std::stable_sort (names.begin(), names.end(), [] (const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<juce::String> inRow;
        for (size_t n = 0; n < names.size(); ++n)
        {
            const auto& [index, value] = names[n];
            if (n > 0 && names[n - 1].first == index)
                continue; // a repeated name: the first one counts
            if (index == (int) inRow.size())
                inRow.push_back (pooled (value));
            else
                addOther ("item" + juce::String (index), value);
        }
        if (! inRow.empty())
            p.valueNames = shareValueNames (std::move (inRow));
        if (! others.empty())
        {
            p.otherAttributes = (int) tables.otherAttributeLists.size();
            tables.otherAttributeLists.push_back (std::move (others));
        }
        return p;
    }

    int shareValueNames (std::vector<juce::String>&& list)
    {
        const auto found = sharedLists.find (list);
        if (found != sharedLists.end())
            return found->second;
        const int index = (int) tables.valueNameLists.size();
        sharedLists.emplace (list, index);
        tables.valueNameLists.push_back (std::move (list));
        return index;
    }

    Child child (const juce::XmlElement& element)
    {
        Child c;
        c.isVariant = element.hasTagName ("Variant");
        c.variantID = element.getIntAttribute ("effectVariantID");
        c.numChildren = element.getNumChildElements();
        for (auto* parameter : element.getChildWithTagNameIterator ("Parameter"))
            c.parameters.push_back (this->parameter (*parameter, true));
        c.parameters.shrink_to_fit();
        c.idsAreIndexes = true;
        for (size_t i = 0; i < c.parameters.size(); ++i)
            c.idsAreIndexes = c.idsAreIndexes && c.parameters[i].paramID == (int) i;
        return c;
    }

    void document (const juce::XmlElement& root)
    {
        tables.numRootChildren = root.getNumChildElements();
        for (auto* element : root.getChildIterator())
        {
            if (element->hasTagName ("Effect"))
            {
                Effect effect;
                effect.effectType = pooled (element->getStringAttribute ("effectType"));
                effect.typeID = element->getIntAttribute ("typeID");
                for (auto* c : element->getChildIterator())
                    effect.children.push_back (child (*c));
                effect.children.shrink_to_fit();
                tables.effects.push_back (std::move (effect));
            }
            else if (element->hasTagName ("Parameter"))
            {
                tables.rootParameters.push_back (parameter (*element, false));
            }
        }
        tables.effects.shrink_to_fit();
        tables.rootParameters.shrink_to_fit();
        tables.valueNameLists.shrink_to_fit();
        tables.otherAttributeLists.shrink_to_fit();
    }

    ProfileTables& tables;
    struct HashText
    {
        size_t operator() (const juce::String& text) const noexcept { return (size_t) text.hashCode64(); }
    };
    std::unordered_set<juce::String, HashText> pool;
    std::map<std::vector<juce::String>, int> sharedLists;
};

//==============================================================================
std::unique_ptr<ProfileTables> ProfileTables::fromDocument (const juce::XmlElement& root)
{
    auto tables = std::make_unique<ProfileTables>();
    Builder (*tables).document (root);
    return tables;
}

juce::Result ProfileTables::read (const juce::File& file, std::unique_ptr<ProfileTables>& tables)
{
    tables.reset();
    Source source;
    source.file = file;
    source.size = file.getSize();
    source.modified = file.getLastModificationTime();

    juce::MemoryBlock bytes;
    if (auto result = BoundedFileReader::read (file, GuardedXml::maxFileBytes, bytes); result.failed())
        return juce::Result::fail ("Not a valid Profile file: " + result.getErrorMessage());
    source.hash = hashBytes (bytes.getData(), bytes.getSize());

    std::unique_ptr<juce::XmlElement> parsed;
    {
        const auto text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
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

bool ProfileTables::isUnchangedSource (const juce::File& file) const
{
    return file == source.file && file.getSize() == source.size && file.getLastModificationTime() == source.modified;
}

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
    if (parameter.otherAttributes >= 0)
        for (const auto& [otherName, value] : otherAttributeLists[(size_t) parameter.otherAttributes])
            if (otherName == name)
                return value.getDoubleValue();

    if (name == "default")
        return parameter.defaultValue;
    if (name == "minimum")
        return parameter.minimum;
    if (name == "maximum")
        return parameter.maximum;
    if (name == "paramID")
        return parameter.paramID;
    if (name == "precision")
        return parameter.precision;
    if (name == "numVals")
        return parameter.numVals;
    if (name == "typeID")
        return parameter.typeID;
    if (name == "paramType")
        return parameter.paramType.getDoubleValue();
    if (name == "unit")
        return parameter.unit.getDoubleValue();
    if (name == "effectType")
        return parameter.effectType.getDoubleValue();
    if (name == "zeroVal")
        return parameter.zeroVal.getDoubleValue();
    if (const int index = valueNameIndex (name); index >= 0)
        return getValueName (parameter, index).getDoubleValue();
    return 0.0;
}

const ProfileTables::Parameter* ProfileTables::findParameter (const Child& child, int paramID) noexcept
{
    if (child.idsAreIndexes)
        return paramID >= 0 && paramID < (int) child.parameters.size() ? &child.parameters[(size_t) paramID] : nullptr;
    for (const auto& parameter : child.parameters)
        if (parameter.paramID == paramID)
            return &parameter;
    return nullptr;
}

juce::Result ProfileTables::writeSourceTo (const juce::File& target) const
{
    juce::MemoryBlock bytes;
    if (auto result = BoundedFileReader::read (source.file, GuardedXml::maxFileBytes, bytes); result.failed())
        return result;
    if ((juce::int64) bytes.getSize() != source.size || hashBytes (bytes.getData(), bytes.getSize()) != source.hash)
        return juce::Result::fail ("The profile " + source.file.getFullPathName() + " changed after it was loaded");
    return SafeFileWriter::write (target, bytes);
}
