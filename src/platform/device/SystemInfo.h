#pragma once
// Facts about the machine. systemMemorySize() is MemTotal of /proc/meminfo in MB (kB / 1024,
// rounded down), read once; 0 with one error line when it cannot be read. deviceModel() and
// operatingSystem() are functions (read on first use) rather than fields.
#include <optional>
#include <string>
#include <string_view>

class SystemInfo {
public:
    static int systemMemorySize();
    static void SetSystemMemorySizeForTests(std::optional<int> megabytes);
    static std::optional<int> MemTotalMegabytes(std::string_view procMeminfo);

    static std::string deviceModel();  // DMI product name, else "PC"
    static std::string
    operatingSystem();  // PRETTY_NAME of os-release and the kernel, e.g. "Debian ... (Linux 6.1)"
};
