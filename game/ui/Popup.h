#pragma once
// Base of every dialog: armed by Pop, shown after an optional wait with an opening
// animation, closed by one of its buttons (or ForceClose) with a closing animation, then
// destroyed. The result and the optional callbacks tell how it was closed.
#include <functional>
#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameBase.h"
#include "game/ui/PopupAnimationController.h"

namespace game {

class Popup : public Component {
public:
    enum class PopButtonType { OK = 0, YesNo = 1 };
    enum class PopResult { OK = 0, Yes = 1, No = 2 };
    enum class PopMode { None = 0, PopWait = 1, OpenWait = 2, Main = 3, CloseWait = 4, End = 5 };
    using PopupDelegate = std::function<void()>;

    Ref<GameObject> _popupBase;
    Ref<engine::Text> _popupText;
    Ref<GameObject> _rayBlock;
    Ref<GameObject> _buttonOK;
    Ref<GameObject> _buttonYES;
    Ref<GameObject> _buttonNO;
    Ref<PopupAnimationController> _animController;
    Ref<Popup> _parentPopup;
    PopButtonType _currentPopButtonType = PopButtonType::OK;
    PopMode _currentMode = PopMode::None;
    PopResult _currentResult = PopResult::OK;
    float _waitTime = 0;
    PopupDelegate _onPushOKDelegate;
    PopupDelegate _onPushYesDelegate;
    PopupDelegate _onPushNoDelegate;

    void Pop(const std::string& text, PopButtonType type, float popWaitTime, PopupDelegate onPushOKDelegate = {},
             PopupDelegate onPushYesDelegate = {}, PopupDelegate onPushNoDelegate = {});
    bool IsClose() const { return _currentMode == PopMode::CloseWait || _currentMode == PopMode::End; }
    PopResult GetResult() const { return _currentResult; }
    PopMode GetMode() const { return _currentMode; }
    void ForceClose();
    void SetButtonName(PopResult buttonType, const std::string& setText);
    void SetButtonActive(PopButtonType type);
    void SetPopupActive(bool active);
    void ClosePop(bool playSe);

    // First-run set-up and the per-frame step; derived popups call the base versions.
    void Start() override;
    void Update() override;
    virtual void UpdateMain() {}
    virtual void ButtonPushOK();
    virtual void ButtonPushYES();
    virtual void ButtonPushNO();

private:
    void Push(PopResult result, const PopupDelegate& callback);
};

}  // namespace game
