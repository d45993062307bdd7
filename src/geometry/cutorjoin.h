// Cut and Join of two outlines in the current drawing: the entry the Cut and Join commands call.
#pragma once

#include <functional>
#include <vector>

#include "foundation/yaml.h"

class CutSearch;
class ObjectClass;
class SelectType;

struct CutOrJoinResult {
  // The kept pieces, in the command's order (the reverse of the order they were built in).
  std::vector<ObjectClass*> pieces;
  // The report handed to the journal.
  pYamlStringList report;
};

// Poly lines and marker pieces of two or more points can be cut and joined.
bool IsCutOperand(const ObjectClass* object);

// The whole Cut (cut) or Join of a by b in the current drawing. False, with nothing changed,
// when a or b is no operand or both are the same object. Removes the operands with
// deleteOperands (a, and b for Join) or, without it, takes them out of the drawing and deletes
// them. A Join of two open lines too far apart leaves both as they were and deletes nothing.
// Throws CutLinkError (the drawing is then as the command found it, save that two-point poly
// lines were made open).
bool CutOrJoinObjects(ObjectClass* a, ObjectClass* b, bool cut, CutOrJoinResult* result = nullptr,
                      const std::function<void(bool both)>& deleteOperands = {},
                      const CutSearch* search = nullptr);

// The command form: the first picked object of each selection. Sets error (changing nothing)
// when either is no operand. The picked operands are deleted through their selections, which
// delete themselves (the pointers become none); the selections are left at their end otherwise.
// A Join that joins nothing clears both selections the same way. Throws CutLinkError.
void CutOrJoin(SelectType*& first, SelectType*& second, bool& error, bool cut);
// The searches CutOrJoin hands the engine: the indexed ones, unless a test has put others in
// place (none puts the indexed ones back).
void SetCommandCutSearch(const CutSearch* search);
