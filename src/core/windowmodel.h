// The main window as the core sees it: the prompt pane, the command-line label, the title, the
// pointer shape and the drawing frame. SystemImp works on this model; the Qt shell binds its
// widgets to it and the headless services record it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/layout.h"
#include "core/statusbar.h"
#include "core/menus.h"

// The prompt pane: lines of text, the last one open for appending.
class PromptPane {
 public:
  // With newLine, the line " " + text + " " is added; without, text is appended to the last
  // line (an empty pane starts a line with it).
  void AddPromptText(const std::string& text, bool newLine);
  // Removes the last character of the last line; a line of one character goes as a whole.
  void DeletePromptChar();
  const std::vector<std::string>& Lines() const { return lines_; }
  // The line as a reader sees it: without the blank before it and without the blank after
  // the prompt text when nothing was appended.
  std::string Printable(std::size_t index) const;

  // Called with the printable form of every line once it is finished (a following line was
  // added), and by Flush for the last line. A line changed after it was reported is reported
  // again when it finishes.
  std::function<void(const std::string&)> onFinished;
  // Reports the last line unless it was reported as it stands.
  void Flush();
  // Drops the lines (the reports made stay made).
  void Clear();

 private:
  struct Pad {
    std::size_t end = std::string::npos;  // index of the blank after the prompt text
  };
  void Report(std::size_t index);

  std::vector<std::string> lines_;
  std::vector<Pad> pads_;
  std::size_t reportedIndex_ = std::string::npos;  // last line reported as it stands
  std::string reportedText_;
};

// The drawing frame: its pixel size and repaint requests.
class DrawingFrame {
 public:
  virtual ~DrawingFrame() = default;
  virtual int FrameWidth() const = 0;
  virtual int FrameHeight() const = 0;
  // Asks for a repaint of the frame.
  virtual void Invalidate() = 0;
};

class WindowModel {
 public:
  PromptPane pane;
  std::string commandLineText;
  bool commandLineHighlighted = false;
  std::string title;
  bool busyCursor = false;
  std::string cursorText;      // the status bar's pointer-position text
  DrawingFrame* frame = nullptr;  // not owned; none before the frame exists
  int beeps = 0;
  // The icon pane, the status-bar panels, the prompt panes' place and the recent-file list.
  MainWindowLayout layout;

  // The status bar, the object panel and the window's own colour (core/statusbar.cpp).
  StatusBarModel status;
  ObjectPanelModel objectPanel;
  int colour = 0xFFFFFF;  // packed red + green * 256 + blue * 65536
  BackgroundPicture background;
  // Controls that other parts of the window add (tool buttons, menus), in component order;
  // not owned.
  std::vector<WindowControl*> extraControls;
  // Every control of the window in component order: status bar, object panel, the extras.
  std::vector<WindowControl*> Controls();
  // The main menu and the pop-ups; the pop-up last opened and where (drawing-area pixels).
  MenuBar menus;
  std::string popupMenu;
  int popupX = 0;
  int popupY = 0;
  // Asked to close the main window (the command Quit, a replayed "Quit"); none: nothing.
  std::function<void()> closeRequest;
};
