// Test main for widget tests: an offscreen QApplication with the program's skins and the kit's font
// substitutions, and a message handler that fails the running test on the kit's "skin not loaded" warning unless the test expects it.
#include <clocale>
#include <mutex>

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>
#include <QTimer>
#include <QWidget>

#include "GuiTestSupport.h"
#include "KitFonts.h"
#include "MarvaneResources.h"
#include "MsgBox.h"
#include "SkinLoader.h"

namespace {

// Guards g_catchers and g_caught: Qt runs the message handler on whichever thread logs the
// message, while tests read the list on their own.
std::mutex g_mutex;
int g_catchers = 0;
QStringList g_caught;
QtMessageHandler g_previousHandler = nullptr;

void skinWarningHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Forwarded before the filter and outside the lock, so every message still reaches the handler
    // that was installed earlier.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    const QString prefix = QString::fromLatin1(skin::kNotLoadedPrefix);
    if (!message.startsWith(prefix))
        return;
    std::lock_guard<std::mutex> lock(g_mutex);
    // The prefix is cut off before storing, so paths() returns only the rest of the warning.
    if (g_catchers > 0)
        g_caught << message.mid(prefix.size());
    else
        ADD_FAILURE() << "unexpected warning: " << message.toStdString();
}

QTemporaryDir &svgFolder()
{
    static QTemporaryDir folder;
    return folder;
}

}  // namespace

namespace marvane::test {

SkinWarningCatcher::SkinWarningCatcher()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Only the outermost catcher empties the list. A nested one shares it, so its paths() also
    // holds what was caught before it began.
    if (g_catchers++ == 0)
        g_caught.clear();
}

SkinWarningCatcher::~SkinWarningCatcher()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    --g_catchers;
}

QStringList SkinWarningCatcher::paths() const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_caught;
}

QString svgFile(const QString &name, const QByteArray &content)
{
    const QString path = svgFolder().filePath(name + QStringLiteral(".svg"));
    QFile file(path);
    // A short write counts as a failure too. The path is returned even then, and the file is
    // closed on return, so its content is flushed before the caller uses it.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QString solidSvg(const QColor &color, QSize size)
{
    // The colour's name starts with '#', which mid(1) drops: red at 32 by 32 gives
    // "solid_ff0000_32x32". Equal colour and size rewrite the same file with the same content.
    const QString name = QStringLiteral("solid_%1_%2x%3").arg(color.name().mid(1)).arg(size.width()).arg(size.height());
    const QByteArray content = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                                              "viewBox=\"0 0 %1 %2\"><rect width=\"%1\" height=\"%2\" fill=\"%3\"/></svg>")
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(color.name())
                                   .toUtf8();
    return svgFile(name, content);
}

SolidStates solidStates()
{
    return {solidSvg(kNormalColor), solidSvg(kHoverColor), solidSvg(kPressedColor), solidSvg(kDisabledColor)};
}

void answerWhenShown(std::function<void(MsgBox &)> action)
{
    // The timer has no parent and polls until a box is up, then deletes itself. It also fires
    // inside a modal box's own event loop, while the code that opened the box is blocked.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto *box = qobject_cast<MsgBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the action runs, or an action that enters an event loop could be started
        // a second time. Deletion is deferred because the timer is still emitting its signal.
        timer->stop();
        timer->deleteLater();
        action(*box);
    });
    timer->start();
}

QImage grabImage(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

int inkPixels(const QImage &image, const QRect &area, int grayBelow)
{
    int count = 0;
    // Keeps pixel() inside the image; an area wholly outside it gives an empty rectangle and a
    // count of 0.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += qGray(image.pixel(x, y)) < grayBelow;
    return count;
}

void hoverEnter(QWidget *widget)
{
    // Set before the event goes out, so an enter handler that asks underMouse() already gets true.
    widget->setAttribute(Qt::WA_UnderMouse, true);
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(widget, &event);
}

void hoverLeave(QWidget *widget)
{
    widget->setAttribute(Qt::WA_UnderMouse, false);
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

bool letTimersFire(int milliseconds)
{
    bool fired = false;
    // The extra 30 ms let timers of the full length fire first: for 100 this one is set to 130.
    QTimer::singleShot(milliseconds + 30, [&] { fired = true; });
    return QTest::qWaitFor([&] { return fired; }, 10000);
}

}  // namespace marvane::test

int main(int argc, char **argv)
{
    // ctest lists the tests by running this binary, possibly without a display: never need one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Takes GoogleTest's own flags out of argv before QApplication reads it.
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // Must follow QApplication, which sets the locale from the environment; under a comma locale,
    // C number parsing would read "1.5" as 1.
    std::setlocale(LC_NUMERIC, "C");
    initMarvaneResources();
    installKitFontSubstitutions();
    // Installed last, so that a warning logged during the setup above is not reported as a failure
    // outside a test.
    g_previousHandler = qInstallMessageHandler(skinWarningHandler);
    return RUN_ALL_TESTS();
}
