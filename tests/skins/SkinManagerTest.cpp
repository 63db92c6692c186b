/*
 * Checks how skins are found, loaded, switched and reported as damaged, using real files in a
 * temporary skin folder and real zip archives. The fixture holds the process-wide skin settings,
 * the scripted dialogs and the folder; a test fills the folder first and then builds its manager,
 * because the listing is made when the manager is constructed. Loads go either by explicit path or
 * by the stored setting, and a dialog's answer is queued before the call that shows it. Later
 * tests cover the layers below the manager (typeface check, archive assets, image decoder) and the
 * early read started by prepareSkin, which the next load takes only while the files and settings
 * it depended on are unchanged.
 */
#include "skins/SkinManager.h"
#include "SkinFixtures.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStorage.h"
#include "skins/SkinImageDecoder.h"
#include "skins/iSkinableComponent.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/ScriptedDialogs.h"

#include "support/MessageLoop.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace SkinFixtures;

namespace
{
/** Keeps the two skin settings of the process as they were. */
struct SkinSettingsGuard
{
    // Starts each test with no skin named and user views off. The persist flag is already saved
    // when this body runs, because member initialisers come first; saving it after the assignment
    // below would store 0.
    SkinSettingsGuard()
    {
        // Copies the whole buffer and not just the text up to its terminator, so the destructor
        // puts back exactly the same bytes.
        std::memcpy (savedFile, gQOR_FX_DEFAULT_SKIN_FILE, sizeof (savedFile));
        gQOR_FX_DEFAULT_SKIN_FILE[0] = 0;
        gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS = 0;
    }
    ~SkinSettingsGuard()
    {
        std::memcpy (gQOR_FX_DEFAULT_SKIN_FILE, savedFile, sizeof (savedFile));
        gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS = savedPersist;
    }
    char savedFile[sizeof (gQOR_FX_DEFAULT_SKIN_FILE)] {};
    int savedPersist = gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS;
};

// The size passed is that of the global buffer, so a longer text is cut to fit and still ends with
// a terminator.
void setSkinSetting (const char* text)
{
    juce::String (text).copyToUTF8 (gQOR_FX_DEFAULT_SKIN_FILE, sizeof (gQOR_FX_DEFAULT_SKIN_FILE));
}

juce::String skinSetting()
{
    return juce::String::fromUTF8 (gQOR_FX_DEFAULT_SKIN_FILE);
}

// Images are looked up by the 64-bit hash of the entry name, folder part included and case as
// written, so a test must spell a name exactly as the archive does.
juce::int64 hashOf (const char* name)
{
    return juce::String (name).hashCode64();
}

/** A skin "QE.sqory" whose archive holds "first.png" (green) and "second.png" and is cut a little way into the
    second entry's data: its directory is gone, the first picture is whole. Returns the archive. */
juce::File addCutSkin (SkinFolder& folder)
{
    // The skin sits directly in the skin folder with QE.sqory as its document. Only QE.zip is cut
    // below; qm.zip stays whole, so any damage reported belongs to the skin's own archive.
    folder.addSkin (".", "QE", { { "first.png", png (juce::Colours::green) }, { "second.png", png() } },
                    { { "qm.png", png() } }, "QE.sqory");
    const auto archive = folder.skins().getChildFile ("QE.zip");
    juce::MemoryBlock bytes;
    archive.loadFileAsData (bytes);
    // The four bytes that start each local file header in a zip archive. They are used to find
    // where the second entry begins without reading the directory.
    const juce::String localMark ("PK\x03\x04");
    const auto* data = static_cast<const char*> (bytes.getData());
    // The search starts 4 bytes in, past the mark of the first entry at offset 0, so the first hit
    // is the header of the second entry.
    const auto second =
        std::search (data + 4, data + bytes.getSize(), localMark.toRawUTF8(), localMark.toRawUTF8() + 4);
    EXPECT_NE (second, data + bytes.getSize());
    // A local header has 30 bytes and the name second.png 10, so with no extra field 50 bytes
    // leave about 10 bytes of the picture's data. The central directory, which a zip keeps at its
    // end, is cut off with the rest.
    bytes.setSize ((size_t) (second - data) + 50);
    folder.write ("QE.zip", bytes);
    return archive;
}

/** Records what it sees when the skin changes. */
struct Watcher : iSkinableComponent
{
    // Building a watcher is all a test does to be told of skin changes; the manager reference is
    // only there for the callback to read state from. The manager must therefore outlive the
    // watcher.
    explicit Watcher (SkinManager& m)
      : manager (m)
    {
    }
    void changeSkinCallback() override
    {
        // The values are copied at the moment of the call, since changingSkin is false again once
        // changeSkin returns and could not be checked afterwards.
        ++calls;
        sawChanging = manager.changingSkin;
        // Keeps a copy of the name and no pointer to the document, which a later switch may
        // replace.
        sawSkin = manager.getSkinXML() != nullptr ? manager.getSkinXML()->getStringAttribute ("name") : juce::String();
    }
    SkinManager& manager;
    int calls = 0;
    bool sawChanging = false;
    juce::String sawSkin;
};

// Gives one entry for each kind the loader tells apart. The prefix keeps the names of different
// skins distinct, while the two fallback entries keep fixed names because the manager looks for
// exactly those when a typeface or picture is absent.
std::vector<Entry> fullSkinEntries (const juce::String& prefix)
{
    return { { "img/" + prefix + "knob.png", png (juce::Colours::green) },
             { prefix + "picture.svg", png (juce::Colours::blue) }, // a PNG named .svg is an image
             { prefix + "jack.svg", svg() },
             { prefix + "face.stf", typeface() },
             { "_missing_font.stf", typeface ("Missing") },
             { "missing_image_release.png", png (juce::Colours::magenta) },
             { prefix + "font.ttf", text ("not used") } };
}

struct SkinManagerTest : ::testing::Test
{
    // Members are destroyed in reverse order: the folder goes first and the settings are restored
    // last. A manager is a local of the test body, so it is gone before any of the three.
    SkinSettingsGuard settings;
    ScriptedDialogsScope scope;
    SkinFolder folder;
};
} // namespace

TEST_F (SkinManagerTest, ScanListsSkinDocumentsOnlyAndSurvivesBrokenFiles)
{
    folder.addSkin ("A", "Alpha", fullSkinEntries ("a"), { { "qm.png", png() } });
    folder.addSkin ("deep/B", "Beta", fullSkinEntries ("b"), { { "qm.png", png() } });
    folder.write ("broken.sqory", "this is no XML at all");
    folder.write ("A/user.sqory", "<QMSKIN skin=\"qm.zip\"/>");

    SkinManager manager (folder.root);

    // Sorts a copy, because names and files are parallel lists in the manager and sorting one
    // alone would break their pairing. The scan order itself is not what is checked here.
    juce::StringArray names (manager.skinNames);
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (","), "Alpha,Beta");
    ASSERT_EQ (manager.skinFiles.size(), 2);
    for (const auto& file : manager.skinFiles)
        EXPECT_TRUE (file == "A/skin.sqory" || file == "deep/B/skin.sqory") << file;
}

TEST_F (SkinManagerTest, LoadsImagesDrawingsAndTypefacesByFullEntryName)
{
    // The skin's archive has 7 entries and the asset-manager's 10. A loop over the second that
    // used the first one's count would stop after load1extra4.png, so finding load1extra7.png
    // shows that each archive is walked by its own length.
    folder.addSkin ("A", "Alpha", fullSkinEntries ("load1"),
                    { { "load1qm.png", png (juce::Colours::yellow) },
                      { "load1qm.svg", svg() },
                      { "load1qm.stf", typeface ("QM") },
                      { "load1extra1.png", png() },
                      { "load1extra2.png", png() },
                      { "load1extra3.png", png() },
                      { "load1extra4.png", png() },
                      { "load1extra5.png", png() },
                      { "load1extra6.png", png() },
                      { "load1extra7.png", png() } });
    SkinManager manager (folder.root);

    ASSERT_TRUE (manager.loadSkin ("A/skin.sqory")) << manager.getLastError();
    EXPECT_TRUE (manager.skinLoaded);
    ASSERT_NE (manager.getSkinXML(), nullptr);
    EXPECT_NE (manager.getSkinXML()->getChildByName ("GridUnitSkin"), nullptr);
    ASSERT_NE (manager.getQMXML(), nullptr);
    EXPECT_EQ (manager.skinArchiveName, "Alpha.zip");
    EXPECT_EQ (manager.qmArchiveName, "qm.zip");
    EXPECT_DOUBLE_EQ (manager.skinVersion, 1.5);

    // The key is the full entry name including img/, which is why the same picture asked for by
    // its bare name gives a null image below.
    const auto knob = manager.findImage (hashOf ("img/load1knob.png"));
    ASSERT_TRUE (knob.isValid());
    EXPECT_EQ (knob.getPixelAt (1, 1).getARGB(), juce::Colours::green.getARGB());
    EXPECT_TRUE (manager.findImage (hashOf ("load1knob.png")).isNull()) << "bare name must not match";
    // The content decides the kind, not the extension: PNG bytes under an .svg name are found as
    // an image and do not appear among the drawings.
    EXPECT_TRUE (manager.findImage (hashOf ("load1picture.svg")).isValid());
    EXPECT_EQ (manager.getDrawableAssetByFileName ("load1picture.svg"), nullptr);
    EXPECT_NE (manager.getDrawableAssetByFileName ("load1jack.svg"), nullptr);
    // The asset-manager archive adds images and typefaces to the lookups but no drawings, so its
    // .svg entry stays unknown here.
    EXPECT_EQ (manager.getDrawableAssetByFileName ("load1qm.svg"), nullptr) << "drawings of the asset-manager archive";
    // Drawing names are compared with case, so the upper-case spelling finds nothing.
    EXPECT_EQ (manager.getDrawableAssetByFileName ("LOAD1JACK.SVG"), nullptr);

    // The asset-manager archive has more entries than the skin's: all of them load.
    EXPECT_TRUE (manager.findImage (hashOf ("load1extra7.png")).isValid());
    EXPECT_TRUE (manager.findImage (hashOf ("load1qm.png")).isValid());

    auto* face = manager.findTypeface ("load1face.stf");
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face->getName(), "Fixture");
    ASSERT_NE (manager.findTypeface ("load1qm.stf"), nullptr);
    EXPECT_EQ (manager.findTypeface ("load1qm.stf")->getName(), "QM");
    // The lookup does not return null because the skin holds _missing_font.stf, whose typeface is
    // handed out for any name that has none. The name of the typeface tells which one was
    // returned.
    ASSERT_NE (manager.findTypeface ("load1font.ttf"), nullptr);
    EXPECT_EQ (manager.findTypeface ("load1font.ttf")->getName(), "Missing") << "a .ttf is ignored";
    EXPECT_EQ (manager.findTypeface ("absent.stf")->getName(), "Missing");

    // The magenta pixel identifies missing_image_release.png; findImage would give a null image
    // for the same hash.
    const auto fallback = manager.findImageOrMissing (hashOf ("no such image.png"));
    ASSERT_TRUE (fallback.isValid());
    EXPECT_EQ (fallback.getPixelAt (0, 0).getARGB(), juce::Colours::magenta.getARGB());
    // Neither the ignored .ttf nor the lookups of absent names above add a problem line. Problems
    // are about entries that are there and cannot be used.
    EXPECT_TRUE (manager.getLoadProblems().isEmpty()) << manager.getLoadProblems().joinIntoString ("\n");
}

// The typeface fallback is an entry of the skin itself. A skin that leaves it out makes
// findTypeface return null, so callers have to handle that.
TEST_F (SkinManagerTest, WithoutMissingFontThereIsNoTypefaceFallback)
{
    folder.addSkin ("A", "Alpha", { { "only.png", png() } }, { { "qm.png", png() } });
    SkinManager manager (folder.root);
    ASSERT_TRUE (manager.loadSkin ("A/skin.sqory"));
    EXPECT_EQ (manager.findTypeface ("face.stf"), nullptr);
}

// One good skin is loaded first, then each bad one is tried through changeSkin. After each attempt
// the error text, the dialog and the untouched state of the good skin are checked, so a load must
// be complete before it replaces anything.
TEST_F (SkinManagerTest, BadSkinsFailWithTheirReasonAndKeepTheCurrentSkin)
{
    folder.addSkin ("Good", "Good", fullSkinEntries ("keep"), { { "keepqm.png", png() } });
    // A valid archive for the skins whose fault lies in the asset-manager document; without it
    // they would fail earlier, on the archive.
    const auto goodArchive = zip ({ { "x.png", png() } });

    // The three version cases have no a.zip at all, yet the expected reason is the version, so
    // that check has to come before the archive is opened.
    folder.write ("V1/skin.sqory", "<SKIN name=\"V1\" skin=\"a.zip\" skinEngineVersion=\"1\"/>");
    // An absent version attribute reads as 0 and is refused like any other wrong version.
    folder.write ("V0/skin.sqory", "<SKIN name=\"V0\" skin=\"a.zip\"/>");
    // The version is compared as a fraction: cutting 2.5 to an integer would give 2 and let the
    // skin through.
    folder.write ("V25/skin.sqory", "<SKIN name=\"V25\" skin=\"a.zip\" skinEngineVersion=\"2.5\"/>");
    folder.write ("Root/skin.sqory", "<NOTSKIN skin=\"a.zip\" skinEngineVersion=\"2\"/>");
    folder.write ("Xml/skin.sqory", "no XML here");
    folder.write ("NoArchive/skin.sqory", "<SKIN name=\"n\" skinEngineVersion=\"2\"/>");
    folder.write ("Corrupt/skin.sqory", "<SKIN name=\"c\" skin=\"a.zip\" skinEngineVersion=\"2\"/>");
    folder.write ("Corrupt/a.zip", text ("PK this is not a zip archive at all"));
    // The archive named here exists and is whole. The refusal is therefore about the path leaving
    // the skin's own folder, not about the content.
    folder.write ("Escape/skin.sqory", "<SKIN name=\"e\" skin=\"../Good/Good.zip\" skinEngineVersion=\"2\"/>");
    folder.write ("NoQM/skin.sqory", "<SKIN name=\"q\" skin=\"a.zip\" skinEngineVersion=\"2\"/>");
    folder.write ("NoQM/a.zip", goodArchive);
    folder.write ("BadQM/skin.sqory", "<SKIN name=\"b\" skin=\"a.zip\" skinEngineVersion=\"2\"/>");
    folder.write ("BadQM/a.zip", goodArchive);
    // The root tag is SKIN where an asset-manager document needs QMSKIN, so a readable document of
    // the wrong kind counts as none.
    folder.write ("BadQM/QM.sqory", "<SKIN skin=\"qm.zip\"/>");
    folder.write ("Truncated/skin.sqory", "<SKIN name=\"t\" skin=\"a.zip\" skinEngineVersion=\"2\"/>");
    auto truncated = zip ({ { "x.png", png() }, { "y.png", png() } });
    truncated.setSize (20); // inside the first entry's header: nothing of it can be read
    folder.write ("Truncated/a.zip", truncated);

    // Each pair is the path to switch to and a part of the message expected for it.
    // Missing/skin.sqory is never written, and the last two paths must be refused for what they
    // are, before any file is looked for.
    const std::pair<const char*, const char*> cases[] = {
        { "V1/skin.sqory", "Wrong Skin Engine Version; 1 != 2" },
        { "V0/skin.sqory", "Wrong Skin Engine Version; 0 != 2" },
        { "V25/skin.sqory", "Wrong Skin Engine Version; 2.5 != 2" },
        // A skin that cannot load names the document or the archive at fault.
        { "Root/skin.sqory", "Not a valid Skin file: the document skin.sqory" },
        { "Xml/skin.sqory", "Not a valid Skin file: the document skin.sqory" },
        { "NoArchive/skin.sqory", "Not a valid Skin file: the document skin.sqory names no archive" },
        { "Corrupt/skin.sqory", "Not a valid Skin file: the archive a.zip" },
        { "Escape/skin.sqory", "names no archive in its folder (\"../Good/Good.zip\")" },
        { "NoQM/skin.sqory", "Not a valid Skin file: the document QM.sqory" },
        { "BadQM/skin.sqory", "Not a valid Skin file: the document QM.sqory" },
        { "Truncated/skin.sqory", "Not a valid Skin file: the archive a.zip" },
        { "Missing/skin.sqory", "The file doesn't exist" },
        { "../outside.sqory", "does not name a file in the skin folder" },
        { "", "does not name a file in the skin folder" },
    };

    SkinManager manager (folder.root);
    // The argument-free loadSkin takes its path from the setting, and the checks in the loop
    // compare the setting with this value.
    setSkinSetting ("Good/skin.sqory");
    ASSERT_TRUE (manager.loadSkin());
    Watcher watcher (manager);

    for (const auto& [path, expected] : cases)
    {
        SCOPED_TRACE (path);
        SCOPED_TRACE (manager.getLastError());
        // The answer is queued before the call because the dialog is shown, and has to be
        // answered, inside changeSkin.
        scope.dialogs.answer (0);
        EXPECT_FALSE (manager.changeSkin (path));
        EXPECT_TRUE (manager.getLastError().contains (expected)) << manager.getLastError();
        ASSERT_FALSE (scope.dialogs.getShown().empty());
        EXPECT_EQ (scope.dialogs.getShown().back().title, "Failed to open file...");
        EXPECT_TRUE (scope.dialogs.getShown().back().message.contains (expected));

        // Documents, drawings, typefaces and the setting are checked separately, since replacing
        // just one of them before the load has succeeded would leave a mix of two skins.
        ASSERT_NE (manager.getSkinXML(), nullptr);
        EXPECT_EQ (manager.getSkinXML()->getStringAttribute ("name"), "Good");
        EXPECT_NE (manager.getQMXML(), nullptr);
        EXPECT_NE (manager.getDrawableAssetByFileName ("keepjack.svg"), nullptr);
        EXPECT_NE (manager.findTypeface ("keepface.stf"), nullptr);
        EXPECT_EQ (skinSetting(), "Good/skin.sqory");
    }
    EXPECT_EQ (watcher.calls, 0) << "a failed switch tells nobody";
}

TEST_F (SkinManagerTest, ChangeSkinNotifiesWhileChangingAndStoresTheSetting)
{
    folder.addSkin ("A", "Alpha", fullSkinEntries ("chA"), { { "chqm.png", png() } });
    // The knob has the same entry name as in the first skin, where it is green. Both have the same
    // hash, so a picture left over from the old skin would show up as a green pixel.
    folder.addSkin ("B", "Beta", { { "img/chAknob.png", png (juce::Colours::white) }, { "b.svg", svg() } },
                    { { "chqm.png", png() } });
    SkinManager manager (folder.root);
    ASSERT_TRUE (manager.loadSkin ("A/skin.sqory"));

    // Created after the first load, so the single call counted below can only come from the
    // switch.
    Watcher watcher (manager);
    EXPECT_FALSE (manager.changingSkin);
    ASSERT_TRUE (manager.changeSkin ("B/skin.sqory"));
    EXPECT_FALSE (manager.changingSkin);
    EXPECT_EQ (watcher.calls, 1);
    EXPECT_TRUE (watcher.sawChanging);
    EXPECT_EQ (watcher.sawSkin, "Beta");
    EXPECT_EQ (skinSetting(), "B/skin.sqory");

    // A name in both skins finds the new image; the old skin's drawings and typefaces are gone.
    EXPECT_EQ (manager.findImage (hashOf ("img/chAknob.png")).getPixelAt (0, 0).getARGB(),
               juce::Colours::white.getARGB());
    EXPECT_EQ (manager.getDrawableAssetByFileName ("chAjack.svg"), nullptr);
    EXPECT_NE (manager.getDrawableAssetByFileName ("b.svg"), nullptr);
    // Null and not a fallback typeface, because this second skin has no _missing_font.stf.
    EXPECT_EQ (manager.findTypeface ("chAface.stf"), nullptr);
}

// Covers a picture whose start looks right but whose body does not decode. Such damage cannot be
// seen while loading and is noted when the picture is first asked for.
TEST_F (SkinManagerTest, APictureThatFailsAtFirstUseGivesTheMissingPictureAndAProblemLine)
{
    folder.addSkin ("A", "Alpha",
                    { { "missing_image_release.png", png (juce::Colours::magenta) },
                      { "bad.png", pngWithDamagedBody() },
                      { "good.png", png (juce::Colours::green) } },
                    { { "q.png", png() } });
    SkinManager manager (folder.root);
    ASSERT_TRUE (manager.loadSkin ("A/skin.sqory"));
    EXPECT_TRUE (manager.getLoadProblems().isEmpty()) << "the body is only read when the picture is used";

    // Three lookups stand for repeated painting. The exact comparison after the loop shows that
    // the failure is remembered and adds one line, not three.
    for (int paint = 0; paint < 3; ++paint)
        EXPECT_EQ (manager.findImageOrMissing (hashOf ("bad.png")).getPixelAt (0, 0).getARGB(),
                   juce::Colours::magenta.getARGB());
    EXPECT_EQ (manager.getLoadProblems(), juce::StringArray ("bad.png: the image does not decode"));

    // A decoded picture is in the framework's image cache too, for readers that look there.
    const auto good = manager.findImage (hashOf ("good.png"));
    // Equal pixel data pointers mean that both images share one decoded picture; equal colours
    // alone would also be met by a second copy.
    EXPECT_EQ (juce::ImageCache::getFromHashCode (hashOf ("good.png")).getPixelData(), good.getPixelData());
}

// The alert is built from two sources, pictures that failed to decode and pictures not found in a
// damaged archive. Here the archive is whole, so only the first source may contribute.
TEST_F (SkinManagerTest, TheDamageAlertNamesTheArchiveAndEachFailedPictureOnce)
{
    folder.addSkin ("A", "Alpha",
                    { { "missing_image_release.png", png (juce::Colours::magenta) },
                      { "bad.png", pngWithDamagedBody() },
                      { "good.png", png (juce::Colours::green) } },
                    { { "q.png", png() } });
    const auto archive = folder.skins().getChildFile ("A").getChildFile ("Alpha.zip");
    SkinManager manager (folder.root);
    ASSERT_TRUE (manager.loadSkin ("A/skin.sqory"));
    ASSERT_TRUE (archive.existsAsFile());

    // Nothing used is damaged yet: no alert. A picture the skin leaves out is its own choice, not damage.
    manager.noteMissingPicture ("left_out.png");
    EXPECT_TRUE (manager.getMissingPictures().isEmpty());
    EXPECT_FALSE (manager.reportDamage());
    EXPECT_TRUE (scope.dialogs.getShown().empty());

    (void) manager.findImage (hashOf ("bad.png"));
    (void) manager.findImage (hashOf ("bad.png"));
    scope.dialogs.answer (0);
    EXPECT_TRUE (manager.reportDamage());
    ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
    const auto& shown = scope.dialogs.getShown().front();
    EXPECT_EQ (shown.title, "Failed to open file...");
    // The whole message is pinned, so a second line for bad.png, which was looked up twice, would
    // fail the comparison.
    EXPECT_EQ (shown.message, "There was an error while trying to load the file:\n\n" + archive.getFullPathName()
                                  + "\n\nSome of the skin's pictures are damaged.\n\nThese pictures could not be "
                                    "used; what shows them is drawn plainly:\nbad.png: the image does not decode");
}

// In contrast to a whole archive, a cut one makes an absent picture count as lost, because it may
// have been in the part that is gone.
TEST_F (SkinManagerTest, TheDamageAlertOfACutArchiveListsTheLostPicturesUpToALimit)
{
    const auto archive = addCutSkin (folder);
    SkinManager manager (folder.root);
    setSkinSetting ("QE.sqory");
    ASSERT_TRUE (manager.loadSkin()) << manager.getLastError();
    // Three more than the alert names. The names lost0 up to the limit minus one are listed, the
    // one numbered with the limit is the first left out, and the rest becomes "and 3 more".
    const int lost = SkinManager::maxNamedPictures + 3;
    for (int i = 0; i < lost; ++i)
        for (int asked = 0; asked < 2; ++asked)
            manager.noteMissingPicture ("lost" + juce::String (i) + ".png");
    EXPECT_EQ (manager.getMissingPictures().size(), lost) << "each picture once, however often asked for";

    const auto damage = manager.describeDamage();
    EXPECT_TRUE (damage.contains (archive.getFullPathName() + "\n\nThe archive is damaged")) << damage;
    EXPECT_TRUE (damage.contains ("\nlost0.png: not in the archive\n")) << damage;
    // The .png after the number keeps the search exact: lost1.png is not found inside lost10.png.
    EXPECT_TRUE (damage.contains ("lost" + juce::String (SkinManager::maxNamedPictures - 1) + ".png")) << damage;
    EXPECT_FALSE (damage.contains ("lost" + juce::String (SkinManager::maxNamedPictures) + ".png")) << damage;
    EXPECT_TRUE (damage.endsWith ("\n... and 3 more")) << damage;
}

TEST_F (SkinManagerTest, ASwitchTakesEffectAtOnceWhilePicturesAreUndecoded)
{
    folder.addSkin ("A", "Alpha", { { "x.png", png (juce::Colours::red) }, { "held.png", png (juce::Colours::red) } },
                    { { "q.png", png() } });
    folder.addSkin ("B", "Beta", { { "x.png", png (juce::Colours::white) } }, { { "q.png", png() } });
    SkinManager manager (folder.root);
    ASSERT_TRUE (manager.loadSkin ("A/skin.sqory"));
    // Looks up held.png but not x.png, so at the switch one picture is decoded and in use while
    // the other has not been asked for.
    const auto held = manager.findImage (hashOf ("held.png"));

    ASSERT_TRUE (manager.changeSkin ("B/skin.sqory"));
    EXPECT_EQ (manager.findImage (hashOf ("x.png")).getPixelAt (0, 0).getARGB(), juce::Colours::white.getARGB())
        << "the old skin's undecoded picture of the name is gone";
    // An image shares ownership of its pixels, so a caller that kept one can go on drawing it
    // after its skin has been replaced.
    EXPECT_EQ (held.getPixelAt (0, 0).getARGB(), juce::Colours::red.getARGB()) << "a held picture stays valid";

    // The source tree's thread looks pictures up while skins are switched: it sees one skin or the other, whole.
    std::atomic<bool> stop { false };
    // Both counters are written by the reader thread and read by the test's thread, hence atomic.
    std::atomic<int> lookups { 0 }, wrong { 0 };
    std::thread reader (
        [&]
        {
            while (! stop)
            {
                // A look into a half-replaced skin would give a null or fallback picture, whose
                // pixel is neither red nor white and is counted as wrong.
                const auto colour = manager.findImageOrMissing (hashOf ("x.png")).getPixelAt (0, 0);
                wrong += colour != juce::Colours::red && colour != juce::Colours::white ? 1 : 0;
                ++lookups;
            }
        });
    // Uses EXPECT and not ASSERT: leaving the test early would destroy a thread that has not been
    // joined, which ends the whole process. The six switches alternate A, B, A, B, A, B.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE (manager.changeSkin (i % 2 == 0 ? "A/skin.sqory" : "B/skin.sqory"));
    // Waits until the reader has really looked pictures up; otherwise a thread that started late
    // could leave the count of wrong pixels at 0 without having tested anything.
    while (lookups < 10)
        std::this_thread::yield();
    // The thread uses the manager and the locals by reference, so it has to be stopped and joined
    // before the test body ends.
    stop = true;
    reader.join();
    EXPECT_EQ (wrong, 0);
}

// When the named skin is not installed, the first listed one is loaded and the setting is
// rewritten to it. A skin that is installed but fails to load is treated differently: its setting
// is kept.
TEST_F (SkinManagerTest, LoadSkinFallsBackToTheFirstInstalledSkin)
{
    folder.addSkin ("Only", "Only", { { "o.png", png() } }, { { "q.png", png() } });
    SkinManager manager (folder.root);
    setSkinSetting ("Gone/skin.sqory");
    ASSERT_TRUE (manager.loadSkin());
    EXPECT_EQ (skinSetting(), "Only/skin.sqory");
    EXPECT_EQ (manager.getSkinXML()->getStringAttribute ("name"), "Only");
}

TEST_F (SkinManagerTest, ACutArchiveGivesWhatCanBeReadAndIsNamedInTheAlert)
{
    // The shipped skin's archive cut short: its directory is gone, the pictures before the cut are whole.
    const auto archive = addCutSkin (folder);

    SkinManager manager (folder.root);
    setSkinSetting ("QE.sqory");
    // Queued although no dialog may appear during loadSkin; the alert that uses it comes from
    // reportDamage.
    scope.dialogs.answer (0);
    ASSERT_TRUE (manager.loadSkin()) << manager.getLastError();
    ASSERT_NE (manager.getSkinXML(), nullptr) << "the editor has a skin to draw";
    // Without a directory the entries have to be found from their local headers. The first picture
    // lies before the cut and is whole, the second is incomplete and must come back null and not
    // partly drawn.
    EXPECT_EQ (manager.findImage (hashOf ("first.png")).getPixelAt (0, 0), juce::Colours::green);
    EXPECT_TRUE (manager.findImage (hashOf ("second.png")).isNull());
    EXPECT_EQ (manager.getDamagedArchives(), juce::StringArray (archive.getFullPathName()));

    // Told once the editor's screens have asked for their pictures, in one alert.
    EXPECT_TRUE (scope.dialogs.getShown().empty());
    EXPECT_TRUE (manager.reportDamage());
    ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
    const auto& shown = scope.dialogs.getShown().front();
    EXPECT_EQ (shown.title, "Failed to open file...");
    EXPECT_TRUE (shown.message.contains (archive.getFullPathName())) << shown.message;
    // The user is pointed to the archive, which is the damaged file; naming the document would
    // send them to a file that is intact.
    EXPECT_FALSE (shown.message.contains ("QE.sqory")) << shown.message;
}

// Only the asset-manager's pictures are lost here, so the load still succeeds. This is milder than
// a wrong or absent asset-manager document, which makes the whole skin fail.
TEST_F (SkinManagerTest, ABrokenAssetManagerArchiveIsNamedAndTheEditorKeepsItsSkin)
{
    folder.addSkin (".", "QE", { { "editor.png", png (juce::Colours::blue) } }, { { "qm.png", png() } }, "QE.sqory");
    const auto qmArchive = folder.skins().getChildFile ("qm.zip");
    // Overwrites the good archive that addSkin has just written; the documents beside it stay
    // valid.
    folder.write ("qm.zip", text ("this is no archive"));

    SkinManager manager (folder.root);
    setSkinSetting ("QE.sqory");
    scope.dialogs.answer (0);
    ASSERT_TRUE (manager.loadSkin()) << manager.getLastError();
    EXPECT_EQ (manager.findImage (hashOf ("editor.png")).getPixelAt (0, 0), juce::Colours::blue);
    EXPECT_NE (manager.getQMXML(), nullptr);
    EXPECT_TRUE (manager.findImage (hashOf ("qm.png")).isNull());
    EXPECT_EQ (manager.getDamagedArchives(), juce::StringArray (qmArchive.getFullPathName()));

    EXPECT_TRUE (manager.reportDamage());
    ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
    const auto& shown = scope.dialogs.getShown().front();
    EXPECT_TRUE (shown.message.contains (qmArchive.getFullPathName())) << shown.message;
    EXPECT_FALSE (shown.message.contains ("QE.sqory")) << shown.message;
}

TEST_F (SkinManagerTest, AChosenSkinThatCannotLoadAtAllFallsBackToTheShippedSkin)
{
    folder.addSkin (".", "QE", { { "shipped.png", png (juce::Colours::green) } }, { { "qm.png", png() } }, "QE.sqory");
    folder.addSkin ("Mine", "Mine", { { "mine.png", png() } }, { { "qm.png", png() } });
    // A second loadable skin, so the test can tell a fallback to the shipped one from a fallback
    // to whichever other skin happens to work.
    folder.addSkin ("Other", "Other", { { "other.png", png() } }, { { "qm.png", png() } });
    const auto archive = folder.skins().getChildFile ("Mine/Mine.zip");
    folder.write ("Mine/Mine.zip", text ("no archive at all"));

    SkinManager manager (folder.root);
    setSkinSetting ("Mine/skin.sqory");
    scope.dialogs.answer (0);
    ASSERT_TRUE (manager.loadSkin());
    ASSERT_NE (manager.getSkinXML(), nullptr);
    EXPECT_EQ (manager.getSkinXML()->getStringAttribute ("name"), "QE");
    EXPECT_EQ (manager.findImage (hashOf ("shipped.png")).getPixelAt (0, 0), juce::Colours::green);
    EXPECT_EQ (skinSetting(), "Mine/skin.sqory") << "the user's choice is kept for the next start";

    // Unlike a partly readable archive, one that gives nothing is reported by loadSkin itself,
    // without a call of reportDamage.
    ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
    EXPECT_TRUE (scope.dialogs.getShown().front().message.contains (archive.getFullPathName()))
        << scope.dialogs.getShown().front().message;
}

// With nothing installed there is nothing to fall back to, so the setting is left as it was and
// the user is not bothered with a dialog.
TEST_F (SkinManagerTest, AnEmptySkinFolderStartsWithoutASkinAndWithoutADialog)
{
    SkinManager manager (folder.root);
    setSkinSetting ("QE.sqory");
    EXPECT_TRUE (manager.skinNames.isEmpty());
    EXPECT_FALSE (manager.loadSkin());
    // The flag is true although no skin was loaded. Code that needs a skin has to test getSkinXML
    // for null instead.
    EXPECT_TRUE (manager.skinLoaded);
    EXPECT_EQ (manager.getSkinXML(), nullptr);
    EXPECT_TRUE (scope.dialogs.getShown().empty());
    EXPECT_EQ (skinSetting(), "QE.sqory");
}

TEST_F (SkinManagerTest, OutOfRangeIndexKeepsTheCurrentSkin)
{
    folder.addSkin ("A", "Alpha", { { "idx.png", png() } }, { { "q.png", png() } });
    SkinManager manager (folder.root);
    ASSERT_TRUE (manager.loadSkinAtIndex (0));

    // One skin is listed, so 0 is the only valid index: -1 lies just below the range, 1 just above
    // it and 1000 far outside.
    for (const int index : { -1, 1, 1000 })
    {
        scope.dialogs.answer (0);
        EXPECT_FALSE (manager.loadSkinAtIndex (index));
        EXPECT_NE (manager.getSkinXML(), nullptr) << index;
        EXPECT_FALSE (manager.getLastError().isEmpty());
    }
}

TEST_F (SkinManagerTest, UserViewsAreChosenByTheFlagAndTheFlagIsKept)
{
    folder.addSkin ("A", "Alpha", { { "uv.png", png() } }, { { "q.png", png() } });
    SkinManager manager (folder.root);
    setSkinSetting ("A/skin.sqory");

    // The flag asks for the user's own views, but none are saved yet, so the load quietly takes
    // QM.sqory instead of failing.
    gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS = 1;
    ASSERT_TRUE (manager.loadSkin());
    EXPECT_EQ (manager.getQMXML()->getStringAttribute ("name"), "qm") << "no user.sqory: QM.sqory";

    folder.write ("A/user.sqory", "<QMSKIN name=\"user\" skin=\"qm.zip\"/>");
    // The flag is turned off on purpose, so that only the argument can select the user's document.
    // Afterwards the flag must still be 0, because the argument is a choice for one call.
    gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS = 0;
    ASSERT_TRUE (manager.loadUserQMXML (true));
    EXPECT_EQ (manager.getQMXML()->getStringAttribute ("name"), "user");
    EXPECT_EQ (gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS, 0);

    ASSERT_TRUE (manager.loadUserQMXML (false));
    EXPECT_EQ (manager.getQMXML()->getStringAttribute ("name"), "qm");
}

TEST_F (SkinManagerTest, QMDocumentListenersSeeTheOldAndTheNewDocumentOnEveryReplacement)
{
    // Joins both names inside the callback, while the old document still exists. The old one is
    // null on the first load; the new one is used without a test because a replacement always
    // brings a document here.
    struct Recorder : SkinManager::QMDocumentListener
    {
        void qmDocumentReplaced (juce::XmlElement* oldDocument, juce::XmlElement* newDocument) override
        {
            // The old document must still be readable here.
            seen.add ((oldDocument != nullptr ? oldDocument->getStringAttribute ("name") : juce::String ("none"))
                      + " -> " + newDocument->getStringAttribute ("name"));
        }
        juce::StringArray seen;
    } recorder;

    folder.addSkin ("A", "Alpha", { { "ql.png", png() } }, { { "q.png", png() } });
    folder.write ("A/user.sqory", "<QMSKIN name=\"user\" skin=\"qm.zip\"/>");
    // This document has no version and no archive, so the switch is refused before any replacement
    // and the listener must hear nothing.
    folder.write ("Bad/skin.sqory", "<SKIN/>");
    SkinManager manager (folder.root);
    // Only a pointer is passed. The recorder is declared before the manager and so outlives it,
    // and it can be removed while the manager lives on.
    manager.addQMDocumentListener (&recorder);

    setSkinSetting ("A/skin.sqory");
    ASSERT_TRUE (manager.loadSkin());
    ASSERT_TRUE (manager.loadUserQMXML (true));
    scope.dialogs.answer (0);
    EXPECT_FALSE (manager.changeSkin ("Bad/skin.sqory")) << "a failed load replaces nothing";
    // Removed before the last reload, which would otherwise add "user -> qm" as a third line.
    manager.removeQMDocumentListener (&recorder);
    ASSERT_TRUE (manager.loadUserQMXML (false));

    EXPECT_EQ (recorder.seen, juce::StringArray ({ "none -> qm", "qm -> user" }));
}

TEST_F (SkinManagerTest, SaveQMXMLWritesBesideTheSkinAndReportsFailures)
{
    folder.addSkin ("A", "Alpha", { { "sv.png", png() } }, { { "q.png", png() } });
    SkinManager manager (folder.root);
    setSkinSetting ("A/skin.sqory");
    ASSERT_TRUE (manager.loadSkin());

    juce::XmlElement views ("QMSKIN");
    views.setAttribute ("skin", "qm.zip");
    views.createNewChildElement ("VIEW")->setAttribute ("name", "mine");
    // True writes the user's views to user.sqory and false writes QM.sqory, both in the folder of
    // the loaded skin, so a skin must be loaded first.
    ASSERT_TRUE (manager.saveQMXML (&views, true).wasOk());
    const auto saved = juce::parseXML (folder.skins().getChildFile ("A/user.sqory"));
    ASSERT_NE (saved, nullptr);
    // The false argument makes the order of attributes count too, so the document has to come back
    // exactly as it was built.
    EXPECT_TRUE (saved->isEquivalentTo (&views, false));
    EXPECT_TRUE (folder.skins()
                     .getChildFile ("A/user.sqory")
                     .loadFileAsString()
                     .startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    // A disk that fills up: the saved views stay as they were and the reason is shown.
    const auto user = folder.skins().getChildFile ("A/user.sqory");
    const auto savedText = user.loadFileAsString();
    // Each added element takes at least 28 bytes, so 200 of them make more than 5600, well over
    // the limit of 1024 set below. The write must fail part of the way through.
    for (int i = 0; i < 200; ++i)
        views.createNewChildElement ("VIEW")->setAttribute ("name", "view number " + juce::String (i));
    {
        // The limit holds for this block only, so the later writes of the test are not affected by
        // it.
        ScopedFileSizeLimit limited (1024);
        ASSERT_TRUE (limited.isActive());
        scope.dialogs.answer (0);
        EXPECT_TRUE (manager.saveQMXML (&views, true).failed());
    }
    // An unchanged file means that the new text is not written straight over the old one;
    // otherwise the views would now be cut at the limit.
    EXPECT_EQ (user.loadFileAsString(), savedText);
    EXPECT_TRUE (scope.dialogs.getShown().back().message.contains ("File too large"));

    // A target that cannot be replaced: the old content stays and the failure is reported.
    const auto qm = folder.skins().getChildFile ("A/QM.sqory");
    const auto before = qm.loadFileAsString();
    // A directory takes the place of the file, so the save cannot put its result under that name,
    // whatever the permissions of the user running the test.
    qm.deleteFile();
    qm.createDirectory();
    scope.dialogs.answer (0);
    EXPECT_TRUE (manager.saveQMXML (&views, false).failed());
    EXPECT_EQ (scope.dialogs.getShown().back().title, "Error whilst saving");
    EXPECT_FALSE (manager.getLastError().isEmpty());

    scope.dialogs.answer (0);
    // A null document is refused as a failure with its own dialog and is not written as an empty
    // file, hence the extra answer before it.
    EXPECT_TRUE (manager.saveQMXML (nullptr, true).failed());
    EXPECT_TRUE (qm.isDirectory());
    EXPECT_FALSE (before.isEmpty());
}

TEST_F (SkinManagerTest, TooLongSkinPathIsRefusedBeforeAnythingChanges)
{
    folder.addSkin ("A", "Alpha", { { "long.png", png() } }, { { "q.png", png() } });
    SkinManager manager (folder.root);
    ASSERT_TRUE (manager.loadSkin ("A/skin.sqory"));
    scope.dialogs.answer (0);
    // The path has 306 characters. The skin loaded before has to remain, just as after any other
    // refused switch.
    EXPECT_FALSE (manager.changeSkin (juce::String::repeatedString ("x", 300) + ".sqory"));
    EXPECT_NE (manager.getSkinXML(), nullptr);
}

// The check has to refuse damaged data before the framework's reader sees it. Each case starts
// from a small valid body and breaks one thing, so a wrong result points to a single rule.
TEST (SkinTypefaceCheck, AcceptsTheSerialisedFormAndRefusesDamagedOnes)
{
    const auto good = typeface();
    EXPECT_TRUE (SkinAssets::isWellFormedTypeface (good.getData(), good.getSize()));

    // Hand-built decompressed bodies, each compressed as the real form is.
    const auto compress = [] (const juce::MemoryBlock& body)
    {
        juce::MemoryBlock out;
        {
            // The inner block sets the order: gz is destroyed first and writes out its remaining
            // compressed data, then raw trims the memory block to the bytes written. Returning
            // before that would give an unfinished block.
            juce::MemoryOutputStream raw (out, false);
            juce::GZIPCompressorOutputStream gz (raw);
            gz.write (body.getData(), body.getSize());
        }
        return out;
    };
    // Writes the fields in stream order: name, bold, italic, ascent, default character, glyph
    // count, glyphs, pair count. The counts are separate arguments so that they can disagree with
    // the data; no pair records are ever written, so a count above 0 is already wrong.
    const auto body = [] (int numGlyphs, const std::vector<uint8_t>& glyphs, int numPairs)
    {
        juce::MemoryOutputStream out;
        out.writeString ("F");
        out.writeBool (false);
        out.writeBool (false);
        out.writeFloat (0.8f);
        out.writeShort (' ');
        out.writeInt (numGlyphs);
        out.write (glyphs.data(), glyphs.size());
        out.writeInt (numPairs);
        return out.getMemoryBlock();
    };
    // One glyph in 16 bytes: 2 for the character, 4 for the width, then the path with m and two
    // 4-byte coordinates, closed by e. The m is therefore at index 6 and the e is last.
    const std::vector<uint8_t> glyphA { 'A', 0, 0, 0, 0, 0, 'm', 0, 0, 0, 0, 0, 0, 0, 0, 'e' };
    auto twoSame = glyphA;
    twoSame.insert (twoSame.end(), glyphA.begin(), glyphA.end());
    auto badOp = glyphA;
    // Replaces the m at index 6 with a letter that is no path operation.
    badOp[6] = 'x';
    auto noEnd = glyphA;
    // Without the closing e the path runs on into the pair count that follows, so the reader has
    // to notice the end of the data by itself.
    noEnd.pop_back();

    // The true or false is the expected verdict. The count 0x7fffffff comes with the data of one
    // glyph, so it must be refused by what is there and not trusted for a loop or an allocation.
    // The uncompressed case holds a valid body, so only the lack of compression can fail it.
    const std::tuple<const char*, juce::MemoryBlock, bool> cases[] = {
        { "one glyph", compress (body (1, glyphA, 0)), true },
        { "huge glyph count", compress (body (0x7fffffff, glyphA, 0)), false },
        { "negative glyph count", compress (body (-1, glyphA, 0)), false },
        { "same glyph twice", compress (body (2, twoSame, 0)), false },
        { "unknown path operation", compress (body (1, badOp, 0)), false },
        { "path without end", compress (body (1, noEnd, 0)), false },
        { "kerning pairs missing", compress (body (1, glyphA, 5)), false },
        { "not compressed", body (1, glyphA, 0), false },
        { "empty", juce::MemoryBlock(), false },
    };
    for (const auto& [name, bytes, expected] : cases)
        EXPECT_EQ (SkinAssets::isWellFormedTypeface (bytes.getData(), bytes.getSize()), expected) << name;
}

TEST (SkinTypefaceCheck, TheCheckedBytesMakeTheTypefaceTheFrameworkReads)
{
    // Bold italic, a character beyond the 16-bit range (written as a surrogate pair), a kerning pair and a default
    // character other than a space: the typeface made from the checked, inflated bytes is the one the framework
    // reads from the compressed form.
    const juce::juce_wchar wide = 0x1d11e;
    juce::CustomTypeface source;
    source.setCharacteristics ("Kern", 0.75f, true, true, 'x');
    juce::Path a, b, w;
    a.addTriangle (0.0f, 1.0f, 0.3f, 0.0f, 0.6f, 1.0f);
    b.addRectangle (0.1f, 0.0f, 0.4f, 1.0f);
    w.addEllipse (0.0f, 0.2f, 0.9f, 0.6f);
    source.addGlyph ('A', a, 0.6f);
    source.addGlyph ('x', b, 0.5f);
    source.addGlyph (wide, w, 0.9f);
    source.addKerningPair ('A', 'x', -0.125f);
    source.addKerningPair (wide, 'A', 0.25f);
    juce::MemoryOutputStream compressed;
    ASSERT_TRUE (source.writeToStream (compressed));

    juce::MemoryBlock plain;
    // Checking and inflating are one step: plain receives the inflated bytes, and makeTypeface
    // then works on those without decompressing a second time.
    ASSERT_TRUE (SkinAssets::inflateWellFormedTypeface (compressed.getData(), compressed.getDataSize(), plain));
    const auto made = SkinAssets::makeTypeface (plain);
    // The false argument makes the stream read the compressed bytes in place, so that block has to
    // live as long as the stream.
    juce::MemoryInputStream in (compressed.getData(), compressed.getDataSize(), false);
    juce::CustomTypeface read (in);

    // Exact comparison, even of floats, is right because both typefaces come from the same stored
    // bytes and no rounding may separate them.
    EXPECT_EQ (made->getName(), read.getName());
    EXPECT_EQ (made->getStyle(), read.getStyle());
    EXPECT_EQ (made->getAscent(), read.getAscent());
    // The text reaches each special case: Ax and the wide character before A use the two kerning
    // pairs, and the question mark has no glyph, so the default character x has to stand in.
    juce::String text ("AxA?");
    text << juce::String::charToString (wide) << "A";
    EXPECT_EQ (made->getStringWidth (text), read.getStringWidth (text));
    juce::Array<int> madeGlyphs, readGlyphs;
    juce::Array<float> madeOffsets, readOffsets;
    made->getGlyphPositions (text, madeGlyphs, madeOffsets);
    read.getGlyphPositions (text, readGlyphs, readOffsets);
    EXPECT_EQ (madeGlyphs, readGlyphs);
    EXPECT_EQ (madeOffsets, readOffsets);
    for (const auto glyph : readGlyphs)
    {
        juce::Path fromMade, fromRead;
        made->getOutlineForGlyph (glyph, fromMade);
        read.getOutlineForGlyph (glyph, fromRead);
        EXPECT_EQ (fromMade.toString(), fromRead.toString()) << glyph;
    }
}

TEST (SkinAssets, DamagedEntriesAreSkippedAndNoted)
{
    auto damagedPng = png();
    // 20 bytes keep the PNG signature and the start of the header chunk, enough to be taken for an
    // image but not enough to decode.
    damagedPng.setSize (20);
    const auto archive = zip ({ { "fine.png", png() },
                                { "damaged.png", damagedPng },
                                { "damaged.stf", text ("garbage") },
                                { "broken.svg", text ("hello") } });
    juce::MemoryInputStream in (archive, false);
    SkinAssets assets;
    ASSERT_TRUE (assets.addArchive (in, true).wasOk());
    EXPECT_EQ (assets.getNumImages(), 1);
    // A damaged typeface or drawing keeps its name in the list while its lookup gives null. A
    // listed name is therefore no proof that the entry can be used.
    EXPECT_EQ (assets.getTypefaceNames(), juce::StringArray ("damaged.stf"));
    EXPECT_EQ (assets.findTypeface ("damaged.stf", "none"), nullptr);
    EXPECT_EQ (assets.getDrawableNames(), juce::StringArray ("broken.svg"));
    EXPECT_EQ (assets.findDrawable ("broken.svg"), nullptr);
    // One line for each of the three damaged entries; the failed lookups above must not add
    // further ones.
    EXPECT_EQ (assets.getProblems().size(), 3) << assets.getProblems().joinIntoString ("\n");
}

TEST (SkinAssets, ManyEntriesKeepTheirPicturesAndArchiveOrder)
{
    // Many entries: each picture must land under its own name, the problems must read in archive order, and of two
    // entries with one name the later must win.
    const auto colourOf = [] (int i) { return juce::Colour ((juce::uint8) (i * 2), (juce::uint8) (255 - i), 7); };
    auto damaged = png();
    damaged.setSize (20);
    std::vector<Entry> entries;
    juce::StringArray expectedProblems;
    for (int i = 0; i < 100; ++i)
    {
        const auto name = "img/" + juce::String (i) + ".png";
        // Damaged pictures fall on 5, 22, 39, 56, 73 and 90, the bad typefaces on 3, 26, 49, 72
        // and 95. The two series do not meet, and being mixed they show whether the problems keep
        // archive order across kinds.
        if (i % 17 == 5)
        {
            entries.push_back ({ name, damaged });
            expectedProblems.add (name + ": the image does not decode");
        }
        else if (i % 23 == 3)
        {
            entries.push_back ({ "fonts/" + juce::String (i) + ".stf", text ("not a typeface") });
            expectedProblems.add ("fonts/" + juce::String (i) + ".stf: not a typeface");
        }
        else
        {
            entries.push_back ({ name, png (colourOf (i)) });
        }
    }
    // The same name as the first entry at the far end of the archive, so an order lost while many
    // entries are handled would let the older picture win.
    entries.push_back ({ "img/0.png", png (juce::Colours::blue) });

    const auto archive = zip (entries);
    juce::MemoryInputStream in (archive, false);
    SkinAssets assets;
    ASSERT_TRUE (assets.addArchive (in, true).wasOk());
    EXPECT_EQ (assets.getProblems(), expectedProblems);
    // The loop adds 100 entries less 6 damaged pictures and 5 bad typefaces, which leaves 89
    // pictures. The repeated img/0.png makes 90, so the count is of pictures read and not of
    // distinct names.
    EXPECT_EQ (assets.getNumImages(), 100 - 6 - 5 + 1);
    // Starts at 1 because img/0.png no longer has the colour of its index; it is checked after the
    // loop.
    for (int i = 1; i < 100; ++i)
    {
        if (i % 17 == 5 || i % 23 == 3)
            continue;
        const auto image = assets.findImage (("img/" + juce::String (i) + ".png").hashCode64());
        ASSERT_TRUE (image.isValid()) << i;
        EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), colourOf (i).getARGB()) << i;
    }
    EXPECT_EQ (assets.findImage (juce::String ("img/0.png").hashCode64()).getPixelAt (1, 1).getARGB(),
               juce::Colours::blue.getARGB());
}

TEST (SkinImageDecoder, DamagedImagesGiveNullImagesNotCrashes)
{
    auto jpeg = [] (int quality)
    {
        juce::Image image (juce::Image::RGB, 16, 16, true);
        image.clear (image.getBounds(), juce::Colours::orange);
        juce::MemoryBlock bytes;
        juce::MemoryOutputStream out (bytes, false);
        juce::JPEGImageFormat format;
        format.setQuality ((float) quality / 100.0f);
        format.writeImageToStream (image, out);
        // Trims the block to the bytes written while the stream is still alive, so the returned
        // copy has no unused space at its end.
        out.flush();
        return bytes;
    };
    // Takes the block by value, so the caller's bytes stay whole; the same holds for flip.
    auto cut = [] (juce::MemoryBlock bytes, size_t size)
    {
        bytes.setSize (size);
        return bytes;
    };
    auto flip = [] (juce::MemoryBlock bytes, size_t at)
    {
        // Offset 18 used below lies in the image width, which a PNG stores in bytes 16 to 19. The
        // change also makes the header's checksum wrong.
        static_cast<uint8_t*> (bytes.getData())[at] ^= 0x5a;
        return bytes;
    };

    // The flag says whether decoding must succeed. Of the 20 bytes cut from the larger PNG, 12 are
    // the closing chunk and 4 the checksum before it, so the last 4 bytes of pixel data are lost
    // too and the picture is incomplete.
    const std::tuple<const char*, juce::MemoryBlock, bool> cases[] = {
        { "png", png(), true },
        { "jpeg", jpeg (90), true },
        { "png cut in its header", cut (png(), 20), false },
        { "png cut in its data", cut (png (juce::Colours::red, 64), png (juce::Colours::red, 64).getSize() - 20),
          false },
        { "png header damaged", flip (png(), 18), false },
        { "jpeg cut short", cut (jpeg (90), 40), false },
        { "only a png signature", cut (png(), 8), false },
    };
    for (const auto& [name, bytes, valid] : cases)
    {
        // Even the bare 8-byte signature passes, because this test looks at the start of the data
        // only. Whether the picture can be used is known after decode.
        ASSERT_TRUE (SkinImageDecoder::looksLikeImage (bytes.getData(), bytes.getSize())) << name;
        EXPECT_EQ (SkinImageDecoder::decode (bytes.getData(), bytes.getSize()).isValid(), valid) << name;
    }
    const auto green = png (juce::Colours::green);
    const auto decoded = SkinImageDecoder::decode (green.getData(), green.getSize());
    EXPECT_EQ (decoded.getPixelAt (2, 2).getARGB(), juce::Colours::green.getARGB());
}

// The skin folder may hold things that would hang a simple scan. The test must reach its first
// check at all, and the good skin has to be listed once.
TEST_F (SkinManagerTest, ScanEndsOnLinkLoopsAndNeverOpensSpecialFiles)
{
    folder.addSkin ("good", "Good", fullSkinEntries ("g"), { { "qm.png", png() } });
    const auto skins = folder.root.getChildFile ("Skins");
    // The link points from inside good back to the skin folder, and the next one points good at
    // itself. A scan that followed them would find the same skin under ever longer paths.
    ASSERT_EQ (::symlink ("..", skins.getChildFile ("good/up").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (".", skins.getChildFile ("good/self").getFullPathName().toRawUTF8()), 0);
    // Opening a named pipe for reading blocks until someone writes to it, so the scan has to look
    // at the file's type first. The next link leads to a device that can be read without end.
    ASSERT_EQ (::mkfifo (skins.getChildFile ("pipe.sqory").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (::symlink ("/dev/zero", skins.getChildFile ("zero.sqory").getFullPathName().toRawUTF8()), 0);
    folder.write ("hostile.sqory", "<SKIN name=\"Hostile\"><?x?>b</SKIN>");

    // The listing reads no further than the root's opening tag: the hostile body is only met (and refused) at load.
    SkinManager manager (folder.root);
    // Compared without sorting: documents directly in the skin folder come before those in its
    // subfolders, and the other parallel list follows the same order.
    EXPECT_EQ (manager.skinNames.joinIntoString (","), "Hostile,Good");
    EXPECT_EQ (manager.skinFiles.joinIntoString (","), "hostile.sqory,good/skin.sqory");
    scope.dialogs.answer (0);
    EXPECT_FALSE (manager.changeSkin ("hostile.sqory"));
    EXPECT_TRUE (manager.getLastError().contains ("is not a skin document")) << manager.getLastError();
}

TEST_F (SkinManagerTest, ListingReadsTheRootTagAndSkipsFilesWhoseHeadIsNoOpeningTag)
{
    // As many blanks as the listing reads at most, so whatever follows them in a file lies outside
    // the bound.
    const juce::String farAway (juce::String::repeatedString (" ", (int) SkinManager::maxHeadBytes));
    // Only a.sqory may be listed: its head is complete and the broken body is not reached. The
    // others fail on an end or root beyond the bound, a second opening bracket inside the tag, a
    // root that is not SKIN, an open quote, a document type before the root, or no content.
    const std::pair<const char*, juce::String> files[] = {
        { "a.sqory", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by hand -->\n"
                     "<SKIN name=\"Alpha\" skin=\"a.zip\"><broken <<< body" },
        { "c.sqory", "<SKIN name=\"Gamma\"" + farAway + "/>" }, // no end within the bound
        { "d.sqory", "<SKIN name=\"Delta\" <x>" },
        { "e.sqory", "<QMSKIN name=\"Epsilon\"/>" },
        { "f.sqory", "<SKIN name=\"Zeta>" },
        { "g.sqory", "<!DOCTYPE SKIN><SKIN name=\"Eta\"/>" },
        { "h.sqory", "<!--" + farAway + "--><SKIN name=\"Theta\"/>" },
        { "i.sqory", "" },
    };
    for (const auto& [name, content] : files)
        folder.write (name, content);
    // Puts several exceptions into one head that must still be accepted: a UTF-8 byte order mark,
    // a closing bracket inside a quoted value, an escaped character in the name, and bytes after
    // the tag that are no XML.
    const char withMark[] = "\xef\xbb\xbf<SKIN other='a>b' name=\"B&gt;eta\"/>\x01\x02 not XML";
    // Passed as raw bytes less the string's terminator, so the control characters reach the file
    // as they are.
    folder.write ("b.sqory", juce::MemoryBlock (withMark, sizeof (withMark) - 1));

    SkinManager manager (folder.root);
    // b.sqory was written last and is listed second, so the listing follows the file names and not
    // the order of writing.
    EXPECT_EQ (manager.skinNames.joinIntoString (","), "Alpha,B>eta");
    EXPECT_EQ (manager.skinFiles.joinIntoString (","), "a.sqory,b.sqory");
}

namespace
{
bool waitUntilPrepared (const SkinManager& manager)
{
    // Tests assert this result before they load or change files, so that the early read is known
    // to have finished with the old state.
    return MessageLoop::waitWithoutMessages ([&manager] { return manager.isPreparedSkinReady(); });
}

/** A drawing, a typeface, a picture and a damaged picture: everything a load keeps or notes. */
std::vector<Entry> preparedEntries (juce::Colour colour)
{
    auto damaged = png();
    damaged.setSize (20);
    return { { "p.png", png (colour) },
             { "p.svg", svg() },
             { "p.stf", typeface() },
             { "bad.png", damaged },
             { "bad.svg", text ("no") } };
}
} // namespace

TEST_F (SkinManagerTest, APreparedSkinIsTakenWhenItsFilesAreUnchanged)
{
    folder.addSkin ("A", "Alpha", preparedEntries (juce::Colours::green), { { "q.png", png() } });
    folder.addSkin ("B", "Beta", preparedEntries (juce::Colours::blue), { { "q.png", png() } });
    setSkinSetting ("B/skin.sqory");

    // The reference: a manager that never prepared loads the same skin directly, and its problem
    // list is compared with the prepared one below.
    SkinManager direct (folder.root);
    ASSERT_TRUE (direct.loadSkin());
    EXPECT_FALSE (direct.wasLastLoadPrepared());

    SkinManager manager (folder.root);
    // The setting has to be in place before this call, because it tells the early read which skin
    // to take.
    manager.prepareSkin();
    ASSERT_TRUE (waitUntilPrepared (manager));
    ASSERT_TRUE (manager.loadSkin());
    EXPECT_TRUE (manager.wasLastLoadPrepared());

    EXPECT_EQ (manager.getSkinXML()->getStringAttribute ("name"), "Beta");
    EXPECT_EQ (manager.getQMXML()->getStringAttribute ("name"), "qm");
    EXPECT_EQ (manager.findImage (hashOf ("p.png")).getPixelAt (1, 1).getARGB(), juce::Colours::blue.getARGB());
    EXPECT_NE (manager.getDrawableAssetByFileName ("p.svg"), nullptr);
    EXPECT_NE (manager.findTypeface ("p.stf"), nullptr);
    EXPECT_EQ (manager.getLoadProblems(), direct.getLoadProblems());
    // The two lines are for bad.png and bad.svg; the early read has to carry its problems along
    // with the assets.
    EXPECT_EQ (manager.getLoadProblems().size(), 2);

    // The early read has one use: a later switch reads for itself. Each switch tells of the skin's broken pictures.
    scope.dialogs.answer (0);
    ASSERT_TRUE (manager.changeSkin ("A/skin.sqory"));
    EXPECT_FALSE (manager.wasLastLoadPrepared());
    scope.dialogs.answer (0);
    ASSERT_TRUE (manager.changeSkin ("B/skin.sqory"));
    // One alert for each switch. The loadSkin before them met the same broken pictures but showed
    // no dialog.
    EXPECT_EQ (scope.dialogs.getShown().size(), 2u);
    EXPECT_FALSE (manager.wasLastLoadPrepared());
    // The early read was for B, and the switch to A left it unused for good: even the later switch
    // back to B reads the files again.
    EXPECT_FALSE (manager.isPreparedSkinReady()) << "what was read and not taken is dropped";
}

TEST_F (SkinManagerTest, ASkinFileChangedAfterThePrepareIsReadAgain)
{
    // One change made between the early read and the load, with the skin name, views name and
    // pixel that a fresh read must give. An early result taken in spite of the change would show
    // the old values.
    struct Case
    {
        const char* what;
        std::function<void (SkinFolder&)> change;
        const char* expectedSkin;
        const char* expectedViews;
        juce::uint32 expectedPixel;
    };
    const auto red = juce::Colours::red.getARGB(), blue = juce::Colours::blue.getARGB();
    // The same archive written again must also cause a new read, although the picture looks the
    // same. With the asset-manager archive changed, its blue p.png wins over the skin's red one.
    // The last two cases touch no file, only a setting.
    const Case cases[] = {
        { "skin document",
          [] (SkinFolder& f)
          {
              f.write ("A/skin.sqory", "<SKIN name=\"Alpha2\" skin=\"Alpha.zip\" "
                                       "skinEngineVersion=\"2\"/>");
          },
          "Alpha2", "qm", red },
        { "skin archive",
          [] (SkinFolder& f) {
              f.write ("A/Alpha.zip", zip ({ { "p.png", png (juce::Colours::blue) } }));
          },
          "Alpha", "qm", blue },
        { "same archive again",
          [] (SkinFolder& f) {
              f.write ("A/Alpha.zip", zip ({ { "p.png", png() } }));
          },
          "Alpha", "qm", red },
        { "asset-manager document",
          [] (SkinFolder& f) { f.write ("A/QM.sqory", "<QMSKIN name=\"qm2\" skin=\"qm.zip\"/>"); }, "Alpha", "qm2",
          red },
        { "asset-manager archive",
          [] (SkinFolder& f) {
              f.write ("A/qm.zip", zip ({ { "p.png", png (juce::Colours::blue) } }));
          },
          "Alpha", "qm", blue },
        { "user views saved",
          [] (SkinFolder& f) { f.write ("A/user.sqory", "<QMSKIN name=\"user\" skin=\"qm.zip\"/>"); }, "Alpha", "user",
          red },
        { "user views wanted", [] (SkinFolder&) { gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS = 1; }, "Alpha", "user",
          red },
        { "another skin named", [] (SkinFolder&) { setSkinSetting ("B/skin.sqory"); }, "Beta", "qm", red },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh folder for each case, since the changes would otherwise add up. It is used in
        // place of the fixture's folder.
        SkinFolder skins;
        skins.addSkin ("A", "Alpha", { { "p.png", png (juce::Colours::red) } }, { { "q.png", png() } });
        skins.addSkin ("B", "Beta", { { "p.png", png (juce::Colours::red) } }, { { "q.png", png() } });
        // Compares the text and not the pointers. The user's views have to exist beforehand in
        // this case, so that turning the flag on is the only change.
        if (juce::StringRef (c.what) == juce::StringRef ("user views wanted"))
            skins.write ("A/user.sqory", "<QMSKIN name=\"user\" skin=\"qm.zip\"/>");
        setSkinSetting ("A/skin.sqory");
        // On for the case where user.sqory appears later: the early read looked for it and found
        // none, so the file's arrival has to count as a change. Like the skin path, the flag must
        // be set before prepareSkin.
        gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS = juce::StringRef (c.what) == juce::StringRef ("user views saved");

        SkinManager manager (skins.root);
        manager.prepareSkin();
        // Without this wait the change might land before the files are read, and the load could
        // rightly take the early result.
        ASSERT_TRUE (waitUntilPrepared (manager));
        c.change (skins);

        ASSERT_TRUE (manager.loadSkin()) << manager.getLastError();
        EXPECT_FALSE (manager.wasLastLoadPrepared());
        EXPECT_EQ (manager.getSkinXML()->getStringAttribute ("name"), c.expectedSkin);
        EXPECT_EQ (manager.getQMXML()->getStringAttribute ("name"), c.expectedViews);
        EXPECT_EQ (manager.findImage (hashOf ("p.png")).getPixelAt (1, 1).getARGB(), c.expectedPixel);
    }
}

TEST_F (SkinManagerTest, APreparedBadSkinReportsWhatADirectLoadReports)
{
    auto truncated = zip ({ { "x.png", png() }, { "y.png", png() } });
    truncated.setSize (20); // inside the first entry's header: nothing of it can be read
    const std::pair<const char*, juce::MemoryBlock> archives[] = {
        { "Corrupt", text ("PK this is not a zip archive at all") },
        { "Truncated", truncated },
        { "Missing", {} }, // an empty write leaves no file
    };
    for (const auto& [name, bytes] : archives)
    {
        SCOPED_TRACE (name);
        SkinFolder skins;
        skins.write (juce::String (name) + "/skin.sqory", "<SKIN name=\"x\" skin=\"a.zip\" skinEngineVersion=\"2\"/>");
        skins.write (juce::String (name) + "/a.zip", bytes);
        setSkinSetting ((juce::String (name) + "/skin.sqory").toRawUTF8());

        scope.dialogs.answer (0);
        // Loads without preparing and keeps the dialog's text as the standard. Both managers use
        // the same folder, so even the paths in the messages have to agree.
        SkinManager direct (skins.root);
        EXPECT_FALSE (direct.loadSkin());
        const auto directMessage = scope.dialogs.getShown().back().message;

        scope.dialogs.answer (0);
        SkinManager manager (skins.root);
        manager.prepareSkin();
        // There is no wait after prepareSkin here, yet the load must count as prepared. So
        // loadSkin has to wait for an early read that is still running instead of starting its
        // own, and it has to take over failures as well as results.
        EXPECT_FALSE (manager.loadSkin());
        EXPECT_TRUE (manager.wasLastLoadPrepared());
        EXPECT_TRUE (manager.getLastError().contains ("Not a valid Skin file: the archive a.zip cannot be read"))
            << manager.getLastError();
        EXPECT_EQ (manager.getLastError(), direct.getLastError());
        EXPECT_EQ (scope.dialogs.getShown().back().message, directMessage);
        EXPECT_EQ (manager.getSkinXML(), nullptr);
    }
}

TEST_F (SkinManagerTest, BeforeTheSettingsAreLoadedThePrepareReadsTheSettingsFileWithoutOpeningIt)
{
    folder.addSkin ("A", "Alpha", { { "p.png", png() } }, { { "q.png", png() } });
    folder.addSkin ("B", "Beta", { { "p.png", png() } }, { { "q.png", png() } });
    folder.write ("B/user.sqory", "<QMSKIN name=\"user\" skin=\"qm.zip\"/>");

    const juce::TemporaryFile config;
    auto* storage = SettingsStorage::getInstance();

    // Each case gives the content of the settings file, the skin expected from it and the
    // user-views flag. The first one stores the skin twice, A and then B, and the later value must
    // win.
    const std::tuple<const char*, juce::String, const char*, int> cases[] = {
        { "stored",
          "<PROPERTIES><VALUE name=\"defaultSkinFile\" val=\"A/skin.sqory\"/>"
          "<VALUE name=\"defaultSkinFile\" val=\"B/skin.sqory\"/>"
          "<VALUE name=\"QMViewsPersistent\" val=\"1\"/></PROPERTIES>",
          "B/skin.sqory", 1 },
        // A damaged file is left for the settings step to deal with; the defaults name no installed skin here.
        { "damaged", "<PROPERTIES><VALUE name=", "A/skin.sqory", 0 },
        { "absent", {}, "A/skin.sqory", 0 },
    };
    for (const auto& [what, content, loaded, userViews] : cases)
    {
        SCOPED_TRACE (what);
        storage->bind (config.getFile(), "Qor-Edit");
        const auto settingsFile = storage->getSettingsFile();
        // Removes what the case before left behind, so that the absent case really finds no file.
        settingsFile.getParentDirectory().deleteRecursively();
        if (content.isNotEmpty())
        {
            settingsFile.getParentDirectory().createDirectory();
            settingsFile.replaceWithText (content);
        }
        // Clears the path set by the case before. Otherwise the early read could take the skin
        // from there and never need the settings file.
        gQOR_FX_DEFAULT_SKIN_FILE[0] = 0;

        SkinManager manager (folder.root);
        manager.prepareSkin();
        // The early read may only look into the file: opening the settings, or moving a damaged
        // file away, is left to the step that loads them.
        EXPECT_FALSE (storage->areSettingsOpen());
        EXPECT_EQ (settingsFile.existsAsFile(), content.isNotEmpty()) << "the file stays where it is";

        // What the settings step loads from that file.
        setSkinSetting (loaded);
        gQOR_FX_PERSIST_QM_VIEWS_ACCROSS_SESSIONS = userViews;
        // Counts as prepared only if the early read worked out the same skin and the same choice
        // of views that are in force now.
        ASSERT_TRUE (manager.loadSkin (loaded));
        EXPECT_TRUE (manager.wasLastLoadPrepared());
        EXPECT_EQ (manager.getQMXML()->getStringAttribute ("name"), userViews != 0 ? "user" : "qm");
    }
    // Ends the shared instance before its folder is deleted, so no later test meets settings bound
    // to a path that is gone.
    SettingsStorage::deleteInstance();
    config.getFile().deleteRecursively();
}

TEST_F (SkinManagerTest, WhatTheEditorBuildsFirstIsDecodedAheadAndTheRestOnFirstUse)
{
    folder.addSkin ("A", "Alpha",
                    { { "strip.png", png (juce::Colours::red) },
                      { "button.png", png() },
                      { "grid.png", png() },
                      { "frame.png", png() },
                      { "tuner.png", png() },
                      { "page.png", png() },
                      { "other.png", png() } },
                    { { "q.png", png() } });
    // Replaces the document from addSkin with one that uses the pictures in different places. The
    // archive stays the same, so only a picture's place in the document decides whether it is
    // decoded early.
    folder.write ("A/skin.sqory",
                  juce::String ("<SKIN name=\"Alpha\" skin=\"Alpha.zip\" version=\"1.5\" skinEngineVersion=\"2\">"
                                "<ControlUnitSkin background=\"strip.png\"><Button up=\"button.png\"/></ControlUnitSkin>"
                                "<GridUnitSkinCollapsed background=\"grid.png\"/><GridUnitSkin/>"
                                "<TunerSkin background=\"tuner.png\"/>"
                                "<EffectLayouts><EffectLayout background=\"frame.png\"><Page image=\"page.png\"/>"
                                "</EffectLayout><EffectLayout background=\"other.png\"/></EffectLayouts></SKIN>"));
    SkinManager manager (folder.root);
    ASSERT_TRUE (manager.loadSkin ("A/skin.sqory"));
    // Waits for the decoding in the background, so that the answers below do not depend on timing.
    manager.finishDecodingAhead();

    // Expected early are the pictures of the control unit with its button, the collapsed grid unit
    // and the first effect layout's background. The tuner, the page inside that layout and the
    // second layout wait until they are used.
    const std::pair<const char*, bool> pictures[] = { { "strip.png", true }, { "button.png", true },
                                                      { "grid.png", true },  { "frame.png", true },
                                                      { "tuner.png", false }, { "page.png", false },
                                                      { "other.png", false } };
    // Has to be asked before any findImage, which decodes a picture on first use and would turn
    // each answer into true.
    for (const auto& [name, ahead] : pictures)
        EXPECT_EQ (manager.isPictureDecoded (hashOf (name)), ahead) << name;
    EXPECT_EQ (manager.findImage (hashOf ("strip.png")).getPixelAt (0, 0).getARGB(), juce::Colours::red.getARGB());

    // A switch while pictures decode ahead stops them first: the new skin's pictures are the ones found.
    ASSERT_TRUE (manager.loadSkin ("A/skin.sqory"));
    // Switches right after the load, without waiting for the background work. Choosing the same
    // skin gives both rounds the same names, so a late result of the first round could be mixed up
    // with the second.
    EXPECT_TRUE (manager.changeSkin ("A/skin.sqory"));
    manager.finishDecodingAhead();
    EXPECT_TRUE (manager.isPictureDecoded (hashOf ("strip.png")));
    EXPECT_FALSE (manager.isPictureDecoded (hashOf ("page.png")));
}
