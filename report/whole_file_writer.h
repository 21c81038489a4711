// Writing a file the user named so that a failure never loses the earlier file and is never hidden.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace tallymere {

// Writes one whole file, for the report dialog and the command-line tool.
//
// A regular file (or a new one) is written beside its target under a
// temporary name and put in its place only once every byte is on the disk,
// keeping the earlier file's permissions, and its group and owner as far as
// the writer may set them; a failure of any step leaves the earlier file byte
// for byte. An existing writable file in a folder where no new file can be
// made is refused, or, where the caller allows it, held in memory and written
// over the earlier file at Commit, once its room on the disk is reserved and
// never cut before the new content is complete. A target that
// is not a regular file (a pipe, a terminal, /dev/null, a socket) is written
// in place and never replaced; /dev/stdout, /dev/stderr and /dev/fd/N write
// to the program's own open stream, after what it already holds.
//
// Writes are buffered; the first failure is kept, later calls do nothing and
// fail, and ErrorString() says why ("No space left on device").
class TWholeFileWriter {
  public:
    // What becomes of an existing file in a folder that takes no new file.
    enum class LockedFolder {
        Refuse,      // output of any size: nothing to hold it in but the disk
        WriteInPlace // output held in memory until Commit (a page, a picture)
    };

    explicit TWholeFileWriter(const QString& path, LockedFolder locked = LockedFolder::Refuse);
    // Abandons a write that was not committed: the earlier file stays.
    ~TWholeFileWriter();
    TWholeFileWriter(const TWholeFileWriter&) = delete;
    TWholeFileWriter& operator=(const TWholeFileWriter&) = delete;

    // Creates the temporary file, or opens the target to write in place.
    bool Open();
    bool Write(QByteArrayView bytes);
    // Writes what is buffered, syncs it to the disk and puts the file in
    // place. True only when all of it succeeded.
    bool Commit();
    // Drops what was written; a target written in place keeps what reached it.
    void Abort();

    // Why the last failing call failed; empty while nothing failed.
    QString ErrorString() const;

    // While open, the name of the temporary file that a process killed
    // before Commit would leave behind, as the native bytes to unlink. Empty
    // when there is none: the temporary file has no name (Linux makes it so
    // where the file system can) or the target is written in place.
    QByteArray LeftoverName() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Writes bytes as the whole content of path through TWholeFileWriter, in
// place where the folder takes no new file. Returns false with the reason in
// *error (when given) on any failure.
bool WriteWholeFile(const QString& path, QByteArrayView bytes, QString* error = nullptr);

} // namespace tallymere
