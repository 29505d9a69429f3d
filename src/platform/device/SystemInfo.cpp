/*
 * Gathers facts about the machine from Linux's /proc, /sys and /etc files and from uname. Each
 * getter works out its answer in a function-local static on first call and returns that from then
 * on. The forced memory size is checked ahead of the static, so tests can set or clear it at any
 * time.
 */
#include "platform/device/SystemInfo.h"

#include <sys/utsname.h>

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace {

std::optional<int> g_forcedMemory;

std::string ReadFile(const char* path, bool& ok) {
    std::ifstream in(path);
    // Taken right after opening, so an empty file counts as read and a missing one does not.
    ok = static_cast<bool>(in);
    std::stringstream ss;
    if (ok) ss << in.rdbuf();
    return ss.str();
}

std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::optional<int> SystemInfo::MemTotalMegabytes(std::string_view text) {
    constexpr std::string_view kKey = "MemTotal:";
    size_t at = text.find(kKey);
    // The key must begin a line, so text such as "XMemTotal:" is refused.
    if (at == std::string_view::npos || (at != 0 && text[at - 1] != '\n')) return std::nullopt;
    at += kKey.size();
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    long long kb = 0;
    auto r = std::from_chars(text.data() + at, text.data() + text.size(), kb);
    if (r.ec != std::errc() || kb < 0) return std::nullopt;
    std::string_view unit = text.substr(r.ptr - text.data());
    while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
    if (!unit.starts_with("kB")) return std::nullopt;
    // "MemTotal: 16384000 kB" gives 16384000 / 1024 = 16000.
    return static_cast<int>(kb / 1024);
}

int SystemInfo::systemMemorySize() {
    if (g_forcedMemory) return *g_forcedMemory;
    // A failure is remembered too: 0 is kept, and the error is logged once rather than on each
    // call.
    static const int megabytes = [] {
        bool ok = false;
        const std::string text = ReadFile("/proc/meminfo", ok);
        auto mb = ok ? MemTotalMegabytes(text) : std::nullopt;
        if (!mb) Debug::LogError("cannot read MemTotal from /proc/meminfo; system memory size reads 0 MB");
        return mb.value_or(0);
    }();
    return megabytes;
}

void SystemInfo::SetSystemMemorySizeForTests(std::optional<int> megabytes) { g_forcedMemory = megabytes; }

std::string SystemInfo::deviceModel() {
    static const std::string model = [] {
        bool ok = false;
        std::string name = Trim(ReadFile("/sys/devices/virtual/dmi/id/product_name", ok));
        // A missing or blank product name falls back to "PC".
        return ok && !name.empty() ? name : std::string("PC");
    }();
    return model;
}

std::string SystemInfo::operatingSystem() {
    static const std::string os = [] {
        bool ok = false;
        std::istringstream lines(ReadFile("/etc/os-release", ok));
        std::string line, pretty;
        while (std::getline(lines, line))
            if (line.rfind("PRETTY_NAME=", 0) == 0) pretty = line.substr(12);
        // Strips the quotes only as a pair; the length check keeps a lone quote from counting as
        // both.
        if (pretty.size() >= 2 && pretty.front() == '"' && pretty.back() == '"')
            pretty = pretty.substr(1, pretty.size() - 2);
        utsname u{};
        std::string kernel =
            ::uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : std::string("Linux");
        return pretty.empty() ? kernel : pretty + " (" + kernel + ")";
    }();
    return os;
}
