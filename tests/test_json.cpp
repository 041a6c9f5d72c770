// The JSON reader: document order kept, types, the nesting limit, and bad input never crashing.
#include <gtest/gtest.h>

#include "engine/value.h"

namespace sorvane {
namespace {

TEST(Json, KeepsDocumentOrderAndTypes) {
  // The "b" member comes before "a" on purpose: a reader that sorted its keys would fail the order
  // checks below.
  auto r = parseJson(R"({"b": 1, "a": [true, null, 2.5, "x"], "c": {"d": -3}})");
  ASSERT_TRUE(r.value) << r.error;
  const Value& v = *r.value;
  ASSERT_EQ(v.members().size(), 3u);
  EXPECT_EQ(v.members()[0].first, "b");
  EXPECT_EQ(v.members()[1].first, "a");
  EXPECT_TRUE(v["a"][0].asBool());
  EXPECT_TRUE(v["a"][1].isNull());
  EXPECT_DOUBLE_EQ(v["a"][2].asNumber(), 2.5);
  EXPECT_EQ(v["a"][3].asString(), "x");
  EXPECT_EQ(v["c"]["d"].asInt(), -3);
  // A missing member or an index past the end reads as null, and null can be indexed again, so
  // lookups can be chained without checks.
  EXPECT_TRUE(v["missing"]["deeper"].isNull());
  EXPECT_TRUE(v["a"][99].isNull());
  EXPECT_EQ(parseJson(v.dump()).value, v);
}

TEST(Json, NumbersAndStringsReadAsAStrictReaderReadsThem) {
  struct Case {
    const char* text;
    Value want;
  };
  const Case cases[] = {
      {"-9223372036854775808", Value(INT64_MIN)},
      {"9223372036854775807", Value(INT64_MAX)},
      {"9223372036854775808", Value(9223372036854775808.0)},  // past int64: a double
      {"-9223372036854775809", Value(-9223372036854775809.0)},
      {"123456789012345678901234", Value(123456789012345678901234.0)},
      {"-0", Value(0)},
      {"1E2", Value(100.0)},
      {"2.5e-1", Value(0.25)},
      {"\"a\\u00e9\\ud83d\\ude00\\n\\/\"", Value("a\xC3\xA9\xF0\x9F\x98\x80\n/")},
      {"\xEF\xBB\xBF [ ]\r\n", Value::array()},
  };
  for (const Case& c : cases) {
    auto r = parseJson(c.text);
    ASSERT_TRUE(r.value) << c.text << ": " << r.error;
    EXPECT_EQ(*r.value, c.want) << c.text;
  }
  // Besides malformed numbers and punctuation, this covers unpaired surrogate escapes, a raw tab
  // in a string, an overlong UTF-8 form, an encoded surrogate, a code point above U+10FFFF and a
  // byte order mark cut short.
  const char* bad[] = {"01",
                       "1.",
                       ".5",
                       "+1",
                       "1e",
                       "-",
                       "\"\\ude00\"",
                       "\"\\ud83dx\"",
                       "\"\\x\"",
                       "\"a\tb\"",
                       "\"\xC0\xAF\"",
                       "\"\xED\xA0\x80\"",
                       "\"\xF4\x90\x80\x80\"",
                       "[1 2]",
                       "{\"a\" 1}",
                       "{1:2}",
                       "tru",
                       "\xEF\xBB"};
  for (const char* b : bad) EXPECT_FALSE(parseJson(b).value) << b;
  // The explicit length carries the zero byte and the "x" into the parser; as a plain C string the
  // text would end after "true".
  EXPECT_FALSE(parseJson(std::string_view("true\0x", 6)).value);
}

TEST(Json, NestingLimit) {
  // 64 levels are the most allowed, so 65 fail although the brackets balance. The inputs with
  // 10000 levels must be refused without exhausting the stack, whether properly keyed or just
  // opening braces.
  std::string ok(64, '['), deep(65, '['), huge(10000, '{');
  ok += std::string(64, ']');
  deep += std::string(65, ']');
  EXPECT_TRUE(parseJson(ok).value);
  EXPECT_FALSE(parseJson(deep).value);
  std::string h;
  for (int i = 0; i < 10000; ++i) h += "{\"a\":";
  EXPECT_FALSE(parseJson(h).value);
  EXPECT_FALSE(parseJson(huge).value);
}

TEST(Json, BadInputIsAnErrorNotACrash) {
  const char* bad[] = {"",       "{",           "{\"a\":}",    "[1,]",
                       "nul",    "{\"a\":1} x", "\"\\uD800\"", "{\"a\":\"\xff\"}",
                       "1e99999"};
  for (const char* b : bad) {
    auto r = parseJson(b);
    EXPECT_FALSE(r.value) << b;
    // Every refusal has to bring a message along with the missing value.
    EXPECT_FALSE(r.error.empty()) << b;
  }
}

TEST(Json, DumpReplacesInvalidUtf8InsteadOfThrowing) {
  Value v = Value::object();
  // The literal is split because "b" is a hex digit and would otherwise become part of the \xff
  // escape.
  v.set("s", std::string("a\xff"
                         "b"));
  EXPECT_NO_THROW(v.dump());
}

}  // namespace
}  // namespace sorvane
