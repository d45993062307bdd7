// libs: sart_macro sart_foundation
// Parsing a generated macro text of about 1 MB into its Symbol tree.
#include <string>

#include <benchmark/benchmark.h>

#include "macro/symbol.h"

namespace {

// Functions of mixed statements: declarations, loops, branches, calls, arithmetic, strings.
std::string MakeProgram(std::size_t bytes) {
  std::string text = "double total = 0, scale[4];\nstring label = \"piece\";\n";
  // The size is tested only between functions, so the text ends on a complete function and
  // overshoots the requested bytes by less than one function.
  for (int f = 0; text.size() < bytes; ++f) {
    std::string n = std::to_string(f);
    text += "// function " + n + "\n";
    text += "double part" + n + "(double a, point p, string s)\n{\n";
    text += "  double i, w = a * 2.5 + 1e-3, h[3];\n";
    text += "  for (i = 0; i < 10; i++) {\n";
    // The remainder keeps the index within 0 to 2, the bounds of h[3].
    text += "    h[i % 3] += (w - i) / (a + 1);\n";
    text += "    if (h[0] > 100 && !(w <= 0) || i == 7) h[1] = -h[2]; else { w -= 0.125; }\n";
    text += "  }\n";
    text += "  while (w > 1) w = w / 2;\n";
    text += "  do { a = a - 1; } while (a >= 0)\n";
    // The quotes stay escaped in the macro text: for f = 12 it reads s = "label \"12\"";, so the
    // parser meets escapes inside a string.
    text += "  s = \"label \\\"" + n + "\\\"\";\n";
    text += "  Message(s, GetX(p), total, scale[1]);\n";
    text += "  /* block\n     comment */\n";
    text += "  return w + h[0] + h[1] + h[2];\n}\n";
  }
  return text;
}

void BM_ParseMacroText(benchmark::State& state) {
  const std::string text = MakeProgram(1 << 20);
  // Converted ahead of the loop to keep the copy out of the timing.
  const AnsiString source(text);
  for (auto _ : state) {
    bool error = false;
    // The tree goes out of scope within the iteration, so releasing it is timed too.
    auto root = ParseMacroText(source, error, state.range(0) != 0);
    if (error) state.SkipWithError(ParseErrorMessage());
    benchmark::DoNotOptimize(root.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
// Runs twice, with the parser's last argument true, then false.
BENCHMARK(BM_ParseMacroText)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SymbolToSource(benchmark::State& state) {
  const std::string text = MakeProgram(1 << 20);
  bool error = false;
  // Parsed once, outside the timing; each iteration writes out the same tree.
  auto root = ParseMacroText(AnsiString(text), error, true);
  for (auto _ : state) benchmark::DoNotOptimize(SymbolToSource(root.get()));
  // Throughput counts bytes of the generated source, not of the text written.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SymbolToSource)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
