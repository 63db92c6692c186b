#include "core/ProfileTables.h"

#include "framework/BoundedFileReader.h"
#include "framework/GuardedXml.h"
#include "framework/SafeFileWriter.h"

#include <map>

namespace
{
// An element with more attributes than this is read up to here: the framework walks its attribute list from the
// start for every index, so a hostile document could otherwise make the reader quadratic.
static constexpr int maxAttributesRead = 8192;

uint64_t hashBytes (const void* data, size_t size) noexcept
{
    auto hash = (uint64_t) 14695981039346656037ull; // FNV-1a
    const auto* bytes = static_cast<const uint8_t*> (data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

/** The index of "item<n>" written as the framework writes n (decimal, no sign, no leading zero); -1 for any other
    name. */
int valueNameIndex (const juce::String& name)
{
    if (! name.startsWith ("item"))
        return -1;
    const auto digits = name.substring (4);
    if (digits.isEmpty() || digits.length() > 9 || ! digits.containsOnly ("0123456789")
        || (digits.length() > 1 && digits[0] == '0'))
        return -1;
    return digits.getIntValue();
}

bool isHeldField (const juce::String& name)
{
    for (const char* field : { "paramType", "unit", "effectType", "zeroVal", "default", "minimum", "maximum", "paramID",
                               "precision", "numVals", "typeID" })
        if (name == field)
            return true;
    return false;
}

/** Whether an int field answers the attribute's text exactly when it is read as a double. */
bool isWholeNumber (const juce::String& text)
{
    return text.getDoubleValue() == (double) text.getIntValue();
}
} // namespace

struct ProfileTables::Builder
{
    explicit Builder (ProfileTables& t)
      : tables (t)
    {
    }

    juce::String pooled (const juce::String& text)
    {
        return text.isEmpty() ? juce::String() : pool.getPooledString (text);
    }

    Parameter parameter (const juce::XmlElement& element, bool keepOtherAttributes)
    {
        Parameter p;
        p.paramType = pooled (element.getStringAttribute ("paramType"));
        p.unit = pooled (element.getStringAttribute ("unit"));
        p.effectType = pooled (element.getStringAttribute ("effectType"));
        p.zeroVal = pooled (element.getStringAttribute ("zeroVal"));
        p.defaultValue = element.getDoubleAttribute ("default");
        p.minimum = element.getDoubleAttribute ("minimum");
        p.maximum = element.getDoubleAttribute ("maximum");
        p.paramID = element.getIntAttribute ("paramID");
        p.hasParamID = element.hasAttribute ("paramID");
        p.precision = element.getIntAttribute ("precision");
        p.numVals = element.getIntAttribute ("numVals");
        p.typeID = element.getIntAttribute ("typeID");

        // The first of attributes that share a name is the one the document answers.
        std::map<int, juce::String> names;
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
                names.emplace (index, value);
                continue;
            }
            if (keepOtherAttributes && ! isHeldField (name))
                addOther (name, value);
        }
        // An int field read as a double answers the text's own value: keep the text of one that is no whole number.
        if (keepOtherAttributes)
            for (const char* name : { "paramID", "precision", "numVals", "typeID" })
                if (element.hasAttribute (name) && ! isWholeNumber (element.getStringAttribute (name)))
                    addOther (name, element.getStringAttribute (name));

        // "item0", "item1" ... in a row form the shared list; any name after a gap is kept with the other attributes.
        std::vector<juce::String> inRow;
        for (const auto& [index, value] : names)
        {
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
        juce::String key;
        for (const auto& name : list)
            key << name.length() << ':' << name;
        const auto found = sharedLists.find (key);
        if (found != sharedLists.end())
            return found->second;
        const int index = (int) tables.valueNameLists.size();
        tables.valueNameLists.push_back (std::move (list));
        sharedLists.emplace (key, index);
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
    juce::StringPool pool;
    std::map<juce::String, int> sharedLists;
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
