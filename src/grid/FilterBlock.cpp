/*
 * Builds a filled-in cell record by storing each argument as given, so callers must pass a block
 * type, ids and type name that agree.
 */
#include "FilterBlock.h"

FilterBlock::FilterBlock (GridFilterGraph* owner, const juce::String& blockName, int spareValue, BlockType cellType,
                          juce::uint32 id, juce::uint32 effectId, const juce::String& typeName, bool isBypassed,
                          int modifierNumber)
  : name (blockName),
    spare (spareValue),
    blockType (cellType),
    blockId (id),
    filterId (effectId),
    type (typeName),
    bypass (isBypassed),
    modifier (modifierNumber),
    graph (owner)
{
}
