#pragma once

// The current skin's pictures by entry name, in the forms the screens draw them: an image, or a drawable over one.
// A name the skin does not hold gives the skin's missing-image picture (a null image when the skin has none either).
// Images: any thread; drawables: the message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Lookups of the current skin's pictures; no state of its own. */
struct SkinPictures
{
    /** The image stored under this entry name. */
    static juce::Image image (const juce::String& name);
    /** The image named by the element's attribute; the lookup of an empty name when element is null. */
    static juce::Image image (const juce::XmlElement* element, const juce::String& attribute);
    /** A drawable showing the image stored under this entry name. */
    static std::unique_ptr<juce::Drawable> drawable (const juce::String& name);
    /** A drawable showing this image. */
    static std::unique_ptr<juce::Drawable> drawable (const juce::Image& image);
};
