#include "server/Service.h"
#include "server/webapi/api/WebApiService.h"
#include "server/realtime/ChatService.h"
#include "server/realtime/RoomWorkers.h"

namespace server {

const std::vector<ServiceKind>& ServiceKinds()
{
    static const std::vector<ServiceKind> t_kinds = {
        {"webapi", common::setting::webapi_port,
         [](const common::Settings& s) { return std::make_unique<webapi::WebApiService>(s); }},
        {"room", common::setting::room_port, [](const common::Settings& s) { return RoomWorkers::Make(s); }},
        {"chat", common::setting::chat_port, [](const common::Settings& s) { return std::make_unique<ChatService>(s); }},
    };
    return t_kinds;
}

}  // namespace server
