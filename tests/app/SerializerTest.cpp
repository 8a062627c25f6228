/*
 * Checks how records turn into JSON text and back, driven by the field list that a record
 * declares. ReadProbe() parses a text while a ReadReport counts the damage, so a test can judge
 * the value and the fault count together. A damaged field reads as zero or empty and leaves its
 * neighbours intact, and a missing key is no damage at all. The last test sends such a record
 * through SingletonData into the preference store opened by RecordFixture, where it lies as
 * base64.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RecordFixture.hpp"
#include "app/BoosterConfig.hpp"
#include "board/core/SolitaireResult.hpp"
#include "engine/Log.hpp"
#include "events/season/PuzzleData.hpp"
#include "framework/Serializer.hpp"
#include "framework/SingletonData.hpp"

// One field of each kind the saved records use.
struct SerializerProbe {
    // The defaults are zeros on purpose for the round trip: an untouched probe equals one read
    // from a text without any keys.
    int count = 0;
    std::int64_t ticks = 0;
    bool flag = false;
    float amount = 0;
    std::string name;
    std::vector<int> numbers;
    std::optional<BoosterConfig> line;
    // An optional list can tell absent from empty: null reads as no value, [] as a list without
    // entries. The plain vector above reads null as empty.
    std::optional<std::vector<std::string>> ids;
    std::vector<SolitaireResult> results;  // hand-written conversions only

    // The order here is the order in the written text. A new member belongs in this list too,
    // because the comparison below covers it and the round trip would lose its value.
    static constexpr auto Fields() {
        using P = SerializerProbe;
        return std::tuple{serializer::Field{"count", &P::count},    serializer::Field{"ticks", &P::ticks},
                          serializer::Field{"flag", &P::flag},      serializer::Field{"amount", &P::amount},
                          serializer::Field{"name", &P::name},      serializer::Field{"numbers", &P::numbers},
                          serializer::Field{"line", &P::line},      serializer::Field{"ids", &P::ids},
                          serializer::Field{"results", &P::results}};
    }
    // The comparison takes in each member, amount included, without a tolerance: floats must come
    // back exactly.
    bool operator==(const SerializerProbe&) const = default;
};

namespace {

// The record as read, with the number of damaged places met on the way.
struct Read {
    SerializerProbe probe;
    int faults = 0;
};

Read ReadProbe(const std::string& text) {
    mx::log::SetConsole(false);
    Read r;
    // The report isn't passed to FromJson(), so it has to exist before the read starts and still
    // be alive when its count is taken.
    serializer::ReadReport report("probe");
    r.probe = serializer::FromJson<SerializerProbe>(serializer::Json::parse(text));
    r.faults = report.Faults();
    return r;
}

}  // namespace

TEST(Serializer, WritesFieldsInDeclaredOrderAndReadsThemBack) {
    SerializerProbe p;
    p.count = -7;
    // The last digits show that ticks are carried as integers. At this size a double moves in
    // steps of 128, so the ending 123 would come back as 128.
    p.ticks = 638'000'000'000'000'123;
    p.flag = true;
    // The text must say 0.1, the shortest form of the float, and not the digits it shows once
    // widened to double, 0.10000000149.
    p.amount = 0.1f;
    // Characters outside ASCII are written as they are, not as escapes.
    p.name = "鱼 fish";
    p.numbers = {3, 1, 2};
    p.line = BoosterConfig{"booster_shell", 5};
    // Present but empty, so it is written as [] and not as null.
    p.ids = std::vector<std::string>{};
    p.results = {SolitaireResult{42, true, true, 90, 120, 3000}};

    const std::string text = serializer::ToJsonText(p);
    EXPECT_EQ(text,
              "{\"count\":-7,\"ticks\":638000000000000123,\"flag\":true,\"amount\":0.1,\"name\":\"鱼 fish\","
              "\"numbers\":[3,1,2],\"line\":{\"booster\":\"booster_shell\",\"number\":5},\"ids\":[],"
              "\"results\":[{\"play_ticks\":42,\"three_hand_mode_setting\":true,\"level_completed\":true,"
              "\"play_moves\":90,\"play_second\":120,\"play_score\":3000}]}");
    Read back = ReadProbe(text);
    EXPECT_EQ(back.faults, 0);
    EXPECT_EQ(back.probe, p);

    // Absent optionals are written null and read back absent.
    SerializerProbe empty;
    const std::string empty_text = serializer::ToJsonText(empty);
    EXPECT_NE(empty_text.find("\"line\":null,\"ids\":null"), std::string::npos);
    EXPECT_EQ(ReadProbe(empty_text).probe, empty);
}

TEST(Serializer, DamagedFieldsReadAsZeroAndCountAsFaults) {
    // One text, whether it must count as damaged, and a check of what was read. Lambdas without
    // captures fit the plain function pointer.
    struct Case {
        const char* json;
        bool fault;
        void (*check)(const SerializerProbe&);
    };
    // Whole numbers may be written as 3.0, but 3.5 is damage. Values outside the type's range read
    // as 0 instead of wrapping: 2147483647 is the largest int and one more is refused, as is 1e39
    // for a float, whose limit is near 3.4e38. Null is damage for a number yet fine for strings,
    // lists and optionals. Unknown keys count as faults without harming the known ones.
    const Case cases[] = {
        {R"({"count":5})", false, [](const SerializerProbe& p) { EXPECT_EQ(p.count, 5); }},
        {R"({"count":3.0})", false, [](const SerializerProbe& p) { EXPECT_EQ(p.count, 3); }},
        {R"({"count":"5"})", true, [](const SerializerProbe& p) { EXPECT_EQ(p.count, 0); }},
        {R"({"count":3.5})", true, [](const SerializerProbe& p) { EXPECT_EQ(p.count, 0); }},
        {R"({"count":2147483648})", true, [](const SerializerProbe& p) { EXPECT_EQ(p.count, 0); }},
        {R"({"count":-2147483649})", true, [](const SerializerProbe& p) { EXPECT_EQ(p.count, 0); }},
        {R"({"count":2147483647})", false, [](const SerializerProbe& p) { EXPECT_EQ(p.count, 2147483647); }},
        {R"({"count":null})", true, [](const SerializerProbe& p) { EXPECT_EQ(p.count, 0); }},
        {R"({"count":1e300})", true, [](const SerializerProbe& p) { EXPECT_EQ(p.count, 0); }},
        {R"({"ticks":9223372036854775807})", false,
         [](const SerializerProbe& p) { EXPECT_EQ(p.ticks, INT64_MAX); }},
        {R"({"ticks":18446744073709551615})", true, [](const SerializerProbe& p) { EXPECT_EQ(p.ticks, 0); }},
        {R"({"flag":1})", true, [](const SerializerProbe& p) { EXPECT_FALSE(p.flag); }},
        {R"({"amount":1e39})", true, [](const SerializerProbe& p) { EXPECT_EQ(p.amount, 0); }},
        {R"({"amount":2})", false, [](const SerializerProbe& p) { EXPECT_EQ(p.amount, 2); }},
        {R"({"name":null})", false, [](const SerializerProbe& p) { EXPECT_EQ(p.name, ""); }},
        {R"({"name":5})", true, [](const SerializerProbe& p) { EXPECT_EQ(p.name, ""); }},
        {R"({"numbers":null})", false, [](const SerializerProbe& p) { EXPECT_TRUE(p.numbers.empty()); }},
        {R"({"numbers":{}})", true, [](const SerializerProbe& p) { EXPECT_TRUE(p.numbers.empty()); }},
        {R"({"numbers":[1,"x",3]})", true,
         [](const SerializerProbe& p) {
             // The bad entry keeps its place as 0, so the list still has three entries and the 3
             // stays at index 2.
             EXPECT_EQ(p.numbers, (std::vector<int>{1, 0, 3}));
         }},
        {R"({"line":null})", false, [](const SerializerProbe& p) { EXPECT_FALSE(p.line); }},
        {R"({})", false, [](const SerializerProbe& p) { EXPECT_FALSE(p.line); }},
        {R"({"line":{}})", false,
         [](const SerializerProbe& p) {
             // An empty object is a present line with zero fields, unlike null, which leaves the
             // optional empty.
             EXPECT_EQ(p.line, (BoosterConfig{"", 0}));
         }},
        {R"({"line":5})", true, [](const SerializerProbe& p) { EXPECT_FALSE(p.line); }},
        {R"({"line":{"booster":"booster_coins","number":9,"extra":1}})", true,
         [](const SerializerProbe& p) {
             // The extra key is reported, yet both known fields keep their values.
             EXPECT_EQ(p.line, (BoosterConfig{"booster_coins", 9}));
         }},
        {R"({"ids":[]})", false, [](const SerializerProbe& p) { EXPECT_TRUE(p.ids && p.ids->empty()); }},
        {R"({"ids":"a"})", true, [](const SerializerProbe& p) { EXPECT_FALSE(p.ids); }},
        {R"({"results":[{"play_moves":"x","play_score":7}]})", true,
         [](const SerializerProbe& p) {
             // The size is asserted first because the next lines index the list.
             ASSERT_EQ(p.results.size(), 1u);
             EXPECT_EQ(p.results[0].play_moves, 0);
             EXPECT_EQ(p.results[0].play_score, 7);
         }},
        {R"({"results":[{"bogus":1}]})", true,
         [](const SerializerProbe& p) { EXPECT_EQ(p.results.size(), 1u); }},
        {R"({"results":[{"play_score":7}]})", false,
         [](const SerializerProbe& p) { EXPECT_EQ(p.results.at(0).play_score, 7); }},
        {R"({"results":[3]})", true,
         [](const SerializerProbe& p) { EXPECT_EQ(p.results.at(0), SolitaireResult{}); }},
        {R"({"unknown":1,"count":4})", true, [](const SerializerProbe& p) { EXPECT_EQ(p.count, 4); }},
    };
    for (const Case& c : cases) {
        // Adds the case's text to failures in this round, including those raised inside check.
        SCOPED_TRACE(c.json);
        Read r = ReadProbe(c.json);
        // The table tells damaged from undamaged; exact counts are tested separately below.
        EXPECT_EQ(r.faults > 0, c.fault);
        c.check(r.probe);
    }
}

TEST(Serializer, FaultsNameTheirPathAndStopFloodingTheLog) {
    mx::log::SetConsole(false);
    mx::log::ClearRecent();
    // The returned record is ignored, since the warnings are what counts here. Members are joined
    // with a dot and entries numbered from zero, so the boolean after 0 and 1 is numbers[2].
    ReadProbe(R"({"line":{"number":"many"},"numbers":[0,1,true]})");
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "probe: line.number"));
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Warning, "probe: numbers[2]"));

    mx::log::ClearRecent();
    std::string many = "{\"numbers\":[";
    // Puts a comma before each entry but the first, giving 500 strings where ints belong.
    for (int i = 0; i < 500; ++i) many += i ? ",\"x\"" : "\"x\"";
    many += "]}";
    Read r = ReadProbe(many);
    EXPECT_EQ(r.faults, 500);
    // Counting goes on after logging stops: 500 faults with 480 summed up leave 20 logged one by
    // one, plus the summary line.
    EXPECT_LE(mx::log::Recent().size(), static_cast<std::size_t>(serializer::ReadReport::kLoggedFaults + 1));
    EXPECT_TRUE(mx::log::RecentContains("480 more damaged fields"));
}

TEST(Serializer, MissingKeysReadAsZeroNotAsTheRecordsDefaults) {
    // A newly made record starts at -1, but a stored text without the key must read as 0, the same
    // as Zero() gives.
    EXPECT_EQ(PuzzleData{}.round_number, -1);  // a record the feature creates
    serializer::ReadReport report("puzzle");
    PuzzleData read = serializer::FromJson<PuzzleData>(serializer::Json::parse("{}"));
    EXPECT_EQ(read.round_number, 0);
    EXPECT_EQ(serializer::Zero<PuzzleData>().round_number, 0);
    EXPECT_EQ(report.Faults(), 0);
}

TEST(Serializer, AdlHooksRefuseAValueThatIsNotAnObject) {
    BoosterConfig line{"booster_coins", 3};
    serializer::Json j = line;
    EXPECT_EQ(j.get<BoosterConfig>(), line);
    // Used directly, the conversion throws on a wrong shape. The field-list reader above instead
    // counts a fault for {"line":5} and carries on.
    EXPECT_THROW(serializer::Json::parse("[1]").get<BoosterConfig>(), std::exception);
}

// A small record saved on its own, as SingletonData keeps one.
struct SerializerProbeData : SingletonData<SerializerProbeData> {
    // The name doubles as the key in the preference store, as the read below shows.
    static constexpr std::string_view TypeName = "SerializerProbeData";
    std::vector<BoosterConfig> lines;
    std::optional<PuzzleData> puzzle;

    static constexpr auto Fields() {
        return std::tuple{serializer::Field{"lines", &SerializerProbeData::lines},
                          serializer::Field{"puzzle", &SerializerProbeData::puzzle}};
    }
};

// Gives these tests their own suite name on a store freshly opened in SetUp().
class SerializerSingletonTest : public RecordFixture {};

TEST_F(SerializerSingletonTest, SingletonDataSavesAndReadsThroughTheFieldList) {
    // Drops a record cached earlier in the process, so Get() starts from this test's store.
    SerializerProbeData::ResetForTests();
    SerializerProbeData& data = SerializerProbeData::Get();
    data.lines = {{"booster_coins", 40}};
    // emplace() creates the puzzle with its defaults, and round_number then replaces the -1. The
    // other values in the expected text are those defaults.
    data.puzzle.emplace().round_number = 3;
    data.FlushData();
    EXPECT_EQ(
        StringExtension::FromBase64(store_->GetString("SerializerProbeData")),
        R"({"lines":[{"booster":"booster_coins","number":40}],"puzzle":{"puzzle_start":false,"limit_ticks":0,)"
        R"("play_tutorial":false,"reward_index":0,"round_number":3,"reward_numbers":[],"next_reward_numbers":[]}})");
    // Without the cached object, Get() has to rebuild the record from the text just stored.
    SerializerProbeData::ResetForTests();
    EXPECT_EQ(SerializerProbeData::Get().lines, (std::vector<BoosterConfig>{{"booster_coins", 40}}));
    EXPECT_EQ(SerializerProbeData::Get().puzzle->round_number, 3);
    // The fixture's TearDown() resets GameData but not this record, so the test drops it before
    // the store goes away.
    SerializerProbeData::ResetForTests();
}
