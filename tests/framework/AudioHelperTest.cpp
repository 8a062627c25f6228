/*
 * Tests how sounds are looked up, played, looped, faded and muted, on a headless app whose frames
 * and time the tests advance themselves. MyAudioHelper turns a key into a file name through the
 * sound table and hands it to an AudioHelper, which plays it on a pool of reusable sources; music
 * has a separate player. The fixture packs silent clips of known length into a bundle in memory
 * and runs the start-up routine, then the tests compare the engine's play events and the sources'
 * state with those lengths. The table and mute tests work without the fixture.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/BundleTestZip.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/bundle/AssetBundles.hpp"
#include "framework/AudioHelper.hpp"
#include "framework/DelayBehaviour.hpp"
#include "framework/MyAudioHelper.hpp"
#include "support/AppHarness.hpp"

namespace {

// Silence of the given length, 16-bit mono at 44.1 kHz.
std::string Wav(double seconds) {
    const auto frames = static_cast<std::uint32_t>(seconds * 44100);
    std::string b = "RIFF";
    // Bytes are written lowest first, as WAV requires, whatever the byte order of the machine.
    auto u32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&b](std::uint16_t v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>(v >> 8));
    };
    // The RIFF size counts what follows this field: 36 bytes of headers and two bytes per frame.
    // Half a second is 22050 frames, so 44100 data bytes and a size of 44136.
    u32(36 + frames * 2);
    b += "WAVEfmt ";
    // The 16 bytes of the format chunk: PCM, one channel, 44100 frames a second, 88200 bytes a
    // second (44100 x 2), 2 bytes per frame and 16 bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    u32(88200);
    u16(2);
    u16(16);
    b += "data";
    u32(frames * 2);
    b.append(frames * 2, '\0');
    return b;
}

// What storage holds for key, read beside the open store; -1 when absent.
int StoredInt(const std::filesystem::path& dir, const std::string& key) {
    sqlite3* db = nullptr;
    int value = -1;
    const std::string file = (dir / mx::PreferenceStore::kFileName).string();
    // A second, read-only connection sees only what has been committed to the file, so a value
    // still held in the store's memory would not pass for a saved one.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
        }
        // Finalizing a null statement does nothing, so this is also right after a failed prepare.
        sqlite3_finalize(st);
    }
    // SQLite usually hands out a connection even when opening fails, so it is closed on both
    // paths.
    sqlite3_close(db);
    return value;
}

// Several rows are there for one test: "button" begins the name "button_2", the sixth row has
// spaces around its cells, the last names a file that the bundle does not hold, and a blank line
// stands in the middle.
const char* kTable =
    "1,move_card,move_card.wav\n"
    "2,button,button.wav\n"
    "3,button_2,button_2.wav\n"
    "\n"
    "4,progress_up,progress_up.wav\n"
    "5,send_card,send_card.wav\n"
    "6, hint , hint.wav \n"
    "7,victory,victory.wav\n"
    "8,gone,gone.wav\n";

// A headless app with a bundle of known sounds and the table read as start-up reads it.
class AudioHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = std::make_unique<AppHarness>();
        // Loaded before the start-up routine runs, because that routine reads the table from it.
        // The clip lengths matter: the tests choose their waiting times to fall just before or
        // after them.
        bundle_ = mx::AssetBundles::LoadFromMemory(
            bundle_test::ZipBytes({{"assets/builds/config/sounds.csv", kTable},
                                   {"assets/builds/local/sounds/move_card.wav", Wav(0.2)},
                                   {"assets/builds/local/sounds/button.wav", Wav(0.1)},
                                   {"assets/builds/local/sounds/button_2.wav", Wav(0.1)},
                                   {"assets/builds/local/sounds/progress_up.wav", Wav(0.25)},
                                   {"assets/builds/local/sounds/send_card.wav", Wav(0.5)},
                                   {"assets/builds/local/sounds/hint.wav", Wav(0.3)},
                                   {"assets/builds/local/sounds/victory.wav", Wav(2.0)}}),
            "audio_test.assetbundle");
        ASSERT_TRUE(bundle_);
        host_ = mx::Node::Create("host")->AddComponent<DelayBehaviour>();
        host_->StartRoutine(MyAudioHelper::StartInitialized());
        // Gives the start-up routine the frames it needs to finish before a test uses the players.
        harness_->Frames(2);
        // From here on the recorded events belong to the test alone, so tests can compare exact
        // counts.
        mx::AudioEngine::Get().ClearEvents();
    }
    void TearDown() override {
        // The app goes first, so that its sources are gone before the bundle with their clips is
        // unloaded.
        harness_.reset();
        mx::AssetBundles::Unload(bundle_, true);
        // The table is static and outlives the app.
        MyAudioHelper::play_sounds.clear();
    }

    // Counts started plays since SetUp. Events carry the clip's name without its extension, so
    // "hint.wav" counts as "hint".
    static int Plays(const std::string& clip) {
        int n = 0;
        for (const auto& e : mx::AudioEngine::Get().Events())
            if (e.kind == mx::AudioEngine::Event::Kind::Play && e.clip == clip) ++n;
        return n;
    }
    // Looks only at the effects player's pool; music is not seen here.
    static bool Playing(const std::string& clip) {
        for (mx::AudioSource* s : AudioHelper::GetSound()->soundEffects)
            if (s->IsPlaying() && s->clip && s->clip->Name() == clip) return true;
        return false;
    }

    std::unique_ptr<AppHarness> harness_;
    std::shared_ptr<mx::AssetBundle> bundle_;
    DelayBehaviour* host_ = nullptr;
};

TEST_F(AudioHelperTest, StartupReadsTheTableAndMakesTheEffectsPlayer) {
    EXPECT_TRUE(AudioHelper::soundManager);
    EXPECT_EQ(AudioHelper::GetSound()->node()->name, "Sound Manager");
    EXPECT_TRUE(AudioHelper::GetSound()->node()->persistent);
    EXPECT_EQ(MyAudioHelper::play_sounds.at("move_card"), "move_card.wav");
    // The key cell is taken as written, the asset cell trimmed.
    EXPECT_FALSE(MyAudioHelper::play_sounds.contains("hint"));
    EXPECT_EQ(MyAudioHelper::play_sounds.at(" hint "), "hint.wav");
    // Neither "hint" without spaces nor the unknown key is in the table, so of these three calls
    // only the second starts a sound.
    MyAudioHelper::PlaySound("hint");
    MyAudioHelper::PlaySound(" hint ");
    MyAudioHelper::PlaySound("no_such_key");
    EXPECT_EQ(Plays("hint"), 1);
    EXPECT_EQ(mx::AudioEngine::Get().Events().size(), 1u);
}

TEST_F(AudioHelperTest, AFileStartsOncePerFrameAndOverlapsNextFrame) {
    MyAudioHelper::PlaySound("move_card");
    // A repeat of the same file within one frame is dropped; after the next frame it starts again
    // and overlaps the first on a second source.
    MyAudioHelper::PlaySound("move_card");
    EXPECT_EQ(Plays("move_card"), 1);
    harness_->Frames(1);
    MyAudioHelper::PlaySound("move_card");
    EXPECT_EQ(Plays("move_card"), 2);
    AudioHelper* sound = AudioHelper::GetSound();
    ASSERT_EQ(sound->soundEffects.size(), 2u);
    EXPECT_TRUE(sound->soundEffects[0]->IsPlaying());
    EXPECT_TRUE(sound->soundEffects[1]->IsPlaying());
    EXPECT_EQ(sound->soundEffects[0]->node()->name, "Audio Source");
    // Once both have ended the first source is taken again: the pool does not grow.
    harness_->RealSeconds(0.25);
    // The clip lasts 0.2 s, so after 0.25 s both copies have ended and their sources are free.
    MyAudioHelper::PlaySound("move_card");
    EXPECT_EQ(sound->soundEffects.size(), 2u);
    EXPECT_TRUE(sound->soundEffects[0]->IsPlaying());
}

TEST_F(AudioHelperTest, StoppingAFileStopsEveryClipItsNameBegins) {
    MyAudioHelper::PlaySound("button");
    MyAudioHelper::PlaySound("button_2");
    MyAudioHelper::PlaySound("victory");
    // Stopping goes by the beginning of the clip's name, so "button" also ends "button_2". A new
    // sound whose file name begins with that of another is stopped along with it.
    MyAudioHelper::StopSound("button");
    EXPECT_FALSE(Playing("button"));
    EXPECT_FALSE(Playing("button_2"));
    EXPECT_TRUE(Playing("victory"));
    // A key that is not in the table stops nothing, rather than everything.
    MyAudioHelper::StopSound("no_such_key");
    EXPECT_TRUE(Playing("victory"));
}

TEST_F(AudioHelperTest, MutingKeepsALoopRunningSilentlyAndUnmutingRestoresFullVolume) {
    // A count of -1 loops without end.
    mx::AudioSource* loop = MyAudioHelper::PlayLoop("send_card", -1);
    ASSERT_TRUE(loop);
    EXPECT_FLOAT_EQ(loop->Volume(), 1.1f);
    AudioHelper::GetSound()->SetMuteVolume(true);
    harness_->RealSeconds(1.0);
    // The clip is 0.5 s long, so still playing after a full second means that it has looped.
    // Muting sets the volume to 0 and leaves the source running.
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_FLOAT_EQ(loop->Volume(), 0.f);
    AudioHelper::GetSound()->SetMuteVolume(false);
    EXPECT_FLOAT_EQ(loop->Volume(), 1.1f);
    // An endless loop ends only when stopped by key.
    MyAudioHelper::StopSound("send_card");
    EXPECT_FALSE(loop->IsPlaying());
    // Stopping also clears the loop flag; otherwise the next sound on this source would repeat.
    EXPECT_FALSE(loop->loop);
}

TEST_F(AudioHelperTest, ACountedLoopRunsOnRealTimeWhileGameTimeStands) {
    // With the time scale at 0 only real time moves, and the loop's timer must follow that.
    harness_->SetTimeScale(0);
    mx::AudioSource* loop = MyAudioHelper::PlayLoop("progress_up", 5);  // 5 x 0.25 s
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->loop);
    // Five rounds of 0.25 s end at 1.25 s: still playing at 1.2 s, over at 1.3 s.
    harness_->RealSeconds(1.2);
    EXPECT_TRUE(loop->IsPlaying());
    harness_->RealSeconds(0.1);
    EXPECT_FALSE(loop->IsPlaying());
    EXPECT_FALSE(loop->loop);

    // A count of 0 starts nothing and returns null, as does an unknown key, so callers have to
    // check the result.
    EXPECT_EQ(MyAudioHelper::PlayLoop("progress_up", 0), nullptr);
    EXPECT_EQ(MyAudioHelper::PlayLoop("no_such_key", 3), nullptr);
    EXPECT_EQ(Plays("progress_up"), 1);
}

TEST_F(AudioHelperTest, AnEarlyStoppedLoopsTimerSparesTheNextSoundOnItsSource) {
    mx::AudioSource* loop = MyAudioHelper::PlayLoop("progress_up", 2);  // timer at 0.5 s
    ASSERT_TRUE(loop);
    MyAudioHelper::StopSound("progress_up");
    harness_->Frames(1);
    MyAudioHelper::PlaySound("victory");  // 2 s, on the freed source
    // One source in the pool proves that the new sound took over the loop's source; on another
    // source the check below would show nothing.
    ASSERT_EQ(AudioHelper::GetSound()->soundEffects.size(), 1u);
    // By now the old loop's timer, due at 2 x 0.25 = 0.5 s, would have fired. It must leave the
    // source alone, since another sound is using it.
    harness_->RealSeconds(0.8);
    EXPECT_TRUE(Playing("victory"));
}

TEST_F(AudioHelperTest, StopSoundsFreesLoopingSourcesForReuse) {
    MyAudioHelper::PlayLoop("send_card", -1);
    MyAudioHelper::StopSounds();
    harness_->Frames(1);
    MyAudioHelper::PlaySound("button");
    // A source still marked as busy or looping would have forced a second one into the pool.
    EXPECT_EQ(AudioHelper::GetSound()->soundEffects.size(), 1u);
    EXPECT_TRUE(Playing("button"));
}

TEST_F(AudioHelperTest, PlayCallsBackAfterTheClipOnGameTimeAndSkipsRepeatsInAFrame) {
    int called = 0;
    AudioHelper* sound = AudioHelper::GetSound();
    // Play takes the file name itself, not a key from the table, and returns the source it
    // started.
    EXPECT_TRUE(sound->Play("victory.wav", false, [&] { ++called; }));
    // A repeat in the same frame gets null and no source.
    EXPECT_EQ(sound->Play("victory.wav"), nullptr);
    EXPECT_EQ(sound->Play(""), nullptr);
    // Seconds advances game time, which the callback follows, unlike the timer of a counted loop.
    // The clip lasts 2 s, so the call comes between 1.9 and 2.1 s.
    harness_->Seconds(1.9);
    EXPECT_EQ(called, 0);
    harness_->Seconds(0.2);
    EXPECT_EQ(called, 1);
}

TEST_F(AudioHelperTest, MissingSoundsAreSilentWithOneWarningEach) {
    mx::log::ClearRecent();
    MyAudioHelper::PlaySound("gone");
    // The frame between keeps the second request from being dropped as a repeat, so the single
    // warning below shows that a missing file is reported once.
    harness_->Frames(1);
    MyAudioHelper::PlaySound("gone");
    EXPECT_EQ(Plays("gone"), 0);
    int warnings = 0;
    for (const auto& line : mx::log::Recent())
        if (line.text.find("gone.wav") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    // A counted loop has no length to be timed by: nothing starts, and it says so.
    EXPECT_EQ(MyAudioHelper::PlayLoop("gone", 3), nullptr);
    EXPECT_TRUE(AppHarness::LogContains("loop of \"gone.wav\" not started"));
}

TEST_F(AudioHelperTest, MusicPlaysOnItsOwnSourceAndKeepsTheSameClipGoing) {
    AudioHelper* music = AudioHelper::GetMusic();
    EXPECT_EQ(music->node()->name, "Music Manager");
    EXPECT_NE(music, AudioHelper::GetSound());
    music->PlayBackground("victory.wav");
    ASSERT_TRUE(music->_backgroundAudio);
    EXPECT_EQ(music->_backgroundAudio->node()->name, "Background Source");
    EXPECT_FLOAT_EQ(music->_backgroundAudio->Volume(), 0.f);  // fading in
    // Just past the one-second fade, so the volume has reached its full value.
    harness_->Seconds(1.1);
    EXPECT_FLOAT_EQ(music->_backgroundAudio->Volume(), 1.1f);
    EXPECT_TRUE(music->_backgroundAudio->loop);
    music->PlayBackground("victory.wav");
    // Asking for the clip that is already playing does not start it again, so there is still one
    // play event.
    EXPECT_EQ(Plays("victory"), 1);
    music->PauseBackground();
    EXPECT_FALSE(music->_backgroundAudio->IsPlaying());
    music->ResumeBackground();
    EXPECT_TRUE(music->_backgroundAudio->IsPlaying());
    music->StopBackground();
    // Stopping also drops the source pointer, unlike pausing, so code that uses it afterwards has
    // to check for null.
    EXPECT_EQ(music->_backgroundAudio, nullptr);
}

TEST(SoundTableTest, RowsAreEveryNonEmptyLineAndBadRowsAreSkipped) {
    mx::log::SetConsole(false);
    mx::log::ClearRecent();
    const auto table = MyAudioHelper::ReadTable(
        "1,a,a.wav\r\n"
        "\r\n"
        "2,b\n"
        "3,a,other.wav\n"
        "4,c,  c.wav  ,extra\n"
        "5,d,\n");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at("a"), "a.wav");  // first wins
    EXPECT_EQ(table.at("c"), "c.wav");
    EXPECT_TRUE(mx::log::RecentContains("line 3"));
    EXPECT_TRUE(mx::log::RecentContains("line 4"));
    EXPECT_TRUE(mx::log::RecentContains("line 6"));
}

TEST(SoundTableTest, WithoutTheTableEveryKeyIsSilent) {
    AppHarness h;
    // An entry from before shows that a failed read empties the table instead of leaving old
    // sounds in it.
    MyAudioHelper::play_sounds["stale"] = "stale.wav";
    mx::Node::Create("host")->AddComponent<DelayBehaviour>()->StartRoutine(MyAudioHelper::StartInitialized());
    h.Frames(2);
    EXPECT_TRUE(MyAudioHelper::play_sounds.empty());
    EXPECT_TRUE(mx::log::RecentContains(mx::log::Level::Error, "sounds.csv"));
    // The effects player is made even without a table, so later calls find a player and simply
    // stay silent.
    EXPECT_TRUE(AudioHelper::soundManager);
}

// The switch of each player: absent or 1 is on; anything else is off; switching writes 1 or 0
// and saves at once.
TEST(AudioMuteTest, SwitchesReadAndPersistTheirPreference) {
    struct Case {
        const char* key;
        bool music;
        std::optional<int> stored;
        bool muted;
    };
    const Case cases[] = {
        {"___setting_mute_sound", false, std::nullopt, false},
        {"___setting_mute_sound", false, 1, false},
        {"___setting_mute_sound", false, 0, true},
        {"___setting_mute_sound", false, 5, true},
        {"______setting_mute_music", true, std::nullopt, false},
        {"______setting_mute_music", true, 5, true},
    };
    for (const Case& c : cases) {
        AppHarness h;
        // Stored before the player is first asked for, because its volume has to follow the
        // preference from the start.
        if (c.stored) mx::PreferenceStore::Current()->SetInt(c.key, *c.stored);
        AudioHelper* player = c.music ? AudioHelper::GetMusic() : AudioHelper::GetSound();
        EXPECT_EQ(player->IsMuteVolume(), c.muted) << c.key;
        EXPECT_FLOAT_EQ(player->volume, c.muted ? 0.f : 1.1f) << c.key;

        player->SetMuteVolume(!c.muted);
        EXPECT_EQ(player->IsMuteVolume(), !c.muted) << c.key;
        // The stored value is the reverse of muted: 1 means audible and 0 means muted, whatever
        // the key's name suggests. Reading the file right after the switch shows that the value is
        // saved at once.
        EXPECT_EQ(StoredInt(h.DataDir(), c.key), c.muted ? 1 : 0) << c.key;
        player->SetMuteVolume(c.muted);
        EXPECT_EQ(StoredInt(h.DataDir(), c.key), c.muted ? 0 : 1) << c.key;
    }
}

}  // namespace

namespace {

TEST_F(AudioHelperTest, AnEarlierCopyFadesOutOverAFifthOfASecondAndKeepsPlaying) {
    AudioHelper* sound = AudioHelper::GetSound();
    mx::AudioSource* first = sound->Play("victory.wav");
    ASSERT_TRUE(first);
    // Without a new frame the second Play would be dropped as a repeat.
    harness_->Frames(1);
    mx::AudioSource* second = sound->Play("victory.wav", false, nullptr, /*previous_audio_fade=*/true);
    ASSERT_TRUE(second);
    ASSERT_NE(first, second);
    // Halfway through the 0.2 s fade the volume should be near 0.55; the wide limits allow for the
    // length of a frame.
    harness_->Seconds(0.1);
    EXPECT_GT(first->Volume(), 0.2f);
    EXPECT_LT(first->Volume(), 0.9f);
    harness_->Seconds(0.15);
    // After 0.25 s the fade is over. The source keeps playing silently, so it stays in use until
    // the clip ends.
    EXPECT_FLOAT_EQ(first->Volume(), 0.f);
    EXPECT_TRUE(first->IsPlaying()) << "faded, not stopped";
    EXPECT_FLOAT_EQ(second->Volume(), AudioHelper::defaultVolume);
    // Without the flag an earlier copy plays on at full volume.
    harness_->Frames(1);
    mx::AudioSource* third = sound->Play("victory.wav");
    harness_->Seconds(0.3);
    // The second copy is the earlier one now, and 0.3 s would have been enough for a fade to
    // finish.
    EXPECT_FLOAT_EQ(second->Volume(), AudioHelper::defaultVolume);
    EXPECT_FLOAT_EQ(third->Volume(), AudioHelper::defaultVolume);
}

TEST_F(AudioHelperTest, MusicFadesInOverOneSecond) {
    AudioHelper* music = AudioHelper::GetMusic();
    music->PlayBackground("victory.wav");
    ASSERT_TRUE(music->_backgroundAudio);
    harness_->Seconds(0.5);
    // Half the time gives about half the volume, 0.55, with room for frame steps.
    EXPECT_NEAR(music->_backgroundAudio->Volume(), AudioHelper::defaultVolume / 2, 0.15f);
    harness_->Seconds(0.4);
    // At 0.9 s the fade must still be running; at 1.05 s, below, it must be finished.
    EXPECT_LT(music->_backgroundAudio->Volume(), AudioHelper::defaultVolume);
    harness_->Seconds(0.15);
    EXPECT_FLOAT_EQ(music->_backgroundAudio->Volume(), AudioHelper::defaultVolume);
}

}  // namespace
