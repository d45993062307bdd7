#include "builtins/runstate.h"

#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"
#include "model/select.h"

const char* const kExpectingType = "Function expecting type";

BuiltinRun::~BuiltinRun() {
  StopWatching();
  // Selections left by the run go with it; each may forget items while it is cleared.
  auto left = std::move(selections_);
  left.clear();
}

void BuiltinRun::Register(const DrawFlags* item, DrawingData* drawing) {
  std::lock_guard<std::mutex> lock(mutex_);
  items_[item] = drawing;
}

bool BuiltinRun::IsLive(const DrawFlags* item, const DrawingData* drawing) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = items_.find(item);
  return it != items_.end() && it->second == drawing;
}

void BuiltinRun::SetSelEntry(ObjectClass* object, PointClass* point) {
  std::lock_guard<std::mutex> lock(mutex_);
  selObjectPtr_ = object;
  selPointPtr_ = point;
  selObject_ = object;
  selPoint_ = point;
}

ObjectClass* BuiltinRun::SelObject() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return selObjectPtr_;
}

PointClass* BuiltinRun::SelPoint() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return selPointPtr_;
}

SelectType* BuiltinRun::Adopt(std::unique_ptr<SelectType> selection) {
  SelectType* s = selection.get();
  selections_[s] = std::move(selection);
  return s;
}

std::unique_ptr<SelectType> BuiltinRun::Release(SelectType* selection) {
  auto it = selections_.find(selection);
  if (it == selections_.end()) return nullptr;
  std::unique_ptr<SelectType> owned = std::move(it->second);
  selections_.erase(it);
  return owned;
}

void BuiltinRun::ForgetItem(const DrawFlags* item) {
  std::lock_guard<std::mutex> lock(mutex_);
  items_.erase(item);
  if (item == selObject_) {
    selObject_ = nullptr;
    selObjectPtr_ = nullptr;
  }
  if (item == selPoint_) {
    selPoint_ = nullptr;
    selPointPtr_ = nullptr;
  }
}

namespace {

thread_local std::unique_ptr<BuiltinRun> t_run;

}  // namespace

BuiltinRun& CurrentRun() {
  if (!t_run) t_run = std::make_unique<BuiltinRun>();
  return *t_run;
}

void BeginBuiltinRun() {
  t_run.reset();
  t_run = std::make_unique<BuiltinRun>();
}

void EndBuiltinRun() { t_run.reset(); }

ObjectClass* ObjectArg(ParseMacro& p, Symbol* node, const ParamTypePtr& r, int i) {
  const GenericVarType* v = r->values.size() > static_cast<std::size_t>(i) ? r->values[static_cast<std::size_t>(i)].get() : nullptr;
  ObjectClass* o = v ? v->GetObject() : nullptr;
  if (!o || !CurrentRun().IsLive(o, CurrentDrawing())) {
    p.Error(node, kExpectingType);
    return nullptr;
  }
  return o;
}

bool OptionalPointArg(ParseMacro& p, Symbol* node, const ParamTypePtr& r, int i, PointClass*& point) {
  const GenericVarType* v = r->values.size() > static_cast<std::size_t>(i) ? r->values[static_cast<std::size_t>(i)].get() : nullptr;
  point = v ? v->point : nullptr;
  if (!point) return true;
  if (!CurrentRun().IsLive(point, CurrentDrawing())) {
    p.Error(node, kExpectingType);
    point = nullptr;
    return false;
  }
  return true;
}

PointClass* PointArg(ParseMacro& p, Symbol* node, const ParamTypePtr& r, int i) {
  PointClass* point = nullptr;
  if (!OptionalPointArg(p, node, r, i, point)) return nullptr;
  if (!point) p.Error(node, kExpectingType);
  return point;
}

SelectType* SelectionArg(ParseMacro& p, Symbol* node, const ParamTypePtr& r, int i) {
  const GenericVarType* v = r->values.size() > static_cast<std::size_t>(i) ? r->values[static_cast<std::size_t>(i)].get() : nullptr;
  SelectType* s = v ? v->selection : nullptr;
  if (!s || !CurrentRun().Owns(s)) {
    p.Error(node, kExpectingType);
    return nullptr;
  }
  return s;
}

void ReturnObject(const GenericVarPtr& result, ObjectClass* object) {
  if (object) CurrentRun().Register(object, CurrentDrawing());
  if (result) result->SetObject(object);
}

void ReturnPoint(const GenericVarPtr& result, PointClass* point) {
  if (point) CurrentRun().Register(point, CurrentDrawing());
  if (result) result->SetPoint(point);
}

double NumberArg(const ParamTypePtr& r, int i) { return r->values[static_cast<std::size_t>(i)]->AsDouble(); }

int IntArg(const ParamTypePtr& r, int i) { return TruncToInt(NumberArg(r, i)); }

AnsiString TextArg(const ParamTypePtr& r, int i) { return GetArgString(r->values, i); }
