/*
 * Builds modal dialogs and message boxes, wraps their text and draws their static items. Both
 * constructors go through PlaceDialog, which turns a client rectangle into the window's frame; a
 * template's measures are first converted from dialog units. Buttons are handed to the window,
 * while texts, frames and icons stay in items_ for Paint. An accepted id reaches Command, which
 * records it through End, and the first recorded result stands.
 */
#include "platform/ui/dialog.h"

#include <algorithm>

#include "platform/gdi/device_context.h"
#include "platform/gfx/font.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop.h"
#include "platform/ui/push_button.h"

namespace platform {

namespace {

// A message box's layout, in pixels.
constexpr int kBoxMargin = 16;
constexpr int kBoxTextWidth = 360;
constexpr int kBoxMinWidth = 160;
constexpr int kOkWidthUnits = 40;
constexpr int kOkHeightUnits = 14;

// client is in desktop coordinates, while the attributes describe the outer window, so position
// and size are taken from the frame around it.
void PlaceDialog(Window& dialog, const Rect& client) {
  WindowAttr& a = dialog.Attr();
  a.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
  Rect frame = DialogWindowRect(client);
  a.x = frame.left;
  a.y = frame.top;
  a.width = frame.GetWidth();
  a.height = frame.GetHeight();
}

// Appends the lines of one paragraph, filling each greedily. Empty text still runs the loop once
// and gives an empty line, which keeps the blank lines between paragraphs. With room for seven
// characters of equal width, "aa bb cc" gives "aa bb" and "cc".
void WrapParagraph(std::string_view text, int width, std::vector<std::string>& lines) {
  const Font& font = SystemFont();
  std::size_t start = 0;
  const std::size_t n = text.size();
  do {
    // Take words while they fit; the first word of a line stays even when it alone is too wide.
    std::size_t end = start;
    bool any = false;
    std::size_t scan = start;
    while (true) {
      std::size_t blank = text.find(' ', scan);
      std::size_t wordEnd = blank == std::string_view::npos ? n : blank;
      bool fits = font.TextWidth(text.substr(start, wordEnd - start)) <= width;
      if (!fits && any) break;
      end = wordEnd;
      // The empty word before a leading blank does not count as taken, so the first real word is
      // still accepted whatever its width.
      any = any || wordEnd > scan;
      if (!fits || blank == std::string_view::npos) break;
      scan = blank + 1;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end;
    while (start < n && text[start] == ' ') ++start;
  } while (start < n);
}

}  // namespace

// Multiplies before dividing, so that only the end result is cut to whole pixels: with a base unit
// of 7, 3 units give 21 / 4 = 5, where dividing first would give 3.
int DialogUnitsX(int units) { return units * SystemFont().DialogBaseUnit() / 4; }
int DialogUnitsY(int units) { return units * SystemFont().GetHeight() / 8; }

std::vector<std::string> WrapText(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t feed = text.find('\n', start);
    WrapParagraph(text.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start), width,
                  lines);
    if (feed == std::string_view::npos) break;
    start = feed + 1;
  }
  return lines;
}

Dialog::Dialog(Application& app, Window* owner, const DialogDef& def) : Window(app, owner, def.caption) {
  Point origin = owner ? owner->ClientOrigin() : Point{0, 0};
  int x = origin.x + DialogUnitsX(def.x), y = origin.y + DialogUnitsY(def.y);
  PlaceDialog(*this, {x, y, x + DialogUnitsX(def.width), y + DialogUnitsY(def.height)});
  for (const DialogItemDef& item : def.items) {
    int left = DialogUnitsX(item.x), top = DialogUnitsY(item.y);
    int width = DialogUnitsX(item.width), height = DialogUnitsY(item.height);
    if (item.kind == DialogItemDef::Kind::Button) {
      AddButton(item.id, item.text, left, top, width, height, item.id == IDOK);
    } else {
      items_.push_back({item.kind, item.text, {left, top, left + width, top + height}});
    }
  }
}

Dialog::Dialog(Application& app, Window* owner, std::string caption, Rect client, std::vector<Item> items)
    : Window(app, owner, std::move(caption)), items_(std::move(items)) {
  PlaceDialog(*this, client);
}

Color Dialog::Background() const { return kDialogBackground; }

bool Dialog::Command(int id) {
  // IDCANCEL ends the dialog even when no button carries it; another id must belong to one of the
  // buttons, or the command stays unhandled.
  bool own = id == IDCANCEL;
  for (const auto& button : GetButtons()) own = own || button->Id() == id;
  if (!own) return false;
  End(id);
  return true;
}

void Dialog::End(int result) {
  if (ended_) return;
  ended_ = true;
  result_ = result;
}

void Dialog::Paint(HDC dc, const Rect&) {
  Painter p(*dc->GetSurface(), dc->Clip());
  Point origin = ClientOrigin();
  const Font& font = SystemFont();
  for (const Item& item : items_) {
    // Items are stored in client coordinates, but the painter works in those of the desktop
    // surface.
    Rect r = item.rect.Offset(origin.x, origin.y);
    switch (item.kind) {
      case DialogItemDef::Kind::LeftText:
      case DialogItemDef::Kind::CenterText: {
        // The text is cut at its rectangle, as a static control cuts it.
        Painter inside = p.Within(r);
        int y = r.top;
        for (const std::string& line : WrapText(item.text, r.GetWidth())) {
          if (y >= r.bottom) break;
          int x = r.left;
          // A line wider than r gets a negative offset and is cut on both sides: (100 - 120) / 2 =
          // -10.
          if (item.kind == DialogItemDef::Kind::CenterText) x += (r.GetWidth() - font.TextWidth(line)) / 2;
          inside.PutText(x, y, line, kBlack, kDialogBackground);
          y += font.GetHeight();
        }
        break;
      }
      case DialogItemDef::Kind::BlackFrame:
        p.Frame(r, kBlack);
        break;
      case DialogItemDef::Kind::Icon:
        if (const ImageDef* icon = App().GetResources().Icon(item.text)) p.Image(r.left, r.top, *icon);
        break;
      case DialogItemDef::Kind::Button:
        break;
    }
  }
}

std::unique_ptr<Dialog> MakeMessageBox(Application& app, Window* owner, const std::string& text,
                                       const std::string& caption) {
  const Font& font = SystemFont();
  std::vector<std::string> lines = WrapText(text, kBoxTextWidth);
  int textWidth = 0;
  for (const std::string& line : lines) textWidth = std::max(textWidth, font.TextWidth(line));
  int textHeight = int(lines.size()) * font.GetHeight();
  int okWidth = DialogUnitsX(kOkWidthUnits), okHeight = DialogUnitsY(kOkHeightUnits);
  int captionWidth = font.TextWidth(caption) + kBoxWidth + 2 * kBoxMargin;
  int width = std::max({textWidth + 2 * kBoxMargin, okWidth + 2 * kBoxMargin, captionWidth, kBoxMinWidth});
  int height = kBoxMargin + textHeight + kBoxMargin + okHeight + kBoxMargin;

  // Centred on the desktop, frame included.
  Rect frame = DialogWindowRect({0, 0, width, height});
  // frame was measured with the client area at (0,0), so subtracting its left edge turns the
  // centred frame position into the client's: a frame starting at x = -4 and 208 wide gives (640 -
  // 208) / 2 + 4 = 220.
  int left = (kDesktopWidth - frame.GetWidth()) / 2 - frame.left;
  int top = (kDesktopHeight - frame.GetHeight()) / 2 - frame.top;
  Rect client{left, top, left + width, top + height};

  // Paint wraps the text again at this item's width. As textWidth is the widest line found above,
  // the same breaks come out as long as no single word is wider than kBoxTextWidth.
  int textLeft = (width - textWidth) / 2;
  std::vector<Dialog::Item> items = {
      {DialogItemDef::Kind::LeftText, text, {textLeft, kBoxMargin, textLeft + textWidth, kBoxMargin + textHeight}}};
  auto box = std::make_unique<Dialog>(app, owner, caption, client, std::move(items));
  box->AddButton(IDOK, "OK", (width - okWidth) / 2, kBoxMargin + textHeight + kBoxMargin, okWidth, okHeight, true);
  return box;
}

}  // namespace platform
