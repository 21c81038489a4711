// Real failing writes for tests: a file-size limit, a full disk, another user, device nodes.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <optional>

#include <cstddef>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// While alive, this process may write no file beyond bytes, and a write that
// would fails with EFBIG instead of killing it; no privilege needed.
class ScopedFileSizeLimit {
  public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes; // only the soft limit, so it can be raised again
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = SIG_DFL;
};

// A small file system of its own (a tmpfs), mounted where the process may
// mount one, and filled up on request. Path() is empty where mounting is not
// allowed: tests skip then.
class SmallDisk {
  public:
    SmallDisk() {
        if (!m_dir.isValid())
            return;
        const QByteArray where = QFile::encodeName(m_dir.path());
        if (::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID, "size=64k,mode=0777") == 0)
            m_mounted = true;
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    QString Path() const { return m_mounted ? m_dir.path() : QString(); }

    // Takes every free block, so the next write that needs one fails with ENOSPC.
    bool Fill() const {
        const QByteArray name = QFile::encodeName(m_dir.filePath(QStringLiteral(".filler")));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        bool full = false;
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), std::size_t(block.size()));
            if (n > 0)
                continue;
            full = n < 0 && errno == ENOSPC;
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        // A page smaller than a block might still fit into the filler's last one.
        for (const std::size_t size : {1024u, 256u, 64u, 16u, 1u}) {
            while (::write(fd, block.constData(), size) > 0) {
            }
        }
        ::close(fd);
        return full;
    }

  private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// While alive, a root process acts as the user nobody, whom file permissions
// stop; an ordinary user stays who they are. Works() is false where root
// cannot switch.
class ScopedOrdinaryUser {
  public:
    static constexpr uid_t kNobody = 65534;

    ScopedOrdinaryUser() {
        if (::geteuid() != 0) {
            m_works = true;
            return;
        }
        m_works = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
    }
    ~ScopedOrdinaryUser() {
        if (::getuid() != 0)
            return;
        // The saved identity is still root, so both switches back succeed.
        [[maybe_unused]] const int u = ::seteuid(0);
        [[maybe_unused]] const int g = ::setegid(0);
    }
    ScopedOrdinaryUser(const ScopedOrdinaryUser&) = delete;
    ScopedOrdinaryUser& operator=(const ScopedOrdinaryUser&) = delete;

    bool Works() const { return m_works; }

  private:
    bool m_works = false;
};

// In base (a test's own folder), the folder "locked" that the ordinary user
// can enter but not add to, holding "report.html" with content, which they
// may write. Returns the file's path, or nothing.
inline std::optional<QString> MakeLockedFolderWithWritableFile(const QString& base,
                                                               const QByteArray& content) {
    const QString folder = QDir(base).filePath(QStringLiteral("locked"));
    const QString file = QDir(folder).filePath(QStringLiteral("report.html"));
    if (!QDir().mkpath(folder))
        return std::nullopt;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        return std::nullopt;
    f.close();
    if (::chmod(QFile::encodeName(base).constData(), 0755) != 0 ||
        ::chmod(QFile::encodeName(file).constData(), 0666) != 0 ||
        ::chmod(QFile::encodeName(folder).constData(), 0555) != 0)
        return std::nullopt;
    return file;
}

// A character device node like the one at /dev (1, 3 is null, 1, 7 is full),
// where the process may make one and the file system lets it be opened.
inline bool MakeDeviceNode(const QString& path, unsigned major, unsigned minor) {
    const QByteArray name = QFile::encodeName(path);
    if (::mknod(name.constData(), S_IFCHR | 0666, makedev(major, minor)) != 0)
        return false;
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        ::unlink(name.constData());
        return false; // a file system mounted without devices
    }
    ::close(fd);
    return true;
}

// For a child process, before it starts: the kernel refuses to make files
// without a name (O_TMPFILE), as some file systems do, so a temporary file
// must have a name. False where this cannot be arranged.
inline bool RefuseNamelessFiles() {
#if defined(__x86_64__)
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])), // the flags
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, __O_TMPFILE, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
    return false;
#endif
}
