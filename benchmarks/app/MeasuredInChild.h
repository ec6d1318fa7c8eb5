// A measurement run in a child process on the headless backend, so that the
// start-up benchmark's children still start from nothing: the child runs
// Measure (which starts the program itself) and hands its figures back
// through a pipe. A child that fails or dies aborts the benchmark.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <type_traits>

template <class TFigures>
TFigures MeasuredInChild(bool (*Measure)(TFigures&)) {
  static_assert(std::is_trivially_copyable_v<TFigures>);
  setenv("VXN_DISPLAY", "headless", 1);
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    TFigures figures{};
    if (!Measure(figures)) _exit(3);
    _exit(write(fds[1], &figures, sizeof figures) == sizeof figures ? 0 : 2);
  }
  close(fds[1]);
  TFigures figures{};
  size_t got = 0;
  while (got < sizeof figures) {
    const ssize_t n = read(fds[0], reinterpret_cast<char*>(&figures) + got, sizeof figures - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (got != sizeof figures || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return figures;
}
