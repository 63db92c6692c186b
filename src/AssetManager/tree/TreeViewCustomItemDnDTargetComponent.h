#pragma once

// TreeViewCustomItemDnDTargetComponent: the invisible drop target over the row of a tree node that stands for a real
// file or folder. It takes assets dragged from asset lists (the framework's drags) and from the tree (our own) and
// copies or moves them into the node's folder, shows the operation by the drag cursor and a highlight, lets Escape end
// a drag that started in the tree, and hands every mouse event on to the tree's content, so that the tree works
// through it. Whether a drop is a move or a copy depends on the keys and on whether both places lie on one device
// (device ids, not volume labels). The tree makes one only for a node whose row is in view (the node listens to it
// while it lies over its row). Message thread.

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/tree/SourceTreeViewContentComponent.h"
#include "framework/DualDragAndDropTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class iDBHost;
class SourceTreeView;
class Nyo_TreePanelComponent;

class TreeViewCustomItemDnDTargetComponent : public juce::Component,
                                             public juce::ChangeBroadcaster,
                                             public nyo::DualDragAndDropTarget,
                                             public juce::KeyListener,
                                             public SourceTreeRowComponent,
                                             private juce::ChangeListener
{
public:
    explicit TreeViewCustomItemDnDTargetComponent (const juce::String& path);
    ~TreeViewCustomItemDnDTargetComponent() override;

    enum class Operation
    {
        copy,
        move,
        swap
    };

    /** The operation of a drop by device and keys (Shift, Option = Alt, Command = Ctrl). */
    static Operation chooseOperation (bool sameDevice, const juce::ModifierKeys& mods);
    /** The drag cursor (cursorTypes) of an operation. */
    static int cursorFor (Operation operation);
    static juce::String nameOf (Operation operation);

    /** What a drag over target T from source folder S, dragging D, allows: 1 no drop, 2 move, 3 copy. */
    static int chooseDropMode (Operation operation, const juce::String& target, const juce::String& source,
                               const juce::String& dragged, bool hasSourceHost, bool targetIsFolder,
                               bool targetIsTopLevel, bool draggedIsSkinNode);

    /** The database host a drag's source component stands for: itself when it is a host (the tree), the list around
        it when it is a list's table, and none for anything else. */
    static iDBHost* findSourceHost (juce::Component* source);

    //==============================================================================
    bool isInterestedInDrag (const juce::String& description, juce::Component* source) override;
    void dragEntered (const juce::String& description, juce::Component* source, int x, int y) override;
    void dragMoved (const juce::String& description, juce::Component* source, int x, int y,
                    const juce::MouseEvent& e) override;
    void dragExited (const juce::String& description, juce::Component* source) override;
    void dragDropped (const juce::String& description, juce::Component* source, int x, int y,
                      const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    const juce::String& getTargetPath() const noexcept { return targetPath; }
    bool isHighlightedNow() const noexcept { return isHighlighted; }
    int getDropMode() const noexcept { return dropMode; }
    /** The cursor last asked for (cursorTypes). */
    int getLastCursor() const noexcept { return lastCursor; }
    bool isEscapeHooked() const noexcept { return escapeHooked; }
    /** A drop waits for its source folder's scan. */
    bool isDropPending() const noexcept { return pending.source != nullptr; }
    /** A drop waits for its folder's database to be made. */
    bool isDropUnderWay() const noexcept { return dropUnderWay; }
    /** A drag is over it, started on it, or its drop waits: it stays when its row leaves the view. */
    bool isBusy() const override { return isHighlighted || escapeHooked || isDropPending() || dropUnderWay; }

private:
    SourceTreeView* findTree() const;
    Nyo_TreePanelComponent* findPanel() const;
    /** The node under a point of this component, its path and whether it is a folder and a top-level node. */
    bool findNodeUnder (int x, int y, juce::String& path, bool& isFolder, bool& isTopLevel) const;
    juce::String sourcePathOf (iDBHost* host) const;
    void setCursor (int kind);
    void forward (const juce::MouseEvent& e, void (juce::Component::*handler) (const juce::MouseEvent&));
    void unhookEscape();
    /** What a drop needs once its folder's database is there. */
    struct Drop
    {
        juce::Component::SafePointer<juce::Component> source;
        juce::String description;
        Operation operation = Operation::copy;
        int mode = 1;
    };
    void dropInto (AssetDB::Ptr target, const Drop& drop);
    void runDrop (Operation operation, AssetDB* target, iDBHost* sourceHost, bool insert);
    /** Runs a drop of the tree node at dragged, with only that node selected in its folder's database. */
    void runTreeDrop (Operation operation, AssetDB* target, AssetDB& sourceDb, const juce::String& dragged,
                      bool insert);
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** Whether source (else target) and target lie on one device, asked of the disk once per drag and pair. */
    bool isOnSameDevice (const juce::String& source, const juce::String& target);

    juce::String targetPath;
    juce::String deviceSource, deviceTarget;
    std::optional<bool> deviceAnswer;
    bool isHighlighted = false;
    bool escapeHooked = false;
    bool dropUnderWay = false;
    int dropMode = 0;
    int lastCursor = 0;
    juce::Component::SafePointer<juce::Component> hookedPanel;

    struct PendingDrop
    {
        AssetDB::Ptr source, target;
        juce::String draggedPath;
        Operation operation = Operation::copy;
        bool insert = false;
    } pending;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TreeViewCustomItemDnDTargetComponent)
};
