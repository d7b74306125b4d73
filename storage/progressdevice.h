#pragma once

#include <QIODevice>

#include <functional>

// Passes reads and writes on to another device and reports how far they have
// gone; the report may stop the work, the next read or write then failing.
class ProgressDevice : public QIODevice
{
    Q_OBJECT
public:
    // Called with the bytes passed so far; false stops.
    using Report = std::function<bool(qint64 done)>;

    ProgressDevice(QIODevice &inner, Report report);

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_inner.atEnd(); }
    bool stopped() const { return m_stopped; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    bool carryOn();

    QIODevice &m_inner;
    Report m_report;
    qint64 m_done = 0;
    bool m_stopped = false;
};
