#pragma once

// Handing files to the desktop or a file manager when a drag leaves the editor's windows: the window system's own file
// drag (XDND on X11), started from the window of a component while a mouse button is down. The framework writes each
// path into the drag's URI list as "file://" followed by the path as it stands, so a name with a blank, '%', '#' or a
// line break (the list holds one URI a line) would reach the receiver as another name or as two; the paths are handed
// to it as proper file URIs instead. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

namespace ExternalFileDrag
{
/** The file URI of an absolute path: "file://" and the path's UTF-8 bytes, every byte other than letters, digits,
    '-', '.', '_', '~' and '/' written as '%' and two upper-case hex digits. Empty for a path that is not absolute. */
juce::String toFileUri (const juce::String& absolutePath);

/** Starts the window system's drag of the files (absolute paths) from the window of source, or of the component
    under the dragging mouse when source is null. canMoveFiles allows the receiver to move rather than copy where the
    window system knows the difference. False when nothing started: no usable path, no window, no mouse button down,
    or a drag of the window system already running. */
bool handToDesktop (const juce::StringArray& files, bool canMoveFiles, juce::Component* source);
} // namespace ExternalFileDrag
