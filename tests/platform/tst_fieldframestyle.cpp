/*
 * Checks that FieldFrameStyle, wrapped around a Fusion style, draws exactly what a plain Fusion
 * style draws, including when it answers from its cache. The data function builds lists of drawing
 * closures for combo boxes, spin boxes and line-edit panels, and each look differs from the first
 * in one option only. The main test draws every look through plain Fusion and twice through the
 * wrapper, then compares the images pixel for pixel. A second test does the same with real widgets
 * grabbed to images. A third checks that a list view's frame takes the accent colour only while
 * the list has the focus.
 */
#include "platform/ui/fieldframestyle.h"
#include "platform/ui/appstyle.h"

#include <QLineEdit>
#include <QListView>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Draw = std::function<void(QStyle &, QPainter &)>;

// The picture `draw` makes through `style`, on an opaque background so that
// both styles' pictures are compared as they end up on screen.
QImage picture(QStyle &style, const Draw &draw)
{
    // The 160x48 image holds the 130x26 rect placed at (7,5), whose right edge is 137 and bottom
    // edge is 31.
    QImage image(160, 48, QImage::Format_ARGB32_Premultiplied);
    // Fresh QImage memory is uninitialised. Without this fill, two images could differ in pixels
    // that nothing drew.
    image.fill(QColor(243, 243, 243));
    QPainter painter(&image);
    draw(style, painter);
    return image;
}

// Changes the Base, Button, Window and Highlight colours so that a look differing only in colour
// must not be served from a copy made with the default palette.
QPalette otherPalette()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Base, QColor(255, 250, 205));
    palette.setColor(QPalette::Button, QColor(200, 220, 255));
    palette.setColor(QPalette::Window, QColor(90, 90, 90));
    palette.setColor(QPalette::Highlight, QColor(200, 0, 0));
    return palette;
}

// Every option at the same place and size, so that a look the cache fails to
// tell apart would be drawn from another look's copy.
template <typename Option>
Option at(QStyle::State state, const QPalette &palette = QApplication::palette())
{
    Option option;
    option.rect = QRect(7, 5, 130, 26);
    option.state = state;
    option.palette = palette;
    // A disabled state also switches the colour group, as widgets do, so the State_None looks
    // really use disabled colours.
    if (!(state & QStyle::State_Enabled))
        option.palette.setCurrentColorGroup(QPalette::Disabled);
    return option;
}

constexpr QStyle::State enabled = QStyle::State_Enabled;

} // namespace

class TestFieldFrameStyle : public QObject
{
    Q_OBJECT

private slots:
    void copiesAreTheBaseStylesPictures_data();
    void copiesAreTheBaseStylesPictures();
    void widgetsLookAsWithTheBaseStyle();
    void aListWithTheFocusSaysSoWithItsFrame();
};

void TestFieldFrameStyle::copiesAreTheBaseStylesPictures_data()
{
    QTest::addColumn<QList<Draw>>("looks");

    // The option is captured by value, so the closure stays usable after the data function
    // returns.
    auto combo = [](QStyleOptionComboBox option) -> Draw {
        return [option](QStyle &style, QPainter &p) { style.drawComplexControl(QStyle::CC_ComboBox, &option, &p); };
    };
    // Every sub-control is drawn, and then `change` applies the single difference that makes this
    // look distinct.
    auto comboLike = [](QStyle::State state, auto change) {
        auto option = at<QStyleOptionComboBox>(state);
        option.subControls = QStyle::SC_All;
        change(option);
        return option;
    };
    // A generic no-op change, usable for any option type.
    const auto same = [](auto &) {};
    QTest::newRow("combo boxes") << QList<Draw>{
        combo(comboLike(enabled, same)),
        combo(comboLike(enabled | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange, same)),
        combo(comboLike(enabled | QStyle::State_MouseOver, [](auto &o) { o.activeSubControls = QStyle::SC_ComboBoxArrow; })),
        combo(comboLike(enabled | QStyle::State_On | QStyle::State_Sunken, same)),
        combo(comboLike(QStyle::State_None, same)),
        combo(comboLike(enabled, [](auto &o) { o.editable = true; })),
        combo(comboLike(enabled, [](auto &o) { o.frame = false; })),
        combo(comboLike(enabled, [](auto &o) { o.direction = Qt::RightToLeft; })),
        combo(comboLike(enabled, [](auto &o) { o.palette = otherPalette(); })),
    };

    auto spin = [](QStyleOptionSpinBox option) -> Draw {
        return [option](QStyle &style, QPainter &p) { style.drawComplexControl(QStyle::CC_SpinBox, &option, &p); };
    };
    auto spinLike = [](QStyle::State state, auto change) {
        auto option = at<QStyleOptionSpinBox>(state);
        option.subControls = QStyle::SC_All;
        // Both steps are enabled in the base look, so the variant that enables only StepUp differs
        // from it.
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        change(option);
        return option;
    };
    QTest::newRow("spin and date boxes") << QList<Draw>{
        spin(spinLike(enabled, same)),
        spin(spinLike(enabled, [](auto &o) { o.stepEnabled = QAbstractSpinBox::StepUpEnabled; })),
        spin(spinLike(enabled | QStyle::State_Sunken, [](auto &o) { o.activeSubControls = QStyle::SC_SpinBoxDown; })),
        spin(spinLike(enabled, [](auto &o) { o.buttonSymbols = QAbstractSpinBox::PlusMinus; })),
        spin(spinLike(QStyle::State_None, same)),
        spin(spinLike(enabled, [](auto &o) { o.palette = otherPalette(); })),
    };

    auto panel = [](QStyleOptionFrame option) -> Draw {
        return [option](QStyle &style, QPainter &p) { style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p); };
    };
    auto panelLike = [](QStyle::State state, int lineWidth) {
        auto option = at<QStyleOptionFrame>(state);
        option.lineWidth = lineWidth;
        return option;
    };
    // Built apart from the others because panelLike takes no change callback.
    auto recoloured = panelLike(enabled, 1);
    recoloured.palette = otherPalette();
    QTest::newRow("line edits") << QList<Draw>{
        panel(panelLike(enabled, 1)),
        panel(panelLike(enabled | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange, 1)),
        panel(panelLike(QStyle::State_None, 1)),
        panel(panelLike(enabled, 0)),
        panel(recoloured),
    };
}

// Each look drawn twice through the cache, so that the second drawing of each
// is a copy; every picture must be the base style's own.
void TestFieldFrameStyle::copiesAreTheBaseStylesPictures()
{
    QFETCH(QList<Draw>, looks);
    // Two separate Fusion instances are used. One is the reference, and the other is handed to the
    // wrapper, so the reference is never drawn through the cache.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    FieldFrameStyle cached(QStyleFactory::create(QStringLiteral("Fusion")));

    QList<QImage> expected;
    for (const Draw &draw : looks)
        expected.append(picture(*fusion, draw));
    // Round 0 may fill the cache and round 1 draws from it. Both rounds must match the reference.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < looks.size(); ++i)
            QVERIFY2(picture(cached, looks[i]) == expected[i], qPrintable(QStringLiteral("look %1, round %2").arg(i).arg(round)));
    }
    // The looks are really different pictures: a copy of the wrong one would show.
    QStringList alike;
    // Only compares against look 0, not pair by pair. A look equal to look 0 would make a wrong
    // copy undetectable, so it is listed in the failure message.
    for (int i = 1; i < looks.size(); ++i) {
        if (expected[i] == expected[0])
            alike << QString::number(i);
    }
    QVERIFY2(alike.isEmpty(), qPrintable(QStringLiteral("looks drawn as look 0: ") + alike.join(u' ')));
}

// The options the widgets make themselves (texts, icons, arrows, focus).
void TestFieldFrameStyle::widgetsLookAsWithTheBaseStyle()
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    FieldFrameStyle cached(QStyleFactory::create(QStringLiteral("Fusion")));

    QComboBox combo;
    combo.addItems({QStringLiteral("Alta"), QStringLiteral("Normal")});
    QComboBox editable;
    editable.setEditable(true);
    editable.setEditText(QStringLiteral("Arial"));
    QSpinBox spin;
    spin.setValue(40);
    QDateEdit date(QDate(2026, 12, 12));
    QLineEdit line(QStringLiteral("Assunto da tarefa"));
    QLineEdit disabled(QStringLiteral("desabilitado"));
    disabled.setEnabled(false);

    // Each widget is grabbed once with plain Fusion, then twice with the cached style. The options
    // come from the widget itself rather than being built by hand.
    for (QWidget *widget : std::initializer_list<QWidget *>{&combo, &editable, &spin, &date, &line, &disabled}) {
        widget->resize(150, 26);
        widget->setStyle(fusion.get());
        const QImage expected = widget->grab().toImage();
        widget->setStyle(&cached);
        for (int round = 0; round < 2; ++round)
            QCOMPARE(widget->grab().toImage(), expected);
        // Detaches the test's styles from the widget before the next one is checked.
        widget->setStyle(nullptr);
    }
}

void TestFieldFrameStyle::aListWithTheFocusSaysSoWithItsFrame()
{
    FieldFrameStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    auto *list = new QListView(&window);
    auto *other = new QLineEdit(&window);
    list->setStyle(&style);
    list->setGeometry(10, 10, 200, 120);
    other->setGeometry(10, 140, 200, 24);
    window.resize(220, 180);
    // The window must be active for setFocus to give real keyboard focus, which the frame colour
    // depends on.
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto leftEdge = [list] {
        const QImage image = list->grab().toImage();
        // Column 1 sits inside the frame's outer line, and the middle height keeps clear of any
        // rows.
        return image.pixelColor(1, image.height() / 2); // inside the outer line, outside the rows
    };
    other->setFocus();
    // Focus moves through events, so the QTRY macros poll until the change lands.
    QTRY_VERIFY(!list->hasFocus());
    QVERIFY(leftEdge() != accentColor());
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    QCOMPARE(leftEdge(), accentColor());
}

// Real widgets are grabbed, so a full QApplication is needed.
QTEST_MAIN(TestFieldFrameStyle)
#include "tst_fieldframestyle.moc"
