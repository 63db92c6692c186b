#include "GridToolbarItemFactory.h"

#include "GridToolComponent.h"

namespace
{
struct ToolNames
{
    const char* component;
    const char* skin;
};

constexpr ToolNames toolNames[] = {
    { "controllers", "Controllers" },
    { "cable", "Cable" },
    { "bypass", "Bypass" },
    { "shunt", "Shunt" },
    { "trash", "Delete" },
    { "undo", "Undo" },
    { "redo", "Redo" },
    { "init", "Initialize" },
};

constexpr int toolOrder[] = { 1, 2, 4, 3, 8, 5, 6, 7 };

bool isTool (int id) noexcept
{
    return id >= 1 && id <= 8;
}
} // namespace

void GridToolbarItemFactory::getAllToolbarItemIds (juce::Array<int>& ids)
{
    for (auto id : toolOrder)
        ids.add (id);
}

void GridToolbarItemFactory::getDefaultItemSet (juce::Array<int>& ids)
{
    getAllToolbarItemIds (ids);
}

nyo::ToolbarItemComponent* GridToolbarItemFactory::createItem (int itemId)
{
    return isTool (itemId) ? new GridToolComponent (itemId, getComponentName (itemId)) : nullptr;
}

juce::String GridToolbarItemFactory::getComponentName (int toolId)
{
    return isTool (toolId) ? toolNames[toolId - 1].component : "";
}

juce::String GridToolbarItemFactory::getSkinName (int toolId)
{
    return isTool (toolId) ? toolNames[toolId - 1].skin : "";
}
