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
    EXPECT_EQ(s.GetInt("webapi_port"), 8800);
    EXPECT_EQ(s.Get("chat_app_id"), "from-env");
    EXPECT_EQ(s.Get("room_port"), "7701");
    std::remove(path.c_str());
}

TEST(Settings, BadInputIsAClearError)
{
    const std::string path = ::testing::TempDir() + "/bad.json";
    for (const char* text : {"[1,2]", "{not json", R"({"no_such_key": 1})", R"({"room_port": {}})"}) {
        std::ofstream(path) << text;
        EXPECT_THROW(common::Settings::Load(path), std::runtime_error) << text;
    }
    EXPECT_THROW(common::Settings::Load("/nonexistent/x.json"), std::runtime_error);
    common::Settings s;
    s.Set("room_port", "12x");
    EXPECT_THROW(s.GetInt("room_port"), std::runtime_error);
    std::remove(path.c_str());
}

TEST(Settings, DescribeNeverShowsSecrets)
{
    std::string text = common::Settings::Describe();
    for (const auto& info : common::AllSettings()) {
        if (info.secret && *info.defaultValue) {
            EXPECT_EQ(text.find(info.defaultValue), std::string::npos) << info.key;
        }
    }
}
