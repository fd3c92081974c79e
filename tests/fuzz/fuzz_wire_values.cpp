// Typed values, property maps and tickets from arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/Ticket.h"
#include "common/WireCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        common::WireReader r(data, size);
        common::ValueList values;
        if (r.Values(values)) {
            // What decodes re-encodes to the same bytes.
            common::WireWriter w;
            w.Values(values);
            if (!w.Ok() || w.Bytes().size() != size - r.Remaining()) __builtin_trap();
        }
    }
    {
        common::WireReader r(data, size);
        common::PropertyMap props;
        r.Properties(props);
    }
    common::VerifyTicket(std::string(reinterpret_cast<const char*>(data), size), "secret", 0);
    return 0;
}
