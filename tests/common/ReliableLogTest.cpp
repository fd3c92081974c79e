#include "common/ReliableLog.h"

#include <gtest/gtest.h>

using common::ReliableLog;

namespace {
std::vector<uint8_t> Message(uint8_t n, size_t size = 1) { return std::vector<uint8_t>(size, n); }
}  // namespace

TEST(ReliableLog, CountsAlwaysKeepsOnlyWhileKeepingAndServesWhatTheOtherSideDidNotRead)
{
    ReliableLog log;
    log.Add(Message(1));
    log.Add(Message(2));
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_FALSE(log.After(2).has_value()) << "nothing kept before keeping starts";
    log.Keep(true);
    for (uint8_t n = 3; n <= 5; ++n) log.Add(Message(n));
    struct Case {
        uint32_t read;
        std::optional<std::vector<uint8_t>> firstBytes;  // of each message served
    };
    const Case cases[] = {
        {5, std::vector<uint8_t>{}},         // read everything
        {3, std::vector<uint8_t>{4, 5}},     // missed the last two
        {2, std::vector<uint8_t>{3, 4, 5}},  // missed all that is kept
        {1, std::nullopt},                   // reaches back past what is kept
        {6, std::nullopt},                   // claims more than was sent
    };
    for (const Case& c : cases) {
        auto served = log.After(c.read);
        ASSERT_EQ(served.has_value(), c.firstBytes.has_value()) << c.read;
        if (!served) continue;
        std::vector<uint8_t> firsts;
        for (const auto& m : *served) firsts.push_back(m.front());
        EXPECT_EQ(firsts, *c.firstBytes) << c.read;
    }
    log.Keep(false);
    EXPECT_FALSE(log.After(5).has_value());
    EXPECT_EQ(log.Count(), 5u);
}

TEST(ReliableLog, TheOldestGoFirstPastTheBounds)
{
    ReliableLog log;
    log.Keep(true);
    for (size_t i = 0; i < ReliableLog::kMaxMessages + 10; ++i) log.Add(Message(static_cast<uint8_t>(i)));
    EXPECT_FALSE(log.After(9).has_value());
    ASSERT_TRUE(log.After(10).has_value());
    EXPECT_EQ(log.After(10)->size(), ReliableLog::kMaxMessages);

    ReliableLog big;
    big.Keep(true);
    for (int i = 0; i < 5; ++i) big.Add(Message(static_cast<uint8_t>(i), ReliableLog::kMaxBytes / 4));
    EXPECT_FALSE(big.After(0).has_value());
    ASSERT_TRUE(big.After(1).has_value());
    EXPECT_EQ(big.After(1)->size(), 4u);
}
