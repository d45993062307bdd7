/*
 * Saves a resize-macro project as a flat row of XML elements and reads it back. On loading, Read
 * starts the parser, which reports elements through StartElement and EndElement; values are taken
 * at the end tag, where the text is known. An "Item" is collected in current_ and handed to List
 * when it closes. The first fault is kept in error_, which makes both handlers pass over the rest
 * and Read fail.
 */
#include "files/macroproject.h"

#include <cerrno>
#include <cstdlib>

namespace {

// A whole integer, blanks around it allowed; false for anything else.
bool ParseInteger(const AnsiString& text, long& value) {
  // strtol reports a number out of range through errno and leaves it alone on success, so errno is
  // cleared first. Reading must also end at the end of the text: " 12 " gives 12, while "12a" is
  // refused.
  const std::string s = AnsiString(text).Trim().str();
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtol(s.c_str(), &end, 10);
  return errno == 0 && end == s.c_str() + s.size() && s.find_first_of(" \t\r\n") == std::string::npos;
}

}  // namespace

MacroProjectSave::MacroProjectSave(const AnsiString& path, const MacroProjectSettings& settings,
                                   const MacroResizeDataList& list)
    : XMLSaver(path), settings_(settings), list_(list) {}

void MacroProjectSave::Save() {
  WriteElement("Header", settings_.Header);
  WriteNumber("Align", settings_.Align ? 1 : 0);
  WriteNumber("ResizeType", settings_.ResizeType);
  WriteElement("HorzCaption", settings_.HorzCaption);
  WriteElement("VertCaption", settings_.VertCaption);
  WriteElement("HorzPict", settings_.HorzPict);
  WriteElement("VertPict", settings_.VertPict);
  // Next steps over options with a skip mark, so those after the first are left out of the file.
  for (const MacroResizeDataType* o = list_.First(); o; o = MacroResizeDataList::Next(o)) {
    OpenElement("Item");
    WriteElement("Title", o->Title);
    WriteNumber("Layer", o->Layer);
    WriteElement("OptionPict", o->OptionPict);
    WriteElement("ObjectName", o->ObjectName);
    CloseElement("Item");
  }
}

bool SaveMacroProject(const AnsiString& path, const MacroProjectSettings& settings, const MacroResizeDataList& list,
                      std::string* error) {
  MacroProjectSave saver(path, settings, list);
  if (saver.IsOpen()) saver.Save();
  // Close is called even when the file did not open, so its one result covers a failed opening as
  // well as a failed write.
  if (saver.Close()) return true;
  if (error) *error = "Can not write to file \"" + path.str() + "\"";
  return false;
}

MacroProjectLoad::MacroProjectLoad(const AnsiString& path) : XMLReader(path), path_(path) {}

bool MacroProjectLoad::Read(std::string& error) {
  error_.clear();
  Parse();
  // Drops an "Item" that was begun but not closed. After a fault List is emptied as well, but
  // Settings and the flags keep what was read before it.
  current_.reset();
  if (!error_.empty()) {
    List.Clear();
    error = error_;
    return false;
  }
  return true;
}

void MacroProjectLoad::StartElement(const AnsiString& tag) {
  if (!error_.empty()) return;
  if (tag == "Item") {
    // Each "Item" starts from a fresh option, so nothing carries over from the one before, and the
    // layer must be given anew.
    current_ = std::make_unique<MacroResizeDataType>();
    currentHasLayer_ = false;
  }
}

// The settings are matched before current_ is looked at, so they are taken wherever they stand.
// The option elements count only while an "Item" is open. An element that occurs twice keeps its
// last value.
void MacroProjectLoad::EndElement(const AnsiString& tag, const AnsiString& text) {
  if (!error_.empty()) return;
  // The first fault ends the reading; later elements are passed over.
  auto refuse = [&](const char* what) {
    error_ = "\"" + path_.str() + "\": \"" + tag.str() + "\" " + what + ": \"" + text.str() + "\"";
  };
  long value = 0;
  if (tag == "Header") {
    Settings.Header = text;
    HasHeader = true;
  } else if (tag == "Align") {
    if (!ParseInteger(text, value)) return refuse("is not an integer");
    // Save writes 1 or 0, but any other integer is also read as true.
    Settings.Align = value != 0;
    HasAlign = true;
  } else if (tag == "ResizeType") {
    // The range keeps ResizeType a valid index into the six ResizeTypeNames.
    if (!ParseInteger(text, value) || value < 0 || value > 5) return refuse("is not an integer from 0 to 5");
    Settings.ResizeType = static_cast<int>(value);
    HasResizeType = true;
  } else if (tag == "HorzCaption") {
    Settings.HorzCaption = text;
    HasHorzCaption = true;
  } else if (tag == "VertCaption") {
    Settings.VertCaption = text;
    HasVertCaption = true;
  } else if (tag == "HorzPict") {
    Settings.HorzPict = text;
    HasHorzPict = true;
  } else if (tag == "VertPict") {
    Settings.VertPict = text;
    HasVertPict = true;
  } else if (!current_) {
    // Option elements outside an "Item" are passed over.
  } else if (tag == "Title") {
    current_->Title = text;
  } else if (tag == "OptionPict") {
    current_->OptionPict = text;
  } else if (tag == "ObjectName") {
    current_->ObjectName = text;
  } else if (tag == "Layer") {
    if (!ParseInteger(text, value) || value < 0 || value > 23) return refuse("is not a layer from 0 to 23");
    current_->Layer = static_cast<int>(value);
    currentHasLayer_ = true;
  } else if (tag == "Item") {
    // A layer of 0 is valid and is also the default, so a separate flag tells a missing "Layer"
    // from a given 0.
    if (!currentHasLayer_) {
      error_ = "\"" + path_.str() + "\": \"Item\" without \"Layer\"";
      return;
    }
    // The move leaves current_ null, which marks that no "Item" is open any more.
    List.Append(std::move(current_));
  }
}
