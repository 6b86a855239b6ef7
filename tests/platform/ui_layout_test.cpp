/*
 * Checks where windows, menu bars and dialogs put their parts and how text is broken into lines,
 * against fixed pixel values and the system font's own measurements. The window tests start from
 * the fixture's main window, open the test screen through its button where a second window is
 * needed, and read the rectangles back. Frame parts and origins are in desktop coordinates, client
 * rectangles start at 0,0.
 */
#include <gtest/gtest.h>

#include "platform/gfx/font.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui_fixture.h"

namespace {

using namespace platform;
using ui_test::UiTest;

TEST_F(UiTest, MainWindowFrameHasTheFixedDesktopMetrics) {
  FrameLayout l = LayoutOf(*main);
  // Right and bottom edges are exclusive, so the rows add up from the top: border 0, caption 1 to
  // 18, separator 19, menu bar 20 to 37, separator 38, client 39 to 478. That leaves 479 - 39 =
  // 440 client rows above the bottom border.
  EXPECT_EQ(l.window, (Rect{0, 0, 640, 480}));
  EXPECT_EQ(l.caption, (Rect{1, 1, 639, 19}));
  EXPECT_EQ(l.menuBar, (Rect{1, 20, 639, 38}));
  EXPECT_EQ(l.client, (Rect{1, 39, 639, 479}));
  EXPECT_EQ(main->ClientRect(), (Rect{0, 0, 638, 440}));
  EXPECT_EQ(main->ClientOrigin(), (Point{1, 39}));
  EXPECT_EQ(l.sysBox, (Rect{1, 1, 19, 19}));
  EXPECT_EQ(l.minBox, (Rect{621, 1, 639, 19}));

  // On the screen: the black border, the active caption, the two separators and the white bar.
  const Surface& s = app.Screen();
  struct Pixel {
    int x, y;
    Color color;
  };
  // Columns 19 and 620 are the first pixels outside the system box and the minimize box, so a box
  // drawn one pixel too wide shows up here.
  const Pixel pixels[] = {
      {0, 0, kBlack},           {639, 479, kBlack},
      {0, 200, kBlack},         {639, 200, kBlack},
      {300, 2, kActiveCaption}, {300, 19, kBlack},
      {300, 21, kMenuColor},    {300, 37, kMenuColor},
      {300, 38, kBlack},        {300, 300, kWindowBackground},
      {19, 10, kBlack},         {620, 10, kBlack},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(s.Get(p.x, p.y), p.color) << p.x << "," << p.y;
}

TEST_F(UiTest, WindowWithoutMenuHasItsClientRightBelowTheCaption) {
  ui_test::TestScreen* screen = OpenScreen();
  ASSERT_TRUE(screen);
  screen->Attr().menu.reset();
  // The layout follows the attributes as they are at the call, so no repaint is needed after the
  // menu is dropped.
  FrameLayout l = LayoutOf(*screen);
  EXPECT_TRUE(l.menuBar.Empty());
  EXPECT_TRUE(l.sysBox.Empty());
  EXPECT_TRUE(l.minBox.Empty());
  EXPECT_EQ(screen->ClientOrigin(), (Point{101, 100}));  // (100,80) + border + caption + separator
}

TEST_F(UiTest, HelpStandsFlushRightInTheMenuBar) {
  std::vector<Rect> items = MenuBarItemRects(*main);
  ASSERT_EQ(items.size(), 3u);
  const Font& font = SystemFont();
  EXPECT_EQ(items[0].left, 1);
  EXPECT_EQ(items[0].GetWidth(), font.TextWidth("File") + 2 * kMenuItemPadding);
  EXPECT_EQ(items[1].left, items[0].right);
  EXPECT_EQ(items[2].right, 639);
  EXPECT_EQ(items[2].GetWidth(), font.TextWidth("Help") + 2 * kMenuItemPadding);
  for (const Rect& r : items) EXPECT_EQ(r.GetHeight(), kMenuBarHeight);
}

TEST(DialogUnits, ScaleByTheSystemFont) {
  const Font& font = SystemFont();
  EXPECT_EQ(DialogUnitsX(4), font.DialogBaseUnit());
  EXPECT_EQ(DialogUnitsX(40), 10 * font.DialogBaseUnit());
  EXPECT_EQ(DialogUnitsX(3), 3 * font.DialogBaseUnit() / 4);
  EXPECT_EQ(DialogUnitsY(8), font.GetHeight());
  // These two hold for a font 16 pixels high: 9 * 16 / 8 = 18 and 18 * 16 / 8 = 36. A system font
  // of another height needs other numbers.
  EXPECT_EQ(DialogUnitsY(9), 18);
  EXPECT_EQ(DialogUnitsY(18), 36);
}

TEST_F(UiTest, DialogIsPlacedFromItsOwnersClientOrigin) {
  ui_test::TestScreen* screen = OpenScreen();
  ASSERT_TRUE(screen);
  const DialogDef& def = *resources.Dialog("TESTDLG");
  // Two owners with different client origins show that the offset is taken from the owner and not
  // from the desktop.
  for (Window* owner : {static_cast<Window*>(main), static_cast<Window*>(screen)}) {
    Dialog dialog(app, owner, def);
    Point origin = owner->ClientOrigin();
    Point client = dialog.ClientOrigin();
    EXPECT_EQ(client.x, origin.x + DialogUnitsX(def.x)) << owner->GetCaption();
    EXPECT_EQ(client.y, origin.y + DialogUnitsY(def.y)) << owner->GetCaption();
    EXPECT_EQ(dialog.ClientRect(), (Rect{0, 0, DialogUnitsX(def.width), DialogUnitsY(def.height)}));
    EXPECT_EQ(dialog.GetCaption(), "Test Dialog");
    EXPECT_TRUE(dialog.Attr().style & WS_SYSMENU);

    // The items keep their template places inside the client area; the one button is the default OK.
    ASSERT_EQ(dialog.GetItems().size(), 4u);
    const Dialog::Item& text = dialog.GetItems()[3];
    // Position and size are scaled separately and then added, which gives the exclusive right and
    // bottom edges.
    EXPECT_EQ(text.rect, (Rect{DialogUnitsX(12), DialogUnitsY(40), DialogUnitsX(12) + DialogUnitsX(156),
                               DialogUnitsY(40) + DialogUnitsY(36)}));
    ASSERT_EQ(dialog.GetButtons().size(), 1u);
    const PushButton& ok = *dialog.GetButtons()[0];
    EXPECT_EQ(ok.Id(), IDOK);
    EXPECT_TRUE(ok.IsDefault());
    EXPECT_EQ(ok.GetRect(), (Rect{DialogUnitsX(70), DialogUnitsY(88), DialogUnitsX(70) + DialogUnitsX(40),
                                  DialogUnitsY(88) + DialogUnitsY(18)}));
  }
}

TEST(WrapText, BreaksAtBlanksInsideTheWidth) {
  const Font& font = SystemFont();
  const std::string text = "Analyze how many Times Numbers were drawn";
  const int two = font.TextWidth("Analyze how");

  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  // A line may fill the width exactly: "Analyze how" stays whole at its own width and loses "how"
  // at one pixel less. Empty text still gives one empty line, not an empty list.
  const Case cases[] = {
      {text, font.TextWidth(text), {text}},
      {text, font.TextWidth(text) - 1, {"Analyze how many Times Numbers were", "drawn"}},
      {"Analyze how many", two, {"Analyze how", "many"}},
      {"Analyze how many", two - 1, {"Analyze", "how many"}},
      // A word wider than the line stands alone and is not split.
      {"Analyze how", font.TextWidth("Analy"), {"Analyze", "how"}},
      // Several blanks at a break go; leading blanks of the text stay; a line feed breaks.
      {"Analyze    how", font.TextWidth("Analyze"), {"Analyze", "how"}},
      {"  100 Draws", 1000, {"  100 Draws"}},
      {"one\ntwo three", 1000, {"one", "two three"}},
      {"", 100, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.width), c.lines) << c.text << " in " << c.width;
}

}  // namespace
