// Writing a file from byte arrays.
#include "platform/form/write_file.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/codepage/codepage.h"

namespace zandrel {
namespace {

bool WriteAll(int fd, const Bytes& bytes) {
  const std::uint8_t* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, next, left);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool WriteFileParts(const Text& name, std::span<const Bytes* const> parts) {
  if (name.empty()) {
    return false;
  }
  const std::string fileName = Utf8FromGbk(name);
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    return false;
  }
  bool written = true;
  for (const Bytes* part : parts) {
    if (!WriteAll(fd, *part)) {
      written = false;
      break;
    }
  }
  // A failed close can be the first report of a failed write; it counts as one.
  const bool closed = ::close(fd) == 0;
  return written && closed;
}

}  // namespace zandrel
