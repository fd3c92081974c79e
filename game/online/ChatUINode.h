#pragma once
// One line of the chat list: the sender's face and badge, name and login ID, the time stamp
// and the text.
#include <cstdint>
#include <string>

#include "engine/ui/Text.h"
#include "game/GameBase.h"
#include "game/ui/FaceImage.h"
#include "game/ui/TextGradation.h"

namespace game {

class ChatUINode : public Component {
public:
    // Scene data.
    Ref<RectTransform> _badgeParent;
    Ref<GameObject> _faceButton;
    Ref<RectTransform> _characterParent;
    Ref<engine::Text> _textNameAndID;
    Ref<TextGradation> _nameGradation;
    Ref<engine::Text> _textTimeStamp;
    Ref<engine::Text> _textChat;
    // Tapping the face opens the sender's profile card; off where there is none to open.
    bool _enablePush = true;

    // The message shown.
    int16_t _charaType = 0;
    std::string _name;
    std::string _loginID;
    std::string _chatStr;
    uint32_t _playerPoint = 0;
    uint32_t _lose = 0;
    int16_t _rate = 0;
    std::string _dateTime;
    std::string _gmString;

    void SetData(int16_t charaType, const std::string& name, const std::string& loginID, const std::string& GMString,
                 const std::string& chatStr, uint32_t playerPoint, uint32_t lose, int16_t rate,
                 const std::string& dateTime);
    void SetData(const ChatUINode* node);
    void Clear();
    // The face: the sender's card.
    void OnPushCharaImage();

    void Awake() override;
    void Start() override;

    // The template "ChatUINode".
    static ChatUINode* Create(Transform* parent);

private:
    Ref<FaceImage> _faceImage;
};

}  // namespace game
