/*
 * Pins down how input is shown in messages: EscapeBytes turns control bytes, backslashes and
 * invalid UTF-8 into visible text, and QuoteInput puts quotes around the input and cuts a long one
 * to a window around a focus position. The last test ties the two together by escaping a finished
 * quote again.
 */
#include "base/quote.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A backslash is doubled so that input holding the four characters \x1b cannot be confused with an
// escaped byte.
TEST(EscapeBytes, KeepsTextAndEscapesWhatCouldActOnATerminal) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"1983-11-18,1,2,3", "1983-11-18,1,2,3"},
      {"Zürich €", "Zürich €"},
      {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\there\r", "tab\\x09here\\x0d"},
      {"\x7f", "\\x7f"},
      {"back\\slash", "back\\\\slash"},
      {"\xff\xfe", "\\xff\\xfe"},                    // not UTF-8 at all
      {"\xc3", "\\xc3"},                             // a sequence cut short
      {"\xc0\xaf", "\\xc0\\xaf"},                    // an overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(base::EscapeBytes(c.in), c.out) << c.out;
}

TEST(QuoteInput, ShortInputIsQuotedWhole) {
  EXPECT_EQ(base::QuoteInput("12;a;3"), "\"12;a;3\"");
  EXPECT_EQ(base::QuoteInput(""), "\"\"");
}

TEST(QuoteInput, LongInputKeepsThePlaceThatMatters) {
  const std::string line = std::string(100, 'a') + "BAD" + std::string(100, 'z');
  // Offset 100 is the B of BAD in a line of 203 bytes, so a window of 30 has to cut both sides.
  const std::string q = base::QuoteInput(line, 100, 30);
  EXPECT_NE(q.find("BAD"), std::string::npos) << q;
  EXPECT_EQ(q.rfind("\"…", 0), 0u) << q;
  // The ellipsis takes three bytes in UTF-8, so with the closing quote the tail is four bytes.
  EXPECT_EQ(q.substr(q.size() - 4), "…\"") << q;
  // The limit counts neither the two quotes nor the ellipses: 30 + 2 + 2 * 3 = 38 bytes at most.
  EXPECT_LE(q.size(), 30u + 2 + 2 * std::string("…").size());

  // At the start or the end of the line, only one side is cut.
  EXPECT_EQ(base::QuoteInput(line, 0, 30).rfind("\"aaa", 0), 0u);
  // The focus may equal the length of the line, one past its last byte.
  const std::string tail = base::QuoteInput(line, line.size(), 30);
  EXPECT_EQ(tail.substr(tail.size() - 4), "zzz\"");
}

TEST(QuoteInput, NeverSplitsACharacterOrLetsABinaryByteThrough) {
  std::string line;
  for (int i = 0; i < 50; ++i) line += "ü\x1b";
  // Each round of the line is three bytes, two for the letter and one escape byte. Focus 7
  // therefore falls inside a letter, 50 on an escape byte, 99 on the start of a letter and 150 on
  // the end of the line.
  for (std::size_t focus : {0u, 7u, 50u, 99u, 150u}) {
    const std::string q = base::QuoteInput(line, focus, 21);
    EXPECT_EQ(q.find('\x1b'), std::string::npos) << q;
    EXPECT_EQ(base::EscapeBytes(q), [&] {
      std::string expected;  // the quote is already clean: escaping it again only doubles backslashes
      for (char c : q) expected += c == '\\' ? std::string("\\\\") : std::string(1, c);
      return expected;
    }()) << q;
  }
}

}  // namespace
