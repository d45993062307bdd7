// Whether the core's Escape entry point runs for the Esc key rather than for the right mouse
// button (both take the same road; a command may tell them apart).
#pragma once

bool EscapeFromKey();
