// sartcheck monkey [--seed N] [--sequences N] [--minutes M] [--steps N] [--jobs J] [--timeout S]
//                  [--work DIR] [--keep DIR] [--verbose] [--keep-passed]
// Plays random sequences of user actions on the headless editor, each in a process of its own:
// every registered command, pointer moves and clicks (often on the drawing's points), right
// clicks, keys (Esc, Enter, Backspace, Ctrl+Z, Ctrl+Y, accelerator letters), typed numbers and
// points, Undo and Redo, macro runs, loads and saves of .PAT, .DXF and .HPGL files, views far
// from the origin and at extreme zooms, and repaints (the drive's paint); a quarter of the
// sequences record the command journal. Every dialog
// a step opens is answered with an answer of its kind. Sequence I of seed N is the same on every
// run of the same build.
//
// A sequence fails when its process reports a sanitizer error, dies of a signal, lets an
// exception escape or does not end within the timeout. Each failure is kept as a folder under
// --keep (default: the work folder) with the drive script that replays it (script.txt, run with
// `sartcheck drive script.txt --data data` inside the folder), a shortened script that still
// fails the same way (min.txt) and the process's output. --keep-passed keeps the folders of
// the other sequences too (seq-I under the work folder), with their scripts.
//
// Output, one line a failure, then a summary line:
//   fail SEQUENCE KIND FOLDER        KIND: sanitizer, signal, exception, hang
//   monkey: S sequences, T steps, F failures
// With --verbose, also one line a sequence as it ends:
//   sequence I N steps OUTCOME [drive: REASON]
// Exit code 0 without failures, 1 with, 2 for bad arguments.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/answers.h"
#include "core/drive.h"
#include "core/function.h"
#include "core/systemimp.h"
#include "drive_session.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/point.h"
#include "model/symbol.h"
#include "verbs.h"

namespace {

namespace fs = std::filesystem;

// The drawing macro the sequences start from: one closed piece with notches, an arc, a
// grain-line arrow and a text.
const char* const kDrawingMacro = R"(main() {
  object piece;
  object grain;
  object label;
  point p;
  piece = newobject("poly");
  p = addpoint(3, 3, "line");
  p = addpoint(13, 3, "line");
  notch_type(p, "NOTCH", 0);
  p = addpoint(15, 10, "xarc_start");
  p = addpoint(13, 17, "line");
  notch_type(p, "DBL_NOTCH", 0);
  p = addpoint(3, 17, "line");
  notch_type(p, "TAB", 0);
  grain = newobject("poly");
  p = addpoint(8, 6, "open");
  addarrow(p, grain, 0, 8);
  label = newobject("text", "Front bodice", 0, 1);
  p = addpoint(5, 12, "open");
}
)";

// Files the sequences open and save (made once per work folder); "missing" ones do not exist.
const char* const kOpenFiles[] = {"d.mac",     "base.PAT",   "base.DXF",  "base.HPGL",   "out.PAT",
                                  "out.DXF",   "out.HPGL",   "broken.PAT", "broken.DXF", "broken.HPGL",
                                  "missing.PAT"};
// base.PAT lies beside base.DXF: a save of the imported drawing under it asks whether to replace it.
const char* const kSaveFiles[] = {"out.PAT", "out.DXF", "out.HPGL", "other.PAT", "base.PAT"};

struct Options {
  std::uint64_t seed = 1;
  long sequences = -1;  // -1: until the minutes are up (100 when no minutes are given)
  double minutes = 0;
  int steps = 50;
  int jobs = 1;
  int timeout = 120;
  fs::path work;
  fs::path keep;
  bool verbose = false;
  bool keepPassed = false;
};

std::uint64_t SequenceSeed(std::uint64_t seed, long index) {
  // splitmix64 of the pair: neighbouring sequences share nothing.
  std::uint64_t z = seed * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(index) + 1;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string ReadText(const fs::path& path) {
  std::string text;
  sartcheck::ReadFileBytes(path.string(), text);
  return text;
}

// Appends a line to a file at once, so that it survives the process dying in the next step.
void AppendLine(int fd, const std::string& line) {
  const std::string text = line + "\n";
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// ---- one sequence, in its own process

class Sequence {
 public:
  Sequence(std::uint64_t seed, int steps, int log) : rng_(seed), steps_(steps), log_(log) {}

  bool Run(DriveRun& run, std::string& error) {
    run.Session().Answers().SetSupplier(
        [this](const std::string& kind, int count, Answer& out) { return Supply(kind, count, out); });
    for (int step = 0; step < steps_ && !run.Closed(); ++step) {
      const std::string line = Next(run, step);
      AppendLine(log_, "@ " + line);
      if (!DriveLine(run, line, error)) return false;
    }
    run.Session().Answers().SetSupplier(nullptr);
    return true;
  }

 private:
  int Below(int n) { return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <class T, std::size_t N>
  const T& OneOf(const T (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }
  static std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
  }

  // A place in the drawing: mostly on or near one of its points, else anywhere in view.
  std::string Place() {
    std::vector<const PointClass*> points;
    for (const ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next)
      for (const PointClass* p = o->firstPoint; p; p = p->next) points.push_back(p);
    double x = 0, y = 0;
    if (!points.empty() && Chance(60)) {
      const PointClass* p = points[static_cast<std::size_t>(Below(static_cast<int>(points.size())))];
      x = p->x;
      y = p->y;
      if (Chance(30)) {
        x += (Below(41) - 20) / 100.0;
        y += (Below(41) - 20) / 100.0;
      }
    } else if (AbstractGraphics* screen = AbstractGraphics::Screen(); screen && Chance(40)) {
      // Anywhere on the screen, wherever the view is.
      screen->DeviceToWorld(Below(800), Below(600), x, y);
    } else if (Chance(5)) {
      static const double far[] = {1e300, -1e300, 1e20, -3e15, 1e9};
      x = Chance(50) ? Below(2400) / 100.0 : OneOf(far);
      y = Chance(50) ? Below(2400) / 100.0 : OneOf(far);
    } else {
      x = Below(2400) / 100.0 - 2;
      y = Below(2400) / 100.0 - 2;
    }
    return Num(x) + " " + Num(y);
  }

  // Far views and extreme zooms, and the repaint that draws at them.
  std::string FarView() {
    static const char* const places[] = {"0", "1e20", "-1e20", "1e300", "-1e300", "4.5e15", "-7"};
    static const char* const scales[] = {"14.3", "1.43e-299", "1.43e+301", "1e-08", "1e+12", "0.001"};
    static const char* const factors[] = {"1e300", "1e-300", "1e+150", "1e-150", "0.8333", "1.2"};
    switch (Below(8)) {
      case 0: return std::string("view ") + OneOf(places) + " " + OneOf(places) + " " + OneOf(scales);
      case 1: return std::string("call Zoom ") + OneOf(factors);
      case 2: return std::string("call ZoomAt ") + OneOf(factors) + " " + OneOf(places) + " " + OneOf(places);
      case 3: return std::string("call SetZoomFactor ") + OneOf(factors);
      case 4: return std::string("call Pan ") + std::to_string(Below(4));
      case 5: return std::string("call SetViewOriginX ") + OneOf(places);
      case 6: return std::string("call SetViewScale ") + OneOf(scales);
      default: return "paint";
    }
  }

  std::string Command(DriveRun& run) {
    const auto& table = run.System().CommandTable;
    if (table.empty()) return "cmd Undo";
    return "cmd " + table[static_cast<std::size_t>(Below(static_cast<int>(table.size())))]->Name.str();
  }

  std::string Key() {
    static const char* const keys[] = {"Esc", "Esc", "Enter", "Enter", "Backspace", "Ctrl+Z", "Ctrl+Y",
                                       "Space", "A", "C", "D", "F", "L", "P", "U", "X", "Y", "Z"};
    return std::string("key ") + OneOf(keys);
  }

  std::string Typed() {
    // Now and then text that is no point: a command name (one that runs inside a waiting command
    // among them), letters, a relative point with one value.
    if (Chance(10)) {
      static const char* const texts[] = {"Erase", "SetColor", "Units", "xyz", "@5", "+", "1 2 3 4"};
      return std::string("type ") + OneOf(texts);
    }
    switch (Below(4)) {
      case 0: return "type " + Num(Below(2000) / 100.0);
      case 1: return "type " + Num(Below(2000) / 100.0) + "," + Num(Below(2000) / 100.0);
      case 2: return "type @" + Num(Below(400) / 100.0 - 2) + "," + Num(Below(400) / 100.0 - 2);
      default: return "type " + Num(Below(360)) + "<" + Num(Below(1000) / 100.0);
    }
  }

  std::string FileStep() {
    switch (Below(7)) {
      case 0: return "macro d.mac";
      case 1:
      case 2: {
        // The verb refuses a missing file (Open's dialog is where a missing name is tried).
        const std::string file = OneOf(kOpenFiles);
        return fs::exists(file) ? "load " + file : std::string("cmd Open");
      }
      case 3: return std::string("save ") + OneOf(kSaveFiles);
      case 4: return "cmd Open";
      // An imported drawing, which Save names anew (over the pattern file beside it, say).
      case 5: return "load base.DXF";
      default: return Chance(50) ? "cmd Save" : "cmd SaveAs";
    }
  }

  std::string Next(DriveRun& run, int step) {
    // Mostly with the quick menus off: the right button then ends a selection and cancels a
    // command, where the menus would wait for a pick the drive cannot give.
    if (step == 0 && Chance(70)) return "set QuickMenu 0";
    // Some sequences run under the command journal: its recording of every command, Open and
    // Merge of files and the settings forms included.
    if (step == 2 && Chance(25)) return "journal journal.yaml";
    if (step <= 1 && Chance(85) && CurrentDrawing()->ObjectCount() == 0) return "macro d.mac";
    SystemImp& system = run.System();
    TFunction* command = system.CurrentCommand();
    if (Chance(8)) return Chance(40) ? "paint" : FarView();
    const int roll = Below(100);
    if (step == steps_ - 1 && Chance(20)) return "exit";
    if (!command) {
      if (roll < 45) return Command(run);
      if (roll < 55) return (Chance(70) ? "click " : "move ") + Place();
      if (roll < 65) return Key();
      if (roll < 70) return Chance(50) ? "cmd Undo" : "cmd Redo";
      if (roll < 80) return FileStep();
      if (roll < 85) return Typed();
      if (roll < 90) return "rclick " + Place();
      static const char* const snaps[] = {"call SnapOff", "call SnapToEndPoint", "call SnapToNearest",
                                          "call SnapToGrid", "call SnapToMidPoint", "call ZoomToAll"};
      return OneOf(snaps);
    }
    if (system.ActiveSelection) {
      if (roll < 55) return "click " + Place();
      if (roll < 65) return "move " + Place();
      if (roll < 75) return "rclick " + Place();
      if (roll < 85) return Key();
      if (roll < 92) return Command(run);
      return FileStep();
    }
    if (roll < 35) return "click " + Place();
    if (roll < 55) return "move " + Place();
    if (roll < 65) return Key();
    if (roll < 73) return Typed();
    if (roll < 78) return "key Enter";
    if (roll < 85) return Command(run);
    if (roll < 90) return "rclick " + Place();
    if (roll < 94) return Chance(50) ? "cmd Undo" : "cmd Redo";
    return FileStep();
  }

  // ---- answers

  std::string Entry(int count) {
    std::string text = "entry";
    // Among them a count typed by mistake.
    static const char* const numbers[] = {"0", "1", "2.5", "-1", "10", "0.001", "0.5", "100", "3", "1000000000"};
    for (int i = 0; i < count; ++i) text += Chance(40) ? std::string(" -") : std::string(" ") + OneOf(numbers);
    return text;
  }

  std::string AnswerText(const std::string& kind, int count) {
    if (Chance(8)) return "cancel";
    if (kind == "entry") return Entry(count);
    if (kind == "question") return Chance(50) ? "yes" : Chance(60) ? "no" : "cancel";
    if (kind == "list" || kind == "fill" || kind == "line")
      return count > 0 ? "pick " + std::to_string(Below(count)) : "cancel";
    if (kind == "choice")
      return count > 0 ? "pick " + std::to_string(Below(count)) + " " + std::to_string(1 + Below(2)) : "cancel";
    if (kind == "file") return std::string("file ") + (Chance(50) ? OneOf(kOpenFiles) : OneOf(kSaveFiles));
    if (kind == "color") {
      static const char* const colours[] = {"RED", "GREEN", "BLUE", "CYAN", "MAGENTA", "128,64,32"};
      return std::string("color ") + OneOf(colours);
    }
    if (kind == "point") return "point " + Place();
    if (kind == "poly") {
      static const char* const entries[] = {"Done", "Open", "Line", "Tangent", "Perpendicular", "Xarc", "Yarc",
                                            "Zarc", "Cancel", "Undo", "No Notch", "Notch", "Double Notch",
                                            "Tab Notch", "Wide Tab", "Buttonhole"};
      return std::string("poly ") + OneOf(entries);
    }
    if (kind == "order") {
      if (count <= 0 || Chance(40)) return "order -";
      std::vector<int> order(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
      std::shuffle(order.begin(), order.end(), rng_);
      std::string text = "order";
      for (int n : order) text += " " + std::to_string(n);
      return text;
    }
    if (kind == "insert") {
      const auto& symbols = CurrentDrawing()->symbols;
      if (symbols.IsEmpty() || Chance(30)) return "cancel";
      for (const auto& block : symbols) return "insert \"" + block->GetName().str() + "\" 0";
      return "cancel";
    }
    if (kind == "seam") {
      static const char* const modes[] = {"continue", "closed", "open"};
      return std::string("seam ") + (Chance(30) ? "-" : "0.5") + " " + OneOf(modes);
    }
    if (kind == "dxf") {
      static const char* const units[] = {"dxf inches noask", "dxf cm noask", "dxf mm noask", "dxf other 2 noask",
                                          "dxf inches"};
      return OneOf(units);
    }
    return Chance(80) ? "yes" : "cancel";  // table, arrow, layers, configure, about, tip
  }

  bool Supply(const std::string& kind, int count, Answer& out) {
    const std::string text = AnswerText(kind, count);
    std::string why;
    if (!ParseAnswer(text, out, why)) return false;
    AppendLine(log_, "answer " + text);
    return true;
  }

  std::mt19937_64 rng_;
  int steps_;
  int log_;
};

// ---- the parent: sequences in child processes

enum class Outcome { Passed, Sanitizer, Signal, Exception, Hang, Broken };

const char* OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::Sanitizer: return "sanitizer";
    case Outcome::Signal: return "signal";
    case Outcome::Exception: return "exception";
    case Outcome::Hang: return "hang";
    case Outcome::Broken: return "broken";
    default: return "passed";
  }
}

// The drive script of a steps log: each action after the answers its step took.
std::string ScriptOfLog(const std::string& log, int* steps = nullptr) {
  std::istringstream in(log);
  std::string line, script, action;
  int count = 0;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("@ ", 0) == 0) {
      if (!action.empty()) script += action + "\n";
      action = l.substr(2);
      ++count;
    } else {
      script += l + "\n";
    }
  }
  if (!action.empty()) script += action + "\n";
  if (steps) *steps = count;
  return script;
}

// What a failing process printed that names the fault: the sanitizer's summary line, or the
// escaped exception.
std::string Signature(Outcome outcome, const std::string& errors, int signal) {
  if (outcome == Outcome::Signal) return "signal " + std::to_string(signal);
  if (outcome == Outcome::Hang) return "hang";
  std::istringstream in(errors);
  for (std::string l; std::getline(in, l);) {
    if (outcome == Outcome::Sanitizer && (l.rfind("SUMMARY: ", 0) == 0 || l.find("runtime error:") != std::string::npos))
      return l;
    if (outcome == Outcome::Exception && l.rfind("monkey: exception", 0) == 0) return l;
  }
  return OutcomeName(outcome);
}

bool SanitizerReport(const std::string& errors) {
  return errors.find("ERROR: AddressSanitizer") != std::string::npos ||
         errors.find("ERROR: LeakSanitizer") != std::string::npos ||
         errors.find("runtime error:") != std::string::npos;
}

DriveOptions SequenceOptions(const fs::path& folder) {
  DriveOptions options;
  options.dataFolder = (folder / "data").string();
  return options;
}

// In the child: a folder of its own, the output to files there, the user's folders inside it.
void EnterFolder(const fs::path& folder) {
  fs::create_directories(folder / "data");
  fs::create_directories(folder / "home");
  if (::chdir(folder.c_str()) != 0) ::_exit(4);
  const int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || err < 0) ::_exit(4);
  ::dup2(out, 1);
  ::dup2(err, 2);
  ::close(out);
  ::close(err);
  const std::string home = (folder / "home").string();
  ::setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
}

// Runs body in a child process in folder; the exit code, or 128 + signal.
pid_t StartChild(const fs::path& folder, const std::function<int()>& body) {
  std::cout.flush();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  EnterFolder(folder);
  int code = 0;
  try {
    code = body();
  } catch (const std::exception& e) {
    std::cerr << "monkey: exception " << e.what() << std::endl;
    code = 3;
  } catch (...) {
    std::cerr << "monkey: exception (unknown)" << std::endl;
    code = 3;
  }
  std::cout.flush();
  std::cerr.flush();
  // A normal exit: the exit handlers and the leak check run as at the end of a program.
  std::exit(code);
}

struct Finished {
  Outcome outcome = Outcome::Passed;
  int signal = 0;
};

// How a child that ended did: by its output and its exit status.
Finished Classify(int status, const fs::path& folder) {
  Finished f;
  const std::string errors = ReadText(folder / "err.txt");
  if (SanitizerReport(errors)) {
    f.outcome = Outcome::Sanitizer;
  } else if (WIFSIGNALED(status)) {
    f.outcome = Outcome::Signal;
    f.signal = WTERMSIG(status);
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
    f.outcome = Outcome::Exception;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) > 3) {
    f.outcome = Outcome::Broken;
  }
  return f;
}

// Waits for the child, killing it after the timeout.
Finished WaitChild(pid_t pid, int timeoutSeconds, const fs::path& folder) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      Finished f;
      f.outcome = Outcome::Hang;
      return f;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return Classify(status, folder);
}

void CopyFixtures(const fs::path& work, const fs::path& folder) {
  fs::create_directories(folder);
  for (const char* name : {"d.mac", "base.PAT", "base.DXF", "base.HPGL", "broken.PAT", "broken.DXF", "broken.HPGL"})
    if (fs::exists(work / name)) fs::copy_file(work / name, folder / name, fs::copy_options::overwrite_existing);
}

bool MakeFixtures(const fs::path& work, int timeout) {
  fs::create_directories(work);
  WriteText(work / "d.mac", kDrawingMacro);
  WriteText(work / "broken.PAT", "main() {\n  newobject(\"poly\");\n  addpoint(1, 2,\n");
  WriteText(work / "broken.DXF", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n");
  WriteText(work / "broken.HPGL", "IN;SP1;PU10,10;PD10,\n");
  const fs::path folder = work / "fixtures";
  fs::create_directories(folder);
  fs::copy_file(work / "d.mac", folder / "d.mac", fs::copy_options::overwrite_existing);
  const pid_t pid = StartChild(folder, [&] {
    return RunDrive(SequenceOptions(folder), [](DriveRun& run, std::string& error) {
      for (const char* line : {"macro d.mac", "dxf-scale 1", "save base.DXF", "save base.HPGL", "save base.PAT"})
        if (!DriveLine(run, line, error)) return false;
      return true;
    });
  });
  if (WaitChild(pid, timeout, folder).outcome != Outcome::Passed) return false;
  for (const char* name : {"base.PAT", "base.DXF", "base.HPGL"}) {
    if (!fs::exists(folder / name)) return false;
    fs::copy_file(folder / name, work / name, fs::copy_options::overwrite_existing);
  }
  fs::remove_all(folder);
  return true;
}

// Runs a drive script in a fresh folder; its outcome and signature.
std::pair<Outcome, std::string> TryScript(const fs::path& work, const fs::path& folder, const std::string& script,
                                          int timeout) {
  fs::remove_all(folder);
  CopyFixtures(work, folder);
  WriteText(folder / "script.txt", script);
  const pid_t pid = StartChild(folder, [&] {
    return RunDrive(SequenceOptions(folder), [&script](DriveRun& run, std::string& error) {
      std::istringstream in(script);
      int number = 0;
      for (std::string line; std::getline(in, line);) {
        ++number;
        std::string why;
        if (!DriveLine(run, line, why)) {
          error = "line " + std::to_string(number) + ": " + why;
          return false;
        }
      }
      return true;
    });
  });
  const Finished f = WaitChild(pid, timeout, folder);
  return {f.outcome, Signature(f.outcome, ReadText(folder / "err.txt"), f.signal)};
}

// Shortens a failing script line by line (delta debugging) while it fails the same way.
std::string Minimise(const fs::path& work, const fs::path& folder, const std::string& script, Outcome outcome,
                     const std::string& signature, int timeout) {
  std::vector<std::string> lines;
  std::istringstream in(script);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  auto join = [](const std::vector<std::string>& ls) {
    std::string s;
    for (const std::string& l : ls) s += l + "\n";
    return s;
  };
  auto fails = [&](const std::vector<std::string>& ls) {
    const auto [o, sig] = TryScript(work, folder, join(ls), timeout);
    return o == outcome && sig == signature;
  };
  std::size_t chunks = 2;
  int tries = 0;
  while (lines.size() >= 2 && tries < 400) {
    const std::size_t size = (lines.size() + chunks - 1) / chunks;
    bool reduced = false;
    for (std::size_t start = 0; start < lines.size() && tries < 400; start += size) {
      std::vector<std::string> rest(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(start));
      rest.insert(rest.end(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(start + size, lines.size())),
                  lines.end());
      ++tries;
      if (!rest.empty() && fails(rest)) {
        lines = rest;
        chunks = std::max<std::size_t>(chunks - 1, 2);
        reduced = true;
        break;
      }
    }
    if (!reduced) {
      if (chunks >= lines.size()) break;
      chunks = std::min(lines.size(), chunks * 2);
    }
  }
  fs::remove_all(folder);
  return join(lines);
}

bool ParseOptions(const std::vector<std::string>& args, Options& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--verbose" || a == "--keep-passed") {
      (a == "--verbose" ? o.verbose : o.keepPassed) = true;
      continue;
    }
    if (i + 1 >= args.size()) return false;
    const std::string v = args[++i];
    try {
      if (a == "--seed") o.seed = std::stoull(v);
      else if (a == "--sequences") o.sequences = std::stol(v);
      else if (a == "--minutes") o.minutes = std::stod(v);
      else if (a == "--steps") o.steps = std::stoi(v);
      else if (a == "--jobs") o.jobs = std::stoi(v);
      else if (a == "--timeout") o.timeout = std::stoi(v);
      else if (a == "--work") o.work = v;
      else if (a == "--keep") o.keep = v;
      else return false;
    } catch (const std::exception&) {
      return false;
    }
  }
  if (o.sequences < 0 && o.minutes <= 0) o.sequences = 100;
  return o.steps > 0 && o.jobs > 0 && o.timeout > 0 && o.minutes >= 0;
}

int RunMonkey(const std::vector<std::string>& args) {
  Options o;
  if (!ParseOptions(args, o)) {
    std::cerr << "monkey: bad arguments\n";
    return 2;
  }
  bool madeWork = false;
  if (o.work.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/sartmonkey.XXXXXX";
    if (!::mkdtemp(pattern.data())) {
      std::cerr << "monkey: cannot make a work folder\n";
      return 2;
    }
    o.work = pattern;
    madeWork = true;
  }
  o.work = fs::absolute(o.work);
  if (o.keep.empty()) o.keep = o.work;
  o.keep = fs::absolute(o.keep);
  if (!MakeFixtures(o.work, o.timeout)) {
    std::cerr << "monkey: cannot make the fixture files in " << o.work << "\n";
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  auto timeUp = [&] {
    return o.minutes > 0 &&
           std::chrono::steady_clock::now() - started > std::chrono::duration<double, std::ratio<60>>(o.minutes);
  };
  struct Running {
    long index;
    pid_t pid;
    fs::path folder;
    std::chrono::steady_clock::time_point start;
  };
  std::vector<Running> running;
  long next = 0, done = 0, totalSteps = 0;
  std::vector<std::pair<long, Finished>> failures;
  auto finish = [&](const Running& r, Finished f) {
    int steps = 0;
    const std::string script = ScriptOfLog(ReadText(r.folder / "steps.txt"), &steps);
    totalSteps += steps;
    ++done;
    if (o.verbose) {
      // Why a sequence ended before its last step: the line the drive refused, or the editor closed.
      std::string why;
      std::istringstream errors(ReadText(r.folder / "err.txt"));
      for (std::string l; std::getline(errors, l);)
        if (l.rfind("drive: ", 0) == 0) why = l;
      std::cout << "sequence " << r.index << " " << steps << " steps " << OutcomeName(f.outcome)
                << (why.empty() ? "" : " " + why) << std::endl;
    }
    if (f.outcome == Outcome::Passed) {
      if (o.keepPassed) WriteText(r.folder / "script.txt", script);
      else fs::remove_all(r.folder);
      return;
    }
    const fs::path kept = o.keep / ("fail-" + std::to_string(o.seed) + "-" + std::to_string(r.index));
    fs::remove_all(kept);
    fs::create_directories(kept);
    for (const char* name : {"err.txt", "out.txt", "steps.txt"})
      if (fs::exists(r.folder / name)) fs::copy_file(r.folder / name, kept / name);
    CopyFixtures(o.work, kept);
    fs::create_directories(kept / "data");
    WriteText(kept / "script.txt", script);
    failures.push_back({r.index, f});
    std::cout << "fail " << r.index << " " << OutcomeName(f.outcome) << " " << kept.string() << std::endl;
    fs::remove_all(r.folder);
  };
  for (;;) {
    while (static_cast<int>(running.size()) < o.jobs && (o.sequences < 0 || next < o.sequences) && !timeUp()) {
      const long index = next++;
      const fs::path folder = o.work / ("seq-" + std::to_string(index));
      fs::remove_all(folder);
      CopyFixtures(o.work, folder);
      const std::uint64_t seed = SequenceSeed(o.seed, index);
      const int steps = o.steps;
      const pid_t pid = StartChild(folder, [&folder, seed, steps] {
        const int log = ::open("steps.txt", O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
        Sequence monkey(seed, steps, log);
        return RunDrive(SequenceOptions(folder),
                        [&monkey](DriveRun& run, std::string& error) { return monkey.Run(run, error); });
      });
      running.push_back({index, pid, folder, std::chrono::steady_clock::now()});
    }
    if (running.empty()) break;
    bool reaped = false;
    for (std::size_t i = 0; i < running.size(); ++i) {
      int status = 0;
      const pid_t r = ::waitpid(running[i].pid, &status, WNOHANG);
      const bool late = std::chrono::steady_clock::now() - running[i].start > std::chrono::seconds(o.timeout);
      if (r != running[i].pid && !late) continue;
      Finished f;
      if (r != running[i].pid) {
        ::kill(running[i].pid, SIGKILL);
        ::waitpid(running[i].pid, &status, 0);
        f.outcome = Outcome::Hang;
      } else {
        f = Classify(status, running[i].folder);
      }
      const Running r2 = running[i];
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
      finish(r2, f);
      reaped = true;
      break;
    }
    if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Shortened scripts of the failures, one at a time.
  for (const auto& [index, f] : failures) {
    if (f.outcome == Outcome::Hang || f.outcome == Outcome::Broken) continue;
    const fs::path kept = o.keep / ("fail-" + std::to_string(o.seed) + "-" + std::to_string(index));
    const std::string script = ReadText(kept / "script.txt");
    const fs::path scratch = o.work / "minimise";
    const auto [outcome, signature] = TryScript(o.work, scratch, script, o.timeout);
    if (outcome != f.outcome) continue;  // the plain script does not fail the same way
    WriteText(kept / "min.txt", Minimise(o.work, scratch, script, outcome, signature, o.timeout));
    WriteText(kept / "signature.txt", signature + "\n");
  }
  std::cout << "monkey: " << done << " sequences, " << totalSteps << " steps, " << failures.size() << " failures"
            << std::endl;
  if (failures.empty() && madeWork) fs::remove_all(o.work);
  return failures.empty() ? 0 : 1;
}

}  // namespace

SARTCHECK_VERB("monkey",
               "[--seed N] [--sequences N] [--minutes M] [--steps N] [--jobs J] [--timeout S] [--work DIR] "
               "[--keep DIR] [--verbose] [--keep-passed]: random user sequences in child processes; prints \"fail SEQUENCE KIND FOLDER\" "
               "per failure and \"monkey: S sequences, T steps, F failures\"",
               RunMonkey);
