#pragma once

// Mouse events made by hand, for calling a component's mouse callbacks directly without a window.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** An event of the main mouse source on component (as the event's and the original component) at a local position,
    made now; the button went down at downPosition (default: position) at the same moment. */
inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys mods = {}, std::optional<juce::Point<float>> downPosition = {},
                                      int clicks = 1, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             downPosition.value_or (position),
             now,
             clicks,
             dragged };
}
