// --output: the run's output written whole to a file, or not at all.
#pragma once

#include "cli/streams.h"
#include "report/whole_file_writer.h"

#include <QByteArray>
#include <QString>

namespace tallymere::cli {

// Writes a run's output as the whole content of a file, the same safe way as
// the report: nothing reaches the file's name until Finish(), so a run that
// fails, or that any signal ends (SIGKILL aside), leaves the earlier file byte
// for byte and no temporary file beside it.
class WholeFileSink : public TextSink {
  public:
    explicit WholeFileSink(const QString& path);
    // Abandons the output unless Finish() succeeded.
    ~WholeFileSink() override;
    WholeFileSink(const WholeFileSink&) = delete;
    WholeFileSink& operator=(const WholeFileSink&) = delete;

    // Before the run: makes the temporary file (or opens a pipe or device).
    bool Open();
    bool Write(std::string_view text) override;
    // The file is written whole at the end; until then nothing is due.
    bool Flush() override;
    bool Finish() override;

    // Why the file could not be written; empty while nothing failed.
    QString ErrorString() const { return writer_.ErrorString(); }

  private:
    void StopGuarding();

    TWholeFileWriter writer_;
    bool guarding_ = false;
};

} // namespace tallymere::cli
