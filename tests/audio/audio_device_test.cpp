// Tests of the audio device back-end through the virtual host: opening, the device operations it
// puts into sound_driver, the format it asks for and the bytes that reach the device,
// failure and refused rates.
#include "audio/audio_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/mixer.h"
#include "module_builder.h"
#include "player/player_control.h"
#include "player/sound_driver.h"
#include "sys/virtual_host.h"

namespace {

// A device that records what it was asked for and grants `grant_frames` (or fails).
struct device_log {
    int opens;
    int rate, frames;
    uint16_t format;
    host_audio_callback callback;
    int grant_frames;
    int succeed;
    int closes;
};
device_log device;

int recording_open(int rate, int frames, uint16_t format, host_audio_callback callback,
                   int* granted)
{
    ++device.opens;
    device.rate = rate;
    device.frames = frames;
    device.format = format;
    device.callback = callback;
    if (!device.succeed)
        return 0;
    *granted = device.grant_frames;
    return 1;
}

void recording_close() { ++device.closes; }

// A callback of the test's own: the device must be handed the caller's callback.
void test_callback(void*, uint8_t*, int) {}

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_use_virtual();
        host.open_audio = recording_open;
        host.close_audio = recording_close;
        device = device_log{0, 0, 0, 0, nullptr, 4096, 1, 0};
        sound_driver_reset();
        mixer_reset_state();
        sdl_audio_reset_state();
        player_control_reset_state();
    }
    void TearDown() override
    {
        player_control_reset_state();
        host_use_virtual();
    }
};

TEST_F(AudioDeviceTest, register_opens_the_device_and_fills_the_table)
{
    ASSERT_EQ(1, sdl_audio_register(44100, 4096, test_callback));
    EXPECT_EQ(1, device.opens);
    EXPECT_EQ(44100, device.rate);
    EXPECT_EQ(4096, device.frames);
    EXPECT_EQ(&test_callback, device.callback);
    EXPECT_EQ(4096, device_frames);
    EXPECT_STREQ("SDL audio", driver_name);
    EXPECT_STREQ("", driver_error);

    // open initialises the mixer, the hooks do nothing, close releases the device.
    sound_driver.set_master_volume(100);
    sound_driver.open(44100, 4096);
    EXPECT_EQ(127, mixer_request_of(0).panning);
    EXPECT_EQ(1, mixer_request_of(31).step_set);
    sound_driver.after_open();
    sound_driver.before_close();
    EXPECT_EQ(0, device.closes);
    sound_driver.close();
    EXPECT_EQ(1, device.closes);
    // The voice operations are the mixer's.
    EXPECT_EQ(100, mixer_master_volume());
    sound_driver.set_channels(7);
    EXPECT_EQ(7, mixer_channel_count());
}

TEST_F(AudioDeviceTest, device_frames_holds_the_length_the_device_granted)
{
    for (int granted : {4096, 1024, 8192, 1}) {
        device.grant_frames = granted;
        ASSERT_EQ(1, sdl_audio_open(44100, 4096, test_callback));
        EXPECT_EQ(granted, device_frames);
    }
}

TEST_F(AudioDeviceTest, failed_open_fills_nothing_and_leaves_the_error_text)
{
    device.succeed = 0;
    const sound_driver_table before = sound_driver;
    EXPECT_EQ(0, sdl_audio_register(44100, 4096, test_callback));
    EXPECT_EQ(1, device.opens);
    EXPECT_STREQ("SDL audio error", driver_error);
    EXPECT_STREQ("", driver_name);
    EXPECT_EQ(0, device_frames);
    EXPECT_EQ(0, std::memcmp(&before, &sound_driver, sizeof before));
}

// The device is asked for signed 16-bit words (SDL 1.2's codes: 0x8010 least significant
// byte first, 0x9010 most significant first), and the bytes the callback hands it are
// such words in the order asked for. The song plays one note of a looped sample whose
// every byte is 1, so every word the mixer writes is at most one voice's gain, 0 to 510;
// read in the other byte order, those words would be 256 and more.
TEST_F(AudioDeviceTest, the_device_gets_signed_16_bit_words_in_the_byte_order_it_asked_for)
{
    ASSERT_EQ(1, player_open(44100, 4096));
    ASSERT_TRUE(device.format == 0x8010 || device.format == 0x9010) << device.format;
    const bool most_significant_first = device.format == 0x9010;

    module_builder song;
    song.orders({0});
    song.sample(1, sample_header{32, 0, 64, 0, 32});
    song.sample_data(1, std::vector<int8_t>(64, 1));
    song.cell(0, 0, 0, 1, 428);
    module_buffer module(song.build(), 1);
    ASSERT_EQ(1, player_load(module.data(), module.image_size, module.buffer_size()));
    player_start(50);

    std::vector<uint8_t> bytes(4096 * 4);
    device.callback(nullptr, bytes.data(), int(bytes.size()));
    int sounding = 0;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const uint8_t high = most_significant_first ? bytes[i] : bytes[i + 1];
        const uint8_t low = most_significant_first ? bytes[i + 1] : bytes[i];
        const int word = int16_t(uint16_t(high << 8 | low));
        ASSERT_GE(word, 0) << "word " << i / 2;
        ASSERT_LE(word, 510) << "word " << i / 2;
        sounding += word != 0;
    }
    EXPECT_GT(sounding, 0) << "the note was not heard";
    player_close();
}

// The mixer writes signed 16-bit words only; rates below 44100 would have asked the device
// for unsigned 8-bit samples, so they are refused without asking the device at all.
TEST_F(AudioDeviceTest, rates_below_44100_are_refused_and_higher_ones_opened)
{
    struct Case {
        int rate, result;
    };
    const Case cases[] = {{44100, 1}, {48000, 1}, {96000, 1}, {44099, 0},
                          {22050, 0}, {0, 0},     {-44100, 0}};
    for (const Case& c : cases) {
        SetUp();
        const sound_driver_table before = sound_driver;
        EXPECT_EQ(c.result, sdl_audio_register(c.rate, 4096, test_callback)) << c.rate;
        EXPECT_EQ(c.result, device.opens) << c.rate;
        if (c.result) {
            EXPECT_EQ(c.rate, device.rate);
        } else {
            EXPECT_STREQ("SDL audio error", driver_error) << c.rate;
            EXPECT_EQ(0, std::memcmp(&before, &sound_driver, sizeof before)) << c.rate;
        }
    }
}

}   // namespace
