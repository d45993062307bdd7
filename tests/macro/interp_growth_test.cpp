// Tables that grow with the program: arrays written past their end, and the function table of a
// program of many functions, some defined again.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "interp_util.h"
#include "macro/parsemacro.h"

namespace {

// What "watch" saw of the array "a": the elements copied when its storage moved.
struct Watch {
  const GenericVarPtr* data = nullptr;
  std::size_t copied = 0;
  std::size_t calls = 0;
} g_watch;

void WatchArray(ParseMacro& p, Symbol*, const GenericVarPtr&, const ParamTypePtr&) {
  VarListItemPtr a = p.FindVariable("a");
  if (!a) return;
  ++g_watch.calls;
  if (a->values.data() != g_watch.data) {
    // Moving storage copies every element but the one just written.
    if (g_watch.data) g_watch.copied += a->values.size() - 1;
    g_watch.data = a->values.data();
  }
}

void FillWatch(FuncListType& t) {
  FuncListItem f;
  f.name = "watch";
  f.handler = WatchArray;
  t.Add(std::move(f));
}

class InterpArrayGrowth : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    SetBuiltinTableFiller(FillWatch);
    g_watch = Watch{};
  }
  void TearDown() override { SetBuiltinTableFiller(nullptr); }
};

INSTANTIATE_TEST_SUITE_P(Modes, InterpArrayGrowth, ::testing::Values(3, 1, 0));

// An array written one element past its end at a time keeps every value and is copied a number
// of elements in proportion to its length, not to its square.
TEST_P(InterpArrayGrowth, AppendedElementsKeepTheirValuesAndAreCopiedLinearly) {
  constexpr int n = 4000;
  const std::string text = "double a[1];\nmain() {\n  double i;\n  i = 0;\n  while (i < " + std::to_string(n) +
                           ") { a[i] = i * 3 + 1; watch(); i = i + 1; }\n  a[" + std::to_string(n + 9) +
                           "] = 7;\n}\n";
  const interp::RunResult r = interp::Run(text, {"a"}, GetParam());
  ASSERT_FALSE(r.error) << r.errorText;
  EXPECT_EQ(g_watch.calls, static_cast<std::size_t>(n));
  const std::vector<std::string>& a = r.vars.at("a");
  ASSERT_EQ(a.size(), static_cast<std::size_t>(n + 10));
  for (int i = 0; i < n; ++i) ASSERT_EQ(a[static_cast<std::size_t>(i)], std::to_string(i * 3 + 1)) << i;
  // The jump past the end fills with fresh zeros up to the element written.
  for (int i = n; i < n + 9; ++i) ASSERT_EQ(a[static_cast<std::size_t>(i)], "0") << i;
  EXPECT_EQ(a.back(), "7");
  EXPECT_LE(g_watch.copied, static_cast<std::size_t>(4 * n));
}

// The function table against a plain list: an entry defined again leaves its place and goes to
// the end, and the first entry of a name is the one found.
TEST(FunctionTable, MatchesAPlainListThroughAddsAndRemoves) {
  FuncListType table;
  std::vector<std::pair<std::string, int>> plain;  // name, tag (the body's stand-in)
  std::mt19937 random(11);
  for (int step = 0; step < 4000; ++step) {
    const std::string name = "f" + std::to_string(random() % 300);
    if (random() % 3 != 0) {
      FuncListItem item;
      item.name = AnsiString(name);
      item.inOrder = step;
      table.Add(std::move(item));
      plain.emplace_back(name, step);
    } else {
      table.Remove(AnsiString(name));
      const auto it = std::find_if(plain.begin(), plain.end(), [&](const auto& e) { return e.first == name; });
      if (it != plain.end()) plain.erase(it);
    }
    if (step % 97 != 0 && step != 3999) continue;
    ASSERT_EQ(table.Count(), static_cast<int>(plain.size())) << "step " << step;
    for (int i = 0; i < table.Count(); ++i) {
      ASSERT_EQ(table[i].name.str(), plain[static_cast<std::size_t>(i)].first) << "step " << step;
      ASSERT_EQ(table[i].inOrder, plain[static_cast<std::size_t>(i)].second) << "step " << step;
    }
    for (int k = 0; k < 300; ++k) {
      const std::string n = "f" + std::to_string(k);
      const auto it = std::find_if(plain.begin(), plain.end(), [&](const auto& e) { return e.first == n; });
      const FuncListItem* found = table.Find(AnsiString(n));
      if (it == plain.end()) {
        ASSERT_EQ(found, nullptr) << n << " step " << step;
      } else {
        ASSERT_NE(found, nullptr) << n << " step " << step;
        ASSERT_EQ(found->inOrder, it->second) << n << " step " << step;
      }
    }
  }
}

// A program of many functions, every tenth defined twice (the later definition holds), as the
// pattern-file writer emits one function per named object.
TEST(FunctionTable, ManyFunctionsEachCalledByItsName) {
  constexpr int n = 3000;
  std::string text = "double total;\ndouble wrong;\n";
  for (int i = 0; i < n; ++i) {
    const int value = i % 10 == 0 ? -1 : i;
    text += "double F" + std::to_string(i) + "() { return " + std::to_string(value) + "; }\n";
  }
  for (int i = 0; i < n; i += 10) text += "double f" + std::to_string(i) + "() { return " + std::to_string(i) + "; }\n";
  text += "main() {\n";
  for (int i = 0; i < n; ++i)
    text += "  if (F" + std::to_string(i) + "() != " + std::to_string(i) + ") wrong = wrong + 1;\n  total = total + f" +
            std::to_string(i) + "();\n";
  text += "}\n";
  ParseMacro program(3, AnsiString(text), nullptr, nullptr, nullptr);
  program.Start();
  ASSERT_FALSE(program.ErrorFlag()) << program.ErrorText().str();
  EXPECT_EQ(program.FindVariable("wrong")->values[0]->number, 0);
  EXPECT_EQ(program.FindVariable("total")->values[0]->number, static_cast<double>(n) * (n - 1) / 2);
  // Each name once; the ones defined again last, in the order they were defined.
  FuncListType& table = *program.UserFunctions();
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i)
    if (i % 10 != 0) names.push_back("f" + std::to_string(i));
  for (int i = 0; i < n; i += 10) names.push_back("f" + std::to_string(i));
  names.push_back("main");
  std::vector<std::string> got;
  for (int i = 0; i < table.Count(); ++i) got.push_back(table[i].name.str());
  EXPECT_EQ(got, names);
}

}  // namespace
