// The report file's open state; closed at start.
#include "report/report_file.h"

namespace {
bool reportOpen = false;
}

bool ReportIsOpen() { return reportOpen; }

void CloseReport() { reportOpen = false; }
