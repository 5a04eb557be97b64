// The layer's function table, and the seam through which a test puts a wrapped one in force.
#include <atomic>

#include "platform/winhttp/winhttp_objects.h"

namespace zandrel {
namespace {

// Designated initializers must follow the order in which WinHttpApi declares its members, and an
// entry left out would be a null function pointer.
const WinHttpApi kRealWinHttp = {
    .WinHttpCheckPlatform = winhttp::CheckPlatform,
    .WinHttpCrackUrl = winhttp::CrackUrl,
    .WinHttpOpen = winhttp::Open,
    .WinHttpConnect = winhttp::Connect,
    .WinHttpOpenRequest = winhttp::OpenRequest,
    .WinHttpSetTimeouts = winhttp::SetTimeouts,
    .WinHttpSetCredentials = winhttp::SetCredentials,
    .WinHttpSetOption = winhttp::SetOption,
    .WinHttpAddRequestHeaders = winhttp::AddRequestHeaders,
    .WinHttpSendRequest = winhttp::SendRequest,
    .WinHttpReceiveResponse = winhttp::ReceiveResponse,
    .WinHttpQueryDataAvailable = winhttp::QueryDataAvailable,
    .WinHttpReadData = winhttp::ReadData,
    .WinHttpQueryHeaders = winhttp::QueryHeaders,
    .WinHttpCloseHandle = winhttp::CloseHandle,
};

// Holds an address only, so a table put here must outlive its time in force.
std::atomic<const WinHttpApi*> inForce{&kRealWinHttp};

}  // namespace

const WinHttpApi& WinHttp() {
  // Reads the pointer on each call; a reference obtained earlier keeps naming the table it was
  // given.
  return *inForce.load();
}
const WinHttpApi& RealWinHttp() {
  return kRealWinHttp;
}

// Swaps the tables in one atomic step and remembers the one replaced, so scopes can nest. They
// must end in reverse order, or an outer table would be restored too early.
ScopedWinHttpApi::ScopedWinHttpApi(const WinHttpApi& api) : previous_(inForce.exchange(&api)) {}
ScopedWinHttpApi::~ScopedWinHttpApi() {
  inForce.store(previous_);
}

}  // namespace zandrel
