/*
 * Gives the factory's constructor and virtual destructor their single default definitions.
 */
#include "ToolbarItemFactory.h"

namespace nyo
{
ToolbarItemFactory::ToolbarItemFactory() = default;
ToolbarItemFactory::~ToolbarItemFactory() = default;
} // namespace nyo
