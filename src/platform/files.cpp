// Text files and the wildcard directory search.
#include "platform/files.h"

#include <dirent.h>

#include <cctype>

namespace platform {
namespace {

// Writes text through a C stream that remembers its failures, and lists directory entries that fit
// a wildcard mask. Create and Append both go through Open; Write and TakeError then share the
// stream and the error flag it set up. SearchDirectory cuts its mask with SplitPath and tests each
// entry with Matches, which compares letters through Fold. Both slash and backslash count as
// separators.
bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// tolower is undefined for negative values other than EOF, so a byte above 127 has to go through
// unsigned char first.
char Fold(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// "*" any run of characters, "?" one character; letters compare without case.
bool Matches(const char* mask, const char* name) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*mask == '*') {
            star = mask++;
            resume = name;
        } else if (*mask == '?' || (*mask != '\0' && Fold(*mask) == Fold(*name))) {
            ++mask;
            ++name;
        } else if (star != nullptr) {
            // Mismatch after a star: let the star swallow one more character and retry. Mask "*ab"
            // on "aab" first pairs a with a, fails on b against a, then restarts at the second a
            // and succeeds. Only the latest star needs remembering.
            mask = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*mask == '*') ++mask;
    // With the name used up, only stars may remain in the mask, since a star also matches nothing:
    // "a*" fits "a", "a?" does not.
    return *mask == '\0';
}

}  // namespace

bool TextWriter::Open(const std::string& path, const char* mode) {
    Close();
    file_ = std::fopen(path.c_str(), mode);
    // Replaces the old flag, so a failure of the previous file must be taken before another is
    // opened.
    error_ = file_ == nullptr;
    return file_ != nullptr;
}

// Binary modes: the text is written byte for byte, line ends as the caller gave them.
bool TextWriter::Create(const std::string& path) {
    return Open(path, "wb");
}

bool TextWriter::Append(const std::string& path) {
    return Open(path, "ab");
}

void TextWriter::Write(const std::string& text) {
    if (file_ == nullptr) {
        error_ = true;
        return;
    }
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) error_ = true;
    if (std::fflush(file_) != 0) error_ = true;
}

bool TextWriter::TakeError() {
    const bool error = error_ || (file_ != nullptr && std::ferror(file_) != 0);
    error_ = false;
    // The stream keeps its own error mark; left set, it would report the same failure on the next
    // call.
    if (file_ != nullptr) std::clearerr(file_);
    return error;
}

// May be called repeatedly. The error flag stays, so TakeError still works after closing.
void TextWriter::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

// "." and ".." are left out; names beginning with a dot are ordinary entries. A mask
// ending in ".*" also matches names without an extension, as "*.*" means every name.
std::vector<std::string> SearchDirectory(const std::string& mask) {
    std::string directory, name, extension;
    SplitPath(mask, directory, name, extension);
    std::string pattern = name;
    pattern += extension;
    std::string path = directory.empty() ? std::string(1, '.') : directory;
    for (char& c : path)
        if (c == '\\') c = '/';

    std::vector<std::string> found;
    DIR* dir = opendir(path.c_str());
    // A directory that cannot be opened gives the same empty list as one without matches.
    if (dir == nullptr) return found;
    bool anyExtension = extension == ".*";
    while (dirent* entry = readdir(dir)) {
        std::string entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        // "*.*" splits into "*" and ".*". "README" has no dot and fails the whole pattern, but
        // passes on the name part alone.
        bool match = Matches(pattern.c_str(), entryName.c_str()) ||
                     (anyExtension && entryName.find('.') == std::string::npos &&
                      Matches(name.c_str(), entryName.c_str()));
        if (match) found.push_back(entryName);
    }
    closedir(dir);
    return found;
}

void SplitPath(const std::string& path, std::string& directory, std::string& name,
               std::string& extension) {
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < path.size(); ++i)
        if (IsSeparator(path[i])) nameStart = i + 1;
    directory = path.substr(0, nameStart);
    std::string rest = path.substr(nameStart);
    std::size_t dot = rest.rfind('.');
    // A leading dot starts a name, not an extension: ".profile" is all name, while "docs/a.tar.gz"
    // gives "docs/", "a.tar" and ".gz".
    if (dot == std::string::npos || dot == 0) {
        name = rest;
        extension.clear();
    } else {
        name = rest.substr(0, dot);
        extension = rest.substr(dot);
    }
}

}  // namespace platform
