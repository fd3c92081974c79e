#include "server/webapi/api/HtmlText.h"

#include <gtest/gtest.h>

TEST(HtmlText, MarkupIsEscapedAndBrokenOrControlBytesAreDropped)
{
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"たま", "たま"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"a&b \"c\" 'd'", "a&amp;b &quot;c&quot; &#39;d&#39;"},
        {"&lt;", "&amp;lt;"},
        {std::string("x\xC3y\x01z", 5), "xyz"},
    };
    for (const Case& c : cases) EXPECT_EQ(server::webapi::EscapeHtml(c.in), c.out) << c.in;
}
