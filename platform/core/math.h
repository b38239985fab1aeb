/*
 * Supplies small copyable structs whose arithmetic is mostly inline, while work that needs roots,
 * trigonometry or text is declared here and defined elsewhere. The vector structs convert into one
 * another implicitly, and a colour passes on to a Vector4 or to and from its 8-bit form the same
 * way. A Quaternion holds a rotation and turns vectors through operator*; Matrix4x4::TRS joins one
 * with a translation and a scale into a matrix that maps points and directions. Most operations
 * return a new value and leave their operands alone. Mathf is stateless, but draws from Random
 * advance shared state, so their results depend on the order of calls since the last seeding or
 * restore.
 */
#pragma once
// Value types and maths of the engine layer: vectors, quaternions, colours,
// rectangles, a 4x4 matrix, Mathf and the engine layer's random source.
//
// Conventions: value-type fields are public (`v.x`); static constants are
// functions (`Vector3::zero()`); derived values are const methods
// (`v.magnitude()`, `q.eulerAngles()`). Angles given to and returned by the
// API are in degrees; the world is left-handed with y up and z forward.
//
// Thread safety: the value types are plain values. `Random` keeps one
// process-wide state and is main-thread only, like the rest of the engine layer.
#include <cstdint>
#include <string>

namespace platform {

// Vector2's converting constructor takes a Vector3 by reference, for which this declaration is
// enough.
struct Vector3;
struct Vector4;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  // Implicit, and Vector3 converts back just as silently. An expression that mixes the two, such
  // as a Vector2 plus a Vector3, is therefore ambiguous to the compiler, and one side has to be
  // converted by name.
  inline Vector2(const Vector3& v);  // drops z

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }

  float magnitude() const;
  // Saves the square root when lengths are only compared, provided the limit is squared too: (3,
  // 4) gives 25, so a limit of 6 is tested as 36.
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  Vector2 normalized() const;
  // Changes this vector in place; normalized() leaves it alone and returns the unit vector.
  void Normalize() { *this = normalized(); }
  void Set(float x_, float y_) { x = x_; y = y_; }
  // Index 0 is x and every other index falls through to y; there is no range check.
  float& operator[](int i) { return i == 0 ? x : y; }
  float operator[](int i) const { return i == 0 ? x : y; }
  std::string ToString() const;

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b);
  static float Angle(Vector2 from, Vector2 to);  // unsigned, degrees
  static float SignedAngle(Vector2 from, Vector2 to);
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);  // t clamped to [0, 1]
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta);
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Min(Vector2 a, Vector2 b);
  static Vector2 Max(Vector2 a, Vector2 b);
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  // A quarter turn counterclockwise with y up, keeping the length: (1, 0) becomes (0, 1).
  static Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
  static Vector2 Reflect(Vector2 dir, Vector2 normal);
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Implicit, so a 2D value can be handed to 3D functions and lands on the z = 0 plane.
  constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0) {}  // z = 0

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  float magnitude() const;
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const;
  void Normalize() { *this = normalized(); }
  void Set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  std::string ToString() const;

  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the operands sets the sign: right crossed with up is forward, and swapping them
  // gives back.
  static Vector3 Cross(const Vector3& a, const Vector3& b);
  static float Distance(const Vector3& a, const Vector3& b);
  static float Angle(const Vector3& from, const Vector3& to);  // unsigned, degrees
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
  static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
  static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Min(const Vector3& a, const Vector3& b);
  static Vector3 Max(const Vector3& a, const Vector3& b);
  static Vector3 Project(const Vector3& v, const Vector3& onNormal);
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
  static Vector3 Reflect(const Vector3& dir, const Vector3& normal);
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
};

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_ = 0, float w_ = 0) : x(x_), y(y_), z(z_), w(w_) {}
  // w becomes 0, which in homogeneous coordinates marks a direction. A point that should pick up a
  // matrix's translation needs w = 1 set explicitly.
  constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0) {}
  constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0), w(0) {}
  // Drops w without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6), not (1, 2, 3).
  constexpr operator Vector3() const { return {x, y, z}; }

  static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
  static constexpr Vector4 one() { return {1, 1, 1, 1}; }
  float magnitude() const;
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  Vector4 normalized() const;
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  std::string ToString() const;
  static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static Vector4 Lerp(const Vector4& a, const Vector4& b, float t);  // t clamped
  static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t);
  static Vector4 Scale(const Vector4& a, const Vector4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
};

// Defined only here because it reads the members of Vector3, which must be a complete type by
// then; inline lets several source files include the definition.
inline Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

// Arithmetic. Equality is approximate, so rounding noise compares equal: two vectors are equal
// when the squared length of their difference is below 1e-10.
constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
// Works component by component, like Scale: (2, 3) * (4, 5) is (8, 15). The three- and
// four-component structs spell this operation Scale.
constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
// A zero d gives IEEE infinities or NaN at run time, so a divisor that may be zero needs checking
// by the caller.
constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
inline Vector2& operator+=(Vector2& a, Vector2 b) { return a = a + b; }
inline Vector2& operator-=(Vector2& a, Vector2 b) { return a = a - b; }
inline Vector2& operator*=(Vector2& a, float d) { return a = a * d; }
inline Vector2& operator/=(Vector2& a, float d) { return a = a / d; }
// The limit amounts to a distance of about 0.00001. Such equality is not transitive: points at 0,
// 0.000008 and 0.000016 match their neighbours, but the outer two differ, so it is no basis for
// hashing or sorting. A NaN or infinite component makes a vector unequal even to itself, since the
// difference is then NaN.
constexpr bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10f; }

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(const Vector3& a, float d) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3 operator*(float d, const Vector3& a) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3 operator/(const Vector3& a, float d) { return {a.x / d, a.y / d, a.z / d}; }
inline Vector3& operator+=(Vector3& a, const Vector3& b) { return a = a + b; }
inline Vector3& operator-=(Vector3& a, const Vector3& b) { return a = a - b; }
inline Vector3& operator*=(Vector3& a, float d) { return a = a * d; }
inline Vector3& operator/=(Vector3& a, float d) { return a = a / d; }
// The threshold is absolute and does not grow with the coordinates. Near 1000 neighbouring floats
// are about 0.00006 apart, more than the limit allows, so there the test is in effect exact.
constexpr bool operator==(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude() < 1e-10f; }

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(const Vector4& a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
constexpr Vector4 operator*(float d, const Vector4& a) { return a * d; }
constexpr Vector4 operator/(const Vector4& a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
constexpr bool operator==(const Vector4& a, const Vector4& b) { return (a - b).sqrMagnitude() < 1e-10f; }

// Starts as the identity, with w = 1, where the vectors start at zero. A rotation needs unit
// length, and the constructor stores its four numbers without normalising them. They hold sines
// and a cosine of half the angle: 90 degrees around y is about (0, 0.707, 0, 0.707).
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // Rotation by z degrees around z, then x around x, then y around y.
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
  static Quaternion AngleAxis(float angle, const Vector3& axis);
  // Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  static Quaternion Inverse(const Quaternion& q);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped, normalised
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
  static float Angle(const Quaternion& a, const Quaternion& b);
  // For unit quaternions this is the cosine of half the angle between them, so rotations 90
  // degrees apart around one axis give about 0.707. A quaternion and its negation turn vectors
  // alike, yet their dot product is -1.
  static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static Quaternion Normalize(const Quaternion& q);

  // Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const;
  // Replaces the whole rotation. The angles themselves are not stored, so reading them back can
  // give other numbers for the same rotation: -10 around x reads as 350. To change one axis, read
  // all three angles, alter one and set them together.
  void set_eulerAngles(const Vector3& e) { *this = Euler(e); }
  Quaternion normalized() const { return Normalize(*this); }
  void ToAngleAxis(float& angle, Vector3& axis) const;
  std::string ToString() const;
};

Quaternion operator*(const Quaternion& a, const Quaternion& b);
// The quaternion stands on the left; there is no overload with the vector first. Euler(0, 90, 0) *
// Vector3::forward() is Vector3::right().
Vector3 operator*(const Quaternion& q, const Vector3& v);
// Equal when the rotations are (nearly) the same: a dot product above 1 - 1e-6.
bool operator==(const Quaternion& a, const Quaternion& b);

// A default Color has alpha 0 and equals clear(), while one built from three numbers is opaque.
// Components are stored unclamped, so values above 1 or below 0 survive arithmetic.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  // Not the plain mix of full red and full green: Color(1, 1, 0) does not compare equal to this.
  static constexpr Color yellow() { return {1, 0.921568632f, 0.0156862754f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color grey() { return gray(); }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  // h, s, v in [0, 1]; hdr false clamps the result to [0, 1].
  static Color HSVToRGB(float h, float s, float v, bool hdr = true);
  // Results come back through the three references. Alpha is not among them, so code that converts
  // to HSV and back has to carry it separately.
  static void RGBToHSV(const Color& c, float& h, float& s, float& v);
  static Color Lerp(const Color& a, const Color& b, float t);  // t clamped
  static Color LerpUnclamped(const Color& a, const Color& b, float t);
  // The weights add up to 1, so white gives 1 and a pure green 0.587. Alpha plays no part.
  float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  float maxColorComponent() const;
  float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
  float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
  constexpr operator Vector4() const { return {r, g, b, a}; }
  std::string ToString() const;
};

constexpr Color operator+(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
constexpr Color operator-(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
constexpr Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Scales alpha along with the colour: white() * 0.5f is (0.5, 0.5, 0.5, 0.5). To dim a colour and
// keep its opacity, put the old alpha back afterwards.
constexpr Color operator*(const Color& a, float d) { return {a.r * d, a.g * d, a.b * d, a.a * d}; }
constexpr Color operator*(float d, const Color& a) { return a * d; }
constexpr Color operator/(const Color& a, float d) { return {a.r / d, a.g / d, a.b / d, a.a / d}; }
// Equal when the squared difference of the four components is below 1e-10.
constexpr bool operator==(const Color& a, const Color& b) {
  // Subtraction does not clamp, so negative differences reach the squares intact. Alpha counts
  // like the rest: red at alpha 1 and at alpha 0.5 differ by 0.25, far above the limit.
  const Color d = a - b;
  return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

// 8-bit colour; converts to and from Color.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  Color32(const Color& c);
  // The float divisor matters: with an integer 255 every value below 255 would become 0. Here 255
  // gives exactly 1 and 128 about 0.502.
  constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  // Exact, unlike Color, because bytes carry no rounding noise; 254 and 255 are different.
  friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

// Width and height may be negative, in which case x and y name the right or top edge instead of
// the left or bottom one. The min and max accessors sort this out, so use them rather than the raw
// fields when the sign is unknown.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
  static constexpr Rect zero() { return {}; }
  // The corners may come in either order. Reversed ones are stored as a negative size:
  // MinMaxRect(3, 5, 1, 2) has width -2, and xMin() still answers 1 and xMax() 3.
  static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }

  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  // Holds for negative sizes as well: x = 10 with width -4 has its centre at 8.
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }
  // With x = 10 and width = -4 the rectangle runs from 6 to 10: xMin() is 10 - 4 and xMax() is x
  // itself.
  constexpr float xMin() const { return width < 0 ? x + width : x; }
  constexpr float xMax() const { return width < 0 ? x : x + width; }
  constexpr float yMin() const { return height < 0 ? y + height : y; }
  constexpr float yMax() const { return height < 0 ? y : y + height; }
  void set_position(Vector2 p) { x = p.x; y = p.y; }
  // Keeps x and y fixed, so the centre shifts.
  void set_size(Vector2 s) { width = s.x; height = s.y; }
  // Works from the current size, so set the size first when both change. With width 10, a centre
  // at 5 puts x at 0; widening to 20 afterwards would move the centre to 10.
  void set_center(Vector2 c) { x = c.x - width / 2; y = c.y - height / 2; }
  // Inclusive of the minimum edges, exclusive of the maximum ones.
  bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  bool Overlaps(const Rect& other) const;
  std::string ToString() const;
  // Compares the four fields exactly, with no tolerance. Two rectangles that cover the same area,
  // one stored with a negative size, are unequal.
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Column-major 4x4 matrix; enough for TRS placement and point transforms.
struct Matrix4x4 {
  // A default matrix is the identity, not zero. Columns lie one after another, so row 0 of column
  // 3 is m[12], and the translation of an affine matrix sits in m[12] to m[14].
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]
  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 zero();
  // Scale acts first, then rotation, then translation, so the offset is neither scaled nor turned.
  // With t = (1, 2, 3), 90 degrees around y and scale 2, the point (0, 0, 1) goes to (0, 0, 2),
  // then (2, 0, 0), then (3, 2, 3).
  static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
  // This and the next two pass neutral values for the parts they leave out: zero offset, identity
  // rotation or a scale of one.
  static Matrix4x4 Translate(const Vector3& t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
  static Matrix4x4 Rotate(const Quaternion& r) { return TRS(Vector3::zero(), r, Vector3::one()); }
  static Matrix4x4 Scale(const Vector3& s) { return TRS(Vector3::zero(), Quaternion::identity(), s); }
  // Returns a reference, so elements can be assigned through it; operator() only reads. Neither
  // index is checked.
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  float operator()(int row, int col) const { return at(row, col); }
  Vector3 MultiplyPoint(const Vector3& p) const;      // with the projective divide
  // Ignores the bottom row, so it suits matrices whose last row is 0, 0, 0, 1, such as those made
  // by TRS; a projection needs MultiplyPoint.
  Vector3 MultiplyPoint3x4(const Vector3& p) const;   // affine
  Vector3 MultiplyVector(const Vector3& v) const;     // no translation
  Vector4 GetColumn(int i) const { return {m[i * 4], m[i * 4 + 1], m[i * 4 + 2], m[i * 4 + 3]}; }
  // A row is spread over the columns, hence the stride of four: row 0 is m[0], m[4], m[8], m[12].
  // A column is four neighbouring floats.
  Vector4 GetRow(int i) const { return {m[i], m[4 + i], m[8 + i], m[12 + i]}; }
  // A scale of 0 on one axis is enough to make a matrix singular. The zero matrix then sends every
  // affine point to the origin, so test for it where such scales can occur.
  Matrix4x4 inverse() const;  // zero matrix when singular
  Matrix4x4 transpose() const;
};
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, const Vector4& v);

struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // Far too small to serve as a tolerance: 1 + Epsilon is still 1 in float. Use Approximately to
  // compare computed values.
  static constexpr float Epsilon = 1.17549435e-38f;  // smallest normal float
  // The builtin is a GCC and Clang extension, so the header depends on a compiler that provides
  // it.
  static constexpr float Infinity = __builtin_inff();
  static constexpr float NegativeInfinity = -__builtin_inff();

  static float Abs(float f);
  // v must be above the smallest int, whose negation does not fit in an int.
  static int Abs(int v) { return v < 0 ? -v : v; }
  static float Sign(float f) { return f >= 0 ? 1.0f : -1.0f; }  // 1 for zero
  // A NaN on either side makes the comparison false, so b is returned; Max behaves the same way.
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static int Min(int a, int b) { return a < b ? a : b; }
  static int Max(int a, int b) { return a > b ? a : b; }
  // Expects lo <= hi. The lower bound is tested first, so Clamp(5, 10, 0) gives 10. A NaN fails
  // both comparisons and passes through unchanged, also in Clamp01 and Lerp.
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  // The float literals pick the float overload; plain 0 and 1 would leave the call ambiguous
  // between the float and int versions.
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  // Extrapolates outside [0, 1]: from 0 to 10, t = 1.5 gives 15 and t = -0.5 gives -5.
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  static float LerpAngle(float a, float b, float t);
  static float InverseLerp(float a, float b, float v);
  static float SmoothStep(float from, float to, float t);
  // velocity is read and written, carrying the motion from one call to the next. Give each
  // smoothed value its own variable and keep it alive between calls.
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                          float maxSpeed = Infinity);
  static float MoveTowards(float current, float target, float maxDelta);
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  // The signed shortest turn: from 350 to 10 is 20, not -340.
  static float DeltaAngle(float current, float target);
  // Wraps negative input upwards: Repeat(-1, 3) is 2, where std::fmod would give -1.
  static float Repeat(float t, float length);
  // Runs up to length and back down: with length 3, an input of 4 is one past the turn and gives
  // 2.
  static float PingPong(float t, float length);
  static bool Approximately(float a, float b);
  static float Sqrt(float f);
  static float Pow(float f, float p);
  static float Exp(float p);
  static float Log(float f);
  static float Log(float f, float base);
  static float Log10(float f);
  static float Sin(float f);
  static float Cos(float f);
  static float Tan(float f);
  static float Asin(float f);
  static float Acos(float f);
  static float Atan(float f);
  // The result is in radians: Atan2(1, 0) is PI / 2. Multiply by Rad2Deg before passing it to
  // functions that take degrees.
  static float Atan2(float y, float x);
  static float Floor(float f);
  static float Ceil(float f);
  static float Round(float f);  // halves to even
  static int FloorToInt(float f);
  static int CeilToInt(float f);
  static int RoundToInt(float f);  // halves to even
  // v & (v - 1) clears the lowest set bit, which leaves nothing only if there was just one: 8 & 7
  // is 0, but 6 & 5 is 4. Testing v > 0 first rules out 0, which would pass the bit test, and
  // keeps v - 1 from overflowing.
  static bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
  static int NextPowerOfTwo(int v);
  static int ClosestPowerOfTwo(int v);
  // Classic gradient noise sampled on a plane; the result lies in about [0, 1].
  static float PerlinNoise(float x, float y);
};

// The engine layer's random source: one process-wide generator (xorshift128), seeded
// from the clock at start-up; `InitState` makes a sequence repeatable.
class Random {
 public:
  static void InitState(int seed);
  // Opaque state for save/restore.
  struct State {
    // An xorshift generator whose words are all zero yields nothing but zeros, so take a State
    // from state() rather than filling one in by hand.
    std::uint32_t s0, s1, s2, s3;
  };
  // Returns a copy. Save it before a run of draws and hand it to set_state to replay them; draws
  // made anywhere else in between advance the same generator.
  static State state();
  static void set_state(const State& s);

  // Because 1 can come up, value() * n cut down to an int can reach n. For an index use the int
  // Range, which stays below its maximum.
  static float value();                      // [0, 1], both ends included
  // The argument types choose the overload: Range(0, 1) can only give 0, while Range(0.0f, 1.0f)
  // gives fractions. Mixing an int with a float is ambiguous and does not compile.
  static int Range(int minInclusive, int maxExclusive);  // max excluded; returns min when max <= min
  static float Range(float minInclusive, float maxInclusive);  // both ends included
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static Vector3 onUnitSphere();
  static Quaternion rotation();
  static Quaternion rotationUniform() { return rotation(); }
  static Color ColorHSV();
  // Hue bounds have no defaults, which keeps this overload apart from the one without arguments.
  // Given hue alone, saturation and value span their full range.
  static Color ColorHSV(float hueMin, float hueMax, float saturationMin = 0, float saturationMax = 1,
                        float valueMin = 0, float valueMax = 1);
};

}  // namespace platform
