// The X connection's watch: Xlib's handler of a broken connection. Xlib's own prints its
// line and calls exit(), whose handlers then close the window on the dead connection: the
// handler runs again from inside the first and the program aborts in the allocator, or waits
// on the connection's lock forever. This one never returns: it ends the program itself.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

#include "platform/display_connection.h"
#include "platform/fault_trap.h"

namespace platform {
namespace {

void (*onLost)() = nullptr;

int ConnectionBroken(::Display* display) {
    if (onLost != nullptr) onLost();
    const char* name = display != nullptr ? DisplayString(display) : nullptr;
    std::printf("\nThe display %s is lost: its connection broke\n",
                name != nullptr && *name != '\0' ? name : "(unnamed)");
    RunTimeExit(GraphicsNotInitialised);
}

}  // namespace

void WatchDisplayConnection(void (*lost)()) {
    onLost = lost;
    XSetIOErrorHandler(ConnectionBroken);
}

}  // namespace platform
