// A scripted input source: events pushed by a test or a session script.
#include "platform/input.h"

namespace platform {

void ScriptInput::Push(const InputEvent& event) {
    events_.push_back(event);
}

bool ScriptInput::Empty() const {
    return events_.empty();
}

bool ScriptInput::Poll(InputEvent& event) {
    if (Empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

void ScriptInput::Wait() {
    if (Empty() && starved) starved();
}

}  // namespace platform
