// Verb registry of the sartcheck test driver: each verb lives in a file of its own
// and registers itself with SARTCHECK_VERB.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sartcheck {

using VerbFn = std::function<int(const std::vector<std::string>& args)>;

struct Verb {
  VerbFn run;
  std::string usage;
};

std::map<std::string, Verb>& Verbs();

// Reads the whole file byte for byte; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& out);

struct VerbRegistrar {
  VerbRegistrar(const char* name, const char* usage, VerbFn fn) {
    Verbs()[name] = Verb{std::move(fn), usage};
  }
};

}  // namespace sartcheck

#define SARTCHECK_CONCAT2(a, b) a##b
#define SARTCHECK_CONCAT(a, b) SARTCHECK_CONCAT2(a, b)
#define SARTCHECK_VERB(name, usage, fn) \
  static ::sartcheck::VerbRegistrar SARTCHECK_CONCAT(sartcheck_verb_, __LINE__)(name, usage, fn)
