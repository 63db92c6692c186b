#pragma once

// First-generation block types built so far: registers each type's functions and records with the block framework.
// Call once before initEffects (message thread). Types not registered keep the framework's header-only records,
// which keep their raw words through a patch save and recall.

namespace PROTOCOL1
{
void registerBuiltBlockTypes() noexcept;

/** The whole start-up of the model: the built block types, the modifier and tempo hooks, the system settings'
    defaults, every block's set-up and an empty grid. Message thread, before any other model call. */
void setUpFirstGenerationModel() noexcept;
} // namespace PROTOCOL1
