// The headless forms of the print, measurement-table, settings and help commands.
#include <cstdio>

#include "core/headless.h"
#include "foundation/files.h"

namespace {

// Closed with yes, cancelled with cancel (or no answer left).
bool Closed(HeadlessDialogs& dialogs, AnswerQueue& answers, HeadlessOutput& output, const char* kind) {
  Answer answer;
  answers.Supply(kind);
  if (!answers.Take(answer)) {
    output.Line(std::string("unanswered: ") + kind);
    return false;
  }
  (void)dialogs;
  return answer.kind == Answer::Yes;
}

}  // namespace

void HeadlessDialogs::ShowPrintPreview(int mode, double left, double right, double top, double bottom) {
  char line[200];
  // Each %g keeps six significant digits and drops trailing zeros, so 12.50 prints as 12.5 and
  // 1234567 as 1.23457e+06; even the longest values fit well within the 200 characters.
  std::snprintf(line, sizeof line, "print: %d %g %g %g %g", mode, left, right, top, bottom);
  output_.Line(line);
}

AnsiString HeadlessDialogs::EditMeasurementTable(const AnsiString& file) {
  Answer answer;
  answers_.Supply("table");
  if (!answers_.Take(answer)) {
    output_.Line("unanswered: table");
    return AnsiString();
  }
  if (answer.kind == Answer::Yes) return ReadTextFile(file);
  if (answer.kind == Answer::Table) return ReadTextFile(AnsiString(answer.path));
  // Cancel passes silently, while an answer of another kind goes to Mismatch; both then return the
  // same empty text as an unanswered form.
  if (answer.kind != Answer::Cancel) Mismatch("table", answer);
  return AnsiString();
}

// The result is dropped, but the form still takes its answer from the queue.
void HeadlessDialogs::ShowLayers() { Closed(*this, answers_, output_, "layers"); }

// The result is inverted: yes gives false, while cancel or no answer left gives true.
bool HeadlessDialogs::ShowConfigure(bool) { return !Closed(*this, answers_, output_, "configure"); }

void HeadlessDialogs::ShowAbout(const AnsiString&) { Closed(*this, answers_, output_, "about"); }

void HeadlessDialogs::ShowDailyTip(bool) { Closed(*this, answers_, output_, "tip"); }
