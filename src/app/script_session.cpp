// The scripted-session runner.
//
// The runner acts only when the program waits for input with nothing queued, and then looks
// at what the program is waiting in:
//   a menu is being tracked   -> "menu"/"popup" click an entry, "dismiss" and any other
//                                action dismiss it first (both buttons, or Escape without mouse)
//   the desktop is idle       -> the next action (the pointer is shown only there)
//   a handler waits for a key -> a "key" action types its keys; otherwise Enter
// A field edit that is still waiting for keys after its Enter was refused by the field.
#include "app/script_session.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/script_geometry.h"
#include "app/script_keys.h"
#include "circuit/desktop/netlist_read.h"
#include "platform/display.h"
#include "platform/fault_trap.h"
#include "platform/files.h"
#include "platform/whole_file.h"
#include "responses/desktop/sweep_table_file.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "ui/toolkit.h"

namespace {

using platform::InputEvent;

constexpr int MaxEntersWhileWaiting = 200;  // a handler that never stops asking for keys
constexpr int DragSteps = 4;

// Scan code and character of the keys the runner types itself.
namespace scan = platform::scan;
constexpr platform::Key EnterKey{scan::Enter, 13}, EscapeKey{scan::Escape, 27},
    SpaceKey{scan::Space, 32};
constexpr platform::Key EndKey{scan::End, 0}, BackspaceKey{scan::Backspace, 8};
constexpr platform::Key PgUpKey{scan::PgUp, 0}, HomeKey{scan::Home, 0};
constexpr platform::Key RightKey{scan::Right, 0}, LeftKey{scan::Left, 0}, DownKey{scan::Down, 0},
    UpKey{scan::Up, 0};

enum class Situation { MenuOpen, Idle, Waiting };

// Progress of the current action across waits.
enum class Step { Start, MenuRequested, Raised, ShiftHeld };

class Session {
  public:
    Session(ScriptText script, const ScriptOptions& options, platform::ScriptInput& input)
        : actions_(std::move(script.actions)), options_(options), input_(input) {}

    void OnStarved();

  private:
    Situation Current() const;
    bool Exhausted() const { return next_ >= actions_.size(); }
    const ScriptAction& Action() const { return actions_[next_]; }
    void Advance() {
        ++next_;
        step_ = Step::Start;
    }
    [[noreturn]] void Fail(const std::string& message) const;
    [[noreturn]] void FailAt(int line, const std::string& message) const;
    std::string PathOf(const std::string& name) const;
    // A whole file the script asks for: `write` gives the reason when it fails.
    void WriteFileOf(const std::string& path,
                     const std::function<bool(std::string& error)>& write) const;

    // Whole actions; each returns true when the action is complete.
    bool RunImmediate(const ScriptAction& a);  // screenshot, log, exitlog
    bool RunAtIdle(const ScriptAction& a);
    bool ChooseMainMenuEntry(const ScriptAction& a);
    bool PopupEntry(const ScriptAction& a);
    bool EditField(const ScriptAction& a);
    bool ClickChoice(const ScriptAction& a);
    bool PressButton(const ScriptAction& a);
    bool TypeKeys(const ScriptAction& a);
    void TypeNamedKeys(const ScriptAction& a);
    bool ClickContent(const ScriptAction& a);
    bool DragContent(const ScriptAction& a);
    void ClickOpenMenuEntry(const std::string& entry);

    Widget& OpenWindowNamed(const std::string& title) const;
    Widget& ChildNamed(const Widget& window, WidgetKind kind, const std::string& label) const;
    Widget& ContentOf(const Widget& window) const;
    // Clicks where the window can be raised; false when it must be raised first.
    bool Reachable(const Widget& window, const Widget& widget, ScreenPoint point);
    bool Uncovered(const Widget& window, ScreenPoint point);
    bool RaiseFirst(const Widget& window);  // false: the action waits for the raise
    ScreenPoint ContentPoint(const Widget& window, int x, int y) const;

    // Low-level events.
    void MoveTo(ScreenPoint p);
    void SetButtons(int buttons);
    void Click(ScreenPoint p, int buttons);
    void ShiftClick(ScreenPoint p);
    void Dismiss();
    void Quit() {
        quitting_ = true;
        Toolkit().QuitRequested = true;
    }
    void Type(platform::Key key);
    void Push(const InputEvent& event) { outbox_.push_back(event); }
    void Flush();

    std::vector<ScriptAction> actions_;
    ScriptOptions options_;
    platform::ScriptInput& input_;
    std::size_t next_ = 0;
    Step step_ = Step::Start;
    std::deque<InputEvent> outbox_;
    const Widget* pendingField_ = nullptr;  // a field whose Enter was sent
    int pendingFieldLine_ = 0;
    std::string pendingFieldText_;
    int entersWhileWaiting_ = 0;
    int pointerX_ = 0, pointerY_ = 0;  // where the queued events leave the pointer
    bool quitting_ = false;
};

// The file of the last exitlog action, written whenever the program ends.
struct ExitLog {
    std::string path;  // "" until an exitlog action
    std::string scriptName;
    int line = 0;
};

ExitLog& TheExitLog() {
    static ExitLog log;
    return log;
}

// A failure makes an orderly end a script error; a fault keeps its own status.
void WriteExitLog() {
    const ExitLog& log = TheExitLog();
    if (log.path.empty() || Program().MessageLogWidget == nullptr) return;
    std::string error;
    if (IsLoadedNetlist(log.path))
        error = "it is the netlist read";
    else if (platform::WriteWholeFile(log.path, TextLogContents(MessageLog()), error))
        return;
    std::fprintf(stderr, "%s line %d: cannot write %s: %s\n", log.scriptName.c_str(), log.line,
                 log.path.c_str(), error.c_str());
    platform::FailOrderlyEnd(ScriptErrorStatus);
}

Situation Session::Current() const {
    if (Toolkit().OpenMenu != nullptr) return Situation::MenuOpen;
    if (Pointer().shown) return Situation::Idle;
    return Situation::Waiting;
}

void Session::Fail(const std::string& message) const {
    FailAt(Exhausted() ? 0 : Action().line, message);
}

void Session::FailAt(int line, const std::string& message) const {
    std::fprintf(stderr, "%s line %d: %s\n", options_.name.c_str(), line, message.c_str());
    std::fflush(stderr);
    platform::RunTimeExit(ScriptErrorStatus);
}

std::string Session::PathOf(const std::string& name) const {
    std::filesystem::path path(name);
    if (path.is_absolute() || options_.baseDirectory.empty()) return name;
    return (std::filesystem::path(options_.baseDirectory) / path).string();
}

void Session::WriteFileOf(const std::string& path,
                          const std::function<bool(std::string& error)>& write) const {
    if (IsLoadedNetlist(path)) Fail("cannot write " + path + ": it is the netlist read");
    std::string error;
    if (!write(error)) Fail("cannot write " + path + ": " + error);
}

void Session::OnStarved() {
    if (quitting_) return;
    if (!outbox_.empty()) return Flush();
    // Without a mouse the pointer keys are taken one per poll: let the program take them all.
    if (platform::ConsoleKeyWaiting()) return;
    pointerX_ = Pointer().PointerX;
    pointerY_ = Pointer().PointerY;
    for (;;) {
        const Situation situation = Current();
        if (pendingField_ != nullptr) {
            if (situation == Situation::Waiting) {
                FailAt(pendingFieldLine_, "value \"" + pendingFieldText_ +
                                              "\" refused by field \"" + pendingField_->title +
                                              "\"");
            }
            pendingField_ = nullptr;
        }
        if (!Exhausted() && RunImmediate(Action())) {
            Advance();
            continue;
        }
        if (situation == Situation::Waiting) {
            if (!Exhausted() && Action().verb == "key") {
                TypeNamedKeys(Action());
                Advance();
            } else {
                if (++entersWhileWaiting_ > MaxEntersWhileWaiting)
                    Fail("the program keeps waiting for keys");
                Type(EnterKey);
            }
            return Flush();
        }
        entersWhileWaiting_ = 0;
        if (situation == Situation::MenuOpen) {
            if (Exhausted()) {
                Dismiss();
            } else if (Action().verb == "quit" && Toolkit().OpenMenu == Program().MainMenu) {
                ClickOpenMenuEntry("quit");
                Advance();
            } else if (Action().verb == "menu" ||
                       (Action().verb == "popup" && step_ == Step::MenuRequested)) {
                ClickOpenMenuEntry(Action().arguments.back());
                Advance();
            } else if (Action().verb == "dismiss") {
                Dismiss();
                Advance();
            } else {
                Dismiss();  // the action runs once the menu is gone
                step_ = Step::Start;
            }
            return Flush();
        }
        // The desktop waits for the user.
        if (Exhausted()) {
            Quit();
            return;
        }
        if (step_ == Step::MenuRequested) Fail("no menu opened");
        if (step_ == Step::ShiftHeld) {  // the keys of a keyboard drag are taken: let Shift go
            Push(platform::ShiftEvent(0));
            Advance();
            return Flush();
        }
        if (RunAtIdle(Action())) Advance();
        if (!outbox_.empty()) return Flush();
    }
}

bool Session::RunImmediate(const ScriptAction& a) {
    if (a.verb != "screenshot" && a.verb != "log" && a.verb != "windows" && a.verb != "table" &&
        a.verb != "exitlog")
        return false;
    const std::string path = PathOf(a.arguments[0]);
    if (a.verb == "screenshot") {
        WriteFileOf(path,
                    [&](std::string& error) { return platform::SaveScreenshot(path, error); });
    } else if (a.verb == "log") {
        WriteFileOf(path, [&](std::string& error) {
            return platform::WriteWholeFile(path, TextLogContents(MessageLog()), error);
        });
    } else if (a.verb == "windows") {
        WriteFileOf(path, [&](std::string& error) {
            return platform::WriteWholeFile(path, OpenWindowList(), error);
        });
    } else if (a.verb == "table") {
        WriteFileOf(path, [&](std::string& error) {
            const SweepTableWrite written = WriteSweepTable(path, error);
            if (written == SweepTableWrite::NoSweep)
                Fail("no frequency response or noise to write to " + path);
            return written == SweepTableWrite::Written;
        });
    } else {
        // The file is written at the end; what can be checked now is checked now.
        WriteFileOf(path,
                    [&](std::string& error) { return platform::CanWriteWholeFile(path, error); });
        ExitLog& log = TheExitLog();
        if (log.path.empty()) platform::AddExitHook(WriteExitLog);
        log = {path, options_.name, a.line};
    }
    return true;
    return false;
}

bool Session::RunAtIdle(const ScriptAction& a) {
    if (a.verb == "menu" || a.verb == "quit") return ChooseMainMenuEntry(a);
    if (a.verb == "popup") return PopupEntry(a);
    if (a.verb == "field") return EditField(a);
    if (a.verb == "choose") return ClickChoice(a);
    if (a.verb == "press") return PressButton(a);
    if (a.verb == "key") return TypeKeys(a);
    if (a.verb == "click") return ClickContent(a);
    if (a.verb == "drag") return DragContent(a);
    return true;  // "dismiss" without an open menu
}

Widget& Session::OpenWindowNamed(const std::string& title) const {
    Widget* window = FindOpenWindow(title);
    if (window == nullptr) Fail("no open window \"" + title + "\"");
    return *window;
}

Widget& Session::ChildNamed(const Widget& window, WidgetKind kind, const std::string& label) const {
    Widget* child = FindChild(window, kind, label);
    if (child == nullptr) {
        const char* what = kind == WidgetKind::Field    ? "field"
                           : kind == WidgetKind::Choice ? "choice"
                                                        : "button";
        Fail(std::string("no ") + what + " \"" + label + "\" in window \"" + window.title + "\"");
    }
    return *child;
}

Widget& Session::ContentOf(const Widget& window) const {
    Widget* content = ContentWidget(window);
    if (content == nullptr) Fail("window \"" + window.title + "\" has no canvas or text log");
    return *content;
}

bool Session::Reachable(const Widget& window, const Widget& widget, ScreenPoint point) {
    if (!Uncovered(window, point)) return false;
    if (&window == Toolkit().TopWindow && &widget != &window &&
        !PointReachesWidget(window, widget, point))
        Fail("\"" + widget.title + "\" cannot be reached in window \"" + window.title + "\"");
    return true;
}

bool Session::Uncovered(const Widget& window, ScreenPoint point) {
    if (PointVisible(window, point)) return true;
    return RaiseFirst(window);
}

// A click on the window's frame raises it; a second time it is still covered.
bool Session::RaiseFirst(const Widget& window) {
    std::optional<ScreenPoint> frame = FramePoint(window);
    if (step_ == Step::Raised || !frame) Fail("window \"" + window.title + "\" is covered");
    Click(*frame, platform::LeftButton);
    step_ = Step::Raised;
    return false;
}

// The canvas or text log of a window, or else its client area.
ScreenPoint Session::ContentPoint(const Widget& window, int x, int y) const {
    if (const Widget* content = ContentWidget(window)) return ChildPoint(window, *content, x, y);
    return ClientPoint(window, x, y);
}

bool Session::ChooseMainMenuEntry(const ScriptAction& a) {
    // A right press on a free part of the highest window that offers the main menu.
    Widget* top = Toolkit().TopWindow;
    Widget* w = top;
    std::optional<ScreenPoint> point;
    while (w != nullptr) {
        if (w->popupMenu != nullptr && w->popupMenu == Program().MainMenu &&
            (point = FramePoint(*w)))
            break;
        w = w->below;
        if (w == top) w = nullptr;
    }
    if (!point) {
        if (a.verb == "quit") {
            Quit();
            return true;
        }
        Fail("no window offers the main menu");
    }
    Click(*point, platform::RightButton);
    step_ = Step::MenuRequested;
    return false;
}

bool Session::PopupEntry(const ScriptAction& a) {
    Widget& window = OpenWindowNamed(a.arguments[0]);
    Widget& content = ContentOf(window);
    if (content.popupMenu == nullptr) Fail("window \"" + window.title + "\" has no pop-up menu");
    std::optional<ScreenPoint> point = VisiblePointOf(window, content);
    if (!point) {
        ScreenPoint centre = ChildPoint(window, content, content.width / 2, content.height / 2);
        if (!Reachable(window, content, centre)) return false;
        point = centre;
    }
    Click(*point, platform::RightButton);
    step_ = Step::MenuRequested;
    return false;
}

void Session::ClickOpenMenuEntry(const std::string& entry) {
    const Widget& menu = *Toolkit().OpenMenu;
    const int index = FindItem(menu, entry);
    if (index == 0) Fail("no entry \"" + entry + "\" in menu \"" + menu.title + "\"");
    Click(OpenMenuEntryPoint(index), platform::LeftButton);
}

bool Session::EditField(const ScriptAction& a) {
    Widget& window = OpenWindowNamed(a.arguments[0]);
    Widget& field = ChildNamed(window, WidgetKind::Field, a.arguments[1]);
    const ScreenPoint point = FieldEditPoint(window, field);
    if (!Reachable(window, field, point)) return false;
    Click(point, platform::LeftButton);
    const std::string& text = a.arguments[2];
    if (text.empty()) {
        Type(EndKey);  // then erase everything
        for (std::size_t i = 0; i < field.text.size(); ++i) Type(BackspaceKey);
    }
    for (char c : text.substr(0, MaxTitleLength)) Type(KeyForCharacter(c));
    Type(EnterKey);
    pendingField_ = &field;
    pendingFieldLine_ = a.line;
    pendingFieldText_ = text;
    return true;
}

bool Session::ClickChoice(const ScriptAction& a) {
    Widget& window = OpenWindowNamed(a.arguments[0]);
    Widget& choice = ChildNamed(window, WidgetKind::Choice, a.arguments[1]);
    const int item = FindItem(choice, a.arguments[2]);
    if (item == 0) Fail("no item \"" + a.arguments[2] + "\" in choice \"" + choice.title + "\"");
    const ScreenPoint point = ChoiceItemPoint(window, choice, item);
    if (!Reachable(window, choice, point)) return false;
    Click(point, platform::LeftButton);
    return true;
}

bool Session::PressButton(const ScriptAction& a) {
    Widget& window = OpenWindowNamed(a.arguments[0]);
    Widget& button = ChildNamed(window, WidgetKind::Button, a.arguments[1]);
    const ScreenPoint point = ButtonPoint(window, button);
    if (!Reachable(window, button, point)) return false;
    Click(point, platform::LeftButton);
    return true;
}

bool Session::TypeKeys(const ScriptAction& a) {
    Widget& window = OpenWindowNamed(a.arguments[0]);
    const Widget* content = ContentWidget(window);
    const ScreenPoint point =
        content != nullptr ? ContentPoint(window, content->width / 2, content->height / 2)
                           : ScreenPoint{window.x + window.width / 2, window.y + window.height / 2};
    // Keys go to the window under the pointer, and to its widgets only when it is on top.
    if (&window != Toolkit().TopWindow) return RaiseFirst(window);
    MoveTo(point);
    TypeNamedKeys(a);
    return true;
}

// The keys of a "key" action, named after its window.
void Session::TypeNamedKeys(const ScriptAction& a) {
    for (std::size_t i = 1; i < a.arguments.size(); ++i) {
        platform::Key key;
        KeyByName(a.arguments[i], key);
        Type(key);
    }
}

bool Session::ClickContent(const ScriptAction& a) {
    Widget& window = OpenWindowNamed(a.arguments[0]);
    const ScreenPoint point =
        ContentPoint(window, std::stoi(a.arguments[1]), std::stoi(a.arguments[2]));
    if (!Uncovered(window, point)) return false;
    const std::string button = a.arguments.size() > 3 ? a.arguments[3] : "left";
    if (button == "shift")
        ShiftClick(point);
    else
        Click(point, button == "right" ? platform::RightButton : platform::LeftButton);
    return true;
}

bool Session::DragContent(const ScriptAction& a) {
    Widget& window = OpenWindowNamed(a.arguments[0]);
    const ScreenPoint from =
        ContentPoint(window, std::stoi(a.arguments[1]), std::stoi(a.arguments[2]));
    const ScreenPoint to =
        ContentPoint(window, std::stoi(a.arguments[3]), std::stoi(a.arguments[4]));
    if (!Uncovered(window, from)) return false;
    if (options_.noMouse) Push(platform::ShiftEvent(platform::LeftShift));
    MoveTo(from);
    SetButtons(platform::LeftButton);
    for (int i = 1; i <= DragSteps; ++i)
        MoveTo(
            {from.x + (to.x - from.x) * i / DragSteps, from.y + (to.y - from.y) * i / DragSteps});
    SetButtons(0);
    if (!options_.noMouse) return true;
    // Shift is a state, not a key in the buffer: it is let go once the keys are taken.
    step_ = Step::ShiftHeld;
    return false;
}

// Without a mouse the pointer moves with the arrow keys: 32-pixel steps, then single pixels.
void Session::MoveTo(ScreenPoint p) {
    if (!options_.noMouse) {
        Push(platform::PointerMoveEvent(p.x, p.y));
    } else {
        int dx = p.x - pointerX_, dy = p.y - pointerY_;
        Type(PgUpKey);  // step 32
        for (; dx >= 32; dx -= 32) Type(RightKey);
        for (; dx <= -32; dx += 32) Type(LeftKey);
        for (; dy >= 32; dy -= 32) Type(DownKey);
        for (; dy <= -32; dy += 32) Type(UpKey);
        Type(HomeKey);  // step 1
        for (; dx > 0; --dx) Type(RightKey);
        for (; dx < 0; ++dx) Type(LeftKey);
        for (; dy > 0; --dy) Type(DownKey);
        for (; dy < 0; ++dy) Type(UpKey);
    }
    pointerX_ = p.x;
    pointerY_ = p.y;
}

// Without a mouse Enter toggles the left button; a press lasts one poll unless Shift holds it.
void Session::SetButtons(int buttons) {
    if (!options_.noMouse) {
        Push(platform::ButtonsEvent(buttons));
        return;
    }
    Type(EnterKey);
}

void Session::Click(ScreenPoint p, int buttons) {
    MoveTo(p);
    if (!options_.noMouse) {
        Push(platform::ButtonsEvent(buttons));
        Push(platform::ButtonsEvent(0));
    } else {
        Type(buttons == platform::RightButton ? SpaceKey : EnterKey);
    }
}

void Session::ShiftClick(ScreenPoint p) {
    MoveTo(p);
    if (!options_.noMouse) {
        Push(platform::ShiftEvent(platform::LeftShift));
        Push(platform::ButtonsEvent(platform::LeftButton));
        Push(platform::ButtonsEvent(0));
        Push(platform::ShiftEvent(0));
    } else {
        Type(EscapeKey);  // the shifted press
    }
}

void Session::Dismiss() {
    if (!options_.noMouse) {
        Push(platform::ButtonsEvent(platform::LeftButton | platform::RightButton));
        Push(platform::ButtonsEvent(0));
    } else {
        Type(EscapeKey);
    }
}

void Session::Type(platform::Key key) {
    Push(platform::KeyPressEvent(key));
}

void Session::Flush() {
    while (!outbox_.empty()) {
        input_.Push(outbox_.front());
        outbox_.pop_front();
    }
}

std::unique_ptr<Session> session;

}  // namespace

void StartScriptSession(ScriptText script, const ScriptOptions& options,
                        platform::ScriptInput& input) {
    session = std::make_unique<Session>(std::move(script), options, input);
    input.starved = [] { session->OnStarved(); };
}
