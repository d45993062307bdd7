// A short fixed-seed run of the monkey (sartcheck monkey): random sequences of commands, clicks,
// keys, answers, Undo and Redo, loads and saves, each in a process of its own under the test
// build's sanitizers. The long run is in the README's development notes.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "files/journaled.h"

namespace {

TEST(Monkey, FixedSeedRunFindsNoFault) {
  const std::string exe = std::string(SART_BINARY_DIR) + "/tools/sartcheck";
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "no sartcheck";
  TempFolder folder;
  const std::string command = "cd " + folder.File("") + " && " + exe +
                              " monkey --seed 1 --sequences 24 --steps 50 --jobs 2 --timeout 120 --work " +
                              folder.File("work") + " > out.txt 2>&1";
  const int status = std::system(command.c_str());
  const std::string out = ReadAll(folder.File("out.txt"));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_NE(out.find("monkey: 24 sequences, "), std::string::npos) << out;
  EXPECT_NE(out.find(" steps, 0 failures"), std::string::npos) << out;
}

}  // namespace
