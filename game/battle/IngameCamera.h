#pragma once
// The battle's follow camera: behind and above its target, orbiting it under the sub stick,
// shaken by nearby explosions. It gives the local tank its front and right for steering,
// and plays positional sounds quieter with distance.
#include "game/audio/SoundManager.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class IngameCamera : public SingletonMonoBehaviour<IngameCamera> {
public:
    Vector3 _offset{0, 4, -8};  // only the height and the distance behind are used
    float _targetAngleY = 0;    // radians, from +z towards +x
    float _currentAngleY = 0;
    float _shakeTime = 0;
    float _shakePower = 0;
    float _shakeLength = 0;
    Vector3 _shakePos;
    Ref<GameObject> _target;

    void SetTarget(GameObject* target) { _target = target; }
    static void InitCamera();
    static void SetCameraShake(float time, float power, float length, Vector3 pos);
    Vector3 GetFront() const;
    Vector3 GetRight() const;
    static Vector3 GetCameraPos();
    static void PlaySEConsiderCameraDistance(SoundManager::SE_Type seType, Vector3 pos);
    // What PlaySEConsiderCameraDistance plays at distance d: 0 for silence.
    static float VolumeAtDistance(float d);

    // After every update, so that it frames where its target ended up this frame.
    void LateUpdate() override;
};

}  // namespace game
