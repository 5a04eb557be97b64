// Writing a file from byte arrays.
#include "platform/form/write_file.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage/codepage.h"

namespace zandrel {
namespace {

// One open file descriptor; Close reports what closing it gave.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Get() const { return fd_; }
  // A failed close can be the first report of a failed write; it counts as one.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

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

// Where the bytes go, and the permission bits of the file they replace, when there is one.
struct Target {
  std::string path;
  std::optional<mode_t> mode;
};

// The file that `path` names, when it is a regular file this process may write, or a name where
// none exists yet. Only regular files are opened, and without waiting, so a FIFO or a device at
// the name is refused rather than read as a file. A link is followed to the file it names, which
// is the file replaced.
std::optional<Target> TargetOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) {
      return Target{.path = path, .mode = std::nullopt};
    }
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(path, error);
  if (error) {
    return std::nullopt;
  }
  // Opening it for writing, without emptying it, asks what a write would be allowed; the check
  // is made on the opened file, the one whose permission bits are kept.
  Descriptor file(::open(real.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.IsOpen() || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return Target{.path = real.string(), .mode = status.st_mode & 07777};
}

// The folder part of `path` with its separator, "" for a name in the current directory.
std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.rfind('/');
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// A new file in `folder`, under a hidden name of its own, created as open() creates any file
// (0666 less the umask).
struct NewFile {
  std::string path;
  int fd = -1;
};

NewFile CreateBeside(const std::string& folder) {
  constexpr int kAttempts = 100;
  // The name needs only to be new; O_EXCL makes sure of that, so a clock reading will do.
  auto seed =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, ".zandrel-%08llx",
                  static_cast<unsigned long long>(seed & 0xFFFFFFFFU));
    std::string path = folder + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      return {.path = std::move(path), .fd = fd};
    }
    if (errno != EEXIST) {
      break;
    }
    seed = seed * 6364136223846793005U + 1442695040888963407U;
  }
  return {};
}

bool WriteParts(int fd, std::span<const Bytes* const> parts) {
  for (const Bytes* part : parts) {
    if (!WriteAll(fd, *part)) {
      return false;
    }
  }
  return true;
}

// Writes the new file completely and on disk before it takes the target's place, so that a full
// disk or a failed write leaves the old file whole.
bool ReplaceWith(const Target& target, std::span<const Bytes* const> parts) {
  NewFile created = CreateBeside(FolderOf(target.path));
  Descriptor file(created.fd);
  if (!file.IsOpen()) {
    return false;
  }
  const bool written = (!target.mode || ::fchmod(file.Get(), *target.mode) == 0) &&
                       WriteParts(file.Get(), parts) && ::fsync(file.Get()) == 0;
  const bool closed = file.Close();
  if (written && closed && ::rename(created.path.c_str(), target.path.c_str()) == 0) {
    return true;
  }
  ::unlink(created.path.c_str());
  return false;
}

bool WritePath(const std::string& path, std::span<const Bytes* const> parts) {
  if (path.empty()) {
    return false;
  }
  const std::optional<Target> target = TargetOf(path);
  return target && ReplaceWith(*target, parts);
}

// The joined name as a Linux path, or "" when the file's own name would not stay one name.
std::string PathOf(const FileInFolder& name) {
  const std::string file = Utf8FromText(name.file);
  if (file.empty() || file.find('/') != std::string::npos) {
    return {};
  }
  return Utf8FromText(name.folder) + "/" + file;
}

}  // namespace

bool WriteFileParts(const Text& name, std::span<const Bytes* const> parts) {
  return WritePath(Utf8FromText(name), parts);
}

bool WriteFileParts(const FileInFolder& name, std::span<const Bytes* const> parts) {
  return WritePath(PathOf(name), parts);
}

bool FileHoldsBytes(const FileInFolder& name) {
  const std::string path = PathOf(name);
  struct stat status {};
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         status.st_size > 0;
}

}  // namespace zandrel
