#pragma once
// How the content generators write their files: an unchanged file is left alone, so the build does
// not see new content for nothing; a new one goes through a rename, so a reader never sees half a
// file. False when the file cannot be written.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

inline bool WriteIfChanged(const std::filesystem::path& file, const std::string& bytes) {
    {
        std::ifstream in(file, std::ios::binary);
        const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in && old == bytes) return true;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!(out << bytes) || !out.flush()) return false;
    }
    std::filesystem::rename(tmp, file, ec);
    return !ec;
}
