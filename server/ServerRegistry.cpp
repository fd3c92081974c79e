#include "server/Service.h"
#include "server/webapi/WebApiService.h"

namespace server {

const std::vector<ServiceKind>& ServiceKinds()
{
    static const std::vector<ServiceKind> t_kinds = {
        {"webapi", "webapi_port",
         [](const common::Settings& s) { return std::make_unique<webapi::WebApiService>(s); }},
    };
    return t_kinds;
}

}  // namespace server
