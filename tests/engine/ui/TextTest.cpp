// What the interface text draws: malformed bytes, atlas pages, line breaks.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"

using namespace engine;

namespace {

TEST(TextDecoding, MalformedBytesShowAsReplacementAndSwallowNothing)
{
    const std::pair<std::string, std::u32string> cases[] = {
        {"\xC3\x41", U"\uFFFDA"},
        {"\xE3\x81\x41", U"\uFFFDA"},
        {"\xED\xA0\x80x", U"\uFFFD\uFFFD\uFFFDx"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},
        {"ね\xF0\x9F\x98", U"ね\uFFFD"},
    };
    for (const auto& [bytes, shown] : cases) {
        std::u32string got;
        for (const Text::Run& r : Text::Parse(bytes, true, 20)) got.push_back(r.cp);
        EXPECT_EQ(got, shown) << bytes;
    }
}

}  // namespace
