// The handler tables of the command modules, filled by the files of each group of commands.
#pragma once

#include "commands/modulebuild.h"

// TBasicFunctions: the file commands.
void AddFileHandlers(HandlerTable& handlers);
// THomeFunctions: shapes and construction lines; texts.
void AddShapeHandlers(HandlerTable& handlers);
void AddTextHandlers(HandlerTable& handlers);
// THomeFunctions: the Poly command (also installs the poly-line options' menu entry point).
void AddPolyHandlers(HandlerTable& handlers);
// THomeFunctions: notch directions and names.
void AddNameHandlers(HandlerTable& handlers);
// TDeluxeFunctions: lines and dimensions.
void AddLineHandlers(HandlerTable& handlers);
// TDeluxeFunctions: Cut and Join.
void AddCutJoinHandlers(HandlerTable& handlers);
// TDeluxeFunctions: SeamAllowance. THomeFunctions: Facing and CurvedFacing.
void AddSeamHandlers(HandlerTable& handlers);
void AddFacingHandlers(HandlerTable& handlers);
// THomeFunctions: QuickCut, AddMeasureVertex, Dist and CloseObj.
void AddOutlineEditHandlers(HandlerTable& handlers);
// THomeFunctions: Dart, Pleat and HalfPleat.
void AddPleatHandlers(HandlerTable& handlers);
// TDeluxeFunctions: Grid, ToFront, ToBack and UnGroup.
void AddHousekeepingHandlers(HandlerTable& handlers);
// TDeluxeFunctions: DelVertex, CornerVertex, RoundVertex, DivideSegment, DeleteSegment, AlignX
// and AlignY.
void AddVertexEditHandlers(HandlerTable& handlers);
// TDeluxeFunctions: Copy, Mirror, Reflect, FlipHorz and FlipVert.
void AddMirrorHandlers(HandlerTable& handlers);
// TBasicFunctions: the edit commands (Offset, Rotate, Move, MoveTexture, Erase).
void AddEditHandlers(HandlerTable& handlers);
// TBasicFunctions: the view and display commands.
void AddViewHandlers(HandlerTable& handlers);
// TDeluxeFunctions: Resize and Scale.
void AddResizeHandlers(HandlerTable& handlers);
// TDeluxeFunctions: AddVertex, MoveVertex and RotateVertex.
void AddVertexMoveHandlers(HandlerTable& handlers);
// TDeluxeFunctions: DimSettings, SnapMode and PictureLibrary.
void AddDeluxeDialogHandlers(HandlerTable& handlers);
// TMarkerFunctions: Arrange, AutoArrange, SelectArrange, PackLeft, PackDown, PackUp; the marker
// pieces, cut ratio and plaid points; the marker area, marker mode and marker printing.
void AddMarkerArrangeHandlers(HandlerTable& handlers);
void AddMarkerPieceHandlers(HandlerTable& handlers);
void AddMarkerAreaHandlers(HandlerTable& handlers);
// TExpertFunctions: the grading arrows, their display switches and Grade.
void AddGradingHandlers(HandlerTable& handlers);
// TExpertFunctions: SaveGradingTable, InsertGradingTable and LoadGradingTable.
void AddGradingTableHandlers(HandlerTable& handlers);
// TExpertFunctions: ToggleDigitizer, DrawAlign, SetDigitizerOrigin and ConfigureDigitizer. No
// tablet is found yet: their rows stay unbuilt, so the commands are refused when run.
void AddDigitizerHandlers(HandlerTable& handlers);
// TExpertFunctions: CreateSymbol. THomeFunctions: SelectLibrary, Insert, Purge, Explode, Group.
void AddCreateSymbolHandlers(HandlerTable& handlers);
void AddSymbolHandlers(HandlerTable& handlers);
// TDeluxeFunctions: Merge.
void AddMergeHandlers(HandlerTable& handlers);
// TBasicFunctions: the print, measurement-table, settings, undo and help commands.
void AddPrintSettingsHandlers(HandlerTable& handlers);
