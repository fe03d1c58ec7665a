// The cursor readout of the noise plot at two points: the frequency, the density in V/sqrt(Hz)
// and dB, the rms integrated to the cursor, and the input-referred density only where it is
// drawn; each line fits the canvas of the window as created (38 characters).
#include <gtest/gtest.h>

#include "responses/desktop/noise_plot.h"

namespace {

class NoiseReadoutTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetNoisePlot();
        NoisePlotState& plot = NoisePlot();
        plot.result.frequency = {0.01, 1.5};
        plot.result.asd = {3.2178979940327497e-09, 2.1381382020151161e-11};
        plot.result.rms = {0, 7.8497928528944718e-10};
        plot.result.psdInput = {1.6567787999999991e-20, std::nullopt};
        plot.outputDb = {-169.84, -213.4};
        plot.inputDb = {-197.81, std::nullopt};
    }
    void TearDown() override { ResetNoisePlot(); }
};

TEST_F(NoiseReadoutTest, ShowsDensityRmsAndTheInputReferredDensityWhereDrawn) {
    const NoiseReadout first = NoiseReadoutAt(0);
    EXPECT_EQ(first.density, "Fr:    0.0100 N: 3.22E-0009 -169.8dB");
    EXPECT_EQ(first.rms, "rms: 0.00E+0000");
    EXPECT_EQ(first.input, " In 1.29E-0010 -197.8dB");
    const NoiseReadout second = NoiseReadoutAt(1);
    EXPECT_EQ(second.density, "Fr:    1.5000 N: 2.14E-0011 -213.4dB");
    EXPECT_EQ(second.rms, "rms: 7.85E-0010");
    EXPECT_EQ(second.input, "");
    for (const NoiseReadout& r : {first, second}) {
        EXPECT_LE(r.density.size(), 38u);
        EXPECT_LE(r.rms.size() + r.input.size(), 38u);
    }
}

}  // namespace
