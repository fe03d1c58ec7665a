// Image blocks of the raster library: sizes and save-restore round trips.
#include <vector>

#include "raster_fixture.h"

using namespace raster;

namespace {

using RasterImage = RasterScreen;

TEST_F(RasterImage, ImageSizeIsTheHeaderAndOneBytePerPixel) {
    EXPECT_EQ(imagesize(0, 0, 0, 0), ImageHeaderSize + 1);
    EXPECT_EQ(imagesize(10, 20, 19, 24), ImageHeaderSize + 50);
    // The corners come in reverse order here. The size depends on the span alone: 10 columns by 5
    // rows, so 50 pixel bytes.
    EXPECT_EQ(imagesize(19, 24, 10, 20), ImageHeaderSize + 50);
    // A 60-row strip of the widest screen is one block.
    EXPECT_EQ(imagesize(0, 0, 719, 59), ImageHeaderSize + 720 * 60);
    EXPECT_LE(imagesize(0, 0, 719, 59), MaxImageBlock);
    EXPECT_EQ(graphresult(), grOk);
    // 720 * 480 pixels need 345600 bytes, too much for one block. The refusal shows as a size of
    // 0, and its reason waits in graphresult.
    EXPECT_EQ(imagesize(0, 0, 719, 479), 0u);
    EXPECT_EQ(graphresult(), grError);
}

// The window stack saves a rectangle as strips of at most 60 rows and puts them back.
TEST_F(RasterImage, StripsRestoreTheirRectangleExactly) {
    struct Rect {
        int x1, y1, x2, y2;
    } rects[] = {{0, 0, 639, 479}, {37, 11, 402, 250}, {100, 100, 100, 100}, {5, 400, 639, 479}};
    for (const Rect& rc : rects) {
        SCOPED_TRACE(testing::Message() << rc.x1 << "," << rc.y1 << " - " << rc.x2 << "," << rc.y2);
        Scribble();
        const auto original = Snapshot();
        std::vector<std::vector<std::uint8_t>> strips;
        // The last strip may be shorter: rows 400 to 479 give strips of 60 and 20 rows, while rows
        // 11 to 250 give four full ones.
        for (int y = rc.y1; y <= rc.y2; y += 60) {
            const int last = std::min(y + 59, rc.y2);
            strips.emplace_back(imagesize(rc.x1, y, rc.x2, last));
            ASSERT_GT(strips.back().size(), 0u);
            getimage(rc.x1, y, rc.x2, last, strips.back().data());
        }
        // The area is blanked first, so the comparison below fails if putimage writes nothing.
        setfillstyle(SolidFill, 0);
        bar(rc.x1, rc.y1, rc.x2, rc.y2);
        for (std::size_t i = 0; i < strips.size(); ++i)
            putimage(rc.x1, rc.y1 + 60 * static_cast<int>(i), strips[i].data(), CopyImage);
        EXPECT_EQ(Snapshot(), original);
    }
}

TEST_F(RasterImage, BlocksMoveBetweenPlacesAndFollowTheViewport) {
    Scribble();
    std::vector<std::uint8_t> block(imagesize(0, 0, 9, 9));
    setviewport(50, 60, 639, 479, true);
    getimage(0, 0, 9, 9, block.data());  // screen (50, 60)
    // With the origin at (50, 60) this lands on screen (150, 60). Columns 50-59 and 150-159 do not
    // overlap, so the source is still there to compare with.
    putimage(100, 0, block.data(), CopyImage);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(ScreenPixel(150 + x, 60 + y), ScreenPixel(50 + x, 60 + y));
}

TEST_F(RasterImage, PutImageIsClippedByTheViewport) {
    std::vector<std::uint8_t> block(imagesize(0, 0, 19, 19));
    setfillstyle(SolidFill, 7);
    bar(0, 0, 19, 19);
    getimage(0, 0, 19, 19, block.data());
    cleardevice();
    setviewport(100, 100, 109, 109, true);
    // The 20 by 20 block covers -5 to 14 on both axes; the viewport keeps 0 to 9, which leaves 100
    // pixels.
    putimage(-5, -5, block.data(), CopyImage);
    EXPECT_EQ(CountColor(7, 0, 0, 639, 479), 100);
    EXPECT_EQ(CountColor(7, 100, 100, 109, 109), 100);
}

TEST_F(RasterImage, ExclusiveOrPutTwiceRestoresTheScreen) {
    Scribble();
    std::vector<std::uint8_t> block(imagesize(0, 0, 99, 59));
    getimage(300, 200, 399, 259, block.data());
    Scribble();
    setfillstyle(SolidFill, 1);
    bar(0, 0, 200, 200);
    const auto before = Snapshot();
    // The target lies wholly inside the bar of colour 1. A block pixel s turns it into 1 ^ s, and
    // the second put turns that back into 1.
    putimage(20, 30, block.data(), XorImage);
    EXPECT_NE(Snapshot(), before);
    putimage(20, 30, block.data(), XorImage);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(RasterImage, OffScreenPartsReadAsBackground) {
    setfillstyle(SolidFill, 5);
    bar(0, 0, 639, 479);
    std::vector<std::uint8_t> block(imagesize(-2, -2, 1, 1));
    getimage(-2, -2, 1, 1, block.data());
    // The block is 4 by 4 from (-2, -2), so row r, column c holds screen (c - 2, r - 2). Index 1 *
    // 4 + 2 is (0, -1), just above the screen.
    const std::uint8_t* p = block.data() + ImageHeaderSize;
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[3 * 4 + 3], 5);
    EXPECT_EQ(p[2 * 4 + 2], 5);
    EXPECT_EQ(p[1 * 4 + 2], 0);
}

}  // namespace
