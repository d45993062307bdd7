// libs: sart_files sart_builtins sart_macro sart_converter sart_model sart_foundation
// Paths that real files take, each at 1x and 10x its input, with the growth of the time (above
// 12x the path grows faster than its input):
//  - the editor's DXF import (DXFHolder::ReadText) of one block of two lines referenced 1,000
//    and 10,000 times (a group per reference), beside the CAD layer's reader alone;
//  - a pattern file of 1,000 and 10,000 named groups of two pieces: the drawing built and saved
//    by the pattern-file writer, and the file run by the macro engine with the built-ins on a
//    fresh drawing;
//  - a macro array grown by writing one element past its end, 100,000 and 1,000,000 times,
//    beside the same loop on the array declared at its size; and what an element costs;
//  - a macro program of 10,000 and 100,000 functions, main calling each once;
//  - a nest of 1,000 and 10,000 blocks, each referencing the next, a line at the bottom: read
//    by the converter's two paths with their shipped scripts (the document written), and by
//    the editor's DXF import (which follows 32 references and names the rest).
//  - one polyline of 10,000 and 100,000 vertices on the CAD path with its shipped scripts: read
//    as an LWPOLYLINE and as a POLYLINE of VERTEX entities, and written from a document of one
//    outline of that many points.
// Best of five runs each, in this process, pinned to one core.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "builtins/builtins.h"
#include "cad/database.h"
#include "converter/dimepath.h"
#include "converter/teighapath.h"
#include "files/dxf.h"
#include "files/savefile.h"
#include "macro/genericvar.h"
#include "macro/parsemacro.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/object.h"
#include "peerruns.h"

namespace {

constexpr int kRuns = 5;

// One block of two lines, referenced n times along a row.
std::string InsertsDxf(int n) {
  std::string text = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nPIECE\n70\n0\n10\n0\n20\n0\n"
                     "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n4\n21\n0\n"
                     "0\nLINE\n8\n0\n10\n0\n20\n3\n11\n4\n21\n3\n"
                     "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (int k = 0; k < n; ++k)
    text += "0\nINSERT\n8\n0\n2\nPIECE\n10\n" + std::to_string(10 * (k % 100)) + "\n20\n" + std::to_string(10 * (k / 100)) +
            "\n";
  return text + "0\nENDSEC\n0\nEOF\n";
}

bool ImportDxf(const std::string& text, int references) {
  DrawingData drawing;
  DrawingData* before = SetCurrentDrawing(&drawing);
  DXFHolder holder;
  const bool ok = holder.ReadText(text, "inserts.dxf") && drawing.groups.size() == static_cast<std::size_t>(references);
  drawing.DeleteAllObjects();
  SetCurrentDrawing(before);
  return ok;
}

// A drawing of n named groups of two small pieces each, as the pattern-file writer saves it.
std::string GroupsPattern(int n) {
  DrawingData drawing;
  DrawingData* before = SetCurrentDrawing(&drawing);
  DrawingIfc().InitLayers(drawing);
  for (int g = 0; g < n; ++g) {
    const int id = drawing.NewGroupId();
    for (int k = 0; k < 2; ++k) {
      ObjectClass* o = drawing.NewObject(ObjectPoly);
      const double x = (g % 100) * 10.0, y = (g / 100) * 10.0 + 4 * k;
      o->AddPoint(x, y, PointLine);
      o->AddPoint(x + 3, y, PointLine);
      o->AddPoint(x + 3, y + 2, PointLine);
      o->groupId = id;
    }
    drawing.SetGroupName(id, AnsiString("Group ") + AnsiString(g));
  }
  SaveFile writer;
  std::string text = writer.Program(0, 0, 1);
  drawing.DeleteAllObjects();
  SetCurrentDrawing(before);
  return text;
}

bool RunPattern(const std::string& text, int groups) {
  DrawingData drawing;
  DrawingData* before = SetCurrentDrawing(&drawing);
  bool ok;
  {
    ParseMacro program(3, AnsiString(text), nullptr, nullptr, nullptr);
    program.Start();
    ok = !program.ErrorFlag() && drawing.groups.size() == static_cast<std::size_t>(groups) &&
         drawing.ObjectCount() == 2 * groups;
    if (!ok) std::fprintf(stderr, "pattern: %s\n", program.ErrorText().c_str());
  }
  drawing.DeleteAllObjects();
  SetCurrentDrawing(before);
  return ok;
}

std::string ArrayProgram(long n, bool presized) {
  return "double last;\nmain() {\n  double a[" + std::to_string(presized ? n : 1) +
         "];\n  double i;\n  i = 0;\n  while (i < " + std::to_string(n) + ") { a[i] = i; i = i + 1; }\n  last = a[" +
         std::to_string(n - 1) + "];\n}\n";
}

bool RunArray(const std::string& text, long n) {
  ParseMacro program(3, AnsiString(text), nullptr, nullptr, nullptr);
  program.Start();
  VarListItemPtr last = program.FindVariable("last");
  return !program.ErrorFlag() && last && last->values[0]->number == static_cast<double>(n - 1);
}

std::string FunctionsProgram(int n) {
  std::string text = "double calls;\n", main = "main() {\n";
  for (int k = 0; k < n; ++k) {
    const std::string name = std::to_string(k);
    text.append("f").append(name).append("() { calls = calls + 1; }\n");
    main.append("  f").append(name).append("();\n");
  }
  return text + main + "}\n";
}

bool RunFunctions(const std::string& text, int n) {
  ParseMacro program(3, AnsiString(text), nullptr, nullptr, nullptr);
  program.Start();
  VarListItemPtr calls = program.FindVariable("calls");
  return !program.ErrorFlag() && calls && calls->values[0]->number == n;
}

// Blocks N0 to N(depth - 1), each referencing the next a unit to the right, the last holding
// a line; the drawing references N0.
std::string NestDxf(int depth) {
  std::string text = "0\nSECTION\n2\nBLOCKS\n";
  for (int k = 0; k < depth; ++k) {
    text += "0\nBLOCK\n8\n0\n2\nN" + std::to_string(k) + "\n70\n0\n10\n0\n20\n0\n";
    if (k + 1 < depth)
      text += "0\nINSERT\n8\n0\n2\nN" + std::to_string(k + 1) + "\n10\n1\n20\n0\n";
    else
      text += "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";
    text += "0\nENDBLK\n8\n0\n";
  }
  return text + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nN0\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
}

bool ImportNest(const std::string& text) {
  DrawingData drawing;
  DrawingData* before = SetCurrentDrawing(&drawing);
  DXFHolder holder;
  const bool ok = holder.ReadText(text, "nest.dxf") && holder.NotImported() == "INSERT 1";
  drawing.DeleteAllObjects();
  SetCurrentDrawing(before);
  return ok;
}

// What f returns, its console output dropped.
template <class F>
int Silenced(F f) {
  std::fflush(stdout);
  const int saved = ::dup(1), null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  const int result = f();
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  ::close(null);
  return result;
}

// The CAD path reading the DXF file into the document with its shipped script, or writing the
// file from the document.
int RunCadPath(bool read, const std::string& dxf, const std::string& yaml) {
  TeighaRunOptions o;
  o.script = std::string(SART_SOURCE_DIR) + "/resources/converter/" + (read ? "teigha_read.js" : "teigha_write.js");
  o.read = read;
  o.dxf = dxf;
  o.yaml = yaml;
  o.type = "ACAD2013";
  return Silenced([&] { return runTeighaPath(o); });
}

// A converter path on the file, its console output dropped; true when the document holds the
// line at the bottom of the nest.
bool ConvertNest(bool dime, const std::string& dxf, const std::string& yaml, int depth) {
  int result;
  if (dime) {
    DimeRunOptions o;
    o.script = std::string(SART_SOURCE_DIR) + "/resources/converter/dime_read.js";
    o.read = true;
    o.dxf = dxf;
    o.yaml = yaml;
    result = Silenced([&] { return runDimePath(o); });
  } else {
    result = RunCadPath(true, dxf, yaml);
  }
  std::ifstream in(yaml);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return result == 0 && text.find("X: " + std::to_string(depth - 1) + "\n") != std::string::npos;
}

// One polyline of n vertices: light-weight, or of VERTEX entities.
std::string PolylineDxf(bool light, int n) {
  std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  text += light ? "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(n) + "\n70\n0\n" : "0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n";
  for (int k = 0; k < n; ++k) {
    const std::string x = std::to_string(k % 1000), y = std::to_string(k / 1000);
    text += light ? "10\n" + x + "\n20\n" + y + "\n" : "0\nVERTEX\n8\n0\n10\n" + x + "\n20\n" + y + "\n";
  }
  if (!light) text += "0\nSEQEND\n8\n0\n";
  return text + "0\nENDSEC\n0\nEOF\n";
}

// A drawing document of one open outline of n points.
std::string OutlineYaml(int n) {
  std::string text = "---\nObjects: \n- Name: Outline\n  Layer: 0\n  Type: Poly\n  Points: \n";
  for (int k = 0; k < n; ++k)
    text += "  - X: " + std::to_string(k % 1000) + "\n    Y: " + std::to_string(k / 1000) + "\n    PointType: " +
            (k + 1 < n ? "Closed" : "Open") + "\n";
  return text;
}

// True when the CAD path read or wrote the file (RunCadPath).
bool ConvertOnCadPath(bool read, const std::string& dxf, const std::string& yaml) {
  return RunCadPath(read, dxf, yaml) == 0 && std::filesystem::file_size(read ? yaml : dxf) > 0;
}

// Best wall and processor times of the runs.
struct Times {
  double wall = 1e300, cpu = 1e300;
};

template <class F>
Times Best(F f) {
  Times best;
  for (int i = 0; i < kRuns; ++i) {
    bool ok = true;
    const double c0 = peerruns::ThreadCpuSeconds();
    const double s = peerruns::Seconds([&] { ok = f(); });
    const double c = peerruns::ThreadCpuSeconds() - c0;
    if (!ok) {
      std::fprintf(stderr, "a run failed\n");
      std::exit(1);
    }
    if (s < best.wall) best.wall = s;
    if (c < best.cpu) best.cpu = c;
  }
  return best;
}

void Row(const char* what, Times small, Times large, const char* beside = nullptr, Times besideLarge = {}) {
  std::printf("  %-46s %8.3f s %8.3f s %6.2fx | cpu %8.3f s %8.3f s %6.2fx", what, small.wall, large.wall,
              large.wall / small.wall, small.cpu, large.cpu, large.cpu / small.cpu);
  if (beside) std::printf(" | %.2fx %s", large.cpu / besideLarge.cpu, beside);
  std::printf("\n");
}

long ResidentKb() {
  long kb = -1;
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(f);
  }
  return kb;
}

// Resident bytes each element of a million-element array adds while its program lives: the
// handle in the array, and the value it points to with its allocation's overhead.
double BytesPerElement() {
  constexpr long n = 1000000;
  const std::string text = "double a[" + std::to_string(n) + "];\nmain() { a[" + std::to_string(n - 1) + "] = 1; }\n";
  const long before = ResidentKb();
  ParseMacro program(3, AnsiString(text), nullptr, nullptr, nullptr);
  program.Start();
  return static_cast<double>(ResidentKb() - before) * 1024.0 / n;
}

void NestRows() {
  std::printf("A nest of blocks, each referencing the next\n");
  const std::string dir = (std::filesystem::temp_directory_path() / "bench-growth-nest").string();
  std::filesystem::create_directories(dir);
  const int depths[2] = {1000, 10000};
  std::string files[2], texts[2];
  for (int i = 0; i < 2; ++i) {
    texts[i] = NestDxf(depths[i]);
    files[i] = dir + "/nest" + std::to_string(depths[i]) + ".dxf";
    std::ofstream(files[i], std::ios::binary) << texts[i];
  }
  const std::string yaml = dir + "/nest.yaml";
  Times dime[2], cad[2], editor[2];
  for (int i = 0; i < 2; ++i) {
    dime[i] = Best([&] { return ConvertNest(true, files[i], yaml, depths[i]); });
    cad[i] = Best([&] { return ConvertNest(false, files[i], yaml, depths[i]); });
    editor[i] = Best([&] { return ImportNest(texts[i]); });
  }
  Row("DXF-library path, 1,000 / 10,000 levels", dime[0], dime[1]);
  Row("CAD path, 1,000 / 10,000 levels", cad[0], cad[1]);
  Row("editor's import, 1,000 / 10,000 levels", editor[0], editor[1]);
  std::filesystem::remove_all(dir);
}

void PolylineRows() {
  std::printf("One polyline on the CAD path\n");
  const std::string dir = (std::filesystem::temp_directory_path() / "bench-growth-polyline").string();
  std::filesystem::create_directories(dir);
  const int sizes[2] = {10000, 100000};
  Times light[2], vertices[2], written[2];
  for (int i = 0; i < 2; ++i) {
    const std::string lw = dir + "/lw.dxf", pl = dir + "/pl.dxf", doc = dir + "/doc.yaml", out = dir + "/out.dxf",
                      outline = dir + "/outline.yaml";
    std::ofstream(lw, std::ios::binary) << PolylineDxf(true, sizes[i]);
    std::ofstream(pl, std::ios::binary) << PolylineDxf(false, sizes[i]);
    std::ofstream(outline, std::ios::binary) << OutlineYaml(sizes[i]);
    light[i] = Best([&] { return ConvertOnCadPath(true, lw, doc); });
    vertices[i] = Best([&] { return ConvertOnCadPath(true, pl, doc); });
    written[i] = Best([&] { return ConvertOnCadPath(false, out, outline); });
  }
  Row("LWPOLYLINE read, 10,000 / 100,000 vertices", light[0], light[1]);
  Row("POLYLINE read, 10,000 / 100,000 vertices", vertices[0], vertices[1]);
  Row("written, 10,000 / 100,000 points", written[0], written[1]);
  std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  const int core = peerruns::PinToOneCore();
  InstallBuiltins();
  // For a profiler: one path alone at the size given (--write-groups N FILE keeps the file).
  if (argc == 2 && std::string(argv[1]) == "--nests") {
    NestRows();
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--polylines") {
    PolylineRows();
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--nest-import") return ImportNest(NestDxf(std::atoi(argv[2]))) ? 0 : 1;
  if (argc == 3 && std::string(argv[1]) == "--dxf") return ImportDxf(InsertsDxf(std::atoi(argv[2])), std::atoi(argv[2])) ? 0 : 1;
  if (argc == 3 && std::string(argv[1]) == "--write-groups") return GroupsPattern(std::atoi(argv[2])).empty() ? 1 : 0;
  if (argc == 4 && std::string(argv[1]) == "--write-groups") {
    std::FILE* f = std::fopen(argv[3], "wb");
    const std::string text = GroupsPattern(std::atoi(argv[2]));
    const bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return f && std::fclose(f) == 0 && ok ? 0 : 1;
  }
  if (argc == 3 && std::string(argv[1]) == "--functions")
    return RunFunctions(FunctionsProgram(std::atoi(argv[2])), std::atoi(argv[2])) ? 0 : 1;
  if (argc == 3 && std::string(argv[1]) == "--groups")
    return RunPattern(GroupsPattern(std::atoi(argv[2])), std::atoi(argv[2])) ? 0 : 1;
  std::printf("pinned to core %d, best of %d runs each; wall time at 1x, at 10x, their ratio; the same of processor time\n",
              core, kRuns);
  peerruns::PrintLoad("before");
  const double bytes = BytesPerElement();  // first: no value is pooled yet

  std::printf("Block references (one block of two lines), the editor's DXF import\n");
  const std::string dxf1 = InsertsDxf(1000), dxf10 = InsertsDxf(10000);
  const Times read1 = Best([&] { return OdDbDatabase::readDxf(dxf1) != nullptr; });
  const Times read10 = Best([&] { return OdDbDatabase::readDxf(dxf10) != nullptr; });
  Row("the reader alone, 1,000 / 10,000", read1, read10);
  const Times import1 = Best([&] { return ImportDxf(dxf1, 1000); });
  const Times import10 = Best([&] { return ImportDxf(dxf10, 10000); });
  Row("import, 1,000 / 10,000 references", import1, import10, "the reader", read10);

  std::printf("A pattern file of named groups of two pieces, run by the engine\n");
  std::string pattern1, pattern10;
  const Times write1 = Best([&] { pattern1 = GroupsPattern(1000); return true; });
  const Times write10 = Best([&] { pattern10 = GroupsPattern(10000); return true; });
  Row("written (drawing built too), 1,000 / 10,000", write1, write10);
  const Times groups1 = Best([&] { return RunPattern(pattern1, 1000); });
  const Times groups10 = Best([&] { return RunPattern(pattern10, 10000); });
  Row("opened, 1,000 / 10,000 groups", groups1, groups10);
  std::printf("  file sizes %.2f MB / %.2f MB\n", pattern1.size() / 1e6, pattern10.size() / 1e6);

  std::printf("A macro array written one element past its end\n");
  Times appended[2], presized[2];
  const long sizes[2] = {100000, 1000000};
  for (int i = 0; i < 2; ++i) {
    const std::string grown = ArrayProgram(sizes[i], false), fixed = ArrayProgram(sizes[i], true);
    const long n = sizes[i];
    presized[i] = Best([&] { return RunArray(fixed, n); });
    appended[i] = Best([&] { return RunArray(grown, n); });
  }
  Row("declared at its size, 100,000 / 1,000,000", presized[0], presized[1]);
  Row("appended, 100,000 / 1,000,000", appended[0], appended[1], "the declared", presized[1]);
  std::printf("  an element adds %.1f resident bytes (a value is %zu bytes, its handle 8)\n", bytes, sizeof(GenericVarType));

  std::printf("A program of many functions, main calling each once\n");
  const std::string f1 = FunctionsProgram(10000), f10 = FunctionsProgram(100000);
  const Times fn1 = Best([&] { return RunFunctions(f1, 10000); });
  const Times fn10 = Best([&] { return RunFunctions(f10, 100000); });
  Row("10,000 / 100,000 functions", fn1, fn10);

  NestRows();
  PolylineRows();

  peerruns::PrintLoad("after");
  return 0;
}
