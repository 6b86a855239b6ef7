/*
 * Opens dialogs and message boxes in a running application and checks what they show, what they
 * block and how they end. The scripted tests join clicks, keys and menu commands into one text,
 * with named steps whose callbacks look at the application at that moment; the last test feeds
 * bursts of input events to the loop instead. A dialog is open only during the run, so callbacks
 * copy what they see into locals that are judged afterwards. The fixture's log gives the order of
 * commands and dialog results.
 */
#include <gtest/gtest.h>

#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu_tracker.h"
#include "platform/ui_fixture.h"

namespace {

using namespace platform;
using namespace ui_test;
using Entries = std::vector<std::string>;

// The closing newline lets the result be joined with other script lines as it stands.
std::string ClickAt(Point p) { return "click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n"; }

// The open dialog, the window with the focus while it runs.
Dialog* OpenDialog(Application& app) { return dynamic_cast<Dialog*>(app.FocusWindow()); }

TEST_F(UiTest, ModalDialogBlocksTheWindowsBeneathAndTheyRepaintWhenItCloses) {
  // Taken before the dialog opens, so the same spot can be clicked while the window is blocked and
  // again once it is free.
  const Point count = ButtonCentre(*main, kCountButton);
  Surface beforeDialog, withDialog;
  Rect dialogFrame;
  int paintsBefore = 0, finalCount = 0;
  // Set inside the "closed" callback, to prove that it ran: expectations in a callback that is
  // never called cannot fail.
  bool checked = false;
  ScriptRun run = RunScript(app,
                            "snapshot\n" + ClickAt(ButtonCentre(*main, kDialogButton)) + "opened\n" +
                                ClickAt(count) +  // beneath the dialog: nothing
                                "click 20 29\n"   // the main window's menu bar: nothing
                                "menu 602\n"      // the dialog has no menu
                                "blocked\n"
                                "key Return\n"  // ends the dialog with its default button, OK
                                "closed\n" +
                                ClickAt(count) + "done\n",
                            {Check("snapshot", [&] { beforeDialog = app.Screen(); }),
                             Check("opened",
                                   [&] {
                                     Dialog* dialog = OpenDialog(app);
                                     // A failed assertion leaves only this callback, not the test,
                                     // but it keeps the lines below from using a null pointer.
                                     ASSERT_TRUE(dialog);
                                     EXPECT_EQ(dialog->Parent(), main);
                                     EXPECT_TRUE(app.GetDesktop().Blocked(*main));
                                     EXPECT_FALSE(app.GetDesktop().Blocked(*dialog));
                                     EXPECT_EQ(app.FocusButton(), dialog->GetButtons()[0].get());  // OK has the focus
                                     dialogFrame = LayoutOf(*dialog).window;
                                     withDialog = app.Screen();
                                     // The baseline for the repaint count: between here and the
                                     // "closed" step the main window may paint exactly once.
                                     paintsBefore = main->paints;
                                   }),
                             Check("blocked",
                                   [&] {
                                     EXPECT_EQ(main->count, 0);
                                     EXPECT_FALSE(app.GetMenus().IsActive());
                                     // Comparing the whole screen also catches side effects that
                                     // the counters miss, such as a button drawn pressed or a menu
                                     // left open.
                                     EXPECT_EQ(app.Screen(), withDialog);
                                     EXPECT_TRUE(OpenDialog(app));
                                   }),
                             Check("done", [&] { finalCount = main->count; }), Check("closed", [&] {
                               checked = true;
                               EXPECT_EQ(OpenDialog(app), nullptr);
                               EXPECT_EQ(app.FocusWindow(), main);
                               // What the dialog covered was repainted, and looks as it did before the dialog.
                               EXPECT_EQ(main->paints, paintsBefore + 1);
                               EXPECT_EQ(app.Screen(), beforeDialog);
                             })});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The script's answer to the menu command sent while the dialog, which has no menu, was in
  // front. Nothing else may be printed.
  EXPECT_EQ(run.out, "menu 602: absent\n");
  EXPECT_TRUE(checked);
  EXPECT_FALSE(dialogFrame.Empty());
  EXPECT_EQ(finalCount, 1);  // the last click reached the main window again
  // 103 opens the dialog and 101 comes from the click after it closed. A second 101 before "dialog
  // 1" would mean that the blocked click got through.
  EXPECT_EQ(log.entries, (Entries{"Test Window:103", "dialog 1", "Test Window:101", "Test Window:destroyed"}));
}

TEST_F(UiTest, DialogEndsByOkEscapeOrItsSystemMenuClose) {
  // The OK button sits at (70,88) in dialog units; the system-menu box at the dialog caption's left.
  const DialogDef& def = *resources.Dialog("testdlg");
  // The script is written before any dialog exists, so the click positions are worked out from the
  // definition: its offset in dialog units, turned into pixels and added to the main window's
  // client origin.
  Point origin = main->ClientOrigin();
  Point client{origin.x + DialogUnitsX(def.x), origin.y + DialogUnitsY(def.y)};
  // Ten pixels in from the button's corner, to land inside it and not on its edge.
  Point ok{client.x + DialogUnitsX(70) + 10, client.y + DialogUnitsY(88) + 10};
  // Only the left and top of the frame are used below, so the client size of 10 by 10 is
  // arbitrary.
  Rect frame = DialogWindowRect({client.x, client.y, client.x + 10, client.y + 10});
  Point sysBox{frame.left + kDialogFrameWidth + 5, frame.top + kDialogFrameWidth + 5};
  // Aims at half an item's height into the first row of the menu that opens below the caption.
  Point closeItem{sysBox.x + 20, frame.top + kDialogFrameWidth + kCaptionHeight + 1 + kMenuItemHeight / 2};

  struct Case {
    const char* name;
    std::string input;
    std::string result;
  };
  // Both ways of pressing OK give result 1, and every way of dismissing the dialog gives 2.
  const Case cases[] = {
      {"OK clicked", ClickAt(ok), "dialog 1"},
      {"Space on the focused OK", "key space\n", "dialog 1"},
      {"Escape", "key Escape\n", "dialog 2"},
      {"Alt+F4", "key alt+F4\n", "dialog 2"},
      {"system menu Close", ClickAt(sysBox) + ClickAt(closeItem), "dialog 2"},
      {"system menu by keyboard", "key F10\nkey Down\nkey Return\n", "dialog 2"},
  };
  std::string script;
  Entries expected;
  for (const Case& c : cases) {
    // All cases run in one script, so each must leave the application fit to open the dialog
    // again. The "log" step carries the case's name to the callback.
    script += "menu 201\n" + c.input + "log " + c.name + "\n";
    expected.insert(expected.end(), {"Test Window:201", c.result});
  }
  Entries seen;
  ScriptRun run =
      RunScript(app, script, {{"log", [&](const std::vector<std::string>& words, std::string&) {
                                 std::string name;
                                 // The callback gets the rest of the line as separate words, so
                                 // names with spaces are put together again.
                                 for (const auto& w : words) name += (name.empty() ? "" : " ") + w;
                                 // Entry 0 is the command that opened the dialog and entry 1 its
                                 // result; "?" stands for a dialog that logged none.
                                 seen.push_back(name + ": " + (log.entries.size() > 1 ? log.entries[1] : "?"));
                                 EXPECT_EQ(OpenDialog(app), nullptr) << name;
                                 // Without this, entry 1 would still be the first case's result in
                                 // every later case.
                                 log.entries.clear();
                                 return true;
                               }}});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  Entries want;
  for (const Case& c : cases) want.push_back(std::string(c.name) + ": " + c.result);
  // Comparing whole lists also catches a case whose "log" step never ran.
  EXPECT_EQ(seen, want);
}

TEST_F(UiTest, DialogShowsItsItemsInside) {
  Surface shown;
  Rect client;
  ScriptRun run = RunScript(app, "menu 301\nlook\nkey Return\n", {Check("look", [&] {
                              Dialog* dialog = OpenDialog(app);
                              ASSERT_TRUE(dialog);
                              Point o = dialog->ClientOrigin();
                              // Moves the client rectangle to screen coordinates, because the
                              // pixels are later read from a copy of the whole screen.
                              client = dialog->ClientRect().Offset(o.x, o.y);
                              shown = app.Screen();
                            })});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Still empty if the "look" step did not run or found no dialog; the pixel positions below would
  // then mean nothing.
  ASSERT_FALSE(client.Empty());
  // The black frame item at (7,6) in dialog units; the icon's yellow face at (84,22); the text in black.
  EXPECT_EQ(shown.Get(client.left + DialogUnitsX(7), client.top + DialogUnitsY(6) + 5), kBlack);
  EXPECT_EQ(shown.Get(client.left + DialogUnitsX(84) + 8, client.top + DialogUnitsY(22) + 6), RGB(255, 255, 0));
  EXPECT_EQ(shown.Get(client.left + DialogUnitsX(84), client.top + DialogUnitsY(22)),
            kDialogBackground);  // transparent
  // Counts the black pixels in the text item's area, from 12 to 168 across, which is the 156 units
  // that the text is wrapped to below. The loose limit of 100 shows that text is there without
  // fixing its exact shapes.
  int black = 0;
  for (int y = client.top + DialogUnitsY(40); y < client.top + DialogUnitsY(76); ++y)
    for (int x = client.left + DialogUnitsX(12); x < client.left + DialogUnitsX(168); ++x)
      black += shown.Get(x, y) == kBlack;
  EXPECT_GT(black, 100);
  // Two lines of wrapped text, each inside the item's width.
  std::vector<std::string> lines =
      WrapText("This static text is long enough to wrap at word boundaries inside its rectangle.", DialogUnitsX(156));
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(UiTest, MessageBoxHeadlessWritesItsTextAndEndsByItself) {
  // The script sends no key, so a box that waited for one would still be open at the "after" step.
  ScriptRun run = RunScript(app, "menu 202\nafter\n", {Check("after", [&] { EXPECT_EQ(OpenDialog(app), nullptr); })});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "The quick brown fox jumps over the lazy dog, and then it sits down to rest.\n");
}

TEST_F(UiTest, MessageBoxOnScreenWrapsItsTextAboveAnOkButton) {
  ListBackend backend;
  Dialog* seen = nullptr;
  Rect textRect, okRect, frame;
  std::string caption;
  // The callback may find the box open several times; each time it overwrites the values with the
  // latest. After the run the pointer serves only to tell that a box was seen.
  app.SetAfterMessage([&](const char*) {
    if (Dialog* box = OpenDialog(app)) {
      seen = box;
      caption = box->GetCaption();
      textRect = box->GetItems().at(0).rect;
      okRect = box->GetButtons().at(0)->GetRect();
      frame = LayoutOf(*box).window;
    }
  });
  InputEvent down = KeyEvent(InputEvent::Type::KeyDown, Key::Return);
  InputEvent up = KeyEvent(InputEvent::Type::KeyUp, Key::Return);
  backend.bursts = {{Mouse(InputEvent::Type::MouseMove, 300, 300)}, {down}, {up}};
  // Needed for a real box: when headless, the message is written out and ends by itself, as in the
  // test above.
  app.SetHeadless(false);
  // The box opens from a menu command, runs until Return ends it, and the script of bursts ends the program.
  app.SendCommand(main, kMessageItem);  // before Run: shown when the loop starts
  RunApplication(app, backend);
  ASSERT_TRUE(seen);
  EXPECT_EQ(caption, "Message");
  EXPECT_LE(textRect.GetWidth(), 360);
  // The height is a whole number of text lines of 16 pixels each.
  EXPECT_EQ(textRect.GetHeight() % 16, 0);
  EXPECT_GE(textRect.GetHeight(), 32);  // wrapped onto two lines or more
  EXPECT_GE(okRect.top, textRect.bottom);
  // Left plus right is twice the left margin plus the width. If the free space is odd, say 101,
  // the margin rounds down to 50 and the sum falls one short of the desktop's width, which the
  // remainder allows for.
  EXPECT_EQ(frame.left + frame.right, kDesktopWidth - (kDesktopWidth - frame.GetWidth()) % 2);  // centred
  // Unlike the dialogs above, the message box adds no result entry of its own.
  EXPECT_EQ(log.entries, (Entries{"Test Window:202", "Test Window:destroyed"}));
}

}  // namespace
