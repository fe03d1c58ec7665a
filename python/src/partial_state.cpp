// The partial's state tuple: fixed fields first, then the sums, the values and the yield.
#include "partial_state.h"

#include <cstring>
#include <string>

namespace py = pybind11;

namespace bliv::python {

namespace {

// Study, first, samples, points, sums, gain values, phase values, passed and worst, in that order.
constexpr std::size_t StateFields = 9;
constexpr std::uint32_t MostDigits = 1000;  // far above what a sum needs
// A point of gain and phase, each with two sums of no digits and its extremes.
constexpr std::size_t SmallestPointBytes = 2 * (2 * (4 + 4 + 3 * 8) + 2 * 8);

// Gives every structural failure the same ValueError. Being noreturn, it lets a check stand alone
// without a return after it.
[[noreturn]] void NotAState() {
    throw py::value_error("not a Monte Carlo partial's state");
}

// Copies the value's bytes as they lie in memory, so T must be trivially copyable, and writer and
// reader must share byte order and floating-point format.
template <typename T>
void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Writes the low position, the digit count, the digits and then three counters, which Reader::Sum
// takes back in the same order. The casts fix the widths, whatever the size of long. A sum with
// two digits takes 4 + 4 + 8 + 24 = 40 bytes.
void PutSum(std::string& out, const ExactSum& sum) {
    Put(out, static_cast<std::int32_t>(sum.low));
    Put(out, static_cast<std::uint32_t>(sum.digits.size()));
    out.append(reinterpret_cast<const char*>(sum.digits.data()),
               sum.digits.size() * sizeof(std::uint32_t));
    for (long count : {sum.nans, sum.positiveInfinities, sum.negativeInfinities})
        Put(out, static_cast<std::int64_t>(count));
}

// Reads the bytes in order; any read past their end is not a state.
class Reader {
  public:
    explicit Reader(std::string bytes) : bytes_(std::move(bytes)) {}
    template <typename T>
    T Get() {
        T value{};
        Take(&value, sizeof value);
        return value;
    }
    void Take(void* into, std::size_t size) {
        // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + size could for a
        // huge size.
        if (size > bytes_.size() - at_) NotAState();
        std::memcpy(into, bytes_.data() + at_, size);
        at_ += size;
    }
    ExactSum Sum() {
        ExactSum sum;
        sum.low = Get<std::int32_t>();
        const std::uint32_t digits = Get<std::uint32_t>();
        // Checked before the resize, so a damaged count cannot request a huge allocation: at most
        // 1000 digits, or 4000 bytes.
        if (digits > MostDigits) NotAState();
        sum.digits.resize(digits);
        Take(sum.digits.data(), digits * sizeof(std::uint32_t));
        sum.nans = Get<std::int64_t>();
        sum.positiveInfinities = Get<std::int64_t>();
        sum.negativeInfinities = Get<std::int64_t>();
        return sum;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

  private:
    std::string bytes_;
    std::size_t at_ = 0;
};

py::bytes Values(const std::vector<double>& values) {
    return py::bytes(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(double));
}

std::vector<double> ValuesOf(const py::handle& bytes) {
    const std::string raw = bytes.cast<std::string>();
    // Only whole doubles are accepted: 24 bytes give three values, 20 bytes are refused.
    if (raw.size() % sizeof(double) != 0) NotAState();
    std::vector<double> values(raw.size() / sizeof(double));
    std::memcpy(values.data(), raw.data(), raw.size());
    return values;
}

}  // namespace

// All gain points are written before all phase points, without a length for either. Both vectors
// must therefore hold exactly p.points entries, because PartialFromState sizes both from that one
// number.
py::tuple PartialState(const MonteCarloPartial& p) {
    std::string sums;
    for (const std::vector<PointSums>* quantity : {&p.gain, &p.phase})
        for (const PointSums& point : *quantity) {
            PutSum(sums, point.sum);
            PutSum(sums, point.squares);
            Put(sums, point.minimum);
            Put(sums, point.maximum);
        }
    py::list worst;
    for (const WorstSample& w : p.worst)
        worst.append(py::make_tuple(w.index, py::int_(w.streamSeed), w.marginDb, w.frequency));
    return py::make_tuple(py::int_(p.study), p.first, p.samples, p.points, py::bytes(sums),
                          Values(p.gainDb), Values(p.phaseDegrees), p.passed, worst);
}

// Checks the tuple's size before indexing it, then rebuilds the partial in the order PartialState
// wrote it. A partial is returned only when every item has been read.
MonteCarloPartial PartialFromState(const py::tuple& t) {
    if (t.size() != StateFields) NotAState();
    MonteCarloPartial p;
    p.study = t[0].cast<std::uint64_t>();
    p.first = t[1].cast<long>();
    p.samples = t[2].cast<long>();
    p.points = t[3].cast<int>();
    const std::string bytes = t[4].cast<std::string>();
    // An empty sum takes 32 bytes, so a point takes at least 2 * (2 * 32 + 16) = 160 over gain and
    // phase, and 320 bytes allow at most two points. This bounds the resize below. The negative
    // test comes first because the cast would turn -1 into a huge count.
    if (p.points < 0 || static_cast<std::size_t>(p.points) > bytes.size() / SmallestPointBytes)
        NotAState();
    Reader sums(bytes);
    for (std::vector<PointSums>* quantity : {&p.gain, &p.phase}) {
        quantity->resize(static_cast<std::size_t>(p.points));
        for (PointSums& point : *quantity) {
            point.sum = sums.Sum();
            point.squares = sums.Sum();
            point.minimum = sums.Get<double>();
            point.maximum = sums.Get<double>();
        }
    }
    // The bound above is only a minimum. One point claimed over 200 bytes passes it, yet with
    // empty sums 40 bytes are left over, and the state is refused here.
    if (!sums.AtEnd()) NotAState();
    p.gainDb = ValuesOf(t[5]);
    p.phaseDegrees = ValuesOf(t[6]);
    p.passed = t[7].cast<long>();
    for (const py::handle item : t[8]) {
        // The type is tested first because reinterpret_borrow does not check it, and the size
        // before any of the four entries is read.
        if (!py::isinstance<py::tuple>(item)) NotAState();
        const py::tuple w = py::reinterpret_borrow<py::tuple>(item);
        if (w.size() != 4) NotAState();
        p.worst.push_back({w[0].cast<long>(), w[1].cast<std::uint64_t>(), w[2].cast<double>(),
                           w[3].cast<double>()});
    }
    return p;
}

}  // namespace bliv::python
