/*
 * Wraps another open device as a sequential one. Each read or write first asks the report whether
 * to go on, then forwards to the inner device and adds the bytes passed to the running total. Once
 * stopped, the report is never called again and every later call fails.
 */
#include "storage/progressdevice.h"

ProgressDevice::ProgressDevice(QIODevice &inner, Report report) : m_inner(inner), m_report(std::move(report))
{
    // Takes only the inner device's read and write directions.
    QIODevice::open(inner.openMode() & (QIODevice::ReadOnly | QIODevice::WriteOnly));
}

bool ProgressDevice::carryOn()
{
    if (!m_stopped && m_report && !m_report(m_done))
        m_stopped = true;
    if (m_stopped)
        setErrorString(QStringLiteral("Operação cancelada."));
    return !m_stopped;
}

qint64 ProgressDevice::readData(char *data, qint64 maxSize)
{
    if (!carryOn())
        return -1;
    const qint64 n = m_inner.read(data, maxSize);
    if (n < 0)
        setErrorString(m_inner.errorString());
    else
        m_done += n;
    return n;
}

qint64 ProgressDevice::writeData(const char *data, qint64 maxSize)
{
    if (!carryOn())
        return -1;
    const qint64 n = m_inner.write(data, maxSize);
    if (n < 0)
        setErrorString(m_inner.errorString());
    else
        m_done += n;
    return n;
}
