/*
 * Shows a list of documents as floating windows, as docked columns or as tabs, and moves them
 * between these views. addDocument and closeDocument keep the list and the current view in step;
 * setLayoutMode takes the old view apart and adds each document again under the new mode. What
 * must outlast a view (delete flag, colour, window bounds) is kept in the document's own
 * properties. The tabs and windows made here do not own their contents, so it is closeDocument
 * that deletes a document, by its flag. A main window can itself be a document, and goes back to
 * the desktop when closed.
 */
#include "MDIPanel.h"

#include "AssetManager/database/QMXMLParserHelper.h"
#include "MDIColumnsComponent.h"
#include "MDIManagerTabbedComponent.h"
#include "MDIPanelDragTarget.h"
#include "MDIPanelWindow.h"
#include "MDITabCompButtonBar.h"
#include "skins/SkinManager.h"

namespace
{
MDIPanelWindow* asMainWindow (juce::Component* component)
{
    auto* window = dynamic_cast<MDIPanelWindow*> (component);
    return window != nullptr && window->isMainWindow() ? window : nullptr;
}

/** Takes a window's content out without deleting it, whoever owned it. A content that already left the window (a
    main window put back on the desktop) is only forgotten: re-seating it would move it. */
void releaseContent (juce::DocumentWindow& window)
{
    // Setting the content the window already has only drops ownership, so the clear below detaches
    // it instead of deleting it.
    if (auto* content = window.getContentComponent(); content != nullptr && content->getParentComponent() == &window)
        window.setContentNonOwned (content, false);
    window.clearContentComponent();
}
} // namespace

MDIPanel::MDIPanel()
{
    setOpaque (true);
    dragTarget = std::make_unique<MDIPanelDragTarget>();
    addAndMakeVisible (dragTarget.get());
    dragTarget->setAlwaysOnTop (false);
    dragTarget->toBack();
    initSkin();
}

MDIPanel::~MDIPanel()
{
    // Each call takes the document off the list, so the loop ends. Documents added without the
    // delete flag survive, and a main window not on the desktop is put back there.
    while (! documents.isEmpty())
        closeDocument (documents.getLast(), false);
    dragTarget.reset();
    columnsComponent.reset();
    tabComponent.reset();
}

MDIPanel::SkinValues MDIPanel::readSkinValues (const juce::XmlElement* qmSkin, SkinValues values)
{
    auto* view = qmSkin != nullptr
                     ? QMXMLParserHelper::getViewXMLByNameFromQMSKIN (const_cast<juce::XmlElement*> (qmSkin), "DEFAULT")
                     : nullptr;
    auto* titleBar = view != nullptr ? view->getChildByName ("TITLEBAR") : nullptr;
    if (titleBar == nullptr)
        return values; // a skin without the default view keeps the built-in values

    // A missing or unusable value keeps the one in use: a zero tab bar would hide every tab.
    const auto readPositive = [titleBar] (const char* name, int current)
    {
        const auto value = titleBar->getIntAttribute (name, 0);
        return value > 0 ? value : current;
    };
    values.tabDefaultWidth = readPositive ("tabDefaultWidth", values.tabDefaultWidth);
    values.tabBarDepth = readPositive ("tabHeight", values.tabBarDepth);
    values.titleBarHeight = readPositive ("titlebarHeight", values.titleBarHeight);

    // The tab attribute names one of the styles under TITLEBARS, and the first match counts.
    // Without a match the sizes read above still apply.
    const auto tabStyle = titleBar->getStringAttribute ("tab");
    auto* styles = qmSkin->getChildByName ("TITLEBARS");
    const juce::XmlElement* style = nullptr;
    if (styles != nullptr)
        for (auto* candidate : styles->getChildWithTagNameIterator ("TITLEBAR"))
            if (candidate->getStringAttribute ("name") == tabStyle)
            {
                style = candidate;
                break;
            }
    if (style == nullptr)
        return values;

    values.fontName = style->getStringAttribute ("font");
    const auto size = style->getIntAttribute ("fontSize", 0);
    if (size > 0)
        values.tabFontSize = (double) size;
    return values;
}

void MDIPanel::initSkin()
{
    auto* skins = SkinManager::getInstanceWithoutCreating();
    // The values in use go in as fallbacks, so a skin may give just some of them. The font name
    // starts empty, which below means that tabFont stays as it is.
    const auto values = readSkinValues (skins != nullptr ? skins->getQMXML() : nullptr,
                                        { tabDefaultWidth, tabBarDepth, titleBarHeight, tabFontSize, {} });
    tabDefaultWidth = values.tabDefaultWidth;
    tabBarDepth = values.tabBarDepth;
    titleBarHeight = values.titleBarHeight;
    tabFontSize = values.tabFontSize;
    if (values.fontName.isNotEmpty())
        if (auto* typeface = SkinManager::getTypefaceAssetByFileNameAndTest (values.fontName))
            tabFont = juce::Font (juce::Typeface::Ptr (typeface));
}

void MDIPanel::changeSkinCallback()
{
    initSkin();
}

juce::Component* MDIPanel::getDocument (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, documents.size()) ? documents.getUnchecked (index) : nullptr;
}

// The colour is kept as a 64-bit integer because an opaque ARGB value does not fit a signed 32-bit
// one: grey, 0xff808080, is 4286611584. The cast to 32 bits gives the same colour back.
juce::Colour MDIPanel::storedColourOf (juce::Component* component, juce::Colour fallback) const
{
    if (component == nullptr)
        return fallback;
    const auto* value = component->getProperties().getVarPointer (backgroundKey);
    return value != nullptr ? juce::Colour ((juce::uint32) (juce::int64) *value) : fallback;
}

MDIPanelWindow* MDIPanel::createNewDocumentWindow()
{
    return new MDIPanelWindow (juce::Colours::grey);
}

MDIPanelWindow* MDIPanel::addWindow (juce::Component* component)
{
    auto* window = createNewDocumentWindow();
    window->setResizable (layoutMode != docked, false);

    // The window takes its size from the content below, so content that was never sized first gets
    // the panel's size less the title bar; otherwise the window would shrink to its frame.
    if (component->getWidth() == 0 && component->getHeight() == 0)
        component->setSize (getWidth(), getHeight() - window->getTitleBarHeight());

    window->setContentNonOwned (component, true);
    window->setName (component->getName());
    window->setBackgroundColour (storedColourOf (component, juce::Colours::grey));

    // Read before the new window becomes a child. Over a front child at 0, 0 the new window goes
    // to 16, 16, and one opened over that goes back to 0, 0, so their corners do not coincide.
    auto* topmost = getNumChildComponents() > 0 ? getChildComponent (getNumChildComponents() - 1) : nullptr;
    window->setTopLeftPosition (topmost != nullptr && topmost->getPosition().isOrigin() ? juce::Point<int> (16, 16)
                                                                                        : juce::Point<int>());
    // The window's bounds within the panel, in the framework's window-state form ("x y width height"); the
    // framework's own state string follows only windows on the desktop.
    const auto stored = juce::Rectangle<int>::fromString (component->getProperties()[positionKey].toString());
    if (! stored.isEmpty())
        window->setBounds (stored);

    window->setTitleBarHeight (titleBarHeight);
    addAndMakeVisible (window);
    window->toFront (true);
    return window;
}

bool MDIPanel::addDocument (juce::Component* component, juce::Colour colour, bool deleteWhenClosed)
{
    if (component == nullptr)
        return false;

    // The document joins the list first, because a new tab holder below is filled from the whole
    // list.
    documents.add (component);
    component->getProperties().set (deleteKey, deleteWhenClosed);
    component->getProperties().set (backgroundKey, (juce::int64) colour.getARGB());
    component->addComponentListener (this);

    if (layoutMode == floating || layoutMode == docked)
    {
        addWindow (component);
        if (layoutMode == docked && columnsComponent != nullptr)
            columnsComponent->populate();
    }
    else
    {
        if (tabComponent != nullptr)
        {
            // The last argument keeps the holder from owning the component; closeDocument deletes
            // it if its flag says so.
            tabComponent->addTab (component->getName(), colour, component, false);
        }
        else
        {
            tabComponent = std::make_unique<MDIManagerTabbedComponent> (juce::TabbedButtonBar::TabsAtTop);
            addAndMakeVisible (tabComponent.get());
            tabComponent->setTabBarDepth (tabBarDepth);
            for (auto* document : documents)
                tabComponent->addTab (document->getName(), storedColourOf (document, colour), document, false);
            resized();
        }
        setActiveDocument (component);
    }

    resized();
    activeDocumentChanged();
    return true;
}

void MDIPanel::setActiveDocument (juce::Component* component)
{
    if (layoutMode == floating || layoutMode == docked)
    {
        for (auto* child : getChildren())
        {
            if (auto* window = dynamic_cast<MDIPanelWindow*> (child);
                window != nullptr && window->getContentComponent() == component)
            {
                // toFront reorders the child list this loop walks, so the method must return at
                // once.
                window->toFront (true);
                return;
            }
        }
        if (component != nullptr)
            component->toFront (true);
        return;
    }

    if (tabComponent == nullptr)
    {
        if (component != nullptr)
            component->grabKeyboardFocus();
        return;
    }

    for (int i = tabComponent->getNumTabs(); --i >= 0;)
    {
        if (tabComponent->getTabContentComponent (i) == component)
        {
            tabComponent->setCurrentTabIndex (i, true);
            return;
        }
    }
}

MDIPanelWindow* MDIPanel::findWindowFor (juce::Component* content) const
{
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<MDIPanelWindow*> (getChildComponent (i)))
            if (window->getContentComponent() == content)
                return window;
    return nullptr;
}

void MDIPanel::returnToDesktop (MDIPanelWindow& mainWindow, juce::Point<int> screenPosition)
{
    // On the desktop first: until then a position would be relative to the parent, not to the
    // screen.
    mainWindow.addToDesktop (mainWindow.getDesktopWindowStyleFlags(), nullptr);
    mainWindow.getProperties().set (deleteKey, false);
    mainWindow.getProperties().set (deleteByTabsKey, false);
    mainWindow.setTopLeftPosition (screenPosition);
    mainWindow.setResizable (true, false);
    mainWindow.resetSize (true);
    mainWindow.toFront (true);
    mainWindow.setTopLeftPosition (screenPosition);
    mainWindow.setResizable (true, false);
    mainWindow.setVisible (true);
    mainWindow.ownerPanel = this;
}

bool MDIPanel::closeDocument (juce::Component* component, bool check)
{
    // A close request may come for something inside a docked main window. The nearest main window
    // around it is looked up, and the first main window on the list is closed instead. Null, or a
    // component with no such ancestor, counts as closed.
    if (! documents.contains (component))
    {
        MDIPanelWindow* mainAncestor = nullptr;
        for (auto* parent = component != nullptr ? component->getParentComponent() : nullptr; parent != nullptr;
             parent = parent->getParentComponent())
            if ((mainAncestor = asMainWindow (parent)) != nullptr)
                break;

        const auto hasMainDocument = [this] {
            return std::any_of (documents.begin(), documents.end(),
                                [] (auto* d) { return asMainWindow (d) != nullptr; });
        };
        if (mainAncestor == nullptr || ! hasMainDocument())
            return true;

        mainAncestor->resetSize (true);
        for (auto* document : documents)
            if (asMainWindow (document) != nullptr)
                return closeDocument (document, check);
        return true;
    }

    component->removeComponentListener (this);
    // Read before the steps below, which can set the flag to false or clear the properties.
    const bool deleteIt = component->getProperties()[deleteKey];
    auto* mainWindow = asMainWindow (component);

    if (layoutMode == tabbed && tabComponent != nullptr)
    {
        // Counting down keeps the remaining indices right when removeTab shifts the later tabs.
        for (int i = tabComponent->getNumTabs(); --i >= 0;)
        {
            if (tabComponent->getTabContentComponent (i) != component)
                continue;
            // The main window leaves for the desktop while the holder still exists to give its
            // screen position.
            if (mainWindow != nullptr && ! mainWindow->isOnDesktop())
                returnToDesktop (*mainWindow, tabComponent->getScreenPosition());
            tabComponent->removeTab (i);
        }
    }
    else if (layoutMode == tabbed)
    {
        removeChildComponent (component);
    }
    else if (auto* window = findWindowFor (component))
    {
        if (mainWindow != nullptr && ! mainWindow->isOnDesktop())
        {
            const auto position = window->getScreenPosition();
            mainWindow->addToDesktop (mainWindow->getDesktopWindowStyleFlags(), nullptr);
            mainWindow->toFront (true);
            mainWindow->getProperties().set (deleteKey, false);
            mainWindow->setTopLeftPosition (position);
            mainWindow->setResizable (true, false);
            mainWindow->ownerPanel = this;
            mainWindow->resetSize (true);
        }
        // The content is released first, so that deleting the window cannot delete the document
        // with it.
        releaseContent (*window);
        window->getProperties().clear();
        delete window;
    }

    // Deleted only once its tab or window is gone.
    if (deleteIt)
    {
        component->getProperties().clear();
        delete component;
    }

    if (layoutMode == tabbed && tabComponent != nullptr && tabComponent->getNumTabs() == 0)
    {
        tabComponent->getProperties().clear();
        tabComponent.reset();
    }

    // Compares pointers only, so it works for a component that has just been deleted.
    documents.removeFirstMatchingValue (component);

    if (layoutMode == docked && columnsComponent != nullptr)
        columnsComponent->populate();

    resized();
    activeDocumentChanged();
    return true;
}

void MDIPanel::setLayoutMode (LayoutMode newMode)
{
    if (newMode == layoutMode)
        return;

    const auto oldMode = layoutMode;
    layoutMode = newMode;

    if (newMode == floating || newMode == docked)
    {
        // Floating and docked change into each other by way of tabbed: docked to floating runs the
        // tabbed branch first, which stores each window's bounds, frees the contents and puts them
        // in tabs. The tab holder is then dropped below.
        if (oldMode != tabbed)
            setLayoutMode (tabbed);
        // The tabs do not own their contents, so the documents survive the holder.
        tabComponent.reset();

        if (newMode == floating)
        {
            columnsComponent.reset();
        }
        else
        {
            if (columnsComponent == nullptr)
            {
                columnsComponent = std::make_unique<MDIColumnsComponent>();
                addAndMakeVisible (columnsComponent.get());
            }
            columnsComponent->setBounds (getLocalBounds());
            columnsComponent->populate();
            columnsComponent->toFront (false);
            columnsComponent->setAlwaysOnTop (true);
        }
        // The nested call may have left the mode at tabbed, and addDocument below goes by this
        // field.
        layoutMode = newMode;
    }
    else
    {
        columnsComponent.reset();
        // Backwards, because deleting a window takes it out of the child list.
        for (int i = getNumChildComponents(); --i >= 0;)
        {
            if (auto* window = dynamic_cast<MDIPanelWindow*> (getChildComponent (i)))
            {
                // addWindow reads these bounds when the document gets a window again.
                if (auto* content = window->getContentComponent())
                    content->getProperties().set (positionKey, window->getBounds().toString());
                releaseContent (*window);
                delete window;
            }
        }
    }

    resized();
    // addDocument appends to the list, so it is copied and emptied first. The documents go back in
    // the same order, and the last one ends as the current tab or the front window.
    const auto previous = documents;
    documents.clear();
    for (auto* document : previous)
    {
        document->removeComponentListener (this);
        addDocument (document, storedColourOf (document, backgroundColour), document->getProperties()[deleteKey]);
    }
    resized();
}

void MDIPanel::arrangeWindows (LayoutMode mode)
{
    if (layoutMode == tabbed)
        return;

    const auto w = getWidth(), h = getHeight(), n = documents.size();
    if (n == 0)
        return;

    // The last child is the front one, so a walk from the end lists the windows front to back.
    juce::Array<MDIPanelWindow*> topmostFirst;
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<MDIPanelWindow*> (getChildComponent (i)))
            topmostFirst.add (window);

    if (mode == distribute)
    {
        if (layoutMode == docked)
        {
            if (columnsComponent != nullptr)
                columnsComponent->populate();
            return;
        }
        // Width 1000 with three documents gives 333 each at x 0, 333 and 666, front window
        // leftmost; the last pixel stays free.
        for (int k = 0; k < topmostFirst.size(); ++k)
            topmostFirst[k]->setBounds (k * (w / n), 0, w / n, h);
        return;
    }

    if (layoutMode != floating)
        return;

    if (mode == tile)
    {
        // The grid below would give a lone window just the upper half.
        if (n == 1)
        {
            for (auto* window : topmostFirst)
                window->setBounds (0, 0, w, h);
            return;
        }
        // Two windows to a column, filled top then bottom: three documents make 2 columns, with
        // the front two stacked on the left and the third at the top right.
        const auto columns = (n + 1) / 2;
        for (int k = 0; k < topmostFirst.size(); ++k)
            topmostFirst[k]->setBounds (k / 2 * (w / columns), (k % 2) * (h / 2), w / columns, h / 2);
    }
    else if (mode == cascade)
    {
        // Placed from the back forwards, so each window sits one title bar lower and further right
        // than the one it covers. With t 20, three windows in 800 by 600 are 760 by 560, and the
        // front one at 40, 40 ends at the panel's corner.
        const auto bottomFirst = [&topmostFirst]
        {
            auto windows = topmostFirst;
            std::reverse (windows.begin(), windows.end());
            return windows;
        }();
        const auto t = bottomFirst.isEmpty() ? 0 : bottomFirst.getFirst()->getTitleBarHeight();
        for (int k = 0; k < bottomFirst.size(); ++k)
            bottomFirst[k]->setBounds (k * t, k * t, w - (n - 1) * t, h - (n - 1) * t);
    }
}

void MDIPanel::addWindowToPanel (MDIPanelWindow* window, int position)
{
    if (window == nullptr)
        return;

    window->stopDocking();
    const bool isMain = window->isMainWindow();
    auto* content = isMain ? static_cast<juce::Component*> (window) : window->getContentComponent();
    if (content == nullptr)
        return;

    const auto colour = storedColourOf (window->getContentComponent(), backgroundColour);
    if (isMain)
    {
        addDocument (window, colour, false);
    }
    else
    {
        // Out of the free window first: it may own its content, and must not delete it when it closes.
        releaseContent (*window);
        addDocument (content, colour, true);
    }

    // addDocument has put it last on the list; position names a gap, not a final index.
    setOrder (documents.getLast(), position);

    if (! isMain)
        window->closeButtonPressed();
}

// The position is a gap counted with the item still in place; taking the item out shifts later
// gaps down by one. Of 4 items, item 1 goes to 2 for gap 3 and to 0 for gap 0, and stays for gaps
// 1 and 2, its own edges.
int MDIPanel::orderedPosition (int index, int position, int count) noexcept
{
    int result = index;
    if (position != index && position != index + 1)
        result = position > index ? position - 1 : position;
    // As unsigned, a negative number is huge, so -1 as well as too large a position means the last
    // place.
    if ((unsigned) result >= (unsigned) count)
        result = count - 1;
    return result;
}

void MDIPanel::setOrder (juce::Component* component, int position)
{
    if (layoutMode == floating)
        return;

    const auto index = documents.indexOf (component);
    if (index < 0)
        return;

    const auto newPosition = orderedPosition (index, position, documents.size());
    documents.move (index, newPosition);

    if (layoutMode == docked)
    {
        if (columnsComponent != nullptr)
            columnsComponent->populate();
    }
    else if (tabComponent != nullptr)
    {
        auto& bar = tabComponent->getTabBar();
        for (int i = 0; i < tabComponent->getNumTabs(); ++i)
            if (tabComponent->getTabContentComponent (i) == component)
                bar.moveTab (i, newPosition);
        bar.repaint();
    }
}

void MDIPanel::updateOrder()
{
    const auto previous = documents;
    if (layoutMode == floating || layoutMode == docked)
    {
        // Child order runs back to front, so the last document is the one in the front window.
        documents.clear();
        for (auto* child : getChildren())
            if (auto* window = dynamic_cast<MDIPanelWindow*> (child))
                if (auto* content = window->getContentComponent(); content != nullptr && previous.contains (content))
                    documents.add (content);
    }
    else if (tabComponent != nullptr)
    {
        if (auto* current = tabComponent->getTabContentComponent (tabComponent->getCurrentTabIndex()))
        {
            // The current tab's document moves to the end, as the front window's does above: A, B,
            // C with B current becomes A, C, B. The tabs themselves stay put.
            documents.removeFirstMatchingValue (current);
            documents.add (current);
        }
    }

    if (documents != previous)
        activeDocumentChanged();
}

void MDIPanel::activeDocumentChanged()
{
    if (dragTarget != nullptr)
        dragTarget->toBack();
}

// The changed component is not looked up; the tabs or window titles are all refreshed from their
// contents.
void MDIPanel::componentNameChanged (juce::Component&)
{
    if (layoutMode == tabbed)
    {
        if (tabComponent != nullptr)
            for (int i = 0; i < tabComponent->getNumTabs(); ++i)
                if (auto* content = tabComponent->getTabContentComponent (i))
                    tabComponent->setTabName (i, content->getName());
        return;
    }

    for (auto* child : getChildren())
        if (auto* window = dynamic_cast<MDIPanelWindow*> (child))
            if (auto* content = window->getContentComponent())
                window->setName (content->getName());
}

void MDIPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void MDIPanel::resized()
{
    const auto bounds = getLocalBounds();
    // Each child fills the panel here, the tab holder and the drop target alike. Floating windows
    // keep their bounds when the panel is resized.
    if (layoutMode == tabbed || documents.isEmpty())
    {
        for (auto* child : getChildren())
            child->setBounds (bounds);
    }
    else if (layoutMode == docked && columnsComponent != nullptr)
    {
        columnsComponent->setBounds (bounds); // lays itself out when its size changes
    }

    if (dragTarget != nullptr)
        dragTarget->setBounds (bounds);
    // An empty panel takes the keyboard focus itself; otherwise the focus is left to the
    // documents.
    setWantsKeyboardFocus (documents.isEmpty());
}
