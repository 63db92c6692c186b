#pragma once

// The current skin's pictures by entry name, in the forms the screens draw them: an image, or a drawable over one.
// image() gives the skin's missing-image picture for a name the skin does not hold (a null image when the skin has
// none either); imageIfPresent() and drawable() give nothing then, so that a control can draw itself plainly instead.
// A name asked for while the skin's archive is damaged and not found is noted for the skin's damage alert.
// Images: any thread; drawables: the message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Lookups of the current skin's pictures; no state of its own. */
struct SkinPictures
{
    /** The image stored under this entry name, else the missing-image picture. */
    static juce::Image image (const juce::String& name);
    /** The image named by the element's attribute; the lookup of an empty name when element is null. */
    static juce::Image image (const juce::XmlElement* element, const juce::String& attribute);
    /** The image stored under this entry name; a null image when it is absent or does not decode. */
    static juce::Image imageIfPresent (const juce::String& name);
    /** A drawable showing the image stored under this entry name; an empty one (no bounds) when that image is absent
        or does not decode, which the skinned buttons draw as a plain button with their caption. */
    static std::unique_ptr<juce::Drawable> drawable (const juce::String& name);
    /** A drawable showing this image. */
    static std::unique_ptr<juce::Drawable> drawable (const juce::Image& image);

    /** Whether a skin is in use: widgets stand in plainly for its missing pictures only then (an editor without any
        skin keeps its widgets at the size of the pictures it has, none). Message thread. */
    static bool isSkinInUse();

    /** The fill of a panel whose background picture is missing: dark, so the skin's light captions still read. */
    static constexpr juce::uint32 plainBackgroundArgb = 0xff2e3238;
};
