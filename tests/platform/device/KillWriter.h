#pragma once
// The writing child of the settings-store kill tests: it writes until its parent kills it, and tells
// the parent what it wrote in memory shared across the fork (which outlives the SIGKILL).
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/device/SettingsStore.h"

inline int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

template <int Max>
struct KillRecord {
    static constexpr int kMax = Max;
    std::atomic<int> made{0};    // writes whose call returned
    std::atomic<int> saved{-1};  // last write before a Save() that returned true
    int64_t madeAt[kMax];        // steady-clock nanoseconds when write i was made (before its call)
};

inline std::string RoundKey(int round, const char* what, int i) {
    return "r" + std::to_string(round) + "." + what + std::to_string(i);
}

// Write i: its own key and `counterKey`; every 8th a pair in one batch (a purchase); a Save every
// `saveEvery` writes, as a scene load or a pause does.
template <int Max>
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& dir, int round, KillRecord<Max>& rec,
                                   const std::string& counterKey, int saveEvery) {
    using namespace std::chrono_literals;
    auto r = SettingsStore::Open(dir);
    if (!r.ok()) ::_exit(2);
    SettingsStore& store = *r.store;
    for (int i = 0; i < Max; ++i) {
        rec.madeAt[i] = NowNs();
        if (i % 8 == 0) {
            SettingsStore::Batch purchase(store);
            purchase.SetInt(RoundKey(round, "coins", i), i).SetIntArray(RoundKey(round, "owned", i), {i, i});
        } else {
            store.SetInt(RoundKey(round, "n", i), i);
        }
        store.SetInt(counterKey, i);
        rec.made.store(i + 1);
        if (i % saveEvery == saveEvery - 1 && store.Save()) rec.saved.store(i);
        std::this_thread::sleep_for(200us);
    }
    for (;;) ::pause();
}
