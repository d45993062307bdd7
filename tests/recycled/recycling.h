// See recycling.cpp.
#pragma once

// Whether new takes back freed blocks (on at the start); freed blocks are kept either way.
void SetRecycling(bool on);
