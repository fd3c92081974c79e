#include "server/Service.h"

namespace server {

const std::vector<ServiceKind>& ServiceKinds()
{
    static const std::vector<ServiceKind> t_kinds = {
    };
    return t_kinds;
}

}  // namespace server
