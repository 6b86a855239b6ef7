/*
 * Checks that the CSV text of a history and its binary image convert into each other without loss,
 * and that faulty text is refused with a message naming the line. Good text comes from
 * WriteHistoryCsv. Tests alter its lines, join them again and pass the result to ReadHistoryCsv,
 * then compare images or the exact error.
 */
#include "data/history_csv.h"

#include <gtest/gtest.h>

#include <sstream>

#include "data/csv_faults.h"
#include "data/test_history.h"

namespace {

using data::BuiltinHistory;
using data::DrawHistory;
using data::ReadHistoryCsv;
using data::WriteHistoryCsv;
using data_test::Join;
using data_test::kFaults;
using data_test::Lines;

TEST(HistoryCsv, ExportThenImportGivesTheSameImage) {
  for (const DrawHistory& h :
       {BuiltinHistory(), data_test::SyntheticHistory(208), data_test::SyntheticHistory(32767)}) {
    const std::string text = WriteHistoryCsv(h);
    std::string error;
    std::optional<DrawHistory> back = ReadHistoryCsv(text, "h.csv", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Image(), h.Image());
    EXPECT_EQ(WriteHistoryCsv(*back), text);
  }
}

TEST(HistoryCsv, WritesHeaderIsoDatesAndAscendingNumbers) {
  const std::vector<std::string> lines = Lines(WriteHistoryCsv(BuiltinHistory()));
  // One header and 1260 draws make 1261 lines, so draw d stands in lines[d + 1].
  ASSERT_EQ(lines.size(), 1261u);
  EXPECT_EQ(lines[0], "draw,date,n1,n2,n3,n4,n5,n6");
  EXPECT_EQ(lines[1], "0,1983-11-18,11,14,21,25,28,33");
  EXPECT_EQ(lines[483], "482,1989-09-08,0,0,0,0,0,0");
  EXPECT_EQ(lines[1260], "1259,1997-02-18,1,2,5,12,42,44");
}

TEST(HistoryCsv, AcceptsEmptyDatesAnyOrderCrlfBomAndBlanks) {
  std::vector<std::string> lines = Lines(WriteHistoryCsv(BuiltinHistory()));
  // The export writes this draw as 11,14,21,25,28,33. Equal images at the end show that the import
  // sorts the numbers.
  lines[1] = "0,,33,28,25,21,14,11";               // no date, numbers in drawn order
  lines[2] = " 1 , 1983-11-25 ,5,11,15,22,26,32";  // blanks around fields
  lines[1260] = "1259,,44,42,12,5,2,1";
  std::string text = "\xEF\xBB\xBF";
  for (const std::string& l : lines) text += l + "\r\n";
  text += "\r\n\n";  // blank lines at the end are no draws
  std::string error;
  std::optional<DrawHistory> h = ReadHistoryCsv(text, "h.csv", &error);
  ASSERT_TRUE(h) << error;
  EXPECT_EQ(h->Image(), BuiltinHistory().Image());
}

TEST(HistoryCsv, RefusesEachFaultWithItsLine) {
  const std::vector<std::string> good = Lines(WriteHistoryCsv(BuiltinHistory()));
  for (const data_test::CsvFault& f : kFaults) {
    // A new copy keeps one fault from hiding another.
    std::vector<std::string> lines = good;
    f.change(lines);
    std::string error;
    EXPECT_FALSE(ReadHistoryCsv(Join(lines), "h.csv", &error)) << f.what;
    EXPECT_EQ(error, std::string("h.csv:") + f.expected) << f.what;
  }
}

TEST(HistoryCsv, RefusesMoreThanTheLargestHistory) {
  std::string text = WriteHistoryCsv(data_test::SyntheticHistory(32767));
  text += "32767,,1,2,3,4,5,6\n";
  std::string error;
  EXPECT_FALSE(ReadHistoryCsv(text, "big.csv", &error));
  EXPECT_EQ(error, "big.csv:32769: too many draws: a history holds at most 32767");
}

}  // namespace
