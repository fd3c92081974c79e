#include "engine/net/RoomView.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/net/RoomConnection.h"

namespace engine::net {

void RoomView::Awake() { RoomConnection::Current()._views.emplace_back(this); }

void RoomView::OnDestroy()
{
    if (auto* n = Engine::Current().Get<RoomConnection>()) {
        auto& v = n->_views;
        v.erase(std::remove_if(v.begin(), v.end(), [this](const Ref<RoomView>& r) { return !r || r.Get() == this; }),
                v.end());
    }
}

bool RoomView::SendAt(int index, common::CallTarget target, const common::ValueList& args, int16_t targetPlayer)
{
    return RoomConnection::Client().CallAt(index, target, args, targetPlayer);
}

void RoomView::ReceiveAt(int index, common::CallTarget target, const common::ValueList& args)
{
    RoomConnection::Client().ReceiveAt(index, target, args);
}

int16_t RoomView::CurrentSender() { return RoomConnection::Client().CurrentCallSender(); }

}  // namespace engine::net
