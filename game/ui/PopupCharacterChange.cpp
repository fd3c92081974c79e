#include "game/ui/PopupCharacterChange.h"

#include "engine/core/Registry.h"
#include "game/foundation/Common.h"
#include "game/ui/FaceImage.h"
#include "game/ui/PopupManager.h"
#include "game/web/NetworkManager.h"
#include "game/web/UserDataManager.h"

namespace game {

using Type = CharacterType;
using Terms = PlayerCharacterInfo::eReleaseTerms;

namespace {
void Message(const std::string& text) { PopupManager::OpenPopup(text, Popup::PopButtonType::OK, 0); }
}  // namespace

void PopupNode_Charachange::SetCharacterType(Type type, bool isRelease)
{
    RectTransform* parent = _faceImageParent.Get();
    if (!parent || !ObjectTemplates::Exists(_faceImagePrefab)) return;
    _charaType = type;
    _isRelease = isRelease;
    if (engine::Text* t = _charaName.Get()) t->text = CharacterTable::GetCharacterName(type);
    if (!_faceImage) {
        _faceImage = ObjectTemplates::Instantiate(_faceImagePrefab, parent->GetTransform());
        if (GameObject* face = _faceImage.Get()) Common::SetParent2D(face->GetTransform(), parent->GetTransform(), true);
    }
    FaceImage* face = _faceImage ? _faceImage->GetComponent<FaceImage>() : nullptr;
    if (face) {
        face->SetSprite(static_cast<int16_t>(type));
        face->SetImageColor(isRelease ? Color::White() : Color{0.1f, 0.1f, 0.1f, 1});
    }
    if (Image* bg = _bg.Get()) bg->color = isRelease ? Color::White() : Color{0.5f, 0.5f, 0.5f, 1};
}

void PopupNode_Charachange::OnPushNode()
{
    PopupCharacterChange* parent = _parent.Get();
    if (parent && !parent->Accepting()) return;
    if (_isRelease) {
        if (parent) parent->OnPushNode(_charaType);
        return;
    }
    const PlayerCharacterInfo* info = CharacterTable::GetCharacterInfo(_charaType);
    if (!info) return;
    const int need = parent ? parent->ReleaseParam(_charaType) : info->ReleaseParam;
    Message("使用条件を満たしていません。\n条件:" + std::to_string(need) +
            (info->Terms == Terms::Wincount ? "勝" : "ポイントで購入"));
}

bool PopupCharacterChange::IsRelease(Type type, uint32_t winCount) const
{
    const PlayerCharacterInfo* info = CharacterTable::GetCharacterInfo(type);
    if (!info || info->Terms != Terms::Wincount) return CharacterTable::IsRelease(type, winCount);
    return winCount >= static_cast<uint32_t>(ReleaseParam(type));
}

int PopupCharacterChange::ReleaseParam(Type type) const
{
    const int i = static_cast<int>(type);
    if (Common::CheckList(&_servedReleaseWins, i)) return static_cast<int>(_servedReleaseWins[static_cast<size_t>(i)]);
    const PlayerCharacterInfo* info = CharacterTable::GetCharacterInfo(type);
    return info ? info->ReleaseParam : 0;
}

void PopupCharacterChange::Start()
{
    Popup::Start();
    // Max serves as the count of types, so the loop covers 0 to Max - 1. A type whose row can't be
    // created is left out of _nodes.
    for (int i = 0; i < static_cast<int>(Type::Max); ++i)
        if (PopupNode_Charachange* node = CreateNode(static_cast<Type>(i))) _nodes.push_back(node);
    // The web API decides what is unlocked; its table replaces the built-in one.
    if (NetworkManager::Instance() && !NetworkManager::IsBusy()) {
        NetworkManager::GePointTableData();
        // Entered only when a request was started; with the network busy the popup keeps its state
        // and the built-in table.
        _state.ChangeState(eState::WaitPointTable);
    }
}

PopupNode_Charachange* PopupCharacterChange::CreateNode(Type type)
{
    RectTransform* parent = _nodeParent.Get();
    if (!parent || !ObjectTemplates::Exists(_nodePrefab)) return nullptr;
    GameObject* go = ObjectTemplates::Instantiate(_nodePrefab, parent->GetTransform());
    if (!go) return nullptr;
    Common::SetParent2D(go->GetTransform(), parent->GetTransform(), false);
    auto* node = go->GetComponent<PopupNode_Charachange>();
    if (!node) return nullptr;
    node->SetParentPopup(this);
    node->SetCharacterType(type, IsRelease(type, UserDataManager::GetCurrentWinCount()));
    return node;
}

void PopupCharacterChange::RefreshNodes()
{
    for (auto& ref : _nodes)
        if (PopupNode_Charachange* node = ref.Get())
            node->SetCharacterType(node->GetCharaType(), IsRelease(node->GetCharaType(), UserDataManager::GetCurrentWinCount()));
}

void PopupCharacterChange::OnPushNode(Type charaType)
{
    _changeTargetCharaType = charaType;
    Ref<PopupCharacterChange> self(this);
    _popupIsChangeCharacter = PopupManager::OpenPopup(
        "使用キャラクターを\n「" + CharacterTable::GetCharacterName(charaType) + "」\nに変更しますか？",
        PopButtonType::YesNo, 0, {}, [self] {
            if (PopupCharacterChange* p = self.Get()) p->ExecCharacterChange();
        });
}

void PopupCharacterChange::ExecCharacterChange()
{
    if (!NetworkManager::Instance()) return;
    // A tracked request is refused while another runs; this one waits for its turn.
    _changePending = true;
}

void PopupCharacterChange::UpdateMain()
{
    using Err = NetworkManager::ErrorType;
    switch (_state.CurrentState()) {
    case eState::WaitPointTable: {
        if (NetworkManager::Instance() && NetworkManager::IsBusy()) return;
        if (NetworkManager::LastError() == Err::None)
            if (auto table = common::PointTableData::FromJson(NetworkManager::LastWWWStr());
                table && table->chara_release_wincount.size() == static_cast<size_t>(Type::Max)) {
                _servedReleaseWins = table->chara_release_wincount;
                RefreshNodes();
            }
        return _state.ChangeState(eState::Main);
    }
    case eState::Main:
        if (!_changePending) return;
        if (!NetworkManager::Instance()) {
            _changePending = false;
            return;
        }
        if (NetworkManager::IsBusy()) return;
        _changePending = false;
        NetworkManager::UpdateCharacterType(static_cast<int16_t>(_changeTargetCharaType));
        return _state.ChangeState(eState::WaitNetwork);
    case eState::WaitNetwork: {
        if (NetworkManager::Instance() && NetworkManager::IsBusy()) return;
        const Err error = NetworkManager::LastError();
        if (error != Err::None) {
            Message(std::string("ネットワークエラー:") + NetworkManager::GetErrorTypeName(error));
        } else {
            Message("キャラクターを変更しました。");
            if (_onCharacterChanged) _onCharacterChanged(_changeTargetCharaType);
            if (auto user = UserDataManager::GetCurrentUserData()) user->chara_type = static_cast<int16_t>(_changeTargetCharaType);
        }
        return _state.ChangeState(eState::Main);
    }
    }
}

}  // namespace game
