/*
 * Adds layers, text styles and line types to a database, each as a new record in its symbol table.
 * Each routine fills a record, hands its ownership to the table and returns the new id. A layer
 * looks its line type up by name when it is added, so line types have to be added before the
 * layers that use them.
 */
#include "converter/dbfiller.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// "Error at <unit>:<line> : ..." for a routine called before there is a database.
void NoDatabase(int line) {
  // Cuts the directories from the path; a path without a slash is used whole.
  const char* unit = std::strrchr(__FILE__, '/');
  unit = unit ? unit + 1 : __FILE__;
  std::printf("Error at %s:%d : calling DXF write functions before the database is initialized\n", unit, line);
  std::fflush(stdout);
}

}  // namespace

OdDbObjectId addLayerToDatabase(OdDbDatabase* db, const std::string& name, const OdCmEntityColor& color,
                                bool locked, bool hidden, const std::string& linetypeName) {
  if (!db) {
    // The line is taken here, not in the helper, so the message tells which routine was called too
    // early.
    NoDatabase(__LINE__);
    return {};
  }
  auto* layers = db->getLayerTableId().safeOpen<OdDbLayerTable>();
  auto record = std::make_unique<OdDbLayerTableRecord>();
  record->setName(name);
  record->color = color;
  // A line type that is not found leaves the layer without one.
  record->linetypeId = db->getLinetypeTableId().safeOpen<OdDbLinetypeTable>()->getAt(linetypeName);
  record->isHidden = hidden;
  record->isLocked = locked;
  // The record is complete before it is handed over, and the local pointer is empty afterwards.
  return layers->add(std::move(record));
}

OdDbObjectId addTextStyleToDatabase(OdDbDatabase* db, const std::string& name, double textSize,
                                    double widthFactor, double lastHeight, double obliquingAngle,
                                    const std::string& fontFile, const std::string& typeface) {
  if (!db) {
    NoDatabase(__LINE__);
    return {};
  }
  auto* styles = db->getTextStyleTableId().safeOpen<OdDbTextStyleTable>();
  auto record = std::make_unique<OdDbTextStyleTableRecord>();
  record->setName(name);
  record->isShapeFile = false;
  // Taken before the move empties record; the table then owns the object, and the remaining fields
  // are set through this pointer. If add refuses the name, the error leaves before any of them is
  // set.
  OdDbTextStyleTableRecord* style = record.get();
  OdDbObjectId id = styles->add(std::move(record));
  style->textSize = textSize;
  style->xScale = widthFactor;
  style->priorSize = lastHeight;
  style->obliquingAngle = obliquingAngle;
  style->fileName = fontFile;
  // Without a typeface, the font file set above remains the style's only font setting.
  if (!typeface.empty()) style->setFont(typeface, false, false, 0, 0);
  return id;
}

OdDbObjectId addLineTypeToDatabase(OdDbDatabase* db, const std::string& name, const std::string& description) {
  if (!db) {
    NoDatabase(__LINE__);
    return {};
  }
  auto* linetypes = db->getLinetypeTableId().safeOpen<OdDbLinetypeTable>();
  auto record = std::make_unique<OdDbLinetypeTableRecord>();
  record->setName(name);
  OdDbLinetypeTableRecord* linetype = record.get();
  OdDbObjectId id = linetypes->add(std::move(record));
  // Only the name and the description are filled in here; no dash pattern is set.
  linetype->comments = description;
  return id;
}
