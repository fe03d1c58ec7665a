// The two reference stacks, their records taken from the memory budget when saved and given
// back when deleted.
#include "report/references.h"

#include <algorithm>
#include <array>

#include "base/number_text.h"
#include "platform/memory_budget.h"
#include "platform/raster.h"
#include "polynomials/desktop/polynomial_state.h"
#include "responses/desktop/frequency_plot.h"
#include "responses/desktop/noise_plot.h"
#include "responses/desktop/transient_plot.h"
#include "shell/message_log.h"
#include "shell/validity.h"
#include "ui/toolkit.h"

namespace {

constexpr const char* NothingToSave = "* Nothing to save";
constexpr const char* NoRoom = "* Not enough memory or too much references";
constexpr const char* NoReference = "* No reference saved";

// In each stack, slots 0 to count - 1 hold records and the rest are empty. Reference #k sits in
// slot k - 1, and only the newest can be deleted singly, so the numbers stay without gaps.
struct ReferenceStacks {
    std::array<BudgetBuffer<FrequencyReference>, MaxReferences> frequency;
    int frequencyCount = 0;
    std::array<BudgetBuffer<TransientReference>, MaxReferences> transient;
    int transientCount = 0;
    std::array<BudgetBuffer<NoiseReference>, MaxReferences> noise;
    int noiseCount = 0;
    // Supplied from outside through TransientLastPointSource; empty until then.
    std::function<int()> transientLastPoint;
};

// Built on the first call and shared by all functions here, so nothing depends on the order in
// which static objects are initialised.
ReferenceStacks& Stacks() {
    static ReferenceStacks stacks;
    return stacks;
}

// A record charged to the memory budget; empty when the budget cannot cover it.
template <class Record>
BudgetBuffer<Record> NewRecord() {
    return BudgetBuffer<Record>::Allocate(1, &platform::BudgetAccount());
}

// The plot window's own redraw: its canvas's draw procedure.
void RedrawPlot(Widget* canvas) {
    // Deletion calls this after lowering the count, so that a redraw asking for the count does not
    // reach the released slot.
    if (canvas != nullptr) CallHandler(canvas->onAction, *canvas);
}

}  // namespace

int FrequencyReferenceCount() {
    return Stacks().frequencyCount;
}

// k runs from 1 to the count. at() throws only for an index outside the array; a slot above the
// count passes it but holds no record to dereference.
FrequencyReference& FrequencyReferenceAt(int k) {
    return *Stacks().frequency.at(k - 1);
}

int TransientReferenceCount() {
    return Stacks().transientCount;
}

const TransientReference& TransientReferenceAt(int k) {
    return *Stacks().transient.at(k - 1);
}

int NoiseReferenceCount() {
    return Stacks().noiseCount;
}

const NoiseReference& NoiseReferenceAt(int k) {
    return *Stacks().noise.at(k - 1);
}

// The curve points into record k instead of copying it, so it may be used only until that record
// is deleted or cleared.
ResponseCurve FrequencyReferenceCurve(int k) {
    FrequencyReference& r = FrequencyReferenceAt(k);
    ResponseCurve curve;
    curve.numerator = &r.numerator;
    curve.denominator = &r.denominator;
    curve.phases = r.phases;
    curve.samplingMode = r.samplingMode;
    curve.gain = r.gain.data();
    curve.phase = r.phase.data();
    curve.delay = r.delay.data();
    return curve;
}

void JoinFrequencyReferencesToSweep() {
    FrequencyPlotExtensions& extensions = FrequencyExtensions();
    // Both functions look at the stack each time they are called, so later saves and deletions
    // show up without joining again.
    extensions.referenceCount = [] { return FrequencyReferenceCount(); };
    extensions.reference = [](int k) { return FrequencyReferenceCurve(k); };
}

void SaveFrequencyReference() {
    if (!Validity().frequencyValid) {
        WriteMessage(NothingToSave);
        return;
    }
    ReferenceStacks& stacks = Stacks();
    const ResponseCurve current = CurrentCurve();
    const Polynomial& denominator = *current.denominator;
    // Room for N + 1 values, or more if the degree exceeds N. With N = 8 and degree 5 this gives 9
    // doubles, of which the copy below fills 6.
    const int size = std::max(Store().N, static_cast<int>(denominator.degree)) + 1;
    const std::size_t arrayBytes = static_cast<std::size_t>(size) * sizeof(double);
    // The count test keeps the index of the new record inside the array. The memory test asks for
    // one free block as large as record and coefficients together, although they are allocated
    // separately.
    if (stacks.frequencyCount == MaxReferences ||
        platform::LargestFreeBlock() < sizeof(FrequencyReference) + arrayBytes) {
        WriteMessage(NoRoom);
        return;
    }
    BudgetBuffer<FrequencyReference> reference = NewRecord<FrequencyReference>();
    // The record is local until it is moved into the stack, so a refused allocation leaves the
    // stack and its count as they were.
    if (!reference.empty())
        reference->coefficients = BudgetBuffer<double>::Allocate(size, &platform::BudgetAccount());
    if (reference.empty() || reference->coefficients.empty()) {  // the check above makes this rare
        WriteMessage(NoRoom);
        return;
    }
    reference->numerator = *current.numerator;
    // This copies the struct but not its arrays: the pointers still lead to the current curve's
    // data until they are replaced below. Otherwise the reference would change or dangle once a
    // new analysis refills or frees that data.
    reference->denominator = denominator;
    std::copy(denominator.coefficients, denominator.coefficients + denominator.degree + 1,
              reference->coefficients.data());
    reference->denominator.coefficients = reference->coefficients.data();
    reference->denominator.imaginary = nullptr;  // the sweep reads only the coefficients
    reference->phases = static_cast<std::int16_t>(current.phases);
    reference->samplingMode = current.samplingMode;
    std::copy(current.gain, current.gain + SweepPoints, reference->gain.begin());
    std::copy(current.phase, current.phase + SweepPoints, reference->phase.begin());
    std::copy(current.delay, current.delay + SweepPoints, reference->delay.begin());
    // The move passes on the record's block without relocating it, so the coefficient pointer set
    // above stays valid. With two references saved, the new one goes into slot 2 and is reported
    // as #3.
    stacks.frequency[stacks.frequencyCount++] = std::move(reference);
    WriteMessage("Frequency response reference #" + IntToText(stacks.frequencyCount) + " saved");
}

void DeleteFrequencyReference() {
    ReferenceStacks& stacks = Stacks();
    if (stacks.frequencyCount == 0) {
        WriteMessage(NoReference);
        return;
    }
    const int deleted = stacks.frequencyCount;
    stacks.frequency[deleted - 1].Release();
    stacks.frequencyCount = deleted - 1;
    RedrawPlot(Program().FrequencyCanvas);
    // Leaves the raster with a solid line of width 1, whatever style the redraw ended in.
    raster::setlinestyle(raster::SolidLine, 0, 1);
    WriteMessage("Frequency response reference #" + IntToText(deleted) + " eliminated");
}

void SaveTransientReference() {
    if (!Validity().transientValid) {
        WriteMessage(NothingToSave);
        return;
    }
    ReferenceStacks& stacks = Stacks();
    if (stacks.transientCount == MaxReferences ||
        platform::LargestFreeBlock() <= sizeof(TransientReference)) {
        WriteMessage(NoRoom);
        return;
    }
    BudgetBuffer<TransientReference> reference = NewRecord<TransientReference>();
    if (reference.empty()) {
        WriteMessage(NoRoom);
        return;
    }
    reference->time = TransientPlot().time;
    reference->output = TransientPlot().outputVoltage;
    // Limits the index to the last element of the arrays. Without a source TransientLastPoint
    // gives -1, which passes through unchanged and marks a reference without points.
    reference->lastPoint =
        static_cast<std::int16_t>(std::min(TransientLastPoint(), SweepPoints - 1));
    stacks.transient[stacks.transientCount++] = std::move(reference);
    WriteMessage("Transient response reference #" + IntToText(stacks.transientCount) + " saved");
}

void DeleteTransientReference() {
    ReferenceStacks& stacks = Stacks();
    if (stacks.transientCount == 0) {
        WriteMessage(NoReference);
        return;
    }
    const int deleted = stacks.transientCount;
    stacks.transient[deleted - 1].Release();
    stacks.transientCount = deleted - 1;
    RedrawPlot(Program().TransientCanvas);
    WriteMessage("Transient response reference #" + IntToText(deleted) + " eliminated");
}

void SaveNoiseReference() {
    const NoisePlotState& plot = NoisePlot();
    // The test for an empty curve ensures at least one point, so lastPoint below cannot become -1.
    if (!Validity().noiseValid || plot.outputDb.empty()) {
        WriteMessage(NothingToSave);
        return;
    }
    ReferenceStacks& stacks = Stacks();
    if (stacks.noiseCount == MaxReferences ||
        platform::LargestFreeBlock() <= sizeof(NoiseReference)) {
        WriteMessage(NoRoom);
        return;
    }
    BudgetBuffer<NoiseReference> reference = NewRecord<NoiseReference>();
    if (reference.empty()) {
        WriteMessage(NoRoom);
        return;
    }
    // A curve longer than the record is cut at SweepPoints. The frequency list must hold at least
    // as many values as are copied; 100 points, if they fit, give lastPoint 99.
    const std::size_t points = std::min<std::size_t>(plot.outputDb.size(), SweepPoints);
    std::copy_n(plot.result.frequency.begin(), points, reference->frequency.begin());
    std::copy_n(plot.outputDb.begin(), points, reference->densityDb.begin());
    reference->lastPoint = static_cast<int>(points) - 1;
    stacks.noise[stacks.noiseCount++] = std::move(reference);
    WriteMessage("Noise reference #" + IntToText(stacks.noiseCount) + " saved");
}

void DeleteNoiseReference() {
    ReferenceStacks& stacks = Stacks();
    if (stacks.noiseCount == 0) {
        WriteMessage(NoReference);
        return;
    }
    const int deleted = stacks.noiseCount;
    stacks.noise[deleted - 1].Release();
    stacks.noiseCount = deleted - 1;
    RedrawPlot(Program().NoiseCanvas);
    WriteMessage("Noise reference #" + IntToText(deleted) + " eliminated");
}

// Returned by reference so that the owner of the transient sweep can assign its function.
std::function<int()>& TransientLastPointSource() {
    return Stacks().transientLastPoint;
}

int TransientLastPoint() {
    const std::function<int()>& source = Stacks().transientLastPoint;
    return source ? source() : -1;
}

// Gives all records back without a redraw or a message; the caller sees to the plots. The source
// of the last transient point is kept, so saving works again afterwards.
void ClearReferences() {
    ReferenceStacks& stacks = Stacks();
    for (int k = stacks.frequencyCount; k >= 1; --k) stacks.frequency[k - 1].Release();
    for (int k = stacks.transientCount; k >= 1; --k) stacks.transient[k - 1].Release();
    for (int k = stacks.noiseCount; k >= 1; --k) stacks.noise[k - 1].Release();
    stacks.frequencyCount = 0;
    stacks.transientCount = 0;
    stacks.noiseCount = 0;
}
