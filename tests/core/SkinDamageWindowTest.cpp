// The real main window built on a damaged copy of the shipped skin: its archive cut in half, or whole with a few
// pictures damaged (a flipped byte in a picture's data, bytes that are no picture, a huge declared size). Every
// control whose picture is gone still draws itself plainly (buttons with their captions, panels with a plain fill),
// and the start says once, in one alert, which archive and which pictures failed.

#include "controlunit/ControlComponent.h"
#include "controlunit/ControlLayoutManager.h"
#include "core/QorFxComponent.h"
#include "core/SettingsKeys.h"
#include "core/StandaloneFilterWindow.h"
#include "fixtures/ModelFixtures.h"
#include "framework/DialogService.h"
#include "framework/DrawableButton.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "grid/GridToolComponent.h"
#include "skins/SkinManager.h"
#include "skins/SkinPictures.h"
#include "support/ScratchFolder.h"
#include "support/SettingsOncePerProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace
{
using Damage = std::function<void (juce::MemoryBlock&)>;

/** The PNG's chunk of that type: its data's offset and length; {0, 0} when absent. */
std::pair<size_t, size_t> findChunk (const juce::MemoryBlock& png, const char* type)
{
    const auto* bytes = static_cast<const juce::uint8*> (png.getData());
    for (size_t at = 8; at + 12 <= png.getSize();)
    {
        const auto length = (size_t) juce::ByteOrder::bigEndianInt (bytes + at);
        if (std::memcmp (bytes + at + 4, type, 4) == 0)
            return { at + 8, length };
        at += length + 12;
    }
    return { 0, 0 };
}

/** One byte in the middle of the picture's compressed data turned over: the header is whole, the body fails. */
void flipAByte (juce::MemoryBlock& png)
{
    const auto [offset, length] = findChunk (png, "IDAT");
    ASSERT_GT (length, 0u);
    png[offset + length / 2] = (char) (png[offset + length / 2] ^ 0xff);
}

/** The PNG signature followed by bytes that are no picture. */
void notAPicture (juce::MemoryBlock& png)
{
    png.setSize (8);
    png.append ("this is not a picture at all", 28);
}

/** A width and height of 100000 pixels each in an otherwise well-formed header (its checksum made to match). */
void hugeSize (juce::MemoryBlock& png)
{
    const auto [offset, length] = findChunk (png, "IHDR");
    ASSERT_EQ (length, 13u);
    auto* bytes = static_cast<juce::uint8*> (png.getData());
    for (auto field : { offset, offset + 4 })
    {
        bytes[field] = 0;
        bytes[field + 1] = 0x01;
        bytes[field + 2] = 0x86;
        bytes[field + 3] = 0xa0;
    }
    juce::uint32 crc = 0xffffffff;
    for (size_t i = offset - 4; i < offset + length; ++i)
    {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffff;
    for (int i = 0; i < 4; ++i)
        bytes[offset + length + (size_t) i] = (juce::uint8) (crc >> (24 - 8 * i));
}

/** Colours told apart within the area of a snapshot. */
int coloursWithin (const juce::Image& image, juce::Rectangle<int> area)
{
    std::set<juce::uint32> seen;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            seen.insert (image.getPixelAt (x, y).getARGB());
    return (int) seen.size();
}

template <typename Type>
void collect (juce::Component& parent, std::vector<Type*>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child))
            found.push_back (typed);
        collect (*child, found);
    }
}

struct SkinDamageWindow : testing::Test
{
    static void SetUpTestSuite() { bindSettingsOncePerProcess(); }

    void SetUp() override
    {
        models.writeConfig ("Tavo", ModelFixtures::makeSecondGenConfig()->toString());
        models.writeProfile ("Tavo", "default.profile", ModelFixtures::makeSecondGenProfile()->toString());
        gQOR_FX_MODEL_NUM = 3; // put back by models
        juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins").copyDirectoryTo (skins);
        // Pictures an earlier test cached under the same names must not stand in for the damaged ones.
        juce::ImageCache::releaseUnusedImages();
    }

    void TearDown() override
    {
        // The damaged skin goes again, so later tests start unskinned as the test program does.
        if (auto* manager = SkinManager::getInstanceWithoutCreating())
        {
            manager->clearXML();
            manager->clearCaches();
        }
        root.deleteRecursively();
    }

    juce::File archive() const { return skins.getChildFile ("QE.zip"); }

    void cutArchiveInHalf() const
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (archive().loadFileAsData (bytes));
        bytes.setSize (bytes.getSize() / 2);
        ASSERT_TRUE (archive().replaceWithData (bytes.getData(), bytes.getSize()));
    }

    /** Writes the archive again, whole, with the named entries damaged. */
    void damagePictures (const std::map<juce::String, Damage>& damage) const
    {
        juce::ZipFile original (archive());
        ASSERT_GT (original.getNumEntries(), 0);
        juce::ZipFile::Builder builder;
        for (int i = 0; i < original.getNumEntries(); ++i)
        {
            const auto* entry = original.getEntry (i);
            std::unique_ptr<juce::InputStream> in (original.createStreamForEntry (i));
            ASSERT_NE (in, nullptr);
            juce::MemoryBlock bytes;
            in->readIntoMemoryBlock (bytes);
            if (const auto found = damage.find (entry->filename); found != damage.end())
                found->second (bytes);
            builder.addEntry (new juce::MemoryInputStream (bytes, true), 9, entry->filename, entry->fileTime);
        }
        juce::MemoryOutputStream out;
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
        ASSERT_TRUE (archive().replaceWithData (out.getData(), out.getDataSize()));
    }

    /** Loads the damaged skin as the editor's current one (the test program has no "Skins" folder of its own, so the
        start keeps it) and builds the main window. */
    std::unique_ptr<StandaloneFilterWindow> openWindow()
    {
        EXPECT_TRUE (SkinManager::getInstance()->loadDocument (skins.getChildFile ("QE.sqory")).wasOk());
        return std::make_unique<StandaloneFilterWindow> ("Qor-Edit", juce::Colours::black, &settings, &ports);
    }

    /** The messages the start holds back until the window shows. */
    static juce::StringArray heldMessages()
    {
        auto* hold = dynamic_cast<DialogService::MessageHold*> (&DialogService::get());
        return hold != nullptr ? hold->getHeldMessages() : juce::StringArray();
    }

    /** Each strip button named is placed, drawn plainly with its caption, and paints more than a flat fill. */
    static void expectPlainButtons (QorFxComponent& editor, const juce::Image& shot,
                                    const std::vector<std::pair<const char*, const char*>>& namedCaptions)
    {
        auto* strip = dynamic_cast<ControlComponent*> (editor.getControlUnit())->getLayoutManager();
        ASSERT_NE (strip, nullptr);
        const std::map<juce::String, nyo::DrawableButton*> buttons = {
            { "sourceButton", strip->sourceButton.get() }, { "recallButton", strip->recallButton.get() },
            { "saveAsButton", strip->saveAsButton.get() }, { "tunerButton", strip->tunerButton.get() },
            { "snapshotButton", strip->snapshotButton.get() },
        };
        for (const auto& [name, caption] : namedCaptions)
        {
            SCOPED_TRACE (name);
            auto* button = buttons.at (name);
            ASSERT_NE (button, nullptr);
            EXPECT_TRUE (button->isVisible());
            EXPECT_TRUE (button->isDrawnPlainly());
            EXPECT_EQ (button->getButtonText(), caption);
            const auto area = editor.getLocalArea (button, button->getLocalBounds());
            EXPECT_GE (area.getWidth(), 30);
            EXPECT_GE (area.getHeight(), 20);
            EXPECT_GE (coloursWithin (shot, area), 3) << "a background, its outline and the caption";
        }
    }

    /** The strip's SOURCE, RECALL, SAVE AS, tuner and snapshot buttons and the grid's tools, all drawn plainly. */
    static void expectPlainStripAndTools (QorFxComponent& editor, const juce::Image& shot)
    {
        expectPlainButtons (editor, shot,
                            { { "sourceButton", "SOURCE" },
                              { "recallButton", "RECALL" },
                              { "saveAsButton", "SAVE AS" },
                              { "tunerButton", "TUNER" },
                              { "snapshotButton", "SNAP" } });
        expectPlainTools (editor, shot);
    }

    /** Every grid tool is placed and paints more than a flat fill. */
    static void expectPlainTools (QorFxComponent& editor, const juce::Image& shot)
    {
        std::vector<GridToolComponent*> tools;
        collect (*editor.getGridEditor(), tools);
        ASSERT_EQ (tools.size(), 8u);
        for (auto* tool : tools)
        {
            SCOPED_TRACE (tool->getName());
            const auto area = editor.getLocalArea (tool, tool->getLocalBounds());
            EXPECT_GE (area.getWidth(), 16);
            EXPECT_GE (area.getHeight(), 16);
            EXPECT_TRUE (editor.getLocalArea (editor.getGridEditor(), editor.getGridEditor()->getLocalBounds())
                             .contains (area))
                << "within the grid panel";
            EXPECT_TRUE (tool->isVisible()) << "all eight fit the toolbar";
            EXPECT_GE (coloursWithin (shot, area), 3);
        }
    }

    ModelFixtures::Folder models; // a configuration for the start to load, so that the skin's alert is its only one
    juce::File root = makeScratchFolder ("qe-damaged-skin");
    juce::File skins = root.getChildFile ("Skins");
    juce::PropertySet settings;
    LoopbackMidiPortBackend ports;
};
} // namespace

TEST_F (SkinDamageWindow, AnArchiveCutInHalfLeavesEveryControlDrawnAndIsToldOnce)
{
    cutArchiveInHalf();
    const auto window = openWindow();
    auto* editor = window->getEditor();
    ASSERT_NE (editor, nullptr);
    const auto shot = editor->createComponentSnapshot (editor->getLocalBounds());

    expectPlainStripAndTools (*editor, shot);

    // The grid's and the effect editor's backgrounds are gone with the archive's second half: plain fills.
    const auto plain = juce::Colour (SkinPictures::plainBackgroundArgb);
    for (auto* panel : { editor->getGridEditor(), editor->getEffectEditor() })
    {
        SCOPED_TRACE (panel->getName());
        const auto corner = editor->getLocalPoint (panel, juce::Point<int> (1, 1));
        EXPECT_EQ (shot.getPixelAt (corner.x, corner.y), plain);
    }

    auto* manager = SkinManager::getInstance();
    EXPECT_EQ (manager->getDamagedArchives(), juce::StringArray (archive().getFullPathName()));
    for (const auto* picture : { "control/text_button.png", "control/tuner.png", "control/snapshot.png" })
        EXPECT_TRUE (manager->getMissingPictures().contains (picture)) << picture;

    const auto held = heldMessages();
    ASSERT_EQ (held.size(), 1) << held.joinIntoString ("\n---\n");
    EXPECT_TRUE (held[0].startsWith (SkinManager::failureTitle));
    EXPECT_TRUE (held[0].contains (archive().getFullPathName() + "\n\nThe archive is damaged")) << held[0];
    EXPECT_TRUE (held[0].contains ("\n" + manager->getMissingPictures()[0] + ": not in the archive\n")) << held[0];
}

TEST_F (SkinDamageWindow, DamagedPicturesInAWholeArchiveAreDrawnPlainlyAndNamed)
{
    damagePictures ({ { "control/text_button.png", flipAByte },
                      { "control/tuner.png", notAPicture },
                      { "control/snapshot.png", hugeSize },
                      { "control/background.png", flipAByte },
                      { "grid/tools/undo.png", flipAByte } });
    const auto window = openWindow();
    auto* editor = window->getEditor();
    ASSERT_NE (editor, nullptr);
    const auto shot = editor->createComponentSnapshot (editor->getLocalBounds());

    expectPlainStripAndTools (*editor, shot);
    const auto corner = editor->getLocalPoint (editor->getControlUnit(), juce::Point<int> (1, 1));
    EXPECT_EQ (shot.getPixelAt (corner.x, corner.y), juce::Colour (SkinPictures::plainBackgroundArgb))
        << "the strip without its background picture";

    auto* manager = SkinManager::getInstance();
    EXPECT_TRUE (manager->getDamagedArchives().isEmpty());
    const auto problems = manager->getLoadProblems().joinIntoString ("\n");
    for (const auto* picture :
         { "control/text_button.png", "control/tuner.png", "control/snapshot.png", "control/background.png" })
        EXPECT_TRUE (problems.contains (juce::String (picture) + ": ")) << picture << " in\n" << problems;

    const auto held = heldMessages();
    ASSERT_EQ (held.size(), 1) << held.joinIntoString ("\n---\n");
    EXPECT_TRUE (held[0].contains (archive().getFullPathName())) << held[0];
    for (const auto* picture : { "control/text_button.png", "control/tuner.png", "control/snapshot.png" })
        EXPECT_TRUE (held[0].contains (picture)) << picture << " in\n" << held[0];
}
