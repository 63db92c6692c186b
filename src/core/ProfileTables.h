#pragma once

// A parameter profile held as records instead of a document: per Effect its child elements (normally the Variants)
// with their Parameters, and the Parameters directly under the root (the first-generation layout), each holding the
// attributes the profile's readers ask for. Value-name lists are held once however many parameters share them, and
// every text is pooled. Built once (on any thread) and never changed after: any thread may read a finished object.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

class ProfileTables
{
public:
    /** One "Parameter" element. */
    struct Parameter
    {
        juce::String paramType, unit;
        juce::String effectType; // read for the Parameters under the root only
        juce::String zeroVal;    // read for the Parameters under the root only
        double defaultValue = 0.0, minimum = 0.0, maximum = 0.0;
        int paramID = 0, precision = 0, numVals = 0;
        int typeID = 0; // read for the Parameters under the root only
        bool hasParamID = false;
        int valueNames = -1;      // index of its value-name list ("item0" .. in a row); -1 for none
        int otherAttributes = -1; // index of its list of other attributes; -1 for none
    };

    /** A child element of an Effect: a "Variant" in a well-formed profile, but any child counts where the readers
        count children. */
    struct Child
    {
        std::vector<Parameter> parameters; // its "Parameter" children, in document order
        int variantID = 0;                 // effectVariantID
        int numChildren = 0;               // child elements of any kind, text included
        bool isVariant = false;
        bool idsAreIndexes = false; // parameters[i].paramID == i for every i
    };

    struct Effect
    {
        juce::String effectType;
        int typeID = 0;
        std::vector<Child> children; // every child element, in document order
    };

    /** Where the tables were read from and what the file looked like then. */
    struct Source
    {
        juce::File file;
        juce::int64 size = -1;
        juce::Time modified;
        uint64_t hash = 0; // of the bytes read
    };

    /** Profiles larger than this are refused before they are read: several times the largest the unit models' own
        profiles reach (a second-generation unit's is about 1.7 MB), far below what would hold the start up. */
    static constexpr size_t maxFileBytes = 8 * 1024 * 1024;

    /** Reads a profile file of at most maxFileBytes: ok only for a "PROFILE" root, else the reason. Any thread. */
    static juce::Result read (const juce::File& file, std::unique_ptr<ProfileTables>& tables);

    /** read, optionally without the fast reader of plain documents (every document then goes through the framework's
        parser, as the reference the fast reader is checked against). */
    static juce::Result read (const juce::File& file, std::unique_ptr<ProfileTables>& tables, bool allowPlainReader);

    /** Tables of a parsed document, whatever its root. */
    static std::unique_ptr<ProfileTables> fromDocument (const juce::XmlElement& root);

    /** Tables of the bytes of a "PROFILE" document in the plain form the shipped profiles use (see read); null for
        any document outside that form, valid or not. */
    static std::unique_ptr<ProfileTables> fromPlainText (const void* data, size_t size);

    const std::vector<Effect>& getEffects() const noexcept { return effects; }
    const std::vector<Parameter>& getRootParameters() const noexcept { return rootParameters; }
    int getNumRootChildren() const noexcept { return numRootChildren; }
    const Source& getSource() const noexcept { return source; }

    /** Whether other holds the same records, whatever file either was read from. */
    bool holdsSameAs (const ProfileTables& other) const;

    /** Whether file is the one these tables were read from, unchanged since (same size and time). */
    bool isUnchangedSource (const juce::File& file) const;

    /** The text of parameter's attribute "item<index>"; empty when it has none. */
    juce::String getValueName (const Parameter& parameter, int index) const;
    bool hasValueName (const Parameter& parameter, int index) const;

    /** Any attribute of a Parameter under an Effect read as a double, as the document would answer it; 0 when
        missing. */
    double getAttributeAsDouble (const Parameter& parameter, const juce::String& name) const;

    /** The first Parameter of child with that id; null when none. */
    static const Parameter* findParameter (const Child& child, int paramID) noexcept;

    /** Writes the bytes the tables were read from to target, when the source file still holds them. */
    juce::Result writeSourceTo (const juce::File& target) const;

    ProfileTables() = default;

private:
    struct Builder;

    std::vector<Effect> effects;
    std::vector<Parameter> rootParameters;
    std::vector<std::vector<juce::String>> valueNameLists;
    std::vector<std::vector<std::pair<juce::String, juce::String>>> otherAttributeLists;
    int numRootChildren = 0;
    Source source;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProfileTables)
};
