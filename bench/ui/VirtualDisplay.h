#pragma once

// The real program on a virtual X display of the benchmark's own (Xvfb): the display, a connection
// to it that hears of every top-level window made, mapped and drawn into, and a folder from which
// the program runs with its own settings file.
#include "BenchFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

using Clock = std::chrono::steady_clock;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// An X server of our own without a screen (Xvfb), and a connection to it that hears of every
// top-level window made, mapped and drawn into.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        // Xvfb picks a free display number and writes it to the descriptor once it takes clients.
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            Fail(QStringLiteral("pipe failed"));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>("Xvfb"),
                        const_cast<char*>("-displayfd"),
                        const_cast<char*>("3"),
                        const_cast<char*>("-nolisten"),
                        const_cast<char*>("tcp"),
                        const_cast<char*>("-noreset"),
                        const_cast<char*>("-screen"),
                        const_cast<char*>("0"),
                        const_cast<char*>("1280x1024x24"),
                        nullptr};
        if (posix_spawnp(&m_server, "Xvfb", &actions, nullptr, argv, environ) != 0)
            Fail(QStringLiteral("cannot start Xvfb (Debian package xvfb)"));
        posix_spawn_file_actions_destroy(&actions);
        ::close(ready[1]);
        std::string number;
        char c = 0;
        while (::read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(ready[0]);
        if (number.empty())
            Fail(QStringLiteral("Xvfb did not start"));
        m_name = ":" + number;

        m_connection = xcb_connect(m_name.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection))
            Fail(QStringLiteral("cannot connect to Xvfb"));
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present)
            Fail(QStringLiteral("Xvfb has no Damage extension"));
        m_damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
        constexpr std::string_view kNetWmName = "_NET_WM_NAME";
        Reply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, kNetWmName.size(), kNetWmName.data()),
                                  nullptr),
            &std::free);
        if (!atom)
            Fail(QStringLiteral("Xvfb knows no _NET_WM_NAME"));
        m_netWmName = atom->atom;
        Reply<xcb_damage_query_version_reply_t> version(
            xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr),
            &std::free);
        const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &events);
        xcb_flush(m_connection);
    }

    ~VirtualDisplay()
    {
        xcb_disconnect(m_connection);
        ::kill(m_server, SIGTERM);
        int status = 0;
        ::waitpid(m_server, &status, 0);
    }

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    [[nodiscard]] const std::string& Name() const { return m_name; }

    struct Shown {
        double mappedSeconds = 0;
        double drawnSeconds = 0;
    };

    // Waits until a top-level window with one of the titles is mapped and drawn into; the seconds
    // from start to each. Fails when the program ends first or nothing shows within the limit.
    Shown WaitForWindow(Clock::time_point start, pid_t program, const std::set<std::string>& titles,
                        std::chrono::seconds limit = std::chrono::minutes(1))
    {
        std::map<xcb_window_t, double> firstDrawn;
        xcb_window_t shown = XCB_WINDOW_NONE;
        Shown result;
        const auto deadline = start + limit;
        for (;;) {
            xcb_generic_event_t* raw = xcb_poll_for_event(m_connection);
            if (!raw) {
                if (xcb_connection_has_error(m_connection))
                    Fail(QStringLiteral("lost the connection to Xvfb"));
                int status = 0;
                if (::waitpid(program, &status, WNOHANG) == program)
                    Fail(QStringLiteral("quillet ended before its window showed"));
                if (Clock::now() > deadline)
                    Fail(QStringLiteral("no window of quillet within a minute"));
                pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
                ::poll(&descriptor, 1, 100);
                continue;
            }
            const Reply<xcb_generic_event_t> event(raw, &std::free);
            const double now = std::chrono::duration<double>(Clock::now() - start).count();
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                // Watched from the start, so that no drawing can come before the watch.
                const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event.get());
                xcb_damage_create(m_connection, xcb_generate_id(m_connection), created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(m_connection);
            } else if (type == XCB_MAP_NOTIFY && shown == XCB_WINDOW_NONE) {
                const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
                if (titles.contains(TitleOf(mapped->window))) {
                    shown = mapped->window;
                    result.mappedSeconds = now;
                }
            } else if (type == m_damageNotify) {
                const auto* damaged = reinterpret_cast<const xcb_damage_notify_event_t*>(event.get());
                firstDrawn.emplace(damaged->drawable, now);
            }
            // Errors (a window gone before its watch was made) need no answer.
            if (shown != XCB_WINDOW_NONE) {
                if (const auto drawn = firstDrawn.find(shown); drawn != firstDrawn.end()) {
                    result.drawnSeconds = drawn->second;
                    return result;
                }
            }
        }
    }

private:
    // The title in UTF-8 (_NET_WM_NAME): WM_NAME holds a Japanese title in another encoding.
    std::string TitleOf(xcb_window_t window)
    {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, window, m_netWmName, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                nullptr),
            &std::free);
        if (!reply)
            return {};
        return {static_cast<const char*>(xcb_get_property_value(reply.get())),
                static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
    }

    pid_t m_server = -1;
    std::string m_name;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    std::uint8_t m_damageNotify = 0;
    xcb_atom_t m_netWmName = XCB_ATOM_NONE;
};

inline VirtualDisplay& Display()
{
    static VirtualDisplay display;
    return display;
}

// A folder with the program in it (a link to the built one) and a settings file listing the paths.
inline QString ProgramFolder(const QString& name, const std::vector<QString>& paths)
{
    const QString folder = BenchDir() + QStringLiteral("/quillet-bench-startup-") + name;
    WriteSettingsFile(folder, paths);
    const QString program = folder + QStringLiteral("/quillet");
    if (QFileInfo(program).symLinkTarget() != QStringLiteral(QUILLET_PROGRAM)) {
        QFile::remove(program);
        if (!QFile::link(QStringLiteral(QUILLET_PROGRAM), program))
            Fail(QStringLiteral("cannot link %1").arg(program));
    }
    return folder;
}

// Programs started from now on show their windows on the benchmark's display.
inline void UseDisplayForPrograms()
{
    ::setenv("DISPLAY", Display().Name().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Qt wants one, private to the user, and says so on every start without it.
        const QString runtime = BenchDir() + QStringLiteral("/quillet-bench-runtime");
        if (!QDir().mkpath(runtime) ||
            !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            Fail(QStringLiteral("cannot make %1").arg(runtime));
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime).constData(), 1);
    }
}

}  // namespace bench
