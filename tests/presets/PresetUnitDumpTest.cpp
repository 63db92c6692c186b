#include "PresetTestSupport.h"

#include "core/QorFxFilter.h"
#include "midi/Protocol1Buffers.h"

namespace
{
constexpr int patchReceived = 4; // the first generation's message type of a received preset
constexpr int editBufferDump = 1;

/** The manager in the editor's mode (a filter) on the first generation, with the unit as its source. */
struct PresetUnitDumpFixture : PresetFixture
{
    std::unique_ptr<QorFxFilter> filter;

    void SetUp() override
    {
        PresetFixture::SetUp();
        filter = std::make_unique<QorFxFilter>();
        manager->setFilter (filter.get());
        manager->unitIdentified = true;
    }

    void TearDown() override
    {
        manager->setFilter (nullptr);
        PresetFixture::TearDown();
        filter.reset();
    }

    /** The unit's answer to a recall of preset n from its edit buffer, as the protocol hands it on. */
    void receiveEditBuffer (int n, const juce::String& name)
    {
        const auto image = AssetDBFixtures::preset1 (n - 1, name);
        {
            const juce::ScopedLock sl (getProtocol1BufferLock());
            std::copy (image.begin(), image.end(), gPatchBuff);
        }
        manager->setCurrentPresetIndex (n);
        manager->awaitingUnit = true;
        unit.dumpType = editBufferDump;
        unit.announce (patchReceived);
    }

    static juce::String cacheFileName (QMDBObject& slot)
    {
        juce::MemoryBlock bytes;
        juce::File (slot.getAssetInfo()->path).loadFileAsData (bytes);
        const auto* data = static_cast<const uint8_t*> (bytes.getData());
        return AssetDBFixtures::nameOf (std::vector<uint8_t> (data, data + bytes.getSize()));
    }
};
} // namespace

// The source was switched to the unit a moment ago and its cache is still being read when the unit's preset arrives:
// the editor shows the name the preset carries, never the cache's blank, and the slot takes the preset once the cache
// lists it, in memory and in its file.
TEST_F (PresetUnitDumpFixture, APresetThatArrivesBeforeTheCacheIsListedKeepsItsNameAndReachesTheCache)
{
    AssetManager::getInstance()->reloadDefaultDBs (true);
    manager->setSourceMode (PresetManager::unitSource, false);
    ASSERT_EQ (manager->getAssetFromSourceMode (1), nullptr) << "the cache must still be being read";

    receiveEditBuffer (1, "From Unit");
    EXPECT_EQ (manager->getPresetName(), "From Unit");
    EXPECT_FALSE (manager->awaitingUnit);

    QMDBObject* slot = nullptr;
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        {
            slot = manager->getAssetFromSourceMode (1);
            return slot != nullptr && AssetDBFixtures::nameOf (slot->getSysexData()) == "From Unit";
        }))
        << "the cache's slot 1 holds "
        << (slot != nullptr ? AssetDBFixtures::nameOf (slot->getSysexData()) : "nothing");
    EXPECT_EQ (manager->getPresetName(), "From Unit");
    EXPECT_EQ (cacheFileName (*slot), "From Unit");
    EXPECT_TRUE (slot->getAssetInfo()->isSyncd);
}

// With the cache listed, the preset goes into its slot at once, as before; a preset still waiting for its slot when
// the user opens another source never reaches the unit's cache afterwards.
TEST_F (PresetUnitDumpFixture, ALoadedCacheTakesThePresetAtOnceAndAnotherSourceDropsOneStillWaiting)
{
    openUnitSource();
    receiveEditBuffer (3, "Third");
    EXPECT_EQ (manager->getPresetName(), "Third");
    ASSERT_NE (manager->getAssetFromSourceMode (3), nullptr);
    EXPECT_EQ (AssetDBFixtures::nameOf (manager->getAssetFromSourceMode (3)->getSysexData()), "Third");

    AssetManager::getInstance()->reloadDefaultDBs (true);
    manager->setSourceMode (PresetManager::unitSource, false);
    ASSERT_EQ (manager->getAssetFromSourceMode (2), nullptr) << "the cache must still be being read";
    receiveEditBuffer (2, "Too Early");
    openBankSource ("other.syx", "O");
    auto cache = AssetManager::getInstance()->getQorFxBankDB (0);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return cache->getNumItems() == 128; }, MessageLoop::unitCachesLimitMs));
    manager->dispatchPendingMessages();
    EXPECT_NE (AssetDBFixtures::nameOf (cache->getAsset (1, AssetTypes::ANY)->getSysexData()), "Too Early");
}
