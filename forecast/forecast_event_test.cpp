/*
 * Google Test checks of the event record codec and the event file. sampleEvent gives one filled
 * record. A local doubleAt reads doubles from the bytes without the codec, so the layout test does
 * not depend on the decoder it checks. The damage table breaks one byte at a time and expects the
 * whole file refused. EventFileTest writes a real kEventFileName through the writer and reads it
 * back.
 */
#include "forecast/forecast_event.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/file_io.h"
#include "testing/core_test.h"

namespace kelm {
namespace {

ForecastEvent sampleEvent()
{
    ForecastEvent event;
    event.start = 2460310.5;
    event.end = 2460312.25;
    // Only two times are counted, so the third slot is unused.
    event.exactTimes = {2460311.0, 2460311.5, 0.0};
    event.exactCount = 2;
    event.flags = kReachesWindowEnd;
    event.movingKind = 3;
    event.movingPoint = 5;
    event.targetPoint = 17;
    event.pairKind = 1;
    event.angle = -120.0;
    event.targetLongitude = 166.765026;
    event.orb = 2.5;
    event.filePosition = 0;
    event.pairSequence = 42;
    return event;
}

// Reads the bytes low byte first on its own, so a fault in the codec cannot hide itself.
double doubleAt(const std::string& bytes, std::size_t offset)
{
    std::uint64_t bits = 0;
    for (int k = 7; k >= 0; --k) {
        bits = (bits << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(k)]);
    }
    return std::bit_cast<double>(bits);
}

TEST(ForecastEventTest, LaysOutTheSeventyEightBytesLittleEndian)
{
    const std::string bytes = encodeForecastEvent(sampleEvent());
    ASSERT_EQ(bytes.size(), 78u);
    EXPECT_EQ(doubleAt(bytes, 0), 2460310.5);
    EXPECT_EQ(doubleAt(bytes, 8), 2460312.25);
    // Offset 24 = 16 + 8 is the second exact time.
    EXPECT_EQ(doubleAt(bytes, 24), 2460311.5);
    EXPECT_EQ(bytes[40], 2);   // exact times
    EXPECT_EQ(bytes[41], 2);   // flags
    EXPECT_EQ(bytes[42], 3);   // moving kind
    EXPECT_EQ(bytes[43], 5);   // moving point
    EXPECT_EQ(bytes[44], 17);  // target point
    EXPECT_EQ(bytes[45], 1);   // pair kind
    EXPECT_EQ(doubleAt(bytes, 46), -120.0);
    EXPECT_EQ(doubleAt(bytes, 54), 166.765026);
    EXPECT_EQ(doubleAt(bytes, 62), 2.5);
    EXPECT_EQ(bytes[74], 42);  // sequence, low byte first
    EXPECT_EQ(bytes[75], 0);
    // The round trip includes filePosition 0, which decodeForecastEvent does not check.
    EXPECT_EQ(decodeForecastEvent(bytes), sampleEvent());
}

TEST(ForecastEventTest, RefusesDamagedFiles)
{
    ForecastEvent second = sampleEvent();
    // The second record must claim offset 78 to pass the file check.
    second.filePosition = 78;
    const std::string sound = encodeForecastEvent(sampleEvent()) + encodeForecastEvent(second);
    ASSERT_TRUE(decodeEventFile(sound).has_value());
    EXPECT_EQ(decodeEventFile(sound)->size(), 2u);
    // Empty input is a sound file of no records.
    EXPECT_TRUE(decodeEventFile("").has_value());

    struct Damage {
        const char* what;
        std::size_t offset;  // a byte of the second record
        char value;
    };
    // Each damage hits the second record, showing that one bad record refuses the first, sound one
    // as well. Writing 0 at byte 78 + 70 turns the stored position 78 into 0.
    const Damage damages[] = {
        {"exact count above three", 78 + 40, 4},
        {"unknown flag", 78 + 41, 4},
        {"position not its own", 78 + 70, 0},
        {"start not finite", 78 + 7, static_cast<char>(0x7F)},
    };
    for (const Damage& damage : damages) {
        std::string bytes = sound;
        if (damage.offset == 78 + 7) {
            // A NaN needs all eight bytes, so value is not used in this case.
            std::memset(bytes.data() + 78, 0xFF, 8);  // a NaN start
        } else {
            bytes[damage.offset] = damage.value;
        }
        EXPECT_FALSE(decodeEventFile(bytes).has_value()) << damage.what;
    }
    // 100 bytes is one record plus 22 bytes of the next.
    EXPECT_FALSE(decodeEventFile(sound.substr(0, 100)).has_value()) << "a partial record";
}

class EventFileTest : public testing::CoreTest {};

TEST_F(EventFileTest, AppendsWithPositionsAndRewritesInPlace)
{
    EventFileWriter writer;
    ASSERT_TRUE(writer.open(kEventFileName));
    ForecastEvent first = sampleEvent();
    ForecastEvent second = sampleEvent();
    second.movingPoint = 2;
    ASSERT_TRUE(writer.append(first));
    ASSERT_TRUE(writer.append(second));
    // Each append stores the writer's byte count before writing: 0, then 78.
    EXPECT_EQ(first.filePosition, 0);
    EXPECT_EQ(second.filePosition, 78);
    // The first record grows after the second was appended, so the rewrite must seek back and
    // leave the second intact.
    first.end = 2460320.0;
    first.addExactTime(2460319.0);
    ASSERT_TRUE(writer.rewrite(first));
    ASSERT_TRUE(writer.close());

    const auto events = readEventFile(kEventFileName);
    ASSERT_TRUE(events.has_value());
    ASSERT_EQ(events->size(), 2u);
    EXPECT_EQ((*events)[0], first);
    // addExactTime raised the count from 2 to 3.
    EXPECT_EQ((*events)[0].exactCount, 3);
    EXPECT_EQ((*events)[1], second);
    // A missing file reads as none, not as an empty list.
    EXPECT_FALSE(readEventFile("missing.tmp").has_value());
}

TEST(ForecastEventTest, KeepsAtMostThreeExactTimes)
{
    ForecastEvent event;
    // Four times are added; the fourth is dropped.
    for (const double t : {1.0, 2.0, 3.0, 4.0}) {
        event.addExactTime(t);
    }
    EXPECT_EQ(event.exactCount, 3);
    EXPECT_EQ(event.exactTimes[2], 3.0);
}

}  // namespace
}  // namespace kelm
