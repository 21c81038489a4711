// Reading devices and strings, writing C streams.
#include "cli/streams.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace tallymere::cli {

// Connects Qt devices, C streams and strings to the source and sink interfaces, turning each one's
// own failure signs into -1 or false.
std::ptrdiff_t DeviceSource::Read(char* buffer, std::size_t size) {
    const qint64 n = device_.read(buffer, static_cast<qint64>(size));
    return n < 0 ? -1 : static_cast<std::ptrdiff_t>(n);
}

bool FileSink::Write(std::string_view text) {
    return text.empty() || std::fwrite(text.data(), 1, text.size(), file_) == text.size();
}

bool FileSink::Flush() {
    // The stream's error flag stays set after a failed write, so a later flush that succeeds still
    // reports false.
    return std::fflush(file_) == 0 && !std::ferror(file_);
}

std::ptrdiff_t StringSource::Read(char* buffer, std::size_t size) {
    // With a chunk of 4 and 10 bytes left, a request for 64 copies 4; at the end it copies 0.
    const std::size_t n = std::min({size, chunk_, text_.size() - pos_});
    std::memcpy(buffer, text_.data() + pos_, n);
    pos_ += n;
    return static_cast<std::ptrdiff_t>(n);
}

} // namespace tallymere::cli
