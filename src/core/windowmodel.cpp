/*
 * Collects prompt text in lines and passes a line to onFinished when the next one starts or on
 * Flush. Lines and pads grow and shrink together, since one index serves both.
 */
#include "core/windowmodel.h"

void PromptPane::AddPromptText(const std::string& text, bool newLine) {
  if (newLine || lines_.empty()) {
    if (!lines_.empty()) Report(lines_.size() - 1);
    if (newLine) {
      lines_.push_back(" " + text + " ");
      pads_.push_back(Pad{text.size() + 1});
    } else {
      lines_.push_back(text);
      pads_.push_back(Pad{});
    }
    return;
  }
  lines_.back() += text;
}

void PromptPane::DeletePromptChar() {
  if (lines_.empty()) return;
  std::string& last = lines_.back();
  if (last.size() > 1) {
    // A line's last remaining character goes with the whole line, so deleting never leaves an
    // empty line.
    last.pop_back();
  } else {
    lines_.pop_back();
    pads_.pop_back();
  }
}

std::string PromptPane::Printable(std::size_t index) const {
  if (index >= lines_.size()) return std::string();
  const std::string& line = lines_[index];
  const std::size_t end = pads_[index].end;
  if (end == std::string::npos) return line;
  std::string out = line.substr(1, end > 1 ? end - 1 : 0);
  // The closing blank counts only once text follows it: " abc " gives "abc", and after "12" is
  // appended, "abc 12".
  if (line.size() > end + 1) out += line.substr(end);
  return out;
}

void PromptPane::Report(std::size_t index) {
  const std::string text = Printable(index);
  // A Flush followed by a new line would otherwise report the same text twice.
  if (reportedIndex_ == index && reportedText_ == text) return;
  reportedIndex_ = index;
  reportedText_ = text;
  if (onFinished) onFinished(text);
}

void PromptPane::Flush() {
  if (!lines_.empty()) Report(lines_.size() - 1);
}

void PromptPane::Clear() {
  lines_.clear();
  pads_.clear();
  reportedIndex_ = std::string::npos;
  reportedText_.clear();
}
