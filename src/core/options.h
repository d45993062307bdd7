// The options record: the settings that the options dialog edits, taken from the editor's
// state as its restore point and applied back in a fixed order.
#pragma once

#include "foundation/ansistring.h"

struct OptionsType {
  double DxfScale = 1;
  int DxfMode = 0;
  bool ShowDxfOnLoad = true;
  double SnapDistance = 1;  // inches
  bool QuickMenu = true;
  int XarcPieces = 36;
  AnsiString DefaultDesigner;
  AnsiString DefaultCollection;
  bool ShowStartForm = true;
  int StartFormOption = 4;
  double OffsetLines = 1;  // 0/1
  AnsiString DimFontName;
  AnsiString DefaultFontName;
  double DotWidth = 0.1;
  double DefaultLayer = 0;
  double MarkerHeight = 36;  // inches, as the next four
  double MarkerStepX = 1;
  double MarkerStepY = 1;
  double MarkerBaseX = 0;
  double MarkerBaseY = 0;
  bool ShowAdvanceConfiguration = false;
  bool ShowIconPane = true;
  bool ShowPromptPane = true;
  bool ShowStatusPane = true;
  int Units = 1;
  bool GridOn = false;
  bool ShowAddArrowForm = true;
  bool WhiteBackground = true;
  double BoltWidth = 36;  // inches
  int SnapId = 1;
  AnsiString MarkerStyleName;
  AnsiString MarkerFabric;
  AnsiString MarkerNote0;
  AnsiString MarkerNote1;
  AnsiString MarkerNote2;
  double Grid = 0;  // 0/1, applied after GridOn with notification
  double CurrentLineWidth = 1;
  double GridScale = 1;
  double NotchScale = 1;
  double DisplayMarker = 0;  // 0/1
  bool DisplayMarkerArea = false;
  AnsiString BackgroundBitmapName;
  double DisplayIdObjectPanel = 0;  // 0/1
  double MaxFileHistory = 9;
  double MaxUndoHistory = 9;
  double DimSize = 0.5;
  double DimArrowSize = 0.7;
  double DimAway = 0.5;
  double PatternStyle = 0;  // index 0..8
  double LineStyle = 0;
  double CurrentColor = -1;  // packed
  double ShowFileGlobalTab = 0;  // 0/1, as the next two
  double ShowFilePath = 0;
  double UseWindowsBrowser = 0;
};
