// The physics world on Bullet's collision module: a collision world with a dynamic AABB tree
// broadphase holds one collision object per collider. Moves are convex sweeps, overlap
// recovery and sphere-cast start overlaps are contact tests, and trigger contacts are the
// manifolds of the broadphase pairs that involve a trigger.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// What the world keeps for one collider, from AddCollider until RemoveCollider or the end of the
// world. Bullet holds raw pointers to obj and, through it, to shape, so obj must leave the
// collision world before this is deleted. desc, scale, pos and rot are the values last handed to
// Bullet; Sync compares against them to skip unchanged work.
struct ColliderBody {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    uint64_t id = 0;
    // Slot in Impl::bodies, so that removal needs no search.
    size_t index = 0;
    btCollisionObject obj;
    std::unique_ptr<btConvexShape> shape;
    ColliderShape desc;
    // NaN compares unequal to every number, so no real scale matches before the first Sync.
    Vector3 scale{std::numeric_limits<float>::quiet_NaN(), 0, 0};
    // World position of the shape's center, which is not the object's position when desc.center is
    // off zero.
    Vector3 pos;
    Quaternion rot;
    // The object whose character controller or rigid body this collider moves with; colliders
    // of one such body do not meet each other.
    GameObject* owner = nullptr;
    int layer = 0;
    bool trigger = false;
    bool isStatic = false;
    bool solid() const { return !trigger; }
};

namespace {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

ColliderBody* BodyOf(const btCollisionObject* o) { return o ? static_cast<ColliderBody*>(o->getUserPointer()) : nullptr; }

// Contacts are reported between different objects, when one side is a trigger, not both are
// static, and the collision matrix lets the layers meet.
bool ReportsContacts(const ColliderBody* a, const ColliderBody* b)
{
    // The owner test needs a non-null owner: two loose colliders both have null there and may
    // still meet.
    return a->object != b->object && !(a->owner && a->owner == b->owner) && !(a->isStatic && b->isStatic) &&
           (a->trigger || b->trigger) &&
           Physics::LayersCollide(a->layer, b->layer);
}

// Takes the place of Bullet's own group and mask test. Bullet asks it when a pair forms, not at
// each step, so a change of layer, trigger, static flag or owner takes effect on existing pairs
// only through Refile.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        auto* a = BodyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        auto* b = BodyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        return ReportsContacts(a, b);
    }
};

// Which colliders a sweep or contact test may meet.
struct QueryFilter {
    const ColliderBody* self = nullptr;  // skip it and every collider of its object
    int layerMask = ~0;
    bool solidOnly = true;
    const std::vector<const ColliderBody*>* skip = nullptr;

    // Sphere casts leave self null and are then limited by the mask, the trigger rule and the skip
    // list alone; they do not consult the collision matrix.
    bool Accepts(const ColliderBody* b) const
    {
        if (!b || b == self) return false;
        if (self && b->object == self->object) return false;
        if (solidOnly && b->trigger) return false;
        if (!(layerMask & LayerMask::Bit(b->layer))) return false;
        if (skip && std::find(skip->begin(), skip->end(), b) != skip->end()) return false;
        return true;
    }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestConvexResultCallback(from, to), filter(f), dir((to - from).normalized())
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return filter.Accepts(BodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        // The facing test needs a world normal, so a local one is first turned by the hit object's
        // rotation. Returning the current closest fraction for a refused hit keeps the search open
        // for others farther along.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we move along or away from do not stop the move.
        if (n.dot(dir) > -1e-4) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    QueryFilter filter;
    btVector3 dir;
};

// A contact test of one probe object against the colliders its filter accepts.
struct FilteredContactCallback : btCollisionWorld::ContactResultCallback {
    FilteredContactCallback(const btCollisionObject* self, QueryFilter f) : me(self), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return filter.Accepts(BodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
    }
    const btCollisionObject* Other(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1) const
    {
        // The probe may come in as either wrapper, so the other side is found by comparison.
        return w0->getCollisionObject() == me ? w1->getCollisionObject() : w0->getCollisionObject();
    }
    const btCollisionObject* me;
    QueryFilter filter;
};

// The deepest penetration of one object into the others it may meet.
struct PenetrationCallback : FilteredContactCallback {
    using FilteredContactCallback::FilteredContactCallback;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override
    {
        // Distance is negative when the shapes overlap: -0.02 means 0.02 deep and replaces a
        // stored depth of 0.01, while a shallower point is dropped.
        btScalar d = cp.getDistance();
        if (d >= 0 || -d <= depth) return 0;
        if (!filter.Accepts(BodyOf(Other(w0, w1)))) return 0;
        depth = -d;
        // Bullet's normal points from the second object toward the first. It is flipped when the
        // probe is the second, so that push leads the probe out.
        push = w0->getCollisionObject() == me ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }
    btScalar depth = 0;
    btVector3 push{0, 0, 0};
};

// Every object a probe overlaps.
struct OverlapCallback : FilteredContactCallback {
    using FilteredContactCallback::FilteredContactCallback;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override
    {
        if (cp.getDistance() > 0) return 0;
        const ColliderBody* b = BodyOf(Other(w0, w1));
        // One object can deliver several contact points but is listed once.
        if (b && std::find(hits.begin(), hits.end(), b) == hits.end()) hits.push_back(b);
        return 0;
    }
    std::vector<const ColliderBody*> hits;
};

// Builds the shape at world scale. Mirrored (negative) scales count by their size, and the kMin
// floor keeps a zero size or scale from giving a degenerate shape.
std::unique_ptr<btConvexShape> MakeShape(const ColliderShape& d, Vector3 scale)
{
    Vector3 s{std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
    constexpr float kMin = 1e-3f;
    switch (d.kind) {
    case ColliderShape::Kind::Box: {
        btVector3 half(std::max(kMin, std::abs(d.size.x) * s.x * 0.5f), std::max(kMin, std::abs(d.size.y) * s.y * 0.5f),
                       std::max(kMin, std::abs(d.size.z) * s.z * 0.5f));
        auto box = std::make_unique<btBoxShape>(half);
        box->setMargin(std::min<btScalar>(0.04f, half.minAxis() == 0 ? kMin : half[half.minAxis()] * 0.25f));
        return box;
    }
    case ColliderShape::Kind::Sphere:
        // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 2, 1)
        // becomes 1.
        return std::make_unique<btSphereShape>(std::max(kMin, std::abs(d.radius) * std::max({s.x, s.y, s.z})));
    case ColliderShape::Kind::Capsule: {
        int axis = std::clamp(d.direction, 0, 2);
        float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
        float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
        float r = std::max(kMin, std::abs(d.radius) * across);
        // Bullet's capsule height leaves out the two caps. Height 2 with radius 0.5 at scale 1
        // gives a cylinder of 1; height 0.8 gives 0, which is a plain sphere.
        float cyl = std::max(0.0f, std::abs(d.height) * along - 2 * r);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
        return std::make_unique<btCapsuleShape>(r, cyl);
    }
    }
    return nullptr;
}

// The two collider ids, lower one first, so that a pair has one key whichever way round Bullet
// names it. The ordering also fixes the order of reports: {3, 9}, then {3, 12}, then {5, 6}.
struct PairKey {
    uint64_t a, b;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};

// One touching pair. seen is the number of the last step that found it touching, so a value behind
// Impl::step means the contact has ended. entered tells whether Enter was reported; without it no
// Exit is due.
struct PairState {
    Ref<Collider> a, b;  // a has the lower id
    bool entered = false;
    uint64_t seen = 0;
};

enum class Contact { Enter, Stay, Exit };

constexpr float kContactOffset = 0.005f;  // gap rigid bodies keep

// Bullet's default pools hold 4,096 contact manifolds and collision algorithms (about 4 MB a
// world, all of it touched when the pools are built); an arena of 16 tanks keeps a few hundred
// pairs at most, and past the pool Bullet takes the rest from the heap with the same results.
btDefaultCollisionConstructionInfo PoolSizes()
{
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    PairFilter filter;

    std::vector<ColliderBody*> bodies;
    std::vector<Rigidbody*> rigidbodies;
    std::map<PairKey, PairState> pairs;
    uint64_t step = 0;
    // Set when transforms may have changed since the last SyncAll; the next query then syncs
    // first.
    bool stale = true;
    bool ownersDirty = true;

    Impl()
    {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Bullet is not to refresh every AABB by itself; Sync updates those of the objects that
        // changed.
        world.setForceUpdateAllAabbs(false);
    }

    // Colliders and rigid bodies may outlive the world, so their pointers back to it are cleared.
    // No exits are reported here.
    ~Impl()
    {
        for (ColliderBody* b : bodies) {
            world.removeCollisionObject(&b->obj);
            b->collider->_body = nullptr;
            b->collider->_world = nullptr;
            delete b;
        }
        for (Rigidbody* r : rigidbodies) r->_world = nullptr;
    }

    void SyncIfStale()
    {
        if (stale) SyncAll();
    }

    void SyncAll()
    {
        // Owners come first because the pair filter reads them.
        if (ownersDirty) FindOwners();
        for (ColliderBody* b : bodies) Sync(*b);
        stale = false;
    }

    // The nearest object, from go itself upward, that has a character controller or rigid body;
    // null when there is none.
    static GameObject* OwnerOf(GameObject* go)
    {
        for (Transform* t = go->GetTransform(); t; t = t->Parent()) {
            GameObject* o = t->GetGameObject();
            if (o->GetComponent<CharacterController>() || o->GetComponent<Rigidbody>()) return o;
        }
        return nullptr;
    }

    // Bodies come and go with whole object trees; look the owners up again after each change.
    void FindOwners()
    {
        ownersDirty = false;
        for (ColliderBody* b : bodies) {
            GameObject* owner = OwnerOf(b->object);
            if (owner == b->owner) continue;
            b->owner = owner;
            // The filter's answer depends on the owner, so pairs already formed have to be
            // filtered anew. A collider without a broadphase handle has no pairs yet.
            if (b->obj.getBroadphaseHandle()) Refile(*b);
        }
    }

    // Follows the collider's settings and its object's transform.
    void Sync(ColliderBody& b)
    {
        Collider* c = b.collider;
        int layer = b.object->Layer();
        // A character controller stays solid whatever its isTrigger says.
        bool trigger = c->isTrigger && !dynamic_cast<CharacterController*>(c);
        // These three decide which pairs may form, so a change in one of them sends the body
        // through the broadphase again.
        if (layer != b.layer || trigger != b.trigger || c->isStatic != b.isStatic) {
            b.layer = layer;
            b.trigger = trigger;
            b.isStatic = c->isStatic;
            Refile(b);
        }
        const Transform* t = b.object->GetTransform();
        ColliderShape desc = c->Shape();
        Vector3 scale = t->LossyScale();
        bool posed = false;
        if (!b.shape || !(desc == b.desc) || !(scale == b.scale)) {
            b.desc = desc;
            b.scale = scale;
            // The assignment frees the old shape while obj still points to it, so the new pointer
            // must be set before anything queries the world.
            b.shape = MakeShape(desc, scale);
            b.obj.setCollisionShape(b.shape.get());
            posed = true;
        }
        Vector3 pos = t->TransformPoint(desc.center);
        Quaternion rot = t->Rotation();
        if (posed || !(pos == b.pos) || !(rot == b.rot)) {
            b.pos = pos;
            b.rot = rot;
            b.obj.setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
            // During AddCollider there is no handle yet; adding the object computes its AABB then.
            if (b.obj.getBroadphaseHandle()) world.updateSingleAabb(&b.obj);
        }
    }

    // Re-enters the broadphase so that its pairs are filtered again.
    void Refile(ColliderBody& b)
    {
        if (b.obj.getBroadphaseHandle()) world.removeCollisionObject(&b.obj);
        b.obj.setCollisionFlags(b.isStatic ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT);
        world.addCollisionObject(&b.obj);
    }

    // Moves only the collision object, for contact tests along the way. b.pos and the AABB in the
    // broadphase keep the old pose until Sync.
    void Place(ColliderBody& b, const btVector3& center)
    {
        b.obj.setWorldTransform(btTransform(ToBt(b.rot), center));
    }

    // Returns the nearest blocking hit as a fraction (0..1) of the way and a unit normal. fraction
    // and normal are left unset when it returns false.
    bool Sweep(const ColliderBody& b, const btVector3& from, const btVector3& to, const QueryFilter& f,
               btScalar& fraction, btVector3& normal)
    {
        // Below a length of 1e-6 there is no direction to normalize in SweepCallback.
        if ((to - from).length2() < 1e-12) return false;
        btQuaternion q = ToBt(b.rot);
        SweepCallback cb(from, to, f);
        world.convexSweepTest(b.shape.get(), btTransform(q, from), btTransform(q, to), cb, 0);
        if (!cb.hasHit()) return false;
        fraction = cb.m_closestHitFraction;
        normal = cb.m_hitNormalWorld.normalized();
        return true;
    }

    // Pushes the shape at center out of what it overlaps.
    btVector3 Recover(ColliderBody& b, btVector3 center, const QueryFilter& f, float skin)
    {
        // Each pass resolves only the deepest overlap, since one push can cure or cause others.
        // Four passes bound the work, so a shape wedged in tightly may still overlap afterwards.
        for (int i = 0; i < 4; ++i) {
            Place(b, center);
            PenetrationCallback cb(&b.obj, f);
            world.contactTest(&b.obj, cb);
            if (cb.depth <= 0) break;
            // With depth 0.1 and skin 0.005 the shape moves 0.105 and ends with a small gap, not
            // in exact contact.
            center += cb.push * (cb.depth + skin);
        }
        return center;
    }

    // Up to four sweeps along motion. Each hit stops pos at the contact, skin off the surface,
    // and hands the normal and the motion not taken to `hit`, which returns the motion to go on
    // with (zero ends the slide).
    template <class Hit>
    void Slide(const ColliderBody& b, btVector3& pos, btVector3 motion, const QueryFilter& f, float skin, Hit hit)
    {
        // The limit ends the bouncing between surfaces in a corner; motion left after the fourth
        // hit is dropped.
        for (int iter = 0; iter < 4 && motion.length2() > 1e-12; ++iter) {
            btScalar frac;
            btVector3 n;
            if (!Sweep(b, pos, pos + motion, f, frac, n)) {
                pos += motion;
                return;
            }
            // Motion (0, -1, 0) with a hit at fraction 0.6 on a floor and skin 0.01 lowers pos by
            // 0.59 and hands on (0, -0.4, 0).
            pos += motion * frac + n * skin;
            motion = hit(n, motion * (1 - frac));
        }
    }

    // The filter of a moving body: solid colliders on the layers its own layer meets in the
    // matrix. It points to b and must not outlive it.
    QueryFilter SolidFilterFor(const ColliderBody& b) const
    {
        QueryFilter f;
        f.self = &b;
        f.layerMask = Physics::LayerCollisionMask(b.layer);
        f.solidOnly = true;
        return f;
    }

    void Dispatch(Contact kind, Collider* self, Collider* other)
    {
        GameObject* go = self->GetGameObject();
        if (go->IsDestroyPending()) return;
        const auto& comps = go->Components();
        // Walks by index and reads the size anew each round, holding no iterator across a handler
        // call. Whether a component is enabled or about to be destroyed is likewise checked just
        // before its turn.
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (c->IsDestroyPending() || !c->Enabled()) continue;
            switch (kind) {
            case Contact::Enter: c->OnTriggerEnter(*other); break;
            case Contact::Stay: c->OnTriggerStay(*other); break;
            case Contact::Exit: c->OnTriggerExit(*other); break;
            }
        }
    }

    // Tells both sides, a first. Handlers of the first side may destroy either collider, hence the
    // second check of the references.
    void Report(Contact kind, const Ref<Collider>& a, const Ref<Collider>& b)
    {
        if (!a || !b) return;
        Dispatch(kind, a.Get(), b.Get());
        if (a && b) Dispatch(kind, b.Get(), a.Get());
    }

    void FindContacts()
    {
        // Pairs come from the AABBs in the broadphase, so the bodies must have been synced before.
        // The dispatch then fills the manifolds read below.
        world.computeOverlappingPairs();
        dispatcher.dispatchAllCollisionPairs(broadphase.getOverlappingPairCache(), world.getDispatchInfo(), &dispatcher);
        ++step;
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            ColliderBody* a = BodyOf(m->getBody0());
            ColliderBody* b = BodyOf(m->getBody1());
            // Pairs were filtered when they formed, and the collision matrix may have changed
            // since.
            if (!a || !b || !ReportsContacts(a, b)) continue;
            bool touching = false;
            // A manifold can exist for shapes that are merely close; only a point at distance 0 or
            // less counts as touching.
            for (int k = 0; k < m->getNumContacts() && !touching; ++k) touching = m->getContactPoint(k).getDistance() <= 0;
            if (!touching) continue;
            // Puts the lower id first, as PairKey expects.
            if (a->id > b->id) std::swap(a, b);
            auto [it, fresh] = pairs.try_emplace(PairKey{a->id, b->id});
            if (fresh) {
                it->second.a = a->collider;
                it->second.b = b->collider;
            }
            it->second.seen = step;
        }
    }

    void ReportContacts()
    {
        // Ended contacts first, then new and lasting ones in a stable order. Handlers may take
        // colliders out of the world (which reports their exits at once), so every pair is
        // looked up again before it is reported.
        std::vector<std::pair<Ref<Collider>, Ref<Collider>>> ended;
        // Keys, not iterators: a handler that removes a collider erases entries of pairs while
        // this list is being walked.
        std::vector<PairKey> current;
        current.reserve(pairs.size());
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->second.seen != step) {
                if (it->second.entered) ended.emplace_back(it->second.a, it->second.b);
                it = pairs.erase(it);
            } else {
                current.push_back(it->first);
                ++it;
            }
        }
        for (auto& [a, b] : ended) Report(Contact::Exit, a, b);
        for (const PairKey& key : current) {
            auto it = pairs.find(key);
            if (it == pairs.end()) continue;
            // Copied out of the map because the handler may erase this entry.
            Ref<Collider> a = it->second.a, b = it->second.b;
            Contact kind = it->second.entered ? Contact::Stay : Contact::Enter;
            // Set before the handlers run: if one of them removes a collider of this pair,
            // RemoveCollider must find it entered to report the Exit.
            it->second.entered = true;
            Report(kind, a, b);
        }
    }

    // Moves each active, non-kinematic rigid body by one step, in list order. It relies on the
    // SyncAll that FixedStep runs first, as b.pos is taken as the starting point.
    void Integrate(float dt, Vector3 gravity)
    {
        for (size_t i = 0; i < rigidbodies.size(); ++i) {
            Rigidbody* rb = rigidbodies[i];
            if (rb->isKinematic || !rb->IsActiveAndEnabled()) continue;
            // Velocity is updated before the position: from rest, gravity -10 and dt 0.02 give
            // -0.2, and the body falls 0.004 in this very step.
            if (rb->useGravity) rb->_velocity += gravity * dt;
            Vector3 delta = rb->_velocity * dt;
            // Moves shorter than 1e-7 are skipped; the velocity change above is kept.
            if (delta.SqrMagnitude() < 1e-14f) continue;
            GameObject* go = rb->GetGameObject();
            ColliderBody* shape = nullptr;
            // Only the first solid collider on the body's own object is swept. Without one the
            // body moves freely, stopped by nothing.
            for (auto& c : go->Components())
                if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->_body && !col->_body->trigger) {
                    shape = col->_body;
                    break;
                }
            Transform* t = go->GetTransform();
            if (!shape) {
                t->SetPosition(t->Position() + delta);
                continue;
            }
            ColliderBody& b = *shape;
            QueryFilter f = SolidFilterFor(b);
            btVector3 start = ToBt(b.pos);
            btVector3 pos = Recover(b, start, f, kContactOffset);
            btVector3 v = ToBt(rb->_velocity);
            Slide(b, pos, ToBt(delta), f, kContactOffset, [&](const btVector3& n, const btVector3& rest) {
                btScalar into = v.dot(n);
                // Takes away only the part of the velocity that runs into the surface: (3, -4, 0)
                // on a floor becomes (3, 0, 0), without bounce or friction.
                if (into < 0) v -= n * into;
                return rest - n * rest.dot(n);
            });
            rb->_velocity = FromBt(v);
            Vector3 moved = FromBt(pos - start);
            // pos is the shape's center, not the object's origin, so the object is shifted by the
            // difference. That difference includes the push from Recover.
            t->SetPosition(t->Position() + moved);
            // Bodies later in the list then sweep against the new place.
            Sync(b);
        }
    }

    // Moves in phases: out of overlaps, up, sideways, down. Each phase starts from the pos the one
    // before left, and flags gathers the surfaces met. The controller must already be in the
    // world, since _body is used unchecked.
    int MoveController(CharacterController& cc, Vector3 delta)
    {
        ColliderBody& b = *cc._body;
        SyncIfStale();
        // Done even when the world is not stale, so that the move starts from the controller's
        // current transform and settings.
        Sync(b);
        cc._lastMotion = Vector3::Zero();
        // A NaN passes the length comparison, so the components are tested on their own.
        if (delta.Magnitude() < cc.minMoveDistance || !std::isfinite(delta.x) || !std::isfinite(delta.y) ||
            !std::isfinite(delta.z))
            return cc._flags = CollisionNone;

        const float skin = std::max(1e-4f, cc.skinWidth);
        // The limit as the smallest upward part of a walkable normal: 45 degrees gives about
        // 0.707.
        const float cosSlope = std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
        // Normals within about 3 degrees of horizontal count as sides.
        constexpr float kSideEps = 0.05f;
        QueryFilter f = SolidFilterFor(b);
        int flags = CollisionNone;
        const btVector3 up(0, 1, 0);

        btVector3 start = ToBt(b.pos);
        btVector3 pos = Recover(b, start, f, skin);

        auto classify = [&](const btVector3& n) {
            if (n.y() > kSideEps) return int(CollisionBelow);
            if (n.y() < -kSideEps) return int(CollisionAbove);
            return int(CollisionSides);
        };
        // Straight up until something is in the way.
        auto rise = [&](float amount) {
            btScalar frac;
            btVector3 n;
            btVector3 target = pos + up * amount;
            if (!Sweep(b, pos, target, f, frac, n)) {
                pos = target;
                return amount;
            }
            float before = float(pos.y());
            // Returns the height really gained, skin included, so that the descent can give back
            // just that much.
            pos += up * (amount * frac) + n * skin;
            flags |= classify(n);
            return std::max(0.0f, float(pos.y()) - before);
        };

        btVector3 horizontal(delta.x, 0, delta.z);
        // Steps are tried only with sideways motion and no upward motion. For delta (0.1, -0.02,
        // 0) and stepOffset 0.3 the shape rises 0.3, goes 0.1 sideways and then asks for 0.32
        // down.
        float stepUp = horizontal.length2() > 1e-12 && delta.y <= 0 ? std::max(0.0f, cc.stepOffset) : 0.0f;
        if (delta.y > 0) rise(delta.y);
        float lifted = stepUp > 0 ? rise(stepUp) : 0.0f;

        // Along the ground: climb walkable slopes, slide along walls and steep slopes.
        Slide(b, pos, horizontal, f, skin, [&](const btVector3& n, const btVector3& rest) {
            flags |= classify(n);
            // Walkable: motion is bent along the slope. On a 30 degree slope with normal (-0.5,
            // 0.866, 0), a rest of (1, 0, 0) becomes (0.75, 0.433, 0).
            if (n.y() >= cosSlope) return btVector3(rest - n * rest.dot(n));
            btVector3 nh(n.x(), 0, n.z());
            btVector3 motion;
            if (nh.length2() < 1e-8) {
                motion = rest - n * rest.dot(n);
            } else {
                // Too steep: the normal is flattened, so the slope acts as an upright wall and
                // gives no height. Motion straight at it ends; motion at an angle keeps its
                // sideways part.
                nh.normalize();
                motion = rest - nh * rest.dot(nh);
            }
            if (motion.y() > 0) motion.setY(0);
            return motion;
        });

        // Down by the step taken and the fall asked for; steep slopes are slid down.
        float down = lifted + std::max(0.0f, -delta.y);
        // A walkable floor ends the descent, so a character at rest does not creep downhill. On a
        // 60 degree slope with normal (0.866, 0.5, 0), a rest of (0, -1, 0) turns into (0.433,
        // -0.75, 0). When down is 0 no sweep is made.
        Slide(b, pos, -up * down, f, skin, [&](const btVector3& n, const btVector3& rest) {
            if (n.y() >= cosSlope) {
                flags |= CollisionBelow;
                return btVector3(0, 0, 0);
            }
            flags |= CollisionSides;
            btVector3 motion = rest - n * rest.dot(n);
            if (motion.y() > 0) motion.setY(0);
            return motion;
        });

        Vector3 moved = FromBt(pos - start);
        Transform* t = cc.GetTransform();
        t->SetPosition(t->Position() + moved);
        Sync(b);
        cc._lastMotion = moved;
        cc._flags = flags;
        cc._grounded = (flags & CollisionBelow) != 0;
        return flags;
    }

    // Sweeps a sphere and returns the nearest hit, leaving out colliders it overlaps at the start.
    // On false, hit is not written.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit, float distance, int layerMask,
                    QueryTriggerInteraction triggers)
    {
        // Written as negated comparisons so that NaN is refused too.
        if (!(distance > 0) || !(radius > 0) || !std::isfinite(distance)) return false;
        Vector3 dir = direction.Normalized();
        // A unit vector has squared length 1; less than half of that means direction had no usable
        // length.
        if (dir.SqrMagnitude() < 0.5f) return false;
        SyncIfStale();
        btSphereShape sphere(radius);
        btVector3 from = ToBt(origin);
        btVector3 to = ToBt(origin + dir * distance);

        QueryFilter f;
        f.layerMask = layerMask;
        f.solidOnly = triggers == QueryTriggerInteraction::Ignore;
        // A temporary object that is never added to the world; it only carries the sphere for the
        // contact test.
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), from));
        OverlapCallback overlaps(&probe, f);
        world.contactTest(&probe, overlaps);
        // f gains the skip list only now, because the contact test had to see those colliders. It
        // points into overlaps, which lives until the sweep is done.
        f.skip = &overlaps.hits;

        SweepCallback cb(from, to, f);
        btTransform tf(btQuaternion::getIdentity(), from), tt(btQuaternion::getIdentity(), to);
        world.convexSweepTest(&sphere, tf, tt, cb, 0);
        if (!cb.hasHit()) return false;
        if (hit) {
            // The fraction covers the whole cast: 0.25 of a distance of 8 is 2.
            hit->distance = float(cb.m_closestHitFraction) * distance;
            hit->normal = FromBt(cb.m_hitNormalWorld.normalized());
            hit->point = FromBt(cb.m_hitPointWorld);
            hit->collider = BodyOf(cb.m_hitCollisionObject)->collider;
        }
        return true;
    }
};

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Engine& engine)
{
    // The world is made the first time an engine is asked for it.
    if (auto* w = engine.Get<PhysicsWorld>()) return *w;
    return *engine.Add<PhysicsWorld>();
}

// Transforms are read again at the first query of the frame. Later queries reuse that state, so
// objects moved in between need SyncTransforms to be seen.
void PhysicsWorld::BeginFrame() { _impl->stale = true; }

// One step: sync, move the rigid bodies, find contacts, report them. The second sync brings along
// colliders that moved with a body, such as those on child objects, before contacts are sought.
void PhysicsWorld::FixedStep(float dt)
{
    Impl& m = *_impl;
    m.SyncAll();
    if (!m.rigidbodies.empty()) {
        m.Integrate(dt, gravity);
        m.SyncAll();
    }
    m.FindContacts();
    m.ReportContacts();
    // Trigger handlers may have moved objects.
    m.stale = true;
}

void PhysicsWorld::SyncTransforms() { _impl->SyncAll(); }

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit, float distance,
                              int layerMask, QueryTriggerInteraction triggers)
{
    return _impl->SphereCast(origin, radius, direction, hit, distance, layerMask, triggers);
}

size_t PhysicsWorld::ColliderCount() const { return _impl->bodies.size(); }
// Pairs found touching in the last step, less those whose colliders were removed since.
size_t PhysicsWorld::ContactCount() const { return _impl->pairs.size(); }

void PhysicsWorld::AddCollider(Collider& c)
{
    // Adding a collider twice does nothing.
    if (c._body) return;
    auto* b = new ColliderBody;
    b->collider = &c;
    b->object = c.GetGameObject();
    b->id = c.InstanceId();
    b->index = _impl->bodies.size();
    b->obj.setUserPointer(b);
    // Layer, trigger and static flag are filled in up front so that the Sync below sees no change
    // and does not call Refile while there is still no shape.
    b->layer = b->object->Layer();
    b->trigger = c.isTrigger && !dynamic_cast<CharacterController*>(&c);
    b->isStatic = c.isStatic;
    c._body = b;
    c._world = this;
    b->owner = Impl::OwnerOf(b->object);
    // A new controller can become the owner of other colliders; a plain collider affects only
    // itself.
    if (dynamic_cast<CharacterController*>(&c)) _impl->ownersDirty = true;
    _impl->bodies.push_back(b);
    _impl->Sync(*b);  // builds the shape
    _impl->Refile(*b);
    _impl->stale = true;
}

void PhysicsWorld::RemoveCollider(Collider& c, bool reportExits)
{
    ColliderBody* b = c._body;
    if (!b) return;
    Impl& m = *_impl;
    // Must come before the delete, as it takes the object and its pairs out of Bullet.
    m.world.removeCollisionObject(&b->obj);
    auto& list = m.bodies;
    // The last body fills the gap: removing A from [A, B, C] leaves [C, B], with C's index set to
    // 0.
    if (b->index != list.size() - 1) {
        list[b->index] = list.back();
        list[b->index]->index = b->index;
    }
    list.pop_back();
    c._body = nullptr;
    if (dynamic_cast<CharacterController*>(&c)) m.ownersDirty = true;
    // Saved because b is gone by the time the pairs are searched.
    uint64_t id = b->id;
    delete b;

    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> ended;
    for (auto it = m.pairs.begin(); it != m.pairs.end();) {
        if (it->first.a == id || it->first.b == id) {
            // A pair found in this step but not yet reported as entered vanishes silently.
            if (it->second.entered) ended.emplace_back(it->second.a, it->second.b);
            it = m.pairs.erase(it);
        } else {
            ++it;
        }
    }
    // A collider in its destructor is no longer whole enough to be handed to anyone.
    if (!reportExits) return;
    // Reported last, once the list and the map are consistent again, since handlers may add or
    // remove colliders themselves.
    for (auto& [a, other] : ended) m.Report(Contact::Exit, a, other);
}

void PhysicsWorld::AddBody(Rigidbody& rb)
{
    if (rb._world) return;
    rb._world = this;
    // Colliders on this object or below it may now have a new owner; the next SyncAll finds out.
    _impl->ownersDirty = true;
    rb._index = _impl->rigidbodies.size();
    _impl->rigidbodies.push_back(&rb);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb)
{
    if (rb._world != this) return;
    auto& list = _impl->rigidbodies;
    // The same swap with the last entry as in RemoveCollider, so the order of bodies is not kept.
    if (rb._index != list.size() - 1) {
        list[rb._index] = list.back();
        list[rb._index]->_index = rb._index;
    }
    list.pop_back();
    rb._world = nullptr;
    _impl->ownersDirty = true;
}

int PhysicsWorld::MoveController(CharacterController& cc, Vector3 delta) { return _impl->MoveController(cc, delta); }

}  // namespace engine
