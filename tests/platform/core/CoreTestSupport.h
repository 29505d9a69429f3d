#pragma once
// Shared helpers of the core tests: a call log that behaviours write to, and a temporary content
// directory that becomes the content root for the test's lifetime.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "support/TempDir.h"

// Every hook a test behaviour runs appends "<object>.<hook>" here.
struct CallLog {
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static void Add(const std::string& s) { lines().push_back(s); }
    static void Clear() { lines().clear(); }
    // How many lines start with `prefix`.
    static size_t Starting(const std::string& prefix) {
        size_t n = 0;
        for (auto& l : lines()) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    // The lines that contain `part`, in order.
    static std::vector<std::string> With(const std::string& part) {
        std::vector<std::string> out;
        for (auto& l : lines())
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }
};

class ContentDir {
public:
    ContentDir() : root_(dir_ / "content") {
        std::filesystem::create_directories(root_);
        Assets::SetContentRoot(root_);
    }
    ~ContentDir() { Assets::Clear(); }
    ContentDir(const ContentDir&) = delete;
    ContentDir& operator=(const ContentDir&) = delete;

    const std::filesystem::path& root() const { return root_; }
    void Write(const std::string& relative, const std::string& text) const {
        auto file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    TempDir dir_;  // removed with everything in it
    std::filesystem::path root_;
};

// A fresh engine and an empty call log for every test.
class CoreTest : public ::testing::Test {
protected:
    CoreTest() { CallLog::Clear(); }
    EngineScope scope;
};
