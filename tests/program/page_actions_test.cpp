// The web page's actions on the running program, in the test process: the import and merge of a downloaded
// result file, asked first and stored durably or not at all, the program's own saves under the same rule,
// and the downloads (CSV, report, picture).
#include "program/page_actions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/builtin_notice.h"
#include "data/draw_calendar.h"
#include "data/history_csv.h"
#include "shell/ids.h"
#include "support/golden.h"
#include "support/test_support.h"

namespace {

// A result file as a German lottery site offers it, newest first, with a bonus column the import leaves
// aside: the draws first..last of records.
std::string GermanResultFile(const std::vector<data::DrawRecord>& records, int first) {
  std::string text = "Datum;Zahl 1;Zahl 2;Zahl 3;Zahl 4;Zahl 5;Zahl 6;Superzahl\n";
  for (int k = int(records.size()) - 1; k >= 0; --k) {
    const data::DrawDay day = data::DrawDate(first + k);
    char date[16];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", day.day, day.month, day.year);
    text += date;
    for (int j = 0; j < 6; ++j) text += ";" + std::to_string(records[std::size_t(k)][std::size_t(j)]);
    text += ";" + std::to_string(k % 10) + "\n";
  }
  return text;
}

std::vector<data::DrawRecord> BuiltinDraws(int first, int count) {
  std::vector<data::DrawRecord> draws;
  for (int k = first; k < first + count; ++k) draws.push_back(data::BuiltinHistory().DrawArchive(k));
  return draws;
}

// Another valid draw than record: each number moved up by one, 44 wrapping round to 1.
data::DrawRecord Changed(data::DrawRecord record) {
  for (auto& n : record) n = std::uint8_t(n % 44 + 1);
  std::sort(record.begin(), record.end());
  return record;
}

class PageActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::MakeTempDir();
    file_ = std::make_unique<data::HistoryFile>(dir_ + "/history.dat");
    // Held as the page's program holds it, so that its saves are checked against the file it saw last.
    std::string why;
    ASSERT_EQ(file_->Lock(&why), data::HistoryFile::LockResult::Locked) << why;
    program_.Start(data::BuiltinHistory(), data::RandomSource(7), true);
    page_ = std::make_unique<program::PageActions>(program_, *file_, true, [this](std::string* why) {
      ++syncs_;
      if (storageRefuses_) *why = "QuotaExceededError";
      return !storageRefuses_;
    });
    program_.App().DispatchPending();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // What the files hold: the history and its backup, or "" where there is none.
  std::string Bytes(const std::string& path) const {
    return std::filesystem::exists(path) ? testing_support::ReadFile(path) : "";
  }
  const data::DrawHistory& History() { return program_.GetState().history; }

  std::string dir_;
  std::unique_ptr<data::HistoryFile> file_;
  program::Program program_;
  std::unique_ptr<program::PageActions> page_;
  bool storageRefuses_ = false;
  int syncs_ = 0;
};

TEST_F(PageActionsTest, PreviewReportsTheFileAndChangesNothing) {
  std::vector<data::DrawRecord> draws = BuiltinDraws(0, 300);
  draws[299] = Changed(draws[299]);
  const program::PageAnswer answer = page_->Preview(GermanResultFile(draws, 0), "lotto.csv", false);
  ASSERT_TRUE(answer.ok) << answer.text;
  EXPECT_NE(answer.text.find("Read lotto.csv as:\n"), std::string::npos) << answer.text;
  EXPECT_NE(answer.text.find("ignored: \"Superzahl\""), std::string::npos) << answer.text;
  EXPECT_NE(answer.text.find("rows run newest first"), std::string::npos) << answer.text;
  EXPECT_NE(answer.text.find("Make this the history?"), std::string::npos) << answer.text;
  // Declined: nothing was written and the program still runs on the built-in history.
  EXPECT_EQ(History(), data::BuiltinHistory());
  EXPECT_FALSE(std::filesystem::exists(file_->Path()));
  EXPECT_FALSE(page_->IsPending());
  EXPECT_EQ(syncs_, 0);
  EXPECT_NE(page_->Notice().find(data::kBuiltinNoticeFact), std::string::npos);
}

TEST_F(PageActionsTest, ConfirmedImportAndMergeBecomeTheHistoryOnDiskAndInMemory) {
  std::vector<data::DrawRecord> whole = BuiltinDraws(0, 300);
  whole[299] = Changed(whole[299]);
  program::PageAnswer answer = page_->Apply(GermanResultFile(whole, 0), "lotto.csv", false);
  ASSERT_TRUE(answer.ok) << answer.text;
  // Written, not yet taken: the program runs on its history until the storage has kept the new one.
  EXPECT_EQ(History(), data::BuiltinHistory());
  EXPECT_TRUE(page_->IsPending());
  answer = page_->Finish(true, "");
  ASSERT_TRUE(answer.ok) << answer.text;
  EXPECT_EQ(answer.text, "Imported 300 draws from lotto.csv into the history\n");
  const data::DrawHistory imported = *data::DrawHistory::FromDraws(whole, nullptr);
  EXPECT_EQ(History(), imported);
  std::string why;
  bool missing = false;
  EXPECT_EQ(file_->Read(&why, &missing), imported) << why;
  EXPECT_EQ(page_->Notice(), "");

  // Then a merge of the two newest draws, one corrected and one new.
  std::vector<data::DrawRecord> latest{Changed(whole[299]), data::BuiltinHistory().DrawArchive(300)};
  answer = page_->Preview(GermanResultFile(latest, 299), "latest.csv", true);
  ASSERT_TRUE(answer.ok) << answer.text;
  EXPECT_NE(answer.text.find("1 new, 0 equal, 1 corrected"), std::string::npos) << answer.text;
  EXPECT_NE(answer.text.find("Merge these draws into the history?"), std::string::npos) << answer.text;
  ASSERT_TRUE(page_->Apply(GermanResultFile(latest, 299), "latest.csv", true).ok);
  answer = page_->Finish(true, "");
  EXPECT_EQ(answer.text, "Merged 1 new and 1 corrected draws from latest.csv into the history (301 draws)\n");
  std::vector<data::DrawRecord> merged = whole;
  merged[299] = latest[0];
  merged.push_back(latest[1]);
  EXPECT_EQ(History(), *data::DrawHistory::FromDraws(merged, nullptr));
  EXPECT_EQ(file_->Read(&why, &missing), History());
  // The save kept the imported history as the backup.
  EXPECT_EQ(data::HistoryFile(file_->BackupPath()).Read(&why, &missing), imported);
}

// A sync the storage refuses leaves the files as they were before the save, byte for byte, and the
// program on its history: the import's two halves, and the program's own save of an entered draw.
TEST_F(PageActionsTest, ARefusedSyncPutsTheFilesBackAndKeepsTheHistory) {
  std::vector<data::DrawRecord> whole = BuiltinDraws(0, 260);
  ASSERT_TRUE(page_->Apply(GermanResultFile(whole, 0), "first.csv", false).ok);
  ASSERT_TRUE(page_->Finish(true, "").ok);
  whole[259] = Changed(whole[259]);
  ASSERT_TRUE(page_->Apply(GermanResultFile(whole, 0), "second.csv", false).ok);
  ASSERT_TRUE(page_->Finish(true, "").ok);
  const std::string history = Bytes(file_->Target()), backup = Bytes(file_->BackupPath());
  const data::DrawHistory before = History();
  ASSERT_FALSE(history.empty());
  ASSERT_FALSE(backup.empty());
  ASSERT_NE(history, backup);

  whole.push_back(data::BuiltinHistory().DrawArchive(260));
  ASSERT_TRUE(page_->Apply(GermanResultFile(whole, 0), "third.csv", false).ok);
  EXPECT_NE(Bytes(file_->Target()), history);
  const program::PageAnswer answer = page_->Finish(false, "QuotaExceededError");
  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.text.find("QuotaExceededError"), std::string::npos) << answer.text;
  EXPECT_NE(answer.text.find("Nothing was changed."), std::string::npos) << answer.text;
  EXPECT_EQ(History(), before);
  EXPECT_EQ(Bytes(file_->Target()), history);
  EXPECT_EQ(Bytes(file_->BackupPath()), backup);

  // The program's own save goes through the same durable path.
  storageRefuses_ = true;
  data::DrawHistory entered = History();
  std::string why;
  ASSERT_TRUE(entered.AppendDraw(data::BuiltinHistory().DrawArchive(260), &why)) << why;
  EXPECT_FALSE(program_.GetState().persist(entered, &why));
  EXPECT_NE(why.find("QuotaExceededError"), std::string::npos) << why;
  EXPECT_EQ(Bytes(file_->Target()), history);
  EXPECT_EQ(Bytes(file_->BackupPath()), backup);
  storageRefuses_ = false;
  EXPECT_TRUE(program_.GetState().persist(entered, &why)) << why;
  bool missing = false;
  EXPECT_EQ(file_->Read(&why, &missing), entered);
}

// A first save refused by the storage leaves no file at all, and the built-in history's notice stays.
TEST_F(PageActionsTest, ARefusedFirstSaveLeavesNoFile) {
  storageRefuses_ = true;
  data::DrawHistory entered = History();
  std::string why;
  ASSERT_TRUE(entered.AppendDraw(Changed(entered.DrawArchive(0)), &why)) << why;
  EXPECT_FALSE(program_.GetState().persist(entered, &why));
  EXPECT_EQ(syncs_, 1);
  EXPECT_FALSE(std::filesystem::exists(file_->Target()));
  EXPECT_FALSE(std::filesystem::exists(file_->BackupPath()));
  EXPECT_FALSE(page_->Notice().empty());
  // Once the storage takes it, the same save goes through.
  storageRefuses_ = false;
  EXPECT_TRUE(program_.GetState().persist(entered, &why)) << why;
  EXPECT_TRUE(page_->Notice().empty());
}

// Files the import cannot use, and moments the page may not change the history: each is refused with its
// reason, and nothing is written or changed.
TEST_F(PageActionsTest, RefusalsChangeNothing) {
  const std::string good = GermanResultFile(BuiltinDraws(0, 300), 0);
  std::string badLine = good;
  badLine.replace(badLine.find("\n") + 1, 0, "01.01.1999;1;2;3;4;5;99;1\n");
  struct Case {
    const char* what;
    std::string text;
    bool merge;
    int screen;  // a launch button to press first, or 0
    const char* told;
  } cases[] = {
      {"a number out of range", badLine, false, 0, "lotto.csv:2:"},
      {"too few draws for a whole history", GermanResultFile(BuiltinDraws(0, 20), 0), false, 0, "lotto.csv"},
      {"a merge that leaves a gap", GermanResultFile(BuiltinDraws(0, 2), 1300), true, 0, "gap"},
      {"a screen is open", good, false, shell::kCmdFrequencyAnalyses, "main window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.screen) {
      program_.App().SendCommand(program_.App().MainWindow(), c.screen);
      program_.App().DispatchPending();
    }
    for (const program::PageAnswer& answer :
         {page_->Preview(c.text, "lotto.csv", c.merge), page_->Apply(c.text, "lotto.csv", c.merge)}) {
      EXPECT_FALSE(answer.ok);
      EXPECT_NE(answer.text.find(c.told), std::string::npos) << answer.text;
    }
    EXPECT_FALSE(page_->IsPending());
    EXPECT_EQ(History(), data::BuiltinHistory());
    EXPECT_FALSE(std::filesystem::exists(file_->Target()));
  }
  EXPECT_EQ(syncs_, 0);
}

TEST_F(PageActionsTest, DownloadsAreTheProgramsHistoryReportAndPicture) {
  std::string why;
  const std::optional<data::DrawHistory> csv = data::ReadHistoryCsv(page_->Csv(), "csv", &why);
  ASSERT_TRUE(csv) << why;
  EXPECT_EQ(*csv, History());

  const std::string html = page_->ReportHtml();
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u) << html.substr(0, 80);
  EXPECT_NE(html.find(std::string(data::kBuiltinNoticeFact).substr(0, 40)), std::string::npos);

  const std::string png = dir_ + "/screen.png";
  testing_support::WriteFile(png, page_->ScreenPng());
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  ASSERT_TRUE(testing_support::ReadPngPixels(png, width, height, pixels));
  const platform::Surface& screen = program_.App().Screen();
  ASSERT_EQ(width, screen.GetWidth());
  ASSERT_EQ(height, screen.GetHeight());
  int differ = 0;
  for (int i = 0; i < width * height; ++i)
    differ += (pixels[std::size_t(i)] & 0xffffff) != (screen.Data()[i] & 0xffffff);
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(page_->ScreenPngName().rfind("Halvern Analyzer ", 0), 0u) << page_->ScreenPngName();
}

}  // namespace
