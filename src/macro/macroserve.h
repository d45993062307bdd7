// The window's side of the hand-off: serves the pending request of the macro thread. The
// window's idle timer calls it (one request per tick, only after the core has started and
// while no message box or modal dialog is shown); tests call it with a scripted dialog
// service.
#pragma once

class DialogAbs;
class MacroPictureForms;

// Serves the wait kind of the hand-off record through the core services, the dialog service
// and the picture forms; returns the wait kind left afterwards (0 when nothing is pending).
int ServeMacroRequest(DialogAbs& dialogs, MacroPictureForms& forms);
