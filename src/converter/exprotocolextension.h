// Per-class entity dumpers of a CAD read: each hands an entity to the script function of its
// class ("teigha_unpack" + class name); a few also list the entity on the console. An entity
// finds its dumper through its class and, failing that, the nearest ancestor that has one.
#pragma once

#include <duktape.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cad/dbentities.h"
#include "converter/scriptengine.h"

class OdDbEntity_Dumper {
 public:
  // className: the database class the dumper is attached to ("OdDbLine").
  explicit OdDbEntity_Dumper(std::string className)
      : className_(std::move(className)),
        function_("teigha_unpack" + className_),
        source_(function_ + "(teigha_add_stack_entity_ptr())") {}
  virtual ~OdDbEntity_Dumper() = default;
  OdDbEntity_Dumper(const OdDbEntity_Dumper&) = delete;
  OdDbEntity_Dumper& operator=(const OdDbEntity_Dumper&) = delete;

  // Without a script context: always throws std::runtime_error.
  virtual void dump(OdDbEntity* entity, int indent) const;
  // Calls the script's function of the class with the entity's handle (the base dumper
  // lists the entity's geometry instead).
  virtual void dump(OdDbEntity* entity, duk_context* ctx, int indent) const;

  const std::string& className() const { return className_; }

 protected:
  // The common steps: the protected script call and its error line.
  void callScript(OdDbEntity* entity, duk_context* ctx) const;

 private:
  std::string className_;
  // The script function of the class and the call evaluated for each entity; the name comes
  // from the fixed class list, never from the file read.
  std::string function_, source_;
  mutable CompiledEval compiled_;  // the call, compiled in the first heap that runs it
};

// The dumper found for an entity's class chain while dumpers are attached; null otherwise.
const OdDbEntity_Dumper* entityDumperOf(const OdDbEntity& entity);

// Per-entity script functions that exist and failed since the count was last reset (a
// missing function is not counted).
int entityScriptFailures();
void resetEntityScriptFailures();

// Makes the 44 dumpers and attaches them to their classes; detaches them again.
class ExProtocolExtension {
 public:
  ExProtocolExtension() = default;
  ~ExProtocolExtension();
  ExProtocolExtension(const ExProtocolExtension&) = delete;
  ExProtocolExtension& operator=(const ExProtocolExtension&) = delete;

  // Throws OdError when the dumper classes are registered already (by another extension).
  void initialize();
  void uninitialize();
  bool initialized() const { return initialized_; }

 private:
  bool initialized_ = false;
  std::vector<std::unique_ptr<OdDbEntity_Dumper>> dumpers_;
};
