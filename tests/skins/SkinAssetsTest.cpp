#include "skins/SkinAssets.h"
#include "SkinFixtures.h"
#include "skins/SkinImageDecoder.h"
#include "support/SamePixels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace SkinFixtures;

namespace
{
juce::int64 hashOf (const juce::String& name)
{
    return name.hashCode64();
}

juce::MemoryBlock jpeg (juce::Colour colour, int size)
{
    juce::Image image (juce::Image::RGB, size, size, true);
    image.clear (image.getBounds(), colour);
    image.clear ({ 0, 0, size / 2, size / 2 }, juce::Colours::white);
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    juce::JPEGImageFormat().writeImageToStream (image, out);
    out.flush();
    return bytes;
}

/** A 2 x 1 GIF written from its layout: screen descriptor with a two-colour table (red, blue), one image of the
    colours 0 and 1, LZW minimum code size 2 (clear 4, end 5): codes 4, 0, 1, 5 in 3 bits each. */
juce::MemoryBlock gif()
{
    const uint8_t bytes[] = { 'G',  'I', 'F',  '8',  '9', 'a',  2, 0, 1, 0, 0x80, 0, 0, // header, screen
                              0xff, 0,   0,    0,    0,   0xff,                         // colour table
                              0x2c, 0,   0,    0,    0,   2,    0, 1, 0, 0,             // image descriptor
                              2,    2,   0x44, 0x0a, 0,                                 // LZW data
                              0x3b };
    return juce::MemoryBlock (bytes, sizeof (bytes));
}

void loadInto (SkinAssets& assets, const std::vector<Entry>& entries)
{
    const auto archive = zip (entries);
    juce::MemoryInputStream in (archive, false);
    ASSERT_TRUE (assets.addArchive (in, true).wasOk());
}

} // namespace

TEST (SkinAssets, PicturesDecodeOnFirstLookupToTheSamePixelsAndOnlyOnce)
{
    const std::vector<Entry> entries = { { "a.png", png (juce::Colours::green, 16) },
                                         { "img/b.jpg", jpeg (juce::Colours::orange, 24) },
                                         { "c.gif", gif() },
                                         { "unused.png", png (juce::Colours::blue) } };
    SkinAssets assets;
    loadInto (assets, entries);
    EXPECT_EQ (assets.getNumImages(), 4);
    EXPECT_EQ (assets.getNumDecodedImages(), 0) << "nothing is decoded at load";

    for (size_t i = 0; i < 3; ++i)
    {
        const auto& [name, bytes] = entries[i];
        SCOPED_TRACE (name);
        const auto first = assets.findImage (hashOf (name));
        ASSERT_TRUE (first.isValid());
        EXPECT_TRUE (samePixels (first, SkinImageDecoder::decode (bytes.getData(), bytes.getSize())));
        EXPECT_EQ (assets.findImage (hashOf (name)).getPixelData(), first.getPixelData()) << "decoded again";
        EXPECT_EQ (assets.getNumDecodedImages(), (int) i + 1);
    }
    EXPECT_EQ (assets.findImage (hashOf ("c.gif")).getPixelAt (1, 0).getARGB(), juce::Colours::blue.getARGB());
    EXPECT_TRUE (assets.getProblems().isEmpty()) << assets.getProblems().joinIntoString ("\n");
}

TEST (SkinAssets, APictureWhoseBodyIsDamagedFailsOnceAtFirstUse)
{
    SkinAssets assets;
    loadInto (assets, { { "good.png", png() }, { "damaged.png", pngWithDamagedBody() } });
    EXPECT_EQ (assets.getNumImages(), 2) << "its header is whole, so the load keeps it";
    EXPECT_TRUE (assets.getProblems().isEmpty());

    for (int paint = 0; paint < 3; ++paint)
        EXPECT_TRUE (assets.findImage (hashOf ("damaged.png")).isNull());
    EXPECT_EQ (assets.getProblems(), juce::StringArray ("damaged.png: the image does not decode"))
        << "noted once, not at every lookup";
    EXPECT_TRUE (assets.findImage (hashOf ("good.png")).isValid());
    EXPECT_EQ (assets.getNumDecodedImages(), 1);
}

TEST (SkinAssets, ThePictureOfTheNewestEntryOfANameWins)
{
    const auto colourOf = [] (const juce::Image& image) { return image.getPixelAt (0, 0).getARGB(); };

    // Within one archive, across two archives, and with the newest entry damaged: the older one is used then.
    SkinAssets oneArchive;
    loadInto (oneArchive, { { "x.png", png (juce::Colours::red) }, { "x.png", png (juce::Colours::blue) } });
    SkinAssets twoArchives;
    loadInto (twoArchives, { { "x.png", png (juce::Colours::red) } });
    loadInto (twoArchives, { { "x.png", png (juce::Colours::blue) } });
    SkinAssets newestDamaged;
    loadInto (newestDamaged, { { "x.png", png (juce::Colours::blue) }, { "x.png", pngWithDamagedBody() } });

    for (auto* assets : { &oneArchive, &twoArchives, &newestDamaged })
    {
        EXPECT_EQ (colourOf (assets->findImage (hashOf ("x.png"))), juce::Colours::blue.getARGB());
        EXPECT_EQ (assets->getNumDecodedImages(), 1) << "an older entry is decoded only when needed";
    }
    EXPECT_EQ (newestDamaged.getProblems().size(), 1);
}

TEST (SkinAssets, BrokenHeadersAreSkippedAtLoadAndNamed)
{
    // A picture claiming 100000 x 100000 pixels: IHDR width and height, big-endian, at bytes 16 and 20.
    auto absurd = png();
    for (const size_t at : { size_t (16), size_t (20) })
        for (size_t i = 0; i < 4; ++i)
            absurd[at + i] = (char) ((100000u >> (24 - 8 * i)) & 0xff);
    auto cut = png();
    cut.setSize (20);

    SkinAssets assets;
    loadInto (assets, { { "absurd.png", absurd }, { "cut.png", cut }, { "fine.png", png() } });
    EXPECT_EQ (assets.getNumImages(), 1);
    EXPECT_EQ (assets.getProblems(),
               juce::StringArray ("absurd.png: the image does not decode", "cut.png: the image does not decode"));
    EXPECT_TRUE (assets.findImage (hashOf ("absurd.png")).isNull());
}

TEST (SkinAssets, ConcurrentFirstLookupsDecodeOnceAndShareOneImage)
{
    SkinAssets assets;
    loadInto (assets, { { "big.png", png (juce::Colours::teal, 512) }, { "bad.png", pngWithDamagedBody() } });

    constexpr int numThreads = 8;
    std::atomic<int> waiting { numThreads };
    std::vector<juce::Image> found (numThreads), failed (numThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back (
            [&, t]
            {
                for (--waiting; waiting > 0;)
                    std::this_thread::yield();
                found[(size_t) t] = assets.findImage (hashOf ("big.png"));
                failed[(size_t) t] = assets.findImage (hashOf ("bad.png"));
            });
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (assets.getNumDecodedImages(), 1);
    EXPECT_EQ (assets.getProblems().size(), 1) << assets.getProblems().joinIntoString ("\n");
    for (int t = 0; t < numThreads; ++t)
    {
        ASSERT_TRUE (found[(size_t) t].isValid()) << t;
        EXPECT_EQ (found[(size_t) t].getPixelData(), found[0].getPixelData()) << t;
        EXPECT_TRUE (failed[(size_t) t].isNull()) << t;
    }
    EXPECT_EQ (found[0].getPixelAt (500, 500).getARGB(), juce::Colours::teal.getARGB());
}

TEST (SkinAssets, DecodedPicturesJoinTheImageCacheOnlyWhenAsked)
{
    const auto hash = hashOf ("cached-when-decoded.png");
    SkinAssets plain, caching;
    caching.setCachesDecodedImages (true);
    loadInto (plain, { { "cached-when-decoded.png", png() } });
    loadInto (caching, { { "cached-when-decoded.png", png() } });

    EXPECT_TRUE (plain.findImage (hash).isValid());
    EXPECT_TRUE (juce::ImageCache::getFromHashCode (hash).isNull());

    SkinAssets moved;
    caching.moveTo (moved);
    const auto image = moved.findImage (hash);
    EXPECT_EQ (juce::ImageCache::getFromHashCode (hash).getPixelData(), image.getPixelData())
        << "the setting moves with the pictures";
}

TEST (SkinAssets, ShippedArchivesGiveTheSamePicturesAsAReadOfEachEntryFromTheFile)
{
    // Each entry read by opening the file for it, as skins were once read, against the one read of the whole file.
    const juce::File shipped = juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins");
    for (const auto* name : { "QE.zip", "QM.zip" })
    {
        SCOPED_TRACE (name);
        const auto archive = shipped.getChildFile (name);
        SkinAssets assets;
        ASSERT_TRUE (assets.addArchive (archive, true).wasOk());
        EXPECT_TRUE (assets.getProblems().isEmpty()) << assets.getProblems().joinIntoString ("\n");

        juce::ZipFile zip (archive);
        ASSERT_GT (zip.getNumEntries(), 50);
        int pictures = 0, typefaces = 0;
        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto entryName = zip.getEntry (i)->filename;
            std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (i));
            ASSERT_NE (stream, nullptr) << entryName;
            juce::MemoryBlock bytes;
            stream->readIntoMemoryBlock (bytes);

            if (SkinImageDecoder::looksLikeImage (bytes.getData(), bytes.getSize()))
            {
                ++pictures;
                const auto expected = SkinImageDecoder::decode (bytes.getData(), bytes.getSize());
                ASSERT_TRUE (expected.isValid()) << entryName;
                EXPECT_TRUE (samePixels (assets.findImage (hashOf (entryName)), expected)) << entryName;
            }
            else if (entryName.endsWithIgnoreCase (".stf"))
            {
                ++typefaces;
                EXPECT_NE (assets.findTypeface (entryName, {}), nullptr) << entryName;
            }
        }
        EXPECT_EQ (assets.getNumImages(), pictures);
        EXPECT_EQ (assets.getNumTypefaces(), typefaces);
    }
}

TEST (SkinAssets, DeferredDrawingsEndAsADirectLoadLeavesThem)
{
    auto damagedPng = png();
    damagedPng.setSize (20);
    const std::vector<Entry> entries { { "broken.svg", text ("hello") },
                                       { "damaged.png", damagedPng },
                                       { "fine.svg", svg() },
                                       { "worse.svg", text ("<svg") },
                                       { "damaged.stf", text ("garbage") } };
    SkinAssets direct;
    loadInto (direct, entries);

    SkinAssets deferred;
    deferred.setDrawablesDeferred (true);
    loadInto (deferred, entries);
    EXPECT_EQ (deferred.findDrawable ("fine.svg"), nullptr) << "not made before it is asked for";
    deferred.makeDeferredDrawables();

    EXPECT_EQ (deferred.getProblems(), direct.getProblems());
    EXPECT_EQ (deferred.getDrawableNames(), direct.getDrawableNames());
    for (const auto& drawing : direct.getDrawableNames())
        EXPECT_EQ (deferred.findDrawable (drawing) != nullptr, direct.findDrawable (drawing) != nullptr) << drawing;
    EXPECT_NE (deferred.findDrawable ("fine.svg"), nullptr);
}

TEST (SkinAssets, DrawingsTheFrameworksReaderCannotSurviveAreRefused)
{
    const juce::String open = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">";
    const juce::String rect = "<rect width=\"1\" height=\"1\"";
    const auto gifBase64 = juce::Base64::toBase64 ("GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                                                   "\x00\x0e\x01\x00\x00;",
                                                   28);
    const std::pair<const char*, juce::String> refused[] = {
        { "use.svg", open + "<use id=\"a\" xlink:href=\"#a\"/></svg>" },
        { "uses.svg", open + "<g id=\"a\"><use xlink:href=\"#b\"/></g><g id=\"b\"><use xlink:href=\"#a\"/></g></svg>" },
        { "clip.svg", open + "<clipPath id=\"c\">" + rect + " clip-path=\"url(#c)\"/></clipPath>" + rect
                          + " style=\"clip-path: url(#c)\"/></svg>" },
        { "inherited.svg", open + "<g clip-path=\"url(#c)\"><clipPath id=\"c\">" + rect + "/></clipPath></g></svg>" },
        { "deep.svg", open + juce::String::repeatedString ("<g>", 20000) + juce::String::repeatedString ("</g>", 20000)
                          + "</svg>" },
        { "image.svg",
          open + "<image width=\"1\" height=\"1\" xlink:href=\"data:image/png;base64," + gifBase64 + "\"/></svg>" },
        { "file.svg", open + "<image width=\"1\" height=\"1\" xlink:href=\"/etc/passwd\"/></svg>" },
    };
    const auto accepted = open + "<defs>" + rect + " id=\"r\"/><clipPath id=\"c\">" + rect
                          + "/></clipPath></defs><use xlink:href=\"#r\"/>" + rect
                          + " fill=\"#00ff00\" clip-path=\"url(#c)\"/></svg>";

    std::vector<Entry> entries;
    for (const auto& [name, content] : refused)
        entries.push_back ({ name, text (content) });
    entries.push_back ({ "fine.svg", text (accepted) });
    SkinAssets assets;
    loadInto (assets, entries);

    for (const auto& [name, content] : refused)
        EXPECT_EQ (assets.findDrawable (name), nullptr) << name;
    EXPECT_NE (assets.findDrawable ("fine.svg"), nullptr);
    const auto problems = assets.getProblems();
    ASSERT_EQ (problems.size(), (int) std::size (refused)) << problems.joinIntoString ("\n");
    for (int i = 0; i < problems.size(); ++i)
        EXPECT_TRUE (problems[i].startsWith (refused[i].first)) << problems[i];
}
