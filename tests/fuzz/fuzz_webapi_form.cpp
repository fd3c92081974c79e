// The web API's form decoder and field checks from arbitrary request bodies.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/TimeText.h"
#include "server/webapi/api/Form.h"

using namespace server::webapi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string body(reinterpret_cast<const char*>(data), size);
    if (auto form = Form::Parse(body)) {
        if (form->Size() > kMaxFormFields) __builtin_trap();
        for (const char* name : {"the_key", "userid", "nickname", "set_rate", "bantime", "content"}) {
            const std::string* v = form->Find(name);
            if (!v) continue;
            ParseInteger(*v, INT32_MIN, UINT32_MAX);
            IsPlainText(*v, 1, 16);
            IsPlainText(*v, 0, 1 << 20, true);
            IsPrintableAscii(*v, 3, 16);
            if (auto t = common::ParseLocalTime(*v))
                if (common::FormatLocalTime(*t).size() != 19) __builtin_trap();
        }
    }
    return 0;
}
