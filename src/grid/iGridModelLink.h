#pragma once

// What the routing-grid model needs of the unit model of the generation in use and of the preset librarian: the
// unit model's 12 by 4 effect grid (column by column), releasing a grid position, modifiers, and storing the edited
// preset to the unit. Implemented over the model proxy and the preset manager; tests use a fake. Message thread.

#include <array>

/** One place of the unit model's effect grid, as the routing grid reads it. */
struct GridModelEntry
{
    int effectId = 0;             // below 1: the place holds no block
    int kind = 0;                 // 1 for the unit model's own shunt blocks
    std::array<int, 4> inputs {}; // effect ids of the blocks feeding this one; below 1: no link
    bool bypassed = false;
};

class iGridModelLink
{
public:
    virtual ~iGridModelLink() = default;

    static constexpr int numModelPlaces = 48; // 12 columns of 4 rows, entry column × 4 + row

    /** The lowest effect id of an effect block (100 on every unit model). */
    virtual int getFirstEffectFromModel() = 0;

    /** The unit model's effect grid of the generation in use, entry column × 4 + row. */
    virtual std::array<GridModelEntry, numModelPlaces> getModelGrid() = 0;

    /** Releases the effect the unit model placed at that position (column × 4 + row); sends nothing. */
    virtual void returnEffectForModel (int position) = 0;

    /** The modifier attached to a parameter of an effect (first- and second-generation parameter ids), -1 none. */
    virtual int findModifierForModel (int effectId, int firstGenerationParameter, int secondGenerationParameter) = 0;

    /** Resets every modifier of the unit model in use. */
    virtual void resetModifiers() = 0;

    /** True when the loaded preset is the empty preset. */
    virtual bool isEmptyPreset() = 0;

    /** Sends the edited preset, grid included, to the unit as its current preset, and marks the preset changed. */
    virtual void storeEditedPresetToUnit() = 0;
};
