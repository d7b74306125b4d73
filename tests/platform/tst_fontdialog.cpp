// The font dialog with its colour box, shown for real: a timer works inside
// its event loop as a person would, with keys and clicks.
#include "platform/ui/fontdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QListView>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

class TestFontDialog : public QObject
{
    Q_OBJECT
private slots:
    void colourChosenByKeysAndConfirmed();
    void colourOutsideTheBasicOnesIsOfferedAsItIs();
    void fontOpensInItsOwnStyle_data();
    void fontOpensInItsOwnStyle();
    void fontNotInstalledKeepsItsName();
};

namespace {

// Runs `act` on the dialog once its event loop runs; rejects it should `act`
// never get the chance, so that the test fails rather than hangs.
void whenShown(FontDialog &dialog, std::function<void()> act)
{
    QTimer::singleShot(0, &dialog, [&dialog, act] {
        if (QTest::qWaitForWindowActive(&dialog))
            act();
        else
            dialog.reject();
    });
}

QPushButton *button(FontDialog &dialog, QDialogButtonBox::StandardButton which)
{
    return dialog.findChild<QDialogButtonBox *>()->button(which);
}

} // namespace

void TestFontDialog::colourChosenByKeysAndConfirmed()
{
    FontDialog dialog(QFont(QStringLiteral("DejaVu Sans"), 12), Qt::black);
    auto *colour = dialog.findChild<QComboBox *>(QStringLiteral("cbCor"));
    QVERIFY(colour);
    QCOMPARE(colour->currentText(), QStringLiteral("Preto"));
    whenShown(dialog, [&] {
        colour->setFocus();
        QTest::keyClicks(colour, QStringLiteral("Verm"));
        QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(colour->currentText(), QStringLiteral("Vermelho"));
    QCOMPARE(dialog.currentColor(), QColor(Qt::red));
    QVERIFY(dialog.colorChanged());
    QCOMPARE(dialog.currentFont().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(button(dialog, QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
}

void TestFontDialog::colourOutsideTheBasicOnesIsOfferedAsItIs()
{
    const QColor own(12, 34, 56);
    FontDialog dialog(QFont(QStringLiteral("DejaVu Serif"), 10), own);
    QCOMPARE(dialog.currentColor(), own);
    QVERIFY(!dialog.colorChanged());
    // Offered once, however often it is set.
    dialog.setCurrentColor(QColor(65, 43, 21));
    dialog.setCurrentColor(own);
    auto *colour = dialog.findChild<QComboBox *>(QStringLiteral("cbCor"));
    QCOMPARE(colour->count(), 17);
    QCOMPARE(colour->currentText(), QStringLiteral("Personalizada"));
    whenShown(dialog, [&] { QTest::mouseClick(button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton); });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
}

void TestFontDialog::fontOpensInItsOwnStyle_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("shown"); // the style, as the person reads it
    // DejaVu's plain style is "Book", Liberation's "Regular".
    QTest::newRow("DejaVu Serif plain") << "DejaVu Serif" << false << false << "Normal";
    QTest::newRow("DejaVu Sans bold") << "DejaVu Sans" << true << false << "Negrito";
    QTest::newRow("Liberation Sans italic") << "Liberation Sans" << false << true << "Itálico";
    QTest::newRow("Liberation Serif bold italic") << "Liberation Serif" << true << true << "Negrito Itálico";
}

void TestFontDialog::fontOpensInItsOwnStyle()
{
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, shown);
    QFont font(family, 16);
    font.setBold(bold);
    font.setItalic(italic);
    FontDialog dialog(font, Qt::black);
    const QFont chosen = dialog.currentFont();
    QCOMPARE(chosen.family(), family);
    QCOMPARE(chosen.bold(), bold);
    QCOMPARE(chosen.italic(), italic);
    QCOMPARE(qRound(chosen.pointSizeF()), 16);
    QVERIFY(chosen.styleName().isEmpty());

    // The style names are said in Portuguese, in the box and in the list,
    // whatever language the font files give them in.
    auto *chooser = dialog.findChild<QFontDialog *>();
    const auto boxes = chooser->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(boxes.at(1)->text(), shown);
    const auto lists = chooser->findChildren<QListView *>(QString(), Qt::FindDirectChildrenOnly);
    auto *names = qobject_cast<QStyledItemDelegate *>(lists.at(1)->itemDelegate());
    QVERIFY(names);
    QStringList listed;
    for (int row = 0; row < lists.at(1)->model()->rowCount(); ++row)
        listed << names->displayText(lists.at(1)->model()->index(row, 0).data(), QLocale());
    QVERIFY2(listed.contains(shown), qPrintable(listed.join(u'|')));
    QVERIFY2(!listed.join(u' ').contains(QStringLiteral("Bold")), qPrintable(listed.join(u'|')));
}

void TestFontDialog::fontNotInstalledKeepsItsName()
{
    const QString missing = QStringLiteral("Fonte Que Não Existe");
    FontDialog dialog(QFont(missing, 12), Qt::black);
    // Shown as the font that stands in for it, confirmed under its own name.
    QCOMPARE(dialog.findChild<QFontDialog *>()->currentFont().family(), QFontInfo(QFont(missing)).family());
    QCOMPARE(dialog.currentFont().family(), missing);
    // Another font chosen in the list is that font.
    dialog.findChild<QFontDialog *>()->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 12));
    QCOMPARE(dialog.currentFont().family(), QStringLiteral("DejaVu Serif"));
}

QTEST_MAIN(TestFontDialog)
#include "tst_fontdialog.moc"
