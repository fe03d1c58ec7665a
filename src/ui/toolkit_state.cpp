// The toolkit's single instances.
#include "ui/widget.h"

namespace {
ToolkitState* toolkitState = new ToolkitState;
PointerState* pointerState = new PointerState;
}  // namespace

ToolkitState& Toolkit() { return *toolkitState; }

PointerState& Pointer() { return *pointerState; }

void ResetToolkit() {
    // The old widgets are dropped with their state; strips they held are not given back,
    // a test that resets starts over with a fresh memory budget as well.
    delete toolkitState;
    delete pointerState;
    toolkitState = new ToolkitState;
    pointerState = new PointerState;
}
