// Vector and rotation helpers of the engine layer: GLM types under the engine's names,
// Euler angles in the z-x-y convention, halves-to-even rounding, clamped slerps.
// Pure functions; any thread.
#pragma once

#define GLM_FORCE_CTOR_INIT
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace by {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;

inline Quaternion QuaternionIdentity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }

// Euler angles in degrees: turn about world z, then world x, then world y (q = qY * qX * qZ).
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
// Read-back of Euler(): each angle in [0, 360); pitch in [0, 90] or [270, 360).
Vector3 EulerAngles(const Quaternion& q);
// Rotation of `angle` degrees about `axis` (need not be unit length).
Quaternion AngleAxis(float angle, const Vector3& axis);
// Rotation whose +z looks along `forward` with +y as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
// Shortest-arc slerp with t clamped to [0, 1].
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// Turns the direction and interpolates the length; t clamped to [0, 1].
Vector3 SlerpVector(const Vector3& a, const Vector3& b, float t);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);

float Clamp01(float v);
float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
// Round to the nearest whole number, halves to even: 10.5 -> 10, 11.5 -> 12, -10.5 -> -10.
float Round(float v);
int RoundToInt(float v);
int FloorToInt(float v);
int CeilToInt(float v);
float MoveTowards(float current, float target, float max_delta);
float Repeat(float t, float length);
float DeltaAngle(float current, float target);
bool Approximately(float a, float b);

}  // namespace by
