/*
 * Routes a drawing file to the importer installed for its kind; a later install replaces the
 * earlier one, and an empty slot is caught first because calling an empty std::function throws.
 */
#include "commands/fileimport.h"

#include "model/dialogabs.h"
#include "model/systemabs.h"

namespace {

// Indexed by the enum value, so a DrawingFileKind must cast to 0, 1 or 2.
DrawingImporter g_importers[3];

}  // namespace

void SetDrawingImporter(DrawingFileKind kind, DrawingImporter importer) {
  g_importers[static_cast<int>(kind)] = std::move(importer);
}

bool ImportDrawingFile(DrawingFileKind kind, const AnsiString& file, std::string& error) {
  const DrawingImporter& importer = g_importers[static_cast<int>(kind)];
  if (!importer) {
    error = "No importer for " + file.str();
    return false;
  }
  return importer(file, error);
}

bool AskDxfUnitsIfSet() {
  SystemAbstract& system = SystemIfc();
  if (!system.ShowDxfOnLoad) return true;
  return DialogIfc().AskDxfUnits(system.DxfMode, system.DxfScale, system.ShowDxfOnLoad);
}
