#include <gtest/gtest.h>

#include "platform/ui/desktop.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui_fixture.h"

namespace {

using namespace platform;
using namespace ui_test;
using Entries = std::vector<std::string>;

TEST_F(UiTest, ButtonClickReachesItsOwner) {
  Click(ButtonCentre(*main, kCountButton));
  EXPECT_EQ(main->count, 1);
  TestScreen* screen = OpenScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(app.FocusWindow(), screen);

  Click(ButtonCentre(*screen, kScreenExitButton));
  EXPECT_EQ(log.entries, (Entries{"Test Window:101", "Test Window:102", "Test Screen:111", "Test Screen:destroyed"}));
  // Closing the screen hands the focus back to its owner, on the button that opened it, its frame not
  // shown until a Tab.
  EXPECT_EQ(app.FocusWindow(), main);
  ASSERT_NE(app.FocusButton(), nullptr);
  EXPECT_EQ(app.FocusButton()->Id(), kScreenButton);
  EXPECT_FALSE(app.ShowsFocus(*app.FocusButton()));
}

// The first button has the focus from the start and a closed window's opener has it again, both given
// quietly: nothing is drawn for them, Return presses the button, Tab shows the frame where the focus
// is and Shift+Tab goes to the button before.
TEST_F(UiTest, TheFocusGivenQuietlyPressesButDrawsOnlyAfterTab) {
  const auto& buttons = main->GetButtons();
  ASSERT_EQ(app.FocusButton(), buttons[0].get());
  EXPECT_FALSE(app.ShowsFocus(*buttons[0]));
  const Surface start = app.Screen();
  Press(Key::Return);
  EXPECT_EQ(main->count, 1);
  main->count = 0;
  main->InvalidateRect(nullptr, false);
  app.DispatchPending();
  EXPECT_EQ(app.Screen(), start);

  Press(Key::Tab);
  EXPECT_EQ(app.FocusButton(), buttons[0].get());
  EXPECT_TRUE(app.ShowsFocus(*buttons[0]));
  EXPECT_NE(app.Screen(), start);

  // Opened from the second button by the keyboard, closed: the second button has the focus again.
  Press(Key::Tab);
  Press(Key::Return);
  TestScreen* screen = main->screen;
  ASSERT_TRUE(screen);
  screen->CloseWindow();
  app.DispatchPending();
  ASSERT_EQ(app.FocusButton(), buttons[1].get());
  EXPECT_FALSE(app.ShowsFocus(*buttons[1]));
  Press(Key::Tab, true);
  EXPECT_EQ(app.FocusButton(), buttons[0].get());
  EXPECT_TRUE(app.ShowsFocus(*buttons[0]));
}

TEST_F(UiTest, AClickIsAPressAndAReleaseBothOnTheButton) {
  Point count = ButtonCentre(*main, kCountButton);
  const PushButton& button = *main->GetButtons()[0];
  Down(count.x, count.y);
  EXPECT_TRUE(button.Pressed());
  EXPECT_EQ(app.FocusButton(), &button);
  Move(count.x, 300);  // the button holds the mouse: off it, it looks raised again
  EXPECT_FALSE(button.Pressed());
  Up(count.x, 300);
  EXPECT_EQ(main->count, 0);

  Down(count.x, 300);
  Up(count.x, count.y);
  EXPECT_EQ(main->count, 0);

  Down(count.x, count.y);
  Move(count.x, 300);
  Move(count.x + 3, count.y);
  Up(count.x + 3, count.y);
  EXPECT_EQ(main->count, 1);
  EXPECT_FALSE(button.Pressed());
}

TEST_F(UiTest, LeftButtonDownReachesTheWindowInClientCoordinates) {
  Click(51, 239);
  Click(ButtonCentre(*main, kCountButton));  // not on a button
  Click(300, 10);                            // not in the client area
  EXPECT_EQ(log.entries, (Entries{"Test Window:down 50 200", "Test Window:101"}));
}

// Commands without a control: to the window with the focus first, then up through its parents, but no
// further than the window they were addressed to.
TEST_F(UiTest, CommandWithoutControlGoesToTheFocusWindowThenItsParents) {
  struct Case {
    const char* name;
    bool openScreen;
    bool focusScreenButton;
    bool toScreen;  // addressed to the screen instead of the main window
    int id;
    Entries entries;
    int count;
  };
  const Case cases[] = {
      {"main alone", false, false, false, kNumberItem + 2, {"Test Window:602"}, 2},
      {"unknown to main", false, false, false, 999, {"Test Window:999?"}, 0},
      {"screen handles", true, false, false, kNumberItem + 1, {"Test Screen:601"}, 0},
      {"screen passes to main", true, false, false, kNumberItem + 2, {"Test Screen:602?", "Test Window:602"}, 2},
      {"focused button's owner first", true, true, false, kNumberItem + 2, {"Test Screen:602?", "Test Window:602"}, 2},
      {"addressed to the screen", true, false, true, kNumberItem + 2, {"Test Screen:602?"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window* target = main;
    if (c.openScreen) {
      TestScreen* screen = OpenScreen();
      ASSERT_TRUE(screen);
      if (c.focusScreenButton) {
        Press(Key::Tab);
        ASSERT_EQ(app.FocusButton(), screen->GetButtons()[0].get());
      }
      if (c.toScreen) target = screen;
    }
    log.entries.clear();
    main->count = 0;
    app.SendCommand(target, c.id);
    EXPECT_EQ(log.entries, c.entries);
    EXPECT_EQ(main->count, c.count);
    if (main->screen && !main->screen->IsDestroyed()) {
      main->screen->CloseWindow();
      app.DispatchPending();
    }
  }
}

TEST_F(UiTest, MenuChoiceIsRoutedFromTheActiveWindow) {
  EXPECT_EQ(app.ChooseMenuItem(kNumberItem + 3), MenuChoice::Chosen);
  EXPECT_EQ(main->count, 3);
  TestScreen* screen = OpenScreen();
  ASSERT_TRUE(screen);
  log.entries.clear();
  EXPECT_EQ(app.ChooseMenuItem(kScreenItem), MenuChoice::Chosen);
  EXPECT_EQ(app.ChooseMenuItem(kNumberItem + 3), MenuChoice::Absent);  // not in the screen's menu
  EXPECT_EQ(log.entries, (Entries{"Test Screen:401"}));
}

TEST_F(UiTest, GrayedItemCannotBeChosen) {
  EXPECT_EQ(app.ChooseMenuItem(kGrayedItem), MenuChoice::Grayed);
  EXPECT_EQ(app.ChooseMenuItem(12345), MenuChoice::Absent);
  EXPECT_TRUE(log.entries.empty());

  // Nor with the mouse: the pop-up stays open and nothing is sent.
  Click(20, 29);  // "File"
  ASSERT_TRUE(app.GetMenus().PopupOpen());
  Click(40, 39 + 1 + 2 * kMenuItemHeight + 9);  // its third item
  EXPECT_TRUE(app.GetMenus().PopupOpen());
  EXPECT_TRUE(log.entries.empty());
  Press(Key::Escape);
  Press(Key::Escape);
  EXPECT_FALSE(app.GetMenus().IsActive());

  main->GetMenu()->EnableMenuItem(kGrayedItem, MF_ENABLED);
  EXPECT_EQ(app.ChooseMenuItem(kGrayedItem), MenuChoice::Chosen);
  EXPECT_EQ(log.entries, (Entries{"Test Window:203?"}));
}

TEST_F(UiTest, MenusOpenByMouseCascadeAndChoose) {
  const Surface before = app.Screen();
  Click(60, 29);  // "Numbers"
  ASSERT_TRUE(app.GetMenus().PopupOpen());
  EXPECT_EQ(app.GetMenus().BarItem(), 1);
  EXPECT_NE(app.Screen(), before);

  // Hovering over the bar moves to another pop-up, and back.
  Move(20, 29);
  EXPECT_EQ(app.GetMenus().BarItem(), 0);
  Move(60, 29);
  EXPECT_EQ(app.GetMenus().BarItem(), 1);

  // Hovering over " 4  5" opens its sub-pop-up beside it; "5" is its second item.
  Region covered = app.GetMenus().Covered();
  int popupTop = 38, popupRight = covered[0].right;
  Move(50, popupTop + 1 + kMenuItemHeight + 9);
  EXPECT_GT(app.GetMenus().Covered().size(), covered.size());
  Click(popupRight + 10, popupTop + 1 + kMenuItemHeight + 9 + kMenuItemHeight);
  EXPECT_FALSE(app.GetMenus().IsActive());
  EXPECT_EQ(main->count, 5);
  EXPECT_EQ(log.entries, (Entries{"Test Window:605"}));
}

TEST_F(UiTest, ClickOutsideCancelsAndPutsBackWhatThePopupCovered) {
  const Surface before = app.Screen();
  Click(20, 29);
  ASSERT_TRUE(app.GetMenus().PopupOpen());
  Click(300, 300);  // closes the menu; the window does not get the click
  EXPECT_FALSE(app.GetMenus().IsActive());
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(app.Screen(), before);

  // A second click on the open item closes it too.
  Click(20, 29);
  Click(20, 29);
  EXPECT_FALSE(app.GetMenus().IsActive());
  EXPECT_EQ(app.Screen(), before);
}

// Letters in the menus, which mark no access keys: on the bar a letter opens the menu whose title starts
// with it, in an open menu it highlights the next item starting with it and chooses the only one.
TEST_F(UiTest, ALetterOpensAMenuAndChoosesItsItem) {
  Press(Key::F10);
  InputEvent h = KeyEvent(InputEvent::Type::KeyDown, Key::Letter);
  h.letter = 'h';
  Deliver(h);
  EXPECT_TRUE(app.GetMenus().PopupOpen());
  EXPECT_EQ(app.GetMenus().BarItem(), 2);  // Help
  InputEvent a = h;
  a.letter = 'a';
  Deliver(a);
  EXPECT_FALSE(app.GetMenus().IsActive());
  ASSERT_FALSE(log.entries.empty());
  EXPECT_EQ(log.entries.front(), "Test Window:" + std::to_string(kAboutItem));

  // A grayed item is highlighted, not chosen; a letter no item starts with changes nothing.
  log.entries.clear();
  Press(Key::F10);
  InputEvent f = h;
  f.letter = 'f';
  Deliver(f);
  EXPECT_EQ(app.GetMenus().BarItem(), 0);
  InputEvent g = h;
  g.letter = 'g';
  Deliver(g);
  InputEvent z = h;
  z.letter = 'z';
  Deliver(z);
  EXPECT_TRUE(app.GetMenus().PopupOpen());
  EXPECT_TRUE(log.entries.empty());
  Press(Key::Escape);
  Press(Key::Escape);
  EXPECT_FALSE(app.GetMenus().IsActive());
}

TEST_F(UiTest, MenusByKeyboard) {
  const Surface before = app.Screen();
  struct Case {
    const char* name;
    std::vector<std::pair<Key, bool>> keys;  // key, shift
    int count;
  };
  const Case cases[] = {
      {"F10, Right, Down opens Numbers; Down, Right, Down, Return chooses 5",
       {{Key::F10, false},
        {Key::Right, false},
        {Key::Down, false},
        {Key::Down, false},
        {Key::Right, false},
        {Key::Down, false},
        {Key::Return, false}},
       5},
      {"Alt alone enters the bar too; Return opens, Return on the cascade opens it, Return chooses 1",
       {{Key::Alt, false}, {Key::Right, false}, {Key::Return, false}, {Key::Return, false}, {Key::Return, false}},
       1},
      {"Left from the first item wraps over the system box to Help",
       {{Key::F10, false},
        {Key::Left, false},
        {Key::Left, false},
        {Key::Left, false},
        {Key::Down, false},
        {Key::Escape, false},
        {Key::Escape, false}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main->count = 0;
    for (auto [key, shift] : c.keys) Press(key, shift);
    EXPECT_FALSE(app.GetMenus().IsActive());
    EXPECT_EQ(main->count, c.count);
    app.DispatchPending();
  }
  // Escape leaves the bar step by step and puts back every pixel.
  Press(Key::F10);
  Press(Key::Down);
  EXPECT_TRUE(app.GetMenus().PopupOpen());
  Press(Key::Escape);
  EXPECT_TRUE(app.GetMenus().IsActive());
  EXPECT_FALSE(app.GetMenus().PopupOpen());
  Press(Key::Escape);
  EXPECT_FALSE(app.GetMenus().IsActive());
  main->count = 0;
  main->InvalidateRect(nullptr, false);
  app.DispatchPending();
  EXPECT_EQ(app.Screen(), before);
}

TEST_F(UiTest, KeyboardMovesTheFocusAmongButtonsAndPressesThem) {
  const auto& buttons = main->GetButtons();
  Press(Key::Tab);
  EXPECT_EQ(app.FocusButton(), buttons[0].get());
  Press(Key::Tab);
  Press(Key::Tab);
  EXPECT_EQ(app.FocusButton(), buttons[2].get());
  Press(Key::Tab);
  EXPECT_EQ(app.FocusButton(), buttons[0].get());
  Press(Key::Tab, true);
  EXPECT_EQ(app.FocusButton(), buttons[2].get());
  Press(Key::Tab, true);
  Press(Key::Tab, true);
  EXPECT_EQ(app.FocusButton(), buttons[0].get());

  // Space presses on the key going down and clicks on it coming up; Return clicks at once.
  Deliver(KeyEvent(InputEvent::Type::KeyDown, Key::Space));
  EXPECT_TRUE(buttons[0]->Pressed());
  EXPECT_EQ(main->count, 0);
  Deliver(KeyEvent(InputEvent::Type::KeyUp, Key::Space));
  EXPECT_FALSE(buttons[0]->Pressed());
  EXPECT_EQ(main->count, 1);
  Press(Key::Return);
  EXPECT_EQ(main->count, 2);
  // The focused button draws its focus as a dotted rectangle; the others do not.
  EXPECT_EQ(app.FocusWindow(), main);
}

TEST_F(UiTest, AltF4ClosesOnlyAWindowWithASystemMenu) {
  TestScreen* screen = OpenScreen();
  ASSERT_TRUE(screen);
  Press(Key::F4, false, true);
  EXPECT_FALSE(screen->IsDestroyed());
  screen->CloseWindow();
  app.DispatchPending();
  log.entries.clear();
  Press(Key::F4, false, true);
  EXPECT_EQ(app.MainWindow(), nullptr);
  EXPECT_EQ(log.entries, (Entries{"Test Window:destroyed"}));
}

TEST_F(UiTest, ClosingAWindowDestroysThePopupsItOwns) {
  TestScreen* screen = OpenScreen();
  ASSERT_TRUE(screen);
  log.entries.clear();
  main->CloseWindow();
  app.DispatchPending();
  EXPECT_EQ(log.entries, (Entries{"Test Screen:destroyed", "Test Window:destroyed"}));
  EXPECT_EQ(app.MainWindow(), nullptr);
  EXPECT_EQ(app.FocusWindow(), nullptr);
}

TEST_F(UiTest, MinimizeBoxAndSystemMenuReachTheBackend) {
  ListBackend backend;
  // The minimize box (pressed and released on it), then the system menu's Minimize, then its Close.
  const int minX = 630, boxY = 10, sysX = 10;
  const int firstItem = 19 + 1 + kMenuItemHeight / 2, secondItem = firstItem + kMenuItemHeight;
  backend.bursts = {
      {Mouse(InputEvent::Type::MouseDown, minX, boxY)},     {Mouse(InputEvent::Type::MouseUp, minX, boxY)},
      {Mouse(InputEvent::Type::MouseDown, sysX, boxY)},     {Mouse(InputEvent::Type::MouseUp, sysX, boxY)},
      {Mouse(InputEvent::Type::MouseDown, 40, firstItem)},  {Mouse(InputEvent::Type::MouseUp, 40, firstItem)},
      {Mouse(InputEvent::Type::MouseDown, sysX, boxY)},     {Mouse(InputEvent::Type::MouseUp, sysX, boxY)},
      {Mouse(InputEvent::Type::MouseDown, 40, secondItem)}, {Mouse(InputEvent::Type::MouseUp, 40, secondItem)},
      {Mouse(InputEvent::Type::MouseDown, 300, 300)}};
  EXPECT_EQ(RunApplication(app, backend), 0);
  EXPECT_EQ(backend.minimized, 2);
  EXPECT_EQ(backend.bursts.size(), 1u);  // the close ended the loop before the last click
  EXPECT_EQ(log.entries, (Entries{"Test Window:destroyed"}));
  ASSERT_FALSE(backend.titles.empty());
  EXPECT_EQ(backend.titles.front(), "Test Window");
}

}  // namespace
