#pragma once
// Base fixture for tests of the core: a recording platform is installed, the
// process-wide state of every subsystem is reset to its defaults, and a scratch
// directory is the working directory.

#include <gtest/gtest.h>

#include "testing/recording_platform.h"
#include "testing/scratch_directory.h"

namespace kelm::testing {

class CoreTest : public ::testing::Test {
protected:
    CoreTest();
    ~CoreTest() override;

    // Messages of one kind recorded so far, texts only.
    std::vector<std::string> messageTexts(MessageKind kind) const;

    RecordingPlatform platform_;
    ScratchDirectory scratch_;
};

// Resets the process-wide state of every subsystem to the state of a fresh start.
void resetCoreState();

}  // namespace kelm::testing
