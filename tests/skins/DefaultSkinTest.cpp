// The skins the editor ships: they regenerate from their sources byte for byte, load cleanly through the skin manager,
// and every picture and typeface their documents name is in their archives.

#include "SkinGenerator.h"
#include "core/SettingsKeys.h"
#include "skins/SkinManager.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Checks the shipped skin archives from two sides. The first test rebuilds them in memory and
// compares the bytes with the copies in the source tree. The other four copy them into a throwaway
// folder, have a SkinManager load them there, and then query it for documents, pictures and
// typefaces. The skin choice travels through the global gQOR_FX_DEFAULT_SKIN_FILE, so the fixture
// sets it before building the manager and puts it back afterwards. Those tests declare
// ScriptedDialogsScope ahead of the fixture, so it outlives the manager.
const juce::File sourceRoot { QE_SOURCE_DIR };
// Built from sourceRoot, so it has to stay below it: globals in one source file are initialised in
// the order they are declared.
const juce::File shippedSkins = sourceRoot.getChildFile ("resources/Skins");
const juce::File fontFolder { SkinGenerator::defaultFontFolder };

/** A scratch executable folder whose "Skins" holds a copy of the shipped skins, with the skin setting kept. */
struct InstalledDefaultSkin
{
    InstalledDefaultSkin()
    {
        // The old setting has to be saved before the next line overwrites it. The whole array is
        // copied, not just the text up to the terminator, so the destructor restores it exactly.
        std::memcpy (savedSetting, gQOR_FX_DEFAULT_SKIN_FILE, sizeof (savedSetting));
        juce::String ("QE.sqory").copyToUTF8 (gQOR_FX_DEFAULT_SKIN_FILE, sizeof (gQOR_FX_DEFAULT_SKIN_FILE));
        shippedSkins.copyDirectoryTo (root.getChildFile ("Skins"));
        // Built last, once the setting names QE.sqory and the Skins folder is filled, so the
        // manager never sees a half-prepared install.
        manager = std::make_unique<SkinManager> (root);
    }
    ~InstalledDefaultSkin()
    {
        // The manager goes first, while the setting it ran under and the folder it was given are
        // both still in place.
        manager.reset();
        std::memcpy (gQOR_FX_DEFAULT_SKIN_FILE, savedSetting, sizeof (savedSetting));
        root.deleteRecursively();
    }

    // Sized from the global itself, so the two memcpy calls stay in bounds if the setting's length
    // changes.
    char savedSetting[sizeof (gQOR_FX_DEFAULT_SKIN_FILE)] {};
    juce::File root = makeScratchFolder ("qe-default-skin");
    std::unique_ptr<SkinManager> manager;
};

// Case is ignored, so "Knob.PNG" counts as a picture too.
bool namesPicture (const juce::String& value)
{
    return value.endsWithIgnoreCase (".png") || value.endsWithIgnoreCase (".jpg");
}

/** Every attribute of the tree (the element included) whose value names an archive entry by its extension. */
void collectNames (const juce::XmlElement& element, juce::StringArray& pictures, juce::StringArray& typefaces)
{
    // Sorts values by extension alone, whatever the attribute is called, so a new attribute that
    // names a picture is covered without a change here. Duplicates are dropped by exact spelling:
    // "a.png" and "A.png" both stay, which matters because pictures are later looked up by a hash
    // of the exact name.
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto value = element.getAttributeValue (i);
        if (namesPicture (value))
            pictures.addIfNotAlreadyThere (value);
        else if (value.endsWithIgnoreCase (".stf"))
            typefaces.addIfNotAlreadyThere (value);
    }
    // The same two arrays are handed down the recursion, so the caller ends up with one flat list
    // for the whole document.
    for (auto* child : element.getChildIterator())
        collectNames (*child, pictures, typefaces);
}

// Walks from the skin's root to WidgetStyles, then to the child whose name is "default", then to
// the child whose name is the kind. A null skin or a missing step gives null instead of a crash.
// The result points into the document and lives only as long as it does.
juce::XmlElement* widgetOfKind (juce::XmlElement* skin, const juce::String& kind)
{
    auto* styles = skin != nullptr ? skin->getChildByName ("WidgetStyles") : nullptr;
    auto* style = styles != nullptr ? styles->getChildByAttribute ("name", "default") : nullptr;
    return style != nullptr ? style->getChildByAttribute ("name", kind) : nullptr;
}
} // namespace

TEST (DefaultSkin, RegeneratesFromItsSourcesByteForByte)
{
    // Stops here so that an absent font package is reported as such and not as a generator error.
    ASSERT_TRUE (fontFolder.isDirectory()) << "fonts-dejavu-core is not installed (scripts/deps.sh)";

    SkinGenerator::Entries outputs;
    const auto result = SkinGenerator::generateAllInMemory (sourceRoot.getChildFile ("skins"), fontFolder, outputs);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    juce::StringArray generated;
    for (const auto& [name, bytes] : outputs)
    {
        generated.add (name);
        juce::MemoryBlock shipped;
        // A file that cannot be read ends the test, while differing bytes only record a failure,
        // so one run can list several stale archives.
        ASSERT_TRUE (shippedSkins.getChildFile (name).loadFileAsData (shipped)) << name << " is not shipped";
        EXPECT_TRUE (shipped == bytes) << name << " differs from its sources: run scripts/skingen.sh";
    }
    // The loop above only looks at what was generated, so it cannot notice an output that is
    // absent. Comparing the joined names catches a missing, extra or reordered one.
    EXPECT_EQ (generated.joinIntoString (","), "QE.sqory,QE.zip,QM.sqory,QM.zip");
    // getSize gives 0 for a file that does not exist, so this covers both a missing and an empty
    // licence.
    EXPECT_GT (shippedSkins.getChildFile ("DejaVu-fonts-copyright.txt").getSize(), 0)
        << "the fonts' licence ships beside them";
}

TEST (DefaultSkin, LoadsCleanlyThroughTheSkinManager)
{
    ScriptedDialogsScope dialogs; // a failure box would be an unscripted dialog and fail the test
    InstalledDefaultSkin installed;
    auto& skins = *installed.manager;

    ASSERT_TRUE (skins.loadSkin()) << skins.getLastError();
    EXPECT_TRUE (skins.getLoadProblems().isEmpty()) << skins.getLoadProblems().joinIntoString ("\n");
    // QM.sqory sits in the same folder but must not be offered as a skin; its document is reached
    // through getQMXML instead.
    EXPECT_EQ (skins.skinNames, juce::StringArray ("QE"));
    EXPECT_EQ (skins.skinFiles, juce::StringArray ("QE.sqory"));
    // Loading must leave the setting as the fixture wrote it, not switch it to another skin.
    EXPECT_STREQ (gQOR_FX_DEFAULT_SKIN_FILE, "QE.sqory");
    EXPECT_EQ (skins.skinEngineVersion, 2.0);
    ASSERT_NE (skins.getQMXML(), nullptr);
    EXPECT_TRUE (skins.getQMXML()->hasTagName ("QMSKIN"));

    // Pictures are looked up by the 64-bit hash of their file name, extension included, not by the
    // name itself.
    const auto splash = skins.findImage (juce::String ("splash.png").hashCode64());
    EXPECT_EQ (splash.getBounds(), juce::Rectangle<int> (0, 0, 314, 150));
    EXPECT_TRUE (skins.findImage (juce::String ("empty_image.png").hashCode64()).isValid());
    EXPECT_TRUE (skins.findImage (juce::String (SkinManager::missingImageFileName).hashCode64()).isValid());

    for (const auto* name : { "DejaVuSans.stf", "DejaVuSans-Bold.stf", "DejaVuSansMono.stf" })
    {
        auto* typeface = skins.findTypeface (name);
        ASSERT_NE (typeface, nullptr) << name;
        // A non-null result is not enough, since the fallback typeface is also non-null; comparing
        // pointers tells the two apart.
        EXPECT_NE (typeface, skins.findTypeface (SkinManager::missingFontFileName)) << name << " fell back";
        // The converted typeface draws and measures Latin-1 text.
        for (const auto character : { 'W', 'a', '0', '\xe9' })
        {
            juce::Path outline;
            // The character code is passed directly as the glyph number. Going through unsigned
            // char matters for '\xe9': where char is signed it would otherwise arrive as -23
            // instead of 233.
            typeface->getOutlineForGlyph ((int) (unsigned char) character, outline);
            EXPECT_FALSE (outline.isEmpty()) << name << " " << (int) (unsigned char) character;
        }
        // Typeface::Ptr counts references inside the object, so the Font shares this typeface and
        // drops its reference at the end of the pass.
        const juce::Font font { juce::Typeface::Ptr (typeface) };
        EXPECT_GT (font.getStringWidthFloat ("WW"), font.getStringWidthFloat ("W")) << name;
    }
    // Shows that the fallback exists, without which the pointer comparison in the loop would prove
    // nothing.
    EXPECT_NE (skins.findTypeface (SkinManager::missingFontFileName), nullptr);
    EXPECT_TRUE (dialogs.dialogs.getShown().empty());
}

TEST (DefaultSkin, EveryNameItsDocumentsUseResolvesWithoutFallback)
{
    ScriptedDialogsScope dialogs;
    InstalledDefaultSkin installed;
    auto& skins = *installed.manager;
    ASSERT_TRUE (skins.loadSkin()) << skins.getLastError();

    auto* missingFont = skins.findTypeface (SkinManager::missingFontFileName);
    for (auto* document : { skins.getSkinXML(), skins.getQMXML() })
    {
        ASSERT_NE (document, nullptr);
        juce::StringArray pictures, typefaces;
        collectNames (*document, pictures, typefaces);
        // With no pictures collected, the loop below would pass without checking anything.
        // Typefaces have no such check, so a document may name none.
        EXPECT_FALSE (pictures.isEmpty()) << document->getTagName();

        for (const auto& name : pictures)
            EXPECT_TRUE (skins.findImage (name.hashCode64()).isValid()) << document->getTagName() << ": " << name;
        for (const auto& name : typefaces)
        {
            auto* typeface = skins.findTypeface (name);
            // Getting the fallback is a failure unless the document asked for that very file by
            // name.
            EXPECT_TRUE (typeface != nullptr && (typeface != missingFont || name == SkinManager::missingFontFileName))
                << document->getTagName() << ": " << name;
        }
    }
    // Pictures decode when first used: every one used above decoded.
    EXPECT_TRUE (skins.getLoadProblems().isEmpty()) << skins.getLoadProblems().joinIntoString ("\n");
}

TEST (DefaultSkin, WidgetStylesCarryEveryAttributeTheirKindReads)
{
    ScriptedDialogsScope dialogs;
    InstalledDefaultSkin installed;
    ASSERT_TRUE (installed.manager->loadSkin());

    const juce::StringArray label { "labelFont", "labelFontColor", "labelFontSize", "labelTextJustify" };
    const juce::StringArray field { "fieldBackground", "fieldFont", "fieldFontColor", "fieldFontSize",
                                    "fieldTextJustify" };
    const juce::StringArray unit { "unitFont", "unitFontColor", "unitFontSize", "unitTextOffsetX", "unitTextOffsetY" };
    const juce::StringArray fieldPlace { "fieldBackgroundOffsetX", "fieldBackgroundOffsetY", "fieldTextRect" };
    // Each row lists only what its kind needs beyond the shared groups added in the loop below.
    // The menu row spells out its own field placement, and midicc has nothing of its own.
    const std::pair<const char*, juce::StringArray> kinds[] = {
        { "knob",
          { "labelTextRect", "knob", "knobModifier", "knobModifierOn", "knobCenterOffsetX", "knobCenterOffsetY",
            "background", "backgroundModifier", "backgroundModifierOn" } },
        { "menu",
          { "positionModifiedY",
            "labelTextRect",
            "labelTextRectSmall",
            "labelTextRectLarge",
            "labelTextRectHuge",
            "fieldBackgroundSmall",
            "fieldBackgroundLarge",
            "fieldBackgroundHuge",
            "fieldBackgroundOffsetX",
            "fieldBackgroundOffsetY",
            "fieldTextRect",
            "fieldTextRectSmall",
            "fieldTextRectLarge",
            "fieldTextRectHuge",
            "upButton",
            "upButtonOver",
            "upButtonDown",
            "upButtonOffsetX",
            "upButtonOffsetY",
            "upButtonModifiedOffsetX",
            "upButtonModifiedOffsetY",
            "downButton",
            "downButtonOver",
            "downButtonDown",
            "downButtonOffsetX",
            "downButtonOffsetY",
            "downButtonModifiedOffsetX",
            "downButtonModifiedOffsetY",
            "backgroundModifier",
            "backgroundModifierOn",
            "modifierButtonOffsetX",
            "modifierButtonOffsetY" } },
        { "toggle",
          { "labelTextRect", "imageOff", "imageDownOff", "imageOn", "imageDownOn", "knobCenterOffsetX",
            "knobCenterOffsetY", "background", "backgroundModifier", "backgroundModifierOn" } },
        { "slider",
          { "labelTextRect", "knobRect", "knobRectModifier", "knob", "knobModifier", "knobModifierOn", "background",
            "backgroundModifier", "backgroundModifierOn" } },
        { "midicc", {} },
        { "meter", { "imageOn", "imageOff" } },
    };

    for (const auto& [kind, own] : kinds)
    {
        auto* widget = widgetOfKind (installed.manager->getSkinXML(), kind);
        ASSERT_NE (widget, nullptr) << kind;
        // A copy, because the table is const and the shared groups are appended per kind. A knob
        // ends with 9 + 4 + 2 + 5 + 5 + 3 = 28 names, midicc with 0 + 4 + 2 + 5 = 11.
        juce::StringArray wanted (own);
        wanted.addArray (label);
        wanted.addArray ({ "positionX", "positionY" });
        // Wrapped in a String so that the comparisons below look at the text; == on two const
        // char* would compare addresses.
        const juce::String k (kind);
        if (k != "meter" && k != "toggle")
            wanted.addArray (field);
        if (k == "knob" || k == "slider")
            wanted.addArray (unit);
        // Menu is left out because its row already holds these three names.
        if (k == "knob" || k == "slider")
            wanted.addArray (fieldPlace);
        // Only presence is checked, so an attribute with an empty value passes.
        for (const auto& attribute : wanted)
            EXPECT_TRUE (widget->hasAttribute (attribute)) << kind << " lacks " << attribute;
    }
}

TEST (DefaultSkin, AssetManagerDocumentHasEveryFileTypeIconAndOverlay)
{
    ScriptedDialogsScope dialogs;
    InstalledDefaultSkin installed;
    ASSERT_TRUE (installed.manager->loadSkin());
    auto* qm = installed.manager->getQMXML();
    ASSERT_NE (qm, nullptr);

    auto* fileTypes = qm->getChildByName ("FILETYPES");
    ASSERT_NE (fileTypes, nullptr);
    for (const auto* kind : { "BANK", "PRESET", "EFFECT", "CAB", "SYSTEM", "FILE", "FOLDER", "FAVORITE", "DRIVE",
                              "CDROM", "REMOVABLE", "ANY" })
    {
        auto* type = fileTypes->getChildByAttribute ("name", kind);
        ASSERT_NE (type, nullptr) << kind;
        EXPECT_TRUE (type->getStringAttribute ("icon").isNotEmpty()) << kind;
    }
    // CAB and EFFECT are both in the list asserted above, so neither lookup needs a null check of
    // its own.
    auto* cab = fileTypes->getChildByAttribute ("name", "CAB");
    EXPECT_TRUE (cab->getStringAttribute ("iconEdited").isNotEmpty());
    EXPECT_TRUE (cab->getStringAttribute ("iconUnknown").isNotEmpty());

    auto* effect = fileTypes->getChildByAttribute ("name", "EFFECT");
    juce::StringArray effectIcons;
    // Runs through 100 to 170, then jumps to 200 and stops at 201. That is 71 + 1 = 72 ids, the
    // count expected below; two effects sharing an icon would bring it down to 71.
    for (int id = 100; id <= 200; id = (id == 170 ? 200 : id + 1))
    {
        auto* entry = effect->getChildByAttribute ("id", juce::String (id));
        ASSERT_NE (entry, nullptr) << "effect " << id;
        effectIcons.addIfNotAlreadyThere (entry->getStringAttribute ("icon"));
    }
    EXPECT_EQ (effectIcons.size(), 72) << "each effect has an icon of its own";

    auto* overlays = qm->getChildByName ("ICONOVERLAYS");
    ASSERT_NE (overlays, nullptr);
    // Overlays are found by tag name, unlike the file types, which are matched on their name
    // attribute. The null test comes first so that a missing overlay fails the check instead of
    // being dereferenced.
    for (const auto* overlay : { "NOOP", "QOR2" })
        EXPECT_TRUE (overlays->getChildByName (overlay) != nullptr
                     && overlays->getChildByName (overlay)->getStringAttribute ("image").isNotEmpty())
            << overlay;
}
