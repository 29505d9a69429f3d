/*
 * Two readers fill one list of entries: a SQL scan of the scratch copy, then a walk over its raw
 * pages. Scanned rows pass through StoredColumnOf, while raw cells pass through Pages, CellPayload
 * and DecodeRecord. Both paths end in DecodeStoredValue, so they accept the same values for a
 * kind. The order matters: the database is closed before its bytes are loaded, and the first entry
 * kept for a key wins.
 */
#include "platform/device/SettingsStoreSalvage.h"

#include <sqlite3.h>

#include <bit>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {

// Parses comma-separated decimal integers with no spaces. Empty text is an empty array, "1,2"
// gives {1, 2}, and "1," fails because a number must follow each comma. A number too large for int
// also fails the whole array.
std::optional<std::vector<int>> DecodeIntArray(std::string_view s) {
    std::vector<int> out;
    if (s.empty()) return out;
    const char* p = s.data();
    const char* end = p + s.size();
    while (true) {
        int v = 0;
        auto r = std::from_chars(p, end, v);
        if (r.ec != std::errc()) return std::nullopt;
        out.push_back(v);
        p = r.ptr;
        if (p == end) return out;
        if (*p != ',') return std::nullopt;
        ++p;
    }
}

// A database file's bytes, read as SQLite lays them out (big-endian numbers, 1-based pages).
class Pages {
public:
    explicit Pages(std::string bytes) : bytes_(std::move(bytes)) {
        // Shorter than the 100-byte database header: count_ stays 0, Page returns nothing and the
        // page walk finds no work.
        if (bytes_.size() < 100) return;
        size_t size = U16(16);
        // The header field has 16 bits, so SQLite writes the page size 65536 as 1.
        if (size == 1) size = 65536;
        // A damaged header may name any size: fall back to the one the store creates files with.
        if (size < 512 || size > 65536 || !std::has_single_bit(size)) size = 4096;
        const size_t reserved = static_cast<unsigned char>(bytes_[20]);
        pageSize_ = size;
        // Byte 20 of the header is the space reserved at the end of each page. Usable space is
        // kept above 480 bytes, so the subtractions in CellPayload's size formulas cannot drop
        // below zero.
        usable_ = reserved < size - 480 ? size - reserved : size;
        // Rounds down, so a cut-off last page is ignored and every page that Page returns is full
        // length.
        count_ = static_cast<uint32_t>(bytes_.size() / size);
    }

    uint32_t count() const { return count_; }
    size_t usable() const { return usable_; }
    // The bytes of page `n` (1-based), or empty past the end.
    std::string_view Page(uint32_t n) const {
        if (n == 0 || n > count_) return {};
        // The page number is widened before multiplying so that large offsets do not wrap. The
        // view points into bytes_ and is valid only while this object lives.
        return std::string_view(bytes_).substr(static_cast<size_t>(n - 1) * pageSize_, pageSize_);
    }

    // Pages on the free list: they keep whatever they held before they were freed, so their cells
    // are old values, not the store's.
    std::unordered_set<uint32_t> FreePages() const {
        std::unordered_set<uint32_t> out;
        if (bytes_.size() < 100) return out;
        uint32_t trunk = U32(32);
        // Each trunk page names the next one. The insert fails for a page already seen, so a
        // damaged list that loops back on itself still ends.
        for (uint32_t hops = 0; trunk != 0 && hops < count_ && out.insert(trunk).second; ++hops) {
            const std::string_view page = Page(trunk);
            if (page.size() < 8) break;
            // The leaf count comes from the file, so it is capped to what fits on the page. With
            // 4096 usable bytes that is 1022, and the last number read ends exactly at byte 4096.
            const uint32_t leaves = std::min<uint32_t>(Be32(page, 4), static_cast<uint32_t>(usable_ / 4 - 2));
            for (uint32_t i = 0; i < leaves; ++i) out.insert(Be32(page, 8 + 4 * i));
            trunk = Be32(page, 0);
        }
        return out;
    }

    // No bounds check here: the caller must know that both bytes exist. The unsigned casts keep
    // bytes of 0x80 and above from being sign-extended.
    static uint32_t Be16(std::string_view b, size_t at) {
        return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 8) |
               static_cast<unsigned char>(b[at + 1]);
    }
    static uint32_t Be32(std::string_view b, size_t at) { return (Be16(b, at) << 16) | Be16(b, at + 2); }

private:
    uint32_t U16(size_t at) const { return Be16(bytes_, at); }
    uint32_t U32(size_t at) const { return Be32(bytes_, at); }

    std::string bytes_;
    size_t pageSize_ = 4096;
    size_t usable_ = 4096;
    uint32_t count_ = 0;
};

// SQLite's variable-length integer at `at`; false when it runs past `end`.
bool ReadVarint(std::string_view b, size_t& at, uint64_t& out) {
    out = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= b.size()) return false;
        const auto byte = static_cast<unsigned char>(b[at++]);
        // The ninth byte gives all eight of its bits, which makes 8 * 7 + 8 = 64.
        if (i == 8) {
            out = (out << 8) | byte;
            return true;
        }
        // Seven bits per byte, highest first; the top bit says another byte follows. The bytes
        // 0x81 0x00 give (1 << 7) | 0 = 128.
        out = (out << 7) | (byte & 0x7f);
        if (!(byte & 0x80)) return true;
    }
    return true;
}

// The whole payload of the index-leaf cell at `offset` of `page`, following its overflow pages.
std::optional<std::string> CellPayload(const Pages& pages, std::string_view page, size_t offset) {
    size_t at = offset;
    uint64_t total = 0;
    if (!ReadVarint(page, at, total)) return std::nullopt;
    const size_t usable = pages.usable();
    // A payload cannot be larger than the whole file. Checking this first keeps a damaged length
    // from driving a huge allocation.
    if (total > usable * pages.count()) return std::nullopt;
    // How much of the payload an index cell keeps on its own page (SQLite's file format).
    const size_t maxLocal = (usable - 12) * 64 / 255 - 23;
    const size_t minLocal = (usable - 12) * 32 / 255 - 23;
    size_t local = static_cast<size_t>(total);
    if (total > maxLocal) {
        // With 4096 usable bytes, maxLocal is 1002 and minLocal 489. A payload of 5000 gives k =
        // 489 + 4511 % 4092 = 908, which stays local, and the other 4092 bytes fill one overflow
        // page. A payload of 2000 gives k = 2000, above maxLocal, so only 489 bytes stay local.
        const size_t k = minLocal + (static_cast<size_t>(total) - minLocal) % (usable - 4);
        local = k <= maxLocal ? k : minLocal;
    }
    if (at + local > usable) return std::nullopt;
    std::string payload(page.substr(at, local));
    if (local == total) return payload;
    // The number of the first overflow page takes the four bytes right after the local part.
    if (at + local + 4 > usable) return std::nullopt;
    uint32_t next = Pages::Be32(page, at + local);
    for (uint32_t hops = 0; payload.size() < total; ++hops) {
        const std::string_view overflow = pages.Page(next);
        // A page number of 0 or past the end yields an empty view, so a chain that stops early
        // loses the cell instead of returning a short payload.
        if (overflow.size() < 4 || hops > pages.count()) return std::nullopt;
        const size_t take = std::min<size_t>(usable - 4, static_cast<size_t>(total) - payload.size());
        payload.append(overflow.substr(4, take));
        next = Pages::Be32(overflow, 0);
    }
    return payload;
}

// One record of the prefs table (key, kind, value), or nullopt unless the bytes are exactly that.
std::optional<std::pair<std::string, PrefValue>> DecodeRecord(std::string_view rec) {
    size_t at = 0;
    uint64_t headerSize = 0;
    // The header size counts its own varint, so a size smaller than the bytes just read is
    // invalid.
    if (!ReadVarint(rec, at, headerSize) || headerSize > rec.size() || headerSize < at) return std::nullopt;
    std::vector<uint64_t> types;
    while (at < headerSize) {
        uint64_t t = 0;
        if (!ReadVarint(rec, at, t) || types.size() == 3) return std::nullopt;
        types.push_back(t);
    }
    // The last type must end exactly where the header does; a varint that crosses into the body is
    // caught here.
    if (at != headerSize || types.size() != 3) return std::nullopt;
    StoredColumn cols[3];
    // Values follow the header in column order. Key "vol", kind 1 and value 7 can be stored as 04
    // 13 09 01, then the three letters, then 07: 0x13 is 19, a text of (19 - 12) / 2 = 3 bytes,
    // and type 9 is the number 1 with no body bytes.
    size_t body = headerSize;
    for (int c = 0; c < 3; ++c) {
        const uint64_t t = types[c];
        StoredColumn& col = cols[c];
        static constexpr size_t kIntBytes[] = {0, 1, 2, 3, 4, 6, 8};
        if (t == 0) {
            col.type = StoredColumn::Type::Null;
        } else if (t <= 6) {
            const size_t n = kIntBytes[t];
            if (body + n > rec.size()) return std::nullopt;
            // Starts from all ones when the first byte is negative, so that short integers keep
            // their sign: the single byte 0xFE becomes -2.
            uint64_t v = static_cast<unsigned char>(rec[body]) & 0x80 ? ~uint64_t{0} : 0;
            for (size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(rec[body + i]);
            col.type = StoredColumn::Type::Integer;
            col.integer = static_cast<int64_t>(v);
            body += n;
        } else if (t == 7) {
            if (body + 8 > rec.size()) return std::nullopt;
            uint64_t bits = 0;
            for (size_t i = 0; i < 8; ++i) bits = (bits << 8) | static_cast<unsigned char>(rec[body + i]);
            col.type = StoredColumn::Type::Real;
            col.real = std::bit_cast<double>(bits);
            body += 8;
        } else if (t == 8 || t == 9) {
            col.type = StoredColumn::Type::Integer;
            col.integer = t == 9 ? 1 : 0;
        } else if (t >= 12) {
            const uint64_t n = (t - 12) / 2;
            // body never exceeds rec.size(), so this subtraction cannot wrap, whereas adding a
            // huge n to body could.
            if (n > rec.size() - body) return std::nullopt;
            col.type = t % 2 ? StoredColumn::Type::Text : StoredColumn::Type::Blob;
            col.text.assign(rec.substr(body, static_cast<size_t>(n)));
            body += static_cast<size_t>(n);
        } else {
            return std::nullopt;  // 10 and 11 are reserved
        }
    }
    // Bytes left over mean this is not a whole record, even if all three columns decoded.
    if (body != rec.size()) return std::nullopt;
    if (cols[0].type != StoredColumn::Type::Text || cols[1].type != StoredColumn::Type::Integer)
        return std::nullopt;
    // Checked on the 64-bit value, so narrowing it to int below cannot turn a wrong kind into a
    // valid one.
    if (cols[1].integer < 1 || cols[1].integer > 5) return std::nullopt;
    auto value = DecodeStoredValue(static_cast<int>(cols[1].integer), cols[2]);
    if (!value) return std::nullopt;
    return std::pair{std::move(cols[0].text), std::move(*value)};
}

// A file that cannot be opened reads as an empty string, which Pages treats as having no pages.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

std::optional<PrefValue> DecodeStoredValue(int kind, const StoredColumn& c) {
    using T = StoredColumn::Type;
    switch (static_cast<PrefKind>(kind)) {
        case PrefKind::Int:
            // A number outside int's range, such as 3000000000, is refused rather than wrapped.
            if (c.type != T::Integer || c.integer < std::numeric_limits<int>::min() ||
                c.integer > std::numeric_limits<int>::max())
                return std::nullopt;
            return PrefValue(static_cast<int>(c.integer));
        case PrefKind::Bool:
            if (c.type != T::Integer || (c.integer != 0 && c.integer != 1)) return std::nullopt;
            return PrefValue(c.integer == 1);
        case PrefKind::Float:
            // SQLite stores a NaN as NULL.
            if (c.type == T::Null) return PrefValue(std::numeric_limits<float>::quiet_NaN());
            if (c.type == T::Real) return PrefValue(static_cast<float>(c.real));
            // A whole number may be held as an integer, so 2 reads as 2.0f.
            if (c.type == T::Integer) return PrefValue(static_cast<float>(c.integer));
            return std::nullopt;
        case PrefKind::String:
            if (c.type != T::Text) return std::nullopt;
            return PrefValue(c.text);
        case PrefKind::IntArray: {
            if (c.type != T::Text) return std::nullopt;
            auto arr = DecodeIntArray(c.text);
            if (!arr) return std::nullopt;
            return PrefValue(std::move(*arr));
        }
    }
    // Reached when the number matches no kind; the SQL scan passes the stored kind in without a
    // range check.
    return std::nullopt;
}

StoredColumn StoredColumnOf(sqlite3_stmt* st, int col) {
    StoredColumn c;
    switch (sqlite3_column_type(st, col)) {
        case SQLITE_INTEGER:
            c.type = StoredColumn::Type::Integer;
            c.integer = sqlite3_column_int64(st, col);
            break;
        case SQLITE_FLOAT:
            c.type = StoredColumn::Type::Real;
            c.real = sqlite3_column_double(st, col);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            c.type = sqlite3_column_type(st, col) == SQLITE_TEXT ? StoredColumn::Type::Text
                                                                 : StoredColumn::Type::Blob;
            // SQLite returns a null pointer for a zero-length blob, hence the fallback to "". The
            // length comes from SQLite, so zero bytes inside the value are kept.
            const auto* p = static_cast<const char*>(sqlite3_column_blob(st, col));
            c.text.assign(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, col)));
            break;
        }
        default:
            break;
    }
    return c;
}

std::vector<std::pair<std::string, PrefValue>> SalvageSettings(const fs::path& damaged,
                                                               const fs::path& scratch) {
    const fs::path scratchWal = scratch.string() + "-wal";
    const fs::path scratchShm = scratch.string() + "-shm";
    auto removeScratch = [&] {
        std::error_code ec;
        for (const fs::path& p : {scratch, scratchWal, scratchShm}) fs::remove(p, ec);
    };
    // Leftovers must go first: copy_file fails if its target exists, and an old -wal would be
    // paired with the new copy.
    removeScratch();
    std::error_code ec;
    fs::copy_file(damaged, scratch, ec);
    if (ec) return {};
    // A failed WAL copy does not stop the salvage, which goes on with the main file.
    if (fs::exists(damaged.string() + "-wal")) fs::copy_file(damaged.string() + "-wal", scratchWal, ec);

    std::vector<std::pair<std::string, PrefValue>> found;
    std::unordered_map<std::string, size_t> seen;
    auto keep = [&](std::string key, PrefValue value) {
        // Only the first value for a key is kept, so the order in which the two passes run decides
        // which one wins.
        if (seen.emplace(key, found.size()).second) found.emplace_back(std::move(key), std::move(value));
    };

    // The table as far as SQLite reads it, after folding the WAL's newer pages into the copy.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(scratch.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // The page walk reads the scratch file alone and would miss anything still in the WAL. The
        // result is not checked: a failure here must not stop the passes below.
        sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
            // Stops at the end of the table or at the first error; rows read before an error are
            // kept.
            while (sqlite3_step(st) == SQLITE_ROW) {
                if (sqlite3_column_type(st, 0) != SQLITE_TEXT) continue;
                auto value = DecodeStoredValue(sqlite3_column_int(st, 1), StoredColumnOf(st, 2));
                if (value) keep(StoredColumnOf(st, 0).text, std::move(*value));
            }
        }
        sqlite3_finalize(st);
    }
    // The connection is closed before the file is read as bytes. Closing a null handle does
    // nothing, so a failed open still reaches the page walk.
    sqlite3_close_v2(db);

    // Then every leaf of the table on its own. The prefs table (WITHOUT ROWID) is the file's only
    // index b-tree, so every index leaf page in use holds its rows.
    const Pages pages(ReadFile(scratch));
    // The bytes are in memory by now, so the scratch files are no longer needed.
    removeScratch();
    const auto freePages = pages.FreePages();
    constexpr unsigned char kIndexLeaf = 0x0A;
    for (uint32_t n = 1; n <= pages.count(); ++n) {
        if (freePages.count(n)) continue;
        const std::string_view page = pages.Page(n);
        // Page 1 starts with the 100-byte database header. Cell offsets still count from the start
        // of the page, so they are used below without adding it.
        const size_t header = n == 1 ? 100 : 0;
        if (static_cast<unsigned char>(page[header]) != kIndexLeaf) continue;
        const uint32_t cells = Pages::Be16(page, header + 3);
        const size_t pointers = header + 8;
        if (pointers + 2 * static_cast<size_t>(cells) > pages.usable()) continue;
        for (uint32_t i = 0; i < cells; ++i) {
            const size_t offset = Pages::Be16(page, pointers + 2 * i);
            // A cell cannot start inside the page header or the pointer array. With 10 cells on
            // page 2 the array ends at byte 28, so an offset of 20 is skipped, and the other cells
            // are still tried.
            if (offset < pointers + 2 * static_cast<size_t>(cells) || offset >= pages.usable()) continue;
            auto payload = CellPayload(pages, page, offset);
            if (!payload) continue;
            if (auto row = DecodeRecord(*payload)) keep(std::move(row->first), std::move(row->second));
        }
    }
    return found;
}
