/*
 * Converts tablet packets to drawing coordinates and button events, and computes the scaling a
 * tablet context is opened with. On the opening side, OpenDigitizer asks the driver, then the axis
 * factors, then TabletInit, which passes a context through TabletSetup to Open; a zero from the
 * driver stops the chain. On the packet side, Dispatch leads to HandlePacket and on to
 * ProcessPacket, which uses the origin, scale and rotation held by the component. The pressed
 * flags persist between packets, so button events depend on what came before.
 */
#include "shell/wintab.h"

#include <cmath>

// Long division in base 256: a whole part, then two fraction digits. For 2540 lines per inch (2540
// * 65536) the quotient runs 0, 100, 25801, and 25801 / 65536 is about 0.3937, or 1000 / 2540.
std::uint32_t TabletAxisFactor(std::uint32_t resolution) {
  if (resolution == 0) return 0;
  // 64-bit steps: the quotient of a small resolution does not fit 16 bits before the shifts.
  std::uint64_t divisor = resolution;
  std::uint64_t quotient = 65536000u / divisor;
  std::uint64_t remainder = 65536000u % divisor;
  // Decided once from the full resolution, so both steps scale the same side. A divisor this large
  // is still at least 256 after two shifts, so it cannot reach 0.
  const bool shiftDivisor = (resolution >> 16) >= 256;
  for (int step = 0; step < 2; ++step) {
    if (shiftDivisor) divisor >>= 8;
    else remainder <<= 8;
    quotient = (quotient << 8) + remainder / divisor;
    remainder %= divisor;
  }
  return static_cast<std::uint32_t>(quotient);
}

// Every unit other than inches takes the 2.54 path. A factor of 65536 (1.0) becomes 131072 + 35389
// = 166461.
std::uint32_t TabletAxisFactor(const TabletAxis& axis) {
  const std::uint32_t factor = TabletAxisFactor(axis.resolution);
  if (axis.units == TabletUnitInches) return factor;
  // × 2.54: twice the factor plus 0.54 of it (35389/65536).
  const std::uint64_t f = factor;
  return static_cast<std::uint32_t>(2 * f + ((f * 35389u) >> 16));
}

// The result stays within 0..65535, as sign and higher bits are masked off. Factor 25801 with an
// extent of 25400 gives 9999, close to 1000 counts per inch over ten inches.
std::int32_t TabletOutputExtent(std::uint32_t factor, std::int32_t inputExtent) {
  const std::int64_t product = static_cast<std::int64_t>(factor) * inputExtent;
  return static_cast<std::int32_t>((static_cast<std::uint64_t>(product) >> 16) & 0xFFFFu);
}

// The context must arrive already filled: the input extents and the button-down mask are read from
// it. Of the options, just the system and message bits change, and one of the two is set at a
// time.
void TabletSetup(TabletContext& c, bool relative, std::uint32_t factorX, std::uint32_t factorY) {
  c.name = TabletContextName;
  if (relative) {
    c.options &= ~TabletOptionSystem;
    c.options |= TabletOptionMessages;
  } else {
    c.options &= ~TabletOptionMessages;
    c.options |= TabletOptionSystem;
  }
  c.msgBase = TabletPacketMessage;
  c.pktData = TabletPacketFields;
  c.pktMode = TabletRelativeButtons;
  c.moveMask = TabletPacketFields;
  c.btnUpMask = c.btnDnMask;
  c.outOrgX = 0;
  c.outOrgY = 0;
  c.outExtX = TabletOutputExtent(factorX, c.inExtX);
  c.outExtY = TabletOutputExtent(factorY, c.inExtY);
}

void TabletToDrawing(const TabletTransform& t, std::int32_t x, std::int32_t y, double& outX, double& outY) {
  // 0.001 turns counts into inches before scaling. With scale 2, sine 1 and cosine 0, the position
  // (1000, 0) lands 2 units below originY.
  const double sx = t.scale * (x * 0.001);
  const double sy = t.scale * (y * 0.001);
  outX = t.originX + sx * t.cosine + sy * t.sine;
  outY = t.originY - sx * t.sine + sy * t.cosine;
}

TabletButtonEdge TabletButtonChange(std::uint32_t buttons, bool pressed[16]) {
  TabletButtonEdge edge;
  const unsigned change = buttons >> 16;
  const unsigned number = buttons & 0xFFFFu;
  // Guards the index into the sixteen flags.
  if (number > 15) return edge;
  edge.button = static_cast<int>(number);
  // The word 0x00020003 presses button 3: the first gives Down, and a repeat gives None until a
  // release clears the flag.
  if (change == TabletButtonPressed && !pressed[number]) {
    pressed[number] = true;
    edge.kind = TabletButtonEdge::Down;
  } else if (change == TabletButtonReleased && pressed[number]) {
    pressed[number] = false;
    edge.kind = TabletButtonEdge::Up;
  }
  return edge;
}

TWinTab::TWinTab(QWidget* owner) : QWidget(owner) {
  setObjectName("WinTab");
  // Laid over the drawing frame, it never takes the mouse from it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  // No tablet driver library here: the device layer stays unloaded.
  driverLoaded_ = false;
  errorString_ = "WINTAB32.DLL not found";
}

TWinTab::~TWinTab() { CloseDigitizer(); }

// Angle, sine and cosine are set together, so Transform can use the stored pair for each packet.
void TWinTab::set_rot(double degrees) {
  rotation_ = degrees;
  sine_ = std::sin(degrees * TabletDegreeFactor);
  cosine_ = std::cos(degrees * TabletDegreeFactor);
}

std::uint32_t TWinTab::Info(unsigned, unsigned, void*) { return 0; }
std::intptr_t TWinTab::Open(QWidget*, void*, bool) { return 0; }
bool TWinTab::Packet(std::intptr_t, std::uintptr_t, TabletPacket*) { return false; }
bool TWinTab::Close(std::intptr_t) { return false; }

void TWinTab::OpenDigitizer() {
  if (!driverLoaded_ || Info(0, 0, nullptr) == 0) return;
  present_ = true;
  if (TabletScaling()) context_ = TabletInit(this);
}

// Zero means no context, so calling this twice, or before anything was opened, does nothing.
void TWinTab::CloseDigitizer() {
  if (!context_) return;
  Close(context_);
  context_ = 0;
}

void TWinTab::SetMode(bool relative) {
  // The mode is stored before reopening because TabletInit reads it, and the old context is closed
  // before its handle can be replaced.
  relativeMode_ = relative;
  CloseDigitizer();
  OpenDigitizer();
}

bool TWinTab::TabletScaling() {
  // The device's axes come from the driver, which is not here.
  return false;
}

bool TWinTab::TabletScaling(const TabletAxis& x, const TabletAxis& y) {
  // Both axes are checked before either factor is written, so the pair never ends up half updated.
  if (x.resolution == 0 || y.resolution == 0) return false;
  factorX_ = TabletAxisFactor(x);
  factorY_ = TabletAxisFactor(y);
  return true;
}

// Uses the factors stored by TabletScaling, so that must come first. A return of 0 reads as no
// context.
std::intptr_t TWinTab::TabletInit(QWidget* window) {
  // The default digitizer context in digitizer mode, else the default system context.
  TabletContext context;
  if (!Info(relativeMode_ ? 3 : 4, 0, &context)) return 0;
  TabletSetup(context, relativeMode_, factorX_, factorY_);
  return Open(window, &context, true);
}

bool TWinTab::Dispatch(TabletMessage& message) {
  if (message.msg != TabletPacketMessage) return false;
  HandlePacket(message);
  return true;
}

void TWinTab::HandlePacket(TabletMessage& message) {
  if (OnPacket) {
    bool handled = false;
    OnPacket(*this, message, handled);
    // A handler that sets handled takes the message over: the packet is not fetched, and position
    // and button flags stay as they were.
    if (handled) return;
  }
  TabletPacket packet;
  if (!Packet(message.lParam, message.wParam, &packet)) return;
  ProcessPacket(packet);
}

TabletTransform TWinTab::Transform() const {
  TabletTransform t;
  t.scale = Scale;
  t.originX = OriginX;
  t.originY = OriginY;
  t.sine = sine_;
  t.cosine = cosine_;
  return t;
}

// The absolute position, in inches without origin, scale or rotation, is stored first so handlers
// can read it. The move is reported before the button, so a button handler finds the position
// already current. The pressed flags are updated even when no button handler is set.
void TWinTab::ProcessPacket(const TabletPacket& packet) {
  absX_ = packet.x * 0.001;
  absY_ = packet.y * 0.001;
  double x = 0, y = 0;
  TabletToDrawing(Transform(), packet.x, packet.y, x, y);
  if (OnDigitizerMove) OnDigitizerMove(*this, x, y);
  const TabletButtonEdge edge = TabletButtonChange(packet.buttons, pressed_);
  if (edge.kind == TabletButtonEdge::Down && OnDigitizerButtonDown) OnDigitizerButtonDown(*this, edge.button);
  if (edge.kind == TabletButtonEdge::Up && OnDigitizerButtonUp) OnDigitizerButtonUp(*this, edge.button);
}
