#pragma once

// The small interface of every component whose look comes from the skin. Building one registers it in the
// SkinableComponentList; destroying it unregisters it. Message thread only.

/** A component that re-reads its look from the current skin when the skin changes. */
class iSkinableComponent
{
public:
    /** Registers this object in the skin-change registry (creating the registry when needed). */
    iSkinableComponent();

    /** Unregisters this object; does nothing once the registry was deleted at shutdown. */
    virtual ~iSkinableComponent();

    /** Called after a new skin was loaded: re-read the skin section, images and fonts, lay out, repaint. */
    virtual void changeSkinCallback() = 0;

    iSkinableComponent (const iSkinableComponent&) = delete;
    iSkinableComponent& operator= (const iSkinableComponent&) = delete;
};
