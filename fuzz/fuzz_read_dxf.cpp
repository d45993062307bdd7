// libFuzzer target: the CAD layer's DXF reader on any bytes. What it reads is written back
// as DXF of two versions and every entity draws itself, so those run on odd data too.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "cad/database.h"
#include "cad/giworlddraw.h"

namespace {

struct NullDraw : OdGiWorldGeometry, OdGiSubEntityTraits, OdGiWorldDraw {
  OdGiWorldGeometry& geometry() const override { return const_cast<NullDraw&>(*this); }
  OdGiSubEntityTraits& subEntityTraits() const override { return const_cast<NullDraw&>(*this); }
  OdGiContext* context() const override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<OdDbDatabase> db;
  try {
    db = OdDbDatabase::readDxf(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const OdError&) {
    return 0;
  }
  NullDraw draw;
  for (OdDbObjectId b : db->getBlockTable()->newIterator())
    for (OdDbObjectId e : OdDbBlockTableRecord::cast(b.object())->newIterator()) {
      auto* ent = OdDbEntity::cast(e.object());
      if (!ent) continue;
      ent->worldDraw(&draw);
      if (auto* s = OdDbSpline::cast(ent); s && s->isValidCurve()) s->evaluate((s->startParam() + s->endParam()) / 2);
      if (auto* m = OdDbMText::cast(ent)) m->getBoundingPoints();
    }
  for (int version : {CadVersion::kR12, CadVersion::kR2013}) {
    std::ostringstream out;
    db->writeDxf(out, version);
  }
  return 0;
}
