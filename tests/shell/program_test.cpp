// The machine registry pair of the program entry: values under the product key of the machine
// root, the default for a missing or empty value, and writing refused there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/registry.h"
#include "shell/program.h"

namespace {

TEST(MachineRegistry, ValuesDefaultsAndNoWriting) {
  const std::string path = RegistryFilePath(RegistryRoot::LocalMachine).str();
  ASSERT_FALSE(std::filesystem::exists(path)) << path;
  EXPECT_EQ(ReadMachineRegistryString("Name", "fallback"), "fallback");  // no key at all
  std::ofstream(path) << "[" << ProductRegistryKey << "]\nName=value\nEmpty=\n";
  EXPECT_EQ(ReadMachineRegistryString("Name", "fallback"), "value");
  EXPECT_EQ(ReadMachineRegistryString("Empty", "fallback"), "fallback");
  EXPECT_EQ(ReadMachineRegistryString("Missing", "fallback"), "fallback");
  EXPECT_THROW(WriteMachineRegistryString("Name", "other"), ERegistryException);
  EXPECT_EQ(ReadMachineRegistryString("Name", "fallback"), "value");
  std::filesystem::remove(path);
}

}  // namespace
