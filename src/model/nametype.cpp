/*
 * Maps a selection mode onto draw state bits and holds the hook that item destructors call.
 */
#include "model/nametype.h"

std::atomic<void (*)(const DrawFlags*)> DrawFlagsGone{nullptr};

void DrawFlags::SetMode(unsigned mode) {
  ClearMode();
  // Mode 0x13 gives DrawPickedThird, DrawMode10 and DrawMarked: bit 0x02 outranks 0x01.
  if (mode & 0x02)
    drawState |= DrawPickedThird;
  else if (mode & 0x01)
    drawState |= DrawPickedSecond;
  else
    drawState |= DrawPicked;
  if (mode & 0x10) drawState |= DrawMode10;
  if (mode & 0x20)
    drawState |= DrawMode20;
  else
    drawState |= DrawMarked;
}
