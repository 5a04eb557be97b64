// The test site for the cover handlers: a loopback server that the music service's host leads
// to, with the playlist pages and images each test serves, and what the picture box shows.
#include "tests/app/cover_site.h"

#include <cstdlib>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include "app/embedded_assets.h"
#include "app/web_host.h"
#include "tests/support/window_helpers.h"

namespace zandrel::test_support {

// Gives a test scripted HTTP answers on a loopback port and judges the picture box by its grabbed
// pixels. Serve stores a script under a request target, the server's callback looks it up through
// Answer, and mutex_ guards the map between the two. mapping_ needs the server's port, so it must
// stay declared after server_; the map and mutex come before both because the callback uses them.
// CoverPage and SolidPng make bodies to serve.
CoverSite::CoverSite()
    : server_([this](const ReceivedRequest& request) { return Answer(request); }),
      mapping_(std::string(kWebHost), 80, server_.Port()) {}

void CoverSite::Serve(const std::string& target, Script script) {
  const std::lock_guard lock(mutex_);
  answers_[target] = std::move(script);
}

void CoverSite::Serve(const std::string& target, std::string_view body) {
  Serve(target, Respond(200, body));
}

// For id 7 the link ends in /#/m/playlist?id=7, while the load is expected to request
// /playlist?id=7, which is what PageTarget returns.
std::string CoverSite::Link(std::string_view id) {
  return "http://" + std::string(kWebHost) + "/#/m/playlist?id=" + std::string(id);
}

std::string CoverSite::PageTarget(std::string_view id) {
  return "/playlist?id=" + std::string(id);
}

std::string CoverSite::ImageUrl(std::string_view pathAndQuery) const {
  return server_.Url(pathAndQuery);
}

std::vector<std::string> CoverSite::Targets() const {
  std::vector<std::string> targets;
  for (const ReceivedRequest& request : server_.Requests()) {
    targets.push_back(request.target);
  }
  return targets;
}

// Matches the whole target, query included, so /1.jpg and /1.jpg?param=200y200 need separate
// scripts. The script is copied out before the lock is released.
Script CoverSite::Answer(const ReceivedRequest& request) {
  const std::lock_guard lock(mutex_);
  const auto found = answers_.find(request.target);
  return found != answers_.end() ? found->second : Respond(404, "not here");
}

std::string CoverPage(const std::vector<ImageTag>& tags, std::string_view afterDiv,
                      std::string_view head) {
  std::string page = "<!DOCTYPE html>\n<html>\n<head>" + std::string(head) +
                     "<title>playlist</title></head>\n<body>\n<div class=\"wrap\">\n"
                     "<div class=\"cover u-cover u-cover-dj\">" +
                     std::string(afterDiv);
  for (const ImageTag& tag : tags) {
    page += "<img src=\"" + tag.src + "\" class=\"j-img\" data-src=\"" + tag.dataSrc + "\">\n";
  }
  page += "<span class=\"msk\"></span>\n</div>\n</div>\n</body>\n</html>\n";
  return page;
}

std::string SolidPng(QColor colour, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

namespace {

// The mean colour distance between what the box shows and `expected`, over a grid of pixels.
template <typename Expected>
long MeanDistance(QWidget& pictureBox, Expected expected) {
  const QImage shown = Grab(pictureBox);
  long total = 0;
  for (int y = 0; y < 200; y += 4) {
    for (int x = 0; x < 200; x += 4) {
      total += ColourDistance(shown.pixelColor(x, y), expected(x, y));
    }
  }
  // Steps of 4 over 200 pixels give 50 x 50 samples. Integer division drops the fraction: a total
  // of 2499 yields 0, 2500 yields 1.
  return total / (50 * 50);
}

}  // namespace

bool ShowsOnly(QWidget& pictureBox, QColor colour) {
  return MeanDistance(pictureBox, [colour](int, int) { return colour; }) == 0;
}

bool ShowsPlaceholder(QWidget& pictureBox) {
  const std::span<const std::uint8_t> file = PlaceholderPicture();
  const QImage placeholder = QImage::fromData(file.data(), static_cast<int>(file.size()), "JPEG")
                                 .convertToFormat(QImage::Format_RGB32);
  // Passes for totals up to 14999, as 15000 / 2500 is 6.
  return MeanDistance(pictureBox,
                      [&placeholder](int x, int y) { return placeholder.pixelColor(x, y); }) < 6;
}

// An empty box is told by the palette's button colour, so a picture in that very colour would
// count as none.
bool ShowsNoPicture(QWidget& pictureBox) {
  return ShowsOnly(pictureBox, QApplication::palette().color(QPalette::Button));
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value)
    : name_(name), hadValue_(std::getenv(name) != nullptr) {
  // The value is copied before setenv, which may invalidate the pointer from getenv. hadValue_
  // keeps unset apart from set but empty, which the destructor restores differently.
  if (hadValue_) {
    oldValue_ = std::getenv(name);
  }
  setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (hadValue_) {
    setenv(name_.c_str(), oldValue_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace zandrel::test_support
