// The main window as the core sees it: the prompt pane, the command-line label, the title, the
// pointer shape and the drawing frame. SystemImp works on this model; the Qt shell binds its
// widgets to it and the headless services record it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/layout.h"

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
};
