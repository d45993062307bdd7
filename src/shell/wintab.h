// The digitizer tablet component. It keeps the tablet interface of the editor: opening a tablet
// context, turning packets into drawing coordinates and reporting puck buttons as events. The
// tablet driver library this needs does not exist on this platform, so the device layer finds
// nothing: Present stays false, ErrorString says the library is missing and no packets arrive.
// The packet maths and the button edges are the pure functions below, which the component
// applies to every packet it is handed (ProcessPacket).
//
// The main window owns one, laid over its drawing frame; the core opens it through the
// layout's openDigitizer; the dialog service edits it (DialogImp::tablet); its move and
// button-up events go through RouteDigitizerMove and RouteDigitizerButtonUp (digconf.h).
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

// Degrees to radians as the tablet computes it (3.1415 / 180, not pi / 180).
inline constexpr double TabletDegreeFactor = 0.01745277777777778;

// Axis units a tablet reports.
enum TabletUnit : unsigned { TabletUnitNone = 0, TabletUnitInches = 1, TabletUnitCentimetres = 2 };

// One axis of a tablet device: range, units and resolution (lines per unit, 16.16 fixed point).
struct TabletAxis {
  std::int32_t min = 0;
  std::int32_t max = 0;
  unsigned units = TabletUnitInches;
  std::uint32_t resolution = 0;
};

// 1000 / resolution as a 16.16 number: 65536000 divided by the resolution, the remainder
// carried into two further 8-bit fraction steps (with a resolution of 256 or more the divisor
// is shifted right by 8 instead of the remainder left). Resolution 0 gives 0.
std::uint32_t TabletAxisFactor(std::uint32_t resolution);
// The factor of an axis in those units: an axis not in inches is multiplied by 2.54 in 16.16
// arithmetic (0.54 taken as 35389/65536).
std::uint32_t TabletAxisFactor(const TabletAxis& axis);
// Output extent of an axis: bits 16 to 31 of factor (16.16) times the input extent.
std::int32_t TabletOutputExtent(std::uint32_t factor, std::int32_t inputExtent);

// The tablet context record as the component sets it up.
struct TabletContext {
  std::string name;
  unsigned options = 0;
  unsigned msgBase = 0;
  std::uint32_t pktData = 0;
  std::uint32_t pktMode = 0;
  std::uint32_t moveMask = 0;
  std::uint32_t btnDnMask = 0;
  std::uint32_t btnUpMask = 0;
  std::int32_t inExtX = 0;
  std::int32_t inExtY = 0;
  std::int32_t outOrgX = 0;
  std::int32_t outOrgY = 0;
  std::int32_t outExtX = 0;
  std::int32_t outExtY = 0;
};
inline constexpr unsigned TabletOptionSystem = 0x0001;    // the tablet moves the system cursor
inline constexpr unsigned TabletOptionMessages = 0x0004;  // packet messages are sent
inline constexpr std::uint32_t TabletPacketFields = 0x1C0;  // buttons, x, y
inline constexpr std::uint32_t TabletRelativeButtons = 0x40;
// Names the context, sends packets here (relative) or to the system cursor, asks for buttons,
// x and y with buttons reported as changes, and sets the output extents from the axis factors.
void TabletSetup(TabletContext& context, bool relative, std::uint32_t factorX, std::uint32_t factorY);

// Where a tablet position (output counts, 1000 per inch) lies in the drawing.
struct TabletTransform {
  double scale = 0;  // drawing units per tablet inch
  double originX = 0;
  double originY = 0;
  double sine = 0;
  double cosine = 1;
};
// X := originX + sx·cos + sy·sin, Y := originY − sx·sin + sy·cos, with sx, sy the scaled inches.
void TabletToDrawing(const TabletTransform& t, std::int32_t x, std::int32_t y, double& outX, double& outY);

// A puck button change read from a packet's button word: the high word is the change (2
// pressed, 1 released), the low word the button number.
struct TabletButtonEdge {
  enum Kind { None, Down, Up } kind = None;
  int button = 0;
};
inline constexpr unsigned TabletButtonPressed = 2;
inline constexpr unsigned TabletButtonReleased = 1;
// The edge the word makes on the sixteen pressed flags (which it updates): a press of a button
// not held is Down, a release of a held button is Up; repeats, other changes and buttons above
// 15 are None.
TabletButtonEdge TabletButtonChange(std::uint32_t buttons, bool pressed[16]);

// A packet as the component reads it: buttons, x and y.
struct TabletPacket {
  std::uint32_t buttons = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The packet window message: its number, the packet serial and the context.
inline constexpr unsigned TabletPacketMessage = 0x7FF0;

struct TabletMessage {
  unsigned msg = TabletPacketMessage;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::intptr_t result = 0;
};

// The name of the editor's tablet context.
inline constexpr char TabletContextName[] = "Sartova Region";

class TWinTab : public QWidget {
 public:
  explicit TWinTab(QWidget* owner = nullptr);
  ~TWinTab() override;

  // Events; none set: nothing is called.
  std::function<void(TWinTab& sender, TabletMessage& message, bool& handled)> OnPacket;
  std::function<void(TWinTab& sender, double x, double y)> OnDigitizerMove;
  std::function<void(TWinTab& sender, int button)> OnDigitizerButtonUp;
  std::function<void(TWinTab& sender, int button)> OnDigitizerButtonDown;

  bool Present() const { return present_; }
  const std::string& ErrorString() const { return errorString_; }
  bool RelativeMode() const { return relativeMode_; }
  double OriginX = 0;
  double OriginY = 0;
  // Drawing units per tablet inch; 0 until the core or the set-up dialog sets it.
  double Scale = 0;
  double get_rot() const { return rotation_; }
  // Rotation in degrees; keeps its sine and cosine (TabletDegreeFactor).
  void set_rot(double degrees);

  // The driver's entry points; 0 without the driver.
  std::uint32_t Info(unsigned category, unsigned index, void* buffer);
  std::intptr_t Open(QWidget* window, void* context, bool enable);
  bool Packet(std::intptr_t context, std::uintptr_t serial, TabletPacket* packet);
  bool Close(std::intptr_t context);

  // Present when the driver answers; then opens a context when the scaling succeeds.
  void OpenDigitizer();
  void CloseDigitizer();
  // Digitizer mode (true: packets come here) or mouse mode; reopens the tablet.
  void SetMode(bool relative);
  // The factors of the device's axes (from the driver); false without them.
  bool TabletScaling();
  // The factors of these axes; false (factors kept) when a resolution is 0.
  bool TabletScaling(const TabletAxis& x, const TabletAxis& y);
  std::intptr_t TabletInit(QWidget* window);

  // The packet message goes to HandlePacket; false for every other message.
  bool Dispatch(TabletMessage& message);
  // OnPacket first, then the packet of the message, if any, through ProcessPacket.
  void HandlePacket(TabletMessage& message);
  // The absolute position, OnDigitizerMove and the button edge of one packet.
  void ProcessPacket(const TabletPacket& packet);

  double GetDigitAbsX() const { return absX_; }
  double GetDigitAbsY() const { return absY_; }
  std::uint32_t FactorX() const { return factorX_; }
  std::uint32_t FactorY() const { return factorY_; }
  TabletTransform Transform() const;

 private:
  bool driverLoaded_ = false;
  bool present_ = false;
  bool relativeMode_ = false;
  std::string errorString_;
  double rotation_ = 0;
  double sine_ = 0;
  double cosine_ = 1;
  std::uint32_t factorX_ = 0;
  std::uint32_t factorY_ = 0;
  bool pressed_[16] = {};
  std::intptr_t context_ = 0;
  double absX_ = 0;
  double absY_ = 0;
};
