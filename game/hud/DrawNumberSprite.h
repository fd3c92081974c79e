#pragma once
// A floating number built from digit pictures: each symbol pops up edge-on, swells and
// settles face-on; after its draw time the number rises and fades out, then switches off.
#include <memory>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/ui/Sprite.h"
#include "game/GameBase.h"

namespace game {

class DrawNumberSprite : public Component {
public:
    enum class NumType { NUM_0 = 0, NUM_9 = 9, NUM_PLUS = 10, NUM_MINUS = 11, NUM_COMBO = 12, MAX = 13 };
    enum class State { Init = 0, Main = 1, Out = 2 };
    enum class AnimationType { None = 0, Pop = 1, RightPop = 2 };
    enum class SignType { None = 0, Plus = 1, Minus = 2, Combo = 3 };

    // One symbol: its object, its picture and its own pop animation.
    class NumController {
    public:
        enum class State { Idle = 0, Init = 1, Main = 2 };

        Ref<GameObject> _trans;  // the symbol's object
        Ref<MeshRenderer> _image;
        Vector3 _pos;
        Vector3 _offsetPos;
        Vector3 _angle;
        Vector3 _scale{1, 1, 1};
        AnimationType _animType = AnimationType::RightPop;
        State _state = State::Idle;
        int _step = 0;
        float _timer = 0;
        float _popWaitTime = 0;

        void SetTransform(Transform* trans) { _trans = trans ? trans->GetGameObject() : nullptr; }
        void SetSpriteRenderer(MeshRenderer* renderer) { _image = renderer; }
        void SetImageSprite(const engine::Sprite* sprite);
        void SetEnableDraw(bool enable);
        void SetAlpha(float alpha);
        void SetLocalPosY(float y) { _pos.y = y; }
        void AnimationStart(AnimationType type, Vector3 offsetPos, float popWaitTime);
        void Update();

    private:
        void UpdatePop();
    };

    // Pictures indexed by NumType (template setting).
    std::vector<engine::SpriteRef> _numSprites;
    float _oneNumWidth = 1.25f;
    bool _isBillborad = true;
    int _comboWidth = 192;
    std::vector<std::unique_ptr<NumController>> _numParams;
    int _maxDigit = 16;
    float _drawTime = 0;
    State _state = State::Main;
    float _timer = 0;

    static constexpr float t_rightPopInterval = 0.075f;

    void StartNumber(long long num, AnimationType type, float drawTime, SignType signType);
    void SetScale(Vector3 scale) { GetTransform()->SetLocalScale(scale); }
    // The decimal digits of a non-negative number, lowest first; 0 gives one 0.
    static std::vector<int> IntToArray(long long num);

    void Awake() override;
    void Update() override;

private:
    const engine::Sprite* Picture(NumType type) const;
};

}  // namespace game
