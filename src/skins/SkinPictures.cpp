/*
 * Looks pictures up by the 64-bit hash of their entry name and reports a miss to the skin manager,
 * if one exists. Both image() and the named drawable() go through imageIfPresent(), so a miss is
 * noted whichever way a screen asks.
 */
#include "SkinPictures.h"

#include "SkinManager.h"

juce::Image SkinPictures::image (const juce::String& name)
{
    // This lookup has to come first: the fallback below hides a miss behind the missing-image
    // picture and notes nothing.
    if (auto found = imageIfPresent (name); found.isValid())
        return found;
    return SkinManager::getImageFromHashcodeAndTest (name.hashCode64());
}

juce::Image SkinPictures::image (const juce::XmlElement* element, const juce::String& attribute)
{
    return image (element != nullptr ? element->getStringAttribute (attribute) : juce::String());
}

juce::Image SkinPictures::imageIfPresent (const juce::String& name)
{
    auto found = SkinManager::getImageFromHashcode (name.hashCode64());
    if (found.isNull())
        if (auto* skins = SkinManager::getInstanceWithoutCreating())
            skins->noteMissingPicture (name);
    return found;
}

std::unique_ptr<juce::Drawable> SkinPictures::drawable (const juce::String& name)
{
    return drawable (imageIfPresent (name));
}

std::unique_ptr<juce::Drawable> SkinPictures::drawable (const juce::Image& picture)
{
    auto result = std::make_unique<juce::DrawableImage>();
    result->setImage (picture);
    return result;
}

bool SkinPictures::isSkinInUse()
{
    auto* skins = SkinManager::getInstanceWithoutCreating();
    return skins != nullptr && skins->getSkinXML() != nullptr;
}
