// The program entry of the editor: the application object, the process-wide services in their
// order, the main window, the message loop and the shutdown; and the machine registry pair that
// the core's registry operations use.
#pragma once

#include <QApplication>

#include "foundation/ansistring.h"

// String values of the product key under the machine root: the value, or def when the key is
// missing or the value empty. Writing there raises ERegistryException (the machine root is
// read-only here).
AnsiString ReadMachineRegistryString(const AnsiString& name, const AnsiString& def);
void WriteMachineRegistryString(const AnsiString& name, const AnsiString& value);

// The application object: an exception that leaves an event handler is shown through the
// dialog service (ShowError with its message) and the event counts as not handled.
class SartApplication : public QApplication {
 public:
  SartApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Runs the editor; the exit code: 0, or 1 when the main window could not be made (the failure
// is shown first).
int SartdeskMain(int argc, char** argv);
