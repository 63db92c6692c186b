/*
 * Builds the objects the widget tests work on and drives them without a user. The knob and slider
 * makers register the stub images before constructing, because the widgets look them up by name.
 * EditorHost owns a complete editor window and clears the skin state after it, so that one test's
 * skin does not reach the next. ChangeCounter pairs with the message loop: broadcasts are counted
 * only once settle has let them through.
 */
#include "WidgetTestSupport.h"

#include "skins/SkinManager.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/SettingsOncePerProcess.h"

namespace WidgetTestSupport
{
void addImage (const juce::String& name, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::grey);
    // The key is the 64-bit hash of the name, so a lookup has to hash exactly the same string.
    juce::ImageCache::addImageToCache (image, name.hashCode64());
}

void addWidgetImages()
{
    addImage ("dial.png", 40, 40);
    addImage ("knob-bg.png", 60, 80);
    addImage ("field.png", 40, 16);
    addImage ("thumb.png", 10, 20);
    addImage ("thumb-over.png", 10, 20);
    addImage ("thumb-down.png", 10, 20);
    addImage ("track.png", 20, 140);
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<int> position, juce::ModifierKeys modifiers,
                             juce::Point<int> downPosition, int clicks)
{
    // The last argument tells whether the mouse moved since the press. With the default
    // downPosition of (0, 0), an event at (40, 20) counts as moved.
    return mouseEventOn (component, position.toFloat(), modifiers, downPosition.toFloat(), clicks,
                         position != downPosition);
}

std::unique_ptr<QorFxKnob> makeKnob (int readoutX, const juce::String& modifierDial)
{
    addWidgetImages();
    return std::make_unique<QorFxKnob> ("GAIN", "Gain", "", 0xFF000000, 12.0f, 36, juce::Rectangle<int> (0, 60, 60, 14),
                                        "dial.png", 30, 30, "knob-bg.png", "field.png", readoutX, 44, "", 0xFFFFFFFF,
                                        12.0f, 0, juce::Rectangle<int>(), "", 0u, 0.0f, 0, 0, modifierDial, "");
}

std::unique_ptr<QorFxSlider> makeSlider (bool overlayMode)
{
    addWidgetImages();
    // Overlay mode passes an empty thumb area in place of (0, 0, 0, 100).
    return std::make_unique<QorFxSlider> (
        "LEVEL", "Level", "", 0xFF000000, 12.0f, 36, juce::Rectangle<int> (0, 160, 40, 14),
        overlayMode ? juce::Rectangle<int>() : juce::Rectangle<int> (0, 0, 0, 100), "thumb.png", "thumb-over.png",
        "thumb-down.png", "track.png", "field.png", 0, 140, "", 0xFFFFFFFF, 12.0f, 0, juce::Rectangle<int>(),
        overlayMode, "", 0u, 0.0f, 0, 0, "", "");
}

juce::Image paint (juce::Component& component)
{
    // A JUCE image needs at least one pixel each way, so a component without a size is painted
    // into 1x1.
    juce::Image image (juce::Image::ARGB, std::max (1, component.getWidth()), std::max (1, component.getHeight()),
                       true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

EditorHost::EditorHost()
{
    bindSettingsOncePerProcess();
    window = std::make_unique<StandaloneFilterWindow> ("Qor-Edit", juce::Colours::black, &settings, &ports);
}

EditorHost::~EditorHost()
{
    // The window goes first, while the settings and ports it was given pointers to still exist and
    // before the skin caches are emptied.
    window.reset();
    // Asking without creating keeps teardown from bringing a skin manager to life just to clear
    // it.
    if (auto* skins = SkinManager::getInstanceWithoutCreating())
    {
        skins->clearXML();
        skins->clearCaches();
    }
}

QorFxComponent& EditorHost::editor() const
{
    return *window->getEditor();
}

QorFxFilter& EditorHost::filter() const
{
    return *window->getFilter();
}

ChangeCounter::ChangeCounter (juce::ChangeBroadcaster& b)
  : broadcaster (b)
{
    // Registered for the counter's whole life, so the broadcaster must outlive the counter.
    broadcaster.addChangeListener (this);
}

ChangeCounter::~ChangeCounter()
{
    broadcaster.removeChangeListener (this);
}

int ChangeCounter::settle()
{
    // Change messages are asynchronous and JUCE merges those still pending: three sends before one
    // settle add 1 to count, not 3. The count is not reset between calls.
    MessageLoop::runPosted();
    return count;
}
} // namespace WidgetTestSupport
