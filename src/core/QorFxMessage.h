#pragma once

// Texts of the action messages the editor's panels send one another through their action broadcasters. A message
// starts with one of these and may carry decimal numbers after it; receivers test with `contains`.

namespace QorFxMessage
{
/** The grid's selection changed: followed by "_<effect id>", "_NEW__<id>", "_SELECTED__<id>" or
    "_LIBUID=<library uid>_<id>"; "_0" when nothing with an effect is selected. */
inline constexpr const char* kMessage_GridFilterSelected = "Message_GridFilterSelected";
/** A grid button chose the effect to show: followed by "_<effect id>". */
inline constexpr const char* kMessage_GridFilterSelected_Effect = "Message_GridFilterSelected_Effect";
/** The preset's tempo changed. */
inline constexpr const char* kMessage_TempoChanged = "Message_TempoChanged";
} // namespace QorFxMessage
