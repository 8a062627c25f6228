/*
 * Checks the sound table and the clips it names against the asset bundles found under MX_DATA_DIR.
 * The fixture loads the two bundles afresh for each test and unloads them afterwards, so no loaded
 * asset carries over from one test to the next. One test goes from the key list through the rows
 * of sounds.csv to the clips; the other takes the raw bytes of two wav files and measures the jump
 * from the last sample back to the first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "engine/bundle/BytesAsset.hpp"
#include "engine/bundle/TextAsset.hpp"
#include "framework/LoaderHelper.hpp"
#include "framework/MyAudioHelper.hpp"

namespace {

// The keys the game plays.
std::vector<std::string> GameKeys() {
    // A key listed here needs a row in sounds.csv, or the first test fails. The reverse is not
    // checked: a row whose key is absent here passes as long as its clip does.
    std::vector<std::string> keys = {"add_exp",
                                     "boxchange",
                                     "bp_claim_reward",
                                     "bp_dianliang",
                                     "bp_shengji",
                                     "bp_zhuanbian",
                                     "button",
                                     "challenge_complete",
                                     "coin_shengcheng",
                                     "collect_item",
                                     "daily_box_open",
                                     "dont_move_card",
                                     "fan_card",
                                     "fish_fly_to_box",
                                     "fish_ru_water",
                                     "flip",
                                     "gashapon_begin",
                                     "gashapon_drow",
                                     "gashapon_get_fish",
                                     "get_puzzle",
                                     "get_puzzle_completed",
                                     "get_reward",
                                     "get_star",
                                     "hint",
                                     "home_puzzle_collect",
                                     "level_complete",
                                     "move_card",
                                     "open_chest",
                                     "play_firework",
                                     "progress_up",
                                     "reward_baoxiang",
                                     "scissors",
                                     "send_card",
                                     "shuidi",
                                     "theme_unlock",
                                     "ui_close",
                                     "ui_open",
                                     "unlock_changjing",
                                     "upgrade_level",
                                     "use_magic_wand",
                                     "victory",
                                     "victory_animation",
                                     "wheel_spin",
                                     "wheel_win",
                                     "zhang"};
    // The numbers carry no leading zero: collect_a_card_1 up to collect_a_card_14.
    for (int n = 1; n <= 14; ++n) keys.push_back("collect_a_card_" + std::to_string(n));
    return keys;
}

// Reads the 16-bit samples out of a wav image by looking for the "data" tag instead of walking the
// chunks. It reads on to the end of the string, so it relies on the samples being the last thing
// in the file.
std::vector<std::int16_t> Samples(const std::string& wav) {
    const std::size_t at = wav.find("data");
    std::vector<std::int16_t> out;
    // No tag gives an empty list, which the caller's size check turns into a failure.
    if (at == std::string::npos) return out;
    // The 8 bytes skipped are the tag and the chunk's 32-bit size. Low byte comes first: 0x34 0x12
    // gives 0x1234, and 0xFF 0xFF gives -1. Without the unsigned casts a low byte of 0x80 or more
    // could sign-extend and overwrite the high byte. An odd last byte is dropped.
    for (std::size_t i = at + 8; i + 1 < wav.size(); i += 2)
        out.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(wav[i]) |
                                                static_cast<unsigned char>(wav[i + 1]) << 8));
    return out;
}

// The shipped bundles as the build packed them.
class SoundContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        mx::log::SetConsole(false);
        // Starts from no bundles, whatever an earlier test in the process left loaded.
        mx::AssetBundles::UnloadAll(true);
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can count on
        // both bundles.
        for (const char* name : {"local.assetbundle", "config.assetbundle"})
            ASSERT_TRUE(mx::AssetBundles::LoadFromFile(std::string(MX_DATA_DIR) + "/" + name)) << name;
    }
    void TearDown() override { mx::AssetBundles::UnloadAll(true); }
};

TEST_F(SoundContentTest, EveryKeyHasARowAndEveryRowAShippedWav) {
    auto table = LoaderHelper::GetAsset<mx::TextAsset>("sounds.csv");
    ASSERT_TRUE(table);
    // Cleared after the table is loaded and just before it is parsed, so a message found below
    // comes from ReadTable.
    mx::log::ClearRecent();
    const auto rows = MyAudioHelper::ReadTable(table->text);
    EXPECT_TRUE(mx::log::Recent().empty()) << "the shipped table has a skipped row";
    // EXPECT rather than ASSERT, so one run names every missing key.
    for (const std::string& key : GameKeys()) EXPECT_TRUE(rows.contains(key)) << key;

    // Driven by the rows, not by the key list, so a row for an unlisted key needs a good clip too.
    // A missing clip ends the test, as the checks after it dereference the pointer.
    for (const auto& [key, file] : rows) {
        auto clip = LoaderHelper::GetAsset<mx::AudioClip>(file);
        ASSERT_TRUE(clip) << key << " -> " << file;
        EXPECT_EQ(clip->SampleRate(), 44100) << file;
        EXPECT_EQ(clip->Channels(), 1) << file;
        EXPECT_EQ(clip->BitsPerSample(), 16) << file;
        EXPECT_GT(clip->Length(), 0.02) << file;
    }
    // Passes from 2.5 to 3.5.
    EXPECT_NEAR(LoaderHelper::GetAsset<mx::AudioClip>("victory_animation.wav")->Length(), 3.0, 0.5);
}

// Played as loops, these must not click where the end meets the start.
TEST_F(SoundContentTest, LoopedSoundsJoinSmoothly) {
    for (const char* name : {"send_card.wav", "progress_up.wav"}) {
        // Loaded as plain bytes because Samples() parses the wav itself.
        auto bytes = LoaderHelper::GetAsset<mx::BytesAsset>(name);
        ASSERT_TRUE(bytes) << name;
        const auto s = Samples(bytes->bytes);
        // Also guards front() and back() below, which must not be called on an empty vector.
        ASSERT_GT(s.size(), 1000u) << name;
        // The seam's step is no larger than the sound's own largest sample-to-sample step.
        int largest = 0;
        // The subtraction is done in int, so even 32767 - (-32768) = 65535 does not overflow.
        for (std::size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        // With a largest step of 300, an end at -150 and a start at 100 pass, since the seam's
        // step is 250.
        EXPECT_LE(std::abs(s.front() - s.back()), largest) << name;
        // A constant or silent file would pass the check above as 0 <= 0; this one rejects it.
        EXPECT_GT(largest, 0) << name;
    }
}

}  // namespace
