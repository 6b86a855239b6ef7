/*
 * Checks the resource tables, the XPM reader and the graying of menu items on small data built in
 * place, with no window or application. Menus are added to a Resources object first and then
 * loaded from it by name.
 */
#include <gtest/gtest.h>

#include "platform/ui/menu.h"
#include "platform/ui/resources.h"

namespace {

using namespace platform;

TEST(Resources, LookUpByNameWithoutRegardToCase) {
  Resources r;
  r.AddMenu("MENU5", {{"Help", 0, {{"About", 12, {}, false}}, true}});
  r.AddDialog("DIALOG_7B", DialogDef{"Caption", 1, 2, 3, 4, false, {}});
  r.AddBitmap("Bitmap_1", ImageDef{1, 1, {0xff000000u}});
  r.AddIcon("ZQ", ImageDef{2, 1, {0xff000000u, 0xffffffffu}});

  for (const char* name : {"menu5", "MENU5", "Menu5"}) EXPECT_NE(r.Menu(name), nullptr) << name;
  for (const char* name : {"DIALOG_7b", "dialog_7B", "DIALOG_7B"}) EXPECT_NE(r.Dialog(name), nullptr) << name;
  EXPECT_NE(r.Bitmap("BITMAP_1"), nullptr);
  ASSERT_NE(r.Icon("zq"), nullptr);
  EXPECT_EQ(r.Icon("zq")->width, 2);
  EXPECT_EQ(r.Dialog("dialog_7b")->caption, "Caption");

  EXPECT_EQ(r.Menu("menu6"), nullptr);
  // The start of a stored name is not enough; the whole name has to match.
  EXPECT_EQ(r.Dialog("DIALOG_7"), nullptr);
  EXPECT_EQ(r.Icon("BITMAP_1"), nullptr);  // each kind has its own names
}

TEST(Resources, ParseXpmReadsColoursTransparencyAndWidePixels) {
  const char* const oneChar[] = {"3 2 4 1", "  c None", "r c #FF0000", "g c #0f0", "k c black", "r g", "kkr"};
  ImageDef a = ParseXpm(oneChar);
  ASSERT_EQ(a.width, 3);
  ASSERT_EQ(a.height, 2);
  // Pixels run row by row as alpha, red, green, blue. "r g" gives red, transparent, green, because
  // the blank is itself a pixel key here, and "kkr" gives black, black, red. The short form #0f0
  // becomes 00ff00.
  EXPECT_EQ(a.pixels,
            (std::vector<std::uint32_t>{0xffff0000u, 0x00000000u, 0xff00ff00u, 0xff000000u, 0xff000000u, 0xffff0000u}));

  // Two characters a pixel, a symbolic name before the colour, and 48-bit colours.
  const char* const twoChars[] = {"2 1 2 2", "aa s frame c #FFFF00000000", "b. c #0000ffffffff", "aab."};
  // The row "aab." is cut into the keys "aa" and "b.". Four digits a channel come down to two, so
  // FFFF is read as ff.
  ImageDef b = ParseXpm(twoChars);
  EXPECT_EQ(b.pixels, (std::vector<std::uint32_t>{0xffff0000u, 0xff00ffffu}));
}

TEST(ResourcesDeathTest, ParseXpmAbortsOnAMalformedImage) {
  // The header promises three pixels a row and the row has two.
  const char* const shortRow[] = {"3 1 1 1", "a c #000000", "aa"};
  EXPECT_DEATH(ParseXpm(shortRow), "short pixel row");
  const char* const unknownPixel[] = {"1 1 1 1", "a c #000000", "b"};
  EXPECT_DEATH(ParseXpm(unknownPixel), "a pixel of no colour");
}

TEST(Menu, EnableMenuItemGraysItemsAnywhereInTheTree) {
  MenuItemDef numbers{"Number to Test", 0, {}, false};
  numbers.popup = {{"   1    2", 0, {{"1", 601, {}, false}, {"2", 602, {}, false}}, false}};
  Resources r;
  r.AddMenu("menu2", {numbers, {"Help", 0, {{"Regression Analyzer Help", 110, {}, false}}, true}});
  std::unique_ptr<Menu> menu = LoadMenu(r, "MENU2");
  ASSERT_TRUE(menu);
  EXPECT_EQ(LoadMenu(r, "menu3"), nullptr);

  EXPECT_EQ(menu->GetState(602), MenuItemState::Enabled);
  EXPECT_EQ(menu->GetState(110), MenuItemState::Enabled);
  // Both pop-ups carry id 0, so a search that counted them as items would find one here.
  EXPECT_EQ(menu->GetState(0), MenuItemState::Absent);  // pop-ups are not items
  EXPECT_EQ(menu->GetState(301), MenuItemState::Absent);

  struct Step {
    int id;
    unsigned flags;
    int previous;
    MenuItemState after;
  };
  // The steps share one menu and depend on their order: the second grays an item already gray, and
  // the third finds it gray and enables it. The first, third and fourth change a state, which
  // makes the three changes counted below.
  const Step steps[] = {
      {602, MF_GRAYED, int(MF_ENABLED), MenuItemState::Grayed},
      {602, MF_GRAYED, int(MF_GRAYED), MenuItemState::Grayed},
      {602, MF_ENABLED, int(MF_GRAYED), MenuItemState::Enabled},
      {110, MF_BYCOMMAND | MF_GRAYED, int(MF_ENABLED), MenuItemState::Grayed},
      {301, MF_GRAYED, -1, MenuItemState::Absent},  // absent items stay absent
  };
  unsigned changes = menu->GetChanges();
  for (const Step& s : steps) {
    EXPECT_EQ(menu->EnableMenuItem(s.id, s.flags), s.previous) << s.id;
    EXPECT_EQ(menu->GetState(s.id), s.after) << s.id;
  }
  EXPECT_EQ(menu->GetChanges(), changes + 3);  // only real changes count
  EXPECT_EQ(menu->GetState(601), MenuItemState::Enabled);
}

}  // namespace
