#include "MDICursorManager.h"

#include "skins/SkinManager.h"

QE_IMPLEMENT_SINGLETON (MDICursorManager)

namespace
{
struct CursorSource
{
    cursorTypes::cursorTypes type;
    const char* element;
    juce::MouseCursor::StandardCursorType standIn; // when the skin does not describe this pointer
};

constexpr CursorSource cursorSources[] = {
    { cursorTypes::COPY, "COPY", juce::MouseCursor::CopyingCursor },
    { cursorTypes::NORM, "NORM", juce::MouseCursor::NormalCursor },
    { cursorTypes::SWAP, "SWAP", juce::MouseCursor::DraggingHandCursor },
    { cursorTypes::MOVE, "MOVE", juce::MouseCursor::DraggingHandCursor },
    { cursorTypes::NOOP, "NOOP", juce::MouseCursor::NormalCursor }, // drawn instead: drawnNoDropCursor
};

/** The no-drop pointer's stand-in, drawn here (the framework has no such pointer): a red ring crossed by a bar, with
    its hot spot in the middle. The framework's normal pointer in its place would tell a refused drop from nothing. */
juce::MouseCursor drawnNoDropCursor()
{
    constexpr int size = 24;
    juce::Image picture (juce::Image::ARGB, size, size, true);
    juce::Graphics g (picture);
    const auto ring = juce::Rectangle<float> (3.0f, 3.0f, size - 6.0f, size - 6.0f);
    const auto bar =
        juce::Line<float> (ring.getX() + 3.0f, ring.getY() + 3.0f, ring.getRight() - 3.0f, ring.getBottom() - 3.0f);
    g.setColour (juce::Colours::white); // an outline that shows on dark and on red backgrounds alike
    g.drawEllipse (ring, 5.0f);
    g.drawLine (bar, 5.0f);
    g.setColour (juce::Colour (0xffd02020));
    g.drawEllipse (ring, 3.0f);
    g.drawLine (bar, 3.0f);
    return juce::MouseCursor (picture, size / 2, size / 2);
}

/** Shows the pointer at once in whichever window each mouse is over, so it changes over other windows during a drag
    too, without waiting for the next mouse move. */
void showInAllWindows (const juce::MouseCursor& cursor)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumMouseSources(); ++i)
        if (auto* source = desktop.getMouseSource (i))
            source->showMouseCursor (cursor);
}
} // namespace

MDICursorManager::MDICursorManager (SkinManager* skins)
  : skinSource (skins)
{
    initSkin();
}

MDICursorManager::~MDICursorManager()
{
    clearSkin();
    clearSingletonInstance();
}

std::unique_ptr<juce::MouseCursor>* MDICursorManager::slotFor (cursorTypes::cursorTypes type)
{
    switch (type)
    {
        case cursorTypes::NORM:
            return &normalCursor;
        case cursorTypes::COPY:
            return &copyCursor;
        case cursorTypes::SWAP:
            return &swapCursor;
        case cursorTypes::NOOP:
            return &noDropCursor;
        case cursorTypes::MOVE:
            return &moveCursor;
        case cursorTypes::KEEP:
        default:
            return nullptr;
    }
}

const juce::MouseCursor* MDICursorManager::getCursor (cursorTypes::cursorTypes type) const
{
    auto* slot = const_cast<MDICursorManager*> (this)->slotFor (type);
    return slot != nullptr ? slot->get() : nullptr;
}

bool MDICursorManager::isFromSkin (cursorTypes::cursorTypes type) const
{
    return skinnedTypes.contains ((int) type);
}

void MDICursorManager::initSkin()
{
    auto* skins = skinSource != nullptr ? skinSource : SkinManager::getInstanceWithoutCreating();
    const auto* qm = skins != nullptr ? skins->getQMXML() : nullptr;
    const auto* cursors = qm != nullptr ? qm->getChildByName ("CURSORS") : nullptr;

    skinnedTypes.clear();
    for (const auto& source : cursorSources)
    {
        auto& slot = *slotFor (source.type);
        const auto* element = cursors != nullptr ? cursors->getChildByName (source.element) : nullptr;
        const auto picture = element != nullptr
                                 ? skins->findImageOrMissing (element->getStringAttribute ("image").hashCode64())
                                 : juce::Image();
        if (picture.isValid())
        {
            // A hot spot outside the picture would leave the pointer's tip nowhere on it.
            const auto x = juce::jlimit (0, picture.getWidth() - 1, element->getIntAttribute ("hotSpotX"));
            const auto y = juce::jlimit (0, picture.getHeight() - 1, element->getIntAttribute ("hotSpotY"));
            slot = std::make_unique<juce::MouseCursor> (picture, x, y);
            skinnedTypes.add ((int) source.type);
        }
        else if (source.type == cursorTypes::NOOP)
        {
            slot = std::make_unique<juce::MouseCursor> (drawnNoDropCursor());
        }
        else
        {
            slot = std::make_unique<juce::MouseCursor> (source.standIn);
        }
    }

    currentCursor = normalCursor.get();
    if (auto* window = juce::TopLevelWindow::getActiveTopLevelWindow())
        window->setMouseCursor (*normalCursor);
    showInAllWindows (*normalCursor);
}

void MDICursorManager::clearSkin()
{
    currentCursor = nullptr;
    for (auto* slot : { &copyCursor, &normalCursor, &swapCursor, &noDropCursor, &moveCursor })
        slot->reset();
    skinnedTypes.clear();
}

void MDICursorManager::changeSkinCallback()
{
    clearSkin();
    initSkin();
}

void MDICursorManager::show (juce::Component* component, const juce::MouseCursor* cursor)
{
    currentCursor = cursor;
    if (cursor == nullptr)
        return;
    if (component != nullptr)
        component->setMouseCursor (*cursor);
    // While a button is down the framework shows, after every move, the pointer of the component that holds the
    // mouse: the drag's source, not the target under it. The source takes the drop's pointer as well, and the
    // normal one back however the drag ends.
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (auto* holder = source.getComponentUnderMouse();
            holder != nullptr && holder != component && (source.isDragging() || cursor == normalCursor.get()))
            holder->setMouseCursor (*cursor);
    showInAllWindows (*cursor);
}

void MDICursorManager::setCursorNormal (juce::Component* component)
{
    show (component, normalCursor.get());
}

void MDICursorManager::setCursorCustom (juce::Component* component)
{
    const auto modifiers = juce::ModifierKeys::getCurrentModifiers();
    const juce::MouseCursor* chosen = normalCursor.get();
    if (modifiers.isShiftDown())
        chosen = swapCursor.get();
    if (modifiers.isAltDown())
        chosen = normalCursor.get();
    if (modifiers.isCommandDown())
        chosen = copyCursor.get();
    show (component, chosen);
}

void MDICursorManager::setCursorCustom (juce::Component* component, cursorTypes::cursorTypes type)
{
    if (type == cursorTypes::KEEP)
        return;

    auto* slot = slotFor (type);
    if (slot == nullptr)
    {
        setCursorNormal (component);
        return;
    }

    if (slot->get() != currentCursor)
        show (component, slot->get());
}
