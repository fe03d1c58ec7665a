// The display without a window: presenting does nothing; screenshots read the raster.
#include "platform/display.h"

namespace platform {
namespace {

class HeadlessDisplay final : public Display {
  public:
    void Present(const raster::Frame&) override {}
    void Close() override {}
};

}  // namespace

std::unique_ptr<Display> OpenHeadlessDisplay() {
    return std::make_unique<HeadlessDisplay>();
}

}  // namespace platform
