#pragma once
// Stateless helpers: direction turns, bounds checks, re-parenting, frame-rate-compensated
// decay and blending, rectangle and box hit tests.
#include <optional>
#include <string>
#include <vector>

#include "game/GameBase.h"

namespace game {

class Common {
public:
    enum class eDirection { Up = 0, Down = 1, Right = 2, Left = 3, Max = 4 };
    enum class eDirectionLR { Right = 0, Left = 1, Max = 2 };

    // Values outside Up..Left come back unchanged.
    static eDirection RotationReverse(eDirection dir);
    static eDirection RotationRight(eDirection dir);
    static eDirection RotationLeft(eDirection dir);

    static bool CheckArrayLength(int length, int index) { return index >= 0 && index < length; }
    // An absent container (null) holds no index.
    template <class Container> static bool CheckArray(const Container* array, int index)
    {
        return array && CheckArrayLength(static_cast<int>(array->size()), index);
    }
    template <class Type> static bool CheckList(const std::vector<Type>* list, int index)
    {
        return list && CheckArrayLength(static_cast<int>(list->size()), index);
    }

    // Attach under parent, then zero local position, unit local scale, identity world rotation.
    static void SetParent3D(Transform* trans, Transform* parent);
    // The same; with bestFit a UI element also fills its anchor area exactly.
    static void SetParent2D(Transform* trans, Transform* parent, bool bestFit);

    static Vector3 GetVectorFromRadAngle(float angle);

    // Applied once per elapsed 16 ms of the frame (at least once).
    static float GetDecay(float value, float rate);
    static Vector3 GetSlerp(Vector3 current, Vector3 end, float rate);
    // The step count for a frame time in seconds.
    static int DecaySteps(float frameTime);

    // Rectangles by left-top and right-bottom corner, y up; edges count as inside.
    static bool HitRect(Vector2 cLT1, Vector2 cRB1, Vector2 cLT2, Vector2 cRB2);
    static bool HitRect(Vector2 cLT1, Vector2 cRB1, Vector2 cDot);
    // Box by left-top-front and right-bottom-back corner; faces count as inside.
    static bool HitAABB(Vector3 cLTF1, Vector3 cRBB1, Vector3 cDot);
    static bool HitAABB(Vector3 cPos, float cSize, Vector3 cDot);
    // A whole decimal number, blanks around it and a sign allowed; none for anything else.
    static std::optional<long long> ParseInteger(const std::string& text);
    // text with every occurrence of piece removed.
    static std::string RemoveAll(std::string text, const std::string& piece);
};

}  // namespace game
