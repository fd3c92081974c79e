#include "common/CommandLine.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct Line {
    bool quiet = false;
    std::string dir;
    int count = 0;
    std::vector<std::string> rest;
};

common::CommandLine Flags(Line& o, bool rest)
{
    common::CommandLine line("usage: demo [options] COMMAND");
    line.Switch("--quiet", "say nothing", o.quiet)
        .Option("--data-dir", "DIR", "where", o.dir)
        .Option("--count", "N", "how many",
                [&o](const std::string& v) {
                    if (v != "1" && v != "2") throw std::invalid_argument("--count needs 1 or 2, not '" + v + "'");
                    o.count = std::stoi(v);
                })
        .Arguments(o.rest, rest)
        .Text("commands:\n  go  start");
    return line;
}

}  // namespace

TEST(CommandLine, ReadsFlagsInAnyOrderAndRefusesWhatItDoesNotKnow)
{
    Line o;
    Flags(o, false).Parse({"a", "--count", "2", "--quiet", "b", "--data-dir", "/tmp/x"});
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.count, 2);
    EXPECT_EQ(o.dir, "/tmp/x");
    EXPECT_EQ(o.rest, (std::vector<std::string>{"a", "b"}));

    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--bogus"}, "unknown argument --bogus"},
        {{"--count", "3"}, "--count needs 1 or 2, not '3'"},
        {{"--data-dir=/tmp"}, "unknown argument --data-dir=/tmp"},
    };
    for (const auto& [args, message] : bad) {
        Line l;
        try {
            Flags(l, false).Parse(args);
            ADD_FAILURE() << message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    Line none;
    common::CommandLine noArguments("usage: x");
    noArguments.Switch("--quiet", "", none.quiet);
    EXPECT_THROW(noArguments.Parse({"word"}), std::invalid_argument);
}

TEST(CommandLine, RestStopsAtTheCommandAndHelpIsTakenAnywhere)
{
    Line o;
    auto line = Flags(o, true);
    line.Parse({"--quiet", "go", "--count", "9", "--bogus"});
    EXPECT_EQ(o.rest, (std::vector<std::string>{"go", "--count", "9", "--bogus"}));
    EXPECT_EQ(o.count, 0);
    EXPECT_FALSE(line.HelpAsked());

    Line h;
    auto help = Flags(h, false);
    help.Parse({"--count", "1", "-h"});
    EXPECT_TRUE(help.HelpAsked());
    EXPECT_EQ(h.count, 1);
}

TEST(CommandLine, UsageListsEveryFlagAndTheSettingsWhenAsked)
{
    Line o;
    auto line = Flags(o, false);
    std::string text = line.Usage();
    EXPECT_EQ(text.rfind("usage: demo [options] COMMAND\n", 0), 0u) << text;
    for (const char* part : {"  --quiet         say nothing\n", "  --data-dir DIR  where\n", "  --count N       how many\n",
                             "commands:\n  go  start\n"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
    EXPECT_EQ(text.find("POMTARO_"), std::string::npos);
    line.ListSettings();
    EXPECT_NE(line.Usage().find("delivery_batch_ms (POMTARO_DELIVERY_BATCH_MS)"), std::string::npos);
}
