// Scripted answers for the headless dialogs, one a line:
//   entry V1 V2 ...     values of an entry dialog's fields in order (double quotes for values
//                       with blanks; an unquoted - keeps the field's value)
//   yes | no | cancel   a question; cancel closes any dialog
//   pick N [B]          the 0-based entry of a list or picture choice; a fill index or a
//                       line style in their pickers; B, the picture choice's button (1 or 2,
//                       default 1) that closes it
//   color NAME | color R,G,B
//   file PATH           the rest of the line is the path
//   point X Y           a point the user clicks (cancel at a macro's point prompt: Esc)
//   seam D continue|closed|open   the seam-allowance dialog (D - keeps the distance shown)
// A number field's value that is no number (or a negative seam allowance) is refused with an
// "error: " line and the dialog takes the next answer of its kind, as a form left open would.
//   poly ENTRY          the poly menu's entry of that name (the rest of the line: "No Notch")
//   order N1 N2 ... | order -   the order dialog's new order as 0-based positions of the
//                       items shown (a permutation of them); - keeps the order
//   insert NAME KIND    the insertion dialog: the item of that name on tab KIND (0 symbol,
//                       1 named object, 2 named group)
//   dxf inches|cm|mm|other [S] [noask]   the DXF units form (S the text of Other's field)
//   table PATH          the measurement-table editor closed with OK holding PATH's text
// Blank lines and lines starting with # are skipped in answers files.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct Answer {
  enum Kind { Entry, Yes, No, Cancel, Pick, Color, File, Point, Seam, Poly, Order, Insert, Dxf, Table };
  Kind kind = Cancel;
  std::vector<std::optional<std::string>> values;  // Entry; none keeps the field
  int pick = 0;  // Pick; Seam: 1 continue, 2 closed, 3 open (values[0] the distance)
  int button = 1;  // Pick: the picture choice's button
  std::string colorName;  // Color by name; empty for R,G,B
  int red = 0, green = 0, blue = 0;
  std::string path;
  double x = 0, y = 0;
  std::string option;  // Poly; Insert: the item's name (pick its kind); Dxf: "noask" or empty
  std::vector<int> order;  // Order; empty keeps the order
};

// The answer word of a kind ("entry", "yes", ...).
const char* AnswerWord(Answer::Kind kind);

// Parses one answer line; false with a reason when it is not one.
bool ParseAnswer(const std::string& line, Answer& out, std::string& error);
// Parses an answers file; false with "line N: reason" at the first bad line.
bool ParseAnswers(const std::string& text, std::vector<Answer>& out, std::string& error);

// The answers still to give, first in first out.
class AnswerQueue {
 public:
  // Asked for an answer when the queue is empty (a harness that answers every dialog): the
  // dialog's kind ("entry", "list", ...) and its number of fields or entries; false gives none.
  using Supplier = std::function<bool(const std::string& kind, int count, Answer& out)>;
  void SetSupplier(Supplier supplier) { supplier_ = std::move(supplier); }
  // With an empty queue and a supplier, queues the supplier's answer for a dialog of that kind.
  void Supply(const char* kind, int count = 0);

  void Push(const Answer& answer) { answers_.push_back(answer); }
  void Push(const std::vector<Answer>& answers) {
    answers_.insert(answers_.end(), answers.begin(), answers.end());
  }
  bool Take(Answer& out);
  // The next answer without taking it; none when empty.
  const Answer* Peek() const { return answers_.empty() ? nullptr : &answers_.front(); }
  bool Empty() const { return answers_.empty(); }
  std::size_t Size() const { return answers_.size(); }
  void Clear() { answers_.clear(); }

 private:
  std::deque<Answer> answers_;
  Supplier supplier_;
};
