#include "common/TimeText.h"

#include <cstdio>
#include <ctime>

namespace common {

std::string FormatLocalTime(int64_t unixSeconds, const char* format)
{
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    // strftime returns 0 when the text and its terminator do not fit in 64 bytes, so an overlong
    // format gives an empty string.
    char buf[64];
    size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

std::optional<int64_t> ParseLocalTime(std::string_view text)
{
    // yyyy-MM-dd HH:mm:ss
    static const char* const pattern = "dddd-dd-dd dd:dd:dd";
    if (text.size() != 19) return std::nullopt;
    for (size_t i = 0; i < 19; ++i) {
        if (pattern[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != pattern[i]) return std::nullopt;
    }
    auto num = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t i = 0; i < n; ++i) v = v * 10 + (text[at + i] - '0');
        return v;
    };
    std::tm tm{};
    tm.tm_year = num(0, 4) - 1900;
    tm.tm_mon = num(5, 2) - 1;
    tm.tm_mday = num(8, 2);
    tm.tm_hour = num(11, 2);
    tm.tm_min = num(14, 2);
    tm.tm_sec = num(17, 2);
    // -1 makes mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    if (tm.tm_year < 70 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59)
        return std::nullopt;
    // mktime rewrites its argument, so it gets a copy and tm keeps the typed date for the
    // comparison below.
    std::tm check = tm;
    std::time_t t = std::mktime(&check);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    // mktime normalises 2023-02-30 into March: such a day does not exist.
    if (check.tm_mday != tm.tm_mday || check.tm_mon != tm.tm_mon) return std::nullopt;
    return static_cast<int64_t>(t);
}

std::string FormatMinutesSeconds(int64_t ms)
{
    const int64_t s = ms > 0 ? ms / 1000 : 0;
    const std::string ss = std::to_string(s % 60);
    return std::to_string(s / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss;
}

}  // namespace common
