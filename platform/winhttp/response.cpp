// Sending a request and reading its response: the phases of the transfer, one function each.
#include <algorithm>
#include <limits>

#include "platform/net/caller_buffer.h"
#include "platform/winhttp/wide_text.h"
#include "platform/winhttp/winhttp_objects.h"

namespace zandrel::winhttp {
namespace {

// The request once its response head has arrived.
Request* Received(HINTERNET handle) {
  // A request gets `received` only from a successful ReceiveResponse, which requires a transfer
  // first, so callers may dereference `transfer` once this returns non-null.
  Request* request = Handles().Find<Request>(handle);
  return request != nullptr && request->received ? request : nullptr;
}

}  // namespace

bool SendRequest(HINTERNET handle, const char16_t* headers, std::uint32_t headersLength,
                 const void* optional, std::uint32_t optionalLength, std::uint32_t totalLength,
                 std::uintptr_t) {
  // A request can be sent once. `totalLength` must equal `optionalLength`, and a null body pointer
  // is accepted only with length 0.
  Request* request = Handles().Find<Request>(handle);
  // A total beyond the optional data would need WinHttpWriteData, which this layer lacks.
  if (request == nullptr || request->sent || totalLength != optionalLength ||
      (optional == nullptr && optionalLength != 0)) {
    return false;
  }
  // These headers join `addedHeaders` here, so this step must come before the lists are copied
  // below. If it fails, `sent` is still false and the handle can be used for another attempt.
  if (headers != nullptr && headersLength != 0 &&
      !AddRequestHeaders(handle, headers, headersLength,
                         WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
    return false;
  }
  // Works on a copy, so the request's own settings stay as they were configured.
  net::TransferRequest settings = request->settings;
  settings.headers = request->ownHeaders;
  settings.headers.insert(settings.headers.end(), request->addedHeaders.begin(),
                          request->addedHeaders.end());
  if (optionalLength != 0) {
    settings.body.assign(static_cast<const char*>(optional), optionalLength);
  }
  settings.cookies = request->disableCookies ? net::CookieMode::kNone : net::CookieMode::kPrivate;
  settings.redirects = {
      .follow = !request->disableRedirects, .httpToHttps = true, .httpsToHttp = false};
  // Set before Send runs, so a failed send also uses up the handle and a second call is refused.
  request->sent = true;
  request->transfer = std::make_unique<net::Transfer>(std::move(settings));
  return request->transfer->Send();
}

bool ReceiveResponse(HINTERNET handle, void* reserved) {
  Request* request = Handles().Find<Request>(handle);
  // Needs an earlier SendRequest, and succeeds once per request. When ReceiveHead fails,
  // `received` stays false and the reading functions go on refusing the handle.
  if (request == nullptr || reserved != nullptr || !request->transfer || request->received) {
    return false;
  }
  request->received = request->transfer->ReceiveHead();
  return request->received;
}

bool QueryDataAvailable(HINTERNET handle, std::uint32_t* bytesAvailable) {
  Request* request = Received(handle);
  if (request == nullptr) {
    return false;
  }
  std::size_t available = 0;
  // The count is clamped before it is narrowed: 4294967296 waiting bytes would otherwise become 0,
  // which callers take as the end of the body.
  net::ReadStatus status = request->transfer->WaitForBody(&available);
  // A body that broke off must fail the next read, not end quietly: it is reported as one byte
  // more, which that read then fails to give.
  std::uint32_t count = status == net::ReadStatus::kData
                            ? static_cast<std::uint32_t>(std::min<std::size_t>(
                                  available, std::numeric_limits<std::uint32_t>::max()))
                        : status == net::ReadStatus::kFailed ? 1
                                                             : 0;
  if (bytesAvailable != nullptr) {
    *bytesAvailable = count;
  }
  return true;
}

bool ReadData(HINTERNET handle, void* buffer, std::uint32_t bytesToRead, std::uint32_t* bytesRead) {
  std::uint32_t ignored = 0;
  // Gives the reader somewhere to write its count when the caller passes null. It is zeroed ahead
  // of the checks, so a refused call also reports 0 bytes.
  std::uint32_t* read = bytesRead != nullptr ? bytesRead : &ignored;
  *read = 0;
  Request* request = Received(handle);
  if (request == nullptr || (buffer == nullptr && bytesToRead != 0)) {
    return false;
  }
  return net::ReadForCaller(*request->transfer, buffer, bytesToRead, read);
}

bool QueryHeaders(HINTERNET handle, std::uint32_t infoLevel, const char16_t*, void* buffer,
                  std::uint32_t* bufferLength, std::uint32_t* index) {
  Request* request = Received(handle);
  if (request == nullptr || infoLevel != WINHTTP_QUERY_RAW_HEADERS_CRLF ||
      bufferLength == nullptr || (index != nullptr && *index != 0)) {
    return false;
  }
  return net::CopyToCallerBuffer(WideFromWire(request->transfer->RawHead()), buffer, bufferLength);
}

}  // namespace zandrel::winhttp

namespace zandrel {

std::uint64_t WinHttpBodySizeHint(HINTERNET handle) {
  winhttp::Request* request = winhttp::Received(handle);
  return request != nullptr ? request->transfer->ExpectedBodySize() : 0;
}

}  // namespace zandrel
