/*
 * Routes two drag interfaces into one set of handlers: the overloads with separate arguments serve
 * nyo's container, those taking SourceDetails serve JUCE's. Both sets unpack their arguments and
 * call the matching handler, so a deriving component sees the same interest test, enter, move,
 * exit and drop whichever container runs the drag. Nothing is stored between calls.
 */
#include "DualDragAndDropTarget.h"

namespace nyo
{
// Entering, moving and leaving are optional for a deriving class, hence the empty bodies; the
// interest test and the drop stay pure virtual.
void DualDragAndDropTarget::dragEntered (const juce::String&, juce::Component*, int, int) {}
void DualDragAndDropTarget::dragMoved (const juce::String&, juce::Component*, int, int, const juce::MouseEvent&) {}
void DualDragAndDropTarget::dragExited (const juce::String&, juce::Component*) {}

bool DualDragAndDropTarget::isInterestedInDragSource (const juce::String& description, juce::Component* source)
{
    return isInterestedInDrag (description, source);
}

void DualDragAndDropTarget::itemDragEnter (const juce::String& description, juce::Component* source, int x, int y)
{
    dragEntered (description, source, x, y);
}

void DualDragAndDropTarget::itemDragMove (const juce::String& description, juce::Component* source, int x, int y,
                                          const juce::MouseEvent& e)
{
    dragMoved (description, source, x, y, e);
}

void DualDragAndDropTarget::itemDragExit (const juce::String& description, juce::Component* source)
{
    dragExited (description, source);
}

void DualDragAndDropTarget::itemDropped (const juce::String& description, juce::Component* source, int x, int y,
                                         const juce::MouseEvent& e)
{
    dragDropped (description, source, x, y, e);
}

bool DualDragAndDropTarget::isInterestedInDragSource (const SourceDetails& details)
{
    // JUCE holds the source by a weak reference, so get() gives null once that component is gone
    // and the handlers must accept a null source.
    return isInterestedInDrag (details.description.toString(), details.sourceComponent.get());
}

void DualDragAndDropTarget::itemDragEnter (const SourceDetails& details)
{
    dragEntered (details.description.toString(), details.sourceComponent.get(), details.localPosition.x,
                 details.localPosition.y);
}

void DualDragAndDropTarget::itemDragMove (const SourceDetails& details)
{
    dragMoved (details.description.toString(), details.sourceComponent.get(), details.localPosition.x,
               details.localPosition.y, makeMouseEvent (details.localPosition));
}

void DualDragAndDropTarget::itemDragExit (const SourceDetails& details)
{
    dragExited (details.description.toString(), details.sourceComponent.get());
}

void DualDragAndDropTarget::itemDropped (const SourceDetails& details)
{
    dragDropped (details.description.toString(), details.sourceComponent.get(), details.localPosition.x,
                 details.localPosition.y, makeMouseEvent (details.localPosition));
}

juce::MouseEvent DualDragAndDropTarget::makeMouseEvent (juce::Point<int> position)
{
    // This class is no juce::Component itself, so the cast goes sideways to the Component base of
    // the deriving object; it gives null when there is none.
    auto* self = dynamic_cast<juce::Component*> (this);
    const auto now = juce::Time::getCurrentTime();
    // Position and mouse-down position are the same, as are both times, so the event reports a
    // drag distance of zero although its last argument marks the mouse as dragged.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(),
                             juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, self, self,
                             now, position.toFloat(), now, 1, true);
}
} // namespace nyo
