// Bounded, stoppable socket I/O for the loopback server, over plain TCP or OpenSSL.
#include "tests/support/server_connection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace zandrel::test_support {

// Wraps one accepted socket, plain or TLS, so that waiting for it can be limited in time and
// interrupted through a second descriptor. The socket is made non-blocking; the transfer methods
// try the operation first, call WaitFor when it would block, and then try again. A TLS connection
// goes through Handshake before Read and Write. Reset and Close both leave fd_ at -1, which makes
// a later close, such as the destructor's, do nothing.
ServerConnection::ServerConnection(int fd, SSL_CTX* tls, int stopFd) : fd_(fd), stopFd_(stopFd) {
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  if (tls != nullptr) {
    ssl_ = SSL_new(tls);
    SSL_set_fd(ssl_, fd_);
    // Partial writes let SSL_write report progress, so that Write can advance its view. The
    // moving-buffer mode lifts OpenSSL's demand that a retry pass the same buffer address.
    SSL_set_mode(ssl_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  }
}

ServerConnection::~ServerConnection() {
  Close();
}

bool ServerConnection::Stopping() const {
  pollfd stop{.fd = stopFd_, .events = POLLIN, .revents = 0};
  return poll(&stop, 1, 0) > 0;
}

bool ServerConnection::WaitFor(Want want, milliseconds limit) const {
  pollfd fds[2] = {{.fd = fd_,
                    .events = static_cast<short>(want == Want::kRead ? POLLIN : POLLOUT),
                    .revents = 0},
                   {.fd = stopFd_, .events = POLLIN, .revents = 0}};
  int ready = poll(fds, 2, static_cast<int>(limit.count()));
  // An error or hang-up on the socket also counts as ready, so the caller's next read or write
  // meets it. A stop wins even when the socket is ready too.
  return ready > 0 && fds[1].revents == 0 && fds[0].revents != 0;
}

bool ServerConnection::Sleep(milliseconds wait) const {
  pollfd stop{.fd = stopFd_, .events = POLLIN, .revents = 0};
  // Zero means the full wait passed without a stop.
  return poll(&stop, 1, static_cast<int>(wait.count())) == 0;
}

bool ServerConnection::Handshake(milliseconds limit) {
  if (ssl_ == nullptr) {
    return true;
  }
  for (;;) {
    int done = SSL_accept(ssl_);
    if (done == 1) {
      return true;
    }
    int error = SSL_get_error(ssl_, done);
    // TLS decides which direction it needs next, whatever the caller is doing. The limit applies
    // to each wait, not to the handshake as a whole.
    Want want = error == SSL_ERROR_WANT_WRITE ? Want::kWrite : Want::kRead;
    if ((error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) || !WaitFor(want, limit)) {
      return false;
    }
  }
}

std::size_t ServerConnection::Read(char* buffer, std::size_t size, milliseconds limit) {
  if (fd_ < 0) {
    return 0;
  }
  for (;;) {
    Want want = Want::kRead;
    if (ssl_ != nullptr) {
      // Reading comes before polling because OpenSSL may already hold decrypted bytes that poll
      // cannot see on the socket.
      int got = SSL_read(ssl_, buffer, static_cast<int>(size));
      if (got > 0) {
        return static_cast<std::size_t>(got);
      }
      int error = SSL_get_error(ssl_, got);
      if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
        return 0;
      }
      want = error == SSL_ERROR_WANT_WRITE ? Want::kWrite : Want::kRead;
    } else {
      ssize_t got = recv(fd_, buffer, size, 0);
      if (got > 0) {
        return static_cast<std::size_t>(got);
      }
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        return 0;
      }
    }
    if (!WaitFor(want, limit)) {
      return 0;
    }
  }
}

// Empty input returns true without touching the socket. Progress restarts the loop without a wait:
// if send takes 4 of 10 bytes, the next round offers the remaining 6.
bool ServerConnection::Write(std::string_view bytes, milliseconds limit) {
  while (!bytes.empty()) {
    if (fd_ < 0) {
      return false;
    }
    Want want = Want::kWrite;
    std::size_t sent = 0;
    if (ssl_ != nullptr) {
      int wrote = SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()));
      if (wrote > 0) {
        sent = static_cast<std::size_t>(wrote);
      } else {
        int error = SSL_get_error(ssl_, wrote);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
          return false;
        }
        want = error == SSL_ERROR_WANT_READ ? Want::kRead : Want::kWrite;
      }
    } else {
      // MSG_NOSIGNAL turns a write to a departed client into an error return; SIGPIPE would by
      // default end the process.
      ssize_t wrote = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (wrote > 0) {
        sent = static_cast<std::size_t>(wrote);
      } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        return false;
      }
    }
    if (sent > 0) {
      bytes.remove_prefix(sent);
    } else if (!WaitFor(want, limit)) {
      return false;
    }
  }
  return true;
}

void ServerConnection::WaitUntilGone(milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  char sink[4096];
  while (std::chrono::steady_clock::now() < deadline && !Stopping()) {
    auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    // False can mean a time-out or a stop, so the loop condition decides which. With 250 ms left,
    // the waits last at most 100, 100 and about 50 ms.
    if (!WaitFor(Want::kRead, std::min(left, milliseconds(100)))) {
      continue;
    }
    ssize_t got = recv(fd_, sink, sizeof sink, 0);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
      return;
    }
  }
}

void ServerConnection::Reset() {
  if (fd_ < 0) {
    return;
  }
  // The option must be set before the close it changes. TLS state is freed without SSL_shutdown,
  // so no closing alert precedes the reset.
  linger abortive{.l_onoff = 1, .l_linger = 0};
  setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
  if (ssl_ != nullptr) {
    SSL_free(ssl_);
    ssl_ = nullptr;
  }
  ::close(fd_);
  fd_ = -1;
}

void ServerConnection::Close() {
  if (fd_ < 0) {
    return;
  }
  if (ssl_ != nullptr) {
    // The closing alert has to go out before the FIN. SSL_free does not close the descriptor,
    // because SSL_set_fd leaves its ownership here.
    SSL_shutdown(ssl_);
    SSL_free(ssl_);
    ssl_ = nullptr;
  }
  shutdown(fd_, SHUT_WR);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace zandrel::test_support
