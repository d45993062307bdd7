/*
 * Writes a resize macro: program text that, when run, asks which option and size are wanted and
 * then builds the matching objects of the current drawing, scaled and, with Align, moved to the
 * origin. WriteMain emits the helper functions and main() with its dialogs, and calls
 * WriteResizeOptions for the options that can be chosen. That method finds the option's objects
 * through Matches and measures them while writing, but the scale factors are worked out by the
 * macro as it runs. A current drawing must exist, since its lists are read directly.
 */
#include "files/macrosavefile.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"

namespace {

std::string Int(long long value) { return std::to_string(value); }

std::string Quoted(const AnsiString& text) { return "\"" + SaveFile::Escape(text).str() + "\""; }

// A whole-layer option takes every object on its layer. A named option needs both layer and name
// to agree, and matches nothing when named is false.
bool DirectMatch(const ObjectClass& object, const MacroResizeDataType& option, bool named) {
  if (option.ObjectName.IsEmpty()) return object.layer == option.Layer;
  return named && object.layer == option.Layer && object.GetName() == option.ObjectName;
}

// Layer options of the project, in project order.
std::vector<const MacroResizeDataType*> LayerOptions(const MacroResizeDataList& list) {
  std::vector<const MacroResizeDataType*> out;
  for (const MacroResizeDataType* o = list.First(); o; o = MacroResizeDataList::Next(o))
    if (o->ObjectName.IsEmpty()) out.push_back(o);
  return out;
}

}  // namespace

AnsiString PictureNamePart(const AnsiString& path) {
  // Both kinds of slash end a folder, so "pics\sleeve.bmp" gives "sleeve.bmp"; a path that ends in
  // a slash gives an empty name.
  const std::size_t last = path.str().find_last_of("\\/");
  return last == std::string::npos ? path : AnsiString(path.str().substr(last + 1));
}

AnsiString PictureBareName(const AnsiString& path) {
  const std::string name = PictureNamePart(path).str();
  // Folders are cut off first, so a dot in a folder name does no harm. Just the last extension
  // goes: "a.b.bmp" gives "a.b".
  const std::size_t dot = name.rfind('.');
  return AnsiString(dot == std::string::npos ? name : name.substr(0, dot));
}

MacroSaveFile::MacroSaveFile(const AnsiString& fileName, const MacroResizeInfoType& info)
    : SaveFile(fileName), info_(info) {}

MacroSaveFile::MacroSaveFile(const MacroResizeInfoType& info) : info_(info) {}

bool MacroSaveFile::OptionMatches(const ObjectClass& object, const MacroResizeDataType& option, bool named,
                                  bool nested) {
  if (DirectMatch(object, option, named)) return true;
  // An object also matches through any member of its group. The nested flag limits this to one
  // step: without it, two members that do not match would ask each other without end.
  if (nested || object.groupId == 0) return false;
  for (const ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next)
    if (o->groupId == object.groupId && OptionMatches(*o, option, named, true)) return true;
  return false;
}

// Gives the same answer as OptionMatches for every object at once, in drawing order. The first
// pass notes the groups with a direct match and the second marks all their members, so the list is
// not walked again for each grouped object.
std::vector<bool> MacroSaveFile::Matches(const MacroResizeDataType& option, bool named) const {
  const DrawingData& d = *CurrentDrawing();
  std::unordered_set<int> groups;
  for (const ObjectClass* o = d.firstObject; o; o = o->next)
    if (o->groupId != 0 && DirectMatch(*o, option, named)) groups.insert(o->groupId);
  std::vector<bool> out;
  for (const ObjectClass* o = d.firstObject; o; o = o->next)
    out.push_back(DirectMatch(*o, option, named) || (o->groupId != 0 && groups.count(o->groupId) != 0));
  return out;
}

// Begins in the middle of a statement: the first text closes a call whose opening must already
// have been written. The settings after it apply to current_object.
void MacroSaveFile::WriteObjectHead(const ObjectClass& object, bool nameForm) {
  WriteText("\"POLY\" );\n");
  WriteText("\t\tset_obj_line(current_object, " + Quoted(LineType::Name(object.GetLineStyle())) + ");\n");
  WriteText("\t\tset_obj_pattern(current_object, " + Quoted(object.pattern.Name()) + ");\n");
  WriteText("\t\tset_obj_color(current_object,");
  // A colour number of 0 stands for the colour of the layer, so it is written as a word and not as
  // a colour.
  if (object.color.ToInt() == 0) WriteText("\"USELAYERCOLOR\"");
  else WriteColour(object.color, nameForm);
  WriteText(");\n");
}

void MacroSaveFile::WriteMain(double, double, double) {
  const DrawingData& d = *CurrentDrawing();
  // The loop in the written text stops on reaching the last point, before its body runs for it, so
  // the two lines after the loop move that point. An object of a single point skips the loop and
  // is moved once.
  WriteText(
      "move_obj(object obj, double move_x, double move_y)\n{\n  point pnt, end_pnt;\n\n"
      "  end_pnt = last_point(obj);\n\n"
      "  for (pnt = first_point(obj); pnt != end_pnt; pnt = next_point(obj, pnt))\n    {\n"
      "    set_x(pnt, pointx(pnt) + move_x);\n    set_y(pnt, pointy(pnt) + move_y);\n    }\n"
      "  set_x(end_pnt, pointx(end_pnt) + move_x);\n  set_y(end_pnt, pointy(end_pnt) + move_y);\n}\n");
  WriteText(
      "resize_obj(object obj, double scale_x, double scale_y, double orig_x, double orig_y)\n{\n"
      "  point pnt, end_pnt;\n\n  end_pnt = last_point(obj);\n\n"
      "  for (pnt = first_point(obj); pnt != end_pnt; pnt = next_point(obj, pnt))\n    {\n"
      "    resize_point(pnt, scale_x, scale_y, orig_x, orig_y);\n    }\n"
      "  resize_point(end_pnt, scale_x, scale_y, orig_x, orig_y);\n}\n\n");
  // Scales the distance from the origin point, which itself stays put: with orig_x 2 and factor
  // 1.5, an x of 6 becomes (6 - 2) * 1.5 + 2 = 8.
  WriteText(
      "resize_point(point pnt, double scale_x, double scale_y, double orig_x, double orig_y)\n{\n"
      "  double temp_x, temp_y;\n\n  temp_x = (pointx(pnt) - orig_x) * scale_x;\n"
      "  temp_y = (pointy(pnt) - orig_y) * scale_y;\n  set_x(pnt, temp_x + orig_x);\n"
      "  set_y(pnt, temp_y + orig_y);\n}\n\n");
  // The two conversions are inverse and act only in unit mode 1: there a drawing size of 4 is
  // offered as 10.16, and an entry of 10.16 is turned back into 4.
  WriteText(
      "CheckToMetric(double pass)\n  {\n  if (unit_mode()==1)\n    {\n    pass=pass/2.540000;\n    }\n"
      "  return pass;\n  }\n\n");
  WriteText(
      "CheckFromMetric(double pass)\n  {\n  if (unit_mode()==1)\n    {\n    pass=pass*2.540000;\n    }\n"
      "  return pass;\n  }\n\n");
  WriteText("main()\n{\n  double x_scale, y_scale, orig_x, orig_y, result, back_clicked;\n\n");
  WriteText("  x_scale = 1;\n  y_scale = 1;\n");
  // As the pattern file: each loaded block goes to the front of the list, so the last loads first.
  for (int n = d.symbols.Count(); n >= 1; --n) WriteText("  LoadSymbol" + Int(n) + "();\n");
  // Set to 1 so that the loop is entered, then cleared at once, so it runs a single time unless
  // Back sets it again. The symbols are loaded before the loop and so are not loaded again after
  // Back.
  WriteText("  back_clicked = 1;\n  while (back_clicked == 1)\n  {\n  back_clicked = 0;\n");
  const std::vector<const MacroResizeDataType*> layers = LayerOptions(info_.list);
  // With a single layer option there is nothing to choose, so the first dialog is left out.
  const bool firstLevel = layers.size() >= 2;
  if (firstLevel) {
    WriteText("  start_pict_dialog(" + Quoted(info_.Header) + ");\n");
    for (const MacroResizeDataType* o : layers)
      WriteText("  add_pict_item(" + Quoted(o->Title) + ", " + Quoted(PictureNamePart(o->OptionPict)) + ");\n");
    WriteText("  run_pict(\"Next\");\n  result=get_pict_result();\n");
  }
  int r = 0;
  for (const MacroResizeDataType* layer : layers) {
    // r is the layer option's place in the first dialog, counted from 0 in the order in which the
    // items were added above.
    WriteText("  if (result == " + Int(r) + ")\n    {\n");
    std::vector<const MacroResizeDataType*> named;
    for (const MacroResizeDataType* o = info_.list.First(); o; o = MacroResizeDataList::Next(o))
      if (!o->ObjectName.IsEmpty() && o->Layer == layer->Layer) named.push_back(o);
    // Without named options on the layer the whole layer is written. A single named option is used
    // directly, without a dialog, and two or more get a second dialog of their own.
    if (named.empty()) {
      WriteResizeOptions(*layer, false);
    } else if (named.size() == 1) {
      WriteResizeOptions(*named.front(), true);
    } else {
      WriteText("  start_pict_dialog(" + Quoted(layer->Title) + ");\n");
      for (const MacroResizeDataType* o : named)
        WriteText("  add_pict_item(" + Quoted(o->Title) + ", " + Quoted(PictureNamePart(o->OptionPict)) + ");\n");
      // Back makes sense only if a first dialog exists to return to.
      if (!firstLevel) {
        WriteText("  run_pict(\"Next\");\n    result=get_pict_result();\n");
      } else {
        // On Back the result becomes -1, which equals no option's number, so nothing is built and
        // the outer loop shows the first dialog again.
        WriteText(
            "  if (run_pict(\"Back\",\"Next\"))\n    {\n    result=get_pict_result();\n    }\n  else\n"
            "  \t {\n    result = -1;\n  \t back_clicked = 1;\n  \t }\n");
      }
      for (std::size_t k = 0; k < named.size(); ++k) {
        WriteText("    if (result == " + Int(static_cast<long long>(k)) + ")\n      {\n");
        WriteResizeOptions(*named[k], true);
        WriteText("      }\n");
      }
    }
    // Puts back the first dialog's number, which the second one may have overwritten. If layer 0
    // were chosen and then its item 1, a result left at 1 would also run the block of layer 1.
    WriteText("    result = " + Int(r) + ";\n    }\n");
    ++r;
  }
  WriteText("  }\n  run_command(\"ZOOMALL\");}\n");
}

// Writes the body for one option in a fixed order: the origin and starting values, the input
// dialog, the conversion of the entry into factors, and then the objects that use those factors.
void MacroSaveFile::WriteResizeOptions(const MacroResizeDataType& option, bool named) {
  DrawingData& d = *CurrentDrawing();
  const std::vector<bool> matches = Matches(option, named);
  // The box of the matching objects' points; an option that matches nothing keeps orig 0, 0
  // and a box of 0, so that its factors stay 1.
  bool any = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  std::size_t i = 0;
  // i counts every object, matching or not, to stay in step with matches; it is raised in the loop
  // head so that continue cannot skip it.
  for (const ObjectClass* o = d.firstObject; o; o = o->next, ++i) {
    if (!matches[i]) continue;
    for (const PointClass* p = o->firstPoint; p; p = p->next) {
      if (!any) {
        minX = maxX = p->x;
        minY = maxY = p->y;
        any = true;
      }
      minX = std::min(minX, p->x);
      maxX = std::max(maxX, p->x);
      minY = std::min(minY, p->y);
      maxY = std::max(maxY, p->y);
    }
  }
  const double width = std::fabs(maxX - minX), height = std::fabs(maxY - minY);
  const std::string w = Number(width), h = Number(height);
  // The lowest left point is both the fixed point of the scaling and what Align subtracts, so a
  // scaled object keeps that corner until it is moved.
  WriteText("    orig_x = " + Snapped(minX) + ";\n");
  WriteText("    orig_y = " + Snapped(minY) + ";\n");
  const int type = info_.ResizeType;
  // For any other type the scales stay at 100 and are not turned into factors. This flag then
  // keeps resize_obj out of the macro, where it would enlarge the objects a hundredfold.
  const bool resizing = type >= 1 && type <= 5;
  // The measurement types offer the present size as the default, converted to the user's units;
  // the others offer 100 percent.
  if (type >= 3 && type <= 5) {
    WriteText("    x_scale = CheckFromMetric(" + w + ");\n");
    WriteText("    y_scale = CheckFromMetric(" + h + ");\n");
  } else {
    WriteText("    x_scale = 100;\n    y_scale = 100;\n");
  }
  const std::string title = Quoted(option.Title);
  const std::string horzCaption = Quoted(info_.HorzCaption), vertCaption = Quoted(info_.VertCaption);
  const std::string horzPict = Quoted(PictureBareName(info_.HorzPict));
  const std::string vertPict = Quoted(PictureBareName(info_.VertPict));
  const std::string horzAdd = "      add_picture_input(" + horzCaption + ", x_scale, " + horzPict + ");\n";
  const std::string vertAdd = "      add_picture_input(" + vertCaption + ", y_scale, " + vertPict + ");\n";
  // The macro tests at run time whether picture input exists and falls back to a plain dialog box.
  // Both branches fill the same scale variables, so the lines that follow need not know which one
  // ran.
  auto input = [&](const std::string& adds, const std::string& dialog) {
    WriteText("    if (is_function(\"start_picture_input\"))\n      {\n      start_picture_input(" + title + ");\n" +
              adds + "      run_picture_input();\n      }\n    else\n      {\n      dialog_box(" + title + "," +
              dialog + ");\n      }\n");
  };
  // Types 1 and 3 ask for the horizontal value alone, type 4 for the vertical one, and types 2 and
  // 5 for both. The switch below derives the value that was not asked for.
  if (type == 1 || type == 3) input(horzAdd, horzCaption + ",x_scale");
  else if (type == 4) input(vertAdd, vertCaption + ",y_scale");
  else if (type == 2 || type == 5) input(horzAdd + vertAdd, horzCaption + ",x_scale," + vertCaption + ", y_scale");
  // A zero extent gives the factor 1: the macro never divides by 0.
  const std::string xFactor =
      width == 0 ? "    x_scale = 1;\n" : "    x_scale = CheckToMetric(x_scale)/" + w + ";\n";
  const std::string yFactor =
      height == 0 ? "    y_scale = 1;\n" : "    y_scale = CheckToMetric(y_scale)/" + h + ";\n";
  // Percent entries are divided by 100, so 150 gives 1.5. Measurements are divided by the present
  // size: a width of 4 and an entry of 6 also give 1.5. Types 1, 3 and 4 copy the one factor to
  // the other axis to keep the proportions.
  switch (type) {
    case 1: WriteText("    x_scale = x_scale/100;\n    y_scale = x_scale;\n"); break;
    case 2: WriteText("    x_scale = x_scale/100;\n    y_scale = y_scale/100;\n"); break;
    case 3: WriteText(xFactor + "    y_scale = x_scale;\n"); break;
    case 4: WriteText(yFactor + "    x_scale = y_scale;\n"); break;
    case 5: WriteText(xFactor + yFactor); break;
    default: break;
  }
  // The corner of the matching objects' extents.
  bool anyCorner = false;
  double cornerX = 0, cornerY = 0;
  i = 0;
  for (ObjectClass* o = d.firstObject; o; o = o->next, ++i) {
    if (!matches[i]) continue;
    // The extent is computed only when it is out of date, which is why this loop needs objects
    // that are not const.
    if (!o->extentValid) o->ComputeExtent();
    if (!anyCorner || o->extent.left < cornerX) cornerX = o->extent.left;
    if (!anyCorner || o->extent.bottom < cornerY) cornerY = o->extent.bottom;
    anyCorner = true;
  }
  // "-" and the corner, or its absolute value for a corner below 0.
  auto negated = [](double v) { return v < 0 ? Number(-v) : "-" + Number(v); };
  int k = 0;
  i = 0;
  for (const ObjectClass* o = d.firstObject; o; o = o->next, ++i) {
    const bool grouped = IsGrouped(o);
    // Counted before the match test, so the number is the object's place among all grouped objects
    // and not just among the matching ones.
    const int groupedNumber = grouped ? k++ : -1;
    if (!matches[i]) continue;
    // Grouped and named objects are built by calling a function by number, while any other object
    // is written out in place. The grouped test comes first, so a named object in a group is
    // treated as grouped.
    if (grouped) {
      const std::string member = "group_obj[" + Int(GroupedIndexOf(o)) + "]";
      WriteText("    GroupObject" + Int(groupedNumber) + "();\n");
      if (resizing) WriteText("    resize_obj(" + member + ", x_scale, y_scale, orig_x, orig_y);\n");
      if (info_.Align) WriteText("    move_obj(" + member + ", -orig_x, -orig_y);\n");
      continue;
    }
    if (o->HasName()) {
      // The number is the object's place in the whole drawing, counted from 0.
      WriteText("    LoadObject" + Int(static_cast<long long>(i)) + "();\n");
      if (resizing) WriteText("    resize_obj(current_object, x_scale, y_scale, orig_x, orig_y);\n");
      if (info_.Align) WriteText("    move_obj(current_object, -orig_x, -orig_y);\n");
      continue;
    }
    WriteObject(*o);
    if (resizing) WriteText("    resize_obj(current_object, x_scale, y_scale, orig_x, orig_y);\n");
    // An object written in place is moved by the corner of the extents, where the branches above
    // use the corner of the points.
    if (info_.Align)
      WriteText("    move_obj(current_object, " + negated(cornerX) + ", " + negated(cornerY) + ");\n");
  }
  // A group matches when its first member does (its members come in as a whole).
  std::unordered_map<const ObjectClass*, std::size_t> at;
  i = 0;
  for (const ObjectClass* o = d.firstObject; o; o = o->next, ++i)
    if (IsGrouped(o)) at.emplace(o, i);
  // The group calls come after all objects, so the members are already built and scaled. Each
  // group's first member must be in the map, as at() throws for a missing key.
  for (int id : Groups().ids)
    if (matches[at.at(GroupMembersOf(id).front())]) WriteText("    LoadGroup" + Int(id) + "();\n");
}
