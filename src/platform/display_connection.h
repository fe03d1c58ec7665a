// The window system's connection breaking under a running window (the X server ended or
// killed): the program ends at once through the exit routine, status 1 ("Graphics driver not
// found": the graphics are gone), after one line naming the display that was lost. From the
// moment the connection breaks nothing touches the window system again, the exit hooks
// included: the window's library would only fail once more, or wait for a reply forever.
#pragma once

namespace platform {

// Installs the watch on the X connection of the window's video driver (once; nothing for
// other drivers). `lost` runs first when the connection breaks, to let go of the window
// without a call into the window system.
void WatchDisplayConnection(void (*lost)());

}  // namespace platform
