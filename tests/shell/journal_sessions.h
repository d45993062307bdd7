// Random sessions of the editor's drafting and editing commands, written as `sartcheck drive`
// scripts. A planner runs each line on a headless core of its own as it writes it, so that
// clicks land on the objects and points the drawing holds, a command's lines stop when it has
// ended, and every dialog the line brings up is answered: the answer, chosen at random when the
// dialog asks, goes into the script before the line.
#pragma once

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

// The commands a session draws from.
const std::vector<std::string>& SessionCommands();
// The names with Open, Merge, Macro and the settings and help forms added.
std::vector<std::string> WithFileAndFormCommands(std::vector<std::string> names);
// The pattern files and garment macros that Open and Merge take (absolute paths; written on
// first use into the build tree).
const std::vector<std::string>& SessionFiles();
// The folder a session's Save and SaveAs write pattern files to.
std::filesystem::path SessionSaves(unsigned seed);
// Makes that folder as a session starts: empty but for another drawing's pattern file under one
// of the names the saves take. The planning starts with it so, and so must the recording (a save
// then finds the files the planning found, and asks the questions it asked).
void PrepareSessionSaves(unsigned seed);

struct PlannedSession {
  std::string script;              // drive lines, answers before the lines that take them
  std::vector<std::string> commands;  // the commands started, in order
  bool closes = false;             // the script ends by closing the editor (cmd Quit) while Poly
                                   // holds points
};

// A session of `count` commands from the seed (the same seed gives the same session), planned
// in a process of its own; an empty script when the planning failed. A closing session ends
// with Poly holding points and the editor closed by Quit.
PlannedSession PlanSession(unsigned seed, int count, bool closing = false);
