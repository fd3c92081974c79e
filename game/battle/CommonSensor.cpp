/*
 * Translates each raw contact into calls on the sensor's target. Route first works out which
 * object was really touched, then tests it as ground, safe zone, in-game object, player, shot and
 * item in that order. The tests are not exclusive, so touching a tank gives the general in-game
 * object call and then the player call. Enter, stay and exit share this one path and differ in the
 * handler chosen at the end.
 */
#include "game/battle/CommonSensor.h"

#include "engine/physics/Collider.h"
#include "game/battle/GameDef.h"
#include "game/battle/IngameObject.h"

namespace game {

namespace {
// The first in-game object on the object for which probe answers, or null.
template <class T, class Probe> T* FindKind(GameObject* go, Probe probe)
{
    // Walks all components because an object may carry several in-game objects, and the first one
    // need not be of the wanted kind. Those waiting for destruction are passed over.
    for (auto& c : go->Components()) {
        if (c->IsDestroyPending()) continue;
        if (auto* io = dynamic_cast<IngameObject*>(c.get()))
            if (T* t = probe(*io)) return t;
    }
    return nullptr;
}
}  // namespace

void CommonSensor::OnTriggerEnter(Collider& other) { Route(other, Phase::Enter); }
void CommonSensor::OnTriggerStay(Collider& other) { Route(other, Phase::Stay); }
void CommonSensor::OnTriggerExit(Collider& other) { Route(other, Phase::Exit); }

bool CommonSensor::IsEnableOnTrigger(Collider& other) const
{
    IngameObject* target = _target.Get();
    if (!target) return false;
    // An object without an IngameObject, such as plain level geometry, compares as null and so
    // passes.
    return other.GetGameObject()->GetComponent<IngameObject>() != target;
}

void CommonSensor::Route(Collider& other, Phase phase)
{
    if (!IsEnableOnTrigger(other)) return;
    GameObject* subject = other.GetGameObject();
    // When the other collider is itself a sensor volume, the contact counts as one with the object
    // that sensor serves. A sensor without a target stands for its own object.
    if (auto* sensor = subject->GetComponent<CommonSensor>())
        if (IngameObject* t = sensor->Target()) subject = t->GetGameObject();

    // Read after the switch above, so it is the layer of the served object, not of its sensor
    // volume.
    int layer = subject->Layer();
    // Handlers may end the target; stop when it is gone.
    auto target = [this] { return _target.Get(); };
    if (GameDef::IsGroundTreatedLayer(layer) && target()) {
        if (phase == Phase::Enter) target()->OnTriggerEnterWall(other);
        else if (phase == Phase::Stay) target()->OnTriggerStayWall(other);
        else target()->OnTriggerExitWall(other);
    }
    if (GameDef::IsSafetyZoneLayer(layer) && target()) {
        if (phase == Phase::Enter) target()->OnTriggerEnterSafety(other);
        else if (phase == Phase::Stay) target()->OnTriggerStaySafety(other);
        else target()->OnTriggerExitSafety(other);
    }
    // The handlers above may have cleared the target, so it is looked up again before every call.
    if (auto* io = subject->GetComponent<IngameObject>(); io && target()) {
        if (phase == Phase::Enter) target()->OnTriggerEnterInGameObject(*io);
        else if (phase == Phase::Stay) target()->OnTriggerStayInGameObject(*io);
        else target()->OnTriggerExitInGameObject(*io);
    }
    if (auto* p = FindKind<Player>(subject, [](IngameObject& o) { return o.AsPlayer(); }); p && target()) {
        if (phase == Phase::Enter) target()->OnTriggerEnterPlayer(*p);
        else if (phase == Phase::Stay) target()->OnTriggerStayPlayer(*p);
        else target()->OnTriggerExitPlayer(*p);
    }
    if (auto* s = FindKind<BaseShot>(subject, [](IngameObject& o) { return o.AsShot(); }); s && target()) {
        if (phase == Phase::Enter) target()->OnTriggerEnterShot(*s);
        else if (phase == Phase::Stay) target()->OnTriggerStayShot(*s);
        else target()->OnTriggerExitShot(*s);
    }
    if (auto* i = FindKind<BaseItem>(subject, [](IngameObject& o) { return o.AsItem(); }); i && target()) {
        if (phase == Phase::Enter) target()->OnTriggerEnterItem(*i);
        else if (phase == Phase::Stay) target()->OnTriggerStayItem(*i);
        else target()->OnTriggerExitItem(*i);
    }
}

}  // namespace game
