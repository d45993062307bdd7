// Shared bases of the drawing classes: a name, and the journal positions and highlight bits.
#pragma once

#include <atomic>

#include "foundation/ansistring.h"

// Base of every named drawing class.
class NameType {
 public:
  AnsiString GetName() const { return name; }
  void SetName(const AnsiString& text) { name = text; }
  bool HasName() const { return !name.IsEmpty(); }

 protected:
  AnsiString name;
};

// Draw state bits.
enum : unsigned {
  DrawMarked = 0x01,
  DrawPicked = 0x02,        // picked by the first of up to three linked selections
  DrawPickedSecond = 0x08,  // second
  DrawPickedThird = 0x10,   // third
  DrawMode10 = 0x20,        // from mode bit 0x10
  DrawMode20 = 0x40,        // from mode bit 0x20
  DrawModeBits = 0x01 | 0x02 | 0x08 | 0x10 | 0x20 | 0x40,
};

class DrawFlags;

// While set, called for every object and point being destroyed (live selections forget it;
// model/select.cpp sets it).
extern std::atomic<void (*)(const DrawFlags*)> DrawFlagsGone;

// Second base of objects and points.
class DrawFlags {
 public:
  DrawFlags() = default;
  DrawFlags(const DrawFlags&) = default;
  DrawFlags& operator=(const DrawFlags&) = default;
  ~DrawFlags() {
    if (auto gone = DrawFlagsGone.load(std::memory_order_acquire)) gone(this);
  }

  // Sets the highlight bits of a selection mode (after ClearMode).
  void SetMode(unsigned mode);
  // Clears 0x01, 0x02, 0x08, 0x10, 0x20 and 0x40; other bits stay.
  void ClearMode() { drawState &= ~static_cast<unsigned>(DrawModeBits); }

  int startPos = -1;  // 0-based position before the current command, -1 = not numbered
  int endPos = -1;    // the same after the command
  unsigned drawState = 0;
};
