// Starts a program and times it from exec until its first top-level window is mapped and painted.
//
// Watches from outside, on the X server, so the program runs exactly as a
// user starts it: the root window's substructure shows each new top-level
// window, and a Damage object made on it before it is mapped reports every
// pixel the program draws. "Painted" means every pixel of the window has been
// drawn since it was mapped. The program is then killed, and its peak
// resident memory read from the kernel.
//
// Usage: tallymere_bench_startup_watch [--trace] [--shot FILE.ppm] PROGRAM [ARGS...]
// (DISPLAY must be set). --trace prints each new window and each drawn
// rectangle to stderr; --shot writes the painted window's pixels to FILE.
// Prints one line: "<ms to mapped> <ms to painted> <peak RSS in KiB> <CPU ms>", the CPU
// time (user and system) being the program's own until it was stopped.
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

// The few requests of the Damage extension that are needed, spelled out, so
// the watcher needs nothing beyond libxcb itself.
constexpr double kTimeoutMs = 20000;

xcb_extension_t damageExtension = {"DAMAGE", 0};

constexpr uint8_t kDamageQueryVersion = 0;
constexpr uint8_t kDamageCreate = 1;
constexpr uint8_t kDamageReportRawRectangles = 0;

struct DamageQueryVersionRequest {
    uint8_t majorOpcode;
    uint8_t minorOpcode;
    uint16_t length;
    uint32_t clientMajor;
    uint32_t clientMinor;
};

struct DamageCreateRequest {
    uint8_t majorOpcode;
    uint8_t minorOpcode;
    uint16_t length;
    uint32_t damage;
    uint32_t drawable;
    uint8_t level;
    uint8_t pad[3];
};

struct DamageNotifyEvent {
    uint8_t responseType;
    uint8_t level;
    uint16_t sequence;
    uint32_t drawable;
    uint32_t damage;
    uint32_t timestamp;
    int16_t x, y;
    uint16_t width, height;
    int16_t geometryX, geometryY;
    uint16_t geometryWidth, geometryHeight;
};

unsigned
SendDamageRequest(xcb_connection_t* c, void* request, size_t size, uint8_t opcode, bool isVoid) {
    // xcb fills in the opcodes and the length, and needs two free slots
    // before the parts it is given.
    iovec parts[4] = {};
    parts[2].iov_base = request;
    parts[2].iov_len = size;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = -size & 3;
    xcb_protocol_request_t info = {2, &damageExtension, opcode, isVoid ? uint8_t(1) : uint8_t(0)};
    return xcb_send_request(c, isVoid ? 0 : XCB_REQUEST_CHECKED, parts + 2, &info);
}

// Negotiates the version, as the extension requires before any other request.
bool InitDamage(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &damageExtension);
    if (!ext || !ext->present)
        return false;
    DamageQueryVersionRequest request{};
    request.clientMajor = 1;
    request.clientMinor = 1;
    xcb_void_cookie_t cookie{
        SendDamageRequest(c, &request, sizeof request, kDamageQueryVersion, false)};
    xcb_generic_error_t* error = nullptr;
    void* reply = xcb_wait_for_reply(c, cookie.sequence, &error);
    std::free(error);
    const bool ok = reply != nullptr;
    std::free(reply);
    return ok;
}

void WatchDamage(xcb_connection_t* c, xcb_window_t window) {
    DamageCreateRequest request{};
    request.damage = xcb_generate_id(c);
    request.drawable = window;
    request.level = kDamageReportRawRectangles;
    // A window that is gone already gives an error event, which is ignored.
    SendDamageRequest(c, &request, sizeof request, kDamageCreate, true);
    xcb_flush(c);
}

double MillisecondsSince(const timespec& start) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec - start.tv_sec) * 1e3 + double(now.tv_nsec - start.tv_nsec) / 1e6;
}

// Which pixels of the mapped window have been drawn so far.
class Coverage {
  public:
    void Reset(int width, int height) {
        m_width = width;
        m_height = height;
        m_drawn.assign(size_t(width) * size_t(height), false);
        m_missing = size_t(width) * size_t(height);
    }
    void Add(int x, int y, int width, int height) {
        for (int row = std::max(y, 0); row < std::min(y + height, m_height); ++row)
            for (int col = std::max(x, 0); col < std::min(x + width, m_width); ++col) {
                const size_t pixel = size_t(row) * size_t(m_width) + size_t(col);
                if (!m_drawn[pixel]) {
                    m_drawn[pixel] = true;
                    --m_missing;
                }
            }
    }
    bool Complete() const { return m_width > 0 && m_missing == 0; }

  private:
    int m_width = 0;
    int m_height = 0;
    std::vector<bool> m_drawn;
    size_t m_missing = 0;
};

// The window's pixels as a binary PPM, to compare what two builds show.
bool WriteShot(xcb_connection_t* c, xcb_window_t window, const char* path) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry)
        return false;
    const int width = geometry->width;
    const int height = geometry->height;
    std::free(geometry);
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u), nullptr);
    if (!image)
        return false;
    // A 24-bit screen: 4 bytes a pixel, blue first.
    bool ok = xcb_get_image_data_length(image) == width * height * 4;
    if (FILE* out = ok ? std::fopen(path, "wb") : nullptr) {
        std::fprintf(out, "P6\n%d %d\n255\n", width, height);
        const uint8_t* pixel = xcb_get_image_data(image);
        for (int i = 0; i < width * height; ++i, pixel += 4) {
            const uint8_t rgb[3] = {pixel[2], pixel[1], pixel[0]};
            std::fwrite(rgb, 1, 3, out);
        }
        ok = std::fclose(out) == 0;
    } else {
        ok = false;
    }
    std::free(image);
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    bool trace = false;
    const char* shot = nullptr;
    while (argc > 1 && std::strncmp(argv[1], "--", 2) == 0) {
        if (std::strcmp(argv[1], "--trace") == 0) {
            trace = true;
        } else if (std::strcmp(argv[1], "--shot") == 0 && argc > 2) {
            shot = argv[2];
            --argc;
            ++argv;
        } else {
            break;
        }
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s [--trace] [--shot FILE.ppm] PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    if (!InitDamage(c)) {
        std::fprintf(stderr, "the X server has no Damage extension\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t selected =
        xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* error = xcb_request_check(c, selected)) {
        std::free(error);
        std::fprintf(stderr, "cannot watch the root window\n");
        return 2;
    }
    const uint8_t damageNotify = xcb_get_extension_data(c, &damageExtension)->first_event;

    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    if (trace) // on the program's own clock, to set its timings against
        std::fprintf(stderr,
                     "started at %.3f ms of CLOCK_MONOTONIC\n",
                     double(start.tv_sec) * 1e3 + double(start.tv_nsec) / 1e6);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        setpgid(0, 0); // its own group, so a wrapper (valgrind, strace) goes with it
        close(xcb_get_file_descriptor(c));
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }

    double mappedMs = -1;
    double paintedMs = -1;
    xcb_window_t mapped = XCB_NONE;
    Coverage coverage;
    pollfd x11{xcb_get_file_descriptor(c), POLLIN, 0};
    while (paintedMs < 0) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c))
                break; // the X server went away
            int status;
            if (waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "%s ended before its window was painted\n", argv[1]);
                return 1;
            }
            if (MillisecondsSince(start) > kTimeoutMs) {
                std::fprintf(stderr, "%s showed no painted window in time\n", argv[1]);
                break;
            }
            poll(&x11, 1, 20);
            continue;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (!created->override_redirect)
                WatchDamage(c, created->window);
            if (trace)
                std::fprintf(stderr,
                             "%8.2f ms created 0x%x %dx%d\n",
                             MillisecondsSince(start),
                             created->window,
                             created->width,
                             created->height);
        } else if (type == XCB_MAP_NOTIFY && mapped == XCB_NONE) {
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (!map->override_redirect) {
                mapped = map->window;
                mappedMs = MillisecondsSince(start);
                xcb_get_geometry_reply_t* geometry =
                    xcb_get_geometry_reply(c, xcb_get_geometry(c, mapped), nullptr);
                if (geometry)
                    coverage.Reset(geometry->width, geometry->height);
                std::free(geometry);
                if (trace)
                    std::fprintf(stderr, "%8.2f ms mapped 0x%x\n", mappedMs, mapped);
            }
        } else if (type == damageNotify && mapped != XCB_NONE) {
            auto* damage = reinterpret_cast<DamageNotifyEvent*>(event);
            if (damage->drawable == mapped) {
                coverage.Add(damage->x, damage->y, damage->width, damage->height);
                if (trace)
                    std::fprintf(stderr,
                                 "%8.2f ms drawn %dx%d at %d,%d\n",
                                 MillisecondsSince(start),
                                 damage->width,
                                 damage->height,
                                 damage->x,
                                 damage->y);
                if (coverage.Complete())
                    paintedMs = MillisecondsSince(start);
            }
        }
        std::free(event);
    }

    if (shot && paintedMs >= 0 && !WriteShot(c, mapped, shot))
        std::fprintf(stderr, "cannot write %s\n", shot);
    // A plain termination lets a profiler that wraps the program write its data.
    kill(-child, SIGTERM);
    int status;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    xcb_disconnect(c);
    if (paintedMs < 0)
        return 1;
    const double cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    std::printf("%.2f %.2f %ld %.1f\n", mappedMs, paintedMs, usage.ru_maxrss, cpuMs);
    return 0;
}
