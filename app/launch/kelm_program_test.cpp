// The built program: a second copy started while the first runs shows the
// fatal box of AlrdU and ends with code 1; the first keeps running. On the
// offscreen platform the program's boxes are written to standard error (no
// one could answer them), so the test reads the box from there.

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <filesystem>

#include "testing/scratch_directory.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

class KelmProgramTest : public ::testing::Test {
protected:
    KelmProgramTest()
    {
        fs::create_directory(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
        environment_.insert(QStringLiteral("KELMAR_HOME"), QString::fromStdString(home_.string()));
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime_.string()));
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment_.remove(QStringLiteral("KELM_SCREENSHOT"));
    }

    ~KelmProgramTest() override
    {
        if (first_.state() != QProcess::NotRunning) {
            first_.kill();
            first_.waitForFinished();
        }
    }

    void start(QProcess& process) const
    {
        process.setProcessEnvironment(environment_);
        process.start(QStringLiteral(KELM_PATH), {});
    }

    // Whether some process holds the lock file (a copy of the program runs).
    bool lockIsHeld() const
    {
        const int descriptor = ::open((runtime_ / "Kelmar").c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            return false;
        }
        const bool held = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0;
        ::close(descriptor);
        return held;
    }

    testing::ScratchDirectory scratch_;
    fs::path home_ = scratch_.path() / "home";
    fs::path runtime_ = scratch_.path() / "run";
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
    QProcess first_;
};

TEST_F(KelmProgramTest, ASecondCopyIsRefusedWithCode1)
{
    start(first_);
    ASSERT_TRUE(first_.waitForStarted());
    // The first copy takes the lock right after reading its settings; the
    // wait is bounded so that a copy that never gets there fails the test.
    for (int i = 0; i < 6000 && !lockIsHeld() && first_.state() == QProcess::Running; ++i) {
        QThread::msleep(10);
    }
    ASSERT_TRUE(lockIsHeld()) << first_.readAllStandardError().toStdString();

    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(120000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    // AlrdU of kelmw.t in the fatal box.
    EXPECT_NE(second.readAllStandardError().toStdString().find(
                  "Аварийное завершение: Программа Kelmar уже запущена\n"),
              std::string::npos);

    EXPECT_EQ(first_.state(), QProcess::Running);
    // The first start seeded the working directory.
    EXPECT_TRUE(fs::exists(home_ / "kelmw.t"));
    EXPECT_TRUE(fs::exists(home_ / "atm.ttf"));
    EXPECT_TRUE(fs::exists(home_ / "dirswe.ctl"));
    // ... and wrote the settings of a fresh installation, so the first start
    // shows no warning about a missing kelm.ini.
    EXPECT_TRUE(fs::exists(home_ / "kelm.ini"));
    first_.kill();
    first_.waitForFinished();
    EXPECT_EQ(first_.readAllStandardError().toStdString().find("kelm.ini"), std::string::npos);
}

}  // namespace
}  // namespace kelm
