// The whole-file writer of base/, under the platform's names the desktop's code uses.
#pragma once

#include "base/whole_file.h"

namespace platform {

using base::CanWriteWholeFile;
using base::WriteWholeFile;
using base::WriteWholeFileWith;

}  // namespace platform
