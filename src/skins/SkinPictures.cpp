#include "SkinPictures.h"

#include "SkinManager.h"

juce::Image SkinPictures::image (const juce::String& name)
{
    return SkinManager::getImageFromHashcodeAndTest (name.hashCode64());
}

juce::Image SkinPictures::image (const juce::XmlElement* element, const juce::String& attribute)
{
    return image (element != nullptr ? element->getStringAttribute (attribute) : juce::String());
}

std::unique_ptr<juce::Drawable> SkinPictures::drawable (const juce::String& name)
{
    return drawable (image (name));
}

std::unique_ptr<juce::Drawable> SkinPictures::drawable (const juce::Image& picture)
{
    auto result = std::make_unique<juce::DrawableImage>();
    result->setImage (picture);
    return result;
}
