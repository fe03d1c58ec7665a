// The report file: opened once from the Report File form, then appended to by every save
// until it is closed. The same channel serves the netlist reader, which closes an open
// report before it reads.
#pragma once

#include <string>

// What the "Open" button writes after the header.
enum class ReportContent { FrequencyTable = 0, TransientTable = 1, Messages = 2, NoiseTable = 3 };

bool ReportIsOpen();
// Closes an open report without a word (the reader, a fatal error, the end of the program).
void CloseReport();

// "close report file": closes the report and says so, or "* No report file open".
void CloseReportFile();
// Asks for a report file: proposes the circuit's name with ".kvr" and opens the Report File
// form; "Open" then writes the header and the content. "* No netlist read" without a netlist.
void RequestReport(ReportContent pending);
// The "Open" button of the Report File form.
void OpenReport();
// Writes the content now when a report is open, otherwise asks for the report first.
void SaveInReport(ReportContent content);

// Back to the start: closed, pending the frequency-response table (for tests).
void ResetReport();
