/*
 * Implements the engine's rotation, interpolation and scalar helpers on top of GLM. Angles are
 * degrees at the interface and radians inside. Directions too short to normalise get a fallback,
 * such as the identity rotation or a plain linear blend, because dividing by their length could
 * give NaN or infinity.
 */
#include "platform/runtime/Math.h"

#include <algorithm>
#include <cmath>

namespace by {

Quaternion AngleAxis(float angle, const Vector3& axis) {
  float len = glm::length(axis);
  if (len < 1e-12f) return QuaternionIdentity();
  return glm::angleAxis(angle * Deg2Rad, axis / len);
}

Quaternion Euler(float x, float y, float z) {
  Quaternion qx = AngleAxis(x, Vector3(1, 0, 0));
  Quaternion qy = AngleAxis(y, Vector3(0, 1, 0));
  Quaternion qz = AngleAxis(z, Vector3(0, 0, 1));
  return qy * qx * qz;
}

static float Wrap360(float a) {
  // fmod keeps the sign of its input: -450 becomes -90, and the add turns it into 270.
  float r = std::fmod(a, 360.0f);
  if (r < 0) r += 360.0f;
  // A value a hair below zero lands on 360 after the add; that reads as 0.
  if (r >= 360.0f) r = 0.0f;
  return r;
}

Vector3 EulerAngles(const Quaternion& qin) {
  Quaternion q = glm::normalize(qin);
  // R = Ry * Rx * Rz. Column-major matrix from GLM: m[col][row].
  glm::mat3 m = glm::mat3_cast(q);
  // Element (row 1, col 2) = -sin(x).
  float sx = -m[2][1];
  // Rounding can push the element slightly past 1, where asin returns NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x, y, z;
  // Close to a pitch of 90 degrees (from about 89.92) the arguments of both atan2 calls shrink
  // towards zero, and y and z can no longer be told apart.
  if (std::fabs(sx) < 0.999999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);  // r02, r22
    z = std::atan2(m[0][1], m[1][1]);  // r10, r11
  } else {
    // Gimbal lock: put all the turn into y.
    x = sx > 0 ? PI / 2 : -PI / 2;
    y = std::atan2(-m[0][2], m[0][0]);  // -r20, r00
    z = 0.0f;
  }
  return Vector3(Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  float len = glm::length(forward);
  if (len < 1e-9f) return QuaternionIdentity();
  Vector3 f = forward / len;
  Vector3 r = glm::cross(up, f);
  // up is parallel to forward, so the cross product has no direction. The x axis replaces up, or
  // the z axis when forward itself lies along x.
  if (glm::length(r) < 1e-6f) {
    r = glm::cross(Vector3(1, 0, 0), f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(0, 0, 1), f);
  }
  r = glm::normalize(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Clamp01(t);
  Quaternion bb = b;
  // q and -q are the same rotation; a negative dot product means the pair lies the long way round.
  if (glm::dot(a, b) < 0) bb = -b;
  return glm::normalize(glm::slerp(a, bb, t));
}

Vector3 SlerpVector(const Vector3& a, const Vector3& b, float t) {
  t = Clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-9f || lb < 1e-9f) return Lerp(a, b, t);
  Vector3 na = a / la, nb = b / lb;
  float d = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
  float ang = std::acos(d);
  // Length is blended apart from direction: lengths 2 and 4 at t = 0.5 give 3, whatever the angle
  // between them.
  float len = la + (lb - la) * t;
  if (ang < 1e-6f) return na * len;
  Vector3 axis = glm::cross(na, nb);
  // Opposite vectors leave the turning axis open, so one perpendicular to na is picked, using y
  // when na lies along x.
  if (glm::length(axis) < 1e-6f) {
    axis = glm::cross(na, Vector3(1, 0, 0));
    if (glm::length(axis) < 1e-6f) axis = glm::cross(na, Vector3(0, 1, 0));
  }
  Quaternion q = glm::angleAxis(ang * t, glm::normalize(axis));
  return (q * na) * len;
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
  t = Clamp01(t);
  return a + (b - a) * t;
}

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Round(float v) { return std::nearbyint(v); }  // default rounding mode: halves to even
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
float MoveTowards(float c, float t, float d) {
  // Lands on the target instead of overshooting: from 8 towards 10 with a step of 5 gives 10. A
  // negative step moves away from the target.
  if (std::fabs(t - c) <= d) return t;
  return c + (t > c ? d : -d);
}
// floor makes negative input wrap upwards: -30 with length 360 gives 330. The clamp catches
// rounding at the ends.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// The shorter signed turn, in (-180, 180]: from 350 to 10 is 20, from 10 to 350 is -20.
float DeltaAngle(float c, float t) {
  float d = Repeat(t - c, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
bool Approximately(float a, float b) {
  // The tolerance grows with the larger magnitude, but the fixed floor of 8e-6 governs up to
  // magnitude 8, so values near zero can still match.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}

}  // namespace by
