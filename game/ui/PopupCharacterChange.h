#pragma once
// The character selection: one row per cat, unlocked by kill count (the table the web API
// serves, or the built-in one until it has answered); a locked row tells its condition, an
// unlocked one asks to change and the web API stores the choice.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/CharacterTable.h"
#include "game/foundation/StateMachine.h"
#include "game/ui/Popup.h"

namespace game {

class PopupCharacterChange;

// One character row.
class PopupNode_Charachange : public Component {
public:
    // Scene data.
    std::string _faceImagePrefab = "FaceImage";
    Ref<RectTransform> _faceImageParent;
    Ref<Image> _bg;
    Ref<engine::Text> _charaName;

    Ref<GameObject> _faceImage;
    CharacterType _charaType = CharacterType::SenshaSironeko;
    Ref<PopupCharacterChange> _parent;
    bool _isRelease = false;

    void SetParentPopup(PopupCharacterChange* parent) { _parent = parent; }
    CharacterType GetCharaType() const { return _charaType; }
    void SetCharacterType(CharacterType type, bool isRelease);
    void OnPushNode();
};

class PopupCharacterChange : public Popup {
public:
    // Template setting: told the character the web API took (the lobby shows it).
    std::function<void(CharacterType)> _onCharacterChanged;
    // WaitPointTable: the unlock table is being fetched; rows wait for it.
    enum class eState { Main = 0, WaitNetwork = 1, WaitPointTable = 2 };

    // Scene data.
    std::string _nodePrefab = "PopupNode_Charachange";
    Ref<RectTransform> _nodeParent;

    StateMachine<eState> _state;
    Ref<Popup> _popupIsChangeCharacter;
    CharacterType _changeTargetCharaType = CharacterType::SenshaSironeko;

    PopupNode_Charachange* CreateNode(CharacterType type);
    void OnPushNode(CharacterType charaType);
    void ExecCharacterChange();

    // Whether the kill count unlocks the character, and the kills it needs, by the served
    // table where it has an entry.
    bool IsRelease(CharacterType type, uint32_t winCount) const;
    int ReleaseParam(CharacterType type) const;
    bool Accepting() const { return _state.CurrentState() == eState::Main && !_changePending; }

    void Start() override;
    void UpdateMain() override;

private:
    void RefreshNodes();

    std::vector<Ref<PopupNode_Charachange>> _nodes;
    std::vector<uint32_t> _servedReleaseWins;
    bool _changePending = false;
};

}  // namespace game
