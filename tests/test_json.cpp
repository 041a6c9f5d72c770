// The JSON reader: document order kept, types, the nesting limit, and bad input never crashing.
#include <gtest/gtest.h>

#include "engine/value.h"

namespace sorvane {
namespace {

TEST(Json, KeepsDocumentOrderAndTypes) {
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
  EXPECT_TRUE(v["missing"]["deeper"].isNull());
  EXPECT_TRUE(v["a"][99].isNull());
  EXPECT_EQ(parseJson(v.dump()).value, v);
}

TEST(Json, NestingLimit) {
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
    EXPECT_FALSE(r.error.empty()) << b;
  }
}

TEST(Json, DumpReplacesInvalidUtf8InsteadOfThrowing) {
  Value v = Value::object();
  v.set("s", std::string("a\xff"
                         "b"));
  EXPECT_NO_THROW(v.dump());
}

}  // namespace
}  // namespace sorvane
