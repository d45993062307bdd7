// The resize-macro writer: a pattern file whose main asks, through picture dialogs, which
// options of the project to rebuild and at what measurement, and rebuilds them resized. It
// reads the run's project record (MacroResizeInfo) and writes through a temporary file, as the
// pattern-file writer does.
#pragma once

#include <vector>

#include "files/macroresizeinfo.h"
#include "files/savefile.h"

class MacroSaveFile : public SaveFile {
 public:
  explicit MacroSaveFile(const AnsiString& fileName, const MacroResizeInfoType& info = MacroResizeInfo);
  // No file: Program gives the text.
  explicit MacroSaveFile(const MacroResizeInfoType& info = MacroResizeInfo);

  // Whether object belongs to option: by name (named flag on and the option names an object),
  // by layer (a whole-layer option), or as a member of a group with a member that does.
  static bool OptionMatches(const ObjectClass& object, const MacroResizeDataType& option, bool named, bool nested);

  // The body written inside one choice of main.
  void WriteResizeOptions(const MacroResizeDataType& option, bool named);

 protected:
  void WriteObjectHead(const ObjectClass& object, bool nameForm) override;
  void WriteMain(double originX, double originY, double scale) override;
  bool WantsLayerArguments() const override { return false; }
  bool WantsGradingArrows() const override { return false; }

 private:
  // OptionMatches for every object of the drawing in list order, in one pass over the groups.
  std::vector<bool> Matches(const MacroResizeDataType& option, bool named) const;

  const MacroResizeInfoType& info_;
};

// The file name of a path written on any system: after the last "\" or "/".
AnsiString PictureNamePart(const AnsiString& path);
// The file name without its extension.
AnsiString PictureBareName(const AnsiString& path);
