/*
 * Runs the style form modally and returns its answer; selected receives the form's item index
 * whatever the answer was, so callers must look at the answer first.
 */
#include "shell/pictureforms.h"

#include "shell/dialogimp.h"
#include "shell/styledialog.h"

int ShellPictureForms::RunStyleForm(const AnsiString& caption, const AnsiString& folder,
                                    const std::vector<StyleFormEntry>& entries, bool singleButton,
                                    const AnsiString& firstButton, const AnsiString& secondButton, int& selected) {
  TStyleForm form(owner);
  form.Prepare(caption, folder, entries, singleButton, firstButton, secondButton);
  const int answer = form.Answer(ExecModal(form));
  selected = form.ItemIndex();
  return answer;
}
