/*
 * Turns the current drawing into a script in the program's own macro language which, when run,
 * rebuilds it: layers, symbols, objects, groups and marker settings. Write asks Program for the
 * complete text and only then hands it to file_. Program collects the text in buffer_, defining
 * the loader functions first and main last, and main calls them by number. Those numbers are
 * counted separately in Program and WriteMain, so both walks over the drawing must stay in the
 * same order. Group membership comes from one walk, cached for the length of a Program call.
 */
#include "files/savefile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"
#include "model/symbol.h"

#ifndef SART_VERSION_TEXT
#define SART_VERSION_TEXT ""
#endif

namespace {

// A kind outside the four listed is still written, as "NO_TYPE", so addpoint always gets its third
// argument.
const char* TypeWord(int kind) {
  switch (kind) {
    case PointLine: return "LINE";
    case PointOpen: return "OPEN";
    case PointXarc: return "XARC_START";
    case PointCorner: return "XARC_CORNER";
    default: return "NO_TYPE";
  }
}

// Types run from 1 to 5 and the table from 0, so type 3 gives words[2], "TAB". Null for any other
// value tells WriteObject to write no notch_type line.
const char* NotchWord(int type) {
  static const char* const words[] = {"NOTCH", "DBL_NOTCH", "TAB", "DBL_TAB", "BTN"};
  return type >= 1 && type <= 5 ? words[type - 1] : nullptr;
}

std::string Int(long long value) { return std::to_string(value); }

// A quoted, escaped text argument.
std::string Quoted(const AnsiString& text) { return "\"" + SaveFile::Escape(text).str() + "\""; }

}  // namespace

SaveFile::SaveFile(const AnsiString& fileName) : file_(fileName) {}

SaveFile::SaveFile() = default;

SaveFile::~SaveFile() = default;

// General format with six significant digits: 12.3456789 becomes "12.3457" and 1234567 becomes
// "1.23457e+06". to_chars ignores the locale, so the decimal separator stays a point and cannot be
// confused with the commas between arguments. The throw ends the whole save; Write catches it.
std::string SaveFile::Number(double value) {
  // "nan" or "inf" would read back as an unknown variable and stop the program there.
  if (!std::isfinite(value)) throw std::runtime_error("The drawing holds a number that is not finite");
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

// Values strictly between -0.001 and 0.001 become a plain 0, which also drops a negative zero;
// 0.001 itself is kept. A NaN fails both comparisons and so still reaches the throw in Number.
std::string SaveFile::Snapped(double value) { return Number(value > -0.001 && value < 0.001 ? 0.0 : value); }

// Puts a backslash before each quote and backslash, so that a"b\c becomes a\"b\\c. Other
// characters, line breaks included, pass through unchanged. The surrounding quotes are added by
// Quoted.
AnsiString SaveFile::Escape(const AnsiString& text) {
  const std::string& in = text.str();
  std::string out;
  out.reserve(in.size());
  for (char c : in) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return AnsiString(std::move(out));
}

// The number is the block's place in the symbol list, counted from 1, as WriteMain counts when it
// calls the loaders. Program uses the same text as the function's header, so definition and calls
// agree. A block that is not in the list gives an empty string.
AnsiString SaveFile::SymbolLoaderCall(const SymbolClass* block) {
  int n = 0;
  for (const auto& b : CurrentDrawing()->symbols) {
    ++n;
    if (b.get() == block) return AnsiString("LoadSymbol" + Int(n) + "()");
  }
  return AnsiString();
}

AnsiString SaveFile::ProgramVersion() { return AnsiString(SART_VERSION_TEXT); }

// Walks the drawing's groups on first use and keeps the result until Program clears groupsMade_. A
// drawing changed in between would leave stale object pointers here, so the drawing must not
// change while its text is built.
const DrawingData::GroupWalk& SaveFile::Groups() {
  if (!groupsMade_) {
    groups_ = CurrentDrawing()->WalkGroups();
    groupsMade_ = true;
  }
  return groups_;
}

// Gives the object's slot in the script's group_obj array. The 0 for an object outside the groups
// can't be told from a real index, so callers check IsGrouped first or pass a member of a group.
int SaveFile::GroupedIndexOf(const ObjectClass* object) {
  const auto& index = Groups().index;
  const auto it = index.find(object);
  return it == index.end() ? 0 : it->second;
}

bool SaveFile::IsGrouped(const ObjectClass* object) { return Groups().index.count(object) != 0; }

// An unknown id gives a shared empty list, so the returned reference is valid in either case.
const std::vector<ObjectClass*>& SaveFile::GroupMembersOf(int id) {
  static const std::vector<ObjectClass*> none;
  const auto& members = Groups().members;
  const auto it = members.find(id);
  return it == members.end() ? none : it->second;
}

// The WriteText overloads only append to buffer_; nothing reaches the file until Write has the
// finished text.
void SaveFile::WriteText(const AnsiString& text) {
  if (!text.IsEmpty()) buffer_ += text.str();
}

void SaveFile::WriteText(const char* text) { buffer_ += text; }

void SaveFile::WriteText(const std::string& text) { buffer_ += text; }

void SaveFile::WriteColour(const ColorType& colour, bool nameForm) {
  if (nameForm) WriteText("\"" + colour.Name("USELAYERCOLOR").str() + "\"");
  else WriteText(Int(colour.ToInt()));
}

// Part 0 opens the branch for readers that have the script function "version", part 1 switches to
// the else branch, and any other value closes it. Callers write the same statements in both
// branches, with colours as numbers in the first and as names in the second. The three calls must
// come in order or the braces don't match.
void SaveFile::WriteVersionGuard(int part) {
  if (part == 0) WriteText("  if (is_function(\"version\") == 1)\n    {\n");
  else if (part == 1) WriteText("    }\n  else\n    {\n");
  else WriteText("    }\n");
}

void SaveFile::WriteLayer(int layer, bool nameForm) {
  const layerlist& record = CurrentDrawing()->Layer(layer);
  WriteText("    set_layer(" + Int(layer) + ",\"" + (record.on ? "ON" : "OFF") + "\"," +
            Quoted(record.name) + ",");
  WriteColour(record.color, nameForm);
  WriteText(");\n");
  // The cut ratio and the lock are written only when they differ from 1 and unlocked, so a plain
  // layer takes one statement.
  if (record.cutRatio != 1) WriteText("  set_layer_cutratio(" + Int(layer) + "," + Snapped(record.cutRatio) + ");\n");
  if (record.locked) WriteText("  lock_layer(" + Int(layer) + ");\n");
}

// Writes the group only when given its first member, so a group can't be defined twice. The
// members are selected out of group_obj, which must be filled by then; the name is attached
// through the first member.
void SaveFile::WriteGroupDefinition(const ObjectClass& object) {
  const DrawingData& d = *CurrentDrawing();
  const std::vector<ObjectClass*>& members = GroupMembersOf(object.groupId);
  if (object.groupId == 0 || members.empty() || members.front() != &object) return;
  WriteText("  current_selection=newselection(\"OBJECT\");\n");
  for (const ObjectClass* member : members)
    WriteText("  select(current_selection,group_obj[" + Int(GroupedIndexOf(member)) + "]);\n");
  WriteText("group(current_selection);\n  deselect(current_selection);\n");
  WriteText("  name_group(group_obj[" + Int(GroupedIndexOf(&object)) + "]," +
            Quoted(d.GroupName(object.groupId)) + ");\n");
}

// Continues the newobject( call that WriteHead has opened and closes it. Colour 0 is written as
// "USELAYERCOLOR" in both forms, and the layer is written whatever WantsLayerArguments says.
void SaveFile::WriteObjectHead(const ObjectClass& object, bool nameForm) {
  WriteText("\"POLY\", ");
  if (object.color.ToInt() == 0) WriteText("\"USELAYERCOLOR\"");
  else WriteColour(object.color, nameForm);
  WriteText("," + Quoted(object.pattern.Name()) + "," + Quoted(LineType::Name(object.GetLineStyle())) + "," +
            Int(object.layer) + "," + Snapped(object.GetLineWidth()) + ");\n");
}

// Writes one complete newobject statement, whose argument list depends on the kind. Kinds without
// a case of their own, markers among them, are written as "POLY".
void SaveFile::WriteHead(const ObjectClass& object, bool nameForm) {
  WriteText("   current_object=newobject(");
  const AnsiString style = LineType::Name(object.GetLineStyle());
  switch (object.kind) {
    case ObjectText:
      WriteText("\"TEXT\"," + Quoted(object.text) + "," + Snapped(object.angle) + "," + Snapped(object.size) + "," +
                Snapped(object.width) + "," + Quoted(object.font.name));
      WriteText(",");
      // With layer arguments the colour is followed by pattern, style and layer; without them it
      // is the last argument, and only then is colour 0 replaced by "USELAYERCOLOR".
      if (WantsLayerArguments()) {
        WriteColour(object.color, nameForm);
        WriteText("," + Quoted(object.pattern.Name()) + "," + Quoted(style) + "," + Int(object.layer));
      } else if (object.color.ToInt() == 0) {
        WriteText("\"USELAYERCOLOR\"");
      } else {
        WriteColour(object.color, nameForm);
      }
      WriteText(");\n");
      break;
    case ObjectDimension:
      WriteText("\"DIM\", ");
      WriteColour(object.color, nameForm);
      // dimType is a single character code, written as a one-character string and escaped like
      // other text.
      WriteText(",\"" + Escape(AnsiString(std::string(1, static_cast<char>(object.dimType)))).str() + "\"," +
                Quoted(style));
      if (WantsLayerArguments()) WriteText("," + Int(object.layer));
      WriteText(");\n");
      break;
    case ObjectInsertion:
      WriteText("\"SYMBOL\"," + Quoted(object.symbolName) + "," + Snapped(object.angle) + "," +
                Snapped(object.size) + "," + Snapped(object.width) + ",");
      WriteColour(object.color, nameForm);
      WriteText("," + Quoted(object.pattern.Name()) + "," + Quoted(style));
      if (WantsLayerArguments()) WriteText("," + Int(object.layer));
      WriteText(");\n");
      break;
    default:
      WriteObjectHead(object, nameForm);
      break;
  }
}

// Writes the statements that create one object and leave it in the script's current_object, which
// the calling functions then store in group_obj or symbols. An insertion first loads its block if
// it is not yet loaded, which covers a block that uses another one.
void SaveFile::WriteObject(const ObjectClass& object) {
  if (object.kind == ObjectInsertion) {
    // An insertion of a block the drawing lacks loads without a loader: no call of a function
    // the file does not define.
    const AnsiString loader = SymbolLoaderCall(CurrentDrawing()->SymbolOf(&object));
    if (!loader.IsEmpty())
      WriteText("  if (!block_loaded(" + Quoted(object.symbolName) + "))\n    " + loader.str() + ";\n");
  }
  WriteVersionGuard(0);
  WriteHead(object, false);
  WriteVersionGuard(1);
  WriteHead(object, true);
  WriteVersionGuard(2);
  // marker_piece gives current_object a new value, so it has to come before the points and the
  // other statements that use that variable.
  if (object.kind == ObjectMarker)
    WriteText("  current_object=marker_piece(current_object," + Int(object.cutRatio) + ");\n");
  for (const PointClass* p = object.firstPoint; p != nullptr; p = p->next) {
    const int notch = p->GetNotchType();
    const char* notchWord = NotchWord(notch);
    WriteText("  ");
    // The point is kept in current_point only when an arrow, name or notch may refer to it. A
    // plain line point at (1.5, 0.0004) becomes just addpoint(1.5,0,"LINE").
    if (p->HasArrow() || p->HasName() || notchWord != nullptr) WriteText("current_point=");
    WriteText("addpoint(" + Snapped(p->x) + "," + Snapped(p->y) + ",\"" + TypeWord(p->kind) + "\");\n");
    if (WantsGradingArrows() && p->HasArrow()) {
      const ArrowPointClass& a = *p->Arrow();
      WriteText("  addarrow(current_point,current_object," + Snapped(a.GetX(0)) + "," + Snapped(a.GetY(0)) + "," +
                (a.HasName() ? Quoted(a.GetName()) : std::string("\" \"")) + ");\n");
      // Position 0 has already gone out with addarrow, so the breaks start at 1, and only the
      // positions that have one are written.
      for (int k = 1; k < ArrowPointClass::SizeLayers; ++k)
        if (a.HasBreak(k))
          WriteText("  arrow_break(current_point," + Int(k) + "," + Snapped(a.GetX(k)) + "," + Snapped(a.GetY(k)) +
                    ");\n");
    }
    if (p->HasName()) WriteText("  name_point(current_point," + Quoted(p->GetName()) + ");\n");
    if (notchWord != nullptr)
      WriteText("  notch_type(current_point,\"" + std::string(notchWord) + "\"," + Int(p->notchDir) + ");\n");
  }
  // The current plaid point is recognised by its address and gets an extra argument 1; the others
  // are written without it.
  const PointClass* current = object.GetCurrentPlaid();
  for (const auto& plaid : object.plaidPoints)
    WriteText("  plaid_point(current_object," + Snapped(plaid->x) + "," + Snapped(plaid->y) +
              (plaid.get() == current ? ",1" : "") + ");\n");
  if (object.HasName()) WriteText("  name_object(current_object," + Quoted(object.GetName()) + ");\n");
  // The two picture numbers go through Number rather than Snapped, so a small value such as 0.0005
  // is kept instead of becoming 0.
  const PictureObjectData& picture = object.picture;
  if (!picture.name.IsEmpty())
    WriteText("  fill_picture(current_object," + Quoted(picture.name) + "," + Int(picture.switch1 != 0) + "," +
              Int(picture.switch2 != 0) + "," + Int(picture.switch3 != 0) + "," + Number(picture.number1) + "," +
              Number(picture.number2) + ");\n");
}

// Symbols come before the objects that insert them, and groups after the objects because they
// select from the filled group_obj array. An unnamed, ungrouped object is written in place; the
// others are calls to functions Program has defined.
void SaveFile::WriteMain(double originX, double originY, double scale) {
  const DrawingData& d = *CurrentDrawing();
  WriteText("main()\n{\n");
  // Each loaded block goes to the front of the list: loading the last first gives the list
  // back in its order.
  for (int n = d.symbols.Count(); n >= 1; --n) WriteText("  LoadSymbol" + Int(n) + "();\n");
  // grouped counts grouped objects only, position counts every object, just as in Program. With a
  // grouped A, a plain B and a named C, main calls GroupObject0, holds B's statements, then calls
  // LoadObject2. The group test comes first: a named object in a group is loaded by its
  // GroupObject function, and calling LoadObject here too would create it twice.
  int grouped = 0, position = 0;
  for (const ObjectClass* o = d.firstObject; o != nullptr; o = o->next, ++position) {
    if (IsGrouped(o)) WriteText("  GroupObject" + Int(grouped++) + "();\n");
    else if (o->HasName()) WriteText("  LoadObject" + Int(position) + "();\n");
    else {
      WriteObject(*o);
      WriteText("\n");
    }
  }
  // The number in LoadGroup is the group's id, not a running count, so gaps in the ids do no harm.
  for (int id : Groups().ids) WriteText("  LoadGroup" + Int(id) + "();\n");
  for (int form = 0; form < 2; ++form) {
    WriteVersionGuard(form);
    for (int layer = 0; layer < LayerCount; ++layer) WriteLayer(layer, form == 1);
    WriteText("   color(");
    WriteColour(d.currentColor, form == 1);
    WriteText(");\n");
  }
  WriteVersionGuard(2);
  WriteText("\n");
  WriteText("  pattern(" + Quoted(d.currentPattern.Name()) + ");\n");
  WriteText("\t line(" + Quoted(LineType::Name(d.currentLineStyle)) + ");\n");
  WriteText(d.GetGrid() ? "  grid(\"ON\");\n" : "  grid(\"OFF\");\n");
  WriteText("  origin(" + Snapped(originX) + "," + Snapped(originY) + ");\n");
  WriteText("  scale(" + Snapped(scale) + ");\n");
  WriteText(d.GetMarkerArea() ? "  marker_area(\"ON\");\n" : "  marker_area(\"OFF\");\n");
  WriteText("  marker_origin(" + Number(0) + "," + Number(0) + ");\n");
  const MarkerAreaClass& area = d.markerArea;
  WriteText("  marker_width(" + Snapped(area.height) + ");\n");
  WriteText("  marker_fabric(" + Quoted(area.fabricName) + ");\n");
  WriteText("  marker_style(" + Quoted(area.styleName) + ");\n");
  for (int n = 0; n < 3; ++n)
    WriteText("  marker_notes(" + Int(n) + ", " + Quoted(area.notes[static_cast<std::size_t>(n)]) + ");\n");
  WriteText("}\n");
}

// The text is built completely before the file is written, so a number that is not finite ends in
// false with the reason in error_ and no half-written script. Commit is reached only when the
// write succeeded.
bool SaveFile::Write(double originX, double originY, double scale) {
  std::string text;
  try {
    text = Program(originX, originY, scale);
  } catch (const std::exception& e) {
    error_ = e.what();
    return false;
  }
  return file_.Write(text.data(), text.size()) && file_.Commit();
}

// Starts from an empty buffer and a fresh group walk, so text left by an earlier call that threw,
// or groups of an earlier state, can't get in.
std::string SaveFile::Program(double originX, double originY, double scale) {
  const DrawingData& d = *CurrentDrawing();
  buffer_.clear();
  groupsMade_ = false;
  WriteText("\n// Created by Version " + ProgramVersion().str() + "\n");
  WriteText(headComment_);
  WriteText("\nobject current_object;\npoint current_point;\nselection current_selection;\n\n");
  int grouped = 0;
  for (const ObjectClass* o = d.firstObject; o != nullptr; o = o->next)
    if (IsGrouped(o)) ++grouped;
  if (grouped >= 1) WriteText("object group_obj[" + Int(grouped) + "];\n");
  // k numbers the GroupObject functions and position the LoadObject functions. A grouped object
  // that is also named only calls its LoadObject here, then stores the resulting current_object in
  // its group_obj slot.
  int k = 0, position = 0;
  for (const ObjectClass* o = d.firstObject; o != nullptr; o = o->next, ++position) {
    if (!IsGrouped(o)) continue;
    WriteText("\nGroupObject" + Int(k++) + "()\n{\n");
    if (o->HasName()) {
      WriteText("  LoadObject" + Int(position) + "();\n");
    } else {
      WriteObject(*o);
      WriteText("\n");
    }
    WriteText("  group_obj[" + Int(GroupedIndexOf(o)) + "]=current_object;\n");
    WriteText("}\n\n");
  }
  for (int id : Groups().ids) {
    WriteText("  LoadGroup" + Int(id) + "()\n{\n");
    // front() needs a member, so each id in the walk must have a list that is not empty.
    WriteGroupDefinition(*GroupMembersOf(id).front());
    WriteText("  }\n\n");
  }
  position = 0;
  for (const ObjectClass* o = d.firstObject; o != nullptr; o = o->next, ++position) {
    if (!o->HasName()) continue;
    WriteText("\nLoadObject" + Int(position) + "()\n{\n");
    WriteObject(*o);
    WriteText("}\n\n");
  }
  for (const auto& block : d.symbols) {
    WriteText("\n" + SymbolLoaderCall(block.get()).str() + "\n{\n");
    // The count sizes the script's array while j follows the object list, so ObjectCount must
    // equal the length of that list or the script would index past the array.
    const int count = block->ObjectCount();
    WriteText("  object symbols[" + Int(count) + "];\n\n");
    int j = 0;
    for (const ObjectClass* o = block->firstObject; o != nullptr; o = o->next, ++j) {
      WriteObject(*o);
      WriteText("  symbols[" + Int(j) + "]=current_object;\n\n");
    }
    WriteText("  current_selection=newselection(\"OBJECT\");\n");
    // Selects the pieces from last to first: with three objects, symbols[2], symbols[1],
    // symbols[0]. After symbol has made the block from them, the same selection is erased, so the
    // pieces don't stay in the drawing as objects.
    for (int i = count - 1; i >= 0; --i) WriteText("  select(current_selection,symbols[" + Int(i) + "]);\n");
    WriteText("  symbol(current_selection," + Quoted(block->GetName()) + ",0,0);\n");
    WriteText("  erase(current_selection);\n}\n\n");
  }
  WriteMain(originX, originY, scale);
  std::string text;
  // Hands the text over without copying it and leaves buffer_ empty.
  text.swap(buffer_);
  return text;
}

// error may be null, and it is left untouched when the save succeeds.
bool SavePatternFileAs(const AnsiString& path, double originX, double originY, double scale, std::string* error) {
  SaveFile writer(path);
  const bool ok = writer.Write(originX, originY, scale);
  if (!ok && error != nullptr) *error = writer.Error();
  return ok;
}
