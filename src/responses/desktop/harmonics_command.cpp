// The output-spectrum command: the harmonic lines of the Spectrum Parameters form drawn over
// the frequency-response plot or listed.
#include "responses/desktop/harmonics_command.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "circuit/desktop/circuit_state.h"
#include "platform/raster.h"
#include "polynomials/desktop/numerator_command.h"
#include "polynomials/desktop/plot_frame.h"
#include "polynomials/desktop/polynomial_state.h"
#include "responses/desktop/frequency_plot.h"
#include "responses/desktop/response_forms.h"
#include "responses/desktop/sensitivity_command.h"
#include "responses/output_harmonics.h"
#include "responses/response_problems.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"

namespace {

// Lays the harmonic lines of the output spectrum over a freshly drawn frequency response, or
// writes them to the message log. OutputSpectrum checks the analysis and the form, runs the
// frequency plot, and passes the program's circuit and polynomials to OutputHarmonics. Each line
// that comes back is either listed or drawn by DrawLine. Drawing relies on the viewport and the
// transforms that the frequency plot leaves behind, so that plot has to come first.
HarmonicsInputs InputsFromProgram(const SweepOptions& options) {
    HarmonicsInputs inputs;
    inputs.circuit = &Circuit();
    inputs.store = &Store();
    inputs.outputNode = Forms().numerator.outputNode->intValue;
    inputs.ranges = TransferPhaseRanges();
    inputs.samplingMode = options.sampling;
    inputs.units = SweepUnitsOf(options);
    return inputs;
}

// x of a frequency with the plot's frequency transform.
int FrequencyX(const PlotTransforms& t, Extended f) {
    // The logarithm needs f > 0; OutputSpectrum leaves out other lines on a log scale before they
    // get here.
    return NearestPixel(t.logScale ? t.a * std::log(f) + t.b : t.a * f + t.b);
}

constexpr int ValueBoxWidth = 54, ValueBoxHeight = 20;  // pixels beyond the first

void DrawLine(const HarmonicLine& line, const PlotTransforms& t) {
    const int x = FrequencyX(t, line.frequency);
    const int y = t.GainY(line.gainDb);
    raster::setcolor(line.harmonic == 0 && line.sign == 1 ? PlotColor(2) : PlotColor(6));
    raster::line(x, t.bottom, x, y);
    // GainY clips to the plot area, so a gain at or below the lower limit ends up on the bottom
    // row and gets no value box.
    if (y >= t.bottom) return;
    // The box beside the line, moved back inside the canvas (whose last column is right
    // and last row bottom + 9) where it would be cut at the edge.
    const int left = std::min(x + 1, t.right - ValueBoxWidth);
    // With bottom = 469 the lowest top is 469 + 9 - 20 = 458, so a line ending at y = 465 has its
    // box on rows 458 to 478.
    const int top = std::min(y, t.bottom + 9 - ValueBoxHeight);
    raster::setfillstyle(raster::SolidFill, PlotColor(3));
    raster::bar(left, top, left + ValueBoxWidth, top + ValueBoxHeight);
    raster::setcolor(0);
    raster::outtextxy(left + 1, top, FittedRealText(line.gainDb, 9, 4));
    raster::outtextxy(left + 1, top + 8, FittedRealText(line.phaseDegrees, 9, 4));
}

}  // namespace

void OutputSpectrum(Widget* invoker) {
    if (!Validity().analysisValid) {
        WriteMessage("* No analysis made");
        return;
    }
    if (!SpectrumProblem(SelectionFromForm()).empty()) return;
    const SweepOptions options = SweepOptionsFromForm();
    // Every line's point and hold divide by the sampling frequency.
    const std::string problem = SamplingFrequencyProblem(options.samplingFrequencyHz);
    if (!problem.empty()) {
        WriteMessage("* " + problem);
        return;
    }
    // Passing nullptr lets the plot report its own refusals in the log. It runs for a listing too.
    PlotFrequencyResponse(nullptr);
    const FormSet& forms = Forms();
    const bool list = invoker == forms.spectrum.list;
    const Extended fin = forms.spectrum.inputFrequency->realValue;
    const char* unit = FrequencyUnitLabel(options.unit);
    if (list) {
        const std::vector<std::string> head =
            SpectrumListingHead(NumeratorLabel(), static_cast<double>(fin), options.unit);
        WriteMessage(head[0] + "\r\n" + head[1]);
    } else {
        raster::settextstyle(raster::SmallFont, raster::HorizDir, 4);
        raster::setlinestyle(raster::SolidLine, 0, 1);
    }
    const FrequencyRanges ranges = FrequencyRangesFromForm();
    const PlotTransforms& t = FrequencyPlot().transforms;
    // The scale comes from the transforms and not from the form, so this test agrees with the one
    // in FrequencyX.
    const bool logScale = t.logScale;
    for (const HarmonicLine& line :
         OutputHarmonics(InputsFromProgram(options), fin, ranges.fmin, ranges.fmax)) {
        // A listing includes lines at frequency 0, which have no place on a log scale and are
        // skipped when drawing.
        if (list)
            WriteMessage(HarmonicListingLine(line, unit));
        else if (!logScale || line.frequency > 0)
            DrawLine(line, t);
    }
    // Puts the default font back, so that later text does not come out in the small font of the
    // value boxes.
    raster::settextstyle(raster::DefaultFont, raster::HorizDir, 1);
}
