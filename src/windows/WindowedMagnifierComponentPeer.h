#pragma once

// The main window's content: owns the zoom magnifier, which owns the editor, and sets the magnifier's scale from
// its own width over the editor's design width. Message thread only.

#include "skins/iSkinableComponent.h"
#include "windows/Nyo_MagnifierContainer.h"

#include <memory>

/** Window content that shows a component at design size scaled to the window's width. */
class WindowedMagnifierComponentPeer : public Nyo_MagnifierContainer,
                                       public iSkinableComponent,
                                       public juce::FocusChangeListener
{
public:
    /** Shows content in a new magnifier; window serves the content's keys; content is deleted with this object when
        deleteContent is set. */
    WindowedMagnifierComponentPeer (juce::Component* content, juce::TopLevelWindow* window, bool deleteContent);
    ~WindowedMagnifierComponentPeer() override;

    /** The design size: this component, the content and the magnifier are sized w x h, then laid out. */
    void setDefaultSize (int w, int h);

    /** Design width / height times the current scale. */
    double getContentWidth() const noexcept;
    double getContentHeight() const noexcept;

    int getDefaultWidth() const noexcept { return designWidth; }
    int getDefaultHeight() const noexcept { return designHeight; }

    void resized() override;
    juce::Component* getTopLevelWindowComponent() override;
    Nyo_MagnifierComponent* getMagnifierComponent() override { return magnifier.get(); }
    void globalFocusChanged (juce::Component* focusedComponent) override;
    void changeSkinCallback() override;

private:
    std::unique_ptr<Nyo_MagnifierComponent> magnifier;
    juce::Component* content;
    juce::TopLevelWindow* window;
    int designWidth = 1, designHeight = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowedMagnifierComponentPeer)
};
