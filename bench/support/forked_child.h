// One piece of work in a forked child, its plain result copied back through a pipe: what the work
// allocates and how long it runs is the child's alone.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <type_traits>

namespace zandrel::bench {

// Runs `work` in a fresh child of this process and gives back what it returned; a
// value-initialised Result when the child could not be made or did not report.
template <typename Result, typename Work>
Result InForkedChild(Work work) {
  static_assert(std::is_trivially_copyable_v<Result>, "the result crosses a pipe as bytes");
  Result result{};
  int fds[2];
  if (pipe(fds) != 0) {
    return result;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const Result measured = work();
    _exit(write(fds[1], &measured, sizeof measured) == sizeof measured ? 0 : 1);
  }
  close(fds[1]);
  if (child < 0 || read(fds[0], &result, sizeof result) != sizeof result) {
    result = Result{};
  }
  close(fds[0]);
  if (child > 0) {
    int status = 0;
    waitpid(child, &status, 0);
  }
  return result;
}

}  // namespace zandrel::bench
