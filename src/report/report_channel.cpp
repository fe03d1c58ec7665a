// The report's file channel over the C library's streams.
#include "report/report_channel.h"

bool ReportChannel::Create(const std::string& path) {
    Close();
    error_ = false;
    file_ = std::fopen(path.c_str(), "wb");  // binary: the CR LF line ends stay as written
    if (file_ == nullptr) error_ = true;
    return file_ != nullptr;
}

void ReportChannel::Write(const std::string& text) {
    if (file_ == nullptr) {
        error_ = true;
        return;
    }
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) error_ = true;
    if (std::fflush(file_) != 0) error_ = true;
}

bool ReportChannel::TakeError() {
    const bool error = error_ || (file_ != nullptr && std::ferror(file_) != 0);
    error_ = false;
    if (file_ != nullptr) std::clearerr(file_);
    return error;
}

void ReportChannel::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}
