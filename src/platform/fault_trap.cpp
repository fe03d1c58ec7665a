// The exit routine and the traps that lead to it.
//
// Arithmetic faults arrive as SIGFPE (the x87 and SSE units both trap division by zero,
// overflow and invalid operations), stack exhaustion as SIGSEGV near the stack limit
// (handled on an alternate stack), heap exhaustion through the new-handler and the user
// break as SIGINT. Every path ends in Finish: run the exit hooks, flush standard output,
// write the message, end with the status (the orderly end through exit, faults through
// _exit).
//
// Compromise in the signal handlers: the hooks (switching the window off, dumping the
// message log) are not async-signal-safe, but they must run. The arithmetic and stack
// faults are synchronous, raised by the program's own code, so the hooks run in a known
// state. SIGINT is asynchronous: when it lands inside third-party code (a MaskedFaults
// scope: the window system, the image writer) it is only noted, and the program ends at
// the end of that scope, since closing the window from inside the window system's own
// wait breaks it. Elsewhere it may still land inside the allocator or stdio and a hook
// could block, so a watchdog alarm writes the message and ends the program with the
// status anyway. A fault inside a hook ends the program at once with the first status.
#include "platform/fault_trap.h"

#include <fenv.h>
#include <signal.h>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

#ifdef BLIV_SANITIZED
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace platform {
namespace {

constexpr int TrappedFaults = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;
constexpr unsigned WatchdogSeconds = 3;
constexpr std::size_t AlternateStackBytes = 1 << 20;  // the hooks run on it after a stack overflow
constexpr std::uintptr_t StackSlackBytes = 1 << 20;

struct ExitState {
    std::vector<std::function<void()>> hooks;
    volatile sig_atomic_t exiting = 0;
    volatile sig_atomic_t status = 0;
    volatile sig_atomic_t maskedDepth = 0;   // MaskedFaults scopes open
    volatile sig_atomic_t breakPending = 0;  // a user break waits for the scopes to close
    bool installed = false;
    std::uintptr_t stackTop = 0;
    std::uintptr_t stackBytes = 0;
};

ExitState& State() {
    static ExitState state;
    return state;
}

alignas(64) char alternateStack[AlternateStackBytes];

void WriteAll(const char* text, std::size_t length) {
    while (length > 0) {
        ssize_t n = write(STDOUT_FILENO, text, length);
        if (n <= 0) return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

// "\n" message "\n\n", built without allocating.
void WriteExitMessage(int status) {
    char line[64];
    std::size_t n = 0;
    line[n++] = '\n';
    const char* text = ExitMessage(status);
    if (text == nullptr) text = "Error # ";
    for (const char* c = text; *c != '\0' && n < sizeof line - 16; ++c) line[n++] = *c;
    if (ExitMessage(status) == nullptr) {
        char digits[12];
        int d = 0;
        unsigned value =
            status < 0 ? 0u - static_cast<unsigned>(status) : static_cast<unsigned>(status);
        do {
            digits[d++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        if (status < 0) line[n++] = '-';
        while (d > 0) line[n++] = digits[--d];
    }
    line[n++] = '\n';
    line[n++] = '\n';
    WriteAll(line, n);
}

// Each hook runs once: the list is emptied before the first one starts.
void RunHooks() {
    std::vector<std::function<void()>> hooks;
    hooks.swap(State().hooks);
    for (auto& hook : hooks) hook();
}

void OnWatchdog(int) {
    WriteExitMessage(State().status);
    _exit(State().status);
}

[[noreturn]] void Finish(int status, bool inSignalHandler) {
    ExitState& s = State();
    if (s.exiting) {  // a fault while the hooks ran
        if (s.status != 0) WriteExitMessage(s.status);
        _exit(s.status);
    }
    s.exiting = 1;
    s.status = status;
    // The hooks and the message run with the traps off: their own arithmetic must not fault.
    fedisableexcept(FE_ALL_EXCEPT);
    feclearexcept(FE_ALL_EXCEPT);
    if (inSignalHandler && status != 0) {
        struct sigaction watchdog {};
        watchdog.sa_handler = OnWatchdog;
        sigemptyset(&watchdog.sa_mask);
        sigaction(SIGALRM, &watchdog, nullptr);
        alarm(WatchdogSeconds);
    }
    RunHooks();
    status = s.status;  // a hook may have turned the orderly end into a failure
    std::fflush(nullptr);
    // The orderly end leaves through exit, so the run time's own end (the leak check of a
    // sanitizer build among it) runs; a fault may have struck anywhere and leaves at once.
    if (status == 0 && !inSignalHandler) std::exit(0);
    if (status != 0) WriteExitMessage(status);
    _exit(status);
}

void RunHooksAtNormalExit() {
    ExitState& s = State();
    if (s.exiting) return;
    s.exiting = 1;
    fedisableexcept(FE_ALL_EXCEPT);
    RunHooks();
}

void OnArithmeticFault(int, siginfo_t* info, void*) {
    int status = InvalidOperation;
    switch (info->si_code) {
        case FPE_INTDIV:
        case FPE_FLTDIV:
            status = DivisionByZero;
            break;
        case FPE_FLTOVF:
        case FPE_INTOVF:
            status = FloatingOverflow;
            break;
        default:
            status = InvalidOperation;
            break;
    }
    Finish(status, true);
}

std::uintptr_t StackPointer(void* context) {
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(
        static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RSP]);
#else
    (void)context;
    return 0;
#endif
}

bool IsStackOverflow(std::uintptr_t address, std::uintptr_t stackPointer) {
    const ExitState& s = State();
    if (stackPointer != 0 && address + 65536 >= stackPointer && address <= stackPointer + 65536)
        return true;
    return s.stackTop != 0 && address < s.stackTop &&
           address + s.stackBytes + StackSlackBytes >= s.stackTop;
}

void OnMemoryFault(int signal, siginfo_t* info, void* context) {
    auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    bool stack = signal == SIGSEGV && IsStackOverflow(address, StackPointer(context));
    Finish(stack ? StackOverflow : GeneralFault, true);
}

void OnUserBreak(int) {
    ExitState& s = State();
    if (s.maskedDepth > 0 && !s.exiting) {
        s.breakPending = 1;
        return;
    }
    Finish(UserBreak, true);
}

void OnHeapExhausted() {
    Finish(HeapOverflow, false);
}

void Handle(int signal, void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void RememberStack() {
    ExitState& s = State();
    char here = 0;
    s.stackTop = reinterpret_cast<std::uintptr_t>(&here) + StackSlackBytes;
    rlimit limit{};
    s.stackBytes = 8u << 20;
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        s.stackBytes = static_cast<std::uintptr_t>(limit.rlim_cur);
}

}  // namespace

const char* ExitMessage(int status) {
    switch (status) {
        case GraphicsNotInitialised:
            return "Graphics driver not found";
        case InvalidNumericFormat:
            return "Invalid numerical format";
        case DivisionByZero:
            return "Division by zero";
        case StackOverflow:
            return "Stack overflow";
        case HeapOverflow:
            return "Heap overflow";
        case FloatingOverflow:
            return "Overflow";
        case InvalidOperation:
            return "Invalid numerical operation";
        case UserBreak:
            return "Interrupted by user";
        default:
            return nullptr;
    }
}

void InstallExitRoutine() {
    ExitState& s = State();
    if (s.installed) return;
    s.installed = true;
    RememberStack();

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    Handle(SIGFPE, OnArithmeticFault);
    Handle(SIGSEGV, OnMemoryFault);
    Handle(SIGBUS, OnMemoryFault);
    Handle(SIGILL, OnMemoryFault);
    struct sigaction interrupt {};
    interrupt.sa_handler = OnUserBreak;
    interrupt.sa_flags = SA_ONSTACK | SA_NODEFER;
    sigemptyset(&interrupt.sa_mask);
    sigaction(SIGINT, &interrupt, nullptr);

    std::set_new_handler(OnHeapExhausted);
    std::atexit(RunHooksAtNormalExit);
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(TrappedFaults);
}

void AddExitHook(std::function<void()> hook) {
    State().hooks.push_back(std::move(hook));
}

void FailOrderlyEnd(int status) {
    ExitState& s = State();
    if (s.status == 0) s.status = status;
}

void RunTimeExit(int status) {
    Finish(status, false);
}

// In a sanitizer build what third-party code allocates is not leak-checked: the window
// system keeps blocks for the life of the process, in libraries it may unload.
MaskedFaults::MaskedFaults() : saved_(fedisableexcept(FE_ALL_EXCEPT)) {
    ExitState& s = State();
    s.maskedDepth = s.maskedDepth + 1;
#ifdef BLIV_SANITIZED
    __lsan_disable();
#endif
}

// Flags raised while masked are cleared first: an x87 flag left pending would trap at the
// program's next floating-point instruction once the traps are back.
MaskedFaults::~MaskedFaults() {
#ifdef BLIV_SANITIZED
    __lsan_enable();
#endif
    feclearexcept(FE_ALL_EXCEPT);
    if (saved_ > 0) feenableexcept(saved_);
    ExitState& s = State();
    s.maskedDepth = s.maskedDepth - 1;
    if (s.maskedDepth == 0 && s.breakPending && !s.exiting) Finish(UserBreak, false);
}

}  // namespace platform
