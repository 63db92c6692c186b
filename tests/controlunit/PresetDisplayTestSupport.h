#pragma once

// What the preset display and drop tests share: a scratch workspace, a skin whose "ControlUnitSkin" holds only the
// preset display (pictures registered by name in the framework's image cache), the control-unit panel built on the
// process-wide librarian (put back to "no source" afterwards), scripted dialogs, and helpers for events and images.

#include "AssetManager/database/AssetDBFixtures.h"
#include "controlunit/ControlComponent.h"
#include "controlunit/ControlLayoutManager.h"
#include "controlunit/PresetDisplayComponent.h"
#include "core/ProfileManager.h"
#include "presets/PresetManager.h"
#include "skins/SkinManager.h"
#include "support/MouseEvents.h"
#include "support/ScriptedDialogs.h"

namespace PresetDisplayTestSupport
{
/** The display's entry: a 400 x 60 transparent background, the menu button (20 x 20) at (10, 10), text 16 high in
    0xFF112233 offset (0, -15), amp lines 10 high in 0xFF445566 at (40, 12) and (220, 12) ("amp2FontColor" is there
    to be ignored). Each line is centred vertically in a background-sized area at its offset: the preset line around
    y = 15, the amp lines around y = 42. */
inline const char* skinText = R"(<SKIN name="test" version="1">
  <ControlUnitSkin background="strip.png">
    <Widget name="presetDisplay" positionX="300" positionY="20" background="pd-bg.png" font="" fontSize="16"
            fontColor="FF112233" textOffsetX="0" textOffsetY="-15" presetMenuImageUp="pd-menu.png"
            presetMenuImageOver="pd-menu.png" presetMenuImageDown="pd-menu.png" presetMenuOffsetX="10"
            toolTip="Presets" amp1Font="" amp2Font="" amp1FontSize="10" amp2FontSize="10" amp1FontColor="FF445566"
            amp2FontColor="FFFF0000" amp1positionX="40" amp1positionY="12" amp2positionX="220" amp2positionY="12"/>
  </ControlUnitSkin>
  <ControlUnitSkinCollapsed background="strip-small.png"/>
</SKIN>)";

inline juce::MouseEvent eventAt (juce::Component& component, juce::Point<int> position, juce::ModifierKeys mods = {})
{
    return mouseEventOn (component, position.toFloat(), mods);
}

inline juce::MouseWheelDetails notch (float deltaY)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    return wheel;
}

/** The highest alpha of any pixel in area of image. */
inline int maxAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    int highest = 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            highest = juce::jmax (highest, (int) pixels.getPixelColour (x, y).getAlpha());
    return highest;
}

struct PanelFixture : AssetDBFixtures::Workspace
{
    ScriptedDialogsScope scope;
    ScriptedDialogs& dialogs = scope.dialogs;
    SkinManager* skins = nullptr;
    std::unique_ptr<juce::XmlElement> savedSkin;
    PresetManager* presets = nullptr;
    std::unique_ptr<ControlComponent> panel;
    ControlLayoutManager* strip = nullptr;
    PresetDisplayComponent* display = nullptr;

    void SetUp() override
    {
        // The caches' scans decode with the profiles: made first, they are not made anew while the process ends.
        ProfileManager::getInstance();
        AssetDBFixtures::Workspace::SetUp();
        for (const auto& [name, width, height] :
             { std::tuple ("pd-bg.png", 400, 60), std::tuple ("pd-menu.png", 20, 20),
               std::tuple ("strip.png", 1024, 128), std::tuple ("strip-small.png", 1024, 64) })
            juce::ImageCache::addImageToCache (juce::Image (juce::Image::ARGB, width, height, true),
                                               juce::String (name).hashCode64());

        skins = SkinManager::getInstance();
        savedSkin = std::move (skins->skinXML);
        skins->skinXML = juce::parseXML (skinText);
        presets = PresetManager::getInstance();
        // Earlier tests may have left it a protocol of a window that is gone, and the model proxy working in the
        // buffers of a librarian of their own: both are put back as the editor has them.
        presets->changeMidiCallback();
        presets->unitIdentified = false;
        ProtocolProxy::getInstance()->setPresetSide (presets->makePresetSide());
        panel = std::make_unique<ControlComponent> (nullptr, presets, nullptr, skins);
        panel->setBounds (0, 0, 1024, 128);
        strip = panel->getLayoutManager();
        ASSERT_NE (strip, nullptr);
        display = strip->presetDisplay.get();
        ASSERT_NE (display, nullptr);
    }

    void TearDown() override
    {
        panel.reset();
        presets->setSourceMode (PresetManager::noSource, false);
        presets->setCurrentPresetIndex (1);
        presets->presetChanged (false, -1, -1);
        presets->setPresetNameOnly ({});
        presets->setPresetStates (-1, 0);
        presets->bankFilePath = presets->presetFolderPath = {};
        skins->skinXML = std::move (savedSkin);
        juce::ImageCache::releaseUnusedImages();
        EXPECT_FALSE (dialogs.hasUnusedAnswers());
        AssetDBFixtures::Workspace::TearDown();
    }

    /** A bank file of 128 presets "prefix n" as the source. */
    void openBankSource (const juce::String& prefix)
    {
        presets->bankFilePath = writeBankFile (prefix + ".syx", AssetDBFixtures::bankNames (prefix)).getFullPathName();
        presets->setSourceMode (PresetManager::bankFileSource, false);
        ASSERT_EQ (presets->getNumPresets(), 128);
    }

    /** The unit's bank caches, loaded, as the source. */
    void openUnitSource()
    {
        auto* assets = AssetManager::getInstance();
        for (int bank = 0; bank < 3; ++bank)
        {
            auto db = assets->getQorFxBankDB (bank);
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return db->getNumItems() == 128; }));
        }
        presets->setSourceMode (PresetManager::unitSource, false);
    }

    /** Writes files into a folder of the workspace and returns the folder. */
    juce::File folderWith (const juce::String& name,
                           const std::vector<std::pair<juce::String, std::vector<uint8_t>>>& files)
    {
        const auto folder = workspace.place (4).getChildFile (name);
        folder.createDirectory();
        for (const auto& [fileName, bytes] : files)
            EXPECT_TRUE (SafeFileWriter::write (folder.getChildFile (fileName), bytes.data(), bytes.size()).wasOk());
        return folder;
    }
};
} // namespace PresetDisplayTestSupport
