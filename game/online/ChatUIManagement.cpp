#include "game/online/ChatUIManagement.h"

#include <algorithm>
#include <ctime>

#include "common/TimeText.h"
#include "common/Utf16.h"
#include "engine/core/Registry.h"
#include "game/audio/SoundManager.h"
#include "game/battle/InGameObjectManager.h"
#include "game/battle/Player.h"
#include "game/foundation/Common.h"
#include "game/hud/IngameBottomInfo.h"
#include "game/online/RealtimeNetworkManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/StringCensorship.h"
#include "game/ui/UserReport.h"
#include "game/web/UserDataManager.h"

namespace game {

void ChatUIManagement::OnGetChatMessage(const std::string& message)
{
    ChatUIManagement* self = Instance();
    if (!self) return;
    self->_parser.Parse(message);
    self->AddChatMessage();
    SoundManager::PlaySE(SoundManager::SE_Type::RecieveChat);
}

void ChatUIManagement::Awake()
{
    SingletonMonoBehaviour<ChatUIManagement>::Awake();
    UserReport::t_chatLog = []() -> std::span<const std::string> {
        const auto* log = GetChatLogStrs();
        return log ? std::span<const std::string>(*log) : std::span<const std::string>();
    };
}

const std::array<std::string, ChatUIManagement::t_chatLogSize>* ChatUIManagement::GetChatLogStrs()
{
    ChatUIManagement* self = Instance();
    return self ? &self->_chatLogStrs : nullptr;
}

std::string ChatUIManagement::FilterChatText(const std::string& typed)
{
    std::string masked = StringCensorship::Exec(typed);
    // CR LF separates the fields of the message text, so a line break left in here would start a
    // new tagged line when the text is read back.
    masked = Common::RemoveAll(Common::RemoveAll(masked, "\r"), "\n");
    std::u16string units = common::ToUtf16(masked);
    if (units.size() > t_maxChatChars) {
        units.resize(t_maxChatChars);
        // UTF-16 writes some characters as two units. If the 30th unit is the first of such a
        // pair, it goes too and 29 units remain.
        if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();  // half a pair
    }
    return common::ToUtf8(units);
}

void ChatUIManagement::OnPushSendChat()
{
    InputField* input = _inputField.Get();
    if (!input || input->Text().empty()) return;
    const float now = Time::GameTime();
    // After a send at 20.0, a push at 23.0 is refused and one at 25.0 goes through. The refusal
    // comes before the field is emptied, so the typed text stays.
    if (now - _lastSendTime < t_sendInterval) {
        PopupManager::OpenPopup("連続送信制限", Popup::PopButtonType::OK, 0);
        return;
    }
    const std::string text = FilterChatText(input->Text());
    input->SetText("");
    if (auto user = UserDataManager::GetCurrentUserData()) {
        std::string message = ChatMessageParser::Parse(user->nickname, user->player_id, text, user->wincount,
                                                       user->losecount, RealtimeNetworkManager::GetShortRealtimePlayerID(),
                                                       user->chara_type, user->rate, user->is_gm);
        RealtimeNetworkManager::SendChatCurrentChannel(message);
    }
    _lastSendTime = now;
}

void ChatUIManagement::OnPushShowChat()
{
    SoundManager::PlaySE(SoundManager::SE_Type::Select);
    Animation* animation = _animation.Get();
    // The flag flips only when an animation is played, which keeps it in step with the panel.
    if (!animation) return;
    animation->Play(_isShowChat ? "ChatOut" : "ChatIn");
    _isShowChat = !_isShowChat;
}

void ChatUIManagement::AddChatMessage()
{
    const std::string gm = _parser.GetGMString();
    const std::string time = common::FormatLocalTime(std::time(nullptr), "%Y/%m/%d %H:%M:%S");
    const std::string who = "[" + _parser.Name + "@" + _parser.LoginID + gm + "]";
    PushChat(time);
    // The oldest entry moves to the end and is overwritten there, so index 0 is again the oldest
    // one left.
    std::rotate(_chatLogStrs.begin(), _chatLogStrs.begin() + 1, _chatLogStrs.end());
    _chatLogStrs.back() = who + " " + time + "\n" + _parser.ChatStr;
    if (Player* sender = SenderTank()) sender->ShowChatBalloon(who + "\n" + _parser.ChatStr);
    IngameBottomInfo::AddInfo(IngameBottomInfo::eInfoType::Chat, who + _parser.ChatStr);
}

Player* ChatUIManagement::SenderTank() const
{
    // The player number is the sender's own claim; the login ID is the chat service's stamp.
    Player* p = InGameObjectManager::GetPlayerFromRealtimePlayerID(_parser.RealtimePlayerID);
    return p && p->GetPlayerLoginID() == _parser.LoginID ? p : nullptr;
}

void ChatUIManagement::UpdatePlayerRate()
{
    if (Player* sender = SenderTank()) sender->UpdatePlayerUIRate(_parser.Rate);
}

// Adds at most one row per message until _maxChatNode is reached, then reuses the rows. The shift
// runs from the last row to the first so that a message is copied on before it is overwritten:
// with three rows, row 1 goes to row 2, row 0 to row 1, and the new message to row 0.
void ChatUIManagement::PushChat(const std::string& dateTime)
{
    RectTransform* parentRect = _chatNodeParent.Get();
    Transform* parent = parentRect ? parentRect->GetTransform() : nullptr;
    if (static_cast<int>(_listChatNodes.size()) < _maxChatNode && parent) {
        if (GameObject* go = ObjectTemplates::Instantiate(_chatNodeTemplate, parent)) {
            Common::SetParent3D(go->GetTransform(), parent);
            // A new row goes to the end of _listChatNodes but becomes the first sibling, so list
            // order and sibling order run opposite ways.
            go->GetTransform()->SetAsFirstSibling();
            if (auto* node = go->GetComponent<ChatUINode>()) _listChatNodes.emplace_back(node);
        }
    }
    // Every line takes its predecessor's message; the first shows the new one.
    for (int i = static_cast<int>(_listChatNodes.size()) - 2; i >= 0; --i)
        if (ChatUINode* next = _listChatNodes[i + 1].Get()) next->SetData(_listChatNodes[i].Get());
    if (_listChatNodes.empty()) return;
    if (ChatUINode* first = _listChatNodes.front().Get())
        first->SetData(_parser.CharaType, _parser.Name, _parser.LoginID, _parser.GetGMString(), _parser.ChatStr,
                       _parser.PlayerPoint, _parser.LosePoint, _parser.Rate, dateTime);
}

void ChatUIManagement::ClearChatLog()
{
    // The rows stay in the list for reuse, and _chatLogStrs is not touched.
    for (auto& n : _listChatNodes)
        if (ChatUINode* node = n.Get()) node->Clear();
}

}  // namespace game
