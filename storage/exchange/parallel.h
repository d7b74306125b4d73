#pragma once

#include <QList>
#include <QMutex>
#include <QtConcurrent/QtConcurrentMap>

#include <exception>
#include <numeric>

namespace taskexchange {

// work(i) for every i in [0, count), on every core: converting descriptions
// is what makes a large export or import slow, and each is independent of
// the others. The first exception thrown by work is thrown again here, after
// the rest are done.
template <typename Work>
void forEachInParallel(qsizetype count, Work work)
{
    QList<qsizetype> indices(count);
    std::iota(indices.begin(), indices.end(), qsizetype(0));
    QMutex mutex;
    std::exception_ptr failure;
    QtConcurrent::blockingMap(indices, [&](qsizetype i) {
        try {
            work(i);
        } catch (...) {
            const QMutexLocker lock(&mutex);
            if (!failure)
                failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace taskexchange
