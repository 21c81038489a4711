// TWholeFileWriter against real failures: a file-size limit, a full disk, devices, pipes, sockets,
// locked folders; and the owner a replaced file keeps.
#include "report/whole_file_writer.h"

#include "failing_targets.h"
#include "test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using tallymere::TWholeFileWriter;
using tallymere::WriteWholeFile;

namespace {

// Large enough to pass through the writer's buffer more than once.
QByteArray Page(qsizetype size, char fill) {
    QByteArray bytes(size, fill);
    // Newlines fall at offsets 0, 97, 194 and so on, six of them in a page of 500 bytes. Pages
    // with different fill letters differ at the other offsets, so bytes left over from an earlier
    // file show up in a comparison.
    for (qsizetype i = 0; i < size; i += 97)
        bytes[i] = '\n';
    return bytes;
}

struct stat StatOf(const QString& path) {
    // Zeroed first, since a failed stat is not reported: the mode then reads as 0 and the callers'
    // checks of the file type fail.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

QStringList Entries(const QString& folder) {
    // Qt counts pipes, sockets and device nodes as system entries, and a temporary file may have a
    // name starting with a dot, so a full listing needs both flags.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// Writes bytes in pieces, as a batch writes its rows.
bool WriteInPieces(const QString& path, const QByteArray& bytes, QString* error) {
    TWholeFileWriter writer(path);
    bool ok = writer.Open();
    // The last piece takes what is left: 3500 bytes would go as three pieces of 1000 and one of
    // 500. The first failed Write ends the loop, and Commit is then not called.
    for (qsizetype at = 0; ok && at < bytes.size(); at += 1000)
        ok = writer.Write(
            QByteArrayView(bytes).sliced(at, std::min<qsizetype>(1000, bytes.size() - at)));
    ok = ok && writer.Commit();
    *error = writer.ErrorString();
    return ok;
}

// Reads everything a pipe's or socket's far end sends until it is closed.
QByteArray ReadToEnd(int fd) {
    QByteArray got;
    char buffer[4096];
    // A signal that interrupts read is no end of the data, so EINTR tries again. Another error
    // stops like a closed far end, and the caller's comparison then sees the shorter bytes.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    return got;
}

} // namespace

// Qt Test runs the private slots as tests, apart from those ending in _data, which supply the rows
// for the slot of the same name. A failed QVERIFY or QCOMPARE returns from the slot at once.
class WholeFileWriterTest : public QObject {
    Q_OBJECT

  private slots:
    void keepsTheEarlierFile_data();
    void keepsTheEarlierFile();
    void replacesKeepingPermissions();
    void writesInPlaceInALockedFolder();
    void lockedFolderOnAFullDiskKeepsTheFile();
    void streamedWriteRefusesALockedFolder();
    void rootKeepsTheOwner();
    void refusesANewFileInALockedFolder();
    void devices_data();
    void devices();
    void fifoIsWrittenInPlace();
    void socketIsWrittenInPlace();
    void ownStreamIsWrittenAfterWhatItHolds();
    void abandonedWriteLeavesNothing();
};

void WholeFileWriterTest::keepsTheEarlierFile_data() {
    QTest::addColumn<bool>("fullDisk"); // else a file-size limit
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("inPieces");
    QTest::addColumn<QString>("error");
    // Under the writer's buffer: nothing fails before the last flush.
    QTest::newRow("size_limit_small") << false << qsizetype(3000) << false << "File too large";
    QTest::newRow("size_limit_streamed") << false << qsizetype(300000) << true << "File too large";
    QTest::newRow("full_disk_small")
        << true << qsizetype(3000) << false << "No space left on device";
    QTest::newRow("full_disk_streamed")
        << true << qsizetype(300000) << true << "No space left on device";
}

void WholeFileWriterTest::keepsTheEarlierFile() {
    QFETCH(bool, fullDisk);
    QFETCH(qsizetype, size);
    QFETCH(bool, inPieces);
    QFETCH(QString, error);
    QTemporaryDir dir;
    SmallDisk disk;
    QString folder = dir.path();
    if (fullDisk) {
        folder = disk.Path();
        if (folder.isEmpty())
            QSKIP("no permission to mount a small file system");
    }
    const QString path = QDir(folder).filePath(QStringLiteral("report.html"));
    const QByteArray earlier = Page(500, 'e');
    QVERIFY(WriteWholeFile(path, earlier));
    if (fullDisk)
        QVERIFY(disk.Fill());
    // Listed after Fill, so that anything filling the disk leaves in the folder is in both
    // listings.
    const QStringList before = Entries(folder);

    QString why;
    bool written;
    {
        // The limit holds for this block alone, and the results are checked after it has gone. It
        // is optional because the full-disk rows must fail for want of space, not for size. 1024
        // is below both page sizes, 3000 and 300000, and above the 500 of the earlier file.
        std::optional<ScopedFileSizeLimit> limit;
        if (!fullDisk)
            limit.emplace(1024);
        written = inPieces ? WriteInPieces(path, Page(size, 'n'), &why)
                           : WriteWholeFile(path, Page(size, 'n'), &why);
    }

    QVERIFY(!written);
    QCOMPARE(why, error);
    QCOMPARE(ReadBytes(path), earlier);
    QCOMPARE(Entries(folder), before); // no temporary file left behind
}

void WholeFileWriterTest::replacesKeepingPermissions() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.html"));
    QVERIFY(WriteWholeFile(path, "earlier"));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    // The inode number tells a replaced file from one written over: it must change here and stay
    // the same in writesInPlaceInALockedFolder.
    const ino_t earlierInode = StatOf(path).st_ino;
    const QByteArray page = Page(100000, 'n');

    QString why;
    QVERIFY(WriteWholeFile(path, page, &why));

    QCOMPARE(why, QString());
    QCOMPARE(ReadBytes(path), page);
    QCOMPARE(StatOf(path).st_mode & 07777, mode_t(0640));
    QVERIFY(StatOf(path).st_ino != earlierInode); // a new file took the name at once
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("report.html")});
}

void WholeFileWriterTest::writesInPlaceInALockedFolder() {
    QTemporaryDir dir;
    // The earlier file is longer than the new page, 5000 bytes against 3000, so a missing cut
    // would leave 2000 old bytes at the end.
    const auto path = MakeLockedFolderWithWritableFile(dir.path(), Page(5000, 'e'));
    QVERIFY(path);
    const ino_t inode = StatOf(*path).st_ino;
    const QByteArray page = Page(3000, 'n');
    bool written;
    QString why;
    {
        // The changed identity ends with the block. The chmod after it runs as the starting user
        // again and opens the folder, so that the temporary directory can be removed.
        ScopedOrdinaryUser user;
        if (!user.Works())
            QSKIP("cannot act as an ordinary user");
        written = WriteWholeFile(*path, page, &why);
    }
    ::chmod(QFile::encodeName(QFileInfo(*path).path()).constData(), 0755);

    QVERIFY2(written, qPrintable(why));
    QCOMPARE(ReadBytes(*path), page); // written over, then cut to its length
    QCOMPARE(StatOf(*path).st_ino, inode);
}

// Written in place, the page takes its room on the disk before a byte of the earlier file
// changes: a full disk fails with the earlier file whole.
void WholeFileWriterTest::lockedFolderOnAFullDiskKeepsTheFile() {
    SmallDisk disk;
    if (disk.Path().isEmpty())
        QSKIP("no permission to mount a small file system");
    // The new page of 40000 bytes needs far more room than these 3000, so the blocks the file
    // already holds cannot be enough.
    const QByteArray earlier = Page(3000, 'e');
    const auto path = MakeLockedFolderWithWritableFile(disk.Path(), earlier);
    QVERIFY(path);
    QVERIFY(disk.Fill());
    bool written;
    QString why;
    {
        ScopedOrdinaryUser user;
        if (!user.Works())
            QSKIP("cannot act as an ordinary user");
        written = WriteWholeFile(*path, Page(40000, 'n'), &why);
    }
    ::chmod(QFile::encodeName(QFileInfo(*path).path()).constData(), 0755);

    QVERIFY(!written);
    QCOMPARE(why, QStringLiteral("No space left on device"));
    QCOMPARE(ReadBytes(*path), earlier);
}

// Output written piece by piece has nowhere to wait but the disk: where no
// temporary file can be made, it is refused and the earlier file stays.
void WholeFileWriterTest::streamedWriteRefusesALockedFolder() {
    QTemporaryDir dir;
    const QByteArray earlier = Page(5000, 'e');
    const auto path = MakeLockedFolderWithWritableFile(dir.path(), earlier);
    QVERIFY(path);
    bool opened;
    QString why;
    {
        ScopedOrdinaryUser user;
        if (!user.Works())
            QSKIP("cannot act as an ordinary user");
        TWholeFileWriter writer(*path);
        // The refusal comes from Open itself, before a piece is handed over. WriteWholeFile has
        // the whole page at hand and can write in place in such a folder, as
        // writesInPlaceInALockedFolder shows.
        opened = writer.Open();
        why = writer.ErrorString();
    }
    ::chmod(QFile::encodeName(QFileInfo(*path).path()).constData(), 0755);

    QVERIFY(!opened);
    // There is an earlier file to keep, so the message gives the reason as well;
    // refusesANewFileInALockedFolder gets the bare system text.
    QCOMPARE(why,
             QStringLiteral("Permission denied (no new file can be made in its folder to replace "
                            "it safely; the earlier file is kept)"));
    QCOMPARE(ReadBytes(*path), earlier);
}

// Root replacing another user's file gives the new file to that user and group.
void WholeFileWriterTest::rootKeepsTheOwner() {
    if (::geteuid() != 0)
        QSKIP("needs root to give files away");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.html"));
    QVERIFY(WriteWholeFile(path, "earlier"));
    const QByteArray native = QFile::encodeName(path);
    // The ids are plain numbers and need no matching accounts. The mode is set after the owner
    // because chown may clear set-id bits.
    QVERIFY(::chown(native.constData(), 1000, 50) == 0);
    QVERIFY(::chmod(native.constData(), 02640) == 0);

    QString why;
    QVERIFY2(WriteWholeFile(path, "page", &why), qPrintable(why));

    QCOMPARE(ReadBytes(path), QByteArray("page"));
    QCOMPARE(StatOf(path).st_uid, uid_t(1000));
    QCOMPARE(StatOf(path).st_gid, gid_t(50));
    QCOMPARE(StatOf(path).st_mode & 07777, mode_t(02640)); // the set-group bit survives the change
}

void WholeFileWriterTest::refusesANewFileInALockedFolder() {
    QTemporaryDir dir;
    const auto path = MakeLockedFolderWithWritableFile(dir.path(), "e");
    QVERIFY(path);
    // This path is beside the writable file, in the same locked folder, but nothing exists there:
    // with no file to write in place, the write has to fail.
    const QString target = QFileInfo(*path).dir().filePath(QStringLiteral("new.html"));
    bool written;
    QString why;
    {
        ScopedOrdinaryUser user;
        if (!user.Works())
            QSKIP("cannot act as an ordinary user");
        written = WriteWholeFile(target, "page", &why);
    }
    ::chmod(QFile::encodeName(QFileInfo(*path).path()).constData(), 0755);

    QVERIFY(!written);
    QCOMPARE(why, QStringLiteral("Permission denied"));
    QVERIFY(!QFileInfo::exists(target));
}

void WholeFileWriterTest::devices_data() {
    QTest::addColumn<unsigned>("minor");
    QTest::addColumn<QString>("error");
    // Under major number 1, minor 3 is the node that takes everything and minor 7 the one that
    // fails each write for want of space. The empty error marks the row that must succeed.
    QTest::newRow("null") << 3u << QString();
    QTest::newRow("full") << 7u << "No space left on device";
}

// Our own nodes of /dev/null and /dev/full: a fault could then replace only them.
void WholeFileWriterTest::devices() {
    QFETCH(unsigned, minor);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("device"));
    if (!MakeDeviceNode(path, 1, minor))
        QSKIP("cannot make a usable device node here");

    QString why;
    const bool written = WriteWholeFile(path, Page(3000, 'n'), &why);

    QCOMPARE(written, error.isEmpty());
    QCOMPARE(why, error);
    QVERIFY(S_ISCHR(StatOf(path).st_mode));
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("device")});
}

void WholeFileWriterTest::fifoIsWrittenInPlace() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pipe"));
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    // Opening a pipe for reading waits for a writer and the other way round, so the reader needs
    // its own thread. The future of std::async waits when destroyed, and it goes before path does,
    // so the captured reference stays valid on an early return as well.
    auto reader = std::async(std::launch::async, [&path] {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        const QByteArray got = ReadToEnd(fd);
        ::close(fd);
        return got;
    });
    const QByteArray page = Page(200000, 'n'); // more than the pipe holds at once

    QString why;
    QVERIFY2(WriteInPieces(path, page, &why), qPrintable(why));

    QCOMPARE(reader.get(), page);
    QVERIFY(S_ISFIFO(StatOf(path).st_mode));
}

void WholeFileWriterTest::socketIsWrittenInPlace() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("socket"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // Strictly less, to leave room for the terminating null that qstrcpy adds.
    QVERIFY(name.size() < qsizetype(sizeof address.sun_path));
    qstrcpy(address.sun_path, name.constData());
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    // Listening starts before the write, so a connection can queue up even if the reader has not
    // reached accept yet.
    QVERIFY(::listen(listener, 1) == 0);
    auto reader = std::async(std::launch::async, [listener] {
        const int fd = ::accept(listener, nullptr, nullptr);
        const QByteArray got = ReadToEnd(fd);
        ::close(fd);
        return got;
    });
    const QByteArray page = Page(3000, 'n');

    QString why;
    QVERIFY2(WriteWholeFile(path, page, &why), qPrintable(why));

    QCOMPARE(reader.get(), page);
    ::close(listener);
    QVERIFY(S_ISSOCK(StatOf(path).st_mode));
}

void WholeFileWriterTest::ownStreamIsWrittenAfterWhatItHolds() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    QVERIFY(::write(fd, "before\n", 7) == 7);

    QString why;
    // On Linux, opening /dev/fd/N afresh gives a regular file a new offset of 0, and the page
    // would then land on top of "before". With the shared offset the 5 bytes go from 7 to 12, and
    // "after" follows at 12.
    QVERIFY2(WriteWholeFile(QStringLiteral("/dev/fd/%1").arg(fd), "page\n", &why), qPrintable(why));
    QVERIFY(::write(fd, "after\n", 6) == 6);
    ::close(fd);

    QCOMPARE(ReadBytes(path), QByteArray("before\npage\nafter\n"));
}

void WholeFileWriterTest::abandonedWriteLeavesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.html"));
    QVERIFY(WriteWholeFile(path, "earlier"));
    {
        TWholeFileWriter writer(path);
        QVERIFY(writer.Open());
        // No Commit follows: leaving the block destroys the writer with its page unfinished, and
        // the earlier file must keep its name and bytes.
        QVERIFY(writer.Write(Page(200000, 'n')));
    }
    QCOMPARE(ReadBytes(path), QByteArray("earlier"));
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("report.html")});
}

QTEST_APPLESS_MAIN(WholeFileWriterTest)
#include "whole_file_writer_test.moc"
