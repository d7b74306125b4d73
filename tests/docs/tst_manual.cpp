// The manual the build makes: a PDF beside the executable, with its pages and
// the pictures of the program's windows.
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

class TestManual : public QObject
{
    Q_OBJECT
private slots:
    void manualIsAPdfWithThePicturesOfTheWindows();
};

void TestManual::manualIsAPdfWithThePicturesOfTheWindows()
{
    QFile pdf(QCoreApplication::applicationDirPath() + QStringLiteral("/Manual.pdf"));
    QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(pdf.fileName()));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    const QString text = QString::fromLatin1(bytes);
    const auto pages = text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
    const auto images = text.count(QRegularExpression(QStringLiteral("/Subtype\\s*/Image")));
    QVERIFY2(pages >= 5, qPrintable(QString::number(pages)));
    // The sign-in window, the main window, the editor and the accounts.
    QVERIFY2(images >= 4, qPrintable(QString::number(images)));
}

QTEST_GUILESS_MAIN(TestManual)
#include "tst_manual.moc"
