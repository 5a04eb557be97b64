// Re-decoding a page by the charset its meta tag declares, through "Adodb.Stream".
#include "web/declared_charset.h"

#include <utility>

#include "platform/com/com_thread.h"
#include "platform/form/pending_messages.h"

namespace zandrel {
namespace {

constexpr int kScanLength = 1024;
const Text kCharsetPattern = R"(<meta.+?charset=[^\w]?([-\w]+))";
constexpr double kTypeBinary = 1;
constexpr double kTypeText = 2;
constexpr double kModeReadWrite = 3;

// The page is GBK already under these two names, written exactly so.
bool NeedsDecoding(const Text& charset) {
  return !charset.empty() && charset != "gbk" && charset != "gb2312";
}

// Every call runs whatever the one before it gave; only a failed creation stops it.
void DecodeThroughStream(ComObject& stream, Variant& streamData, const Bytes* body,
                         const Text& charset, Text& result) {
  if (!stream.CreateObject("Adodb.Stream")) {
    return;
  }
  if (body != nullptr) {
    streamData.SetBytes(*body);
  } else {
    streamData.SetBytes(ToBytes(std::move(result)));
  }
  stream.PutProperty("Type", Variant::Number(kTypeBinary));
  stream.PutProperty("Mode", Variant::Number(kModeReadWrite));
  stream.CallMethod("Open");
  // The stream keeps its own copy; moving the data in spares a third one of a large page.
  stream.CallMethod("Write", {std::move(streamData)});
  stream.PutProperty("Position", Variant::Number(0));
  stream.PutProperty("Type", Variant::Number(kTypeText));
  stream.PutProperty("Charset", Variant::FromText(charset));
  // The decoded text replaces the result whatever ReadText gives; the old one need not be held
  // beside it meanwhile. Moved out, not assigned an empty text, which would keep its buffer.
  std::exchange(result, Text());
  result = stream.CallText("ReadText");
  stream.CallMethod("Close");
  stream.Release();
  streamData.Clear();
}

}  // namespace

void DecodeByDeclaredCharset(RegexObject& regex, ComObject& stream, Variant& streamData,
                             const Bytes* body, Text& result) {
  CoInitialize(nullptr);
  if (regex.Execute(kCharsetPattern, Left(result, kScanLength))) {
    const Text charset = regex.SubmatchText(1, 1);
    if (NeedsDecoding(charset)) {
      DecodeThroughStream(stream, streamData, body, charset, result);
    }
    ProcessPendingMessages();
  }
  CoUninitialize();
}

}  // namespace zandrel
