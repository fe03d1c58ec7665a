// The report file: whether it is open, and closing it.
#pragma once

bool ReportIsOpen();
void CloseReport();
