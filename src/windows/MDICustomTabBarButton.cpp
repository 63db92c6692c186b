/*
 * Sizes and paints a tab and turns its mouse events into calls on the enclosing MDIPanel. The
 * panel and the tab's content are looked up when needed, so a tab outside a panel still paints and
 * clicks but cannot undock or close anything. The press clears dragStarted, the first real drag
 * sets it, and the release compares the mouse with the panel's bounds. Closing, undocking and
 * docking end in panel calls that can destroy this button, so the handlers use local values alone
 * after them.
 */
#include "MDICustomTabBarButton.h"

#include "MDIPanel.h"
#include "MDIPanelWindow.h"
#include "MDITabCompButtonBar.h"
#include "MDITabbedComponent.h"
#include "Nyo_LookAndFeel.h"

MDICustomTabBarButton::MDICustomTabBarButton (const juce::String& name, juce::TabbedButtonBar& bar)
  : juce::TabBarButton (name, bar)
{
    closeButton.reset (getLookAndFeel().createDocumentWindowButton (juce::DocumentWindow::closeButton));
    addAndMakeVisible (closeButton.get());
    closeButton->addListener (this);
}

MDICustomTabBarButton::~MDICustomTabBarButton()
{
    closeButton->removeListener (this);
}

int MDICustomTabBarButton::tabLengthFor (int textWidth, int depth, int tabDefaultWidth) noexcept
{
    // Depth 30 and text 50 wide give 22 + 50 + 20 + 26 = 118; the third of the depth is rounded
    // down before it is doubled.
    const auto length = closeButtonSize + textWidth + 2 * (depth / 3) + 26;
    // The lower limit is tested first and wins over the largest length: at depth 60 an empty text
    // gives 88, so the result is 120 even if tabDefaultWidth is 100.
    if (length < 2 * depth)
        return 2 * depth;
    return juce::jmin (length, tabDefaultWidth);
}

int MDICustomTabBarButton::getBestTabLength (int depth)
{
    auto* panel = findParentComponentOfClass<MDIPanel>();
    const auto font = panel != nullptr ? panel->getTabFont().withHeight ((float) panel->getTabFontSize())
                                       : juce::Font ((float) MDIPanel::defaultTabFontSize);
    const auto textWidth = font.getStringWidth (getButtonText().trim());
    return tabLengthFor (textWidth, depth, panel != nullptr ? panel->getTabDefaultWidth() : MDIPanel::defaultTabWidth);
}

juce::Component* MDICustomTabBarButton::getContent() const
{
    auto* holder = findParentComponentOfClass<MDITabbedComponent>();
    // The index is asked for on each call, because it changes when tabs are moved or removed.
    return holder != nullptr ? holder->getTabContentComponent (getIndex()) : nullptr;
}

void MDICustomTabBarButton::resized()
{
    closeButton->setBounds (getWidth() - 24, 2, closeButtonSize, closeButtonSize);
}

void MDICustomTabBarButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    auto* bar = dynamic_cast<MDITabCompButtonBar*> (&getTabbedButtonBar());
    const auto icon = bar != nullptr ? bar->getTabIcon (getIndex()) : juce::Image();

    if (auto* skinned = dynamic_cast<Nyo_LookAndFeel*> (&getLookAndFeel()))
    {
        const auto area = getActiveArea();
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (area.getPosition());
        skinned->drawCustomTabButton (g, area.getWidth(), area.getHeight(), getTabBackgroundColour(), getIndex(),
                                      getButtonText(), *this, getTabbedButtonBar().getOrientation(), isMouseOver,
                                      isButtonDown, getToggleState(), icon);
        resized();
        return;
    }

    getLookAndFeel().drawTabButton (*this, g, isMouseOver, isButtonDown);
    if (icon.isValid())
    {
        const auto area = getActiveArea();
        // In an area 30 high a 32-pixel icon gets a 26-pixel square, while a 16-pixel one keeps
        // its size.
        const auto size = juce::jmin (area.getHeight() - 4, icon.getHeight());
        g.drawImage (icon,
                     juce::Rectangle<float> ((float) area.getX() + 4.0f, (float) area.getCentreY() - size / 2.0f,
                                             (float) size, (float) size),
                     juce::RectanglePlacement::centred);
    }
    resized();
}

void MDICustomTabBarButton::mouseDown (const juce::MouseEvent& e)
{
    dragStarted = false;
    juce::TabBarButton::mouseDown (e);
}

void MDICustomTabBarButton::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown() && ! dragStarted)
    {
        // Set before startDragging, so that later drag events of the same press do not start a
        // second drag.
        dragStarted = true;
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
            container->startDragging ("tab", this, juce::ScaledImage(), true);
    }
    juce::TabBarButton::mouseDrag (e);
}

void MDICustomTabBarButton::mouseUp (const juce::MouseEvent& e)
{
    auto* panel = findParentComponentOfClass<MDIPanel>();
    if (panel == nullptr || panel->getLocalBounds().contains (e.getEventRelativeTo (panel).getPosition()))
    {
        juce::TabBarButton::mouseUp (e);
        return;
    }

    // Undock: everything needed is taken before the panel removes this tab, which deletes this button.
    const auto topLeft = e.getScreenPosition() - e.getMouseDownPosition();
    auto* content = getContent();
    if (content == nullptr)
        return;

    // closeDocument deletes a document whose flag is set; this content must outlive the call to be
    // shown in a free window.
    content->getProperties().set (MDIPanel::deleteKey, false);
    panel->closeDocument (content, true);

    // A main window is its own document and floats itself; other content needs a new window around
    // it.
    auto* window = dynamic_cast<MDIPanelWindow*> (content);
    if (window != nullptr && window->isMainWindow())
    {
        window->ownerPanel = panel;
        window->floatOnDesktop (topLeft, true);
        return;
    }

    window = panel->addWindow (content);
    window->ownerPanel = panel;
    window->floatOnDesktop (topLeft, true);
}

void MDICustomTabBarButton::mouseDoubleClick (const juce::MouseEvent&)
{
    if (auto* panel = findParentComponentOfClass<MDIPanel>())
        panel->setLayoutMode (MDIPanel::docked); // deletes this tab
}

void MDICustomTabBarButton::buttonClicked (juce::Button* button)
{
    if (button != closeButton.get())
        return;
    // Unlike undocking, this leaves the document's delete flag as it is, so the panel may delete
    // the content too.
    if (auto* panel = findParentComponentOfClass<MDIPanel>())
        if (auto* content = getContent())
            panel->closeDocument (content, true); // deletes this tab
}
