// Start-up pieces in process: the splash window and a database that cannot be opened.
#include "startup/FSplash.h"
#include "startup/startup.h"
#include "mainwindow/uMain.h"
#include "platform/ui/appstyle.h"
#include "platform/ui/messagebox.h"
#include "storage/ufDataModule.h"
#include "tests/support/answers.h"
#include "tests/support/programfolder.h"
#include "tests/support/guitestmain.h"

#include <QPainter>
#include <QCalendarWidget>
#include <QProcess>
#include <QThread>

namespace {

// Mean difference per colour channel between two images over one rectangle.
double meanDifference(const QImage &a, const QImage &b, const QRect &area)
{
    qint64 sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return double(sum) / (3.0 * area.width() * area.height());
}

// shot: the splash window painted at a device pixel ratio of 2. Each quarter must show
// that quarter of the picture, not the window's plain background.
void checkShowsThePictureAtDoubleRatio(const QImage &shot)
{
    const QImage picture = QImage(QStringLiteral(":/startup/splash.png")).convertToFormat(QImage::Format_RGB32);
    const QImage sharp = QImage(QStringLiteral(":/startup/splash@2x.png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(439, 248));
    QCOMPARE(shot.size(), QSize(878, 496));
    QCOMPARE(sharp.size(), shot.size());
    const QImage pixels = shot.convertToFormat(QImage::Format_RGB32);
    // The shot brought back to logical pixels, to hold against the 100 % picture.
    QImage logical = pixels.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage background(picture.size(), QImage::Format_RGB32);
    background.fill(QColor(0, 114, 198));
    for (const QRect &quarter : {QRect(0, 0, 219, 124), QRect(219, 0, 220, 124), QRect(0, 124, 219, 124),
                                 QRect(219, 124, 220, 124)}) {
        const QByteArray where = QStringLiteral("quarter at %1,%2").arg(quarter.x()).arg(quarter.y()).toUtf8();
        // The picture differs clearly from the plain background in every quarter...
        QVERIFY2(meanDifference(picture, background, quarter) > 8, where.constData());
        // ...and the window shows it there, at twice the pixels of the 100 % picture.
        QVERIFY2(meanDifference(logical, picture, quarter) < 3, where.constData());
        const QRect sharpQuarter(quarter.topLeft() * 2, quarter.size() * 2);
        QVERIFY2(meanDifference(pixels, sharp, sharpQuarter) < 1, where.constData());
    }
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void qtOwnTextsInPortuguese();
    void splashShowsItsPictureForOneSecond();
    void splashIsPaintedBeforeItsWorkAndStaysASecondAfter();
    void splashRenderedAtDoubleRatioFillsWithThePicture();
    void splashFillsItsWindowAtDesktopScale200();
    void missingDatabaseIsReportedAndStartUpGoesOn();
    void programIconIsDrawn();
};

// The windows' icon is an SVG: without the resource or the SVG plugin the
// windows and the task bar would show a blank square.
void TestStartup::programIconIsDrawn()
{
    const QImage icon = QIcon(QStringLiteral(":/startup/orbilane.svg")).pixmap(48, 48).toImage();
    QVERIFY(!icon.isNull());
    int opaque = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            opaque += qAlpha(icon.pixel(x, y)) > 0;
    QVERIFY2(opaque > icon.width() * icon.height() / 4, qPrintable(QString::number(opaque)));
}

void TestStartup::splashShowsItsPictureForOneSecond()
{
    TfrmSplash splash;
    QCOMPARE(splash.size(), QSize(439, 248));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash.palette().color(QPalette::Window), QColor(0, 114, 198));
    QVERIFY(!splash.Timer1.isActive()); // only showing it starts the timer
    QCOMPARE(splash.Timer1.interval(), 1000);

    QElapsedTimer clock;
    clock.start();
    QImage shown;
    QTimer::singleShot(200, &splash, [&] { shown = splash.grab().toImage(); });
    splash.exec(); // closes by itself
    QVERIFY2(clock.elapsed() >= 990 && clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(shown.size(), QSize(439, 248));
    // The picture fills the window: blue at the corner, white lettering inside.
    const QColor corner = shown.pixelColor(2, 2);
    QVERIFY(corner.blue() > 150 && corner.red() < 60);
    int white = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            white += shown.pixelColor(x, y).lightness() > 240;
    QVERIFY(white > 500);
}

// The start-up work (engine, main window) blocks the event loop: it must not
// start before the picture is on screen, nor eat into its second.
void TestStartup::splashIsPaintedBeforeItsWorkAndStaysASecondAfter()
{
    struct PaintWatch : QObject
    {
        int paints = 0;
        QElapsedTimer first;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && paints++ == 0)
                first.start();
            return false;
        }
    } watch;
    TfrmSplash splash;
    splash.installEventFilter(&watch);
    int paintsBeforeWork = -1;
    splash.setWhileShown([&] {
        paintsBeforeWork = watch.paints;
        QThread::msleep(600); // as heavy as opening the engine and building the main window
    });
    splash.exec();
    QVERIFY2(paintsBeforeWork > 0, "the work started before the splash was painted");
    QVERIFY2(watch.first.elapsed() >= 990, qPrintable(QString::number(watch.first.elapsed())));
    QVERIFY(splash.shownMilliseconds() >= 990);
}

void TestStartup::splashRenderedAtDoubleRatioFillsWithThePicture()
{
    TfrmSplash splash;
    QPixmap target(QSize(439, 248) * 2);
    target.setDevicePixelRatio(2);
    target.fill(Qt::black);
    splash.render(&target);
    checkShowsThePictureAtDoubleRatio(target.toImage());
}

// The whole program at a desktop scale of 200 %: this case runs again in a child process
// with QT_SCALE_FACTOR=2, where the window itself has a device pixel ratio of 2.
void TestStartup::splashFillsItsWindowAtDesktopScale200()
{
    if (qgetenv("QT_SCALE_FACTOR") != "2") {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(QTest::currentTestFunction())});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : TestStartup::splashFillsItsWindowAtDesktopScale200()"), output.constData());
        return;
    }
    TfrmSplash splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QCOMPARE(splash.devicePixelRatioF(), 2.0);
    QCOMPARE(splash.size(), QSize(439, 248));
    const QImage shot = splash.grab().toImage();
    splash.Timer1.stop();
    splash.hide();
    checkShowsThePictureAtDoubleRatio(shot);
}

void TestStartup::missingDatabaseIsReportedAndStartUpGoesOn()
{
    DialogAnswersScope answers;
    QTemporaryDir programFolder; // a program folder without the Banco folder
    QVERIFY(programfolder::copyEngineRoot(programFolder.path()));
    TDM dm;
    DM = &dm;
    const QString error = openDataModule(dm, programFolder.path());
    DM = nullptr;
    QVERIFY2(error.startsWith(QStringLiteral("Não foi possível abrir o banco de dados")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("Banco/DATA.FDB")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("No such file")), qPrintable(error)); // the engine's own words follow
    QVERIFY(!dm.FDConn.isOpen());
    QCOMPARE(QDir(programFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("firebird")});

    // The main window is still built and can be closed.
    DM = &dm;
    {
        TfrmMain window;
        window.show();
        window.TimerLogin.stop();
        window.btSair->trigger();
        QVERIFY(!window.isVisible());
    }
    DM = nullptr;
}

// The file, font and print dialogs and the standard buttons speak the program's language.
void TestStartup::qtOwnTextsInPortuguese()
{
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QVERIFY(usePortugueseForQtTexts(*static_cast<QApplication *>(QCoreApplication::instance())));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Abrir"));
    // Whatever the system's locale: the calendar drop-down names its months in Portuguese.
    QCalendarWidget calendar;
    QCOMPARE(calendar.locale().monthName(3), QStringLiteral("março"));
    QCOMPARE(calendar.locale().dayName(1), QStringLiteral("segunda-feira"));
}

ORBILANE_GUI_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
