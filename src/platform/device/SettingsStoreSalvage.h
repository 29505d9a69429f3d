#pragma once
// Inside the settings store: how a stored row becomes a value, and what can still be read from a
// damaged database file.
//
// SalvageSettings reads a damaged prefs.sqlite (and the -wal beside it) without changing either: it
// copies both to `scratch` (and scratch-wal), lets SQLite fold the WAL into the copy, scans the prefs
// table in key order as far as it reads, then walks every page of the copy that is not on the free
// list and decodes each cell of the table's b-tree leaves on its own, so one bad page loses only the
// entries stored on it. Every entry must be a whole record of the table's three columns whose value
// fits its kind; a key found by the table scan wins over the same key found on a page. The scratch
// files are removed before it returns.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/SettingsStore.h"

// One stored column as SQLite returns it.
struct StoredColumn {
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    int64_t integer = 0;
    double real = 0;
    std::string text;  // text and blob bytes
};

struct sqlite3_stmt;
StoredColumn StoredColumnOf(sqlite3_stmt* st, int col);

// The value a row of kind `kind` holds, or nullopt when the column does not fit the kind.
std::optional<PrefValue> DecodeStoredValue(int kind, const StoredColumn& column);

std::vector<std::pair<std::string, PrefValue>> SalvageSettings(const std::filesystem::path& damaged,
                                                               const std::filesystem::path& scratch);
