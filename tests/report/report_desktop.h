// A headless desktop with the report's commands, a small analysed circuit and a scratch
// directory for report files; plot-menu entries are chosen with the pointer.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../polynomials/one_pole_section.h"
#include "../ui/toolkit_fixture.h"
#include "app/program_reset.h"
#include "app/script_geometry.h"
#include "circuit/netlist.h"
#include "polynomials/desktop/plot_frame.h"
#include "polynomials/desktop/polynomial_commands.h"
#include "polynomials/polynomial_store.h"
#include "report/references.h"
#include "report/report_commands.h"
#include "report/report_file.h"
#include "responses/desktop/frequency_plot.h"
#include "responses/desktop/response_commands.h"
#include "shell/commands.h"
#include "shell/desktop.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"

class ReportDesktopTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        ResetProgramState();
        RegisterPolesZerosPlotWindow();
        RegisterResponseCommands();
        RegisterTransientPlotWindow();
        RegisterReportCommands();
        CreateMenus();
        CreateForms("");
        CreatePlotWindows();
        OpenWindow(*Program().DesktopWindow);
        LoadSection(2, 0.5);
        char pattern[] = "/tmp/bliv_report_XXXXXX";
        directory_ = mkdtemp(pattern);
    }

    void TearDown() override {
        CloseReport();
        ClearReferences();
        std::filesystem::remove_all(directory_);
        ToolkitTest::TearDown();
    }

    // H = 0.5 w / (z - pole), as an analysis leaves it.
    void LoadSection(int phases, double pole) { section_.Load(phases, pole, "FILTER"); }

    // Right press over the canvas, then a click on the entry of the menu that opens.
    void ChoosePlotEntry(Widget& canvas, int entry) {
        Click(ScreenX(canvas, 100), ScreenY(canvas, 100), platform::RightButton);
        Then([this, entry] {
            ASSERT_EQ(Toolkit().OpenMenu, Program().PlotMenu);
            const ScreenPoint p = OpenMenuEntryPoint(entry);
            Click(p.x, p.y);
        });
    }
    void RunAgain() {
        Toolkit().QuitRequested = false;
        Run();
    }

    Widget& FrequencyCanvas() { return *Program().FrequencyCanvas; }
    std::string Log() { return TextLogContents(MessageLog()); }
    bool Logged(const std::string& line) { return Log().find(line + "\r\n") != std::string::npos; }
    std::string Path(const std::string& name) const { return directory_ + "/" + name; }
    static std::string FileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
            ++n;
        return n;
    }
    // Opens the report under this name as "Open" would after a request.
    void OpenReportNamed(const std::string& name, ReportContent content) {
        RequestReport(content);
        Forms().report.filename->text = Path(name);
        OpenReport();
    }

    std::string directory_;
    OnePoleSection section_;
};
