/*
 * Attaches a dumper object to each listed drawing class and runs an entity's script call through
 * the dumper found for it. initialize() fills a process-wide map from class name to dumper,
 * entityDumperOf() searches that map up the entity's class chain, and dump() evaluates the script
 * through callScript(). The map holds plain pointers to dumpers owned by the extension object, so
 * a dumper that was found may be used only until uninitialize(). Script errors are printed and
 * counted instead of thrown, so they do not stop the caller.
 */
#include "converter/exprotocolextension.h"

#include <cstdio>
#include <set>
#include <stdexcept>

#include "converter/dumper.h"
#include "converter/jsteigha.h"
#include "converter/scriptengine.h"

namespace {

// Dumpers attached to classes, by class name ("OdDbLine").
std::map<std::string, const OdDbEntity_Dumper*>& Attached() {
  // Built on first use, so it exists whichever translation unit asks first. The pointers are not
  // owned here; the extension's dumpers_ owns them.
  static std::map<std::string, const OdDbEntity_Dumper*> map;
  return map;
}

// Names of the registered dumper classes.
std::set<std::string>& RegisteredClasses() {
  static std::set<std::string> set;
  return set;
}

// Shared by all dumpers and never reset by callScript(); a caller who wants the count of one read
// must reset it first.
int g_failures = 0;

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// The entity as an object of class T (the dumper's own class).
template <class T>
const T& As(const OdDbEntity* entity) {
  // A failed cast becomes an OdError, so callers can use the reference without a null test.
  const T* t = T::cast(entity);
  if (!t) throw OdError(OdResult::eNotThatKindOfClass);
  return *t;
}

// Dumpers beyond the common steps.

class BaseDumper : public OdDbEntity_Dumper {
 public:
  using OdDbEntity_Dumper::OdDbEntity_Dumper;
  // Overriding just one dump() overload would hide the other one on this class, so both are
  // declared here and in the dumpers below.
  void dump(OdDbEntity* entity, int indent) const override { OdDbEntity_Dumper::dump(entity, indent); }
  // The one dumper that runs no script: the context is ignored, so a null context does not throw
  // here.
  void dump(OdDbEntity* entity, duk_context*, int indent) const override { dumpEntityGeometry(*entity, indent); }
};

// Writes the heading before the script runs, so an error line from callScript() appears beneath
// the entity it belongs to. The spline's data follows the script call.
class SplineDumper : public OdDbEntity_Dumper {
 public:
  using OdDbEntity_Dumper::OdDbEntity_Dumper;
  void dump(OdDbEntity* entity, int indent) const override { OdDbEntity_Dumper::dump(entity, indent); }
  void dump(OdDbEntity* entity, duk_context* ctx, int indent) const override {
    writeLine(indent, toString(entity->isA()), toString(entity->handle()));
    callScript(entity, ctx);
    const OdDbSpline& spline = As<OdDbSpline>(entity);
    const CadNurbsData data = spline.getNurbsData();
    ++indent;
    writeLine(indent, "Degree", toString(data.degree));
    writeLine(indent, "Rational", toString(data.rational));
    writeLine(indent, "Periodic", toString(data.periodic));
    writeLine(indent, "Control Point Tolerance", AnsiString::Format("%.4E", data.controlPointTolerance).str());
    writeLine(indent, "Knot Tolerance", AnsiString::Format("%.4E", data.knotTolerance).str());
    writeLine(indent, "Number of control points", toString(static_cast<int>(data.controlPoints.size())));
    writeLine(indent, "Number of Knots", toString(static_cast<int>(data.knots.size())));
    // Weights are listed just for a rational spline; the other counts are written even when they
    // are 0.
    if (data.rational) writeLine(indent, "Number of Weights", toString(static_cast<int>(data.weights.size())));
  }
};

class TextDumper : public OdDbEntity_Dumper {
 public:
  using OdDbEntity_Dumper::OdDbEntity_Dumper;
  void dump(OdDbEntity* entity, int indent) const override { OdDbEntity_Dumper::dump(entity, indent); }
  void dump(OdDbEntity* entity, duk_context* ctx, int indent) const override {
    callScript(entity, ctx);
    // The result is dropped on purpose: the cast serves as a check that throws before anything is
    // listed for an entity that is not a text.
    As<OdDbText>(entity);
    writeLine(0, "", "");
    writeLine(indent, toString(entity->isA()), toString(entity->handle()));
  }
};

// Runs the script, then lists the attributes numbered from 0, so a reference with two attributes
// gives the entries 0 and 1, and one without attributes gives none.
class BlockReferenceDumper : public OdDbEntity_Dumper {
 public:
  using OdDbEntity_Dumper::OdDbEntity_Dumper;
  void dump(OdDbEntity* entity, int indent) const override { OdDbEntity_Dumper::dump(entity, indent); }
  void dump(OdDbEntity* entity, duk_context* ctx, int indent) const override {
    callScript(entity, ctx);
    int i = 0;
    for (const OdDbAttribute* a : As<OdDbBlockReference>(entity).attributes())
      writeLine(indent, toString(a->isA()), toString(i++));
  }
};

class ProxyDumper : public OdDbEntity_Dumper {
 public:
  using OdDbEntity_Dumper::OdDbEntity_Dumper;
  void dump(OdDbEntity* entity, int indent) const override { OdDbEntity_Dumper::dump(entity, indent); }
  void dump(OdDbEntity* entity, duk_context* ctx, int indent) const override {
    callScript(entity, ctx);
    dumpEntityGeometry(As<OdDbProxyEntity>(entity), indent);
  }
};

// The classes in the order their dumpers are attached.
constexpr const char* kDumperClasses[] = {
    "OdDb2LineAngularDimension", "OdDb2dPolyline", "OdDb3PointAngularDimension", "OdDb3dPolyline",
    "OdDb3dSolid", "OdDbAlignedDimension", "OdDbArc", "OdDbArcAlignedText",
    "OdDbArcDimension", "OdDbBlockReference", "OdDbBody", "OdDbCircle",
    "OdDbDiametricDimension", "OdDbEllipse", "OdDbEntity", "OdDbFace",
    "OdDbFcf", "OdDbHatch", "OdDbLeader", "OdDbLine",
    "OdDbMInsertBlock", "OdDbMText", "OdDbMline", "OdDbOle2Frame",
    "OdDbOrdinateDimension", "OdDbPoint", "OdDbPolyFaceMesh", "OdDbPolygonMesh",
    "OdDbPolyline", "OdDbProxyEntity", "OdDbRadialDimension", "OdDbRasterImage",
    "OdDbRay", "OdDbRegion", "OdDbRotatedDimension", "OdDbShape",
    "OdDbSolid", "OdDbSpline", "OdDbTable", "OdDbText",
    "OdDbTrace", "OdDbViewport", "OdDbWipeout", "OdDbXline",
};

// Chooses the dumper by exact class name. A listed class without a case here gets the plain
// OdDbEntity_Dumper, which calls its script function and lists nothing.
std::unique_ptr<OdDbEntity_Dumper> MakeDumper(const std::string& cls) {
  if (cls == "OdDbEntity") return std::make_unique<BaseDumper>(cls);
  if (cls == "OdDbSpline") return std::make_unique<SplineDumper>(cls);
  if (cls == "OdDbText") return std::make_unique<TextDumper>(cls);
  if (cls == "OdDbBlockReference" || cls == "OdDbMInsertBlock") return std::make_unique<BlockReferenceDumper>(cls);
  if (cls == "OdDbProxyEntity") return std::make_unique<ProxyDumper>(cls);
  return std::make_unique<OdDbEntity_Dumper>(cls);
}

// These two names are not attached to any class; their presence in RegisteredClasses() marks that
// an extension is active.
constexpr const char* kEntityDumperClass = "OdDbEntity_Dumper";
constexpr const char* kObjectDumperClass = "OdDbObject_Dumper";

}  // namespace

// ---------------------------------------------------------------------------- dumpers

void OdDbEntity_Dumper::dump(OdDbEntity*, int) const {
  throw std::runtime_error("Teigha dumper called without a duktape context");
}

void OdDbEntity_Dumper::dump(OdDbEntity* entity, duk_context* ctx, int) const { callScript(entity, ctx); }

// Evaluates the class's call in protected mode, prints an error if there is one, and leaves the
// Duktape stack as it found it. The JsTeighaEntityCall object lives until the method returns and
// so spans the whole evaluation.
void OdDbEntity_Dumper::callScript(OdDbEntity* entity, duk_context* ctx) const {
  if (!ctx) throw std::runtime_error("Teigha dumper called without a duktape context");
  JsTeighaEntityCall call(entity);
  // Asked before the call runs, so that a failure inside an existing function can be told from the
  // error that a missing function raises.
  const bool exists = GlobalFunctionExists(ctx, function_.c_str());
  duk_idx_t top = duk_get_top(ctx);
  // compiled_ carries the compiled call from one entity to the next, which is why it is mutable in
  // a const method.
  if (EvalCompiledOnce(ctx, source_, &compiled_) != 0) {
    if (duk_get_top(ctx) > top) {
      duk_size_t len = 0;
      const char* text = duk_safe_to_lstring(ctx, -1, &len);
      Print("Java library Error: " + std::string(text, len) + "\n");
    } else {
      Print("Java library Unknown error \n");
    }
    // The error line is printed for a missing function too, but the count goes up just for one
    // that exists.
    if (exists) ++g_failures;
  }
  // Drops the result or the error value. Without this, one value per entity would pile up on the
  // stack over a large drawing.
  duk_set_top(ctx, top);
}

// Class names start with "AcDb" while the map is keyed with "OdDb", so "AcDbLine" is looked up as
// "OdDbLine". A name with another prefix, or one shorter than four characters, is skipped and the
// search moves on to the parent.
const OdDbEntity_Dumper* entityDumperOf(const OdDbEntity& entity) {
  const auto& attached = Attached();
  for (const OdRxClass* c = entity.isA(); c; c = c->parent()) {
    const std::string& name = c->name();
    if (name.compare(0, 4, "AcDb") != 0) continue;
    auto it = attached.find("OdDb" + name.substr(4));
    if (it != attached.end()) return it->second;
  }
  return nullptr;
}

int entityScriptFailures() { return g_failures; }
void resetEntityScriptFailures() { g_failures = 0; }

// ---------------------------------------------------------------------------- the extension

ExProtocolExtension::~ExProtocolExtension() { uninitialize(); }

// The tests come before any change, so a refused call leaves the active extension as it was. The
// registered names are process-wide, so a second extension object is refused as well as a second
// call on the same one.
void ExProtocolExtension::initialize() {
  auto& registered = RegisteredClasses();
  if (initialized_ || registered.count(kEntityDumperClass) || registered.count(kObjectDumperClass))
    throw OdError(OdResult::eDuplicateRecordName, "Dumper classes are registered already");
  registered.insert(kEntityDumperClass);
  registered.insert(kObjectDumperClass);
  auto& attached = Attached();
  for (const char* cls : kDumperClasses) {
    dumpers_.push_back(MakeDumper(cls));
    // The map can keep this pointer while dumpers_ grows, because the vector moves the unique_ptrs
    // and not the dumpers themselves.
    attached[cls] = dumpers_.back().get();
  }
  initialized_ = true;
}

// Does nothing when not initialized, so the destructor may follow an explicit call. Afterwards
// initialize() can be called again.
void ExProtocolExtension::uninitialize() {
  if (!initialized_) return;
  auto& attached = Attached();
  // Must come before dumpers_.clear(): the class names are read from the dumpers, and the map
  // would otherwise be left with dangling pointers.
  for (const auto& d : dumpers_) attached.erase(d->className());
  RegisteredClasses().erase(kEntityDumperClass);
  RegisteredClasses().erase(kObjectDumperClass);
  dumpers_.clear();
  initialized_ = false;
}
