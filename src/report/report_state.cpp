// Resets the report file and the reference curves.
#include "report/report_state.h"

#include "report/references.h"
#include "report/report_file.h"

void ResetReportState() {
    ResetReport();
    ClearReferences();
    TransientLastPointSource() = nullptr;
}
