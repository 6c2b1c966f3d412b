/*
 * Starts a tool as a child process and collects what it writes. The constructor builds the
 * environment and argument arrays, creates pipes or a pseudo-terminal, then forks; the child wires
 * them to its standard descriptors, applies the file-size limit and execs. Pump is the single
 * reader: it polls both descriptors, appends what arrives to out_ and err_, and closes a
 * descriptor at end of output, so WaitFor and Wait are deadline loops around it. Wait and the
 * destructor reap the child, and exited_ keeps later signals and the destructor's kill away from a
 * reaped pid.
 */
#include "tests/tools/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/wait_until.h"

extern char** environ;

namespace vyn::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::map<std::string, std::string>& environment,
                           ChildInput input,
                           ChildLimits limits) {
  // Starts at -1 so that in terminal mode, where no pipe is made, the parent's close of out[1] is
  // skipped.
  int out[2] = {-1, -1};
  int err[2];
  std::string terminal_name;
  if (input == ChildInput::kTerminal) {
    // O_NOCTTY keeps the test process from taking this terminal as its own controlling one;
    // O_CLOEXEC keeps the master out of the child after exec.
    terminal_fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal_fd_ < 0 || ::grantpt(terminal_fd_) != 0 || ::unlockpt(terminal_fd_) != 0)
      return;
    terminal_name = ::ptsname(terminal_fd_);
  } else if (::pipe2(out, O_CLOEXEC) != 0) {
    return;
  }
  if (::pipe2(err, O_CLOEXEC) != 0)
    return;
  // Everything the child needs is made before the fork.
  std::map<std::string, std::string> merged;
  for (char** entry = environ; *entry; ++entry) {
    std::string text(*entry);
    std::size_t equals = text.find('=');
    if (equals != std::string::npos)
      merged[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : environment)
    merged[name] = value;
  // All allocation happens before fork, since a child forked from a threaded process may only make
  // async-signal-safe calls; the pointers stay valid because neither string vector changes after
  // they are taken.
  std::vector<std::string> env_texts;
  for (const auto& [name, value] : merged)
    env_texts.push_back(name + "=" + value);
  std::vector<char*> env_pointers;
  for (std::string& text : env_texts)
    env_pointers.push_back(text.data());
  env_pointers.push_back(nullptr);
  std::vector<std::string> arguments = argv;
  std::vector<char*> arg_pointers;
  for (std::string& argument : arguments)
    arg_pointers.push_back(argument.data());
  arg_pointers.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ == 0) {
    if (input == ChildInput::kTerminal) {
      // A session of its own, with the terminal as its controlling one.
      ::setsid();
      // Opened after setsid without O_NOCTTY, the slave becomes the controlling terminal of the
      // new session.
      int terminal = ::open(terminal_name.c_str(), O_RDWR);
      winsize size{};
      size.ws_row = 24;
      size.ws_col = 80;
      ::ioctl(terminal, TIOCSWINSZ, &size);
      ::dup2(terminal, STDIN_FILENO);
      ::dup2(terminal, STDOUT_FILENO);
    } else {
      // Each dup2 clears close-on-exec on its copy, so the standard descriptors survive execve
      // while the original pipe ends close.
      int null_fd = ::open("/dev/null", O_RDONLY);
      ::dup2(null_fd, STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
    }
    ::dup2(err[1], STDERR_FILENO);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the child.
    if (limits.max_file_bytes > 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit size{limits.max_file_bytes, limits.max_file_bytes};
      ::setrlimit(RLIMIT_FSIZE, &size);
    }
    ::execve(arg_pointers[0], arg_pointers.data(), env_pointers.data());
    ::_exit(127);
  }
  // Closing the parent's write ends lets reads see end of file once the child closes its own.
  if (out[1] >= 0)
    ::close(out[1]);
  ::close(err[1]);
  // The master side reads what the child writes to its terminal; reading
  // fails once no process holds the terminal open, which ends the output.
  out_fd_ = input == ChildInput::kTerminal ? ::dup(terminal_fd_) : out[0];
  err_fd_ = err[0];
}

ChildProcess::~ChildProcess() {
  // Kills and reaps a child that Wait never saw exit, so no zombie outlives the object.
  if (pid_ > 0 && !exited_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_fd_ >= 0)
    ::close(out_fd_);
  if (err_fd_ >= 0)
    ::close(err_fd_);
  if (terminal_fd_ >= 0)
    ::close(terminal_fd_);
}

bool ChildProcess::Pump(int ms) {
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  if (out_fd_ < 0 && err_fd_ < 0)
    return false;
  // Nothing ready, or a failed poll, returns true so callers keep waiting; poll skips the
  // descriptors already set to -1.
  if (::poll(fds, 2, ms) <= 0)
    return true;
  std::string* sinks[2] = {&out_, &err_};
  int* descriptors[2] = {&out_fd_, &err_fd_};
  for (int i = 0; i < 2; ++i) {
    // POLLHUP counts too: a hang-up with no data makes read return 0, which closes the descriptor
    // and marks that stream ended.
    if (*descriptors[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
      continue;
    char buffer[4096];
    ssize_t got = ::read(*descriptors[i], buffer, sizeof buffer);
    if (got > 0) {
      sinks[i]->append(buffer, static_cast<std::size_t>(got));
    } else {
      ::close(*descriptors[i]);
      *descriptors[i] = -1;
    }
  }
  return true;
}

// `stream` refers to out_ or err_, so `seen` sees the text grow as Pump appends; the final check
// decides the result whatever ended the wait.
bool ChildProcess::WaitFor(const std::string& stream,
                           const std::function<bool(const std::string&)>& seen,
                           std::chrono::milliseconds timeout) {
  // Pump waits for output itself; a closed child ends the wait too.
  WaitUntil(
      FromNow(timeout), [&] { return seen(stream) || !Pump(20); }, std::chrono::milliseconds(0));
  return seen(stream);
}

bool ChildProcess::WaitForOutput(const std::function<bool(const std::string&)>& seen,
                                 std::chrono::milliseconds timeout) {
  return WaitFor(out_, seen, timeout);
}

bool ChildProcess::WaitForError(const std::function<bool(const std::string&)>& seen,
                                std::chrono::milliseconds timeout) {
  return WaitFor(err_, seen, timeout);
}

void ChildProcess::Type(const std::string& text) {
  if (terminal_fd_ >= 0)
    (void)!::write(terminal_fd_, text.data(), text.size());
}

void ChildProcess::Signal(int signal) {
  if (pid_ > 0 && !exited_)
    ::kill(pid_, signal);
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  const RealTime deadline = FromNow(timeout);
  // Output is drained first, so a child blocked writing to a full pipe can reach its exit; the
  // same deadline then bounds the waitpid polling.
  WaitUntil(
      deadline, [&] { return !Pump(20); }, std::chrono::milliseconds(0));
  int status = 0;
  if (!WaitUntil(
          deadline, [&] { return ::waitpid(pid_, &status, WNOHANG) != 0; },
          std::chrono::milliseconds(10))) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    exited_ = true;
    return -1;
  }
  exited_ = true;
  // A child ended by a signal reports -1 like one killed at the deadline; a child that calls
  // exit(3) gives 3.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vyn::testing
