// The arrange commands' preview transform and keys on the running command's first selection.
#pragma once

#include <vector>

#include "geometry/arrange.h"

class SelectType;

// The picked objects of a selection, each once, most recent first.
std::vector<ObjectClass*> PickedObjectsOf(const SelectType* selection);

// Each picked object of the command's first selection is rebuilt from its backup copy, turned
// by Angle and mirrored about the centre of its stored extent, and moved by the offset; with
// highlight the selection's highlight is redrawn around the change.
void ApplyArrangeTransform(ArrangeState& state, bool highlight);
// Rotation and mirror keys ('1', '2', 'C', 'X', '-', '+'), else PackKey. True when taken.
bool ArrangeKey(ArrangeState& state, char key);
// 'D', 'L', 'U' pack the picked pieces down, left or up; true when taken.
bool PackKey(ArrangeState& state, char key);
