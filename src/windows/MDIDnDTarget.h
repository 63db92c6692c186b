#pragma once

// The docking panel's drop targets share one question beyond the framework's drop target: whether the target under
// the mouse is highlighted and will take the drop. A free dockable window asks it while it is dragged near a panel.

#include <juce_gui_basics/juce_gui_basics.h>

class MDIDnDTarget : public virtual juce::DragAndDropTarget
{
public:
    ~MDIDnDTarget() override = default;

    /** True while a source this target accepts is over it. Message thread. */
    virtual bool isTargetActive() = 0;
};
