// The answers of the order and insertion dialogs, and the headless order dialog.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/answers.h"
#include "core/headless.h"

namespace {

// Parses the texts of order and insert answers, then passes parsed answers through a queue to the
// headless order dialog and looks at the list it leaves. For an order, ParseAnswer judges only the
// form, so "order 0 0 1" parses; ShowOrderList decides whether the indices fit the items. An
// answer must be in the queue before the dialog is shown.
TEST(OrderAndInsertAnswers, Parse) {
  Answer a;
  std::string error;
  ASSERT_TRUE(ParseAnswer("order 2 0 1", a, error)) << error;
  EXPECT_EQ(a.kind, Answer::Order);
  EXPECT_EQ(a.order, (std::vector<int>{2, 0, 1}));
  ASSERT_TRUE(ParseAnswer("order -", a, error)) << error;
  EXPECT_TRUE(a.order.empty());
  ASSERT_TRUE(ParseAnswer("insert \"Side Panel\" 2", a, error)) << error;
  EXPECT_EQ(a.kind, Answer::Insert);
  EXPECT_EQ(a.option, "Side Panel");
  EXPECT_EQ(a.pick, 2);
  for (const char* bad : {"order", "order x", "order -1", "order 1 -", "insert A", "insert A 3", "insert A x"}) {
    EXPECT_FALSE(ParseAnswer(bad, a, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(OrderAndInsertAnswers, TheOrderDialogTakesAPermutation) {
  HeadlessOutput output;
  AnswerQueue queue;
  HeadlessDialogs dialogs(output, queue);
  const std::vector<AnsiString> items{"A", "B", "C"};
  struct Case {
    const char* answer;
    bool ok;
    const char* order;
  };
  // Each number names the item for its place: 2 0 1 takes items[2], items[0] and items[1], giving
  // CAB. A repeated, missing or too large index leaves the list as it was.
  const Case cases[] = {{"order 2 0 1", true, "CAB"},  {"order -", true, "ABC"},
                        {"order 0 0 1", false, "ABC"}, {"order 0 1", false, "ABC"},
                        {"order 0 1 3", false, "ABC"}, {"cancel", false, "ABC"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Answer a;
    std::string error;
    ASSERT_TRUE(ParseAnswer(c.answer, a, error)) << error;
    queue.Push(a);
    std::vector<AnsiString> shown = items;
    dialogs.BeginOrderList("Save Table");
    for (const AnsiString& s : shown) dialogs.AddOrderListItem(s);
    EXPECT_EQ(dialogs.ShowOrderList(shown), c.ok);
    std::string order;
    for (const AnsiString& s : shown) order += s.str();
    EXPECT_EQ(order, c.order);
    // Cancelling returns false like a bad order, but leaves no error text.
    EXPECT_EQ(dialogs.TakeError().empty(), c.ok || std::string(c.answer) == "cancel");
  }
  // Each round used up its answer, so the queue is empty here.
  std::vector<AnsiString> shown = items;
  EXPECT_FALSE(dialogs.ShowOrderList(shown));
  EXPECT_EQ(output.Lines().back(), "unanswered: order");
}

}  // namespace
