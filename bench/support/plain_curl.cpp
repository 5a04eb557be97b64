// A download with libcurl alone, the yardstick for the request layers.
#include "bench/support/plain_curl.h"

#include <curl/curl.h>

namespace zandrel::bench {
namespace {

// Downloads a URL with a fresh easy handle per call, either keeping the body or only counting it.
// PlainHandle makes the shared settings; PlainCurlGet adds Keep as the write callback and
// PlainCurlDrain adds Count. A failed transfer gives an empty string or 0, even if part of the
// body had arrived.
struct Sink {
  CURL* easy;
  std::string body;
};

std::size_t Keep(char* data, std::size_t size, std::size_t count, void* sink) {
  auto* into = static_cast<Sink*>(sink);
  // The headers are in by the first piece, so the length is known if the server sent one;
  // otherwise the string grows as it fills.
  if (into->body.empty()) {
    curl_off_t length = -1;
    if (curl_easy_getinfo(into->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length > 0) {
      into->body.reserve(static_cast<std::size_t>(length));
    }
  }
  into->body.append(data, size * count);
  // Returning any other number would make libcurl abort the transfer.
  return size * count;
}

std::size_t Count(char* /*data*/, std::size_t size, std::size_t count, void* total) {
  *static_cast<std::size_t*>(total) += size * count;
  return size * count;
}

// The caller owns the handle and must clean it up.
CURL* PlainHandle(const std::string& url) {
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  return easy;
}

}  // namespace

std::string PlainCurlGet(const std::string& url) {
  Sink sink{PlainHandle(url), {}};
  curl_easy_setopt(sink.easy, CURLOPT_WRITEFUNCTION, &Keep);
  curl_easy_setopt(sink.easy, CURLOPT_WRITEDATA, &sink);
  const CURLcode result = curl_easy_perform(sink.easy);
  curl_easy_cleanup(sink.easy);
  return result == CURLE_OK ? std::move(sink.body) : std::string();
}

std::size_t PlainCurlDownload(const std::string& url) {
  return PlainCurlGet(url).size();
}

std::size_t PlainCurlDrain(const std::string& url) {
  std::size_t total = 0;
  CURL* easy = PlainHandle(url);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Count);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &total);
  const CURLcode result = curl_easy_perform(easy);
  curl_easy_cleanup(easy);
  return result == CURLE_OK ? total : 0;
}

}  // namespace zandrel::bench
