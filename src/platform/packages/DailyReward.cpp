/*
 * Pays a chain of prizes, one per local calendar day, keeping all progress in PlayerPrefs rather
 * than in the component. Claim lets CheckRewards reset the chain, asks CanClaim, then reads the
 * index, pays, and stores the next index and the claim time. The const queries read the same keys
 * through LastClaim and nextIndex, so a view may poll them without changing progress.
 */
#include "platform/packages/DailyReward.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/device/PlayerPrefs.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"

GP_REGISTER(DailyReward)

namespace {
std::tm LocalDay(DailyReward::Clock::time_point t) {
    const std::time_t s = DailyReward::Clock::to_time_t(t);
    // localtime_r fills this local struct, not the shared buffer of localtime, so SameCalendarDay
    // can hold two results at once.
    std::tm out{};
    localtime_r(&s, &out);
    return out;
}
}  // namespace

void DailyReward::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("rewards", rewards);
}

void DailyReward::VisitMethods(MethodTable<DailyReward>& m) {
    m("Claim", &DailyReward::ClaimFromBinding);
    m("CheckRewards", &DailyReward::CheckRewards);
}

void DailyReward::Start() {
    if (rewards.empty())
        Debug::LogError("DailyReward on '", gameObject().name,
                        "': no prizes in `rewards`; nothing can be claimed");
    CheckRewards();
}

int DailyReward::WholeDaysBetween(Clock::time_point a, Clock::time_point b) {
    const double hours = std::chrono::duration<double, std::ratio<3600>>(b - a).count();
    // Truncation makes 96 hours up to just under 120 count as 4 days; 95.9 hours is still 3.
    return static_cast<int>(std::abs(hours) / 24.0);
}

bool DailyReward::SameCalendarDay(Clock::time_point a, Clock::time_point b) {
    const std::tm x = LocalDay(a), y = LocalDay(b);
    // The year is compared too, since the day number alone would match the same day of another
    // year.
    return x.tm_year == y.tm_year && x.tm_yday == y.tm_yday;
}

std::optional<DailyReward::Clock::time_point> DailyReward::LastClaim() const {
    if (!PlayerPrefs::HasKey(kLastClaimKey)) return std::nullopt;
    const std::string text = PlayerPrefs::GetString(kLastClaimKey);
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an older ERANGE would condemn a good
    // number.
    errno = 0;
    const long long seconds = std::strtoll(text.c_str(), &end, 10);
    // Beyond a few hundred million years the clock's nanoseconds overflow: as damaged as text.
    constexpr long long kLimit = 1'000'000'000'000LL;
    // Empty text needs its own test because it leaves `end` on the terminator, as a full parse
    // does; "12ab" stops at 'a' and fails.
    if (text.empty() || !end || *end != '\0' || errno == ERANGE || seconds > kLimit || seconds < -kLimit) {
        if (reportedDamage_ != text) {
            reportedDamage_ = text;
            Debug::LogError("DailyReward: the stored last claim time '", text, "' under \"", kLastClaimKey,
                            "\" is not a number; treated as never claimed");
        }
        return std::nullopt;
    }
    reportedDamage_.reset();
    return Clock::time_point(std::chrono::seconds(seconds));
}

bool DailyReward::CheckRewards() {
    const auto last = LastClaim();
    if (!last || WholeDaysBetween(*last, now()) != kCashModeDays) return false;
    PlayerPrefs::SetInt(kIndexKey, 0);
    PlayerPrefs::SetString(kCashModeKey, "On");
    return true;
}

bool DailyReward::CanClaim() const {
    if (rewards.empty()) return false;
    const auto last = LastClaim();
    return !last || !SameCalendarDay(*last, now());
}

int DailyReward::nextIndex() const {
    if (rewards.empty()) return 0;
    const int stored = PlayerPrefs::GetInt(kIndexKey, 0);
    const int n = static_cast<int>(rewards.size());
    // Wraps an index stored for a longer list, or a negative one, into range: with 7 prizes, 9
    // gives 2 and -1 gives 6.
    return stored >= 0 && stored < n ? stored : ((stored % n) + n) % n;
}

int DailyReward::NextPrize() const { return rewards.empty() ? 0 : rewards[nextIndex()]; }

int DailyReward::Claim() {
    // Must run before the claim time is overwritten below, as the rule measures from the old one.
    CheckRewards();
    if (!CanClaim()) return 0;
    const int index = nextIndex();
    const int prize = rewards[index];
    Data::AddCoins(prize);
    GlobalConstant::money += prize;
    PlayerPrefs::SetInt(kIndexKey, (index + 1) % static_cast<int>(rewards.size()));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch()).count();
    PlayerPrefs::SetString(kLastClaimKey, std::to_string(seconds));
    return prize;
}

DailyReward::Clock::duration DailyReward::UntilNextClaim() const {
    if (CanClaim()) return Clock::duration::zero();
    // The next local midnight after now.
    const auto t = now();
    std::tm day = LocalDay(t);
    day.tm_hour = 0;
    day.tm_min = 0;
    day.tm_sec = 0;
    // mktime normalises the date, so 32 January becomes 1 February.
    day.tm_mday += 1;
    // -1 lets mktime work out whether daylight saving applies at that midnight, so a 23 or 25 hour
    // day is counted correctly.
    day.tm_isdst = -1;
    const auto midnight = Clock::from_time_t(std::mktime(&day));
    return midnight > t ? midnight - t : Clock::duration::zero();
}
