// Transforms, keys and the nearest-root search of the poles-and-zeros plot.
#include <gtest/gtest.h>

#include "polynomials/desktop/poles_zeros_plot.h"

namespace {

// The canvas of the Poles and Zeros window as first opened (319 x 239).
constexpr int CanvasWidth = 309;
constexpr int CanvasHeight = 212;

TEST(PolesZerosView, DefaultViewHasEqualScalesAndTheOriginInside) {
    const PolesZerosView v = ComputePolesZerosView(CanvasWidth, CanvasHeight, {-2, -2, 4}, 1.0);
    ASSERT_FALSE(v.degenerate);
    EXPECT_EQ(v.right, 307);
    EXPECT_EQ(v.bottom, 201);
    EXPECT_DOUBLE_EQ(v.ky, -45.75);
    EXPECT_DOUBLE_EQ(v.kx, 45.75);
    EXPECT_DOUBLE_EQ(v.ky * 2 + v.cy, 18);    // imag 2 at the top edge
    EXPECT_DOUBLE_EQ(v.ky * -2 + v.cy, 201);  // imag -2 at the bottom edge
    EXPECT_DOUBLE_EQ(v.kx * -2 + v.cx, 40);   // real -2 at the left edge
    // A display whose pixels are taller than wide gets more horizontal pixels per unit.
    const PolesZerosView tall = ComputePolesZerosView(CanvasWidth, CanvasHeight, {-2, -2, 4}, 1.25);
    EXPECT_DOUBLE_EQ(tall.kx, -tall.ky * 1.25);
}

TEST(PolesZerosView, ZeroHeightLeavesNoTransform) {
    EXPECT_TRUE(ComputePolesZerosView(CanvasWidth, CanvasHeight, {-2, -2, 0}, 1.0).degenerate);
    // A negative height flips the axes but still has a scale.
    EXPECT_FALSE(ComputePolesZerosView(CanvasWidth, CanvasHeight, {-2, -2, -4}, 1.0).degenerate);
}

TEST(PolesZerosView, RootsOutsideTheViewSitOnTheBorder) {
    const PolesZerosView v = ComputePolesZerosView(CanvasWidth, CanvasHeight, {-2, -2, 4}, 1.0);
    struct Case {
        double re, im;
        int x, y;
    };
    const Case cases[] = {
        {0, 0, 132, 110},  // 131.5 and 109.5 round to the even neighbours
        {100, 100, 307, 18}, {-100, -100, 40, 201}, {1, -1e9, 177, 201}, {-1e300, 0.5, 40, 87},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.re << " " << c.im);
        const ScreenPoint p = ScreenPosition(v, c.re, c.im);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

TEST(PolesZerosView, KeysPanAndZoom) {
    struct Case {
        const char* name;
        std::vector<ViewKey> keys;
        PlotWindowView expected;
    };
    const Case cases[] = {
        {"minus", {ViewKey::ZoomOut}, {-4, -4, 8}},
        {"minus then plus restores", {ViewKey::ZoomOut, ViewKey::ZoomIn}, {-2, -2, 4}},
        {"plus twice", {ViewKey::ZoomIn, ViewKey::ZoomIn}, {-0.5, -0.5, 1}},
        {"up", {ViewKey::Up}, {-2, -1, 4}},
        {"down", {ViewKey::Down}, {-2, -3, 4}},
        {"right", {ViewKey::Right}, {-1, -2, 4}},
        {"left", {ViewKey::Left}, {-3, -2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotWindowView view{-2, -2, 4};
        for (ViewKey key : c.keys) ApplyViewKey(key, view);
        EXPECT_EQ(view.realMin, c.expected.realMin);
        EXPECT_EQ(view.imagMin, c.expected.imagMin);
        EXPECT_EQ(view.height, c.expected.height);
    }
}

TEST(PolesZerosView, NearestRootPrefersPolesAndTheFirstOfEqualDistances) {
    RootList poles, zeros;
    poles.count = 2;
    poles.re[1] = 1;
    poles.im[1] = 0;
    poles.re[2] = -1;
    poles.im[2] = 0;
    zeros.count = 2;
    zeros.re[1] = 0;
    zeros.im[1] = 1;
    zeros.re[2] = 0.5;
    zeros.im[2] = 0;

    NearestRootResult r = NearestRoot(&poles, &zeros, 0, 0);  // pole 2 at 1, zero 2 at 0.5
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.kind, RootKind::Zero);
    EXPECT_EQ(r.index, 2);

    r = NearestRoot(&poles, &zeros, 0.75, 0);  // pole 1 and zero 2 both at 0.25
    EXPECT_EQ(r.kind, RootKind::Pole);
    EXPECT_EQ(r.index, 1);

    r = NearestRoot(&poles, &zeros, 0, 0.5);  // zero 1 at 0.5; poles 1, 2 at 1.5
    EXPECT_EQ(r.kind, RootKind::Zero);
    EXPECT_EQ(r.index, 1);

    r = NearestRoot(nullptr, &zeros, 0.9, 0);  // only zeros searched
    EXPECT_EQ(r.kind, RootKind::Zero);
    EXPECT_EQ(r.index, 2);
    EXPECT_EQ(r.re, 0.5);

    EXPECT_FALSE(NearestRoot(nullptr, nullptr, 0, 0).found);
}

}  // namespace
