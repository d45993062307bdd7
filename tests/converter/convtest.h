// Helpers of the converter tests: a private folder, files in it, small DXF texts, and runs
// of the real sartconv program with its output streams and exit code.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace convtest {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sartconv-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& text) const {
    WriteFile(*this / name, text);
    return *this / name;
  }

 private:
  std::string path_;
};

// One DXF entity (or table record) as group code / value pairs.
using Entity = std::vector<std::pair<int, std::string>>;

inline std::string Section(const std::string& name, const std::vector<Entity>& entities) {
  std::string s = "0\nSECTION\n2\n" + name + "\n";
  for (const auto& e : entities)
    for (const auto& [code, value] : e) s += std::to_string(code) + "\n" + value + "\n";
  return s + "0\nENDSEC\n";
}

inline std::string Dxf(const std::vector<Entity>& entities, const std::vector<Entity>& blocks = {}) {
  std::string s;
  if (!blocks.empty()) s += Section("BLOCKS", blocks);
  return s + Section("ENTITIES", entities) + "0\nEOF\n";
}

struct RunResult {
  int code = -1;
  std::string out;
  std::string err;
};

inline std::string SartconvPath() {
  const char* bin = std::getenv("SART_BINARY_DIR");
  return std::string(bin ? bin : SART_BINARY_DIR) + "/src/converter/sartconv";
}

// Runs sartconv in the folder with standard input from /dev/null, or from a terminal that
// has the given keys typed ahead. A time limit in seconds (only to catch a run that hangs) ends
// the run with SIGALRM (status 142).
inline RunResult RunConv(const std::string& dir, const std::vector<std::string>& args, const std::string* keys = nullptr,
                         unsigned timeLimit = 0) {
  RunResult r;
  std::string outPath = dir + "/.stdout", errPath = dir + "/.stderr";
  std::string exe = SartconvPath();
  int master = -1, slave = -1;
  if (keys) {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return r;
    if (write(master, keys->data(), keys->size()) != static_cast<ssize_t>(keys->size())) return r;
  }
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int in = keys ? slave : open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setenv("ASAN_OPTIONS", "alloc_dealloc_mismatch=0", 1);
    std::string supp = std::string("suppressions=") + SART_SOURCE_DIR + "/tests/lsan.supp:print_suppressions=0";
    setenv("LSAN_OPTIONS", supp.c_str(), 1);
    if (timeLimit) alarm(timeLimit);
    std::vector<char*> argv{exe.data()};
    std::vector<std::string> copy(args);
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (keys) {
    close(master);
    close(slave);
  }
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadFile(outPath);
  r.err = ReadFile(errPath);
  return r;
}

// The echo that a DXF-library reading run prints before it converts.
inline std::string Echo(const std::string& js, const std::string& yaml, const std::string& dxf,
                        const std::string& scale = "1", bool read = true) {
  return "Sartconv Arguments:  Sartconv Readflag JS_file Yaml_file DXF_File scale\n"
         "Read        = " + std::string(read ? "true" : "false") + "\n"
         "JS          = " + js + "\n"
         "Yaml        = " + yaml + "\n"
         "Dxf         = " + dxf + "\n"
         "Scale       = " + scale + "\n\n";
}

// Runs a DIME read of fixture.dxf with script.js into out.yaml in the folder.
inline RunResult ReadDxf(const TempDir& dir, const std::string& dxf, const std::string& script,
                         std::vector<std::string> extra = {}) {
  dir.Write("fixture.dxf", dxf);
  dir.Write("script.js", script);
  std::vector<std::string> args{"--type", "DIME", "--read", "true", "-j", "script.js", "-d", "fixture.dxf", "-y", "out.yaml"};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunConv(dir.path(), args);
}

// What a reading run prints around the path's own output.
inline std::string Framed(const std::string& body, const std::string& scale = "1") {
  return Echo("script.js", "out.yaml", "fixture.dxf", scale) + body + "\n";
}

}  // namespace convtest
