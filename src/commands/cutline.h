// The fold or cut line that QuickCut and Pleat draw across a picked piece: a preview line whose
// first point follows the pointer along the piece's outline.
#pragma once

class ObjectClass;
class TFunction;
struct SelBackup;

void StartCutLine(TFunction* sender);
void MoveCutLine(TFunction* sender, SelBackup& selOne, double x, double y);
void FixCutLineStart(TFunction* sender);
ObjectClass* SplitPickedAlongLine(TFunction* sender, SelBackup& selOne, ObjectClass*& picked);
