// The single-instance guard's name: one guard per user and per display, so a launch on another display never
// hands its file to a window there is no way to see.
#include "SingleInstanceApp.h"

#include <unistd.h>

#include <chrono>
#include <future>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "TestEnv.h"

namespace {

TEST(GuardNameTest, NamesTheUserAndTheDisplay)
{
    const struct {
        uint user;
        QString wayland, x11, name;
    } cases[] = {
        {1000, "", ":0", "Dzecwff_K96760-1000-x_0"},
        {1000, "", ":1", "Dzecwff_K96760-1000-x_1"},
        {1001, "", ":0", "Dzecwff_K96760-1001-x_0"},
        // One display, several spellings: the screen number and the "unix" host are dropped.
        {1000, "", ":0.0", "Dzecwff_K96760-1000-x_0"},
        {1000, "", "unix:0", "Dzecwff_K96760-1000-x_0"},
        {1000, "", "unix:0.1", "Dzecwff_K96760-1000-x_0"},
        {1000, "", ":1.0", "Dzecwff_K96760-1000-x_1"},
        {0, "", "localhost:10.0", "Dzecwff_K96760-0-xlocalhost_10"},
        {0, "", "host.example:10", "Dzecwff_K96760-0-xhost.example_10"},
        {1000, "wayland-0", ":0", "Dzecwff_K96760-1000-wlwayland_0"},
        {1000, "../../x/y", "", "Dzecwff_K96760-1000-wl.._.._x_y"},
        {1000, "", "", "Dzecwff_K96760-1000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SingleInstanceApp::guardName(c.user, c.wayland, c.x11), c.name)
            << c.wayland.toStdString() << c.x11.toStdString();
}

TEST(GuardNameTest, ALaunchOnAnotherDisplayFindsNoRunningInstance)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ScopedEnv env;
    env.set("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    env.set("WAYLAND_DISPLAY", "");
    env.set("DISPLAY", ":3");
    const QString onThree = SingleInstanceApp::guardName();
    EXPECT_EQ(onThree, SingleInstanceApp::guardName(::getuid(), QString(), QStringLiteral(":3")));
    SingleInstanceApp running(onThree);
    ASSERT_TRUE(running.createSingleInstance());

    env.set("DISPLAY", ":4");
    SingleInstanceApp elsewhere(SingleInstanceApp::guardName());
    EXPECT_FALSE(elsewhere.hasPreviousInstance([] { return QStringLiteral("/tmp/a.ofd"); }));
    env.set("DISPLAY", ":3");
    // The same display's launch finds the instance, which answers while this thread serves its events.
    QSignalSpy taken(&running, &SingleInstanceApp::fileOpenRequested);
    std::future<bool> same = std::async(std::launch::async, [name = SingleInstanceApp::guardName()] {
        return SingleInstanceApp(name).hasPreviousInstance({});
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return same.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                60000));
    EXPECT_TRUE(same.get());
}

}  // namespace
