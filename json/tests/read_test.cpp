/*
 * Checks json::read against nlohmann's parser as the reference: valid texts must give equal values
 * and the same dump, and texts that are not one JSON value must come back as a failed result with
 * a message. Further cases pin what goes beyond that comparison: the refusal of NUL bytes, a
 * nesting limit and an observer that is told the member names. The tests share no state, so each
 * can be run alone.
 */
#include <bantrel/json/read.hpp>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace bantrel::json {
namespace {

// The same values as nlohmann's reader, a repeated name included.
TEST(Read, BuildsWhatNlohmannBuilds) {
    const char* texts[] = {
        R"({"a":1,"b":[true,false,null],"c":{"d":"\u00e9","e":-2.5}})",
        R"({"z":1,"a":2,"z":3})",
        R"({"o":{"x":1,"x":{"y":2}},"o":{"k":[]}})",
        R"( [1, "two", {"three": 3}] )",
        R"("just text")",
    };
    for (const char* text : texts) {
        auto read = json::read(text);
        ASSERT_TRUE(read) << text << ": " << read.error();
        EXPECT_EQ(*read, Json::parse(text)) << text;
        EXPECT_EQ(read->dump(), Json::parse(text).dump()) << "member order of " << text;
    }
}

// Small objects are scanned and larger ones indexed: repeats on either side
// of the change, and across it, read the same as nlohmann's.
TEST(Read, RepeatsReadTheSameInSmallAndLargeObjects) {
    for (int members : {1, 15, 16, 17, 18, 40}) {
        std::string text = "{";
        for (int i = 0; i < members; ++i) text += "\"n" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        // Appends a repeat of the first name, a repeat of the last one and a fresh name, so the
        // object ends with members + 1 distinct names: 15 gives 16, 16 gives 17. With members at 1
        // both repeats are n0, which then occurs three times.
        text += "\"n0\":\"first again\",\"n" + std::to_string(members - 1) + "\":{\"last\":[1]},\"new\":0}";
        auto read = json::read(text);
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(read->dump(), Json::parse(text).dump()) << members;
    }
}

TEST(Read, RefusesWhatIsNotOneJsonText) {
    for (const char* text : {"", "{", R"({"a":1,})", R"({"a":1} {})", "[1] x", "\"\xff\"", "nul"}) {
        auto read = json::read(text);
        ASSERT_FALSE(read) << text;
        EXPECT_FALSE(read.error().empty()) << text;
    }
}

// nlohmann's lexer stops at a NUL; no JSON text holds one, anywhere.
TEST(Read, RefusesAnyNulByte) {
    using namespace std::string_literals;
    // The s suffix keeps the full length of each literal. Without it the string would end at its
    // first NUL and the byte under test would be gone.
    for (const std::string& text :
         {"{\"a\":1}\0garbage"s, "{\"a\":1}\0"s, "\0{\"a\":1}"s, "[1,\0 2]"s, "\"a\0b\""s, "{\"a\":1} \0 "s}) {
        auto read = json::read(text);
        ASSERT_FALSE(read) << read->dump();
        EXPECT_EQ(read.error(), nul_byte_message());
    }
}

TEST(Read, BoundsNesting) {
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The default limit is inclusive: 128 open arrays pass and one more fails.
    EXPECT_TRUE(json::read(nested(128)));
    auto deeper = json::read(nested(129));
    ASSERT_FALSE(deeper);
    EXPECT_EQ(deeper.error(), "nested deeper than 128 levels");
    EXPECT_TRUE(json::read(nested(3), {.max_depth = 3}));
    EXPECT_EQ(json::read(R"({"a":{"b":{}}})", {.max_depth = 2}).error(), "nested deeper than 2 levels");
}

TEST(Read, TellsTheObserverEachNameWithItsDepthAndRepeats) {
    std::vector<std::tuple<std::size_t, std::string, bool>> seen;
    auto read = json::read(
        R"({"a":{"b":1,"b":2},"c":[{"d":0}],"a":3})", {},
        [&](std::size_t depth, const std::string& name, bool repeated) { seen.emplace_back(depth, name, repeated); });
    ASSERT_TRUE(read);
    // Depth is 1 for members of the outermost object, and arrays count as a level: d lies in an
    // object inside c's array, hence 3. Repeats are judged within one object.
    const std::vector<std::tuple<std::size_t, std::string, bool>> expected = {
        {1, "a", false}, {2, "b", false}, {2, "b", true}, {1, "c", false}, {3, "d", false}, {1, "a", true},
    };
    EXPECT_EQ(seen, expected);
    // A repeated name keeps its first place and takes its last value, so a stays ahead of c but
    // holds 3.
    EXPECT_EQ(read->dump(), R"({"a":3,"c":[{"d":0}]})");
}

// Many members in one object: the value is complete and in order (the
// time it takes is measured by bench/read_bench).
TEST(Read, KeepsEveryMemberOfALargeObjectInOrder) {
    std::string text = "{";
    for (int i = 0; i < 50000; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\":" + std::to_string(i);
    text += ",\"7\":\"last\"}";
    auto read = json::read(text);
    ASSERT_TRUE(read);
    // The closing "7" replaces a member instead of adding one, so the count stays at 50000.
    ASSERT_EQ(read->size(), 50000u);
    EXPECT_EQ(read->begin().key(), "0");
    EXPECT_EQ((*read)["49999"], 49999);
    EXPECT_EQ((*read)["7"], "last");
}

}  // namespace
}  // namespace bantrel::json
