// Whole-file reading in binary mode: line ends stay as the file has them.
#include "base/read_file.h"

#include <cstdio>

namespace base {

bool ReadWholeFile(const std::string& path, std::string& content) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    content.clear();
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, n);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace base
