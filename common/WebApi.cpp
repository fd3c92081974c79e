/*
 * Finds calls and fields by exact, case-sensitive linear search, returning pointers into the
 * declared tables, or null when nothing matches.
 */
#include "common/WebApi.h"

namespace common {

const WebCall* FindWebCall(WebMethod method, std::string_view path)
{
    for (const WebCall* call : web_call::kAll)
        if (call->method == method && path == call->path) return call;
    return nullptr;
}

const WebField* FindWebField(const WebCall& call, std::string_view name)
{
    for (const WebField& field : call.fields)
        if (name == field.name) return &field;
    return nullptr;
}

}  // namespace common
