#pragma once

#include <QColor>
#include <QSplitter>

// A splitter whose handles are plain bars of one colour, with no grip drawn on them.
class ColouredSplitter : public QSplitter {
    Q_OBJECT
public:
    ColouredSplitter(Qt::Orientation orientation, const QColor &handleColour, QWidget *parent = nullptr);

    QColor handleColour() const { return m_handleColour; }

protected:
    QSplitterHandle *createHandle() override;

private:
    QColor m_handleColour;
};
