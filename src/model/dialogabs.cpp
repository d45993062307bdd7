#include "model/dialogabs.h"

DialogAbs* TheDialog = nullptr;

void DialogAbs::ShowError(const AnsiString&) {}
void DialogAbs::ShowMessage(const AnsiString&, const AnsiString&) {}
void DialogAbs::BeginList(const AnsiString&) {}
void DialogAbs::AddListItem(const AnsiString&) {}
int DialogAbs::ShowList() { return 0; }
void DialogAbs::BeginEntryDialog(const AnsiString&) {}
void DialogAbs::AddTextField(const AnsiString&, AnsiString*) {}
void DialogAbs::AddNumberField(const AnsiString&, double*) {}
bool DialogAbs::ShowEntryDialog() { return false; }
AnsiString DialogAbs::AskOpenFileName(PatDirType&, const AnsiString&) { return AnsiString(); }
bool DialogAbs::AskYesNo(const AnsiString&) { return false; }

DialogAbs& DialogIfc() {
  static DialogAbs base;
  return TheDialog ? *TheDialog : base;
}
