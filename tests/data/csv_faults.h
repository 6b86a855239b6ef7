/*
 * Holds a table of single edits that spoil a good CSV text, each paired with the message due for
 * it. To use an entry, split the good text with Lines, apply change to the lines, put them
 * together with Join and compare the error from reading the result with expected.
 */
#pragma once
// Faulty CSV texts, each made from the built-in history's CSV by one change, with the error it must give.
#include <sstream>
#include <string>
#include <vector>

namespace data_test {

// getline drops the line feeds, and a final one adds no empty line. An empty text gives no lines
// at all.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each line gets a line feed, the last one too, so Join undoes Lines for a text that ends in one.
// No lines give an empty text, which the empty-file case needs.
inline std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

struct CsvFault {
  const char* what;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*change)(std::vector<std::string>&);  // applied to the lines of the built-in history's CSV
  const char* expected;                       // the whole error, after "h.csv:"
};

// Index 0 is the header, so draw k is at l[k + 1] and on line k + 2 of the file: l[10] is draw 9
// and its error begins with 11. Where a line is taken out, the number is that of the line that
// moved up; where the text ends too early, it is one past the last line.
inline const CsvFault kFaults[] = {
    {"a repeated number", [](auto& l) { l[10] = "9,1984-01-20,5,5,10,20,30,40"; }, "11: number 5 appears twice"},
    {"a number above 44", [](auto& l) { l[10] = "9,1984-01-20,1,2,3,4,5,45"; }, "11: n6 is 45, outside 1..44"},
    {"a wrong date", [](auto& l) { l[1] = "0,1983-11-19,11,14,21,25,28,33"; },
     "2: date 1983-11-19 is not the date of draw 0, which is 1983-11-18 (Friday November 18, 1983)"},
    {"a date in another form", [](auto& l) { l[1] = "0,18.11.1983,11,14,21,25,28,33"; },
     "2: date \"18.11.1983\" is not of the form YYYY-MM-DD"},
    {"a missing line", [](auto& l) { l.erase(l.begin() + 101); },
     "102: draw index 101 where draw 100 was expected (draws are listed in order from 0, one a line, none missing)"},
    {"five numbers", [](auto& l) { l[5] = "4,1983-12-16,1,2,3,4,5"; },
     "6: expected 8 fields (draw, date and six numbers), found 7"},
    {"a non-number", [](auto& l) { l[7] = "6,1983-12-30,1,2,x,4,5,6"; }, "8: n3 \"x\" is not a number"},
    {"a negative number", [](auto& l) { l[7] = "6,1983-12-30,1,2,-3,4,5,6"; }, "8: n3 \"-3\" is not a number"},
    {"a zero in a recorded draw", [](auto& l) { l[7] = "6,1983-12-30,0,2,3,4,5,6"; },
     "8: 0 stands only in a draw whose six numbers are all 0 (not recorded)"},
    {"a non-number index", [](auto& l) { l[3] = "two,1983-12-02,1,2,3,4,5,6"; },
     "4: draw index \"two\" is not a number"},
    {"a blank line inside", [](auto& l) { l[300] = ""; }, "301: empty line where draw 299 was expected"},
    {"too few draws", [](auto& l) { l.resize(208); }, "209: only 207 draws; a history holds at least 208"},
    {"no header", [](auto& l) { l.erase(l.begin()); },
     "1: expected the header line \"draw,date,n1,n2,n3,n4,n5,n6\", found \"0,1983-11-18,11,14,2…\""},
    {"an empty file", [](auto& l) { l.clear(); },
     "1: the file is empty; expected the header line \"draw,date,n1,n2,n3,n4,n5,n6\""},
    {"two faults: the first is told",
     [](auto& l) {
       l[50] = "49,,1,2,3,4,5,99";
       l[20] = "19,,1,1,3,4,5,6";
     },
     "21: number 1 appears twice"},
};

}  // namespace data_test
