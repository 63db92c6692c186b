#pragma once

// The state of modifier keys at this moment, read from the keyboard itself. The framework reads only the mouse
// buttons in real time on X11 and learns keys from window events, so a key held while the editor starts (Alt asks for
// a settings reset) would go unseen. Message thread.

namespace RealtimeModifiers
{
/** True when either Alt key is down now (Alt stands for the Option key). */
bool isAltDown();
} // namespace RealtimeModifiers
