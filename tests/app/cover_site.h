// The test site for the cover handlers: a loopback server that the music service's host leads
// to, with the playlist pages and images each test serves, and what the picture box shows.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QColor>
#include <QWidget>

#include "platform/net/host_map.h"
#include "tests/support/loopback_server.h"

namespace zandrel::test_support {

// Answers each request target with the script served for it, 404 for any other; links naming
// "music.example" reach it through the resolver seam.
class CoverSite {
 public:
  CoverSite();
  CoverSite(const CoverSite&) = delete;
  CoverSite& operator=(const CoverSite&) = delete;

  void Serve(const std::string& target, Script script);
  // 200 with these bytes.
  void Serve(const std::string& target, std::string_view body);

  // The link a user pastes for playlist `id`, and the request target of its page.
  static std::string Link(std::string_view id);
  static std::string PageTarget(std::string_view id);
  // An image address on this server.
  std::string ImageUrl(std::string_view pathAndQuery) const;

  LoopbackServer& Server() { return server_; }
  std::vector<std::string> Targets() const;

 private:
  Script Answer(const ReceivedRequest& request);

  std::mutex mutex_;
  std::map<std::string, Script> answers_;
  LoopbackServer server_;
  net::ScopedHostMapping mapping_;
};

struct ImageTag {
  std::string src;
  std::string dataSrc;
};

// A playlist page as the site serves it: the cover block with these image tags, the opening
// div followed by `afterDiv`; `head` goes into the page's head element.
std::string CoverPage(const std::vector<ImageTag>& tags, std::string_view afterDiv = "\n",
                      std::string_view head = "");

// A PNG of one colour.
std::string SolidPng(QColor colour, int width = 200, int height = 200);

// What the picture box shows, judged from its pixels.
bool ShowsOnly(QWidget& pictureBox, QColor colour);
bool ShowsPlaceholder(QWidget& pictureBox);
bool ShowsNoPicture(QWidget& pictureBox);

// Sets an environment variable for its lifetime, then puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  bool hadValue_;
  std::string oldValue_;
};

}  // namespace zandrel::test_support
