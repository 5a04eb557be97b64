// Draws the window's icon (assets/icon.ico) and the picture box's placeholder
// (assets/placeholder.jpg). Run by scripts/make-assets; the outputs are committed.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

struct Rgba {
  double r, g, b, a;
};

double Clamp01(double v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Coverage of a pixel by a shape whose signed distance (negative inside) is `d`: one pixel of
// smooth edge, so the outlines are not jagged.
double Coverage(double d) {
  return Clamp01(0.5 - d);
}

Rgba Over(Rgba top, Rgba bottom) {
  const double a = top.a + bottom.a * (1 - top.a);
  if (a <= 0)
    return {0, 0, 0, 0};
  auto mix = [&](double t, double b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}

double RoundedSquareDistance(double x, double y, double centre, double half, double radius) {
  const double qx = std::fabs(x - centre) - (half - radius);
  const double qy = std::fabs(y - centre) - (half - radius);
  const double outside = std::hypot(std::fmax(qx, 0.0), std::fmax(qy, 0.0));
  return outside + std::fmin(std::fmax(qx, qy), 0.0) - radius;
}

// A record on a rounded tile: the program's own mark.
Rgba IconPixel(int px, int py) {
  const double x = px + 0.5, y = py + 0.5, c = 32.0;
  const double tile = Coverage(RoundedSquareDistance(x, y, c, 31, 10));
  const double t = y / 64.0;
  Rgba colour{0.10 + 0.15 * t, 0.55 - 0.20 * t, 0.80 - 0.25 * t, tile};
  const double r = std::hypot(x - c, y - c);
  const double disc = Coverage(r - 24);
  const double groove = 0.5 + 0.5 * std::sin(r * 1.9);
  Rgba vinyl{0.08 + 0.06 * groove, 0.08 + 0.06 * groove, 0.10 + 0.06 * groove, disc};
  colour = Over(vinyl, colour);
  Rgba label{0.95, 0.35, 0.30, Coverage(r - 9)};
  colour = Over(label, colour);
  Rgba hole{0.96, 0.96, 0.96, Coverage(r - 2.2)};
  return Over(hole, colour);
}

std::uint8_t Byte(double v) {
  return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255));
}

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// One 64 x 64 image at 32 bits per pixel: the icon directory, its one entry, the bitmap header,
// the colour rows bottom up and the 1-bit transparency mask.
std::vector<std::uint8_t> IconFile() {
  constexpr int kSide = 64;
  constexpr std::uint32_t kHeader = 40;
  constexpr std::uint32_t kColour = kSide * kSide * 4;
  constexpr std::uint32_t kMaskRow = kSide / 8;  // already a multiple of 4 bytes
  constexpr std::uint32_t kMask = kMaskRow * kSide;
  std::vector<std::uint8_t> out;
  PutLe(out, 0, 2);  // reserved
  PutLe(out, 1, 2);  // type: icon
  PutLe(out, 1, 2);  // one image
  out.push_back(kSide);
  out.push_back(kSide);
  out.push_back(0);  // no palette
  out.push_back(0);
  PutLe(out, 1, 2);   // planes
  PutLe(out, 32, 2);  // bits per pixel
  PutLe(out, kHeader + kColour + kMask, 4);
  PutLe(out, 6 + 16, 4);  // image offset
  PutLe(out, kHeader, 4);
  PutLe(out, kSide, 4);
  PutLe(out, kSide * 2, 4);  // colour rows and mask rows
  PutLe(out, 1, 2);
  PutLe(out, 32, 2);
  PutLe(out, 0, 4);  // BI_RGB
  PutLe(out, kColour + kMask, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  std::vector<std::uint8_t> mask;
  for (int row = kSide - 1; row >= 0; --row) {
    std::uint8_t bits = 0;
    for (int col = 0; col < kSide; ++col) {
      const Rgba p = IconPixel(col, row);
      out.push_back(Byte(p.b));
      out.push_back(Byte(p.g));
      out.push_back(Byte(p.r));
      out.push_back(Byte(p.a));
      bits = static_cast<std::uint8_t>((bits << 1) | (Byte(p.a) == 0 ? 1 : 0));
      if (col % 8 == 7) {
        mask.push_back(bits);
        bits = 0;
      }
    }
  }
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

// A quiet "no cover yet" picture: a soft gradient with a faint record in the middle.
void PlaceholderPixel(int px, int py, std::uint8_t* rgb) {
  const double x = px + 0.5, y = py + 0.5, c = 100.0;
  const double t = (x + y) / 400.0;
  Rgba colour{0.86 - 0.10 * t, 0.88 - 0.08 * t, 0.92 - 0.06 * t, 1};
  const double r = std::hypot(x - c, y - c);
  const double groove = 0.5 + 0.5 * std::sin(r * 0.9);
  colour = Over(
      {0.70 + 0.04 * groove, 0.72 + 0.04 * groove, 0.77 + 0.04 * groove, Coverage(r - 70)}, colour);
  colour = Over({0.93, 0.94, 0.96, Coverage(r - 24)}, colour);
  colour = Over({0.80, 0.82, 0.86, Coverage(r - 5)}, colour);
  rgb[0] = Byte(colour.r);
  rgb[1] = Byte(colour.g);
  rgb[2] = Byte(colour.b);
}

bool WritePlaceholder(const std::string& path) {
  constexpr int kSide = 200;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    return false;
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = kSide;
  cinfo.image_height = kSide;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);  // baseline, JFIF header, YCbCr
  jpeg_set_quality(&cinfo, 92, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> row(kSide * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    for (int x = 0; x < kSide; ++x)
      PlaceholderPixel(x, static_cast<int>(cinfo.next_scanline), &row[x * 3]);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::fclose(file) == 0;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const std::vector<std::uint8_t> icon = IconFile();
  if (icon.size() != 16958 || !WriteBytes(folder + "/icon.ico", icon) ||
      !WritePlaceholder(folder + "/placeholder.jpg")) {
    std::fprintf(stderr, "make_assets: could not write the assets into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
