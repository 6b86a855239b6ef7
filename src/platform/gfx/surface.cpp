#include "platform/gfx/surface.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <utility>

#include "platform/gfx/store_log.h"

namespace platform {

Surface::Surface(int width, int height, Color fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(std::size_t(width_) * std::size_t(height_), fill.packed()) {}

namespace {

static_assert(sizeof(wchar_t) == sizeof(std::uint32_t), "wmemset stores whole pixels");

// One run of pixels set to packed. The library's wmemset stores a vector register at a time; a short run
// (the columns of a wide pen, a text cell's edge) is cheaper as a plain loop than as a call.
void FillRun(std::uint32_t* run, std::size_t count, std::uint32_t packed) {
  if (count < 16) {
    for (std::size_t i = 0; i < count; ++i) run[i] = packed;
    return;
  }
  std::wmemset(reinterpret_cast<wchar_t*>(run), static_cast<wchar_t>(packed), count);
}

}  // namespace

void Surface::fill(const Rect& r, Color c) {
  settle();
  fillNow(r, c);
}

void Surface::fillNow(const Rect& r, Color c) const {
  Rect area = r.intersect(bounds());
  if (area.empty()) return;
  const std::uint32_t packed = c.packed();
  const std::size_t width = std::size_t(area.width());
  WithStoreLog(*this, [&](auto log) {
    if (area.left == 0 && area.right == width_) {
      // Whole rows lie next to each other: one run for the lot.
      std::uint32_t* const run = pixels_.data() + index(0, area.top);
      FillRun(run, width * std::size_t(area.height()), packed);
      log.Note(run, width * std::size_t(area.height()), packed);
      return;
    }
    for (int y = area.top; y < area.bottom; ++y) {
      std::uint32_t* const run = pixels_.data() + index(area.left, y);
      FillRun(run, width, packed);
      log.Note(run, width, packed);
    }
  });
}

void Surface::deferFill(std::vector<Rect> rects, Color c) {
  settle();
  pending_ = std::move(rects);
  pendingColor_ = c;
}

void Surface::donePending() const {
  const std::vector<Rect> rects = std::exchange(pending_, {});
  for (const Rect& r : rects) fillNow(r, pendingColor_);
}

void Surface::coverPending(const Rect& covered, std::span<const Rect> clip) {
  if (pending_.empty()) return;
  if (!std::equal(pending_.begin(), pending_.end(), clip.begin(), clip.end())) return donePending();
  const std::vector<Rect> rects = std::exchange(pending_, {});
  for (const Rect& r : rects) {
    const Rect inside = r.intersect(covered);
    if (inside.empty()) {
      fillNow(r, pendingColor_);
      continue;
    }
    // The bands of r above, below, left and right of the covered part.
    fillNow({r.left, r.top, r.right, inside.top}, pendingColor_);
    fillNow({r.left, inside.bottom, r.right, r.bottom}, pendingColor_);
    fillNow({r.left, inside.top, inside.left, inside.bottom}, pendingColor_);
    fillNow({inside.right, inside.top, r.right, inside.bottom}, pendingColor_);
  }
}

namespace {

// libpng reports errors by longjmp; the message is kept for the caller.
struct PngErrorState {
  std::jmp_buf jump;
  char message[256] = "";
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  std::longjmp(state->jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace

bool WritePng(const Surface& surface, const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  if (surface.width() <= 0 || surface.height() <= 0) return fail("empty picture");

  // Rows converted to RGB before libpng is entered, so nothing needs freeing after a longjmp but the
  // libpng structures and the file.
  const int w = surface.width(), h = surface.height();
  std::vector<png_byte> rgb(std::size_t(w) * std::size_t(h) * 3);
  std::vector<png_bytep> rows(static_cast<std::size_t>(h));
  const std::uint32_t* src = surface.data();
  for (int y = 0; y < h; ++y) {
    png_bytep row = rgb.data() + std::size_t(y) * std::size_t(w) * 3;
    rows[std::size_t(y)] = row;
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = src[std::size_t(y) * std::size_t(w) + std::size_t(x)];
      row[3 * x] = png_byte(p >> 16);
      row[3 * x + 1] = png_byte(p >> 8);
      row[3 * x + 2] = png_byte(p);
    }
  }

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return fail(std::strerror(errno));

  PngErrorState state;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(file);
    return fail("out of memory");
  }
  if (setjmp(state.jump)) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return fail(state.message);
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);

  // A full disk shows only when the buffered bytes reach the file.
  bool flushed = std::fflush(file) == 0 && !std::ferror(file);
  int flushErrno = errno;
  if (std::fclose(file) != 0 || !flushed) return fail(std::strerror(flushed ? errno : flushErrno));
  return true;
}

}  // namespace platform
