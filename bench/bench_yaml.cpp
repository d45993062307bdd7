// libs: sart_model sart_foundation
// Reading and writing a drawing-like YAML document of 5, 10 and 20 MB (to show that the
// reader's cost grows linearly with the text), and reading the editor's own drawing document of
// 200,000 points (yaml-cpp on the same document is in bench_peers). The documents are read into
// the compact YamlTree, as the converter and `sartcheck yaml` read them; BM_YamlReadShared reads
// into the editable tree of shared nodes (Yaml) for comparison. BM_YamlReadStyle reads the
// document as other tools leave it (commented, with a directive or an end marker, texts in single
// quotes). BM_YamlReadAliases reads a drawing whose outlines share one list of points (as PyYAML
// writes it) beside the same drawing written out, and documents of aliases that repeat without
// end, which the reader refuses at its bound.
//
// Modes for bench/bigfiles_report.py, which measures each reader in a fresh process:
//   --write-document FILE PIECES POINTS   writes the editor's drawing document to FILE
//   --read FILE                            loads FILE once into a YamlTree and prints "ms N"
//   --read-shared FILE                     the same into a Yaml (the editable tree)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "bigfiles.h"
#include "foundation/yaml.h"

namespace {

// A tree shaped like the drawing document: objects with points, a few awkward texts.
pYamlNode MakeDrawing(int objects) {
  auto root = Yaml::NewNode();
  root->Child("Symbols")->SetText("");
  pYamlNode& list = root->Child("Objects");
  for (int o = 0; o < objects; ++o) {
    pYamlNode obj = list->Item(o);
    obj->Child("Name")->SetText("Piece " + std::to_string(o));
    obj->Child("Layer")->SetText(AnsiString(o % 24));
    obj->Child("Color")->SetText("192");
    obj->Child("Type")->SetText("Poly");
    obj->Child("Pattern")->SetText("NONE");
    obj->Child("LineStyle")->SetText("SOLID_LINE");
    obj->Child("Note")->SetText(o % 10 == 0 ? AnsiString("first line\nsecond: line") : AnsiString(" padded "));
    pYamlNode& points = obj->Child("Points");
    for (int p = 0; p < 20; ++p) {
      pYamlNode pt = points->Item(p);
      pt->Child("Name")->SetText("");
      pt->Child("X")->SetText(FloatToStr(o * 1.25 + p * 0.1));
      pt->Child("Y")->SetText(FloatToStr(p * 0.333333333333333));
      pt->Child("NotchDir")->SetText("0");
      pt->Child("Notch")->SetText("0");
      pt->Child("PointType")->SetText(p % 3 ? "Closed" : "Xarc");
    }
  }
  return root;
}

// Objects per MB of text, measured once.
int ObjectsForBytes(double bytes) {
  static const double perObject = static_cast<double>(MakeDrawing(10)->AsText().Length()) / 10.0;
  return static_cast<int>(bytes / perObject) + 1;
}

const AnsiString& DocumentText(int megabytesTimes4) {
  static std::string texts[64];
  std::string& t = texts[megabytesTimes4];
  if (t.empty()) t = YamlNodeDocumentText(MakeDrawing(ObjectsForBytes(megabytesTimes4 * 262144.0))).str();
  static AnsiString holders[64];
  holders[megabytesTimes4] = AnsiString(t);
  return holders[megabytesTimes4];
}

void BM_YamlRead(benchmark::State& state) {
  const AnsiString& text = DocumentText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    YamlTree doc;
    doc.ParseText(text.str());
    benchmark::DoNotOptimize(doc.NodeCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.Length());
  state.counters["MB"] = text.Length() / 1e6;
}
BENCHMARK(BM_YamlRead)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// The writer's document as other tools leave it: 0 as written; 1 commented (a comment line
// before each object, one after each X); 2 with a version directive and an end marker (read as
// YAML reads it); 3 with an end marker only (the writer's forms up to its last line); 4 with
// the names in single quotes. 0, 1, 3 and 4 are read in the one pass of the writer's forms.
std::string StyledText(int style, int objects) {
  const std::string text = YamlNodeDocumentText(MakeDrawing(objects)).str();
  if (style == 2) return "%YAML 1.1\n" + text + "...\n";
  if (style == 3) return text + "...\n";
  if (style == 4) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t at = 0, lf; at < text.size(); at = lf + 1) {
      lf = text.find('\n', at);
      const std::string_view line(text.data() + at, lf - at);
      const std::size_t name = line.find("Name: ");
      if (name != std::string_view::npos && name <= 4) {
        out.append(line.substr(0, name + 6)).append("'").append(line.substr(name + 6)).append("'\n");
      } else {
        out.append(line).append("\n");
      }
    }
    return out;
  }
  if (style != 1) return text;
  std::string out = "# a drawing\n";
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t at = 0, lf; at < text.size(); at = lf + 1) {
    lf = text.find('\n', at);
    const std::string_view line(text.data() + at, lf - at);
    if (line.substr(0, 2) == "- ") out += "# object\n";
    out += line;
    if (line.substr(0, 7) == "    X: ") out += "  # x";
    out += '\n';
  }
  return out;
}

// Each style at two sizes (the time per byte stays the same as the document grows).
void BM_YamlReadStyle(benchmark::State& state) {
  const std::string text = StyledText(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    YamlTree doc;
    doc.ParseText(text);
    if (!doc.Error().empty()) state.SkipWithError(doc.Error().c_str());
    benchmark::DoNotOptimize(doc.NodeCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_YamlReadStyle)->ArgsProduct({{0, 1, 2, 3, 4}, {500, 5000}})->Unit(benchmark::kMillisecond);

// 100 outlines of 1,000 points (times scale) as PyYAML writes them: one list shared by all
// (written once with an anchor, then as aliases; some 100 KB), or a list of its own in each
// (some 9 MB).
std::string OutlinesText(bool shared, int scale) {
  std::string points;
  for (int p = 0; p < 1000 * scale; ++p)
    points += "  - Name: ''\n    X: " + std::to_string(p) + ".25\n    Y: " + std::to_string(p % 100) +
              ".5\n    NotchDir: 0\n    Notch: 0\n    PointType: Closed\n";
  std::string text = "Symbols: null\nObjects:\n";
  for (int o = 0; o < 100; ++o) {
    text += "- Name: P" + std::to_string(o) + "\n  Layer: 1\n  Color:\n    red: 192\n    blue: 0\n    green: 0\n"
            "    name: null\n    useLayer: 0\n  Type: Poly\n  Pattern: NONE\n  LineWidth: 1\n  LineStyle: SOLID_LINE\n";
    if (!shared)
      text += "  Points:\n" + points;
    else if (o == 0)
      text += "  Points: &id001\n" + points;
    else
      text += "  Points: *id001\n";
  }
  return text;
}

// Lists each five times the one before, lines of them up to the given size: refused when what
// the aliases repeat passes the reader's bound (each node weighed beside its text's bytes).
std::string AliasBombText(std::size_t bytes) {
  std::string text = "a: &a [xxxxxxxx, xxxxxxxx, xxxxxxxx, xxxxxxxx, xxxxxxxx, xxxxxxxx, xxxxxxxx, xxxxxxxx]\n";
  std::string previous = "a";
  for (int i = 1; text.size() < bytes; ++i) {
    const std::string name = std::string("n").append(std::to_string(i));
    text.append(name).append(": &").append(name).append(" [*").append(previous);
    for (int k = 1; k < 5; ++k) text.append(", *").append(previous);
    text.append("]\n");
    previous = name;
  }
  return text;
}

// range(0): 0 the shared outlines, 1 the same written out, 2 a bomb of 300 bytes, 3 one of
// 100 KB, 4 and 5 as 0 and 1 with outlines of 10,000 points; range(1): 0 into YamlTree, 1 into
// Yaml. The shared outlines cost what they expand to, at either size.
void BM_YamlReadAliases(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const bool bomb = kind == 2 || kind == 3;
  const std::string text =
      bomb ? AliasBombText(kind == 2 ? 300 : 100000) : OutlinesText(kind % 2 == 0, kind < 4 ? 1 : 10);
  for (auto _ : state) {
    if (state.range(1) == 0) {
      YamlTree doc;
      doc.ParseText(text);
      if (doc.Error().empty() == bomb) state.SkipWithError(("unexpected: " + doc.Error()).c_str());
    } else {
      Yaml doc{AnsiString(text)};
      if (doc.Error().empty() == bomb) state.SkipWithError(("unexpected: " + doc.Error()).c_str());
    }
  }
  state.counters["KB"] = static_cast<double>(text.size()) / 1e3;
}
BENCHMARK(BM_YamlReadAliases)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Args({4, 0})
    ->Args({5, 0})
    ->Unit(benchmark::kMillisecond);

void BM_YamlReadShared(benchmark::State& state) {
  const AnsiString& text = DocumentText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Yaml doc(text);
    benchmark::DoNotOptimize(doc.root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.Length());
  state.counters["MB"] = text.Length() / 1e6;
}
BENCHMARK(BM_YamlReadShared)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_YamlLoadFile(benchmark::State& state) {
  const AnsiString& text = DocumentText(20);
  const std::string path = (std::filesystem::temp_directory_path() / "sart_bench_yaml.yaml").string();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.c_str(), 1, text.str().size(), f);
    std::fclose(f);
  }
  for (auto _ : state) {
    YamlTree doc;
    doc.LoadFile(path);
    benchmark::DoNotOptimize(doc.NodeCount());
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.Length());
}
BENCHMARK(BM_YamlLoadFile)->Unit(benchmark::kMillisecond);

void BM_YamlWrite(benchmark::State& state) {
  const pYamlNode tree = MakeDrawing(ObjectsForBytes(5e6));
  int64_t bytes = 0;
  for (auto _ : state) {
    const AnsiString text = YamlNodeDocumentText(tree);
    bytes += text.Length();
    benchmark::DoNotOptimize(text.c_str());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_YamlWrite)->Unit(benchmark::kMillisecond);

void BM_YamlLoadDrawingDocument(benchmark::State& state) {
  static const std::string text = bigfiles::DrawingDocument(2000, 100);
  const std::string path = (std::filesystem::temp_directory_path() / "sart_bench_document.yaml").string();
  bigfiles::WriteFile(path, text);
  for (auto _ : state) {
    YamlTree doc;
    doc.LoadFile(path);
    benchmark::DoNotOptimize(doc.NodeCount());
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_YamlLoadDrawingDocument)->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->ComputeStatistics("min", bigfiles::Fastest)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--write-document") == 0)
    return bigfiles::WriteFile(argv[2], bigfiles::DrawingDocument(std::atoi(argv[3]), std::atoi(argv[4]))) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "--read") == 0) {
    return bigfiles::TimedOnce([&] {
      YamlTree doc;
      return doc.LoadFile(argv[2]);
    });
  }
  if (argc == 3 && std::strcmp(argv[1], "--read-shared") == 0) {
    return bigfiles::TimedOnce([&] {
      Yaml doc;
      return doc.LoadFile(argv[2]);
    });
  }
  return bigfiles::RunBenchmarks(argc, argv);
}
