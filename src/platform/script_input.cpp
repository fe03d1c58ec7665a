// A scripted input source: events pushed by a test or a session script.
#include <deque>

#include "platform/input.h"

namespace platform {

struct ScriptInput::Queue {
    std::deque<InputEvent> events;
};

ScriptInput::~ScriptInput() { delete queue_; }

void ScriptInput::Push(const InputEvent& event) {
    if (queue_ == nullptr) queue_ = new Queue;
    queue_->events.push_back(event);
}

bool ScriptInput::Empty() const { return queue_ == nullptr || queue_->events.empty(); }

bool ScriptInput::Poll(InputEvent& event) {
    if (Empty()) return false;
    event = queue_->events.front();
    queue_->events.pop_front();
    return true;
}

void ScriptInput::Wait() {
    if (Empty() && starved) starved();
}

}  // namespace platform
