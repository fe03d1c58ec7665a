// The report's state as at start-up: no report file open, no reference curves.
#pragma once

void ResetReportState();
