// The handlers that the other subsystems contribute to the desktop: one table, filled before
// the desktop is built (tests fill it with stand-ins). An empty entry is the
// toolkit's no-op, so the desktop builds and runs without the subsystem behind it.
#pragma once

#include "ui/widget.h"

struct Commands {
    // Closes an open report file: at a netlist read (the two share one text channel), at a
    // fatal error and at the end.
    std::function<void()> closeReport;
    // Netlist File, Directory (circuit).
    Handler readNetlist;     // "Read" button
    Handler directoryMask;   // "Mask" field: redraw the file list
    Handler drawDirectory;   // Directory canvas: draw procedure
    Handler directoryEvent;  // Directory canvas: event procedure
    // Analysis and Sampling Parameters (analysis).
    Handler analyze;  // "Analyze" button
    // Polynomials and roots.
    Handler listDenominator;  // main menu "denominator"
    Handler listNumerator;    // Numerator Parameters "List"
    Handler listPolesZeros;   // Poles and Zeros Parameters "List"
    Handler plotPolesZeros;   // Poles and Zeros Parameters "Plot"
    Handler drawPolesZeros;   // "Poles and Zeros" canvas: draw procedure
    Handler polesZerosEvent;  // "Poles and Zeros" canvas: event procedure
    // Responses.
    Handler plotFrequency;      // Frequency Response Parameters "Plot"
    Handler drawFrequency;      // "BLIV" canvas: draw procedure
    Handler frequencyEvent;     // "BLIV" canvas: event procedure
    Handler plotSpectrum;       // Spectrum Parameters "Plot"
    Handler listSpectrum;       // Spectrum Parameters "List"
    Handler plotTransient;      // Transient Response Parameters "Plot" button
    Handler drawTransient;      // "Transient Response" canvas: draw procedure
    Handler transientEvent;     // "Transient Response" canvas: event procedure
    Handler sensitivityChoice;  // "Do sensitivity analysis" choice
    Handler readGroups;         // Sensitivity Analysis Parameters "Read"
    Handler writeGroups;        // Sensitivity Analysis Parameters "Write"
    Handler drawSelection;      // sensitivity selection canvas: draw procedure
    Handler selectionEvent;     // sensitivity selection canvas: event procedure
    Handler plotNoise;          // Noise Parameters "Plot"
    Handler listNoise;          // Noise Parameters "List"
    Handler drawNoise;          // "Noise" canvas: draw procedure
    Handler noiseEvent;         // "Noise" canvas: event procedure
    // Reports and references.
    Handler openReport;    // Report File "Open"
    Handler plotMenu;      // "Plot menu:" entry chosen (the menu is the argument)
    Handler saveMessages;  // "Msg menu" entry "Save in report"
};

Commands& ProgramCommands();
