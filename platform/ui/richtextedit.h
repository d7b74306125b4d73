#pragma once

#include <QImage>
#include <QTextEdit>

// The editable rich-text control. It zooms the way the reading pane does:
// everything grows, text with explicit point sizes and pictures included
// (QTextEdit::zoomIn leaves those alone). The document is laid out for a
// paint device whose resolution is the screen's times the zoom, so the
// layout's coordinates are the zoomed pixels on screen and the caret, the
// selection and the mouse need no translation.
class RichTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    static constexpr int minimumPercent = 10;
    static constexpr int maximumPercent = 500;
    static constexpr int wheelStepPercent = 10;

    explicit RichTextEdit(QWidget *parent = nullptr);

    // Clamped to 10..500.
    void setZoomPercent(int percent);
    int zoomPercent() const { return m_percent; }
    // The zoom as a reduced fraction, e.g. 5/2 at 250%; 0/0 while no zoom was ever set.
    void zoomRatio(int &numerator, int &denominator) const;

    // The line (from 0, as laid out: a wrapped line counts as several) that
    // holds a position, and the position at which that line starts.
    int lineOfPosition(int position) const;
    int lineStartOfPosition(int position) const;

signals:
    // The user zoomed with Ctrl + the mouse wheel; emitted after the zoom changed.
    void ctrlWheelZoomed();
    // Tab was typed into the text (where it is a tab, not a move to the next
    // control: Ctrl+Tab and Ctrl+Shift+Tab move).
    void tabTyped();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Pictures pasted or dropped become part of the document. RTF, where the source
    // offers it (word processors do), is read by the reader the description is
    // stored with, so that it looks the same once saved; HTML goes through Qt.
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void useLayoutDevice();
    void insertTextFromMimeData(const QMimeData *source);
    // The translucent colours of the text between `from` and `to` made the
    // opaque ones they show over the page (or none, for a shade that shows white).
    void settleTranslucentColours(int from, int to);

    QImage m_layoutDevice;
    int m_percent = 100;
    bool m_zoomSet = false;
    int m_wheelRemainder = 0;
};
