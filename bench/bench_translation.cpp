// libs: sart_core sart_macro sart_model sart_foundation
// TranslateText through the global prompt table of 2,000 entries with a translation read:
// hits in other letter case and with blanks, and misses. Goal: at most 1 us a call.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/translation.h"

namespace {

TranslationTexts& Table() {
  static TranslationTexts texts;
  if (texts.PromptList.PromptLang.empty()) {
    texts.PromptList.Prompts.clear();
    for (int i = 0; i < 2000; ++i) {
      texts.PromptList.Prompts.emplace_back("Select the point number " + std::to_string(i) + " of the outline :");
      texts.PromptList.PromptLang.emplace_back("Punkt Nummer " + std::to_string(i) + " der Kontur :");
    }
    texts.Reindex();
  }
  return texts;
}

void BM_TranslateText2000(benchmark::State& state) {
  TranslationTexts& texts = Table();
  std::vector<AnsiString> asked;
  for (int i = 0; i < 64; ++i) {
    const int n = (i * 97) % 2000;
    if (i % 4 == 3)
      asked.emplace_back("A text that is not in the table " + std::to_string(i));
    else if (i % 2)
      asked.emplace_back("  SELECT THE POINT NUMBER " + std::to_string(n) + " OF THE OUTLINE :  ");
    else
      asked.emplace_back("Select the point number " + std::to_string(n) + " of the outline :");
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(texts.Translate(asked[i]));
    i = (i + 1) % asked.size();
  }
}
BENCHMARK(BM_TranslateText2000);

}  // namespace

BENCHMARK_MAIN();
