// The numbered error texts of HttpFetch: one table, each number once.
#include "web/fetch_failure.h"

#include <string_view>

#include "platform/codepage/codepage.h"
#include "platform/text/fatal.h"

namespace zandrel {
namespace {

// The view points at a string literal, which lives as long as the program, so a row can be
// returned by value without owning its text.
struct FailureRow {
  std::string_view utf8Text;
  int exitProcessing;
};

// No default: a failure added without its row does not compile.
FailureRow RowOf(FetchFailure failure) {
  switch (failure) {
    case FetchFailure::kNoPlatform:
      return {"700 当前系统不支持WinHttp服务!", 0};
    case FetchFailure::kBadUrl:
      return {"701 解析URL地址失败!", 1};
    case FetchFailure::kNoSession:
      return {"702 创建WinHttp会话失败!", 2};
    case FetchFailure::kNoConnection:
      return {"703 创建WinHttp连接失败!", 3};
    case FetchFailure::kNoRequest:
      return {"704 创建WinHttp请求失败!", 4};
    case FetchFailure::kTimeouts:
      // Five steps came before this one: platform check, URL, session, connection and request.
      return {"705 设置超时时间失败!", 5};
    case FetchFailure::kCredentials:
      return {"707 设置代理凭证失败!", 0};
    case FetchFailure::kCookies:
      return {"708 禁止自动设置Cookies失败!", 0};
    case FetchFailure::kRedirects:
      return {"709 重定向设置失败!", 0};
    case FetchFailure::kHeaders:
      // Counts the time-outs on top of those five; credentials, cookies and redirects add nothing
      // here although they ran in between.
      return {"710 设置协议头失败!", 6};
    case FetchFailure::kSend:
      return {"711 发送请求失败!", 7};
    case FetchFailure::kReceive:
      return {"712 服务器未响应!", 8};
    case FetchFailure::kReadData:
      return {"713 读取数据失败!", kExitProcessingAfterResponse};
  }
  // Reached only by a value that is no enumerator, such as a cast 706, since each case returns.
  FatalError("HttpFetch: a failure without an error text");
}

}  // namespace

Text FailureText(FetchFailure failure) {
  return TextFromUtf8(RowOf(failure).utf8Text);
}

int ExitProcessingCount(FetchFailure failure) {
  return RowOf(failure).exitProcessing;
}

}  // namespace zandrel
