// A whole file written safely: QSaveFile's temporary file and rename, with every write and the sync
// checked here, and the earlier file's owner kept.
#include "report/whole_file_writer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tallymere {

namespace {

// Large enough that a batch of rows costs few system calls.
constexpr qsizetype kBufferSize = 64 * 1024;

QString ErrnoText(int error) {
    return qt_error_string(error);
}

// The descriptor a name of the program's own open stream stands for:
// /dev/stdout, /dev/stderr, /dev/stdin, /dev/fd/N, /proc/self/fd/N.
std::optional<int> OwnStreamNumber(const QString& path) {
    const QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    if (clean == QLatin1String("/dev/stdin"))
        return 0;
    if (clean == QLatin1String("/dev/stdout"))
        return 1;
    if (clean == QLatin1String("/dev/stderr"))
        return 2;
    for (const QLatin1String folder :
         {QLatin1String("/dev/fd/"), QLatin1String("/proc/self/fd/")}) {
        if (!clean.startsWith(folder))
            continue;
        bool ok = false;
        const int n = clean.mid(folder.size()).toInt(&ok, 10);
        if (ok && n >= 0)
            return n;
    }
    return std::nullopt;
}

int ConnectLocalSocket(const QByteArray& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof address.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// 0 when every byte was written, else the errno of the failure. A short
// write is retried, so its cause (a full disk, a file-size limit) is what the
// next write reports.
int WriteAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(std::min<qsizetype>(size, 1 << 30)));
        if (n > 0) {
            data += n;
            size -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A stream another program left non-blocking: wait until it takes more.
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, -1) >= 0 || errno == EINTR)
                continue;
        }
        return n < 0 ? errno : EIO;
    }
    return 0;
}

} // namespace

struct TWholeFileWriter::Impl {
    QString path;
    LockedFolder locked = LockedFolder::Refuse;
    std::optional<QSaveFile> saveFile; // when the file is replaced (or QSaveFile writes in place)
    int ownFd = -1;                    // when a stream or device is written in place
    int fd = -1;                       // where the bytes go: one of the two above
    bool sync = false;                 // a file on a disk, not a stream
    bool held = false;                 // all of it in the buffer until Commit
    bool failed = false;
    QByteArray leftover; // see LeftoverName()
    QByteArray buffer;
    QString error;

    bool IsOpen() const { return fd >= 0; }

    bool Fail(const QString& why) {
        failed = true;
        error = why;
        return false;
    }

    bool OpenInPlace(int newFd) {
        if (newFd < 0)
            return Fail(ErrnoText(errno));
        ownFd = fd = newFd;
        return true;
    }

    bool Open() {
        if (failed)
            return false;
        if (IsOpen())
            return Fail(QStringLiteral("The file is already open"));
        if (path.isEmpty())
            return Fail(ErrnoText(ENOENT));
        if (const std::optional<int> stream = OwnStreamNumber(path))
            return OpenInPlace(::fcntl(*stream, F_DUPFD_CLOEXEC, 0));

        const QByteArray native = QFile::encodeName(path);
        struct stat st {};
        const bool exists = ::stat(native.constData(), &st) == 0;
        if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            // Replacing a pipe or a device node with a regular file would break
            // whatever reads it; write into it as the shell's ">" does.
            if (S_ISSOCK(st.st_mode))
                return OpenInPlace(ConnectLocalSocket(native));
            return OpenInPlace(
                ::open(native.constData(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC));
        }

        const bool replacing = exists && S_ISREG(st.st_mode);
        saveFile.emplace(path);
        if (!saveFile->open(QIODevice::WriteOnly)) {
            const QString why = saveFile->errorString();
            saveFile.reset();
            return replacing ? OpenLocked(native, why) : Fail(why);
        }
        fd = saveFile->handle();
        sync = true;
        if (replacing)
            KeepOwnership(st);
        leftover = NamedTemporaryFile();
        return true;
    }

    // The earlier file exists but no temporary file can be made beside it.
    // Cutting it and writing in place would lose it to any failure on the way.
    bool OpenLocked(const QByteArray& native, const QString& why) {
        const int inPlace = ::open(native.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (inPlace < 0)
            return Fail(why);
        if (locked == LockedFolder::Refuse) {
            ::close(inPlace);
            return Fail(why + QStringLiteral(" (no new file can be made in its folder to "
                                             "replace it safely; the earlier file is kept)"));
        }
        ownFd = fd = inPlace;
        held = true;
        sync = true;
        return true;
    }

    // The temporary file is the writer's own; the file it replaces keeps its
    // group where the writer belongs to it, and its owner where the writer may
    // give files away (root). Changing either may clear the set-id bits.
    void KeepOwnership(const struct stat& earlier) {
        struct stat now {};
        if (::fstat(fd, &now) != 0 ||
            (now.st_uid == earlier.st_uid && now.st_gid == earlier.st_gid))
            return;
        if (::fchown(fd, earlier.st_uid, earlier.st_gid) != 0 &&
            ::fchown(fd, uid_t(-1), earlier.st_gid) != 0)
            return;
        ::fchmod(fd, earlier.st_mode & 07777);
    }

    // Writes the held bytes over the earlier file: room for all of them is
    // taken first, so a full disk or a size limit fails before a byte of the
    // earlier file changes, and the file is cut to the new length only after.
    bool WriteHeld() {
        if (!buffer.isEmpty()) {
            const int reserved = ::posix_fallocate(fd, 0, off_t(buffer.size()));
            if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL)
                return Fail(ErrnoText(reserved));
        }
        if (::lseek(fd, 0, SEEK_SET) != 0)
            return Fail(ErrnoText(errno));
        const int result = WriteAll(fd, buffer.constData(), buffer.size());
        buffer.clear();
        if (result != 0)
            return Fail(ErrnoText(result));
        if (::ftruncate(fd, ::lseek(fd, 0, SEEK_CUR)) != 0)
            return Fail(ErrnoText(errno));
        return true;
    }

    // The name under which the open temporary file stands in its folder, if
    // it has one and is not the target itself (QSaveFile's direct write).
    QByteArray NamedTemporaryFile() const {
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
        QByteArray name(4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(link.constData(), name.data(), std::size_t(name.size()));
        if (n <= 0 || n >= name.size())
            return {};
        name.truncate(n);
        if (name.endsWith(" (deleted)"))
            return {}; // made without a name
        struct stat open {
        }, named{}, target{};
        if (::fstat(fd, &open) != 0 || ::stat(name.constData(), &named) != 0 ||
            open.st_dev != named.st_dev || open.st_ino != named.st_ino)
            return {};
        if (::stat(QFile::encodeName(path).constData(), &target) == 0 &&
            target.st_dev == open.st_dev && target.st_ino == open.st_ino)
            return {}; // written in place
        return name;
    }

    // The bytes go to the descriptor directly: QFileDevice's own buffer
    // reports a failed flush nowhere, so a full disk would pass unnoticed.
    bool Flush() {
        if (buffer.isEmpty())
            return true;
        const int result = WriteAll(fd, buffer.constData(), buffer.size());
        buffer.clear();
        return result == 0 || Fail(ErrnoText(result));
    }

    bool Write(QByteArrayView bytes) {
        if (!IsOpen() || failed)
            return failed ? false : Fail(QStringLiteral("The file is not open"));
        if (held) {
            buffer.append(bytes);
            return true;
        }
        if (buffer.size() + bytes.size() > kBufferSize && !Flush())
            return false;
        if (bytes.size() >= kBufferSize) {
            const int result = WriteAll(fd, bytes.data(), bytes.size());
            return result == 0 || Fail(ErrnoText(result));
        }
        buffer.append(bytes);
        return true;
    }

    bool Commit() {
        if (!IsOpen())
            return failed ? false : Fail(QStringLiteral("The file is not open"));
        if (failed || !(held ? WriteHeld() : Flush())) {
            Abort();
            return false;
        }
        // QSaveFile ignores a failed sync; a late write error (a network
        // file system, a disk quota) shows only here.
        if (sync && ::fsync(fd) != 0 && errno != EINVAL) {
            Fail(ErrnoText(errno));
            Abort();
            return false;
        }
        leftover.clear();
        if (saveFile) {
            const bool committed = saveFile->commit();
            if (!committed)
                Fail(saveFile->errorString());
            saveFile.reset();
            fd = -1;
            return committed;
        }
        const int closed = ::close(ownFd);
        ownFd = fd = -1;
        // After EINTR the descriptor is closed on Linux and the data was written.
        return closed == 0 || errno == EINTR || Fail(ErrnoText(errno));
    }

    void Abort() {
        buffer.clear();
        leftover.clear();
        if (saveFile) {
            saveFile->cancelWriting();
            saveFile.reset();
        }
        if (ownFd >= 0)
            ::close(ownFd);
        ownFd = fd = -1;
        held = false;
    }
};

TWholeFileWriter::TWholeFileWriter(const QString& path, LockedFolder locked)
    : d(std::make_unique<Impl>()) {
    d->path = path;
    d->locked = locked;
}

TWholeFileWriter::~TWholeFileWriter() {
    d->Abort();
}

bool TWholeFileWriter::Open() {
    return d->Open();
}

bool TWholeFileWriter::Write(QByteArrayView bytes) {
    return d->Write(bytes);
}

bool TWholeFileWriter::Commit() {
    return d->Commit();
}

void TWholeFileWriter::Abort() {
    d->Abort();
}

QString TWholeFileWriter::ErrorString() const {
    return d->error;
}

QByteArray TWholeFileWriter::LeftoverName() const {
    return d->leftover;
}

bool WriteWholeFile(const QString& path, QByteArrayView bytes, QString* error) {
    TWholeFileWriter writer(path, TWholeFileWriter::LockedFolder::WriteInPlace);
    const bool written = writer.Open() && writer.Write(bytes) && writer.Commit();
    if (!written && error)
        *error = writer.ErrorString();
    return written;
}

} // namespace tallymere
