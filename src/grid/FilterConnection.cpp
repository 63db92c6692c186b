/*
 * Stores a cable's ends and pins as given and compares cables by those four values, so swapping
 * the two ends makes a different cable.
 */
#include "FilterConnection.h"

FilterConnection::FilterConnection (GridFilterGraph* owner, int fromId, int toId, int fromPinNumber, int toPinNumber)
  : fromBlockId (fromId),
    toBlockId (toId),
    fromPin (fromPinNumber),
    toPin (toPinNumber),
    graph (owner)
{
}

bool FilterConnection::joinsSameAs (const FilterConnection& other) const noexcept
{
    return fromBlockId == other.fromBlockId && toBlockId == other.toBlockId && fromPin == other.fromPin
           && toPin == other.toPin;
}
