#pragma once
// The program's resources: menus, dialog templates, bitmaps and icons, looked up by name without regard
// to case, as the platform's LoadMenu / LoadBitmap / LoadIcon and dialog creation do.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {

struct MenuItemDef {
  std::string text;
  int id = 0;                      // 0 for a pop-up
  std::vector<MenuItemDef> popup;  // the items of a pop-up (may hold further pop-ups)
  bool helpFlushRight = false;     // a bar pop-up drawn at the right end of the bar ("Help")
};
using MenuDef = std::vector<MenuItemDef>;  // the bar's pop-ups, left to right

struct DialogItemDef {
  enum class Kind { LeftText, CenterText, Icon, BlackFrame, Button };
  Kind kind = Kind::LeftText;
  std::string text;                         // for Icon: the icon's resource name
  int id = -1;                              // buttons: 1 is OK
  int x = 0, y = 0, width = 0, height = 0;  // dialog units, from the dialog's client origin
};

struct DialogDef {
  std::string caption;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units, from the owner's client origin
  bool systemFont10 = false;                // the 10-point "System" font; else the system font
  std::vector<DialogItemDef> items;
};

// A picture as 0xAARRGGBB pixels, row by row.
struct ImageDef {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Reads an XPM image (the C array form: header, colour lines, pixel rows); aborts on a malformed one,
// since resources are built into the program.
ImageDef ParseXpm(const char* const* xpm);

// image at size × size: each pixel the area-weighted average of the image pixels it covers, the colours
// weighted by their opacity, so at whole multiples of the image's size every pixel is an exact copy
// and transparent corners stay transparent.
ImageDef ScaledImage(const ImageDef& image, int size);
// The icon sizes a desktop's theme and window list take, and the icon at each: the drawing of that size
// where drawn holds one, else the first of drawn scaled to it.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
ImageDef IconAtSize(const std::vector<const ImageDef*>& drawn, int size);

class Resources {
 public:
  void AddMenu(const std::string& name, MenuDef menu);
  void AddDialog(const std::string& name, DialogDef dialog);
  void AddBitmap(const std::string& name, ImageDef image);
  void AddIcon(const std::string& name, ImageDef image);

  const MenuDef* Menu(const std::string& name) const;  // null when absent
  const DialogDef* Dialog(const std::string& name) const;
  const ImageDef* Bitmap(const std::string& name) const;
  const ImageDef* Icon(const std::string& name) const;

 private:
  std::map<std::string, MenuDef> menus_;  // keys in lower case
  std::map<std::string, DialogDef> dialogs_;
  std::map<std::string, ImageDef> bitmaps_;
  std::map<std::string, ImageDef> icons_;
};

}  // namespace platform
