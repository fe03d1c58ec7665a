// Start-up, in the order the rest of the program relies on, and the orderly end.
#include "app/startup.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/script_session.h"
#include "platform/display.h"
#include "platform/fault_trap.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/memory_budget.h"
#include "platform/raster.h"
#include "platform/speaker.h"
#include "report/report_file.h"
#include "shell/commands.h"
#include "shell/desktop.h"
#include "shell/forms.h"
#include "shell/main_menu.h"
#include "shell/plot_colors.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/toolkit.h"
#include "ui/toolkit_demo.h"

namespace {

// Takes the program from its command line to a running desktop and on to the orderly end.
// RunProgram first settles what can fail without a window (wrong arguments, an unreadable script,
// too little memory for the working arrays), then chooses display and input, starts graphics, and
// builds, opens and runs the desktop. The devices and the budget's blocks sit in function-local
// statics, which the steps share. The order is fixed: plot colours are taken from the graphics
// mode, and windows are opened only once built.
constexpr int WorkingArrayCount = 9;
constexpr int CommandLineErrorStatus = 2;

// The devices live until the program ends.
struct Devices {
    // The platform layer gets bare pointers from get(), so ownership stays here; resetting a
    // member while it is installed would leave that pointer dangling.
    std::unique_ptr<platform::Display> display;
    std::unique_ptr<platform::InputSource> windowInput;
    std::unique_ptr<platform::ScriptInput> scriptInput;
};

Devices& TheDevices() {
    static Devices devices;
    return devices;
}

// The budget's share for the working arrays, held until the orderly end.
std::array<BudgetBuffer<double>, WorkingArrayCount>& WorkingArrayBlocks() {
    static std::array<BudgetBuffer<double>, WorkingArrayCount> blocks;
    return blocks;
}

ScriptText ReadScript(const std::string& path) {
    std::string text;
    const platform::ReadStatus read = platform::ReadTextFile(path, text);
    if (read != platform::ReadStatus::Ok) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(),
                     read == platform::ReadStatus::TooLarge ? "the script is too large"
                                                            : "cannot read the script");
        platform::RunTimeExit(ScriptErrorStatus);
    }
    ScriptText script = ParseScript(text);
    if (script.errorLine != 0) {
        std::fprintf(stderr, "%s line %d: %s\n", path.c_str(), script.errorLine,
                     script.error.c_str());
        platform::RunTimeExit(ScriptErrorStatus);
    }
    return script;
}

}  // namespace

void SetInitialState() {
    Validity() = ValidityFlags{};
    Program().PlotColors = DefaultPlotColors;
    if (ProgramCommands().closeReport) ProgramCommands().closeReport();
}

void ObtainWorkingArrays() {
    // The arrays themselves are part of the program state; the budget accounts for them so
    // that a program started with too little memory ends as it would on allocating them.
    for (BudgetBuffer<double>& block : WorkingArrayBlocks()) {
        // Each block is charged SweepPoints * 8 bytes, so the nine together take 72 bytes per
        // sweep point from the budget. The new block is charged before the assignment releases an
        // old one.
        block = BudgetBuffer<double>::Allocate(SweepPoints, &platform::BudgetAccount());
        if (block.empty()) platform::RunTimeExit(platform::HeapOverflow);
    }
}

void ReleaseWorkingArrays() {
    // Releasing an empty buffer does nothing, so a second call gives nothing back twice.
    for (BudgetBuffer<double>& block : WorkingArrayBlocks()) block.Release();
}

void ChooseDevices(const CommandLine& line) {
    Devices& devices = TheDevices();
    std::string scriptPath = line.scriptFile;
    ScriptOptions options;
    options.noMouse = line.noMouse;
    bool headless = line.headless;
    if (!headless) {
        std::string whyNot;
        devices.display = platform::OpenWindowDisplay(whyNot);
        if (!devices.display) {
            headless = true;
            // A script named by the user wins over the demonstration, which stands in only when a
            // window was wanted and failed. A session asked to be headless never comes here.
            if (scriptPath.empty() && !line.demoScript.empty()) {
                std::error_code ignored;
                std::filesystem::create_directories(line.demoOutput, ignored);
                std::printf("No display could be opened: %s.\n", whyNot.c_str());
                std::printf(
                    "Running the demonstration session %s without a window; its screenshots "
                    "and files go to %s\n",
                    line.demoScript.c_str(), line.demoOutput.c_str());
                // Pushes the notice out before the session starts, even when standard output is a
                // buffered pipe or file.
                std::fflush(stdout);
                scriptPath = line.demoScript;
                options.baseDirectory = line.demoOutput;
            } else {
                std::printf("No display could be opened: %s; running without a window.\n",
                            whyNot.c_str());
                std::fflush(stdout);
            }
        }
    }
    if (headless) devices.display = platform::OpenHeadlessDisplay();
    platform::SetSpeakerSilent(headless);
    platform::SetDisplay(devices.display.get());
    platform::SetMouseAbsent(line.noMouse);

    // Without a window nothing but a script can act: an empty script ends the session.
    if (!scriptPath.empty() || headless) {
        ScriptText script;
        // With no path the script stays empty, which is how a headless run without a script comes
        // to its end instead of waiting for input.
        if (!scriptPath.empty()) script = ReadScript(scriptPath);
        options.name = scriptPath.empty() ? "session" : scriptPath;
        devices.scriptInput = std::make_unique<platform::ScriptInput>();
        // The session keeps using this input after the call, so the object must already be in its
        // lasting place in Devices.
        StartScriptSession(std::move(script), options, *devices.scriptInput);
        platform::SetInputSource(devices.scriptInput.get());
    } else {
        devices.windowInput = platform::OpenWindowInput();
        platform::SetInputSource(devices.windowInput.get());
    }
}

void StartGraphics(const CommandLine& line) {
    if (!InitGraphics(line.graphicsDriver, line.graphicsMode))
        platform::RunTimeExit(platform::GraphicsNotInitialised);
}

void AdjustPlotColorsAndAspect(const CommandLine& line) {
    ProgramState& program = Program();
    program.graphicsDriver = line.graphicsDriver;
    program.PlotColors = StartupPlotColors(line.graphicsDriver, raster::getmaxcolor());
    int xAspect = 1, yAspect = 1;
    raster::getaspectratio(xAspect, yAspect);
    // The cast comes before the division to keep the fraction: aspects of 4 across and 3 down give
    // 0.75, where integer division would give 0.
    program.AspectRatio = static_cast<double>(yAspect) / xAspect;
}

void BuildDesktop(const CommandLine& line) {
    CreateMenus();
    CreatePlotWindows();
    CreateForms(line.netlistName);
}

void OpenDesktop() {
    OpenWindow(*Program().DesktopWindow);
    OpenWindow(*Forms().directory.window);
}

int EndProgram() {
    platform::EnterTextMode();
    if (ProgramCommands().closeReport) ProgramCommands().closeReport();
    ReleaseWorkingArrays();
    return 0;
}

int RunProgram(int argc, char** argv) {
    // The memory budget must be in force before the first allocation it covers.
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::fprintf(stderr, "bliv: %s\n\n%s", line.error.c_str(), UsageText().c_str());
        return CommandLineErrorStatus;
    }
    if (line.help || line.version) {
        const std::string text = line.help ? UsageText() : std::string(VersionText) + "\n";
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    // Before a window opens: a script that cannot be read leaves nothing to run.
    std::string scriptText;
    // Only readability is tested; the text is dropped, and ChooseDevices reads the file again
    // through ReadScript, which also reports syntax errors.
    if (!line.scriptFile.empty() && !platform::ReadWholeFile(line.scriptFile, scriptText)) {
        std::fprintf(stderr, "bliv: cannot read the script %s\n", line.scriptFile.c_str());
        return ScriptErrorStatus;
    }
    if (line.memoryBudget) platform::SetMemoryBudget(*line.memoryBudget);
    // Closing the window is the user's way to quit.
    platform::SetCloseAction([] { EndProgram(); });
    SetInitialState();
    // Comes before ChooseDevices, so a budget that is too small ends the program before a window
    // appears.
    ObtainWorkingArrays();
    ChooseDevices(line);
    StartGraphics(line);
    // The demo needs devices and graphics but none of the program's menus or forms, so it branches
    // off before they are built.
    if (line.toolkitDemo) {  // the toolkit's own desktop instead of the program's
        RunToolkitDemo();
        return EndProgram();
    }
    AdjustPlotColorsAndAspect(line);
    BuildDesktop(line);
    OpenDesktop();
    RunDesktop(*Forms().netlistFile.window);
    return EndProgram();
}
