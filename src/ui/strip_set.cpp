// Strip sets over the raster library's image blocks.
#include "ui/strip_set.h"

#include "platform/fault_trap.h"
#include "platform/memory_budget.h"
#include "ui/graphics/graphics.h"

namespace ui {
namespace {

constexpr unsigned StripHeaderBytes = 10;  // counts, the two sizes and the references
constexpr unsigned StripLinkBytes = 4;     // per full strip

unsigned HeaderBytes(int fullStrips) {
    return StripHeaderBytes + StripLinkBytes * fullStrips;
}

BudgetBuffer<unsigned char> Allocate(std::size_t bytes) {
    auto block = BudgetBuffer<unsigned char>::Allocate(bytes, &platform::BudgetAccount());
    if (block.empty()) platform::RunTimeExit(platform::HeapOverflow);
    return block;
}

}  // namespace

// Must add up exactly what SaveScreen allocates, header included. For y1 = 0 and y2 = 149, h is
// 149: two full strips of 60 rows, and a last one with rows 0 to 29, 150 rows in all.
std::int32_t SavedSize(int x1, int y1, int x2, int y2) {
    int h = y2 - y1;
    int full = h / StripHeight;
    std::int32_t size = StripHeaderBytes;
    if (full > 0)
        size += full * (static_cast<std::int32_t>(gr::imagesize(x1, 0, x2, StripHeight - 1)) +
                        StripLinkBytes);
    size += static_cast<std::int32_t>(gr::imagesize(x1, 0, x2, h % StripHeight));
    return size;
}

long MemoryOverReserve() {
    // The cast to a signed type comes before the subtraction, so 1500 free bytes give -500 and not
    // a huge positive number.
    return static_cast<long>(platform::LargestFreeBlock()) - MemoryReserve;
}

// The caller owns the returned set and hands it to ReleaseStrips when done.
StripSet* SaveScreen(int x1, int y1, int x2, int y2) {
    KeepViewport keep;
    FullScreenViewport();
    auto* set = new StripSet;
    set->x1 = x1, set->y1 = y1, set->x2 = x2, set->y2 = y2;
    int h = y2 - y1;
    set->fullStrips = h / StripHeight;
    set->fullBlockSize = gr::imagesize(x1, 0, x2, StripHeight - 1);
    set->lastBlockSize = gr::imagesize(x1, 0, x2, h % StripHeight);
    set->header = Allocate(HeaderBytes(set->fullStrips));
    // The loop runs one past fullStrips because there is always a last strip. When h is an exact
    // multiple of 60 it still holds one row, since both corners are included.
    for (int i = 0; i <= set->fullStrips; ++i) {
        bool last = i == set->fullStrips;
        BudgetBuffer<unsigned char> block =
            Allocate(last ? set->lastBlockSize : set->fullBlockSize);
        int top = y1 + StripHeight * i;
        int bottom = last ? y2 : top + StripHeight - 1;
        gr::getimage(x1, top, x2, bottom, block.data());
        set->blocks.push_back(std::move(block));
    }
    return set;
}

// Strip i goes back at the same top row that SaveScreen computed for it, so the two formulas have
// to stay alike. The set is left intact and can be restored again.
void RestoreScreen(const StripSet& set) {
    KeepViewport keep;
    FullScreenViewport();
    for (int i = 0; i <= set.fullStrips; ++i) {
        gr::putimage(set.x1, set.y1 + StripHeight * i, set.blocks[i].data(), gr::CopyImage);
    }
}

// The blocks give their bytes back as the set goes.
void ReleaseStrips(StripSet* set) {
    delete set;
}

}  // namespace ui
