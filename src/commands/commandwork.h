// The working fields handlers keep between the steps of a command: remembered points of the
// drawing, coordinates and numbers, and a further object slot. One record per command
// component, kept for the whole run of the program; the driver never touches it.
#pragma once

class ObjectClass;
class PointClass;
class TFunction;

struct CommandWork {
  PointClass* PointRefs[10] = {};
  double PointX[10] = {};
  double PointY[10] = {};
  ObjectClass* ExtraObject = nullptr;
};

// The record of a command, made on first use.
CommandWork& WorkOf(const TFunction* command);
