#include "server/webapi/ReportQuota.h"

#include <gtest/gtest.h>

using server::webapi::ReportQuota;
using V = ReportQuota::Verdict;

TEST(ReportQuota, CountsAndBytesPerAccountAndAddressForAnHour)
{
    ReportQuota q(2, 1000);
    EXPECT_EQ(q.Take("neko", "10.0.0.1", 400, 100), V::Taken);
    EXPECT_EQ(q.Take("neko", "10.0.0.1", 700, 101), V::FirstRefused) << "past the bytes";
    EXPECT_EQ(q.Take("neko", "10.0.0.1", 500, 102), V::Taken) << "the refused one counted nothing";
    EXPECT_EQ(q.Take("neko", "10.0.0.2", 1, 103), V::Refused) << "the account's count, from elsewhere";
    EXPECT_EQ(q.Take("neko", "10.0.0.2", 1, 104), V::Refused);
    EXPECT_EQ(q.Take("tama", "10.0.0.1", 1, 105), V::Refused) << "the address's count, another account";
    EXPECT_EQ(q.Take("tama", "10.0.0.3", 1, 106), V::Taken);
    EXPECT_EQ(q.Take("neko", "10.0.0.1", 1, 100 + ReportQuota::kHourSeconds), V::Taken) << "a new hour";
}

TEST(ReportQuota, ZeroTurnsABoundOff)
{
    ReportQuota counts(0, 10), bytes(1, 0), none(0, 0);
    EXPECT_EQ(counts.Take("a", "x", 5, 1), V::Taken);
    EXPECT_EQ(counts.Take("a", "x", 5, 1), V::Taken);
    EXPECT_EQ(counts.Take("a", "x", 5, 1), V::FirstRefused);
    EXPECT_EQ(bytes.Take("a", "x", 1 << 30, 1), V::Taken);
    EXPECT_EQ(bytes.Take("a", "x", 1, 1), V::FirstRefused);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(none.Take("a", "x", 1 << 30, 1), V::Taken);
}
