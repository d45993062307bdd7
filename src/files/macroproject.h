// The resize-macro project file (".mif"): element-only XML, a row of top-level elements (the
// seven settings, then one "Item" per option) without a root, written through the
// foundation's XML writer (temporary file, then rename) and read by its reader.
#pragma once

#include <string>

#include "files/macroresizeinfo.h"
#include "foundation/xml.h"

// The project's settings as the editor's controls hold them.
struct MacroProjectSettings {
  AnsiString Header;
  bool Align = false;
  int ResizeType = 0;
  AnsiString HorzCaption;
  AnsiString VertCaption;
  AnsiString HorzPict;
  AnsiString VertPict;
};

class MacroProjectSave : public XMLSaver {
 public:
  MacroProjectSave(const AnsiString& path, const MacroProjectSettings& settings, const MacroResizeDataList& list);
  // Writes the whole file; call Close for the result.
  void Save() override;

 private:
  const MacroProjectSettings& settings_;
  const MacroResizeDataList& list_;
};

// Writes the project; false with the reason ("Can not write to file" and the path) when it
// cannot be written; an old file is then left as it was.
bool SaveMacroProject(const AnsiString& path, const MacroProjectSettings& settings, const MacroResizeDataList& list,
                      std::string* error = nullptr);

class MacroProjectLoad : public XMLReader {
 public:
  explicit MacroProjectLoad(const AnsiString& path);

  // Walks the file; false with the reason (naming the file and the element) when a value is no
  // such number or an "Item" has no "Layer". The elements read are kept in Settings, the
  // flags below and List; the caller applies them only on success.
  bool Read(std::string& error);

  void StartElement(const AnsiString& tag) override;
  void EndElement(const AnsiString& tag, const AnsiString& text) override;

  MacroProjectSettings Settings;
  // Which settings the file holds (the others keep the editor's values).
  bool HasHeader = false, HasAlign = false, HasResizeType = false, HasHorzCaption = false, HasVertCaption = false,
       HasHorzPict = false, HasVertPict = false;
  MacroResizeDataList List;

 private:
  AnsiString path_;
  std::unique_ptr<MacroResizeDataType> current_;
  bool currentHasLayer_ = false;
  std::string error_;
};
