// The layer's function table, and the seam through which a test puts a wrapped one in force.
#include <atomic>

#include "platform/wininet/wininet_objects.h"

namespace zandrel {
namespace {

const WinInetApi kRealWinInet = {
    .InternetOpenA = wininet::OpenInternet,
    .InternetConnectA = wininet::Connect,
    .HttpOpenRequestA = wininet::OpenRequest,
    .HttpSendRequestA = wininet::SendRequest,
    .InternetReadFile = wininet::ReadFile,
    .HttpQueryInfoA = wininet::QueryInfo,
    .InternetCloseHandle = wininet::CloseHandle,
};

std::atomic<const WinInetApi*> inForce{&kRealWinInet};

}  // namespace

const WinInetApi& WinInet() {
  return *inForce.load();
}
const WinInetApi& RealWinInet() {
  return kRealWinInet;
}

ScopedWinInetApi::ScopedWinInetApi(const WinInetApi& api) : previous_(inForce.exchange(&api)) {}
ScopedWinInetApi::~ScopedWinInetApi() {
  inForce.store(previous_);
}

}  // namespace zandrel
