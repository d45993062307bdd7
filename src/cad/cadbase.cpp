/*
 * Does the shared arithmetic of the drawing layer: plane coordinates, arc angles, number and
 * handle text, object references and colours. planeToWorld builds the frame that both point
 * conversions and insertTransform rest on, so its axes decide their results. Colour lookups go
 * through one palette table, built on first use and not changed afterwards. Object ids offer a
 * quiet route that returns null and a strict one that throws OdError.
 */
#include "cad/cadbase.h"

#include <charconv>

#include "cad/dbobjects.h"

// The product applies o first and this matrix second, because points are column vectors on the
// right.
CadMatrix3d CadMatrix3d::operator*(const CadMatrix3d& o) const {
  CadMatrix3d r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

CadMatrix3d CadMatrix3d::planeToWorld(const CadVector3d& normal) {
  CadVector3d n = normal.normal();
  // normal() hands a zero vector back unchanged, so a missing direction falls back to the world Z
  // axis.
  if (n.length() == 0) n = CadVector3d::kZAxis();
  // Arbitrary axis rule.
  CadVector3d ax = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64)
                       ? CadVector3d(0, 1, 0).cross(n)
                       : CadVector3d(0, 0, 1).cross(n);
  ax = ax.normal();
  CadVector3d ay = n.cross(ax).normal();
  CadMatrix3d r;
  // The axes go in as columns, and the fourth column stays zero, so this is a pure rotation. For
  // normal (0, 0, -1) ax is (-1, 0, 0) and ay is (0, 1, 0): X is mirrored while Y keeps its
  // direction.
  r.m[0][0] = ax.x; r.m[0][1] = ay.x; r.m[0][2] = n.x;
  r.m[1][0] = ax.y; r.m[1][1] = ay.y; r.m[1][2] = n.y;
  r.m[2][0] = ax.z; r.m[2][1] = ay.z; r.m[2][2] = n.z;
  return r;
}

CadMatrix3d CadMatrix3d::insertTransform(const CadPoint3d& basePoint, const CadVector3d& scale,
                                         double rotation, const CadVector3d& normal,
                                         const CadPoint3d& position) {
  CadMatrix3d toBase;
  toBase.m[0][3] = -basePoint.x;
  toBase.m[1][3] = -basePoint.y;
  toBase.m[2][3] = -basePoint.z;
  CadMatrix3d sc;
  sc.m[0][0] = scale.x;
  sc.m[1][1] = scale.y;
  sc.m[2][2] = scale.z;
  CadMatrix3d rot;
  // The angle is in radians and turns about the Z axis of the object coordinate system, since ocs
  // is applied later.
  double c = std::cos(rotation), s = std::sin(rotation);
  rot.m[0][0] = c; rot.m[0][1] = -s;
  rot.m[1][0] = s; rot.m[1][1] = c;
  CadMatrix3d ocs = planeToWorld(normal);
  // position is given in object coordinates, but tr acts after ocs, so it has to be converted to
  // world first.
  CadPoint3d wpos = ocsToWcs(position, normal);
  CadMatrix3d tr;
  tr.m[0][3] = wpos.x;
  tr.m[1][3] = wpos.y;
  tr.m[2][3] = wpos.z;
  // Read from right to left. With base (1, 0, 0), scale 2, a quarter turn, normal +Z and position
  // (10, 0, 0), the point (2, 0, 0) goes to (1, 0, 0), (2, 0, 0), (0, 2, 0) and finally (10, 2,
  // 0).
  return tr * ocs * rot * sc * toBase;
}

CadPoint3d ocsToWcs(const CadPoint3d& p, const CadVector3d& normal) {
  // For a normal along +Z the frame is the identity, so the point comes back exactly, without
  // rounding.
  if (normal.x == 0 && normal.y == 0 && normal.z > 0) return p;
  return CadMatrix3d::planeToWorld(normal).apply(p);
}

CadPoint3d wcsToOcs(const CadPoint3d& p, const CadVector3d& normal) {
  if (normal.x == 0 && normal.y == 0 && normal.z > 0) return p;
  CadMatrix3d m = CadMatrix3d::planeToWorld(normal);
  // The rotation is orthonormal: its inverse is its transpose.
  return {m.m[0][0] * p.x + m.m[1][0] * p.y + m.m[2][0] * p.z,
          m.m[0][1] * p.x + m.m[1][1] * p.y + m.m[2][1] * p.z,
          m.m[0][2] * p.x + m.m[1][2] * p.y + m.m[2][2] * p.z};
}

int extrusionSense(const CadVector3d& n) {
  const double length = n.length();
  // The negated comparison also catches a NaN length. The tolerance scales with the length, so the
  // normal need not be a unit vector: (0, 0, -5) gives -1.
  if (!(length > 0) || !std::isfinite(length) || std::fabs(n.x) > 1e-9 * length || std::fabs(n.y) > 1e-9 * length)
    return 0;
  return n.z < 0 ? -1 : 1;
}

double normalizedDegrees(double degrees) {
  // The remainder takes the sign of 360, as Python's % does (-1e-20 gives 360).
  double r = std::fmod(degrees, 360.0);
  // A negative multiple such as -360 leaves -0.0, which compares equal to 0 and is returned as
  // plain 0.
  if (r == 0) return 0.0;
  if (r < 0) r += 360.0;
  return r;
}

void normalizeArcDegrees(double& start, double& end) {
  const double s = normalizedDegrees(start), e = normalizedDegrees(end);
  // Compares the original angles, so it must come before the assignments below. 90 and 450 both
  // reduce to 90 and become 90 to 450, while 30 and 30 stay equal.
  const bool whole = e == s && end != start;
  start = s;
  end = whole ? s + 360.0 : e;
}

bool isNonFiniteNumber(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  // from_chars accepts no leading plus sign, so one is removed here.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return false;
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be a number: "1e999x" stops at the x and is refused.
  if (r.ptr != s.data() + s.size()) return false;
  if (r.ec == std::errc()) return !std::isfinite(v);
  if (r.ec != std::errc::result_out_of_range) return false;
  // Out of range: too large (no exponent, or a positive one), not too small.
  const std::size_t e = s.find_first_of("eE");
  if (e == std::string_view::npos) return true;
  long long exponent = 0;
  std::string_view x = s.substr(e + 1);
  if (!x.empty() && x.front() == '+') x.remove_prefix(1);
  const auto q = std::from_chars(x.data(), x.data() + x.size(), exponent);
  // The exponent may itself overflow long long, as in "1e99999999999999999999"; its sign then
  // decides.
  return q.ec == std::errc::result_out_of_range ? x.front() != '-' : exponent > 0;
}

std::string OdError::defaultDescription(OdResult code) {
  switch (code) {
    case OdResult::eOk: return "No error";
    case OdResult::eInvalidInput: return "Invalid input";
    case OdResult::eInvalidIndex: return "Invalid index";
    case OdResult::eNotThatKindOfClass: return "Object of wrong class";
    case OdResult::eKeyNotFound: return "Key not found";
    case OdResult::eDuplicateRecordName: return "Duplicate record name";
    case OdResult::eNullObjectId: return "Null object id";
    case OdResult::eWasErased: return "Object was erased";
    case OdResult::eCantOpenFile: return "Can't open file";
    case OdResult::eFileWriteError: return "File write error";
    case OdResult::eDwgNotSupported: return "DWG files are not supported";
    case OdResult::eBinaryDxfNotSupported: return "Binary DXF files are not supported";
    case OdResult::eDxfSyntaxError: return "DXF syntax error";
    case OdResult::eNotInDatabase: return "Object is not in a database";
    case OdResult::eAlreadyInDatabase: return "Object is already in a database";
  }
  return "Unknown error";
}

std::string OdDbHandle::ascii() const {
  // A 64-bit value needs at most 16 hexadecimal digits. to_chars writes no terminator, so the
  // string is built from the end pointer.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v_, 16);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool OdDbHandle::fromAscii(std::string_view text, OdDbHandle& out) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  // Sixteen digits cannot overflow 64 bits. Leading zeros count towards the limit.
  if (text.empty() || text.size() > 16) return false;
  std::uint64_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v, 16);
  // On failure out keeps its old value. "0x1F" is refused because parsing stops at the x.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  out = OdDbHandle(v);
  return true;
}

// A null id does not count as erased; callers tell the two apart with isNull().
bool OdDbObjectId::isErased() const { return o_ && o_->isErased(); }

OdDbHandle OdDbObjectId::handle() const { return o_ ? o_->handle() : OdDbHandle(); }

OdDbObject* OdDbObjectId::openObject() const { return o_ && !o_->isErased() ? o_ : nullptr; }

OdDbObject* OdDbObjectId::safeOpenObject() const {
  if (!o_) throw OdError(OdResult::eNullObjectId);
  if (o_->isErased()) throw OdError(OdResult::eWasErased);
  return o_;
}

// ---------------------------------------------------------------------------- colours

namespace {

struct Palette {
  std::uint32_t rgb[256];
  Palette() {
    static const std::uint32_t first[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                            0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
    for (int i = 0; i < 10; ++i) rgb[i] = first[i];
    // 10..249: 24 hues of 15 degrees, five shades each, full and half saturation.
    static const double shade[5] = {255, 165, 127, 76, 38};
    for (int i = 10; i < 250; ++i) {
      // Index 34 gives hue 2 and k 4: h is 0.5, the channels are 1, 0.5 and 0, and shade 127 makes
      // 0x7F4000.
      int hue = (i - 10) / 10;
      int k = (i - 10) % 10;
      double h = hue * 15.0 / 60.0;  // sector position 0..6
      double c[3];
      int sector = static_cast<int>(h) % 6;
      double f = h - static_cast<int>(h);
      double up = f, down = 1 - f;
      switch (sector) {
        case 0: c[0] = 1; c[1] = up; c[2] = 0; break;
        case 1: c[0] = down; c[1] = 1; c[2] = 0; break;
        case 2: c[0] = 0; c[1] = 1; c[2] = up; break;
        case 3: c[0] = 0; c[1] = down; c[2] = 1; break;
        case 4: c[0] = up; c[1] = 0; c[2] = 1; break;
        default: c[0] = 1; c[1] = 0; c[2] = down; break;
      }
      std::uint32_t out = 0;
      for (int ch = 0; ch < 3; ++ch) {
        double v = c[ch];
        // Moves each channel halfway to full, so index 10 is 0xFF0000 and index 11 is 0xFF8080.
        if (k % 2 == 1) v = (v + 1) / 2;  // half saturation
        int b = static_cast<int>(v * shade[k / 2] + 0.5);
        if (b > 255) b = 255;
        out = (out << 8) | static_cast<std::uint32_t>(b);
      }
      rgb[i] = out;
    }
    static const std::uint32_t greys[6] = {0x333333, 0x505050, 0x696969, 0x828282, 0xBEBEBE, 0xFFFFFF};
    for (int i = 0; i < 6; ++i) rgb[250 + i] = greys[i];
  }
};

const Palette& palette() {
  static const Palette p;
  return p;
}

}  // namespace

OdCmEntityColor OdCmEntityColor::fromIndex(int aci) {
  OdCmEntityColor c;
  if (aci == 256) return c;
  if (aci == 0) { c.method_ = kByBlock; c.index_ = 0; return c; }
  if (aci == 257) { c.method_ = kNone; c.index_ = 257; return c; }
  c.method_ = kByACI;
  // The lower bound is tested before negating, so the smallest int is never negated. -3 becomes 3
  // and -300 becomes 7.
  if (aci < 0) aci = aci < -255 ? 7 : -aci;  // a switched-off layer's colour
  if (aci > 255) aci = 7;
  c.index_ = static_cast<std::int16_t>(aci);
  return c;
}

OdCmEntityColor OdCmEntityColor::fromRGB(int r, int g, int b) {
  OdCmEntityColor c;
  c.method_ = kByColor;
  // Index 0 marks a true colour without an index of its own, which makes colorIndex() search the
  // palette.
  c.index_ = 0;
  // Only the low byte is kept, so 256 becomes 0 rather than 255.
  c.r_ = static_cast<std::uint8_t>(r & 0xFF);
  c.g_ = static_cast<std::uint8_t>(g & 0xFF);
  c.b_ = static_cast<std::uint8_t>(b & 0xFF);
  return c;
}

OdCmEntityColor OdCmEntityColor::fromRGB(int r, int g, int b, int index) {
  OdCmEntityColor c = fromRGB(r, g, b);
  if (index >= 1 && index <= 255) c.index_ = static_cast<std::int16_t>(index);
  return c;
}

int OdCmEntityColor::colorIndex() const {
  switch (method_) {
    case kByLayer: return 256;
    case kByBlock: return 0;
    case kByACI: return index_;
    case kForeground: return 7;
    case kNone: return 257;
    case kByColor: return index_ > 0 ? index_ : nearestIndex(r_, g_, b_);
    default: return 256;
  }
}

std::uint32_t OdCmEntityColor::rgb() const {
  if (method_ == kByColor) return (std::uint32_t(r_) << 16) | (std::uint32_t(g_) << 8) | b_;
  int i = colorIndex();
  // By layer, by block and none have indices outside 1..255, so they come out as white.
  return paletteRGB(i);
}

std::uint32_t OdCmEntityColor::paletteRGB(int aci) {
  if (aci < 1 || aci > 255) return 0xFFFFFF;
  return palette().rgb[aci];
}

int OdCmEntityColor::nearestIndex(int r, int g, int b) {
  int best = 7;
  long bestD = -1;
  // Starts at 1 because index 0 means by block.
  for (int i = 1; i < 256; ++i) {
    std::uint32_t c = palette().rgb[i];
    // The channels become signed before subtracting; unsigned differences would wrap round.
    long dr = long((c >> 16) & 0xFF) - r, dg = long((c >> 8) & 0xFF) - g, db = long(c & 0xFF) - b;
    long d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index on a tie: white gives 7, not 255, and pure red
    // gives 1, not 10.
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}
