// The controls of the main window that the core fills: the status bar (settings boxes, colour,
// command line, pointer position, fabric use), the object panel and the font box, each a
// named control of the window's platform class, so that the translation texts can name them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One control as the core sees it. Which fields mean something depends on the class: combo
// boxes, radio groups, tab controls and memos have items; menus have children (their items).
struct WindowControl {
  WindowControl() = default;
  WindowControl(std::string controlName, std::string controlClass, std::string text = {})
      : name(std::move(controlName)), className(std::move(controlClass)), caption(std::move(text)) {}

  std::string name;
  std::string className;  // "TLabel", "TComboBox", "TPatButton", "TPanel", "TMainMenu", ...
  std::string caption;
  std::string hint;
  std::string hintLang;  // a tool button's translated hint
  std::vector<std::string> items;
  int itemIndex = -1;  // the selected item, -1 for none
  bool visible = true;
  int colour = 0xFFFFFF;  // background, packed red + green * 256 + blue * 65536
  int fontColour = 0;
  bool bold = false;
  bool italic = false;
  std::vector<WindowControl> children;  // menu items
  std::function<void()> onChange;       // a box's change handler, run when the core selects
};

// The status bar's controls, with their fixed items.
struct StatusBarModel {
  StatusBarModel();

  WindowControl modeCombo, fillCombo, lineCombo, layerCombo, widthCombo, snapCombo, digitCombo, fontCombo;
  WindowControl colorPanel, commandEdit, mouseText, yardText;
};

// The object panel: a page control with the pages "Object", "Point" and "Text".
struct ObjectPanelModel {
  ObjectPanelModel();

  WindowControl panel;  // its visibility is the panel's
  WindowControl objectPage, pointPage, textPage;
  WindowControl objectName, objectPoints, objectColor, objectLayer, objectGroup, fillPreview, linePreview,
      lineWidth;
  WindowControl pointPosition, pointName, pointType, pointX, pointY;
  WindowControl text, font, size, angle;

  // The fill preview's brush ("solid", "bdiagonal", "cross", "diagcross", "fdiagonal",
  // "horizontal", "vertical", "clear") and colour; the line preview's pen style 0..4 and colour.
  std::string fillBrush = "clear";
  int fillColour = 0;
  int lineStyle = 0;
  int lineColour = 0;
};

// The picture drawn behind the drawing, kept in step with the current drawing's picture name.
// A file is loaded again only when its name or modification time changed.
class BackgroundPicture {
 public:
  // Reads a picture file; null when it cannot be read. The default keeps the file's bytes; the
  // window layer installs one that decodes the picture.
  using Loader = std::function<std::shared_ptr<const void>(const std::string& path)>;

  // Follows the name: an empty name releases the picture; a failed load leaves it empty.
  void Follow(const std::string& path);
  void Release();
  const std::shared_ptr<const void>& Image() const { return image_; }
  const std::string& Path() const { return path_; }

  Loader loader;
  int loads = 0;  // files read so far

 private:
  std::string path_;
  long long modified_ = -1;
  std::shared_ptr<const void> image_;
};
