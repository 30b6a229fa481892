/*
 * Runs a program to its end and returns its exit code with all it wrote to stdout and stderr.
 * RunTool puts the built tool's path before the arguments and hands the command to RunProgram,
 * which collects the output in a temporary folder and reads it into a RunResult once the program
 * has ended.
 */
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempFile.h"

extern char** environ;

namespace clitest {

// ExitCode stays -1 when the program could not be started.
struct RunResult {
  int ExitCode = -1;
  std::string Out, Err;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the program with stdout and stderr in files, so neither can fill a pipe; stdin is
// the file standardInput, or /dev/null.
inline RunResult RunProgram(const std::vector<std::string>& command, const std::string& standardInput = "/dev/null") {
  testsupport::TempFolder capture;
  const std::string outPath = capture.Join("out"), errPath = capture.Join("err");
  // argv needs writable strings, so the command is copied; argvText must not change while argv
  // points into it.
  std::vector<std::string> argvText = command;
  std::vector<char*> argv;
  for (std::string& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, standardInput.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  // PATH is not searched, so the command's first element must be a path.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  RunResult result;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << command.front();
    return result;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A death by signal is reported the way shells do: signal 9 gives 137.
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.Out = ReadText(outPath);
  result.Err = ReadText(errPath);
  return result;
}

// Runs the built orvalis-tags with the arguments.
inline RunResult RunTool(const std::vector<std::string>& args, const std::string& standardInput = "/dev/null") {
  std::vector<std::string> command = {ORVALIS_TAGS_PATH};
  command.insert(command.end(), args.begin(), args.end());
  return RunProgram(command, standardInput);
}

}  // namespace clitest
