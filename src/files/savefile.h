// The pattern-file writer: writes the current drawing as a macro program that rebuilds it when
// run. The text goes to a temporary file beside the target, which replaces the target only
// when everything was written (the previous file is never lost half-way).
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/ansistring.h"
#include "foundation/atomicfile.h"
#include "model/drawing.h"

class ColorType;
class ObjectClass;
class SymbolClass;

class SaveFile {
 public:
  // Opens the temporary file for the target; a failure shows in Write's result.
  explicit SaveFile(const AnsiString& fileName);
  // A writer without a file of its own: Program gives the text.
  SaveFile();
  // Drops the temporary file unless Write committed it.
  virtual ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  // Writes the whole program and puts it in place of the target. False when the file could not
  // be opened, written, closed or renamed (Error says why); the target is then untouched.
  bool Write(double originX, double originY, double scale);
  const std::string& Error() const { return error_.empty() ? file_.Error() : error_; }
  // The whole program as Write writes it.
  std::string Program(double originX, double originY, double scale);
  // A comment line ("// ...\n") the program holds after its version line; empty: none.
  void SetHeadComment(std::string line) { headComment_ = std::move(line); }

  // Shared with derived writers.
  void WriteObject(const ObjectClass& object);
  void WriteColour(const ColorType& colour, bool nameForm);
  void WriteVersionGuard(int part);
  void WriteLayer(int layer, bool nameForm);
  void WriteGroupDefinition(const ObjectClass& object);
  // A backslash before every double quote and every backslash.
  static AnsiString Escape(const AnsiString& text);
  // "LoadSymbol" n "()" for the block at 1-based position n of the drawing's list; empty when
  // the block is not in it.
  static AnsiString SymbolLoaderCall(const SymbolClass* block);
  void WriteText(const AnsiString& text);
  void WriteText(const char* text);
  void WriteText(const std::string& text);
  static AnsiString ProgramVersion();
  // DrawingData::GroupedIndex of the object, from the drawing's group walk made once per
  // program text (the drawing's own lookup walks every object).
  int GroupedIndexOf(const ObjectClass* object);
  // Whether the object is written as a grouped object: a member of a listed group. An object
  // whose id no group has is written as one without a group (it has no place in group_obj).
  bool IsGrouped(const ObjectClass* object);

  // Numbers as written: "%g" (six significant digits, C locale); Snapped first replaces a value
  // strictly between -0.001 and 0.001 by 0. A number that is not finite has no text a program
  // reads back: it throws std::runtime_error, and Write fails with its message.
  static std::string Number(double value);
  static std::string Snapped(double value);

 protected:
  // The rest of the newobject call of a poly line or marker piece.
  virtual void WriteObjectHead(const ObjectClass& object, bool nameForm);
  virtual void WriteMain(double originX, double originY, double scale);
  // Dimension and insertion heads end with the layer, text heads take the long form.
  virtual bool WantsLayerArguments() const { return true; }
  virtual bool WantsGradingArrows() const { return true; }

 private:
  void WriteHead(const ObjectClass& object, bool nameForm);

  AtomicFile file_;
  std::string error_;   // why Program failed
  std::string buffer_;  // the program, written out at the end of Write
  std::string headComment_;
  // The drawing's group walk, made once per program text: the listed groups with members in
  // walk order, their members and the grouped index of each.
  DrawingData::GroupWalk groups_;
  bool groupsMade_ = false;

 protected:
  const DrawingData::GroupWalk& Groups();
  const std::vector<ObjectClass*>& GroupMembersOf(int id);
};

// Saves the current drawing as a pattern file with the view's origin and scale. False with the
// reason in error when nothing could be written; the target is then as it was.
bool SavePatternFileAs(const AnsiString& path, double originX, double originY, double scale,
                       std::string* error = nullptr);
