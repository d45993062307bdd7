// Random texts of the kinds that YAML readers misread, and a run of PyYAML on a document that
// gives back the texts it finds, for tests that compare this system's reader with it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace yamltexts {

// A text made of pieces of the kinds that trip YAML readers: indicators at the start, inside
// and at the end, words read as numbers, flags or null, blanks at either end, quotes and
// backslashes, bytes 0x80 to 0xFF, and now and then control bytes and line feeds.
inline std::string RandomText(std::mt19937& rng) {
  static const char* const kWords[] = {
      "12", "0", "-3", "+7", "1.5", "-2.25", "1e3", "1E-7", ".5", "6.", "0x1F", "0o17", "017", "0b101",
      "1_000", "190:20:30", "2001-12-14", "2001-12-14 21:59:43.10 -5", ".inf", "-.Inf", ".NaN", "yes", "No",
      "ON", "off", "y", "N", "true", "False", "null", "~", "NULL", "<<", "=", "---", "...", "Closed", "Layer0",
      "a: b", "a:", "a #b", "#c", "- x", "-", "?", ": ", "|", "|-", ">", "&a", "*a", "!t", "%YAML", "@x", "`x",
      "[1, 2]", "{a: 1}", ",", "'q'", "\"q\"", "\"", "'", "\\", "\\\\", "\\x41", "\\\"", "C:\\temp", "Stitch",
      "Grain", "Naht 1", "x", "  ", " ", "\t", "a b"};
  constexpr int kWordCount = sizeof kWords / sizeof kWords[0];
  std::uniform_int_distribution<int> pieces(1, 4), kind(0, 9), word(0, kWordCount - 1), high(0x80, 0xFF),
      ascii(0x20, 0x7E), control(0, 0x1F);
  std::string s;
  const int n = pieces(rng);
  for (int i = 0; i < n; ++i) {
    switch (kind(rng)) {
      case 0: case 1: case 2: case 3:
        s += kWords[word(rng)];
        break;
      case 4: case 5:
        s += static_cast<char>(high(rng));
        break;
      case 6: case 7:
        s += static_cast<char>(ascii(rng));
        break;
      case 8:
        s += ' ';
        break;
      default:
        s += static_cast<char>(kind(rng) < 7 ? '\n' : control(rng));
        break;
    }
  }
  return s;
}

inline std::string Hex(const std::string& s) {
  static const char kDigits[] = "0123456789abcdef";
  std::string h;
  for (unsigned char c : s) {
    h += kDigits[c >> 4];
    h += kDigits[c & 15];
  }
  return h;
}

inline bool HavePyYaml() { return std::system("/usr/bin/python3 -c 'import yaml' > /dev/null 2>&1") == 0; }

// Runs PyYAML on the document and returns, for each path (map keys and item numbers joined by
// "/"), the hex of the text found there, "TYPE <name>" or "MISSING". Empty with the log in
// `log` when PyYAML fails to read the document. The document is read as Windows-1252, or with
// utf8 strictly as UTF-8.
inline std::vector<std::string> ReadWithPyYaml(const std::string& doc, const std::vector<std::string>& paths,
                                               const std::string& dir, std::string& log, bool utf8 = false) {
  {
    std::ofstream p(dir + "/paths.txt", std::ios::binary);
    for (const auto& path : paths) p << path << "\n";
  }
  const std::string out = dir + "/pyyaml.out";
  const std::string cmd = std::string("/usr/bin/python3 ") + SART_SOURCE_DIR + "/tests/foundation/yaml_texts.py " +
                          doc + " " + dir + "/paths.txt" + (utf8 ? " utf-8" : "") + " > " + out + " 2>&1";
  const int rc = std::system(cmd.c_str());
  std::ifstream in(out, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  log = text.str();
  std::vector<std::string> values;
  if (rc != 0) return values;
  std::string line;
  while (std::getline(text, line)) values.push_back(line);
  return values;
}

// PyYAML's tree of the document file, shown as yamlshow.h shows this system's trees (null the
// empty text, a repeated key with its last value, texts in the document's own bytes); "ERROR
// <reason>" when PyYAML cannot read it.
inline std::string ShowWithPyYaml(const std::string& doc, const std::string& dir) {
  const std::string out = dir + "/pyyaml-tree.out";
  const std::string cmd = std::string("/usr/bin/python3 ") + SART_SOURCE_DIR + "/tests/foundation/yaml_tree.py '" + doc +
                          "' > '" + out + "' 2>&1";
  const int rc = std::system(cmd.c_str());
  std::ifstream in(out, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return rc == 0 ? text.str() : "FAILED " + text.str();
}

}  // namespace yamltexts
