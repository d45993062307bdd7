/*
 * Registers a writer and an importer for DXF and for HPGL; each importer passes its reader's
 * failure back through error, while entities or commands left out still count as success and are
 * shown in a prompt.
 */
#include "files/exchange.h"

#include "commands/fileimport.h"
#include "files/dxf.h"
#include "files/hpgl.h"
#include "model/systemabs.h"

void InstallExchangeFiles() {
  // Static, since the registered addresses must stay valid after this function returns.
  static DxfFileWriter dxfWriter;
  static HpglFileWriter hpglWriter;
  SetDrawingFileWriter(DrawingFileKind::Dxf, &dxfWriter);
  SetDrawingFileWriter(DrawingFileKind::Hpgl, &hpglWriter);
  SetDrawingImporter(DrawingFileKind::Dxf, [](const AnsiString& file, std::string& error) {
    DXFHolder holder;
    if (!holder.Read(file)) {
      error = holder.Error();
      return false;
    }
    if (const std::string left = holder.NotImported(); !left.empty())
      SystemIfc().ShowPrompt(AnsiString("DXF entities not imported: " + left));
    return true;
  });
  SetDrawingImporter(DrawingFileKind::Hpgl, [](const AnsiString& file, std::string& error) {
    std::string left;
    if (!ImportHpglFile(file, error, left)) return false;
    if (!left.empty()) SystemIfc().ShowPrompt(AnsiString("HPGL commands not imported: " + left));
    return true;
  });
}
