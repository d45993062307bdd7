// A fixture for the forms the dialog service opens: a headless session with the Qt dialog
// service installed, and the modal hook handing every dialog that comes up to `answer` (none:
// the dialog is rejected).
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <functional>

#include "core/session.h"
#include "shell/dialogimp.h"

class DialogServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.Install();
    TheDialog = &dialogs;
    SetModalHook([this](QDialog& d) {
      if (answer) answer(d);
      else d.reject();
    });
  }
  void TearDown() override {
    SetModalHook(nullptr);
    TheDialog = nullptr;
    session.Uninstall();
  }
  // Answers the dialogs that come up, each taken as a Form.
  template <class Form, class With>
  void Answer(With with) {
    answer = [with](QDialog& d) { with(dynamic_cast<Form&>(d)); };
  }

  HeadlessSession session;
  DialogImp dialogs;
  std::function<void(QDialog&)> answer;
};
