#pragma once

// The names a page of the model configuration gives in its "layout" attribute. Each is the name of an attribute of
// the skin's "EffectLayout", whose value names the skin's "PageLayout" that draws the page; every skin's effect
// layouts carry all of them. Any thread.

namespace PageLayoutNames
{
/** Rows of controls with the block's mixer beside them. */
inline constexpr const char* standard = "pageLayout";
/** Rows of controls, the mixer and a graph of the block's response. */
inline constexpr const char* withMonitor = "pageLayoutMonitor";
/** Rows of controls only, for blocks without a mixer (the controllers). */
inline constexpr const char* withoutMixer = "pageLayoutFull";

inline constexpr const char* all[] = { standard, withMonitor, withoutMixer };
} // namespace PageLayoutNames
