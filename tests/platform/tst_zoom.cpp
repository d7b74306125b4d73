/*
 * Tests a zoom slider with minus and plus buttons, and a text view that draws its document scaled
 * by a percentage. Both widgets are shown and measured as rendered. inkBounds finds the dark
 * pixels of a viewport grab, so text size, text position and selection can be compared between
 * zoom levels. The scroll bar's maximum plus its page step serves as the content height. Wheel and
 * mouse events are built by hand and sent straight to the viewport with sendEvent, so each is
 * handled before the next check runs.
 */
#include "platform/ui/zoomslider.h"
#include "platform/ui/zoomtextview.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextList>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Bounding box of the dark pixels of a rendering on a light background.
QRect inkBounds(const QImage &image)
{
    // A default QRect is null, and uniting a 1x1 rect into it gives that rect. The result
    // therefore stays empty only when no pixel is darker than gray 128.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

bool containsColour(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The colour must match exactly, so antialiased pixels that only blend towards it do
            // not count.
            if (image.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

// One paragraph per line, each in an explicit point size, which QTextEdit's own
// zoom would leave unchanged.
void fillWithLines(QTextDocument *document, const QStringList &lines, qreal pointSize)
{
    // The document is cleared first. The first line goes into the block an empty document already
    // has, and insertBlock runs only before each later line, so N lines give N blocks.
    document->clear();
    QTextCursor cursor(document);
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("DejaVu Sans")});
    format.setFontPointSize(pointSize);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(lines[i], format);
    }
}

QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("Linha %1").arg(i));
    return lines;
}

void sendWheel(QWidget *target, int angleDelta, Qt::KeyboardModifiers modifiers)
{
    // The centre of the target in its own coordinates; the global position is mapped from this
    // point.
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    // The pixel delta is left empty and only the vertical angle delta is set. The test data treats
    // 120 as one notch, which moves the zoom by one step of 10.
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, angleDelta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

void sendMouse(QWidget *target, QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons)
{
    // A move reports NoButton as its own button while buttons still carries the held LeftButton;
    // press and release report LeftButton.
    QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestZoom : public QObject {
    Q_OBJECT

private slots:
    void sliderHasTheZoomRangeAndNamedParts()
    {
        ZoomSlider zoom;
        zoom.setObjectName(QStringLiteral("statusZoom"));
        // The parts are looked up under names prefixed by the object name set after construction,
        // such as statusZoomSlider.
        auto *slider = zoom.findChild<QSlider *>(QStringLiteral("statusZoomSlider"));
        QVERIFY(slider);
        QVERIFY(zoom.findChild<QToolButton *>(QStringLiteral("statusZoomMinus")));
        QVERIFY(zoom.findChild<QToolButton *>(QStringLiteral("statusZoomPlus")));
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->minimum(), 10);
        QCOMPARE(slider->maximum(), 500);
        QCOMPARE(slider->singleStep(), 10);
        QCOMPARE(slider->pageStep(), 20);
        QCOMPARE(slider->tickPosition(), QSlider::NoTicks);
        QCOMPARE(zoom.value(), 100);
    }

    void sliderStepsAndClamps_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("operation"); // "minus", "plus" or "set <n>"
        QTest::addColumn<int>("expected");

        QTest::newRow("plus") << 100 << QStringLiteral("plus") << 110;
        QTest::newRow("minus") << 100 << QStringLiteral("minus") << 90;
        QTest::newRow("plus at the top") << 500 << QStringLiteral("plus") << 500;
        QTest::newRow("minus at the bottom") << 10 << QStringLiteral("minus") << 10;
        // 15 minus a step of 10 would give 5, which is below the minimum, so the value clamps to
        // 10.
        QTest::newRow("minus near the bottom") << 15 << QStringLiteral("minus") << 10;
        QTest::newRow("set above the range") << 100 << QStringLiteral("set 1000") << 500;
        QTest::newRow("set below the range") << 100 << QStringLiteral("set 0") << 10;
        QTest::newRow("set inside") << 100 << QStringLiteral("set 250") << 250;
    }

    void sliderStepsAndClamps()
    {
        QFETCH(int, start);
        QFETCH(QString, operation);
        QFETCH(int, expected);

        ZoomSlider zoom;
        zoom.setObjectName(QStringLiteral("zoom"));
        zoom.show();
        QVERIFY(QTest::qWaitForWindowExposed(&zoom));
        zoom.setValue(start);
        QCOMPARE(zoom.value(), start);
        // The spy is created after the start value is set, so it counts only what the operation
        // emits.
        QSignalSpy changed(&zoom, &ZoomSlider::valueChanged);

        if (operation == QLatin1String("minus") || operation == QLatin1String("plus")) {
            auto *button = zoom.findChild<QToolButton *>(QStringLiteral("zoom") +
                                                         (operation == QLatin1String("minus") ? QStringLiteral("Minus")
                                                                                              : QStringLiteral("Plus")));
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            // For "set 250" the second space-separated section is "250", which gives 250.
            zoom.setValue(operation.section(QLatin1Char(' '), 1).toInt());
        }
        QCOMPARE(zoom.value(), expected);
        // A click or set that leaves the value unchanged, as at either end of the range, must emit
        // nothing. Any real change must emit exactly once, carrying the new value.
        if (expected == start) {
            QCOMPARE(changed.count(), 0);
        } else {
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed.first().first().toInt(), expected);
        }
    }

    void draggingTheHandleShowsThePercentage()
    {
        ZoomSlider zoom;
        zoom.setObjectName(QStringLiteral("zoom"));
        zoom.show();
        QVERIFY(QTest::qWaitForWindowExposed(&zoom));
        auto *slider = zoom.findChild<QSlider *>(QStringLiteral("zoomSlider"));
        // While the slider is held down, position changes behave as a drag. Each one must update
        // the tooltip, and the position at release becomes the value.
        slider->setSliderDown(true);
        slider->setSliderPosition(150);
        QCOMPARE(QToolTip::text(), QStringLiteral("150%"));
        slider->setSliderPosition(230);
        QCOMPARE(QToolTip::text(), QStringLiteral("230%"));
        slider->setSliderDown(false);
        QCOMPARE(zoom.value(), 230);
        // The tooltip is global, so it is hidden here rather than left visible for later tests.
        QToolTip::hideText();
    }

    void viewDrawsExplicitPointSizesScaled()
    {
        ZoomTextView view;
        view.resize(700, 300);
        fillWithLines(view.document(), {QStringLiteral("Zoom de texto")}, 20);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        // Only the viewport is grabbed, so the frame and scroll bars add no ink.
        const QRect at100 = inkBounds(view.viewport()->grab().toImage());
        view.setZoomPercent(150);
        const QRect at150 = inkBounds(view.viewport()->grab().toImage());
        QVERIFY(!at100.isEmpty());
        // 20 pt at 96 dpi: glyphs well over 15 pixels tall.
        QVERIFY2(at100.height() > 15, qPrintable(QString::number(at100.height())));

        // At 150% both ink extents should grow about 1.5 times; for example, 100 pixels wide at
        // 100% must become more than 140 and less than 160. The height band is a little wider.
        const qreal widthRatio = qreal(at150.width()) / at100.width();
        const qreal heightRatio = qreal(at150.height()) / at100.height();
        QVERIFY2(widthRatio > 1.4 && widthRatio < 1.6, qPrintable(QString::number(widthRatio)));
        QVERIFY2(heightRatio > 1.35 && heightRatio < 1.65, qPrintable(QString::number(heightRatio)));
        // The document margin scales with the text, so the text starts further in.
        QVERIFY(at150.left() > at100.left());
    }

    void scrollRangeCountsZoomedPixels()
    {
        ZoomTextView view;
        view.resize(500, 200);
        fillWithLines(view.document(), numberedLines(60), 12);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QScrollBar *bar = view.verticalScrollBar();
        // maximum alone excludes the visible page, so adding pageStep gives the whole height the
        // scroll bar covers.
        const auto contentHeight = [bar] { return bar->maximum() + bar->pageStep(); };

        const int at100 = contentHeight();
        // The 60 lines must overflow 200 pixels. Otherwise both heights would be the same page
        // step and the ratio would be 1.
        QVERIFY(bar->maximum() > 0);
        view.setZoomPercent(200);
        const qreal ratio = qreal(contentHeight()) / at100;
        QVERIFY2(ratio > 1.95 && ratio < 2.05, qPrintable(QString::number(ratio)));

        // Growing the document afterwards extends the range too.
        const int before = bar->maximum();
        // Text is inserted at the start of an already laid-out document. The range must grow with
        // no further zoom call.
        QTextCursor(view.document()).insertText(QStringLiteral("Mais\nlinhas\nno\ninício\n"));
        QVERIFY(bar->maximum() > before);
    }

    // A long document handed over is laid out a part at a time; in the end the
    // scroll range covers all of it, at the zoom, and follows a new width.
    void handedOverDocumentScrollsToItsEnd()
    {
        const QStringList lines = numberedLines(20000);
        // Lines with a bulleted list among them, as descriptions have.
        auto fill = [&lines](QTextDocument *document) {
            fillWithLines(document, lines, 12);
            QTextListFormat bullets;
            bullets.setStyle(QTextListFormat::ListDisc);
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
                // Block numbers 9, 19, 29 and so on each become the single item of a new disc
                // list.
                if (block.blockNumber() % 10 == 9)
                    QTextCursor(block).createList(bullets);
            }
        };
        // Lays out a separate copy of the same content at the given width and returns its height,
        // which is the reference the view's range must reach.
        auto wholeHeight = [&fill](qreal width) {
            QTextDocument whole;
            fill(&whole);
            whole.setTextWidth(width);
            return whole.documentLayout()->documentSize().height();
        };
        ZoomTextView view;
        view.resize(500, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *document = new QTextDocument;
        fill(document);
        view.setDocument(document);
        QCOMPARE(view.document(), document);
        QScrollBar *bar = view.verticalScrollBar();
        const auto contentHeight = [bar] { return bar->maximum() + bar->pageStep(); };
        const qreal expected = wholeHeight(view.viewport()->width());
        // QTRY keeps the event loop running until layout catches up. One pixel is allowed for
        // rounding.
        QTRY_VERIFY2(qAbs(contentHeight() - expected) <= 1, qPrintable(QStringLiteral("%1 of %2").arg(contentHeight()).arg(expected)));

        view.setZoomPercent(150);
        // At 150% the content is laid out at the viewport width divided by 1.5, and its height is
        // drawn 1.5 times taller. A 480-pixel viewport, for example, lays out at 320. Two pixels
        // are allowed here.
        const qreal zoomed = wholeHeight(view.viewport()->width() / 1.5) * 1.5;
        QTRY_VERIFY2(qAbs(contentHeight() - zoomed) <= 2, qPrintable(QStringLiteral("%1 of %2").arg(contentHeight()).arg(zoomed)));
    }

    void zoomIsClampedAndReportedAsARatio_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("expectedPercent");
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator");

        // The ratio comes back in lowest terms: 150 gives 3/2, 75 gives 3/4, and 333 shares no
        // factor with 100, so it stays 333/100.
        QTest::newRow("150%") << 150 << 150 << 3 << 2;
        QTest::newRow("100% set explicitly") << 100 << 100 << 1 << 1;
        QTest::newRow("75%") << 75 << 75 << 3 << 4;
        QTest::newRow("333%") << 333 << 333 << 333 << 100;
        // The percentage is clamped to 10 first, and 10/100 then reduces to 1/10.
        QTest::newRow("below the minimum") << 5 << 10 << 1 << 10;
        QTest::newRow("above the maximum") << 900 << 500 << 5 << 1;
    }

    void zoomIsClampedAndReportedAsARatio()
    {
        QFETCH(int, percent);
        QFETCH(int, expectedPercent);
        QFETCH(int, numerator);
        QFETCH(int, denominator);

        ZoomTextView view;
        int num = -1, den = -1;
        view.zoomRatio(num, den);
        // A zero denominator marks a view never zoomed, even though zoomPercent already reads 100.
        QCOMPARE(den, 0); // never zoomed
        QCOMPARE(view.zoomPercent(), 100);

        QSignalSpy changed(&view, &ZoomTextView::zoomChanged);
        view.setZoomPercent(percent);
        QCOMPARE(view.zoomPercent(), expectedPercent);
        view.zoomRatio(num, den);
        QCOMPARE(num, numerator);
        QCOMPARE(den, denominator);
        // Setting 100 on an unzoomed view emits nothing, yet zoomRatio afterwards reports 1/1.
        QCOMPARE(changed.count(), expectedPercent == 100 ? 0 : 1);
    }

    void ctrlWheelZoomsTheViewThenTells_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("signalCount");

        QTest::newRow("one notch up") << 100 << QList<int>{120} << 110 << 1;
        QTest::newRow("one notch down") << 100 << QList<int>{-120} << 90 << 1;
        QTest::newRow("two notches at once") << 100 << QList<int>{240} << 120 << 1;
        // Two half notches of 60 add up to one step of 10. A signal count of 1 means the first
        // half alone changed nothing.
        QTest::newRow("half notches add up") << 100 << QList<int>{60, 60} << 110 << 1;
        QTest::newRow("up then down") << 100 << QList<int>{120, -120} << 100 << 2;
        QTest::newRow("at the top") << 500 << QList<int>{120} << 500 << 0;
        QTest::newRow("at the bottom") << 10 << QList<int>{-120} << 10 << 0;
        // 15 minus 10 clamps to 10. The value still changed, so the signal fires once.
        QTest::newRow("near the bottom") << 15 << QList<int>{-120} << 10 << 1;
    }

    void ctrlWheelZoomsTheViewThenTells()
    {
        QFETCH(int, start);
        QFETCH(QList<int>, deltas);
        QFETCH(int, expected);
        QFETCH(int, signalCount);

        ZoomTextView view;
        view.resize(400, 200);
        fillWithLines(view.document(), numberedLines(80), 12);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setZoomPercent(start);
        // The scroll position is recorded before zooming, because a Ctrl+wheel must not scroll as
        // well.
        const int scrolledTo = view.verticalScrollBar()->value();

        QList<int> zoomWhenSignalled;
        // Records the zoom at the moment the signal fires, so the check on the last entry proves
        // the view is already zoomed when it tells.
        connect(&view, &ZoomTextView::ctrlWheelZoomed, &view, [&] { zoomWhenSignalled.append(view.zoomPercent()); });
        for (int delta : deltas)
            sendWheel(view.viewport(), delta, Qt::ControlModifier);

        QCOMPARE(view.zoomPercent(), expected);
        QCOMPARE(zoomWhenSignalled.size(), signalCount);
        if (signalCount > 0)
            QCOMPARE(zoomWhenSignalled.last(), expected);
        QCOMPARE(view.verticalScrollBar()->value(), scrolledTo);
    }

    void wheelWithoutCtrlScrollsAndKeepsTheZoom()
    {
        ZoomTextView view;
        view.resize(400, 200);
        fillWithLines(view.document(), numberedLines(80), 12);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy zoomed(&view, &ZoomTextView::ctrlWheelZoomed);

        // A negative angle delta scrolls down, so the position must leave zero.
        sendWheel(view.viewport(), -120, Qt::NoModifier);
        const int afterDown = view.verticalScrollBar()->value();
        QVERIFY(afterDown > 0);
        sendWheel(view.viewport(), 120, Qt::NoModifier);
        QVERIFY(view.verticalScrollBar()->value() < afterDown);
        QCOMPARE(view.zoomPercent(), 100);
        QCOMPARE(zoomed.count(), 0);
        int num = -1, den = -1;
        view.zoomRatio(num, den);
        // A plain wheel never sets a zoom, so the ratio stays unset.
        QCOMPARE(den, 0);
    }

    void mouseSelectsZoomedTextAndCtrlCCopiesIt()
    {
        ZoomTextView view;
        view.resize(600, 300);
        fillWithLines(view.document(), {QStringLiteral("Primeira linha"), QStringLiteral("Segunda linha")}, 14);
        // The zoom is set before showing, so the first paint is already scaled.
        view.setZoomPercent(150);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWidget *viewport = view.viewport();

        // Drag across the whole first line, from left of its start to past its end.
        const QRect firstLine = inkBounds(viewport->grab().toImage().copy(0, 0, viewport->width(), 40));
        QVERIFY(!firstLine.isEmpty());
        const qreal y = firstLine.center().y();
        // The press at x = 1 lies left of where the text starts, and the release 2 pixels from the
        // right edge lies past the line's end, so the whole line is selected.
        sendMouse(viewport, QEvent::MouseButtonPress, QPointF(1, y), Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, QPointF(firstLine.right() / 2.0, y), Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, QPointF(viewport->width() - 2, y), Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseButtonRelease, QPointF(viewport->width() - 2, y), Qt::NoButton);
        QCOMPARE(view.selectedText(), QStringLiteral("Primeira linha"));

        // The selection is drawn in a highlight colour.
        const QImage drawn = viewport->grab().toImage();
        // Either palette group is accepted, since the window may or may not be active when it is
        // grabbed.
        QVERIFY(containsColour(drawn, view.palette().color(QPalette::Active, QPalette::Highlight)) ||
                containsColour(drawn, view.palette().color(QPalette::Inactive, QPalette::Highlight)));

        // The clipboard is cleared so the comparison cannot pass on text left from earlier.
        QApplication::clipboard()->clear();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Primeira linha"));

        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        // Selecting all copies both blocks, joined by a newline.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Primeira linha\nSegunda linha"));

        // Clearing must empty the document and also drop the selection.
        view.clear();
        QVERIFY(view.document()->isEmpty());
        QVERIFY(view.selectedText().isEmpty());
    }
};

QTEST_MAIN(TestZoom)
#include "tst_zoom.moc"
