/*
 * Implements the quit flag, link opening, project settings and network reachability behind
 * Application's static calls. A link must pass IsAllowedUrl before it goes to the installed opener
 * or to LaunchOpener, which forks twice and learns through a pipe whether the exec worked. The
 * path overload of Configure reads the file and hands its object, or an empty one after an error,
 * to the json overload, which sets the identifier and then calls QualitySettings. Reachability
 * comes from the kernel's route table, with InterfaceUp and IsModem judging the default routes,
 * and the answer is kept for a second.
 */
#include "platform/device/Application.h"

#include <fcntl.h>
#include <net/if.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/device/QualitySettings.h"

namespace {

std::atomic<bool> g_quit{false};
std::function<void(const std::string&)> g_urlOpener;
// While this holds a value, internetReachability returns it and leaves the cached reading
// untouched; nullopt goes back to the route table.
std::optional<NetworkReachability> g_forcedReachability;

// A refused link is echoed in the log; keep that to one line whatever it holds.
std::string Printable(std::string_view s) {
    std::string out;
    // Iterating as unsigned char keeps UTF-8 bytes from 0x80 up out of the control range, so they
    // pass unchanged; a newline becomes the four characters \x0a.
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Starts xdg-open with the link as its only argument, detached from this process.
bool LaunchOpener(const std::string& url) {
    // Both ends are close-on-exec, so a successful exec closes the opener's write end by itself
    // and the parent reads end of file.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        Debug::LogError("cannot open link ", url, ": pipe: ", std::strerror(errno));
        return false;
    }
    // Everything the children need is made before fork: after it only async-signal-safe calls.
    char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    const pid_t child = ::fork();
    if (child < 0) {
        const int err = errno;
        ::close(report[0]);
        ::close(report[1]);
        Debug::LogError("cannot open link ", url, ": fork: ", std::strerror(err));
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        // The second fork lets the middle process exit at once. The parent's waitpid then returns
        // quickly, and the opener is re-parented, so this process never has to reap it.
        const pid_t opener = ::fork();
        if (opener != 0) {
            if (opener < 0) {
                // Saved before write, which may change errno; the parent reports this failure
                // through the same pipe as a failed exec.
                const int err = errno;
                const ssize_t n = ::write(report[1], &err, sizeof err);
                (void)n;
            }
            ::_exit(opener < 0 ? 1 : 0);
        }
        // The signal mask and ignored signals survive exec, so both are put back to defaults
        // before xdg-open starts.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        const int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0) {
            ::dup2(devnull, STDIN_FILENO);
            // If stdin was closed, open may return descriptor 0 itself; closing it then would
            // leave the opener without a stdin.
            if (devnull != STDIN_FILENO) ::close(devnull);
        }
        ::execvp(argv[0], argv);
        const int err = errno;
        const ssize_t n = ::write(report[1], &err, sizeof err);
        (void)n;
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec; a failure sends its errno first.
    int err = 0;
    ssize_t n;
    // The parent has closed its own write end by now, otherwise this read would never see end of
    // file. It blocks until the opener has either exec'd (0 bytes) or sent its errno (sizeof err
    // bytes).
    while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (n == static_cast<ssize_t>(sizeof err)) {
        Debug::LogError("cannot open link ", url, ": starting xdg-open failed: ", std::strerror(err));
        return false;
    }
    return true;
}

bool InterfaceUp(const std::string& name) {
    // ifr_name holds IFNAMSIZ bytes including the terminator, so this bound keeps the memcpy of
    // size + 1 inside the array.
    if (name.size() >= IFNAMSIZ) return false;
    // The socket carries no traffic; the ioctl just needs a descriptor to ask through.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq req{};
    std::memcpy(req.ifr_name, name.c_str(), name.size() + 1);
    const bool ok = ::ioctl(fd, SIOCGIFFLAGS, &req) == 0;
    ::close(fd);
    const auto flags = req.ifr_flags;
    return ok && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
}

bool IsModem(const std::string& iface) {
    for (const char* prefix : {"wwan", "rmnet", "ppp"})
        if (iface.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

void Application::Quit() { g_quit.store(true); }
bool Application::quitRequested() { return g_quit.load(); }
void Application::ClearQuitRequest() { g_quit.store(false); }

bool Application::IsAllowedUrl(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (StartsWithNoCase(url, "market://"))
        rest = url.substr(9);
    else
        return false;
    if (rest.empty()) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Application::OpenURL(const std::string& url) {
    if (!IsAllowedUrl(url)) {
        Debug::LogError("OpenURL refused \"", Printable(url),
                        "\": only https:// and market:// links are opened");
        return false;
    }
    // The check above runs first, so a recorder sees accepted links only and refusals behave the
    // same in tests.
    if (g_urlOpener) {
        g_urlOpener(url);
        return true;
    }
    return LaunchOpener(url);
}

void Application::SetUrlOpenerForTests(std::function<void(const std::string&)> opener) {
    g_urlOpener = std::move(opener);
}

void Application::Configure(const std::filesystem::path& contentDir) {
    const std::filesystem::path file = contentDir / "project.json";
    // Logs the reason, then applies the defaults through the json overload, which stays quiet on
    // an empty object. That keeps a bad file to one error line from here.
    auto fallBack = [&](const std::string& why) {
        Debug::LogError(why, ": using application identifier ", kDefaultIdentifier,
                        " and the default quality levels");
        Configure(nlohmann::json::object(), file.string());
    };
    std::ifstream in(file);
    if (!in) return fallBack("cannot read " + file.string());
    nlohmann::json project;
    std::string why;
    if (!ReadJsonFile(file, project, why))
        return fallBack("broken JSON in " + file.string() + " (" + why + ")");
    if (!project.is_object()) return fallBack(file.string() + " is not a JSON object");
    Configure(project, file.string());
}

void Application::Configure(const nlohmann::json& project, const std::string& source) {
    // Reset first, so configuring again with a bad or missing identifier does not keep the earlier
    // one.
    identifier = kDefaultIdentifier;
    if (!project.is_object() || project.empty()) {
        QualitySettings::Configure(nlohmann::json::object(), source);
        return;
    }
    auto id = project.find("applicationIdentifier");
    // The order matters: find may return end(), and get<std::string>() throws on a value that is
    // not a string.
    bool valid = id != project.end() && id->is_string() && !id->get<std::string>().empty();
    if (valid)
        for (unsigned char c : id->get<std::string>())
            if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') valid = false;
    if (valid)
        identifier = id->get<std::string>();
    else
        Debug::LogError(
            source, ": \"applicationIdentifier\" is ",
            id == project.end() ? std::string("missing") : "not a valid identifier (" + id->dump() + ")",
            "; using ", kDefaultIdentifier);
    QualitySettings::Configure(project, source);
}

// Picks the best active default route. A row with interface eth0, destination and mask 00000000
// and flags 0003 counts, because bit 0x1 (route up) is set; isUp is then asked about eth0. Rows
// with fewer than eight fields are skipped.
NetworkReachability Application::ReachabilityFromRoutes(std::string_view procNetRoute,
                                                        const std::function<bool(const std::string&)>& isUp) {
    std::istringstream lines{std::string(procNetRoute)};
    std::string line;
    std::getline(lines, line);  // header
    NetworkReachability best = NetworkReachability::NotReachable;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, dest, gateway, flagsHex, refcnt, use, metric, mask;
        if (!(fields >> iface >> dest >> gateway >> flagsHex >> refcnt >> use >> metric >> mask)) continue;
        const unsigned long flags = std::strtoul(flagsHex.c_str(), nullptr, 16);
        if (dest != "00000000" || mask != "00000000" || !(flags & 0x1) || iface == "lo") continue;
        if (!isUp(iface)) continue;
        // A non-modem route settles the answer at once, while a modem is only remembered, so a LAN
        // route listed after it still wins.
        if (!IsModem(iface)) return NetworkReachability::ReachableViaLocalAreaNetwork;
        best = NetworkReachability::ReachableViaCarrierDataNetwork;
    }
    return best;
}

NetworkReachability Application::internetReachability() {
    if (g_forcedReachability) return *g_forcedReachability;
    using Clock = std::chrono::steady_clock;
    static Clock::time_point readAt;
    static NetworkReachability cached = NetworkReachability::NotReachable;
    static bool haveCached = false;
    const auto now = Clock::now();
    // The steady clock keeps wall-clock changes from stretching or cutting the one-second life;
    // haveCached forces the first call to read.
    if (haveCached && now - readAt < std::chrono::seconds(1)) return cached;
    std::ifstream in("/proc/net/route");
    std::stringstream text;
    text << in.rdbuf();
    cached = in ? ReachabilityFromRoutes(text.str(), InterfaceUp) : NetworkReachability::NotReachable;
    readAt = now;
    haveCached = true;
    return cached;
}

void Application::SetReachabilityForTests(std::optional<NetworkReachability> forced) {
    g_forcedReachability = forced;
}
