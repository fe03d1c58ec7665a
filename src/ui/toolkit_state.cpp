// The toolkit's single instances.
#include "ui/strip_set.h"
#include "ui/widget.h"

namespace {
ToolkitState* toolkitState = new ToolkitState;
PointerState* pointerState = new PointerState;
}  // namespace

ToolkitState& Toolkit() {
    return *toolkitState;
}

PointerState& Pointer() {
    return *pointerState;
}

void ResetToolkit() {
    // The old widgets are dropped with their state and the screen areas they saved.
    for (Widget& w : toolkitState->widgets) ui::ReleaseStrips(w.savedUnder);
    delete toolkitState;
    delete pointerState;
    toolkitState = new ToolkitState;
    pointerState = new PointerState;
}
