/*
 * Holds the profile reader to three measures: values spelled out by hand, the answers of the
 * framework's XML parser, and the bytes of the file itself. The first tests read short documents
 * through a scratch file and compare the resulting fields. The later ones read a file twice, with
 * the fast reader allowed and without it, and expect equal tables or equal errors; tables are also
 * checked against a separate parse. Because a reading may quietly end in the parser, the tests ask
 * fromPlainText directly whether the fast path is taken. The last tests cover truncated input and
 * the size limit.
 */
#include "core/ProfileTables.h"

#include "core/fixtures/ModelFixtures.h"
#include "framework/GuardedXml.h"
#include "framework/SafeFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

namespace
{
// Written by hand in the forms the format allows: attributes in any order, single quotes, comments, entities,
// value names with a gap and a non-decimal name, a child of an Effect that is no Variant.
const char* const handWritten = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- a profile written by hand -->
<PROFILE model="3" majorVersion="1" minorVersion="0">
  <Effect typeID="5" effectType="Amp" effectID="106">
    <!-- variant 0 -->
    <Variant effectVariantID="0">
      <Parameter paramID="0" paramType="INT" default="1" minimum="0" maximum="2" precision="0" unit=""
                 numVals="3" item0="CLEAN" item1="CRUNCH &amp; DRIVE" item2='LEAD "HOT"'/>
      <Parameter numVals='65534' unit='dB' precision='1' maximum='20' minimum='-20.5' default='32767'
                 paramType='LIN' paramID='1'/>
      <Parameter paramID="2" paramType="INT" numVals="2" item0="OFF" item1="ON" item3="THIRD" item04="OLD"
                 step="0.25" precision="2.5"/>
    </Variant>
    <Variant effectVariantID='1'><Parameter paramID="0" paramType="INT" numVals="2" item0="OFF" item1="ON"/></Variant>
    <Notes><Parameter paramID="9"/></Notes>
  </Effect>
  <Parameter effectType="Cab" typeID="6" paramID="0" zeroVal="&lt;none&gt;" item0="A&#66;C" item1="&#x44;"/>
</PROFILE>
)";

// The file exists only as long as this object, since TemporaryFile deletes it in its destructor,
// so a test that goes back to the source must keep the ScratchFile alive.
struct ScratchFile
{
    // The member temp is declared below, but members are initialised before the constructor body
    // runs, so the path is ready here.
    explicit ScratchFile (const juce::String& text) { SafeFileWriter::writeText (temp.getFile(), text); }
    const juce::File& file() const { return temp.getFile(); }
    juce::TemporaryFile temp { ".profile" };
};

// The scratch file is gone when this returns, so the tables can only be asked for what they hold
// in memory, not for anything that reads the source again. Callers check for null before they use
// the result.
std::unique_ptr<ProfileTables> readText (const juce::String& text)
{
    ScratchFile scratch (text);
    std::unique_ptr<ProfileTables> tables;
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and do
    // not compile in a function that returns one.
    EXPECT_TRUE (ProfileTables::read (scratch.file(), tables).wasOk());
    return tables;
}
} // namespace

TEST (ProfileTables, HoldsWhatAHandWrittenDocumentSays)
{
    const auto tables = readText (handWritten);
    ASSERT_NE (tables, nullptr);
    EXPECT_EQ (tables->getNumRootChildren(), 2) << "comments are no children";
    ASSERT_EQ (tables->getEffects().size(), 1u);
    const auto& amp = tables->getEffects()[0];
    EXPECT_EQ (amp.effectType, "Amp");
    EXPECT_EQ (amp.typeID, 5);
    // Both Variants and the Notes element become children, in document order, so a position here
    // is not a variant number.
    ASSERT_EQ (amp.children.size(), 3u);
    EXPECT_TRUE (amp.children[0].isVariant);
    EXPECT_EQ (amp.children[1].variantID, 1);
    EXPECT_FALSE (amp.children[2].isVariant);
    EXPECT_EQ (amp.children[2].numChildren, 1);
    EXPECT_EQ (amp.children[0].numChildren, 3);

    const auto& selector = amp.children[0].parameters[0];
    EXPECT_EQ (selector.paramType, "INT");
    EXPECT_EQ (selector.numVals, 3);
    // The expected texts are the decoded ones: the entity has become a plain ampersand, and the
    // single-quoted item2 keeps its double quotes.
    const char* names[] = { "CLEAN", "CRUNCH & DRIVE", "LEAD \"HOT\"" };
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ (tables->getValueName (selector, n), names[n]) << n;
    // Index 3 is one past item2: the text comes back empty and hasValueName is false, without an
    // error.
    EXPECT_EQ (tables->getValueName (selector, 3), "");
    EXPECT_FALSE (tables->hasValueName (selector, 3));

    // This element lists its attributes in reverse order and in single quotes, so correct fields
    // here show that attributes are matched by name and not by position.
    const auto& gain = amp.children[0].parameters[1];
    EXPECT_EQ (gain.paramID, 1);
    EXPECT_EQ (gain.paramType, "LIN");
    EXPECT_EQ (gain.unit, "dB");
    EXPECT_DOUBLE_EQ (gain.minimum, -20.5);
    EXPECT_DOUBLE_EQ (gain.maximum, 20.0);
    EXPECT_DOUBLE_EQ (gain.defaultValue, 32767.0);
    EXPECT_EQ (gain.precision, 1);
    EXPECT_EQ (gain.numVals, 65534);

    // The element names values 0, 1 and 3 and says numVals is 2. Index 3 still yields its name, so
    // the lookup is limited neither by numVals nor by the gap at 2.
    const auto& gapped = amp.children[0].parameters[2];
    EXPECT_TRUE (tables->hasValueName (gapped, 1));
    EXPECT_FALSE (tables->hasValueName (gapped, 2));
    EXPECT_EQ (tables->getValueName (gapped, 3), "THIRD") << "a name after a gap";
    EXPECT_EQ (tables->getValueName (gapped, 4), "") << "item04 is not the name of value 4";

    // A Parameter directly under the root has no Effect around it, so it carries effectType and
    // typeID itself.
    ASSERT_EQ (tables->getRootParameters().size(), 1u);
    const auto& cab = tables->getRootParameters()[0];
    EXPECT_EQ (cab.effectType, "Cab");
    EXPECT_EQ (cab.typeID, 6);
    EXPECT_EQ (cab.zeroVal, "<none>");
    // Decimal reference 66 is B, and hexadecimal 44, which is 68, is D, so both number bases are
    // decoded in value names.
    EXPECT_EQ (tables->getValueName (cab, 0), "ABC");
    EXPECT_EQ (tables->getValueName (cab, 1), "D");
}

// getAttributeAsDouble looks an attribute up by its name in the document, even one without a field
// of its own, and gives 0.0 both for a missing attribute and for a text that is no number.
TEST (ProfileTables, ReadsAttributesAsDoublesAsTheDocumentWould)
{
    const auto tables = readText (handWritten);
    ASSERT_NE (tables, nullptr);
    const auto& variant = tables->getEffects()[0].children[0];
    const auto& gain = variant.parameters[1];
    const auto& gapped = variant.parameters[2];

    // The cases point into tables, which must outlive them. For gain, unit is the text dB and
    // gives 0.0; for gapped, item3 is the text THIRD and maximum is absent, so both give 0.0 too.
    const std::tuple<const ProfileTables::Parameter*, const char*, double> cases[] = {
        { &gain, "minimum", -20.5 },   { &gain, "default", 32767.0 }, { &gain, "numVals", 65534.0 },
        { &gain, "paramID", 1.0 },     { &gain, "unit", 0.0 },        { &gain, "missing", 0.0 },
        { &gapped, "precision", 2.5 }, // an int attribute that is no whole number
        { &gapped, "step", 0.25 },     // an attribute no reader names
        { &gapped, "item3", 0.0 },     { &gapped, "maximum", 0.0 },
    };
    for (const auto& [parameter, name, expected] : cases)
        EXPECT_DOUBLE_EQ (tables->getAttributeAsDouble (*parameter, name), expected) << name;
    // The same attribute is 2 in the int field and 2.5 through the lookup above, so code that
    // needs the fraction has to ask by name.
    EXPECT_EQ (gapped.precision, 2) << "read as an int it is cut";
}

// valueNames identifies a list of names: equal numbers mean that two parameters share one stored
// list, and -1 stands for a parameter without names.
TEST (ProfileTables, ValueNameListsAreHeldOnce)
{
    const auto tables = readText (handWritten);
    ASSERT_NE (tables, nullptr);
    const auto& amp = tables->getEffects()[0];
    const auto& onOffFirst = amp.children[0].parameters[2];
    const auto& onOffSecond = amp.children[1].parameters[0];
    // The first element also has item3 and item04, the second only OFF and ON, yet both must give
    // the same list. Names after a gap therefore take no part in the shared list, although
    // getValueName still finds item3.
    EXPECT_EQ (onOffFirst.valueNames, onOffSecond.valueNames);
    EXPECT_NE (amp.children[0].parameters[0].valueNames, onOffSecond.valueNames);
    EXPECT_EQ (amp.children[0].parameters[1].valueNames, -1);
}

TEST (ProfileTables, FindsParametersByIdInDocumentOrder)
{
    const auto tables = readText (R"(<PROFILE><Effect typeID="2">
        <Variant><Parameter paramID="0"/><Parameter paramID="1" default="1"/></Variant>
        <Variant><Parameter paramID="3" default="5"/><Parameter paramID="1"/><Parameter paramID="3" default="6"/></Variant>
      </Effect></PROFILE>)");
    ASSERT_NE (tables, nullptr);
    const auto& inOrder = tables->getEffects()[0].children[0];
    const auto& shuffled = tables->getEffects()[0].children[1];
    // The ids 0, 1 equal their positions and the ids 3, 1, 3 do not, so the two variants put
    // findParameter through both situations.
    EXPECT_TRUE (inOrder.idsAreIndexes);
    EXPECT_FALSE (shuffled.idsAreIndexes);

    ASSERT_NE (ProfileTables::findParameter (inOrder, 1), nullptr);
    EXPECT_EQ (ProfileTables::findParameter (inOrder, 1)->defaultValue, 1.0);
    // With two parameters, 2 is the first position past the end and -1 lies before the start.
    // Where ids serve as positions, both must give null instead of an access outside the list.
    EXPECT_EQ (ProfileTables::findParameter (inOrder, 2), nullptr);
    EXPECT_EQ (ProfileTables::findParameter (inOrder, -1), nullptr);
    // Id 3 stands at positions 0 and 2 with defaults 5 and 6, so the default tells which of the
    // two was found.
    ASSERT_NE (ProfileTables::findParameter (shuffled, 3), nullptr);
    EXPECT_EQ (ProfileTables::findParameter (shuffled, 3)->defaultValue, 5.0) << "the first of the same id";
    // Position 0 exists here but holds id 3, so an id must not be taken as a position when
    // idsAreIndexes is false.
    EXPECT_EQ (ProfileTables::findParameter (shuffled, 0), nullptr);
}

TEST (ProfileTables, RefusesWhatIsNoProfile)
{
    const std::pair<const char*, const char*> cases[] = {
        { "another root", "<CONFIG/>" },
        { "cut short", "<PROFILE><Effect" },
        { "empty", "" },
        { "text after the root", "<PROFILE/>trailing" },
    };
    for (const auto& [name, text] : cases)
    {
        ScratchFile scratch (text);
        // The pointer starts out filled, so the null check below shows that a refused read clears
        // what the caller passed in and leaves no stale tables behind.
        auto tables = std::make_unique<ProfileTables>();
        const auto result = ProfileTables::read (scratch.file(), tables);
        // Broken XML and a well-formed document with the wrong root are reported with the same
        // opening words. Only these are compared, which leaves the rest of the message free to
        // name the cause.
        EXPECT_TRUE (result.getErrorMessage().startsWith ("Not a valid Profile file"))
            << name << ": " << result.getErrorMessage();
        EXPECT_EQ (tables, nullptr) << name;
    }

    // A file that does not exist must fail too; the wording of its message is left open here.
    std::unique_ptr<ProfileTables> none;
    EXPECT_TRUE (
        ProfileTables::read (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qe-no-such-profile.profile"),
            none)
            .failed());
}

TEST (ProfileTables, WritesTheBytesItWasReadFromOnlyWhileTheyAreUnchanged)
{
    // The source stays on disk for the whole test, because isUnchangedSource and writeSourceTo
    // judge the file as it is now, not only what was loaded.
    ScratchFile source (handWritten);
    std::unique_ptr<ProfileTables> tables;
    ASSERT_TRUE (ProfileTables::read (source.file(), tables).wasOk());
    EXPECT_TRUE (tables->isUnchangedSource (source.file()));

    juce::TemporaryFile copy (".profile");
    ASSERT_TRUE (tables->writeSourceTo (copy.getFile()).wasOk());
    EXPECT_EQ (copy.getFile().loadFileAsString(), juce::String (handWritten));

    // Same size, other bytes: the copy is refused and the target keeps what it held.
    auto changed = juce::String (handWritten).replace ("CLEAN", "CLEAR");
    // CLEAN and CLEAR are both five letters long, so the size gives nothing away. copy already
    // holds the original text, which makes it visible if the refused write touches it.
    ASSERT_TRUE (SafeFileWriter::writeText (source.file(), changed).wasOk());
    const auto result = tables->writeSourceTo (copy.getFile());
    EXPECT_TRUE (result.getErrorMessage().contains ("changed after it was loaded")) << result.getErrorMessage();
    EXPECT_EQ (copy.getFile().loadFileAsString(), juce::String (handWritten));

    // The added blank makes the file one byte longer than the loaded one, so here the size alone
    // already shows the change.
    ASSERT_TRUE (SafeFileWriter::writeText (source.file(), changed + " ").wasOk());
    EXPECT_FALSE (tables->isUnchangedSource (source.file()));
    // copy still holds exactly the bytes that were loaded, yet it does not count as the source:
    // equal contents in another file are not enough.
    EXPECT_FALSE (tables->isUnchangedSource (copy.getFile()));
}

namespace
{
struct BothReadings
{
    // juce::Result has no public default constructor, so both results need an initial value until
    // read supplies the real one.
    juce::Result fast = juce::Result::ok(), reference = juce::Result::ok();
    std::unique_ptr<ProfileTables> fastTables, referenceTables;
};

/** Reads file with the fast reader allowed and through the framework's parser only. */
BothReadings readBothWays (const juce::File& file)
{
    BothReadings both;
    both.fast = ProfileTables::read (file, both.fastTables, true);
    both.reference = ProfileTables::read (file, both.referenceTables, false);
    return both;
}

// Equality is exact, with no tolerance, since both sides come from the same text. NaN is unequal
// even to itself, so two NaNs need the extra test to count as agreement.
bool sameNumber (double a, double b)
{
    return a == b || (std::isnan (a) && std::isnan (b));
}

/** Checks tables against the framework's own answers for the parsed document, independent of how they were built. */
void expectAnswersOfDocument (const ProfileTables& tables, const juce::XmlElement& root, const juce::String& what)
{
    // Serves parameters inside effects as well as those directly under the root. A parameter's
    // effectType, typeID and zeroVal are compared in the root branch only.
    const auto expectParameter = [&] (const ProfileTables::Parameter& parameter, const juce::XmlElement& element)
    {
        EXPECT_EQ (parameter.paramType, element.getStringAttribute ("paramType")) << what;
        EXPECT_EQ (parameter.unit, element.getStringAttribute ("unit")) << what;
        EXPECT_EQ (parameter.paramID, element.getIntAttribute ("paramID")) << what;
        // paramID reads as 0 both when it is written as 0 and when it is missing, so its presence
        // is compared separately.
        EXPECT_EQ (parameter.hasParamID, element.hasAttribute ("paramID")) << what;
        EXPECT_EQ (parameter.numVals, element.getIntAttribute ("numVals")) << what;
        EXPECT_TRUE (sameNumber (parameter.defaultValue, element.getDoubleAttribute ("default"))) << what;
        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            const auto& name = element.getAttributeName (i);
            const int index = name.substring (4).getIntValue();
            // Rebuilding the name from the parsed number lets only the exact spelling through:
            // item3 gives 3 and item3 again, while item04 gives 4 and then item4, which differs,
            // so it is skipped. A name such as items parses as 0 and fails against item0.
            if (name.startsWith ("item") && name == "item" + juce::String (index))
            {
                EXPECT_EQ (tables.getValueName (parameter, index), element.getStringAttribute (name))
                    << what << " " << name;
            }
        }
    };

    // This counts each child element, including those that are neither Effect nor Parameter and so
    // have no entry in the two lists compared below.
    EXPECT_EQ (tables.getNumRootChildren(), root.getNumChildElements()) << what;
    // The document may mix Effects and Parameters under the root while the tables keep them in two
    // lists, so each list needs its own position.
    size_t effect = 0, rootParameter = 0;
    for (auto* element : root.getChildIterator())
    {
        if (element->hasTagName ("Effect"))
        {
            // Fatal, because the next line would otherwise index past the end; the same holds for
            // the ASSERT_LT checks on parameters below.
            ASSERT_LT (effect, tables.getEffects().size()) << what;
            const auto& tablesEffect = tables.getEffects()[effect++];
            EXPECT_EQ (tablesEffect.effectType, element->getStringAttribute ("effectType")) << what;
            EXPECT_EQ (tablesEffect.typeID, element->getIntAttribute ("typeID")) << what;
            // Other child elements count as well as Variants, so equal sizes keep the index c in
            // range throughout the loop.
            ASSERT_EQ ((int) tablesEffect.children.size(), element->getNumChildElements()) << what;
            size_t c = 0;
            for (auto* child : element->getChildIterator())
            {
                const auto& tablesChild = tablesEffect.children[c++];
                EXPECT_EQ (tablesChild.isVariant, child->hasTagName ("Variant")) << what;
                EXPECT_EQ (tablesChild.variantID, child->getIntAttribute ("effectVariantID")) << what;
                EXPECT_EQ (tablesChild.numChildren, child->getNumChildElements()) << what;
                size_t n = 0;
                // Unlike numChildren, parameters covers Parameter elements only: a Variant with
                // one Parameter and one Other has numChildren 2 but a single entry here.
                for (auto* parameter : child->getChildWithTagNameIterator ("Parameter"))
                {
                    ASSERT_LT (n, tablesChild.parameters.size()) << what;
                    expectParameter (tablesChild.parameters[n++], *parameter);
                }
                EXPECT_EQ (n, tablesChild.parameters.size()) << what;
            }
        }
        else if (element->hasTagName ("Parameter"))
        {
            ASSERT_LT (rootParameter, tables.getRootParameters().size()) << what;
            const auto& parameter = tables.getRootParameters()[rootParameter++];
            expectParameter (parameter, *element);
            EXPECT_EQ (parameter.effectType, element->getStringAttribute ("effectType")) << what;
            EXPECT_EQ (parameter.zeroVal, element->getStringAttribute ("zeroVal")) << what;
            EXPECT_EQ (parameter.typeID, element->getIntAttribute ("typeID")) << what;
        }
    }
    // The loop shows that nothing from the document is missing; equal totals show that the tables
    // hold nothing extra.
    EXPECT_EQ (effect, tables.getEffects().size()) << what;
    EXPECT_EQ (rootParameter, tables.getRootParameters().size()) << what;
}

// Two refusals pass if their messages are equal. Only successful readings go on to the comparison
// of contents.
void expectSameReading (const juce::File& file, const juce::String& what)
{
    const auto both = readBothWays (file);
    EXPECT_EQ (both.fast.getErrorMessage(), both.reference.getErrorMessage()) << what;
    // Fatal when just one reading produced tables, since the comparison below uses both pointers.
    ASSERT_EQ (both.fastTables != nullptr, both.referenceTables != nullptr) << what;
    if (both.fastTables != nullptr)
    {
        EXPECT_TRUE (both.fastTables->holdsSameAs (*both.referenceTables)) << what;
        EXPECT_EQ (both.fastTables->getSource().hash, both.referenceTables->getSource().hash) << what;
        // If both readings ended in the parser, their agreement would say little, so the file is
        // parsed once more and the tables are compared with that tree.
        std::unique_ptr<juce::XmlElement> parsed;
        ASSERT_TRUE (GuardedXml::parse (file, parsed).wasOk()) << what;
        expectAnswersOfDocument (*both.fastTables, *parsed, what);
    }
}

// A null result means that the fast reader declines the text, not that the text is invalid: a
// document type before the root is enough.
bool takesFastPath (std::string_view bytes)
{
    return ProfileTables::fromPlainText (bytes.data(), bytes.size()) != nullptr;
}

/** Bytes at the very end of a readable page that is followed by one that cannot be read, so that reading a byte past
    them faults at once. */
class BytesBeforeGuardPage
{
public:
    // bytes may be at most one page long, otherwise the copy would begin before the mapping.
    explicit BytesBeforeGuardPage (std::string_view bytes)
      : pageSize ((size_t) sysconf (_SC_PAGESIZE))
    {
        // Two neighbouring pages are mapped readable and writable, and then the second loses all
        // access.
        memory = mmap (nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED || mprotect (static_cast<char*> (memory) + pageSize, pageSize, PROT_NONE) != 0)
        {
            // gtest's fatal assertions cannot be used in a constructor, so data stays null and the
            // test that uses the object checks it.
            ADD_FAILURE() << "no guard page";
            memory = nullptr;
            return;
        }
        // With a page of 4096 bytes and ten bytes of text, the copy starts at offset 4086 and its
        // last byte is at 4095, directly before the guard page. No terminating zero is added.
        auto* start = static_cast<char*> (memory) + pageSize - bytes.size();
        std::memcpy (start, bytes.data(), bytes.size());
        data = start;
    }

    ~BytesBeforeGuardPage()
    {
        if (memory != nullptr)
            munmap (memory, 2 * pageSize);
    }

    // Points into the mapping, so it is valid only while this object lives; null if the pages
    // could not be set up.
    const char* data = nullptr;

private:
    const size_t pageSize;
    void* memory = nullptr;

    // A copy would unmap the same pages a second time.
    JUCE_DECLARE_NON_COPYABLE (BytesBeforeGuardPage)
};

/** A file holding exactly bytes. */
struct RawFile
{
    // Goes through a MemoryBlock instead of a juce::String, so that zero bytes and bytes that are
    // no valid UTF-8 reach the file as they are.
    explicit RawFile (std::string_view bytes)
    {
        SafeFileWriter::write (temp.getFile(), juce::MemoryBlock (bytes.data(), bytes.size()));
    }
    juce::TemporaryFile temp { ".profile" };
};
} // namespace

TEST (ProfileTables, ReadsTheShippedProfilesFastAndAsTheParserDoes)
{
    for (const auto* model : { "Tavo", "Brio", "Orla" })
    {
        const auto file = juce::File (QE_SOURCE_DIR)
                              .getChildFile ("resources/Profiles")
                              .getChildFile (model)
                              .getChildFile ("default.profile");
        ASSERT_TRUE (file.existsAsFile()) << model;
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        // Asked separately, because a reading that ended in the parser would let expectSameReading
        // pass without the fast reader having done anything.
        EXPECT_NE (ProfileTables::fromPlainText (bytes.getData(), bytes.getSize()), nullptr) << model;
        expectSameReading (file, model);
    }
}

TEST (ProfileTables, ReadsTheFixturesAndTheFuzzCorpusAsTheParserDoes)
{
    for (const auto& [name, xml] : { std::pair { "second generation", ModelFixtures::makeSecondGenProfile() },
                                     std::pair { "first generation", ModelFixtures::makeFirstGenProfile() } })
    {
        // The fixtures must take the fast path, while the corpus entries below need not: for them
        // only agreement counts.
        ASSERT_TRUE (takesFastPath (xml->toString().toStdString())) << name;
        ScratchFile scratch (xml->toString());
        expectSameReading (scratch.file(), name);
    }

    const auto corpus = juce::File (QE_SOURCE_DIR).getChildFile ("fuzz/corpus/fuzz_profile_reader");
    const auto entries = corpus.findChildFiles (juce::File::findFiles, false);
    // An empty or missing corpus folder would let the loop below pass without checking a single
    // file.
    EXPECT_FALSE (entries.isEmpty());
    for (const auto& entry : entries)
        expectSameReading (entry, entry.getFileName());
}

TEST (ProfileTables, PlainDocumentsOfEveryAllowedFormReadFastAndAsTheParserDoes)
{
    // Where a form leaves room for doubt, such as typeID given as 1 and then as 2, no expected
    // value is written down: the parser's answer decides. Reference 128512 lies above 65535, so it
    // takes four bytes in UTF-8. An element named my:Effect must not be taken for an Effect.
    const std::pair<const char*, std::string_view> cases[] = {
        { "the hand-written document", handWritten },
        { "byte order mark, no declaration",
          "\xef\xbb\xbf<PROFILE><Effect effectType=\"A\" typeID=\"1\"><Variant effectVariantID=\"2\">"
          "<Parameter paramID=\"0\" item0=\"x\"/></Variant></Effect></PROFILE>" },
        { "white space everywhere it may stand", "\r\n\t<?xml version='1.0'?>\n\t<PROFILE\n\tmodel = '3' "
                                                 ">\r\n<Parameter\tparamID =\t\"4\"\r\n/>\n</PROFILE >\n" },
        { "comments before, inside and after the root",
          "<!-- a --><PROFILE><!-- <Effect> --><Effect typeID=\"3\"><!----><Variant/></Effect></PROFILE><!-- z -->\n" },
        { "entities and character references",
          "<PROFILE><Parameter paramID=\"1\" effectType=\"&amp;&quot;&apos;&lt;&gt;\" zeroVal=\"&#65;&#x42;&#xe9;"
          "&#x20AC;&#128512;\" item0='&#x3c;'/></PROFILE>" },
        { "attributes without space between them and repeated names",
          "<PROFILE><Effect typeID=\"1\"typeID=\"2\"><Variant effectVariantID='7' effectVariantID='8'>"
          "<Parameter paramID=\"0\" paramID=\"1\" item1=\"b\" item0=\"a\" item0=\"c\" step=\"2.5\" "
          "precision=\"1.5\"/><Other/></Variant><Text a=\"b\"><Deeper><Deepest/></Deeper></Text></Effect></PROFILE>" },
        { "empty root", "<PROFILE/>" },
        { "unusual but plain names", "<PROFILE><my:Effect _x.y-z=\"1\"/><Effect/></PROFILE>" },
    };
    for (const auto& [name, text] : cases)
    {
        EXPECT_TRUE (takesFastPath (text)) << name;
        RawFile raw (text);
        expectSameReading (raw.temp.getFile(), name);
    }
}

TEST (ProfileTables, DocumentsOutsideThePlainFormAreReadAsTheParserReadsThem)
{
    using namespace std::string_view_literals;
    // Some of these are malformed and some merely rare; the fast reader declines them all, so the
    // parser's tables or error message stand. JUCE's hasTagName ignores case, which makes a
    // lower-case effect tag count as an Effect. Hexadecimal 110000 is one above the highest
    // Unicode code point. The UTF-16 text needs the sv suffix, since it contains zero bytes and a
    // conversion from a C string would end at the first, after three bytes.
    const std::pair<const char*, std::string_view> cases[] = {
        { "entity in capitals", "<PROFILE><Parameter effectType=\"&AMP;\"/></PROFILE>" },
        { "hex reference with a capital X", "<PROFILE><Parameter effectType=\"&#X41;\"/></PROFILE>" },
        { "reference to character zero", "<PROFILE><Parameter effectType=\"a&#0;b\"/></PROFILE>" },
        { "reference beyond Unicode", "<PROFILE><Parameter effectType=\"&#x110000;\"/></PROFILE>" },
        { "empty reference", "<PROFILE><Parameter effectType=\"&#;\"/></PROFILE>" },
        { "unknown entity", "<PROFILE><Parameter effectType=\"&nbsp;\"/></PROFILE>" },
        { "bare ampersand", "<PROFILE><Parameter effectType=\"a & b\"/></PROFILE>" },
        { "'<' in a value", "<PROFILE><Parameter effectType=\"a<b\"/></PROFILE>" },
        { "text content", "<PROFILE><Effect>text</Effect></PROFILE>" },
        { "text in a variant", "<PROFILE><Effect><Variant>x<Parameter paramID=\"1\"/></Variant></Effect></PROFILE>" },
        { "CDATA", "<PROFILE><Effect><![CDATA[x]]></Effect></PROFILE>" },
        { "non-ASCII byte", "<PROFILE><Parameter unit=\"\xc2\xb0\"/></PROFILE>" },
        { "other processing instruction", "<?style x?><PROFILE/>" },
        { "document type", "<!DOCTYPE PROFILE><PROFILE/>" },
        { "comment closed at once", "<PROFILE><!--> <Effect/> --></PROFILE>" },
        { "tag name in other case", "<PROFILE><effect typeID=\"2\"><variant/></effect></PROFILE>" },
        { "root in other case", "<profile/>" },
        { "another root", "<CONFIG/>" },
        { "form feed as space", "<PROFILE>\f<Effect/></PROFILE>" },
        { "unquoted value", "<PROFILE><Effect typeID=2/></PROFILE>" },
        { "mismatched closing tag", "<PROFILE><Effect></Variant></PROFILE>" },
        { "cut short", "<PROFILE><Effect typeID=\"1\"" },
        { "second root", "<PROFILE/><PROFILE/>" },
        { "text after the root", "<PROFILE/>trailing>" },
        { "empty", "" },
        { "UTF-16", "\xff\xfe<\0P\0/\0>\0"sv },
    };
    for (const auto& [name, text] : cases)
    {
        EXPECT_FALSE (takesFastPath (text)) << name;
        RawFile raw (text);
        expectSameReading (raw.temp.getFile(), name);
    }

    // The root and the maxDepth Effects inside it make maxDepth + 1 nested levels. The tags are
    // balanced, so depth is what sets this document apart.
    juce::String deep ("<PROFILE>");
    for (int level = 0; level < GuardedXml::maxDepth; ++level)
        deep << "<Effect>";
    for (int level = 0; level < GuardedXml::maxDepth; ++level)
        deep << "</Effect>";
    deep << "</PROFILE>";
    EXPECT_FALSE (takesFastPath (deep.toStdString()));
    ScratchFile scratch (deep);
    expectSameReading (scratch.file(), "nested too deep");
}

TEST (ProfileTables, TheFastReaderReadsNothingPastTheEndOfADocumentCutAfterAnOpeningBracket)
{
    // Each text ends in an opening bracket, the point at which a reader wants the next character
    // to tell an element from a closing tag or a comment. That character would lie in the guard
    // page.
    for (const std::string_view text : { "<", " <", "<PROFILE><", "<PROFILE>\n<!-- x --><" })
    {
        const BytesBeforeGuardPage bytes (text);
        ASSERT_NE (bytes.data, nullptr);
        // The length is the only sign of the end. A read past it stops the whole test program with
        // a fault instead of a failed expectation.
        EXPECT_EQ (ProfileTables::fromPlainText (bytes.data, text.size()), nullptr) << text;
    }
}

TEST (ProfileTables, AProfileBeyondTheLimitIsRefusedBeforeItIsRead)
{
    const auto shipped = juce::File (QE_SOURCE_DIR).getChildFile ("resources/Profiles/Tavo/default.profile");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (shipped.loadFileAsData (bytes));
    // The padding length below is an unsigned difference, which would wrap round if the shipped
    // file were larger than the limit.
    ASSERT_LT (bytes.getSize(), ProfileTables::maxFileBytes);

    // The shipped profile followed by blanks, which a profile may end with: at the limit it reads, one byte beyond
    // it does not.
    for (const auto size : { ProfileTables::maxFileBytes, ProfileTables::maxFileBytes + 1 })
    {
        // Each round pads a fresh copy, so bytes keeps the shipped contents and their length for
        // the second size.
        auto padded = bytes;
        // Growing the block keeps the existing bytes but leaves the new ones uninitialised, so
        // memset fills exactly those with blanks.
        padded.setSize (size, false);
        std::memset (static_cast<char*> (padded.getData()) + bytes.getSize(), ' ', size - bytes.getSize());
        juce::TemporaryFile temp (".profile");
        ASSERT_TRUE (SafeFileWriter::write (temp.getFile(), padded).wasOk());

        std::unique_ptr<ProfileTables> tables;
        const auto result = ProfileTables::read (temp.getFile(), tables);
        // The limit itself is still allowed. One byte more gives a message about the size, not the
        // one for an invalid profile.
        if (size <= ProfileTables::maxFileBytes)
        {
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_NE (tables, nullptr);
        }
        else
        {
            EXPECT_TRUE (result.getErrorMessage().contains ("is larger than")) << result.getErrorMessage();
            EXPECT_EQ (tables, nullptr);
        }
    }
}
