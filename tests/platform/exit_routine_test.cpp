// The exit routine: every fault ends the program with its status and exactly its message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <new>
#include <vector>

#include "child_process.h"
#include "platform/fault_trap.h"
#include "platform/input.h"

namespace platform {
namespace {

// Provokes faults in child processes and checks the exit status and the exact standard output that
// the exit routine leaves. Each body goes to RunInChild, so a fault ends the child while the test
// goes on and compares the returned ChildResult. Message builds the expected text, with one
// newline before it and two after. Later tests cover exit hooks, a fault during the exit itself,
// and MaskedFaults scopes, which hold back breaks and arithmetic traps until the outermost scope
// ends.
std::string Message(const char* text) {
    return std::string("\n") + text + "\n\n";
}

#ifdef BLIV_SANITIZED
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

// The trap, not the undefined-behaviour check, must meet this division.
[[gnu::noinline]] __attribute__((no_sanitize("integer-divide-by-zero"))) void
DivideIntegerByZero() {
    // Volatile operands keep the compiler from folding the division or dropping it as unused, so
    // the processor really meets it; the cases below do the same.
    volatile int zero = 0;
    volatile int r = 7 / zero;
    (void)r;
}

// Reading frame[0] after the inner call keeps this from becoming a loop through tail-call
// elimination. Each call holds at least 512 bytes, so an 8 MiB stack is used up within 16384
// calls, long before depth could overflow.
[[gnu::noinline]] int Recurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth < 0) return 0;
    return Recurse(depth + 1) + frame[0];
}

struct FaultCase {
    const char* name;
    std::function<void()> fault;
    int status;
    std::string output;
    bool bypassedBySanitizer = false;  // the sanitizer's allocator never calls the new-handler
};

TEST(ExitRoutine, EachFaultWritesItsMessageAndStatus) {
    const FaultCase cases[] = {
        {"extended division by zero",
         [] {
             // On x86, long double arithmetic runs on the x87 unit and double arithmetic normally
             // on SSE. Each has its own exception masks, hence the paired cases.
             volatile long double zero = 0.0L;
             volatile long double r = 1.0L / zero;
             (void)r;
         },
         200, Message("Division by zero")},
        {"double division by zero",
         [] {
             volatile double zero = 0.0;
             volatile double r = 1.0 / zero;
             (void)r;
         },
         200, Message("Division by zero")},
        {"integer division by zero", DivideIntegerByZero, 200, Message("Division by zero")},
        {"double overflow",
         [] {
             volatile double big = 1e300;
             volatile double r = big * big;
             (void)r;
         },
         205, Message("Overflow")},
        {"extended overflow",
         [] {
             // The product, 1e8000, is beyond the extended range of about 1e4932; 1e300 squared
             // would still fit there.
             volatile long double big = 1e4000L;
             volatile long double r = big * big;
             (void)r;
         },
         205, Message("Overflow")},
        {"square root of -1",
         [] {
             volatile double m = -1.0;
             volatile double r = std::sqrt(m);
             (void)r;
         },
         207, Message("Invalid numerical operation")},
        {"logarithm of -1",
         [] {
             volatile double m = -1.0;
             volatile double r = std::log(m);
             (void)r;
         },
         207, Message("Invalid numerical operation")},
        {"extended square root of -1",
         [] {
             volatile long double m = -1.0L;
             volatile long double r = std::sqrt(m);
             (void)r;
         },
         207, Message("Invalid numerical operation")},
        {"deep recursion", [] { Recurse(1); }, 202, Message("Stack overflow")},
        {"huge allocation",
         [] {
             // 2^60 bytes is more than a process can map, so operator new fails and calls the
             // new-handler.
             volatile std::size_t bytes = std::size_t{1} << 60;
             [[maybe_unused]] static void* volatile block;
             block = ::operator new(bytes);
         },
         203, Message("Heap overflow"), true},
        {"terminal break", [] { std::raise(SIGINT); }, 255, Message("Interrupted by user")},
        {"wild pointer",
         [] {
             // Address 16 lies in the first page, which is normally unmapped, so the write raises
             // a segmentation fault. Status 216 has no text of its own and prints as a number.
             volatile std::uintptr_t address = 16;
             *reinterpret_cast<volatile int*>(address) = 1;
         },
         216, Message("Error # 216")},
        {"malformed number", [] { RunTimeExit(InvalidNumericFormat); }, 106,
         Message("Invalid numerical format")},
        {"graphics not started", [] { RunTimeExit(GraphicsNotInitialised); }, 1,
         Message("Graphics driver not found")},
        {"unlisted status", [] { RunTimeExit(42); }, 42, Message("Error # 42")},
        {"window break",
         [] {
             ScriptInput script;
             script.Push(ButtonsEvent(LeftButton));  // the break does not wait behind the click
             script.Push(BreakEvent());
             SetInputSource(&script);
             // The script is a local of this body and still alive here, where the break must end
             // the program; returning would give status 0.
             ConsoleKeyWaiting();
         },
         255, Message("Interrupted by user")},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (Sanitized && c.bypassedBySanitizer) continue;
        ChildResult r = RunInChild(c.fault);
        // Even faults that arrive as signals must end in an ordinary exit; a child killed by its
        // signal would report status -1.
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.output, c.output);
    }
}

TEST(ExitRoutine, NormalEndWritesNothing) {
    ChildResult r = RunInChild([] { std::printf("%s", ""); });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
}

TEST(ExitRoutine, HooksRunBeforeTheMessageAndAtANormalEnd) {
    // The returned lambda holds its own copy of then, since the parameter is gone once withHook
    // returns.
    auto withHook = [](std::function<void()> then) {
        return [then] {
            AddExitHook([] { std::printf("dump"); });  // buffered: flushed before the message
            then();
        };
    };
    ChildResult fault = RunInChild(withHook([] { RunTimeExit(DivisionByZero); }));
    EXPECT_EQ(fault.status, 200);
    EXPECT_EQ(fault.output, "dump" + Message("Division by zero"));

    ChildResult normal = RunInChild(withHook([] {}));
    EXPECT_EQ(normal.status, 0);
    EXPECT_EQ(normal.output, "dump");

    // Here the exit starts from a processor trap instead of a direct call, and the buffered text
    // must still come out first.
    ChildResult signal = RunInChild(withHook(DivideIntegerByZero));
    EXPECT_EQ(signal.status, 200);
    EXPECT_EQ(signal.output, "dump" + Message("Division by zero"));
}

TEST(ExitRoutine, AFaultInAHookKeepsTheFirstStatus) {
    ChildResult r = RunInChild([] {
        // The hook divides by zero while the exit with status 106 is already under way. The second
        // fault must neither replace the status nor add a message.
        AddExitHook(DivideIntegerByZero);
        RunTimeExit(InvalidNumericFormat);
    });
    EXPECT_EQ(r.status, 106);
    EXPECT_EQ(r.output, Message("Invalid numerical format"));
}

TEST(ExitRoutine, ABreakInsideThirdPartyCodeWaitsForItsEnd) {
    ChildResult r = RunInChild([] {
        {
            MaskedFaults outer;
            {
                // The break is raised two scopes deep. Leaving the inner scope must not deliver
                // it, so "still inside" is printed; leaving the outer one ends the program before
                // "never".
                MaskedFaults inner;
                std::raise(SIGINT);
                std::printf("inside ");
            }
            std::printf("still inside");
        }
        std::printf("never");
    });
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.output, "inside still inside" + Message("Interrupted by user"));
}

TEST(ExitRoutine, MaskedFaultsLetThirdPartyArithmeticThrough) {
    ChildResult r = RunInChild([] {
        {
            MaskedFaults masked;
            volatile long double zero = 0.0L;
            volatile long double e = 1.0L / zero;  // leaves an x87 flag behind
            // Adding the long double zero makes the argument long double, so this is the extended
            // logarithm and an invalid operation.
            volatile double d = std::log(-1.0 + zero);
            (void)e;
            (void)d;
        }
        volatile long double one = 1.0L;
        volatile long double sum = one + one;  // the cleared flag must not trap here
        std::printf(sum == 2.0L ? "ok" : "bad");
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "ok");

    // An empty scope is enough to show that its end restores the traps: the division after it must
    // exit with 200.
    ChildResult after = RunInChild([] {
        { MaskedFaults masked; }
        volatile double zero = 0.0;
        volatile double q = 1.0 / zero;
        (void)q;
    });
    EXPECT_EQ(after.status, 200) << "the traps come back at the end of the scope";
}

}  // namespace
}  // namespace platform
