/*
 * Shows a component enlarged or reduced by moving it into a holder with a desktop peer of its own,
 * kept behind the other windows, and painting the holder's scaled picture here. At scale 1 the
 * content is a plain child and peer is null, which the input and drag code reads as "nothing is
 * magnified". Otherwise mouse and wheel positions are divided by the scale and handed to the peer,
 * while dragged items and files go to a target found by screen position. That target is remembered
 * between calls, so enter, move, exit and drop must arrive in the framework's order.
 */
#include "windows/Nyo_MagnifierComponent.h"

#include "core/SettingsKeys.h"
#include "framework/ImageColourAdjustment.h"
#include "framework/TextDrawing.h"
#include "windows/Nyo_PeerHolderComp.h"

namespace
{
// The pen source is a pointer of its own beside the system mouse: handing events to the system mouse source while
// it is still delivering the magnifier's own event would re-enter it.
constexpr auto forwardedSource = juce::MouseInputSource::InputSourceType::pen;
} // namespace

Nyo_MagnifierComponent::Nyo_MagnifierComponent (juce::Component* contentToShow, juce::Component* window,
                                                bool shouldDeleteContent)
  : content (contentToShow),
    topLevelWindow (window),
    holder (std::make_unique<Nyo_PeerHolderComp> (*this)),
    deleteContent (shouldDeleteContent)
{
    setName ("Nyo_MagnifierComponent");
    setScaleFactor (1.0);
}

// The content's parent is the holder while magnified and this component at scale 1, so it is
// detached from whichever it has. This happens before the holder goes, and the content is deleted
// just when the constructor was told to own it.
Nyo_MagnifierComponent::~Nyo_MagnifierComponent()
{
    if (content != nullptr)
    {
        if (auto* parent = content->getParentComponent())
            parent->removeChildComponent (content);
        if (deleteContent)
            delete content;
    }
    holder.reset();
}

void Nyo_MagnifierComponent::setScaleFactor (double newScale)
{
    // The limit is applied before the comparison, so asking for more than the maximum while
    // already at the maximum changes nothing and makes no new peer.
    newScale = juce::jlimit (minimumScale, maximumScale, newScale);
    if (newScale == scale)
        return;
    scale = newScale;

    if (scale == 1.0)
    {
        // Back to plain size: scale is already 1 here, so this component takes the holder's own
        // size. Leaving the desktop destroys the holder's peer, so the pointer must be cleared
        // with it. Adding the content here also takes it out of the holder.
        childBoundsChanged (holder.get());
        holder->removeFromDesktop();
        peer = nullptr;
        if (content != nullptr)
        {
            addChildComponent (content);
            content->setTopLeftPosition (0, 0);
            childBoundsChanged (content);
        }
    }
    else
    {
        if (content != nullptr)
        {
            // The content moves into the holder first, because the holder takes its size from it,
            // and the holder has that size before its peer is made.
            holder->addAndMakeVisible (content);
            content->setTopLeftPosition (0, 0);
        }
        holder->resizeFromContent();
        addHolderToDesktop();
    }
    repaint();
}

// Needed when the holder's peer has to be made anew while magnified. Focus is grabbed just when
// neither the holder nor anything inside it has it, so a field being typed in keeps its focus.
void Nyo_MagnifierComponent::putHolderOnDesktopAgain()
{
    holder->resizeFromContent();
    addHolderToDesktop();
    if (! holder->hasKeyboardFocus (true))
        holder->grabKeyboardFocus();
}

void Nyo_MagnifierComponent::addHolderToDesktop()
{
    // Each call makes the holder a new peer, which the desktop lists in front of every window: send it back at once.
    holder->addToDesktop (0);
    // The earlier pointer would refer to a destroyed peer, so it is fetched again after each
    // addToDesktop.
    peer = holder->getPeer();
    holder->moveToBackOfDesktop();
}

juce::Component* Nyo_MagnifierComponent::getMagnifiedSurface() const noexcept
{
    // The holder exists at scale 1 too, but counts as a surface just while it has a peer.
    return peer != nullptr ? holder.get() : nullptr;
}

//======================================================================================================================
namespace
{
/** Whether c or a component inside it that is showing is a Target that takes the drag. */
template <typename Target>
bool anyTargetTakes (juce::Component& c, const std::function<bool (Target&)>& takes)
{
    // A hidden component rules out everything inside it. Otherwise the component is asked before
    // its children, and the first yes ends the search.
    if (! c.isVisible())
        return false;
    if (auto* target = dynamic_cast<Target*> (&c); target != nullptr && takes (*target))
        return true;
    for (auto* child : c.getChildren())
        if (anyTargetTakes (*child, takes))
            return true;
    return false;
}
} // namespace

// Finds the innermost component under point (in this component's coordinates) and climbs its
// parents to the first target that wants the drag. The climb ends at the holder, which has no
// parent while on the desktop. targetComponent is set exactly when a target is returned;
// innerDetails then holds the position in that target's coordinates.
juce::DragAndDropTarget* Nyo_MagnifierComponent::innerTargetAt (juce::Point<int> point, const SourceDetails& details,
                                                                SourceDetails& innerDetails,
                                                                juce::Component*& targetComponent)
{
    targetComponent = nullptr;
    if (peer == nullptr)
        return nullptr;
    const auto screen = localPointToGlobal (point);
    auto* hit = nyo::MagnifyingView::stepIntoMagnified (this, screen);
    // Getting this component back means that no content lies under the point. Climbing from here
    // would find the magnifier itself, which is a drag target too.
    if (hit == this)
        return nullptr;
    for (auto* c = hit; c != nullptr; c = c->getParentComponent())
    {
        if (auto* target = dynamic_cast<juce::DragAndDropTarget*> (c))
        {
            innerDetails = details;
            innerDetails.localPosition = c->getLocalPoint (nullptr, screen); // through the holder's peer
            if (target->isInterestedInDragSource (innerDetails))
            {
                targetComponent = c;
                return target;
            }
        }
    }
    return nullptr;
}

void Nyo_MagnifierComponent::exitInnerTarget (const SourceDetails& details)
{
    auto* last = dynamic_cast<juce::DragAndDropTarget*> (innerDragTarget.getComponent());
    auto* lastComponent = innerDragTarget.getComponent();
    // Cleared before the callback, so that a nested call finds no current target and cannot send
    // the exit twice.
    innerDragTarget = nullptr;
    if (last == nullptr)
        return;
    auto lastDetails = details;
    lastDetails.localPosition = lastComponent->getLocalPoint (this, details.localPosition);
    if (last->isInterestedInDragSource (lastDetails))
        last->itemDragExit (lastDetails);
}

// Turns the drag's position into enter, move and exit calls for the content's targets. When the
// target changes, the old one hears its exit first, then the new one its enter and, if move is
// set, a move in the same call.
void Nyo_MagnifierComponent::followDrag (const SourceDetails& details, bool move)
{
    SourceDetails innerDetails (details.description, details.sourceComponent.get(), {});
    juce::Component* component = nullptr;
    auto* target = innerTargetAt (details.localPosition, details, innerDetails, component);
    const juce::Component::SafePointer<juce::Component> next (component);
    if (component != innerDragTarget.getComponent())
    {
        exitInnerTarget (details);
        // Null when there is no target here, or when the old target's exit handler deleted the new
        // one; either way there is nobody to enter.
        if (next == nullptr)
            return;
        innerDragTarget = next;
        target->itemDragEnter (innerDetails);
    }
    // The enter handler may have deleted the target or ended the drag, so both pointers are
    // checked again before the move.
    if (move && next != nullptr && innerDragTarget == next)
        target->itemDragMove (innerDetails);
}

bool Nyo_MagnifierComponent::isInterestedInDragSource (const SourceDetails& details)
{
    // The framework asks before it tells the position of the drag (and the system's pointer need not be where the
    // event was): the magnifier takes a drag that some target of the content takes, and the drag's moves find the
    // target under the pointer. The target the drag is over hears it to its exit, wherever the pointer has gone.
    if (innerDragTarget != nullptr)
        return true;
    return peer != nullptr && content != nullptr
           && anyTargetTakes<juce::DragAndDropTarget> (
               *content, [&] (juce::DragAndDropTarget& target) { return target.isInterestedInDragSource (details); });
}

void Nyo_MagnifierComponent::itemDragEnter (const SourceDetails& details)
{
    followDrag (details, false);
}

void Nyo_MagnifierComponent::itemDragMove (const SourceDetails& details)
{
    followDrag (details, true);
}

void Nyo_MagnifierComponent::itemDragExit (const SourceDetails& details)
{
    exitInnerTarget (details);
}

void Nyo_MagnifierComponent::itemDropped (const SourceDetails& details)
{
    // The target is looked up afresh at the drop position. If it is not the one last entered, that
    // one hears an exit instead of the drop.
    SourceDetails innerDetails (details.description, details.sourceComponent.get(), {});
    juce::Component* component = nullptr;
    auto* target = innerTargetAt (details.localPosition, details, innerDetails, component);
    if (component != innerDragTarget.getComponent())
        exitInnerTarget (details);
    // The drag is over for the magnifier before the handler runs, so a later drag starts without a
    // remembered target.
    innerDragTarget = nullptr;
    if (target != nullptr)
        target->itemDropped (innerDetails);
}

bool Nyo_MagnifierComponent::shouldDrawDragImageWhenOver()
{
    // The target inside the content decides about the drag image; without one the image is drawn.
    if (auto* target = dynamic_cast<juce::DragAndDropTarget*> (innerDragTarget.getComponent()))
        return target->shouldDrawDragImageWhenOver();
    return true;
}

juce::Point<float> Nyo_MagnifierComponent::toContent (juce::Point<float> p) const noexcept
{
    // halves go to the even neighbour, as the framework's integer rounding does
    return { (float) juce::roundToInt (p.x / scale), (float) juce::roundToInt (p.y / scale) };
}

void Nyo_MagnifierComponent::forwardMouse (const juce::MouseEvent& e, juce::ModifierKeys mods)
{
    // Without a peer the content is an ordinary child and gets its events straight from the
    // framework.
    if (peer == nullptr)
        return;
    const auto position = toContent (e.position);
    // The original event's time is passed on, because the framework measures double-clicks by the
    // time between events.
    const auto time = e.eventTime.toMilliseconds();
    sendToPeer (
        [&]
        {
            peer->handleMouseEvent (forwardedSource, position, mods, juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, time);
        });
}

// Runs send once, or twice while the desktop has no source of the forwarded kind yet, so send must
// bear being repeated.
void Nyo_MagnifierComponent::sendToPeer (const std::function<void()>& send)
{
    if (! hasForwardingSource())
        send(); // the framework's first call for a new kind of source only creates the source
    send();
}

// An event's modifiers still name the button that was just released; the forwarded state must not.
void Nyo_MagnifierComponent::mouseMove (const juce::MouseEvent& e)
{
    forwardMouse (e, e.mods.withoutMouseButtons());
}
void Nyo_MagnifierComponent::mouseEnter (const juce::MouseEvent& e)
{
    forwardMouse (e, e.mods.withoutMouseButtons());
}
void Nyo_MagnifierComponent::mouseExit (const juce::MouseEvent& e)
{
    forwardMouse (e, e.mods.withoutMouseButtons());
}
void Nyo_MagnifierComponent::mouseDown (const juce::MouseEvent& e)
{
    // The button flags stay in for presses and drags: the peer takes a single kind of mouse event
    // and tells press, drag and release apart by how the flags change.
    forwardMouse (e, e.mods);
}
void Nyo_MagnifierComponent::mouseDrag (const juce::MouseEvent& e)
{
    forwardMouse (e, e.mods);
}
void Nyo_MagnifierComponent::mouseUp (const juce::MouseEvent& e)
{
    forwardMouse (e, e.mods.withoutMouseButtons());
}

bool Nyo_MagnifierComponent::hasForwardingSource()
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.getType() == forwardedSource)
            return true;
    return false;
}

void Nyo_MagnifierComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (peer == nullptr)
    {
        // The base class offers the wheel to the parent, so a surrounding view can scroll. While
        // magnified the wheel goes to the content's peer instead.
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    const auto position = toContent (e.position);
    sendToPeer ([&] { peer->handleMouseWheel (forwardedSource, position, e.eventTime.toMilliseconds(), wheel); });
}

void Nyo_MagnifierComponent::paint (juce::Graphics& g)
{
    const auto w = holder->getWidth(), h = holder->getHeight();
    if (w == 0 || h == 0)
        return;

    const auto clip = g.getClipBounds();
    // The clip is turned into holder pixels, with the left and top cut down to whole pixels. At
    // scale 2 a clip from 101 to 201 starts at 50; its right edge, 100.5, rounds to 100, giving a
    // width of 50.
    const auto srcX = (int) (clip.getX() / scale), srcY = (int) (clip.getY() / scale);
    auto srcW = juce::roundToInt (clip.getRight() / scale) - srcX;
    auto srcH = juce::roundToInt (clip.getBottom() / scale) - srcY;
    // When enlarging, rounding can lose the last, partly covered pixel, so one is added: in the
    // example 50 becomes 51 and the source reaches 101, past the 100.5 needed.
    if (scale >= 1.0)
    {
        ++srcW;
        ++srcH;
    }
    // Only the part under the clip is painted, into an image of that part's size with a pixel more on each side,
    // so that the scaled picture's edges blend with pixels of the editor; a meter that moves costs a small picture,
    // not one of the whole editor.
    const auto source = juce::Rectangle<int> (srcX, srcY, srcW, srcH)
                            .expanded (1)
                            .withTrimmedLeft (srcX > 0 ? 0 : 1)
                            .withTrimmedTop (srcY > 0 ? 0 : 1);
    // In the example the source is now 49 to 102, so the image is 53 wide. At the left or top edge
    // the extra pixel is trimmed off again, as there is nothing before 0.
    juce::Image image (juce::Image::ARGB, source.getWidth(), source.getHeight(), true);
    {
        juce::Graphics ig (image);
        // Moves the source's corner to the image's corner, so holder coordinates can be used for
        // painting. The context ends with this block, before the pixels are adjusted or drawn.
        ig.setOrigin (-source.getPosition());
        holder->paintEntireComponent (ig, true);
    }

    g.setImageResamplingQuality (resamplingQuality);

    // Colours are adjusted on the small picture before scaling, and not at all at scale 1.
    // Inversion comes first, so hue, saturation, brightness and contrast act on the inverted
    // colours; their neutral values 0, 1, 1 and 0 skip that pass.
    if (gEDITOR_COLORIZE != 0 && scale != 1.0)
    {
        if (gEDITOR_INVERT_COLORS != 0)
            nyo::invert (image);
        if (gEDITOR_SAT_MULT != 0
            && (gEDITOR_HUE != 0.0f || gEDITOR_SAT != 1.0f || gEDITOR_BRI != 1.0f || gEDITOR_CON != 0.0f))
            nyo::applyHSBCMultiplied (image, gEDITOR_HUE, gEDITOR_SAT, gEDITOR_BRI, gEDITOR_CON);
    }

    // Shifting before scaling puts the source's corner where it belongs: 49 at scale 2 lands on
    // 98, left of the clip's 101.
    if (scale == 1.0)
        g.drawImageAt (image, source.getX(), source.getY());
    else
        g.drawImageTransformed (
            image,
            juce::AffineTransform::translation ((float) source.getX(), (float) source.getY()).scaled ((float) scale));
}

void Nyo_MagnifierComponent::childBoundsChanged (juce::Component* child)
{
    if (child == nullptr)
        return;
    // The magnifier is as large as the scaled child: 800 by 600 at scale 1.5 makes it 1200 by 900.
    setSize (juce::roundToInt (child->getWidth() * scale), juce::roundToInt (child->getHeight() * scale));
}

//======================================================================================================================
bool Nyo_MagnifierComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The target that the files are over keeps the magnifier interested until its exit or drop.
    if (innerFileTarget != nullptr)
        return true;
    return peer != nullptr && content != nullptr
           && anyTargetTakes<juce::FileDragAndDropTarget> (
               *content, [&] (juce::FileDragAndDropTarget& target) { return target.isInterestedInFileDrag (files); });
}

void Nyo_MagnifierComponent::exitInnerFileTarget (const juce::StringArray& files)
{
    auto* last = dynamic_cast<juce::FileDragAndDropTarget*> (innerFileTarget.getComponent());
    innerFileTarget = nullptr;
    if (last != nullptr)
        last->fileDragExit (files);
}

// Updates the target under the files, sending exit and enter as needed, and returns it with the
// point in its coordinates. It returns null, leaving targetPoint alone, when there is none.
juce::FileDragAndDropTarget* Nyo_MagnifierComponent::followFiles (const juce::StringArray& files,
                                                                  juce::Point<int> point, juce::Point<int>& targetPoint)
{
    const auto screen = localPointToGlobal (point);
    auto* under = peer != nullptr ? nyo::MagnifyingView::stepIntoMagnified (this, screen) : nullptr;
    if (under == this)
        under = nullptr;
    // Targets are searched for just when the component under the pointer changes, not on every
    // move. The climb takes the current target without asking it again, so moving between its
    // children sends no exit and enter.
    if (under != componentUnderFiles.getComponent())
    {
        componentUnderFiles = under;
        juce::Component* found = nullptr;
        for (auto* c = under; c != nullptr && found == nullptr; c = c->getParentComponent())
            if (auto* target = dynamic_cast<juce::FileDragAndDropTarget*> (c))
                if (c == innerFileTarget.getComponent() || target->isInterestedInFileDrag (files))
                    found = c;
        if (found != innerFileTarget.getComponent())
        {
            exitInnerFileTarget (files);
            const juce::Component::SafePointer<juce::Component> next (found);
            if (auto* target = dynamic_cast<juce::FileDragAndDropTarget*> (found))
            {
                innerFileTarget = next;
                const auto p = found->getLocalPoint (nullptr, screen);
                target->fileDragEnter (files, p.x, p.y);
            }
        }
    }
    // Read again from the stored pointer, because the enter handler may have deleted the target.
    auto* current = innerFileTarget.getComponent();
    if (current == nullptr)
        return nullptr;
    targetPoint = current->getLocalPoint (nullptr, screen); // through the holder's peer
    return dynamic_cast<juce::FileDragAndDropTarget*> (current);
}

void Nyo_MagnifierComponent::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    // Forgetting the last component forces a new search, since this drag may carry other files
    // over the same place.
    componentUnderFiles = nullptr;
    juce::Point<int> p;
    followFiles (files, { x, y }, p);
}

void Nyo_MagnifierComponent::fileDragMove (const juce::StringArray& files, int x, int y)
{
    juce::Point<int> p;
    if (auto* target = followFiles (files, { x, y }, p))
        target->fileDragMove (files, p.x, p.y);
}

void Nyo_MagnifierComponent::fileDragExit (const juce::StringArray& files)
{
    componentUnderFiles = nullptr;
    exitInnerFileTarget (files);
}

void Nyo_MagnifierComponent::filesDropped (const juce::StringArray& files, int x, int y)
{
    juce::Point<int> p;
    // Following the files once more means that a target first reached at the drop still hears an
    // enter before it. The pointers are cleared before the handler runs, and the target gets no
    // exit after the drop.
    auto* target = followFiles (files, { x, y }, p);
    innerFileTarget = nullptr;
    componentUnderFiles = nullptr;
    if (target != nullptr)
        target->filesDropped (files, p.x, p.y);
}
