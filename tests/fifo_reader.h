// A named pipe made for a test and a reader that takes what a program writes into it. The
// reader opens the pipe before the program starts, so that the program's open does not wait,
// and reads on its own thread until the writer closes or the reader is stopped.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace sarttest {

class FifoReader {
 public:
  // Makes the pipe at path (false from Made() when it cannot be made) and starts reading.
  explicit FifoReader(const std::string& path) {
    if (::mkfifo(path.c_str(), 0644) != 0) return;
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    made_ = fd_ >= 0;
    if (made_) thread_ = std::thread([this] { Read(); });
  }
  ~FifoReader() { Stop(); }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  bool Made() const { return made_; }
  // What was written, once a writer has closed the pipe or, at the latest, after the grace time
  // (call it when the program has ended: a program that never opened the pipe wrote nothing).
  std::string Text(std::chrono::milliseconds grace = std::chrono::milliseconds(2000)) {
    const auto until = std::chrono::steady_clock::now() + grace;
    while (!closed_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Stop();
    return text_;
  }
  // True when a writer opened the pipe and closed it.
  bool Closed() const { return closed_; }

 private:
  void Read() {
    bool opened = false;  // a writer has had the pipe open
    char buffer[1 << 16];
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) < 0) continue;
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        text_.append(buffer, static_cast<std::size_t>(n));
        opened = true;
        continue;
      }
      // Linux reports a hang-up only once a writer has come and gone.
      if (p.revents & POLLHUP) opened = true;
      if (n == 0 && opened) {
        closed_ = true;
        return;
      }
    }
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
  bool made_ = false;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> closed_{false};
  std::string text_;
};

}  // namespace sarttest
