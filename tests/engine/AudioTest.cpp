/*
 * Builds small WAV files byte by byte and checks how clips and sources treat them. Wav writes the
 * bytes through Put32 and Put16; the clip tests hand them to ReadHeader or pack them into a bundle
 * and load them by name. The source test plays one clip on two sources and steps real time through
 * the AppHarness. The engine behind AudioEngine::Get() is shared, so that test clears its events
 * before counting them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/BundleTestZip.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "support/AppHarness.hpp"

namespace {

// WAV numbers are little-endian, so the low byte goes first whatever the host's byte order:
// 0x12345678 becomes 78 56 34 12.
void Put32(std::string& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& b, std::uint16_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8));
}

// A WAV of silence; data_size_field lets a test claim more data than there is.
std::string Wav(std::uint32_t frames, int channels = 1, int rate = 44100, int bits = 16, int format = 1,
                std::int64_t data_size_field = -1) {
    // Bytes per frame: stereo 16-bit gives 2 * 16 / 8 = 4, so 441 frames take 1764 bytes.
    const std::uint32_t align = static_cast<std::uint32_t>(channels * bits / 8);
    const std::uint32_t data = frames * align;
    std::string b = "RIFF";
    Put32(b, 36 + data);
    b += "WAVE";
    b += "LIST";  // an unrelated chunk first, odd-sized, as some writers add
    Put32(b, 3);
    b += "abc";
    // An odd chunk body gets a pad byte that its size field (3) leaves out. A reader that skips
    // just 3 bytes would look for the next chunk one byte early.
    b.push_back('\0');
    b += "fmt ";
    Put32(b, 16);
    Put16(b, static_cast<std::uint16_t>(format));
    Put16(b, static_cast<std::uint16_t>(channels));
    Put32(b, static_cast<std::uint32_t>(rate));
    Put32(b, static_cast<std::uint32_t>(rate) * align);
    Put16(b, static_cast<std::uint16_t>(align));
    Put16(b, static_cast<std::uint16_t>(bits));
    b += "data";
    // A negative argument means the true size. One case claims 999999 for 1000 mono frames, which
    // hold 2000 bytes, and expects 1000 frames back.
    Put32(b, data_size_field < 0 ? data : static_cast<std::uint32_t>(data_size_field));
    b.append(data, '\0');
    return b;
}

TEST(AudioClipTest, HeaderReadsLengthOrRefusesWithAReason) {
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        std::uint64_t frames;
        int channels;
    };
    // The cuts add up chunks: 12 bytes of RIFF header, 12 of LIST (8 + 3 + pad) and 24 of fmt (8 +
    // 16), so 48 bytes end just before data. With 14 in place of 24, fmt keeps 6 of its 16 body
    // bytes.
    const Case cases[] = {
        {"mono 16-bit", Wav(22050), true, 22050, 1},
        {"stereo 16-bit", Wav(441, 2), true, 441, 2},
        {"float samples", Wav(100, 1, 44100, 32, 3), true, 100, 1},
        {"data size past the end plays what is there", Wav(1000, 1, 44100, 16, 1, 999999), true, 1000, 1},
        {"empty", "", false, 0, 0},
        {"not RIFF", "RIFX" + Wav(10).substr(4), false, 0, 0},
        {"compressed format", Wav(10, 1, 44100, 16, 2), false, 0, 0},
        {"zero channels", Wav(10, 0), false, 0, 0},
        {"no data chunk", Wav(10).substr(0, 12 + 12 + 24), false, 0, 0},
        {"cut inside fmt", Wav(10).substr(0, 12 + 12 + 14), false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto h = mx::AudioClip::ReadHeader(c.bytes);
        EXPECT_EQ(h.ok, c.ok) << c.what << ": " << h.error;
        if (!c.ok) {
            EXPECT_FALSE(h.error.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(h.frames, c.frames) << c.what;
        EXPECT_EQ(h.channels, c.channels) << c.what;
    }
}

TEST(AudioClipTest, BrokenWavLoadsAsNothingWithOneWarning) {
    AppHarness h;
    auto bundle = mx::AssetBundles::LoadFromMemory(
        bundle_test::ZipBytes({{"assets/builds/s/engine_half.wav", Wav(22050)},
                               {"assets/builds/s/engine_broken.wav", "RIFF....WAVEjunk"}}),
        "engine_audio.assetbundle");
    ASSERT_TRUE(bundle);
    auto half = bundle->LoadAssetBroad<mx::AudioClip>("engine_half.wav");
    ASSERT_TRUE(half);
    EXPECT_EQ(half->Name(), "engine_half");
    EXPECT_DOUBLE_EQ(half->Length(), 0.5);

    EXPECT_FALSE(bundle->LoadAssetBroad<mx::AudioClip>("engine_broken.wav"));
    // The repeat must fail without logging again; the count below takes lines of any level that
    // name the file.
    EXPECT_FALSE(bundle->LoadAssetBroad<mx::AudioClip>("engine_broken.wav"));
    int warnings = 0;
    for (const auto& line : mx::log::Recent())
        if (line.text.find("engine_broken") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    mx::AssetBundles::Unload(bundle, true);
}

// Tests run without a sound card: the engine keeps time on the real clock instead.
TEST(AudioSourceTest, SilentOutputKeepsPlaysForTheirLengthOnRealTime) {
    AppHarness h;
    ASSERT_FALSE(mx::AudioEngine::Get().HasDevice());

    // 22050 frames at 44100 per second last 0.5 s, and the waits below fall around that.
    auto clip =
        std::make_shared<mx::AudioClip>("tick", Wav(44100 / 2), mx::AudioClip::ReadHeader(Wav(44100 / 2)));
    mx::Node* node = mx::Node::Create("speaker");
    auto* once = node->AddComponent<mx::AudioSource>();
    auto* looped = node->AddComponent<mx::AudioSource>();
    EXPECT_NE(once->Channel(), looped->Channel());
    mx::AudioEngine::Get().ClearEvents();

    once->clip = clip;
    once->Play();
    looped->clip = clip;
    looped->loop = true;
    looped->Play();
    h.SetTimeScale(0);  // game time plays no part
    h.RealSeconds(0.4);
    EXPECT_TRUE(once->IsPlaying());
    once->Pause();
    // Longer than the whole clip, but paused time must not count: played time stays at 0.4 s, then
    // reaches 0.45 (still on) and 0.55 (past the end).
    h.RealSeconds(1.0);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(once->IsPaused());
    once->UnPause();
    h.RealSeconds(0.05);
    EXPECT_TRUE(once->IsPlaying());
    h.RealSeconds(0.1);
    EXPECT_FALSE(once->IsPlaying());
    // It has run for 1.55 s, three times round the clip, so the loop flag is what keeps it going.
    EXPECT_TRUE(looped->IsPlaying());
    looped->Stop();
    EXPECT_FALSE(looped->IsPlaying());

    const auto& events = mx::AudioEngine::Get().Events();
    // Play, Play, Stop: pausing, resuming and running out add no events.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, mx::AudioEngine::Event::Kind::Play);
    EXPECT_EQ(events[0].clip, "tick");
    EXPECT_TRUE(events[1].loop);
    EXPECT_EQ(events[2].kind, mx::AudioEngine::Event::Kind::Stop);
    EXPECT_EQ(events[2].channel, looped->Channel());

    // A destroyed source's channel is handed out again rather than a new one made.
    const int freed = once->Channel();
    // Channel and count are read before the destroy, since once must not be used after it.
    const int count = mx::AudioEngine::Get().ChannelCount();
    mx::Destroy(once);
    h.Frames(1);
    auto* again = node->AddComponent<mx::AudioSource>();
    EXPECT_EQ(again->Channel(), freed);
    EXPECT_EQ(mx::AudioEngine::Get().ChannelCount(), count);
}

}  // namespace
