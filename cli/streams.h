// Where bytes come from and where text goes: files, standard streams, and strings for tests.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

class QIODevice;

namespace tallymere::cli {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Up to size bytes into buffer: the count read, 0 at the end, -1 on a read error.
    virtual std::ptrdiff_t Read(char* buffer, std::size_t size) = 0;
};

class TextSink {
  public:
    virtual ~TextSink() = default;
    // False once writing has failed (a full disk, a closed pipe).
    virtual bool Write(std::string_view text) = 0;
    virtual bool Flush() { return true; }
    // The run's output is whole: flushes it, and a file written whole is put
    // in place. A run that fails never calls it, so such a file is left as
    // it was. False when that failed.
    virtual bool Finish() { return Flush(); }
};

// Reads an open device (a file, or standard input opened as a QFile) in large blocks.
class DeviceSource : public ByteSource {
  public:
    explicit DeviceSource(QIODevice& device) : device_(device) {}
    std::ptrdiff_t Read(char* buffer, std::size_t size) override;

  private:
    QIODevice& device_;
};

// A C stream such as stdout or stderr; the C library buffers it.
class FileSink : public TextSink {
  public:
    explicit FileSink(std::FILE* file) : file_(file) {}
    bool Write(std::string_view text) override;
    bool Flush() override;

  private:
    std::FILE* file_;
};

class StringSource : public ByteSource {
  public:
    // chunk limits each read, to try records that straddle reads.
    explicit StringSource(std::string text, std::size_t chunk = 65536)
        : text_(std::move(text)), chunk_(chunk) {}
    std::ptrdiff_t Read(char* buffer, std::size_t size) override;

  private:
    std::string text_;
    std::size_t chunk_;
    std::size_t pos_ = 0;
};

class StringSink : public TextSink {
  public:
    bool Write(std::string_view text) override {
        text_.append(text);
        return true;
    }
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

} // namespace tallymere::cli
