// libs: sart_files sart_builtins sart_macro sart_model sart_foundation
// The files a user saves and reads back, at 1x and 10x: drawings of 2,000 and 20,000 named
// pieces of 100 points (bench/bigpatterns.h) written through the save road (WriteDrawingFile)
// as a pattern file, a DXF file and an HPGL file, and as the YAML drawing document; the DXF
// and HPGL files then read into a fresh drawing as the editor imports them. Best of three runs
// each, each in a child process of its own, pinned to one core: wall and processor time at 1x,
// at 10x, their ratio (above 12x the path grows faster than its input), and the file sizes.
//
// For a profiler: --write-dxf N FILE writes the DXF file of N pieces; --import-dxf FILE imports
// it once.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bigpatterns.h"
#include "core/saving.h"
#include "files/dxf.h"
#include "files/exchange.h"
#include "files/hpgl.h"
#include "files/patternwriter.h"
#include "model/yamldoc.h"
#include "childruns.h"
#include "peerruns.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 3;

struct Times {
  double wall = 1e300, cpu = 1e300;
};

// Best of the runs, each in a child process of its own, as a user's one save or import runs in
// an editor that has not done it before (a run again in this process reuses the memory the
// last one freed, and grows far slower than a first run).
template <class F>
Times Best(F f) {
  const childruns::Measure m = childruns::Best(f, kRuns);
  return {m.seconds, m.cpuSeconds};
}

void Row(const char* what, Times small, Times large, double smallMb, double largeMb) {
  std::printf("  %-34s %8.3f s %8.3f s %6.2fx | cpu %8.3f s %8.3f s %6.2fx | %7.1f MB %7.1f MB\n", what, small.wall,
              large.wall, large.wall / small.wall, small.cpu, large.cpu, large.cpu / small.cpu, smallMb, largeMb);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double Mb(const fs::path& path) { return static_cast<double>(fs::file_size(path)) / (1 << 20); }

// Reads text into a fresh current drawing with read; true when it brought objects.
template <class F>
bool IntoFreshDrawing(F read) {
  DrawingData drawing;
  DrawingData* before = SetCurrentDrawing(&drawing);
  DrawingIfc().InitLayers(drawing);
  const bool ok = read() && drawing.firstObject;
  SetCurrentDrawing(before);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  InstallPatternFileWriter();
  InstallExchangeFiles();
  if (argc == 4 && std::string(argv[1]) == "--write-dxf") {
    DrawingData drawing;
    DrawingData* before = SetCurrentDrawing(&drawing);
    bigpatterns::BuildDrawing(drawing, std::atoi(argv[2]));
    std::string error;
    const bool ok = WriteDrawingFile(DrawingFileKind::Dxf, drawing, SaveView{}, AnsiString(argv[3]), error);
    SetCurrentDrawing(before);
    return ok ? 0 : 1;
  }
  if (argc == 3 && std::string(argv[1]) == "--import-dxf") {
    const std::string text = ReadAll(argv[2]);
    return IntoFreshDrawing([&] {
             DXFHolder holder;
             return holder.ReadText(text, argv[2]);
           })
               ? 0
               : 1;
  }
  const int core = peerruns::PinToOneCore();
  const fs::path dir = fs::temp_directory_path() / "bench-save-growth";
  fs::create_directories(dir);
  const int sizes[2] = {2000, 20000};
  const struct {
    const char* what;
    DrawingFileKind kind;
    const char* file;
  } kinds[] = {{"pattern file written", DrawingFileKind::Pattern, "p.pat"},
               {"DXF file written", DrawingFileKind::Dxf, "p.dxf"},
               {"HPGL file written", DrawingFileKind::Hpgl, "p.hpgl"}};
  Times written[3][2], yaml[2], dxfRead[2], hpglRead[2];
  double writtenMb[3][2] = {}, yamlMb[2] = {};
  for (int i = 0; i < 2; ++i) {
    DrawingData drawing;
    DrawingData* before = SetCurrentDrawing(&drawing);
    bigpatterns::BuildDrawing(drawing, sizes[i]);
    for (int k = 0; k < 3; ++k) {
      const fs::path path = dir / kinds[k].file;
      written[k][i] = Best([&] {
        std::string error;
        return WriteDrawingFile(kinds[k].kind, drawing, SaveView{}, AnsiString(path.string()), error);
      });
      writtenMb[k][i] = Mb(path);
    }
    yaml[i] = Best([&] { return DrawingToYaml(drawing, false)->ToText().Length() > 0; });
    yamlMb[i] = DrawingToYaml(drawing, false)->ToText().Length() / double(1 << 20);
    SetCurrentDrawing(before);
    const std::string dxf = ReadAll(dir / "p.dxf"), hpgl = ReadAll(dir / "p.hpgl");
    dxfRead[i] = Best([&] {
      return IntoFreshDrawing([&] {
        DXFHolder holder;
        return holder.ReadText(dxf, "p.dxf");
      });
    });
    hpglRead[i] = Best([&] {
      return IntoFreshDrawing([&] {
        std::string left;
        ImportHpglText(hpgl, left);
        return true;
      });
    });
  }
  std::printf("pinned to core %d, best of %d runs each; 2,000 / 20,000 pieces of 100 points: wall time at 1x, at 10x, "
              "their ratio; the same of processor time; the file sizes\n",
              core, kRuns);
  for (int k = 0; k < 3; ++k) Row(kinds[k].what, written[k][0], written[k][1], writtenMb[k][0], writtenMb[k][1]);
  Row("YAML drawing document written", yaml[0], yaml[1], yamlMb[0], yamlMb[1]);
  Row("DXF file imported", dxfRead[0], dxfRead[1], writtenMb[1][0], writtenMb[1][1]);
  Row("HPGL file imported", hpglRead[0], hpglRead[1], writtenMb[2][0], writtenMb[2][1]);
  fs::remove_all(dir);
  return 0;
}
