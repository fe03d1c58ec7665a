// The input signals of the transient response: each kind with its amplitude, and the signal
// file read as (time, value) pairs and interpolated, with its missing, short and malformed
// forms.
#include "responses/transient_signal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/random.h"

namespace {

InputSignal Signal(SignalKind kind, Extended amplitude, const SignalFile* file = nullptr,
                   std::function<void()> malformed = nullptr) {
    SignalSettings s;
    s.kind = kind;
    s.amplitude = amplitude;
    s.sinFrequencyHz = 0.25;
    s.sinPhaseDegrees = 30;
    s.phases = 2;
    return InputSignal(
        s, file, [] { return platform::Random(); }, std::move(malformed));
}

double At(const InputSignal& u, double t, long n = 0) {
    return static_cast<double>(u(t, n));
}

double Interpolated(const SignalFile& file, Extended t) {
    Extended v = -99;
    EXPECT_EQ(InterpolateSignal(file, t, v), SignalStatus::Ok) << "t = " << t;
    return static_cast<double>(v);
}

TEST(TransientSignal, EachInputKindTimesTheAmplitude) {
    const InputSignal step = Signal(SignalKind::Step, 2);
    EXPECT_EQ(At(step, 0), 2);
    EXPECT_EQ(At(step, 123.4, 99), 2);

    // The pulse lasts the whole first clock period, P = 2 steps, whatever the time.
    const InputSignal pulse = Signal(SignalKind::Impulse, 3);
    EXPECT_EQ(At(pulse, 0, 0), 3);
    EXPECT_EQ(At(pulse, 5, 1), 3);
    EXPECT_EQ(At(pulse, 0, 2), 0);
    EXPECT_EQ(At(pulse, 0.5, 7), 0);

    // sin(2 pi 0.25 t + 30 degrees).
    const InputSignal sine = Signal(SignalKind::Sine, 2);
    EXPECT_NEAR(At(sine, 0), 1, 1e-15);
    EXPECT_NEAR(At(sine, 1), 2 * std::cos(M_PI / 6), 1e-15);
    EXPECT_NEAR(At(sine, 2), -1, 1e-15);

    // 2 rho - 1 for the next number of the generator.
    const InputSignal noise = Signal(SignalKind::Noise, 0.5);
    platform::Randomize(1);
    const double rho1 = platform::Random(), rho2 = platform::Random();
    platform::Randomize(1);
    EXPECT_DOUBLE_EQ(At(noise, 0), 0.5 * (2 * rho1 - 1));
    EXPECT_DOUBLE_EQ(At(noise, 0), 0.5 * (2 * rho2 - 1));

    SignalFile ramp;
    ramp.points = {{0.001, 1}};
    const InputSignal file = Signal(SignalKind::File, 4, &ramp);
    EXPECT_DOUBLE_EQ(At(file, 0.0005), 2);
    // No file given: nothing to read, 0.
    EXPECT_EQ(At(Signal(SignalKind::File, 4), 0.0005), 0);
}

TEST(TransientSignal, FilePairsInterpolateFromTheOriginAndEndAtZero) {
    // A single pair: a ramp from (0, 0) to (1 ms, 1), 0 afterwards.
    const SignalFile single = ParseSignalFile("0.001 1\n");
    ASSERT_EQ(single.points.size(), 1u);
    EXPECT_FALSE(single.malformed);
    EXPECT_EQ(Interpolated(single, 0), 0);
    EXPECT_DOUBLE_EQ(Interpolated(single, 0.00025), 0.25);
    EXPECT_DOUBLE_EQ(Interpolated(single, 0.001L), 1);  // the file's time, read as extended
    EXPECT_EQ(Interpolated(single, 0.0011), 0);

    // Text after the pair is ignored; CR LF and blank lines are line ends; negative values.
    const SignalFile several = ParseSignalFile("1 2  first pair\r\n\r\n3\t-4 x y\r\n  5 0.5e1\n");
    ASSERT_EQ(several.points.size(), 3u);
    EXPECT_FALSE(several.malformed);
    EXPECT_DOUBLE_EQ(Interpolated(several, 0.5), 1);
    EXPECT_DOUBLE_EQ(Interpolated(several, 2), -1);
    EXPECT_DOUBLE_EQ(Interpolated(several, 3), -4);
    EXPECT_DOUBLE_EQ(Interpolated(several, 4.5), 2.75);
    EXPECT_EQ(Interpolated(several, 5.5), 0);

    // A pair at time 0 gives its own value at t = 0 rather than dividing by zero; two pairs at
    // one time step from the first value to the second.
    const SignalFile jumps = ParseSignalFile("0 5\n1 5\n1 7\n2 7\n");
    EXPECT_EQ(Interpolated(jumps, 0), 5);
    EXPECT_EQ(Interpolated(jumps, 1), 5);
    EXPECT_DOUBLE_EQ(Interpolated(jumps, 1.5), 7);

    // A time alone on the last line has the value 0; an empty file is 0 throughout.
    const SignalFile lone = ParseSignalFile("2 4\n4");
    ASSERT_EQ(lone.points.size(), 2u);
    EXPECT_DOUBLE_EQ(Interpolated(lone, 3), 2);
    EXPECT_EQ(Interpolated(ParseSignalFile(" \n\n"), 1), 0);
}

TEST(TransientSignal, AMalformedNumberCountsOnlyWhenTheEvaluationReachesIt) {
    for (const char* text : {"1 2\nabc 3\n", "1 2\n3 4,5\n", "1 2\n3 --1\n"}) {
        SCOPED_TRACE(text);
        const SignalFile file = ParseSignalFile(text);
        EXPECT_TRUE(file.malformed);
        ASSERT_EQ(file.points.size(), 1u);
        EXPECT_DOUBLE_EQ(Interpolated(file, 0.5), 1);
        Extended v = 0;
        EXPECT_EQ(InterpolateSignal(file, 1.5, v), SignalStatus::Malformed);
    }
    // The signal hands the fault to its caller, which ends the program.
    const SignalFile file = ParseSignalFile("1 2\nabc\n");
    int faults = 0;
    const InputSignal u = Signal(SignalKind::File, 1, &file, [&] { ++faults; });
    EXPECT_DOUBLE_EQ(At(u, 0.5), 1);
    EXPECT_EQ(faults, 0);
    EXPECT_EQ(At(u, 2), 0);
    EXPECT_EQ(faults, 1);
}

TEST(TransientSignal, AFileThatCannotBeOpenedIsAnEmptySignal) {
    SignalFile file;
    file.points = {{1, 1}};
    EXPECT_EQ(ReadSignalFile("no/such/dir/signal.dat", file), base::ReadStatus::NotOpened);
    EXPECT_TRUE(file.points.empty());
    EXPECT_FALSE(file.malformed);
    EXPECT_EQ(Interpolated(file, 0.5), 0);

    const std::string path = testing::TempDir() + "transient_signal.dat";
    std::ofstream(path) << "0.5 2\n1 0\n";
    EXPECT_EQ(ReadSignalFile(path, file), base::ReadStatus::Ok);
    EXPECT_EQ(file.points.size(), 2u);
    EXPECT_DOUBLE_EQ(Interpolated(file, 0.25), 1);
    std::remove(path.c_str());
}

// Endless or huge inputs are refused before they fill the memory.
TEST(TransientSignal, AFileBeyondTheSizeOfATextFileIsRefused) {
    const std::string sparse = testing::TempDir() + "transient_signal_huge.dat";
    std::ofstream(sparse) << "0.5 2\n";
    ASSERT_EQ(truncate(sparse.c_str(), off_t{1} << 30), 0);  // 1 GB, no blocks
    for (const std::string& path : {sparse, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        SignalFile file;
        file.points = {{1, 1}};
        EXPECT_EQ(ReadSignalFile(path, file), base::ReadStatus::TooLarge);
        EXPECT_TRUE(file.points.empty());
    }
    std::remove(sparse.c_str());
}

}  // namespace
