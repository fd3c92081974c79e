#include "common/Settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

TEST(Settings, FileThenEnvironmentOverDefaults)
{
    const std::string path = ::testing::TempDir() + "/settings.json";
    std::ofstream(path) << R"({"webapi_port": 8800, "chat_app_id": "c"})";
    setenv("POMTARO_CHAT_APP_ID", "from-env", 1);
    auto s = common::Settings::Load(path);
    unsetenv("POMTARO_CHAT_APP_ID");
    EXPECT_EQ(s.Get(common::setting::webapi_port), 8800);
    EXPECT_EQ(s.Get(common::setting::chat_app_id), "from-env");
    EXPECT_EQ(s.GetNamed("room_port"), "7701");
    std::remove(path.c_str());
}

TEST(Settings, BadInputIsAClearError)
{
    const std::string path = ::testing::TempDir() + "/bad.json";
    for (const char* text : {"[1,2]", "{not json", R"({"no_such_key": 1})", R"({"room_port": {}})"}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it.
        std::ofstream(path) << text;
        EXPECT_THROW(common::Settings::Load(path), std::runtime_error) << text;
    }
    EXPECT_THROW(common::Settings::Load("/nonexistent/x.json"), std::runtime_error);
    std::remove(path.c_str());
}

TEST(Settings, IntegersOutOfRangeAreRefusedNamingKeyAndValue)
{
    common::Settings s;
    for (auto [key, value] : {std::pair{"room_port", "12x"}, {"webapi_port", "70000"}, {"room_port", "1"},
                              {"chat_port", "-1"}, {"max_ccu", "-5"}, {"max_ccu", "0"}, {"webapi_threads", " 4"},
                              {"session_timeout", "+5"}, {"max_ccu", "99999999999999999999"}}) {
        try {
            s.SetNamed(key, value);
            ADD_FAILURE() << key << " = " << value << " was taken";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(key), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + value + "\""), std::string::npos) << e.what();
        }
    }
    s.Set(common::setting::room_port, "0");
    s.Set(common::setting::room_port, "1024");
    s.Set(common::setting::webapi_connections_per_address, "0");
    EXPECT_EQ(s.Get(common::setting::room_port), 1024);

    const std::string path = ::testing::TempDir() + "/range.json";
    std::ofstream(path) << R"({"webapi_port": 99999})";
    try {
        common::Settings::Load(path);
        ADD_FAILURE() << "port 99999 was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    std::remove(path.c_str());
    setenv("POMTARO_MAX_CCU", "-5", 1);
    EXPECT_THROW(common::Settings::Load(""), std::runtime_error);
    unsetenv("POMTARO_MAX_CCU");
}

TEST(Settings, DescribeNeverShowsSecrets)
{
    std::string text = common::Settings::Describe();
    for (const auto& info : common::AllSettings()) {
        // An empty default is skipped because searching for an empty string succeeds at once and
        // would fail the check.
        if (info.secret && *info.defaultValue) {
            EXPECT_EQ(text.find(info.defaultValue), std::string::npos) << info.key;
        }
    }
}

TEST(Settings, TypedKeysReadTheirOwnTypeAndFlagsAreAnyWholeNumber)
{
    common::Settings s;
    EXPECT_EQ(s.Get(common::setting::delivery_batch_ms), 12);
    EXPECT_EQ(s.Get(common::setting::room_app_id), "pomtaro-room");
    EXPECT_FALSE(s.Get(common::setting::fullscreen));
    s.Set(common::setting::fullscreen, "2");
    EXPECT_TRUE(s.Get(common::setting::fullscreen));
    s.Set(common::setting::debug_tools, "yes");  // taken as text, refused when read, as before
    try {
        s.Get(common::setting::debug_tools);
        ADD_FAILURE() << "debug_tools = yes was read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("debug_tools"), std::string::npos) << e.what();
    }
    EXPECT_STREQ(common::SettingName(common::setting::link_poll_ms), "link_poll_ms");
    EXPECT_EQ(s.GetNamed("link_poll_ms"), "200");
    EXPECT_THROW(s.GetNamed("link_pol_ms"), std::runtime_error);
}

TEST(Settings, AnIntegerThatMayBeEmptyReadsAsNoneUntilSet)
{
    common::Settings s;
    EXPECT_EQ(s.Get(common::setting::metrics_port), std::nullopt);
    s.Set(common::setting::metrics_port, "0");
    EXPECT_EQ(s.Get(common::setting::metrics_port), 0);
    EXPECT_THROW(s.Set(common::setting::metrics_port, "80"), std::runtime_error);
    s.Set(common::setting::metrics_port, "");
    EXPECT_EQ(s.Get(common::setting::metrics_port), std::nullopt);
}
